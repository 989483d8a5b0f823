# The programs the build runs while it builds (generators/): the font compiler, which turns the
# system's console fonts into C++ data, and the icon drawing, which draws each program's icon from
# one of its pictures. They set
#   mesh_font_compiler, mesh_icon                  the commands
#   mesh_font_compiler_file                        the font compiler's file (for its tests)
#   mesh_font_compiler_depends, mesh_icon_depends  what a custom command that runs them depends on
#
# Natively they are targets of this build. In a cross build they must run on the build machine:
#   - with MESH_HOST_TOOLS_DIR, a native build directory of mesh where they are built already
#     (generators/font_compiler and generators/mesh_icon), those;
#   - otherwise a native build of the project's own, inside this one (host-tools/), makes them
#     with the build machine's compiler and libraries; for the web build only the font compiler
#     is needed, and its own small project (generators/host) makes it.
set(MESH_HOST_TOOLS_DIR "" CACHE PATH
    "In a cross build: a native build directory of mesh whose font_compiler and mesh_icon to run (empty: build them)")

if(NOT CMAKE_CROSSCOMPILING)
  set(mesh_font_compiler font_compiler)
  set(mesh_font_compiler_file $<TARGET_FILE:font_compiler>)
  set(mesh_font_compiler_depends font_compiler)
  set(mesh_icon mesh_icon)
  set(mesh_icon_depends mesh_icon)
  return()
endif()

if(MESH_HOST_TOOLS_DIR)
  set(mesh_font_compiler ${MESH_HOST_TOOLS_DIR}/generators/font_compiler)
  set(mesh_icon ${MESH_HOST_TOOLS_DIR}/generators/mesh_icon)
  foreach(tool IN ITEMS mesh_font_compiler mesh_icon)
    if(NOT EXISTS ${${tool}} AND NOT (EMSCRIPTEN AND tool STREQUAL "mesh_icon"))
      message(FATAL_ERROR "MESH_HOST_TOOLS_DIR: ${${tool}} is not there; build it natively first "
                          "(cmake --build ${MESH_HOST_TOOLS_DIR} --target font_compiler mesh_icon)")
    endif()
  endforeach()
  set(mesh_font_compiler_file ${mesh_font_compiler})
  set(mesh_font_compiler_depends ${mesh_font_compiler})
  set(mesh_icon_depends ${mesh_icon})
  return()
endif()

include(ExternalProject)
set(host ${PROJECT_BINARY_DIR}/host-tools)
if(EMSCRIPTEN)
  set(host_source ${PROJECT_SOURCE_DIR}/generators/host)
else()
  set(host_source ${PROJECT_SOURCE_DIR})
endif()
# A build directory made before the host tools' project moved keeps a cache that names the old
# source folder, which CMake refuses to configure again: start that inner build afresh.
if(EXISTS ${host}/CMakeCache.txt)
  file(STRINGS ${host}/CMakeCache.txt cached_source REGEX "^CMAKE_HOME_DIRECTORY:INTERNAL=")
  string(REPLACE "CMAKE_HOME_DIRECTORY:INTERNAL=" "" cached_source "${cached_source}")
  if(NOT cached_source STREQUAL host_source)
    message(STATUS "The host tools were configured from ${cached_source}: building them afresh")
    file(REMOVE_RECURSE ${host} ${CMAKE_CURRENT_BINARY_DIR}/mesh_host_tools-prefix)
  endif()
endif()
if(EMSCRIPTEN)
  ExternalProject_Add(mesh_host_tools SOURCE_DIR ${host_source} BINARY_DIR ${host}
                      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMESH_WERROR=${MESH_WERROR}
                      BUILD_ALWAYS ON INSTALL_COMMAND "" BUILD_BYPRODUCTS ${host}/font_compiler)
  set(mesh_font_compiler ${host}/font_compiler)
else()
  ExternalProject_Add(mesh_host_tools SOURCE_DIR ${host_source} BINARY_DIR ${host}
                      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMESH_WERROR=${MESH_WERROR}
                      BUILD_COMMAND ${CMAKE_COMMAND} --build ${host} --target font_compiler mesh_icon
                      BUILD_ALWAYS ON INSTALL_COMMAND ""
                      BUILD_BYPRODUCTS ${host}/generators/font_compiler ${host}/generators/mesh_icon)
  set(mesh_font_compiler ${host}/generators/font_compiler)
  set(mesh_icon ${host}/generators/mesh_icon)
  set(mesh_icon_depends mesh_host_tools)
endif()
set(mesh_font_compiler_file ${mesh_font_compiler})
set(mesh_font_compiler_depends mesh_host_tools)
