# libpng and zlib compiled here from Debian's own source packages, with flags
# of our own, for the builds the system's libraries cannot serve: the web
# build (WebAssembly) and the fuzz build (coverage instrumentation).
# tools/debian-source unpacks the sources once into ORVEX_DEBIAN_SOURCES
# (apt, with a deb-src entry it adds when the machine has none).
#
# orvex_png_from_debian(PREFIX [OPTIONS flags…])
#   defines the static libraries PREFIX_zlib and PREFIX_png, compiled with
#   OPTIONS, and in their place ZLIB::ZLIB and PNG::PNG, which the find
#   modules then keep.

set(ORVEX_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-src" CACHE PATH "Where Debian's source packages are unpacked")

function(orvex_debian_source PACKAGE OUTVAR)
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/debian-source" ${PACKAGE} "${ORVEX_DEBIAN_SOURCES}"
    OUTPUT_VARIABLE DIR RESULT_VARIABLE RESULT OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT RESULT EQUAL 0 OR NOT IS_DIRECTORY "${DIR}")
    message(FATAL_ERROR "cannot unpack Debian's source package ${PACKAGE} (tools/debian-source)")
  endif()
  set(${OUTVAR} "${DIR}" PARENT_SCOPE)
endfunction()

function(orvex_png_from_debian PREFIX)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OPTIONS")
  orvex_debian_source(zlib ZLIB_SOURCE)
  orvex_debian_source(libpng1.6 PNG_SOURCE)

  set(ZLIB_FILES adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees
    trees uncompr zutil)
  list(TRANSFORM ZLIB_FILES PREPEND "${ZLIB_SOURCE}/")
  list(TRANSFORM ZLIB_FILES APPEND ".c")
  add_library(${PREFIX}_zlib STATIC ${ZLIB_FILES})
  target_include_directories(${PREFIX}_zlib SYSTEM PUBLIC "$<BUILD_INTERFACE:${ZLIB_SOURCE}>")
  target_compile_definitions(${PREFIX}_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
  target_compile_options(${PREFIX}_zlib PRIVATE -w ${ARG_OPTIONS})
  add_library(ZLIB::ZLIB ALIAS ${PREFIX}_zlib)

  set(PNG_FILES png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
    pngwrite pngwtran pngwutil)
  list(TRANSFORM PNG_FILES PREPEND "${PNG_SOURCE}/")
  list(TRANSFORM PNG_FILES APPEND ".c")
  # the library's default configuration, with the portable filters: the
  # processor-specific ones are an option of libpng's own build
  set(PNG_CONFIG "${CMAKE_BINARY_DIR}/${PREFIX}-png")
  configure_file("${PNG_SOURCE}/scripts/pnglibconf.h.prebuilt" "${PNG_CONFIG}/pnglibconf.h" COPYONLY)
  add_library(${PREFIX}_png STATIC ${PNG_FILES})
  target_include_directories(${PREFIX}_png SYSTEM PUBLIC
    "$<BUILD_INTERFACE:${PNG_SOURCE}>" "$<BUILD_INTERFACE:${PNG_CONFIG}>")
  target_compile_definitions(${PREFIX}_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_POWERPC_VSX_OPT=0
    PNG_MIPS_MSA_OPT=0)
  target_link_libraries(${PREFIX}_png PUBLIC ${PREFIX}_zlib)
  target_compile_options(${PREFIX}_png PRIVATE -w ${ARG_OPTIONS})
  add_library(PNG::PNG ALIAS ${PREFIX}_png)
  message(STATUS "libpng from ${PNG_SOURCE}, zlib from ${ZLIB_SOURCE}")
endfunction()
