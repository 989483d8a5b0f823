# Each Windows program is one file: it imports no DLL but Windows' own (none of the C++ run-time
# library, libgcc, winpthreads, SDL, giflib or zlib), so that nothing needs to stand
# beside it.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAMS="A.exe|B.exe" -P check_windows_programs.cmake
cmake_minimum_required(VERSION 3.25)
# The DLLs of every Windows since 7 that the programs and the libraries in them use.
set(windows_own advapi32 cfgmgr32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version
    winmm)
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(problems "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${OBJDUMP} --private-headers ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  list(TRANSFORM imports REPLACE "DLL Name: " "")
  if(NOT imports)
    string(APPEND problems "  ${program} imports no DLL at all, so its list cannot be judged\n")
  endif()
  foreach(dll IN LISTS imports)
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST windows_own)
      string(APPEND problems "  ${program} needs ${dll}, which is not one of Windows' own DLLs\n")
    endif()
  endforeach()
  get_filename_component(file ${program} NAME)
  list(JOIN imports ", " listed)
  message(STATUS "${file}: ${listed}")
endforeach()
if(problems)
  message(FATAL_ERROR "Windows programs that do not stand alone:\n${problems}")
endif()
