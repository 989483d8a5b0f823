# A cross build for arm64 (Debian's architecture name) with Debian's cross compiler and the target's
# libraries from Debian's multiarch packages; the build's own tools run on the build machine
# (cmake/host_tools.cmake) and the target's programs, the tests among them, under qemu-user.
#
#   dpkg --add-architecture arm64 && apt-get update
#   apt-get install g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libgif-dev:arm64 zlib1g-dev:arm64 libsdl2-dev:arm64
#   cmake -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test arm64 does all of it and compares meshshot's pictures with the native ones.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The target's libraries and CMake packages are the multiarch ones, in /usr/lib/ under the
# triplet above; programs (python3, gzip, the host tools) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
