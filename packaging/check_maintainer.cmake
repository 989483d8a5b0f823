# The Maintainer of the Debian package as maintainer.cmake finds it, for each way of giving it.
#   cmake -P check_maintainer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)

# Each case: MESH_PACKAGE_MAINTAINER | DEBFULLNAME | DEBEMAIL | the field, or ! and a piece of the
# error. (A | inside a value would need another separator; no case has one.)
set(cases
    "Ann Lee <ann@lee.example>|||Ann Lee <ann@lee.example>"
    "  Ann Lee   <ann@lee.example> |||Ann Lee <ann@lee.example>"
    "Ann Lee <ann@lee.example>|Bo Ek|bo@ek.example|Ann Lee <ann@lee.example>"
    "|Bo Ek|bo@ek.example|Bo Ek <bo@ek.example>"
    "||Bo Ek <bo@ek.example>|Bo Ek <bo@ek.example>"
    "|Cy Ng|Bo Ek <bo@ek.example>|Cy Ng <bo@ek.example>"
    "|||!none is set"
    "|Bo Ek||!DEBEMAIL, the address, is not"
    "||bo@ek.example|!DEBEMAIL gives no name"
    "|Bo Ek|Bo Ek|!DEBEMAIL is 'Bo Ek', which is neither"
    "|Bo Ek|<bo@ek.example>|!DEBEMAIL is '<bo@ek.example>', which is neither"
    "The mesh developers|||!MESH_PACKAGE_MAINTAINER is 'The mesh developers', not 'Name <address>'"
    "<ann@lee.example>|||!not 'Name <address>'"
    "Ann Lee <ann>|||!not 'Name <address>'")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 option)
  list(GET parts 1 fullname)
  list(GET parts 2 email)
  list(GET parts 3 want)
  mesh_package_maintainer(field error "${option}" "${fullname}" "${email}")
  if(want MATCHES "^!(.*)")
    set(piece "${CMAKE_MATCH_1}")
    string(FIND "${error}" "${piece}" at)
    string(FIND "${error}" "-DMESH_PACKAGE_MAINTAINER='Your Name <you@example.org>'" how)
    if(NOT field STREQUAL "" OR at LESS 0 OR how LESS 0)
      string(APPEND failures "  [${case}]: field '${field}', error '${error}'\n")
    endif()
  elseif(NOT field STREQUAL want OR NOT error STREQUAL "")
    string(APPEND failures "  [${case}]: field '${field}', error '${error}'\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The Maintainer is not found as it should be:\n${failures}")
endif()
list(LENGTH cases count)
message(STATUS "The Maintainer of the package in the ${count} ways of giving it")
