# Lays out the public headers under one include directory, as a game sees
# them: <ORVEX.h>, plus <orvex/NAME.h> for each backend's and the testing
# helpers' header. Run with `cmake -P` or include()d from install code, with
# these set (ORVEX_SETTINGS may name a file that sets the first two):
#   ORVEX_SOURCE_DIR  the project's source directory
#   ORVEX_ENTRIES     NAME=PATH pairs: the include name and the source file
#   ORVEX_MODE        forward: headers that include the source files (build tree)
#                     install: copies of the source files
#   ORVEX_DEST        the include directory to fill
#   ORVEX_WORK        (install) a build-tree folder for the generated entries
#   ORVEX_LIST        (optional) a file to list the public headers' source
#                     paths in, one a line (the API reference reads it)
#
# Public means what the entry headers reach through their quoted includes,
# which always name a file relative to the including one; nothing else (the
# kernels and helpers the sources include) is laid out. The reached files
# keep their place relative to the source directory under orvex/, so every
# relative include resolves the same way in the source tree, the build tree
# and an install, and a game's own TYPES.h or ENGINE.h can never stand in for
# the engine's (nor the engine's for the game's: only ORVEX.h and orvex/ are
# on the include path).

cmake_minimum_required(VERSION 3.25)
if(DEFINED ORVEX_SETTINGS)
  include(${ORVEX_SETTINGS})
endif()
foreach(VAR ORVEX_SOURCE_DIR ORVEX_ENTRIES ORVEX_MODE ORVEX_DEST)
  if(NOT DEFINED ${VAR})
    message(FATAL_ERROR "OrvexStageHeaders: ${VAR} is not set")
  endif()
endforeach()

# PATHS: source-relative paths of every header FILE reaches, FILE included.
function(orvex_reached FILE OUT)
  set(SEEN ${${OUT}})
  if(FILE IN_LIST SEEN)
    return()
  endif()
  list(APPEND SEEN ${FILE})
  file(STRINGS ${ORVEX_SOURCE_DIR}/${FILE} LINES REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(DIR ${FILE} DIRECTORY)
  foreach(LINE IN LISTS LINES)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" NAME "${LINE}")
    cmake_path(SET HEADER NORMALIZE "${DIR}/${NAME}")
    if(NOT EXISTS ${ORVEX_SOURCE_DIR}/${HEADER} OR HEADER MATCHES "^\\.\\./")
      message(FATAL_ERROR "${FILE} includes \"${NAME}\", which is not a file beside it in the source tree; "
                          "public headers include each other by relative path")
    endif()
    orvex_reached(${HEADER} SEEN)
  endforeach()
  set(${OUT} ${SEEN} PARENT_SCOPE)
endfunction()

# Writes TEXT to PATH unless PATH already holds it, so that nothing rebuilds
# for a header that did not change.
function(orvex_write PATH TEXT)
  if(EXISTS ${PATH})
    file(READ ${PATH} OLD)
    if(OLD STREQUAL TEXT)
      return()
    endif()
  endif()
  file(WRITE ${PATH} "${TEXT}")
endfunction()

set(REACHED "")
set(WRITTEN "")
foreach(ENTRY IN LISTS ORVEX_ENTRIES)
  if(NOT ENTRY MATCHES "^([^=]+)=(.+)$")
    message(FATAL_ERROR "OrvexStageHeaders: entry \"${ENTRY}\" is not NAME=PATH")
  endif()
  set(NAME ${CMAKE_MATCH_1})
  set(FILE ${CMAKE_MATCH_2})
  orvex_reached(${FILE} REACHED)
  if(ORVEX_MODE STREQUAL "forward")
    set(TO "${ORVEX_SOURCE_DIR}/${FILE}")
    set(PLACE ${ORVEX_DEST}/${NAME})
  else()
    # the entry forwards to the file's place under orvex/, relative to itself
    get_filename_component(NAMEDIR "${ORVEX_DEST}/${NAME}" DIRECTORY)
    file(RELATIVE_PATH TO "${NAMEDIR}" "${ORVEX_DEST}/orvex/${FILE}")
    set(PLACE ${ORVEX_WORK}/${NAME})
  endif()
  orvex_write(${PLACE} "// Generated: the public header ${FILE} of Orvex.\n#pragma once\n#include \"${TO}\"\n")
  if(ORVEX_MODE STREQUAL "install")
    get_filename_component(PLACEDIR "${ORVEX_DEST}/${NAME}" DIRECTORY)
    file(INSTALL ${PLACE} DESTINATION ${PLACEDIR})
  endif()
  list(APPEND WRITTEN ${ORVEX_DEST}/${NAME})
endforeach()

foreach(FILE IN LISTS REACHED)
  set(PLACE ${ORVEX_DEST}/orvex/${FILE})
  if(ORVEX_MODE STREQUAL "forward")
    orvex_write(${PLACE} "// Generated: forwards to the source file.\n#pragma once\n#include \"${ORVEX_SOURCE_DIR}/${FILE}\"\n")
  elseif(ORVEX_MODE STREQUAL "install")
    get_filename_component(PLACEDIR ${PLACE} DIRECTORY)
    file(INSTALL ${ORVEX_SOURCE_DIR}/${FILE} DESTINATION ${PLACEDIR})
  else()
    message(FATAL_ERROR "OrvexStageHeaders: ORVEX_MODE is forward or install, not \"${ORVEX_MODE}\"")
  endif()
  list(APPEND WRITTEN ${PLACE})
endforeach()

if(DEFINED ORVEX_LIST)
  list(TRANSFORM REACHED PREPEND "${ORVEX_SOURCE_DIR}/" OUTPUT_VARIABLE PATHS)
  list(JOIN PATHS "\n" TEXT)
  orvex_write(${ORVEX_LIST} "${TEXT}\n")
endif()

# The build tree's folder holds nothing else: a header that stopped being
# public stops being reachable.
if(ORVEX_MODE STREQUAL "forward")
  file(GLOB_RECURSE PRESENT ${ORVEX_DEST}/*)
  foreach(OLD IN LISTS PRESENT)
    if(NOT OLD IN_LIST WRITTEN)
      file(REMOVE ${OLD})
    endif()
  endforeach()
endif()
