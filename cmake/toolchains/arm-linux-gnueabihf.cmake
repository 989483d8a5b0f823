# A cross build for armhf (Debian's architecture name) with Debian's cross compiler and the target's
# libraries from Debian's multiarch packages; the build's own tools run on the build machine
# (cmake/host_tools.cmake) and the target's programs, the tests among them, under qemu-user.
#
#   dpkg --add-architecture armhf && apt-get update
#   apt-get install g++-arm-linux-gnueabihf qemu-user libpng-dev:armhf libgif-dev:armhf zlib1g-dev:armhf libsdl2-dev:armhf
#   cmake -B build-armhf --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test armhf does all of it and compares meshshot's pictures with the native ones.)
set(MESH_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
