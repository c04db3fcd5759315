# A platform backend NAME (sources in platform/NAME): the static library
# orvex_NAME_impl and the public target Orvex::platform_NAME, which puts the
# engine before the backend on the link line. The engine calls the backend;
# a backend never calls the engine.
function(orvex_backend NAME)
  set(IMPL orvex_${NAME}_impl)
  add_library(${IMPL} STATIC ${ARGN})
  set_target_properties(${IMPL} PROPERTIES EXPORT_NAME ${NAME}_impl OUTPUT_NAME orvex_${NAME})
  target_include_directories(${IMPL} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/engine>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/${NAME}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/orvex>)
  target_include_directories(${IMPL} PRIVATE ${PROJECT_SOURCE_DIR}/platform/common)
  orvex_warnings(${IMPL})

  add_library(orvex_platform_${NAME} INTERFACE)
  add_library(Orvex::platform_${NAME} ALIAS orvex_platform_${NAME})
  set_target_properties(orvex_platform_${NAME} PROPERTIES EXPORT_NAME platform_${NAME})
  target_link_libraries(orvex_platform_${NAME} INTERFACE orvex_engine ${IMPL})
endfunction()
