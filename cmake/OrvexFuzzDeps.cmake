# libpng and zlib for the fuzz build, compiled here from Debian's source
# packages with the fuzzer's coverage instrumentation and the sanitizers, so
# that coverage guides the fuzzer through the decoder and the inflater, not
# only through the engine. Defines PNG::PNG and ZLIB::ZLIB in place of the
# system libraries; every other build keeps those.
#
# The sources are unpacked by tools/debian-source (apt, with a deb-src entry
# it adds when the machine has none) into ORVEX_DEBIAN_SOURCE_DIR, and reused
# from there. -DORVEX_FUZZ_SYSTEM_DEPS=ON fuzzes against the system
# libraries instead (no instrumentation inside them).

set(ORVEX_DEBIAN_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/debian-src" CACHE PATH
    "Where tools/debian-source unpacks the sources of libpng and zlib for the fuzz build")

# The unpacked source folder of a Debian source package, into OUT.
function(orvex_debian_source PACKAGE OUT)
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/tools/debian-source ${PACKAGE} ${ORVEX_DEBIAN_SOURCE_DIR}
    OUTPUT_VARIABLE DIR
    RESULT_VARIABLE STATUS
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT STATUS EQUAL 0 OR NOT IS_DIRECTORY "${DIR}")
    message(FATAL_ERROR "cannot unpack Debian's source of ${PACKAGE} (tools/debian-source); "
                        "configure with -DORVEX_FUZZ_SYSTEM_DEPS=ON to fuzz against the system libraries")
  endif()
  set(${OUT} "${DIR}" PARENT_SCOPE)
endfunction()

orvex_debian_source(zlib ZLIB_SOURCE)
orvex_debian_source(libpng1.6 PNG_SOURCE)

# Their own code, not ours: no warnings of ours, the fuzz build's flags.
set(ORVEX_FUZZ_DEP_FLAGS -fsanitize=fuzzer-no-link -w)

# ---- zlib: what libpng uses (no gz* file functions) -----------------------------
set(ZLIB_FUZZ_SOURCES adler32.c compress.c crc32.c deflate.c infback.c inffast.c inflate.c inftrees.c trees.c
    uncompr.c zutil.c)
list(TRANSFORM ZLIB_FUZZ_SOURCES PREPEND "${ZLIB_SOURCE}/")
add_library(orvex_fuzz_zlib STATIC ${ZLIB_FUZZ_SOURCES})
target_include_directories(orvex_fuzz_zlib SYSTEM PUBLIC "$<BUILD_INTERFACE:${ZLIB_SOURCE}>")
target_compile_definitions(orvex_fuzz_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
target_compile_options(orvex_fuzz_zlib PRIVATE ${ORVEX_FUZZ_DEP_FLAGS})
add_library(ZLIB::ZLIB ALIAS orvex_fuzz_zlib)

# ---- libpng: the library's C sources with its default configuration ----------------
set(PNG_FUZZ_SOURCES png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c
    pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM PNG_FUZZ_SOURCES PREPEND "${PNG_SOURCE}/")
set(PNG_FUZZ_CONFIG "${CMAKE_CURRENT_BINARY_DIR}/fuzz-libpng")
configure_file("${PNG_SOURCE}/scripts/pnglibconf.h.prebuilt" "${PNG_FUZZ_CONFIG}/pnglibconf.h" COPYONLY)
add_library(orvex_fuzz_png STATIC ${PNG_FUZZ_SOURCES})
target_include_directories(orvex_fuzz_png SYSTEM PUBLIC "$<BUILD_INTERFACE:${PNG_SOURCE}>" "$<BUILD_INTERFACE:${PNG_FUZZ_CONFIG}>")
# the portable filters: the processor-specific ones are an option of libpng's own build
target_compile_definitions(orvex_fuzz_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_POWERPC_VSX_OPT=0
                           PNG_MIPS_MSA_OPT=0)
target_compile_options(orvex_fuzz_png PRIVATE ${ORVEX_FUZZ_DEP_FLAGS})
target_link_libraries(orvex_fuzz_png PUBLIC orvex_fuzz_zlib m)
add_library(PNG::PNG ALIAS orvex_fuzz_png)

# The static engine names them among its link dependencies, so its export set
# must hold them too (a fuzz build is never installed for games to use).
install(TARGETS orvex_fuzz_zlib orvex_fuzz_png EXPORT OrvexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

message(STATUS "Fuzzing against libpng from ${PNG_SOURCE} and zlib from ${ZLIB_SOURCE}")
