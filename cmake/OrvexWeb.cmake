# The WebAssembly build (Emscripten, the `web` preset): zlib and libpng, the
# text libraries and the sound decoders come from Debian's own source
# packages, unpacked once into the build tree by tools/debian-source and
# compiled here with our flags (Emscripten's ports would download them).
# libpng and zlib stand in for find_package(PNG) and find_package(ZLIB) under
# the usual target names.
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

# Link flags of a program the build runs with node (a tool, a test's
# replayer): it reads and writes the machine's own files. Its WebAssembly is
# compiled at once: asynchronously, Debian's Emscripten would fetch() the
# file, which a node that has fetch() refuses for a path.
set(ORVEX_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0)

# orvex_web_game(TARGET [FILES source@destination ...] [TITLE text] [DEPENDS target ...])
#   Links TARGET for the browser into the folder TARGET-web of the current
#   build folder: index.html, TARGET.js, TARGET.wasm and, with FILES,
#   TARGET.data. Serve that folder and open it. FILES are packed into
#   TARGET.data and appear in the game's file system: demo/images@/images
#   puts the folder demo/images at /images, the working directory being /.
#   DEPENDS names the targets that make files packed from the build tree.
function(orvex_web_game TARGET)
  cmake_parse_arguments(ARG "" "TITLE" "FILES;DEPENDS" ${ARGN})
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
  if(ARG_DEPENDS)
    add_dependencies(${TARGET} ${ARG_DEPENDS})
  endif()
  set(ORVEX_PAGE_SCRIPT "${TARGET}.js")
  set(ORVEX_PAGE_TITLE "${ARG_TITLE}")
  if(NOT ORVEX_PAGE_TITLE)
    set(ORVEX_PAGE_TITLE "${TARGET}")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/platform/web/page/index.html.in" "${OUTDIR}/index.html" @ONLY)
endfunction()

set(ORVEX_WEB_PORT 8080 CACHE STRING "Port the serve_ targets serve a game's page on")

# orvex_web_serve(TARGET NAME)
#   Adds the target NAME, which builds TARGET's page (orvex_web_game) and
#   serves it on http://127.0.0.1:ORVEX_WEB_PORT/ until interrupted.
function(orvex_web_serve TARGET NAME)
  add_custom_target(${NAME}
    COMMAND node ${PROJECT_SOURCE_DIR}/tools/web-serve.mjs ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}-web ${ORVEX_WEB_PORT}
    DEPENDS ${TARGET} USES_TERMINAL)
endfunction()

# orvex_web_example(NAME SOURCES file ... [FILES ...] [DEPENDS ...] [LIBS ...])
#   The example game examples/NAME as a page: example_NAME, linked with the
#   web backend and LIBS, packed with FILES (as orvex_web_game), served by
#   serve_example_NAME.
function(orvex_web_example NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;FILES;DEPENDS;LIBS" ${ARGN})
  add_executable(example_${NAME} ${ARG_SOURCES})
  target_link_libraries(example_${NAME} PRIVATE Orvex::platform_web ${ARG_LIBS})
  orvex_warnings(example_${NAME})
  orvex_web_game(example_${NAME} TITLE "Orvex: ${NAME}" FILES ${ARG_FILES} DEPENDS ${ARG_DEPENDS})
  orvex_web_serve(example_${NAME} serve_example_${NAME})
endfunction()

# The two libraries go with the installed web build, which the engine links.
orvex_component(webdeps TARGET orvex_web_png EXPORT orvex_web_png orvex_web_zlib LIBS orvex_web_png orvex_web_zlib)

# Text: FreeType, HarfBuzz and FriBiDi from Debian's sources too.
orvex_text_from_debian(orvex_web)
# FreeType flattens curves one way on 64-bit x86 and ARM hosts and another
# elsewhere, which puts some glyph edges one step of coverage apart. With
# SIMD the web build takes the x86-64 way (FreeType's SSE2 code, which
# Emscripten carries over to WebAssembly SIMD), so text draws here as it
# does natively (tests/web/examples.test.mjs).
if(ORVEX_WEB_SIMD)
  target_compile_options(orvex_web_freetype PRIVATE -msse2)
endif()
orvex_component(webtext TARGET orvex_web_freetype EXPORT orvex_web_freetype orvex_web_harfbuzz orvex_web_fribidi
  LIBS orvex_web_freetype orvex_web_harfbuzz orvex_web_fribidi)

# Sound: libogg, libvorbis and libFLAC from Debian's sources too.
orvex_sound_from_debian(orvex_web)
# Debian's clang 14 miscompiles libvorbis's MDCT (lib/mdct.c) when it
# vectorises it for WebAssembly SIMD: whole stretches of decoded music come
# out wrong. The library is compiled without SIMD (tests/web/sound.test.mjs
# holds every decoder to the native one).
target_compile_options(orvex_web_vorbis PRIVATE -mno-simd128)
target_compile_options(orvex_web_vorbisenc PRIVATE -mno-simd128)
orvex_component(websound TARGET orvex_web_vorbis EXPORT orvex_web_vorbis orvex_web_ogg orvex_web_flac
  LIBS orvex_web_vorbis orvex_web_ogg orvex_web_flac)
