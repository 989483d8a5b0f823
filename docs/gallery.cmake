# The gallery: the pictures in docs/gallery, as meshshot saves them with --shape display.
#
#   cmake -DMESHSHOT=FILE -DWORK=DIR -DOUT=DIR   -P gallery.cmake   makes them and puts them in OUT
#   cmake -DMESHSHOT=FILE -DWORK=DIR -DCHECK=DIR -P gallery.cmake   fails unless CHECK holds exactly them
#
# WORK is a scratch folder, emptied first. The pictures:
#   BUILD-DD.png               demonstration DD of BUILD at its defaults (all twelve of every build)
#   BUILD-DD-ANSWERS.png       the same with the answers typed, for example mesh350-06-8-64-55.png
#   BUILD-DD-ANSWERS-entry.png the questions with those answers, for the first of them only
#   BUILD-DD-drawing.gif       the drawing of demonstration DD at its defaults, spread over 6 s
#   BUILD-DD-hidden.png        the hidden-dots map of demonstration DD at its defaults, as meshshot
#                              --hidden saves it (the screen's own size: meshsolo's is 4:3)
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS MESHSHOT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "gallery.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED OUT AND NOT DEFINED CHECK)
  message(FATAL_ERROR "gallery.cmake needs -DOUT=... or -DCHECK=...")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../variants/programs.cmake)  # mesh_programs
# Pictures at other answers than the defaults: build, demonstration, the answers in order (no
# line density in demonstrations 8 to 11).
set(answered
    "mesh350 01 8 64 45"
    "mesh350 06 8 64 55"
    "mesh350 12 8 64 85"
    "meshsolo 02 8 64 60"
    "mesh200 04 8 64 60")
# Drawings: build and demonstration, at the defaults, as meshshot --draw-time 6 --animate 15 saves them.
set(drawings "meshsolo 01")
# Hidden-dots maps: build and demonstration, at the defaults, as meshshot --hidden saves them.
set(hidden "meshsolo 01")

file(REMOVE_RECURSE "${WORK}")
set(gallery "${WORK}/gallery")
file(MAKE_DIRECTORY "${gallery}")

# Keys that answer demonstration `demo` with `answers` (empty: the defaults), end its signal and
# go on to the next demonstration (N) or exit (E). In a keys file a line break is Enter.
function(answer_keys out demo answers last_key)
  if(demo GREATER_EQUAL 8 AND demo LESS_EQUAL 11)
    set(questions 2)
  else()
    set(questions 3)
  endif()
  list(LENGTH answers given)
  set(keys "")
  foreach(i RANGE 1 ${questions})
    if(i LESS_EQUAL given)
      math(EXPR at "${i} - 1")
      list(GET answers ${at} answer)
      string(APPEND keys "${answer}")
    endif()
    string(APPEND keys "\n")
  endforeach()
  set(${out} "${keys}x${last_key}" PARENT_SCOPE)
endfunction()

# Keys that take the demonstrations before `demo` at their defaults, then answer `demo` with
# `answers` and exit.
function(keys_to out demo answers)
  set(keys "")
  math(EXPR before "${demo} - 1")
  if(before GREATER 0)
    foreach(d RANGE 1 ${before})
      answer_keys(k ${d} "" N)
      string(APPEND keys "${k}")
    endforeach()
  endif()
  answer_keys(k ${demo} "${answers}" E)
  set(${out} "${keys}${k}" PARENT_SCOPE)
endfunction()

# Runs meshshot on the keys, with any further arguments, and leaves its files in WORK/NAME.
function(shoot name build keys runs)
  set(dir "${WORK}/${name}")
  file(WRITE "${WORK}/${name}.keys" "${keys}")
  execute_process(COMMAND "${MESHSHOT}" --build ${build} --keys-file "${WORK}/${name}.keys" --shape display
                          --out "${dir}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]+\n" lines "${out}")
  list(LENGTH lines count)
  if(NOT status EQUAL 0 OR NOT count EQUAL runs)
    message(FATAL_ERROR "meshshot --build ${build} (${name}) ended with ${status} after ${count} runs "
                        "instead of ${runs}:\n${out}${err}")
  endif()
endfunction()

