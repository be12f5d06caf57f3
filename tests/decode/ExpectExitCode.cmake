# Runs COMMAND (a ;-separated list) and fails unless it ends with exit code EXPECTED.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit code ${result}, expected ${EXPECTED}\n${out}${err}")
endif()
message("${out}${err}")
