# Warnings every target of the project builds with. The pixel loops pass
# 64-byte vectors between always-inline functions built for different
# instruction sets; -Wpsabi's notes about how such vectors would be passed
# in a real call say nothing about code that never makes one.
function(orvex_warnings TARGET)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra -Wno-psabi)
endfunction()
