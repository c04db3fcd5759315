# Warnings every target of the project builds with.
function(orvex_warnings TARGET)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra)
endfunction()
