# Checks that a committed generated file is exactly what its generator prints now.
#   cmake -DPYTHON=python3 -DSCRIPT=generator.py -DHEADER=file -P check_generated.cmake
execute_process(COMMAND ${PYTHON} ${SCRIPT} OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status})")
endif()
file(READ ${HEADER} committed)
if(NOT printed STREQUAL committed)
  message(FATAL_ERROR "${HEADER} is not what ${SCRIPT} prints: run\n  ${SCRIPT} > ${HEADER}")
endif()
message(STATUS "${HEADER} is what ${SCRIPT} prints")
