# The WebAssembly build (Emscripten, the `web` preset): zlib and libpng come
# from Debian's own source packages, unpacked once into the build tree by
# tools/debian-source and compiled here with our flags (Emscripten's ports
# would download them). They stand in for find_package(PNG) and
# find_package(ZLIB) under the usual target names.
#
# orvex_web_game() turns a game's executable into a web page: the .js and
# .wasm Emscripten emits, the game's files packed in, and an index.html of
# our own (platform/web/page/index.html.in).

# Every C and C++ file of the web build: WebAssembly SIMD for the loops the
# compiler vectorises (off only to measure what it brings: tools/web-bench).
option(ORVEX_WEB_SIMD "Compile the web build with WebAssembly SIMD (-msimd128)" ON)
if(ORVEX_WEB_SIMD)
  add_compile_options(-msimd128)
endif()
# Debian's Emscripten ships an older C++ library; the shim fills its gaps.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/COMPAT.h>")

include(${CMAKE_CURRENT_LIST_DIR}/OrvexDebianLibs.cmake)
orvex_png_from_debian(orvex_web)

# Link flags every web program needs: the blocking main loop runs through
# Asyncify (sys_sleep yields to the browser and resumes where it was), the
# heap grows on demand, and the page reads the runtime's files and exit code.
set(ORVEX_WEB_LINK_OPTIONS
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['orvex_web_sleep']"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS']")

# orvex_web_game(TARGET [FILES source@destination ...] [TITLE text])
#   Links TARGET for the browser into the folder TARGET-web of the current
#   build folder: index.html, TARGET.js, TARGET.wasm and, with FILES,
#   TARGET.data. Serve that folder and open it. FILES are packed into
#   TARGET.data and appear in the game's file system: demo/images@/images
#   puts the folder demo/images at /images, the working directory being /.
function(orvex_web_game TARGET)
  cmake_parse_arguments(ARG "" "TITLE" "FILES" ${ARGN})
  set(OUTDIR "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}-web")
  set_target_properties(${TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${OUTDIR}")
  target_link_options(${TARGET} PRIVATE ${ORVEX_WEB_LINK_OPTIONS})
  set(PACKED "")
  foreach(ITEM IN LISTS ARG_FILES)
    target_link_options(${TARGET} PRIVATE "SHELL:--preload-file ${ITEM}")
    string(REGEX REPLACE "@.*$" "" SOURCE "${ITEM}")
    list(APPEND PACKED "${SOURCE}")
  endforeach()
  if(PACKED)
    # a changed picture packs again
    file(GLOB_RECURSE PACKEDFILES CONFIGURE_DEPENDS ${PACKED})
    set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${PACKEDFILES})
  endif()
  set(ORVEX_PAGE_SCRIPT "${TARGET}.js")
  set(ORVEX_PAGE_TITLE "${ARG_TITLE}")
  if(NOT ORVEX_PAGE_TITLE)
    set(ORVEX_PAGE_TITLE "${TARGET}")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/platform/web/page/index.html.in" "${OUTDIR}/index.html" @ONLY)
endfunction()

# The two libraries go with the installed web build, which the engine links.
orvex_component(webdeps TARGET orvex_web_png EXPORT orvex_web_png orvex_web_zlib LIBS orvex_web_png orvex_web_zlib)

# Text: FreeType, HarfBuzz and FriBiDi from Debian's sources too.
orvex_text_from_debian(orvex_web)
orvex_component(webtext TARGET orvex_web_freetype EXPORT orvex_web_freetype orvex_web_harfbuzz orvex_web_fribidi
  LIBS orvex_web_freetype orvex_web_harfbuzz orvex_web_fribidi)
