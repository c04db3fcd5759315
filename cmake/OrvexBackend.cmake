# A platform backend NAME (sources in platform/NAME): the static library
# orvex_NAME_impl and the public target Orvex::platform_NAME, which puts the
# engine before the backend on the link line. The engine calls the backend;
# a backend never calls the engine.
#
#   orvex_backend(NAME SOURCES... [HEADER platform/NAME/X.h])
#
# HEADER is the backend's public header, which games include as <orvex/X.h>.
# The backend is a package component of its own (find_package(Orvex
# COMPONENTS NAME), pkg-config's orvex-NAME); orvex_dependency(NAME …) adds
# the libraries it links.
function(orvex_backend NAME)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "HEADER" "")
  set(IMPL orvex_${NAME}_impl)
  add_library(${IMPL} STATIC ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${IMPL} PROPERTIES EXPORT_NAME ${NAME}_impl OUTPUT_NAME orvex_${NAME})
  if(ARG_HEADER)
    get_filename_component(HEADER_NAME ${ARG_HEADER} NAME)
    orvex_public_header(orvex/${HEADER_NAME} ${ARG_HEADER})
  endif()
  orvex_warnings(${IMPL})

  add_library(orvex_platform_${NAME} INTERFACE)
  add_library(Orvex::platform_${NAME} ALIAS orvex_platform_${NAME})
  set_target_properties(orvex_platform_${NAME} PROPERTIES EXPORT_NAME platform_${NAME})
  target_link_libraries(orvex_platform_${NAME} INTERFACE orvex_engine ${IMPL})
  orvex_component(${NAME} TARGET ${IMPL} EXPORT ${IMPL} orvex_platform_${NAME}
    LIBS orvex orvex_${NAME} NEEDS engine)
endfunction()
