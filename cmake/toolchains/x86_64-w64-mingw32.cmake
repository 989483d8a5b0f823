# A build for 64-bit Windows with Debian's mingw-w64 cross compiler (the posix-threads variant,
# for std::thread) and wine to run the target's programs, the tests among them. The libraries the
# programs carry, SDL2 and giflib (and GoogleTest, GMP and MPFR for the tests), are built
# from Debian's source packages by tools/windows_deps into a folder of the build,
# MESH_WINDOWS_LIBRARIES (BUILD/libraries unless given); zlib is Debian's libz-mingw-w64-dev. The
# build's own tools run on the build machine (cmake/host_tools.cmake).
#
#   apt-get install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 m4 autoconf automake libtool
#   tools/windows_deps build-windows/libraries
#   cmake -B build-windows --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake -DBUILD_TESTING=OFF
#
# (tools/dev test windows does all of it, runs the extended-precision tests and meshshot under wine
# and compares the pictures with the native ones.)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT MESH_WINDOWS_LIBRARIES)
  set(MESH_WINDOWS_LIBRARIES ${CMAKE_BINARY_DIR}/libraries)
endif()
set(MESH_WINDOWS_LIBRARIES ${MESH_WINDOWS_LIBRARIES} CACHE PATH
    "The libraries built for Windows by tools/windows_deps (include/, lib/ and their CMake packages)")
if(NOT MESH_WINE_PREFIX)
  set(MESH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
endif()
set(MESH_WINE_PREFIX ${MESH_WINE_PREFIX} CACHE PATH "The wine prefix (Windows folders and registry) the build's programs run in")
# The checks CMake compiles see the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MESH_WINDOWS_LIBRARIES MESH_WINE_PREFIX)

# Libraries, headers and CMake packages are the target's: mingw-w64's own and those built for it;
# programs (python3, gzip, the host tools) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MESH_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine runs the target's programs in a prefix of the build's own, quietly, and never offers to
# download its .NET or HTML engines.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX=${MESH_WINE_PREFIX} wine)
