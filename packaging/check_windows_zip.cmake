# Makes the Windows zip with cpack and checks what it holds.
#   cmake -DBUILD_DIR=DIR -DWORK=DIR -DNAME=mesh-VERSION-windows-x86_64 -DOBJDUMP=x86_64-w64-mingw32-objdump
#         -DDOCS="README.md;docs/using.md;..." -P check_windows_zip.cmake
# DOCS are the pages of the documents it holds beside the programs.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(zip "${WORK}/${NAME}.zip")
if(NOT status EQUAL 0 OR NOT EXISTS "${zip}")
  message(FATAL_ERROR "cpack made no ${NAME}.zip (status ${status}):\n${out}${err}")
endif()
file(ARCHIVE_EXTRACT INPUT "${zip}" DESTINATION "${WORK}/unpacked")
file(GLOB_RECURSE files RELATIVE "${WORK}/unpacked" "${WORK}/unpacked/*")
list(SORT files)
set(expected "")
set(names LICENSE.txt THIRD-PARTY-NOTICES.txt mesh200.exe mesh350.exe meshshot.exe meshsolo.exe)
foreach(page IN LISTS DOCS)
  get_filename_component(page ${page} NAME)
  list(APPEND names ${page})
endforeach()
foreach(file IN LISTS names)
  list(APPEND expected "${NAME}/${file}")
endforeach()
list(SORT expected)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "${NAME}.zip holds ${files}\ninstead of ${expected}")
endif()
# The programs are stripped (cpack strips them; the build's have their debugging sections).
foreach(program IN ITEMS mesh200 mesh350 meshsolo meshshot)
  execute_process(COMMAND ${OBJDUMP} --section-headers "${WORK}/unpacked/${NAME}/${program}.exe"
                  OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_info")
    message(FATAL_ERROR "${program}.exe in the zip is not stripped")
  endif()
endforeach()
file(SIZE "${zip}" size)
math(EXPR kb "${size} / 1024")
message(STATUS "${NAME}.zip: ${kb} KB, ${files}")
