# The pictures of a cross-built meshshot against the native one's: all twelve demonstrations of
# each build at their defaults, the screens as saved natively and as a window shows them, byte for
# byte.
#
#   cmake -DNATIVE=FILE -DCROSS=FILE -DEMULATOR=qemu-aarch64 -DWORK=DIR -P compare_pictures.cmake
#
# EMULATOR is the command that runs the cross-built program, a list (wine with its settings
# for a Windows program).
# WORK is a scratch folder, emptied first.
cmake_minimum_required(VERSION 3.25)
foreach(var IN ITEMS NATIVE CROSS EMULATOR WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compare_pictures.cmake needs -D${var}=...")
  endif()
endforeach()

# Each demonstration at its defaults (two questions in demonstrations 8 to 11, three in the
# others), its signal ended (x), then the next one (N), and after the twelfth the end (E).
set(keys "")
foreach(demo RANGE 1 12)
  if(demo GREATER_EQUAL 8 AND demo LESS_EQUAL 11)
    string(APPEND keys "\\n\\n")
  else()
    string(APPEND keys "\\n\\n\\n")
  endif()
  if(demo LESS 12)
    string(APPEND keys "xN")
  else()
    string(APPEND keys "xE")
  endif()
endforeach()

get_filename_component(WORK "${WORK}" ABSOLUTE)
file(REMOVE_RECURSE "${WORK}")
set(failures "")
set(compared 0)
include(${CMAKE_CURRENT_LIST_DIR}/../variants/programs.cmake)  # mesh_programs
foreach(build IN LISTS mesh_programs)
  foreach(side IN ITEMS native cross)
    if(side STREQUAL "native")
      set(command "${NATIVE}")
    else()
      set(command ${EMULATOR} "${CROSS}")
    endif()
    set(out "${WORK}/${side}/${build}")
    file(MAKE_DIRECTORY "${out}")
    execute_process(COMMAND ${command} --build ${build} --keys "${keys}" --shape display --out "${out}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE printed_${side} ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${side} meshshot --build ${build} failed (${status}): ${errors}")
    endif()
  endforeach()
  # A Windows program ends its lines with CR LF, as Windows' text files do.
  string(REPLACE "\r\n" "\n" printed_cross "${printed_cross}")
  if(NOT printed_native STREQUAL printed_cross)
    string(APPEND failures "${build}: the runs' lines differ:\n${printed_native}--\n${printed_cross}\n")
  endif()
  file(GLOB native_files RELATIVE "${WORK}/native/${build}" "${WORK}/native/${build}/*.png")
  file(GLOB cross_files RELATIVE "${WORK}/cross/${build}" "${WORK}/cross/${build}/*.png")
  list(SORT native_files)
  list(SORT cross_files)
  if(NOT native_files STREQUAL cross_files)
    string(APPEND failures "${build}: other files: ${native_files} against ${cross_files}\n")
  endif()
  list(FILTER native_files INCLUDE REGEX "-demo[0-9][0-9]\\.png$")
  list(LENGTH native_files pictures)
  if(NOT pictures EQUAL 12)
    string(APPEND failures "${build}: ${pictures} pictures instead of twelve\n")
  endif()
  foreach(file IN LISTS cross_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/native/${build}/${file}" "${WORK}/cross/${build}/${file}"
                    RESULT_VARIABLE differ)
    if(differ)
      string(APPEND failures "${build}: ${file} differs\n")
    endif()
    math(EXPR compared "${compared} + 1")
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "The cross-built meshshot's pictures are not the native ones:\n${failures}")
endif()
message(STATUS "${compared} PNG files of the three builds, all twelve demonstrations each, are byte for byte the native ones")
