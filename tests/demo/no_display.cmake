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
# and the line says what was missing
if(NOT OUT MATCHES "DISPLAY and WAYLAND_DISPLAY are unset")
  message(FATAL_ERROR "want the reason in the demo's line, got:\n${OUT}")
endif()

# A display that is named but cannot be reached is named in the line.
set(ENV{DISPLAY} ":65000")
execute_process(COMMAND ${DEMO} WORKING_DIRECTORY ${DEMO_DIR}
                RESULT_VARIABLE STATUS OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT)
if(STATUS EQUAL 0 OR NOT OUT MATCHES "^OrvexGameEngine demo: [^\n]*cannot reach the display \":65000\"[^\n]*\n$")
  message(FATAL_ERROR "want the demo's one line naming the display, got:\n${OUT}")
endif()
