# libpng and zlib for the fuzz build, compiled from Debian's source packages
# (cmake/OrvexDebianLibs.cmake) with the fuzzer's coverage instrumentation
# and the sanitizers, so that coverage guides the fuzzer through the decoder
# and the inflater, not only through the engine. Every other build but the
# web one keeps the system's libraries; -DORVEX_FUZZ_SYSTEM_DEPS=ON fuzzes
# against those too (no instrumentation inside them).
include(${CMAKE_CURRENT_LIST_DIR}/OrvexDebianLibs.cmake)
orvex_png_from_debian(orvex_fuzz OPTIONS -fsanitize=fuzzer-no-link)
# the engine names them among its link dependencies, so they need an export
# set of their own (a fuzz build is never installed for games to use)
orvex_component(fuzzdeps TARGET orvex_fuzz_png EXPORT orvex_fuzz_png orvex_fuzz_zlib
  LIBS orvex_fuzz_png orvex_fuzz_zlib)
# the text libraries too, so that coverage reaches into font parsing and shaping
orvex_text_from_debian(orvex_fuzz OPTIONS -fsanitize=fuzzer-no-link)
orvex_component(fuzztext TARGET orvex_fuzz_freetype EXPORT orvex_fuzz_freetype orvex_fuzz_harfbuzz orvex_fuzz_fribidi
  LIBS orvex_fuzz_freetype orvex_fuzz_harfbuzz orvex_fuzz_fribidi)
