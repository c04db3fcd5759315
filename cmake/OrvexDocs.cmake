# Builds the API reference with Doxygen (cmake -P), from
#   ORVEX_SOURCE_DIR  the project's sources
#   ORVEX_LIST        the public headers, one a line (cmake/OrvexStageHeaders.cmake)
#   ORVEX_OUTPUT      where the reference goes (html/ inside it)
#   ORVEX_VERSION     the project's version
# Fails on any warning. Doxygen checks the free functions and namespace
# members of a header only when the file itself is documented, so every
# public header must open with a /// \file comment; that is checked here.
cmake_minimum_required(VERSION 3.25)

find_program(DOXYGEN doxygen)
if(NOT DOXYGEN)
  message(FATAL_ERROR "docs: doxygen is not installed (Debian: doxygen; .ci/setup installs it)")
endif()

file(STRINGS ${ORVEX_LIST} HEADERS)
set(UNDOCUMENTED "")
foreach(HEADER IN LISTS HEADERS)
  file(STRINGS ${HEADER} FILECOMMENT REGEX "^/// \\\\file")
  if(NOT FILECOMMENT)
    list(APPEND UNDOCUMENTED ${HEADER})
  endif()
endforeach()
if(UNDOCUMENTED)
  list(JOIN UNDOCUMENTED "\n  " LIST)
  message(FATAL_ERROR "docs: these public headers do not open with a /// \\file comment:\n  ${LIST}")
endif()

list(JOIN HEADERS " " ORVEX_INPUT)
file(MAKE_DIRECTORY ${ORVEX_OUTPUT})
configure_file(${ORVEX_SOURCE_DIR}/docs/Doxyfile.in ${ORVEX_OUTPUT}/Doxyfile @ONLY)
# (doxygen's own lines go straight to the terminal, one a warning)
execute_process(COMMAND ${DOXYGEN} ${ORVEX_OUTPUT}/Doxyfile WORKING_DIRECTORY ${ORVEX_OUTPUT} RESULT_VARIABLE STATUS)
if(NOT STATUS EQUAL 0)
  message(FATAL_ERROR "docs: the reference has the problems listed above")
endif()
message(STATUS "API reference: ${ORVEX_OUTPUT}/html/index.html")
