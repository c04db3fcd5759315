# The real demo without any display: it says so in one line of its own, and
# nothing from the libraries beneath it (libwayland's complaint about a
# missing XDG_RUNTIME_DIR, say) comes before it.
foreach(VAR DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_RUNTIME_DIR SDL_VIDEODRIVER)
  unset(ENV{${VAR}})
endforeach()
execute_process(COMMAND ${DEMO} WORKING_DIRECTORY ${DEMO_DIR}
                RESULT_VARIABLE STATUS OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT)
if(STATUS EQUAL 0)
  message(FATAL_ERROR "the demo ran without a display")
endif()
if(NOT OUT MATCHES "^OrvexGameEngine demo: [^\n]*\n$")
  message(FATAL_ERROR "want the demo's one line, got:\n${OUT}")
endif()
