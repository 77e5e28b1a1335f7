# Writes the corpus and compares this system's results with it: a check that
# the tool itself works, so a comparison on another system means something.
execute_process(COMMAND ${PROGRAM} write ${FILE} RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "writing the corpus failed")
endif()
execute_process(COMMAND ${PROGRAM} compare ${FILE} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "the corpus does not read back")
endif()
