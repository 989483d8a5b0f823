# A cross build for i386 (Debian's architecture name: 32-bit x86) with Debian's cross compiler and
# the target's libraries from Debian's multiarch packages; the build's own tools run on the build
# machine (cmake/host_tools.cmake) and the target's programs, the tests among them, under
# qemu-user. The programs compute floats and doubles with SSE2 (the top CMakeLists.txt).
#
#   dpkg --add-architecture i386 && apt-get update
#   apt-get install g++-i686-linux-gnu qemu-user libpng-dev:i386 libgif-dev:i386 zlib1g-dev:i386 libsdl2-dev:i386
#   cmake -B build-i386 --toolchain cmake/toolchains/i686-linux-gnu.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test i386 does all of it and compares meshshot's pictures with the native ones.)
set(MESH_CROSS_TRIPLET i686-linux-gnu)
set(MESH_CROSS_MULTIARCH i386-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
