# Runs chmcmd on the staged help project and fails on any warning, so that a link to a missing page or picture
# stops the build instead of leaving a hole in Sivek.chm.
# Called as: cmake -DCHMCMD=... -DSTAGE=... -DOUTPUT=... -P compile_chm.cmake
execute_process(
  COMMAND "${CHMCMD}" sivek.hhp
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "Warning|Error|exception")
  message(FATAL_ERROR "chmcmd could not compile the help cleanly (exit ${status}):\n${out}")
endif()
file(COPY_FILE "${STAGE}/Sivek.chm" "${OUTPUT}")
