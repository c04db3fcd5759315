# The installed package, in components: find_package(Orvex CONFIG COMPONENTS
# engine headless sdl testing …) and the pkg-config modules orvex,
# orvex-headless, orvex-sdl, orvex-testing …. Each component is registered
# once, with what it links; its CMake targets, its dependencies in
# OrvexConfig.cmake and its .pc file all follow from that.

# orvex_component(NAME TARGET main EXPORT targets… LIBS archives… [NEEDS components…])
#   TARGET  the library that orvex_dependency() links for this component
#   EXPORT  the targets a game may name (Orvex::…) and their archives
#   LIBS    the -l names a plain compiler line needs, in link order
#   NEEDS   the components it builds on (loaded with it)
function(orvex_component NAME)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TARGET" "EXPORT;LIBS;NEEDS")
  set_property(GLOBAL APPEND PROPERTY ORVEX_COMPONENTS ${NAME})
  set_property(GLOBAL PROPERTY ORVEX_${NAME}_TARGET ${ARG_TARGET})
  set_property(GLOBAL PROPERTY ORVEX_${NAME}_LIBS ${ARG_LIBS})
  set_property(GLOBAL PROPERTY ORVEX_${NAME}_NEEDS ${ARG_NEEDS})
  install(TARGETS ${ARG_EXPORT} EXPORT Orvex-${NAME} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT Orvex-${NAME} NAMESPACE Orvex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
  export(EXPORT Orvex-${NAME} NAMESPACE Orvex:: FILE ${PROJECT_BINARY_DIR}/Orvex-${NAME}.cmake)
endfunction()

# A library a component links, found and linked here and recorded for the
# package config and the .pc files, one line each:
#   orvex_dependency(engine PACKAGE PNG TARGET PNG::PNG PKGCONFIG libpng)  a CMake package
#   orvex_dependency(engine PKGCONFIG vorbisfile)                          a pkg-config module only
#   orvex_dependency(engine LIBRARY m)                                     a plain system library
function(orvex_dependency COMPONENT)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PACKAGE;TARGET;PKGCONFIG;LIBRARY" "")
  get_property(TARGET GLOBAL PROPERTY ORVEX_${COMPONENT}_TARGET)
  if(NOT TARGET)
    message(FATAL_ERROR "orvex_dependency: no component ${COMPONENT}")
  endif()
  if(ARG_PACKAGE)
    find_package(${ARG_PACKAGE} REQUIRED)
    target_link_libraries(${TARGET} PRIVATE ${ARG_TARGET})
    set_property(GLOBAL APPEND PROPERTY ORVEX_${COMPONENT}_FIND "package:${ARG_PACKAGE}")
  elseif(ARG_PKGCONFIG)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ORVEX_PC_${ARG_PKGCONFIG} REQUIRED IMPORTED_TARGET ${ARG_PKGCONFIG})
    target_link_libraries(${TARGET} PRIVATE PkgConfig::ORVEX_PC_${ARG_PKGCONFIG})
    set_property(GLOBAL APPEND PROPERTY ORVEX_${COMPONENT}_FIND "pkgconfig:${ARG_PKGCONFIG}")
  endif()
  if(ARG_PKGCONFIG)
    set_property(GLOBAL APPEND PROPERTY ORVEX_${COMPONENT}_MODULES ${ARG_PKGCONFIG})
  endif()
  if(ARG_LIBRARY)
    target_link_libraries(${TARGET} PRIVATE ${ARG_LIBRARY})
    set_property(GLOBAL APPEND PROPERTY ORVEX_${COMPONENT}_SYSLIBS -l${ARG_LIBRARY})
  endif()
endfunction()

