# Configures, builds and runs the consumer game against an Orvex package.
if(DEFINED INSTALL_FROM)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL_FROM} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY
                  OUTPUT_QUIET)
  set(ORVEX_DIR ${PREFIX}/lib/cmake/Orvex)
endif()
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DOrvex_DIR=${ORVEX_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${BINARY}/consumer RESULT_VARIABLE STATUS)
if(NOT STATUS EQUAL 0)
  message(FATAL_ERROR "the consumer game failed: ${STATUS}")
endif()
