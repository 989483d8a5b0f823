# Read by cpack before it makes the package: the Maintainer from the configure option or, when
# that is empty, from DEBFULLNAME and DEBEMAIL as they are now (see maintainer.cmake).
include(${CPACK_MESH_PACKAGING_DIR}/maintainer.cmake)
mesh_package_maintainer(maintainer problem "${CPACK_MESH_PACKAGE_MAINTAINER}" "$ENV{DEBFULLNAME}" "$ENV{DEBEMAIL}")
if(problem)
  message(FATAL_ERROR "${problem}")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
