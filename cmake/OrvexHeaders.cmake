# The public headers. orvex_public_header(NAME PATH) makes the source file
# PATH, and every header it reaches, part of the API a game includes as
# <NAME>; cmake/OrvexStageHeaders.cmake lays them out.
function(orvex_public_header NAME PATH)
  set_property(GLOBAL APPEND PROPERTY ORVEX_PUBLIC_ENTRIES "${NAME}=${PATH}")
endfunction()

# The public headers' source paths, one a line, rewritten with the layout.
set(ORVEX_PUBLIC_HEADER_LIST ${PROJECT_BINARY_DIR}/OrvexPublicHeaders.txt)

# Once every entry is declared: the build tree's include directory
# (${PROJECT_BINARY_DIR}/include, forwarding headers) is laid out now and
# again on every build, so that a header newly reached needs no new
# configure; an install copies the same set.
function(orvex_lay_out_headers)
  get_property(ENTRIES GLOBAL PROPERTY ORVEX_PUBLIC_ENTRIES)
  set(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/OrvexStageHeaders.cmake)
  set(SETTINGS ${PROJECT_BINARY_DIR}/OrvexHeaderSettings.cmake)
  file(CONFIGURE OUTPUT ${SETTINGS} CONTENT
       "set(ORVEX_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])\nset(ORVEX_ENTRIES [==[${ENTRIES}]==])\n")
  set(FORWARD ${CMAKE_COMMAND} -DORVEX_SETTINGS=${SETTINGS} -DORVEX_MODE=forward
              -DORVEX_DEST=${PROJECT_BINARY_DIR}/include -DORVEX_LIST=${ORVEX_PUBLIC_HEADER_LIST} -P ${SCRIPT})
  execute_process(COMMAND ${FORWARD} COMMAND_ERROR_IS_FATAL ANY)
  add_custom_target(orvex_include ALL COMMAND ${FORWARD} VERBATIM)
  add_dependencies(orvex_engine orvex_include)

  # The API reference over the same headers (docs/Doxyfile.in).
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -DORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DORVEX_LIST=${ORVEX_PUBLIC_HEADER_LIST}
            -DORVEX_OUTPUT=${PROJECT_BINARY_DIR}/docs -DORVEX_VERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/cmake/OrvexDocs.cmake
    DEPENDS orvex_include
    COMMENT "Building the API reference"
    VERBATIM)
  install(CODE "
    set(ORVEX_MODE install)
    set(ORVEX_DEST \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}\")
    set(ORVEX_WORK [==[${PROJECT_BINARY_DIR}/install-include]==])
    include([==[${SETTINGS}]==])
    include([==[${SCRIPT}]==])")
endfunction()
