# Read by cpack before it makes the package: the Maintainer from the configure option or, when
# that is empty, from DEBFULLNAME and DEBEMAIL as they are now (see maintainer.cmake).
include(${CPACK_MESH_PACKAGING_DIR}/maintainer.cmake)
mesh_package_maintainer(maintainer problem "${CPACK_MESH_PACKAGE_MAINTAINER}" "$ENV{DEBFULLNAME}" "$ENV{DEBEMAIL}")
if(problem)
  message(FATAL_ERROR "${problem}")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
# The web page goes into the package only when the web build had made it before the build was
# configured (see CMakeLists.txt); a package without it says so as it is made.
if(NOT CPACK_MESH_INSTALLS_WEB_PAGE)
  message(NOTICE "cpack: this package leaves out the web page /usr/share/mesh/mesh.html: there was no "
                 "${CPACK_MESH_WEB_PAGE} when the build was configured (tools/dev web, or cmake --preset web && "
                 "cmake --build --preset web --target site, makes it; configure again to take it in)")
endif()
