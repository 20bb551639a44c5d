# Runs FIRST, then SECOND, against one fresh data folder: what the first run
# saved must be there for the second.
file(REMOVE_RECURSE ${DATA_DIR})
foreach(script ${FIRST} ${SECOND})
  execute_process(COMMAND ${GAME} --headless --content ${CONTENT} --data-dir ${DATA_DIR} --script ${script}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${script}:\n${out}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${script} failed (exit ${result}):\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA_DIR})
