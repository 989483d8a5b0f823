# The Windows programs as a zip, made by cpack:
#
#   cd DIR && cpack        mesh-VERSION-windows-x86_64.zip, a folder of that name holding
#                          mesh200.exe, mesh350.exe, meshsolo.exe and meshshot.exe, README.md and
#                          the pages on using them, LICENSE.txt and THIRD-PARTY-NOTICES.txt
#
# Each program is one file with no DLL beside it (the top CMakeLists.txt), so the folder can be
# put anywhere and its programs started from there. Included by the top CMakeLists.txt in a
# Windows build instead of packaging/ (the desktop entries, icons, manual pages and the Debian
# package are the Linux build's).
set(mesh_windows_programs mesh200 mesh350 meshsolo meshshot)
install(TARGETS ${mesh_windows_programs} RUNTIME DESTINATION .)

# The README and the pages of docs/ for the user without the pictures, which stay in the sources
# (packaged_readme.py, as in the Debian package), linking to each other beside the programs; and
# the licence under a name Windows opens.
include(${PROJECT_SOURCE_DIR}/packaging/documents.cmake)
set(generated ${PROJECT_BINARY_DIR}/packaging)
mesh_documents(${generated}/doc docs)
add_custom_target(mesh_windows_files ALL DEPENDS ${docs})
install(FILES ${docs} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The terms of what the programs carry of other software besides mesh's own code: for each, the
# Debian copyright file of the sources it was built from (tools/windows_deps keeps those of the
# libraries it builds, the others are this system's own).
set(notices_of
    "SDL 2, in mesh200.exe, mesh350.exe and meshsolo.exe (Debian's source package libsdl2)"
    ${MESH_WINDOWS_LIBRARIES}/share/doc/libsdl2/copyright
    "giflib, in meshshot.exe (Debian's source package giflib)"
    ${MESH_WINDOWS_LIBRARIES}/share/doc/giflib/copyright
    "zlib, in meshshot.exe (Debian's package libz-mingw-w64-dev)"
    /usr/share/doc/libz-mingw-w64-dev/copyright
    "The C++ run-time library, libgcc and libssp of GCC, in all four programs (Debian's package gcc-mingw-w64)"
    /usr/share/doc/gcc-mingw-w64-base/copyright
    "The run-time of mingw-w64: its start-up code and winpthreads, in all four programs (Debian's package mingw-w64-x86-64-dev)"
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
    "The console fonts Lat15-VGA8 and Lat15-VGA14, the text of the screen in all four programs (Debian's package console-setup-linux)"
    /usr/share/doc/console-setup-linux/copyright)
set(notices "The programs mesh200.exe, mesh350.exe, meshsolo.exe and meshshot.exe carry, besides\n"
            "mesh's own code (LICENSE.txt), code and data of the software below, built from\n"
            "Debian's packages. Each section is the copyright file of Debian's package, with the\n"
            "terms it states.\n")
set(notices_text "")
list(JOIN notices "" notices_text)
while(notices_of)
  list(POP_FRONT notices_of title file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The notices of the zip need ${file} (tools/windows_deps keeps the copyright files of the "
                        "libraries it builds)")
  endif()
  file(READ ${file} terms)
  string(APPEND notices_text "\n\n==== ${title}\n\n${terms}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endwhile()
file(CONFIGURE OUTPUT ${generated}/THIRD-PARTY-NOTICES.txt CONTENT "${notices_text}" @ONLY)
install(FILES ${generated}/THIRD-PARTY-NOTICES.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME mesh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(mesh_zip mesh-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_FILE_NAME ${mesh_zip})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# cpack takes the programs as they are built (the build preset builds them), not the whole build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)

# Checks, on the build machine: each program imports only Windows' own DLLs, and the zip holds
# what it should.
if(BUILD_TESTING)
  add_test(NAME windows_self_contained
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
                   "-DPROGRAMS=$<JOIN:$<TARGET_FILE:mesh200>;$<TARGET_FILE:mesh350>;$<TARGET_FILE:meshsolo>;$<TARGET_FILE:meshshot>,|>"
                   -P ${PROJECT_SOURCE_DIR}/packaging/check_windows_programs.cmake)
  add_test(NAME windows_zip
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/zip-check
                   -DNAME=${mesh_zip} -DOBJDUMP=${CMAKE_OBJDUMP} "-DDOCS=${mesh_installed_docs}"
                   -P ${PROJECT_SOURCE_DIR}/packaging/check_windows_zip.cmake)
endif()