# A flag whatever links the component needs (a sanitizer's runtime, say),
# for CMake targets and .pc files alike.
function(orvex_link_flag COMPONENT FLAG)
  get_property(TARGET GLOBAL PROPERTY ORVEX_${COMPONENT}_TARGET)
  target_link_options(${TARGET} INTERFACE ${FLAG})
  set_property(GLOBAL APPEND PROPERTY ORVEX_${COMPONENT}_SYSLIBS ${FLAG})
endfunction()

# NAME and every component it needs, needed ones first.
function(orvex_component_closure NAME OUT)
  set(ALL ${${OUT}})
  get_property(NEEDS GLOBAL PROPERTY ORVEX_${NAME}_NEEDS)
  foreach(N IN LISTS NEEDS)
    orvex_component_closure(${N} ALL)
  endforeach()
  list(APPEND ALL ${NAME})
  list(REMOVE_DUPLICATES ALL)
  set(${OUT} ${ALL} PARENT_SCOPE)
endfunction()

# Once every component is registered: the package config (build tree and
# install) and one .pc file per component, written at install time for the
# prefix installed to.
function(orvex_install_package)
  get_property(COMPONENTS GLOBAL PROPERTY ORVEX_COMPONENTS)
  set(TABLE "set(_ORVEX_COMPONENTS ${COMPONENTS})\n")
  set(PCSCRIPT "")
  foreach(C IN LISTS COMPONENTS)
    get_property(NEEDS GLOBAL PROPERTY ORVEX_${C}_NEEDS)
    get_property(FIND GLOBAL PROPERTY ORVEX_${C}_FIND)
    string(APPEND TABLE "set(_ORVEX_NEEDS_${C} ${NEEDS})\nset(_ORVEX_FIND_${C} ${FIND})\n")

    set(CLOSURE "")
    orvex_component_closure(${C} CLOSURE)
    set(MODULES "")
    set(SYSLIBS "")
    foreach(N IN LISTS CLOSURE)
      get_property(M GLOBAL PROPERTY ORVEX_${N}_MODULES)
      get_property(L GLOBAL PROPERTY ORVEX_${N}_SYSLIBS)
      list(APPEND MODULES ${M})
      list(APPEND SYSLIBS ${L})
    endforeach()
    list(REMOVE_DUPLICATES MODULES)
    list(REMOVE_DUPLICATES SYSLIBS)
    get_property(LIBS GLOBAL PROPERTY ORVEX_${C}_LIBS)
    list(TRANSFORM LIBS PREPEND -l)
    # The engine's own module is "orvex"; the others "orvex-NAME". Each
    # names its archives itself, the engine before the backend that it
    # calls, so that pkg-config's merging of repeated flags cannot reorder
    # them.
    set(PCNAME orvex-${C})
    if(C STREQUAL "engine")
      set(PCNAME orvex)
    endif()
    string(JOIN " " PCREQUIRES ${MODULES})
    string(JOIN " " PCLIBS ${LIBS} ${SYSLIBS})
    string(APPEND PCSCRIPT "
      set(PC_NAME ${PCNAME})
      set(PC_COMPONENT ${C})
      set(PC_REQUIRES [==[${PCREQUIRES}]==])
      set(PC_LIBS [==[${PCLIBS}]==])
      configure_file([==[${PROJECT_SOURCE_DIR}/cmake/orvex.pc.in]==] [==[${PROJECT_BINARY_DIR}/pkgconfig/${PCNAME}.pc]==] @ONLY)
      file(INSTALL [==[${PROJECT_BINARY_DIR}/pkgconfig/${PCNAME}.pc]==]
           DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
  endforeach()

  set(ORVEX_COMPONENT_TABLE "${TABLE}")
  include(CMakePackageConfigHelpers)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/OrvexConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvexConfigVersion.cmake COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/OrvexConfig.cmake ${PROJECT_BINARY_DIR}/OrvexConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
  install(CODE "
    set(PROJECT_VERSION ${PROJECT_VERSION})
    set(CMAKE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
    set(CMAKE_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
    ${PCSCRIPT}")
endfunction()
