# A cross build for armhf (Debian's architecture name) with Debian's cross compiler and the target's
# libraries from Debian's multiarch packages; the build's own tools run on the build machine
# (cmake/host_tools.cmake) and the target's programs, the tests among them, under qemu-user.
#
#   dpkg --add-architecture armhf && apt-get update
#   apt-get install g++-arm-linux-gnueabihf qemu-user libpng-dev:armhf libgif-dev:armhf zlib1g-dev:armhf libsdl2-dev:armhf
#   cmake -B build-armhf --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test armhf does all of it and compares meshshot's pictures with the native ones.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# The target's libraries and CMake packages are the multiarch ones, in /usr/lib/ under the
# triplet above; programs (python3, gzip, the host tools) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
