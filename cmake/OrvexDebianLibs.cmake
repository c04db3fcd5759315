# libpng and zlib, and the text libraries, compiled here from Debian's own
# source packages, with flags of our own, for the builds the system's
# libraries cannot serve: the web build (WebAssembly) and the fuzz build
# (coverage instrumentation).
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

# orvex_text_from_debian(PREFIX [OPTIONS flags…])   after orvex_png_from_debian(PREFIX)
#   defines the static libraries PREFIX_freetype, PREFIX_harfbuzz and
#   PREFIX_fribidi, compiled with OPTIONS, and sets ORVEX_TEXT_LIBS to them
#   for the engine to link in place of the system's. They hold what the
#   engine uses: TrueType and OpenType (CFF) faces, the hinters, the
#   anti-aliased and the monochrome rasterisers, gzip (for WOFF) on PREFIX's
#   zlib (FreeType); HarfBuzz's own OpenType shaping, single-threaded; the
#   bidirectional algorithm (FriBiDi's tables come generated in its source).
function(orvex_text_from_debian PREFIX)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OPTIONS")
  orvex_debian_source(freetype FREETYPE_SOURCE)
  orvex_debian_source(harfbuzz HARFBUZZ_SOURCE)
  orvex_debian_source(fribidi FRIBIDI_SOURCE)

  set(FREETYPE_CONFIG "${CMAKE_BINARY_DIR}/${PREFIX}-freetype")
  file(WRITE "${FREETYPE_CONFIG}/orvex-ftmodule.h" "\
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Driver_ClassRec, cff_driver_class)
FT_USE_MODULE(FT_Module_Class, psaux_module_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, pshinter_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_svg_renderer_class)
")
  set(FREETYPE_FILES base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbbox base/ftbitmap base/ftglyph
    base/ftmm base/ftsynth autofit/autofit truetype/truetype cff/cff psaux/psaux psnames/psnames pshinter/pshinter
    sfnt/sfnt smooth/smooth raster/raster svg/svg gzip/ftgzip)
  list(TRANSFORM FREETYPE_FILES PREPEND "${FREETYPE_SOURCE}/src/")
  list(TRANSFORM FREETYPE_FILES APPEND ".c")
  add_library(${PREFIX}_freetype STATIC ${FREETYPE_FILES})
  target_include_directories(${PREFIX}_freetype SYSTEM PUBLIC "$<BUILD_INTERFACE:${FREETYPE_SOURCE}/include>")
  target_include_directories(${PREFIX}_freetype PRIVATE "${FREETYPE_CONFIG}")
  target_compile_definitions(${PREFIX}_freetype PRIVATE FT2_BUILD_LIBRARY "FT_CONFIG_MODULES_H=<orvex-ftmodule.h>"
    FT_CONFIG_OPTION_SYSTEM_ZLIB)
  target_link_libraries(${PREFIX}_freetype PUBLIC ${PREFIX}_zlib)
  target_compile_options(${PREFIX}_freetype PRIVATE -w ${ARG_OPTIONS})

  add_library(${PREFIX}_harfbuzz STATIC "${HARFBUZZ_SOURCE}/src/harfbuzz.cc")
  target_include_directories(${PREFIX}_harfbuzz SYSTEM PUBLIC "$<BUILD_INTERFACE:${HARFBUZZ_SOURCE}/src>")
  target_compile_definitions(${PREFIX}_harfbuzz PRIVATE HB_NO_MT)
  target_compile_options(${PREFIX}_harfbuzz PRIVATE -w ${ARG_OPTIONS})

  set(FRIBIDI_CONFIG "${CMAKE_BINARY_DIR}/${PREFIX}-fribidi")
  file(WRITE "${FRIBIDI_CONFIG}/fribidi-config.h" "\
#ifndef FRIBIDI_CONFIG_H
#define FRIBIDI_CONFIG_H
#define FRIBIDI \"fribidi\"
#define FRIBIDI_NAME \"GNU FriBidi\"
#define FRIBIDI_BUGREPORT \"\"
#define FRIBIDI_VERSION \"1.0.8\"
#define FRIBIDI_MAJOR_VERSION 1
#define FRIBIDI_MINOR_VERSION 0
#define FRIBIDI_MICRO_VERSION 8
#define FRIBIDI_INTERFACE_VERSION 4
#define FRIBIDI_INTERFACE_VERSION_STRING \"4\"
#define FRIBIDI_SIZEOF_INT 4
#endif
")
  file(GLOB FRIBIDI_FILES "${FRIBIDI_SOURCE}/lib/fribidi*.c")
  add_library(${PREFIX}_fribidi STATIC ${FRIBIDI_FILES})
  target_include_directories(${PREFIX}_fribidi SYSTEM PUBLIC
    "$<BUILD_INTERFACE:${FRIBIDI_SOURCE}/lib>" "$<BUILD_INTERFACE:${FRIBIDI_CONFIG}>")
  target_compile_definitions(${PREFIX}_fribidi PRIVATE HAVE_STDLIB_H=1 HAVE_STRING_H=1 HAVE_STRINGS_H=1 HAVE_STRINGIZE=1)
  target_compile_options(${PREFIX}_fribidi PRIVATE -w ${ARG_OPTIONS})

  set(ORVEX_TEXT_LIBS ${PREFIX}_freetype ${PREFIX}_harfbuzz ${PREFIX}_fribidi PARENT_SCOPE)
  message(STATUS "FreeType from ${FREETYPE_SOURCE}, HarfBuzz from ${HARFBUZZ_SOURCE}, FriBiDi from ${FRIBIDI_SOURCE}")
endfunction()

# orvex_sound_from_debian(PREFIX [OPTIONS flags…])
#   defines the static libraries PREFIX_ogg, PREFIX_vorbis (with vorbisfile)
#   and PREFIX_flac, compiled with OPTIONS (and PREFIX_vorbisenc, the
#   encoder, built only for what links it), and sets ORVEX_SOUND_LIBS to them
#   for the engine to link in place of the system's. They hold what the
#   engine's loaders use: Ogg pages, the Vorbis decoder and vorbisfile, and
#   libFLAC's stream decoder (native FLAC; no Ogg FLAC, no encoders), each
#   on its portable code paths.
function(orvex_sound_from_debian PREFIX)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OPTIONS")
  orvex_debian_source(libogg OGG_SOURCE)
  orvex_debian_source(libvorbis VORBIS_SOURCE)
  orvex_debian_source(flac FLAC_SOURCE)

  # libogg's configure step only fixes its integer types
  set(OGG_CONFIG "${CMAKE_BINARY_DIR}/${PREFIX}-ogg")
  file(WRITE "${OGG_CONFIG}/ogg/config_types.h" "\
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
")
  add_library(${PREFIX}_ogg STATIC "${OGG_SOURCE}/src/bitwise.c" "${OGG_SOURCE}/src/framing.c")
  target_include_directories(${PREFIX}_ogg SYSTEM PUBLIC
    "$<BUILD_INTERFACE:${OGG_SOURCE}/include>" "$<BUILD_INTERFACE:${OGG_CONFIG}>")
  target_compile_options(${PREFIX}_ogg PRIVATE -w ${ARG_OPTIONS})

  set(VORBIS_FILES mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0
    mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
  list(TRANSFORM VORBIS_FILES PREPEND "${VORBIS_SOURCE}/lib/")
  list(TRANSFORM VORBIS_FILES APPEND ".c")
  add_library(${PREFIX}_vorbis STATIC ${VORBIS_FILES})
  target_include_directories(${PREFIX}_vorbis SYSTEM PUBLIC "$<BUILD_INTERFACE:${VORBIS_SOURCE}/include>")
  target_include_directories(${PREFIX}_vorbis PRIVATE "${VORBIS_SOURCE}/lib")
  target_compile_definitions(${PREFIX}_vorbis PRIVATE HAVE_ALLOCA_H)
  target_link_libraries(${PREFIX}_vorbis PUBLIC ${PREFIX}_ogg)
  target_compile_options(${PREFIX}_vorbis PRIVATE -w ${ARG_OPTIONS})
  # the encoder, for the build's own tools only (the example's music is encoded at build time)
  add_library(${PREFIX}_vorbisenc STATIC EXCLUDE_FROM_ALL "${VORBIS_SOURCE}/lib/vorbisenc.c")
  target_include_directories(${PREFIX}_vorbisenc PRIVATE "${VORBIS_SOURCE}/lib")
  target_link_libraries(${PREFIX}_vorbisenc PUBLIC ${PREFIX}_vorbis)
  target_compile_options(${PREFIX}_vorbisenc PRIVATE -w ${ARG_OPTIONS})

  set(FLAC_CONFIG "${CMAKE_BINARY_DIR}/${PREFIX}-flac")
  file(STRINGS "${FLAC_SOURCE}/CMakeLists.txt" FLAC_PROJECT REGEX "^project\\(FLAC VERSION")
  string(REGEX REPLACE "^.*VERSION ([0-9.]+).*$" "\\1" FLAC_VERSION "${FLAC_PROJECT}")
  file(WRITE "${FLAC_CONFIG}/config.h" "\
#define CPU_IS_BIG_ENDIAN 0
#define WORDS_BIGENDIAN 0
#define ENABLE_64_BIT_WORDS 1
#define FLAC__HAS_OGG 0
#define FLAC__HAS_X86INTRIN 0
#define FLAC__HAS_NEONINTRIN 0
#define FLAC__HAS_A64NEONINTRIN 0
#define FLAC__NO_ASM 1
#define HAVE_LROUND 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define HAVE_FSEEKO 1
#define PACKAGE_VERSION \"${FLAC_VERSION}\"
")
  set(FLAC_FILES bitmath bitreader cpu crc fixed float format lpc md5 memory stream_decoder)
  list(TRANSFORM FLAC_FILES PREPEND "${FLAC_SOURCE}/src/libFLAC/")
  list(TRANSFORM FLAC_FILES APPEND ".c")
  add_library(${PREFIX}_flac STATIC ${FLAC_FILES})
  target_include_directories(${PREFIX}_flac SYSTEM PUBLIC "$<BUILD_INTERFACE:${FLAC_SOURCE}/include>")
  target_include_directories(${PREFIX}_flac PRIVATE "${FLAC_CONFIG}" "${FLAC_SOURCE}/src/libFLAC/include")
  target_compile_definitions(${PREFIX}_flac PUBLIC FLAC__NO_DLL PRIVATE HAVE_CONFIG_H)
  target_compile_options(${PREFIX}_flac PRIVATE -w ${ARG_OPTIONS})

  set(ORVEX_SOUND_LIBS ${PREFIX}_vorbis ${PREFIX}_ogg ${PREFIX}_flac PARENT_SCOPE)
  message(STATUS "libogg from ${OGG_SOURCE}, libvorbis from ${VORBIS_SOURCE}, libFLAC from ${FLAC_SOURCE}")
endfunction()
