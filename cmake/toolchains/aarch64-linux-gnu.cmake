# A cross build for arm64 (Debian's architecture name) with Debian's cross compiler and the target's
# libraries from Debian's multiarch packages; the build's own tools run on the build machine
# (cmake/host_tools.cmake) and the target's programs, the tests among them, under qemu-user.
#
#   dpkg --add-architecture arm64 && apt-get update
#   apt-get install g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libgif-dev:arm64 zlib1g-dev:arm64 libsdl2-dev:arm64
#   cmake -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test arm64 does all of it and compares meshshot's pictures with the native ones.)
set(MESH_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
