# Configures, builds and runs the consumer game against an Orvex package:
#   -DSOURCE= -DBINARY= -DGENERATOR=   the consumer and where to build it
#   -DORVEX_DIR=                       a build tree's package, or
#   -DINSTALL_FROM= -DPREFIX=          an install of that build tree
#   -DCOMPONENTS=a,b                   find_package(Orvex COMPONENTS a b)
#   -DHIDE_SDL2=ON                     find_package(SDL2) finds nothing, as
#                                      on a machine without libsdl2-dev
#   -DPKGCONFIG=ON                     build with a plain compiler line from
#                                      pkg-config instead of CMake
#   -DCXX=                             that compiler
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE STATUS OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT)
  if(NOT STATUS EQUAL 0)
    string(JOIN " " LINE ${ARGN})
    message(FATAL_ERROR "${LINE}\nfailed (${STATUS}):\n${OUT}")
  endif()
endfunction()

if(DEFINED INSTALL_FROM)
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${INSTALL_FROM} --prefix ${PREFIX})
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
file(MAKE_DIRECTORY ${BINARY})

# The warnings a careful game builds with, as errors: the engine's headers
# must not add any.
set(WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)

if(PKGCONFIG)
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
  foreach(MODULE orvex-testing orvex-sdl)
    execute_process(COMMAND pkg-config --cflags --libs ${MODULE} RESULT_VARIABLE STATUS
                    OUTPUT_VARIABLE FLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT STATUS EQUAL 0)
      if(MODULE STREQUAL "orvex-sdl")
        continue()  # a build without the SDL backend
      endif()
      message(FATAL_ERROR "pkg-config knows no ${MODULE} in ${PREFIX}/lib/pkgconfig")
    endif()
    separate_arguments(FLAGS UNIX_COMMAND "${FLAGS}")
    set(DEFINE "")
    if(MODULE STREQUAL "orvex-sdl")
      set(DEFINE -DCONSUMER_WINDOW)
    endif()
    run(${CXX} -std=c++20 ${WARNINGS} ${DEFINE} -I${SOURCE}/include ${SOURCE}/main.cpp -o ${BINARY}/${MODULE} ${FLAGS})
  endforeach()
  set(GAME ${BINARY}/orvex-testing)
else()
  string(JOIN " " SPACED ${WARNINGS})
  set(ARGS -DOrvex_DIR=${ORVEX_DIR} "-DCONSUMER_WARNINGS=${SPACED}")
  if(DEFINED COMPONENTS)
    list(APPEND ARGS "-DCONSUMER_COMPONENTS=${COMPONENTS}")
  endif()
  if(HIDE_SDL2)
    list(APPEND ARGS -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON)
    # and asking for the SDL backend then fails, saying why
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY}/sdl -G ${GENERATOR} ${ARGS}
                            -DCONSUMER_COMPONENTS=sdl
                    RESULT_VARIABLE STATUS OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT)
    if(STATUS EQUAL 0 OR NOT OUT MATCHES "component sdl needs SDL2")
      message(FATAL_ERROR "COMPONENTS sdl without SDL2 did not fail as it should:\n${OUT}")
    endif()
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} ${ARGS})
  run(${CMAKE_COMMAND} --build ${BINARY})
  set(GAME ${BINARY}/consumer)
endif()
run(${GAME})