foreach(build IN LISTS mesh_programs)
  set(keys "")
  foreach(demo RANGE 1 12)
    if(demo EQUAL 12)
      answer_keys(k ${demo} "" E)
    else()
      answer_keys(k ${demo} "" N)
    endif()
    string(APPEND keys "${k}")
  endforeach()
  shoot(${build} ${build} "${keys}" 12)
  foreach(demo RANGE 1 12)
    string(LENGTH "${demo}" digits)
    set(dd "${demo}")
    if(digits EQUAL 1)
      set(dd "0${demo}")
    endif()
    file(COPY_FILE "${WORK}/${build}/0${dd}-demo${dd}-display.png" "${gallery}/${build}-${dd}.png")
  endforeach()
endforeach()

set(first TRUE)
foreach(entry IN LISTS answered)
  string(REPLACE " " ";" entry "${entry}")
  list(POP_FRONT entry build dd)
  math(EXPR demo "${dd}")
  keys_to(keys ${demo} "${entry}")
  list(JOIN entry "-" answers)
  set(name "${build}-${dd}-${answers}")
  shoot(${name} ${build} "${keys}" ${demo})
  file(COPY_FILE "${WORK}/${name}/0${dd}-demo${dd}-display.png" "${gallery}/${name}.png")
  if(first)
    file(COPY_FILE "${WORK}/${name}/0${dd}-demo${dd}-entry-display.png" "${gallery}/${name}-entry.png")
    set(first FALSE)
  endif()
endforeach()

foreach(entry IN LISTS drawings)
  string(REPLACE " " ";" entry "${entry}")
  list(POP_FRONT entry build dd)
  math(EXPR demo "${dd}")
  keys_to(keys ${demo} "")
  shoot(${build}-${dd}-drawing ${build} "${keys}" ${demo} --draw-time 6 --animate 15)
  file(COPY_FILE "${WORK}/${build}-${dd}-drawing/0${dd}-demo${dd}.gif" "${gallery}/${build}-${dd}-drawing.gif")
endforeach()

foreach(entry IN LISTS hidden)
  string(REPLACE " " ";" entry "${entry}")
  list(POP_FRONT entry build dd)
  math(EXPR demo "${dd}")
  keys_to(keys ${demo} "")
  shoot(${build}-${dd}-hidden ${build} "${keys}" ${demo} --hidden)
  file(COPY_FILE "${WORK}/${build}-${dd}-hidden/0${dd}-demo${dd}-hidden.png" "${gallery}/${build}-${dd}-hidden.png")
endforeach()

file(GLOB made RELATIVE "${gallery}" "${gallery}/*.png" "${gallery}/*.gif")
list(SORT made)

if(DEFINED OUT)  # the folder holds the gallery's pictures and no others
  file(MAKE_DIRECTORY "${OUT}")
  file(GLOB old "${OUT}/*.png" "${OUT}/*.gif")
  if(old)
    file(REMOVE ${old})
  endif()
  foreach(name IN LISTS made)
    file(COPY_FILE "${gallery}/${name}" "${OUT}/${name}")
  endforeach()
  list(LENGTH made count)
  message(STATUS "${count} pictures in ${OUT}")
  return()
endif()

file(GLOB held RELATIVE "${CHECK}" "${CHECK}/*.png" "${CHECK}/*.gif")
list(SORT held)
set(problems "")
foreach(name IN LISTS made)
  if(NOT EXISTS "${CHECK}/${name}")
    string(APPEND problems "  missing: ${name}\n")
    continue()
  endif()
  file(SHA256 "${gallery}/${name}" want)
  file(SHA256 "${CHECK}/${name}" have)
  if(NOT want STREQUAL have)
    string(APPEND problems "  differs: ${name} (meshshot's is ${gallery}/${name})\n")
  endif()
endforeach()
foreach(name IN LISTS held)
  if(NOT name IN_LIST made)
    string(APPEND problems "  not made by meshshot: ${name}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${CHECK} is not the gallery meshshot makes:\n${problems}"
                      "Regenerate it with: cmake --build BUILD-DIR --target gallery")
endif()
list(LENGTH made count)
message(STATUS "${CHECK} holds exactly the ${count} pictures meshshot makes")
