# Configures, builds and runs the consumer game against an Orvex package.
if(DEFINED INSTALL_FROM)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL_FROM} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY
                  OUTPUT_QUIET)
  set(ORVEX_DIR ${PREFIX}/lib/cmake/Orvex)
  # only ORVEX.h and orvex/ on a game's include path, and no internal header
  file(GLOB TOP RELATIVE ${PREFIX}/include ${PREFIX}/include/*)
  list(SORT TOP)
  if(NOT TOP STREQUAL "ORVEX.h;orvex")
    message(FATAL_ERROR "the include directory holds ${TOP}, not just ORVEX.h and orvex/")
  endif()
  foreach(INTERNAL GRAPHICS/RASTER.h GRAPHICS/PIXELS8.h GRAPHICS/VECTORIZE.h GRAPHICS/BLENDMODES.h
                   TRANSITIONS/EFFECTSUPPORT.h)
    if(EXISTS ${PREFIX}/include/orvex/engine/${INTERNAL})
      message(FATAL_ERROR "the internal header ${INTERNAL} was installed")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DOrvex_DIR=${ORVEX_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${BINARY}/consumer RESULT_VARIABLE STATUS)
if(NOT STATUS EQUAL 0)
  message(FATAL_ERROR "the consumer game failed: ${STATUS}")
endif()
