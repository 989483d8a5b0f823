# What the toolchain files beside this one share: a Linux target built with Debian's cross
# compiler for the triplet MESH_CROSS_TRIPLET, with the target's libraries from Debian's multiarch
# packages. The toolchain file that includes it sets the triplet, CMAKE_SYSTEM_PROCESSOR and the
# qemu-user emulator that runs the target's programs (CMAKE_CROSSCOMPILING_EMULATOR), and
# MESH_CROSS_MULTIARCH where the libraries' folder is not named by the compilers' triplet (i386's
# is i386-linux-gnu, its compilers' i686-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${MESH_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MESH_CROSS_TRIPLET}-g++)
if(NOT MESH_CROSS_MULTIARCH)
  set(MESH_CROSS_MULTIARCH ${MESH_CROSS_TRIPLET})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${MESH_CROSS_MULTIARCH})
# The target's libraries and CMake packages are the multiarch ones, in /usr/lib/ under the
# triplet; programs (python3, gzip, the host tools) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
