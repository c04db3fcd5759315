// libFuzzer target: font data and text, loaded, shaped, laid out and drawn
// (see RUNTEXT in TEXTDRIVER.h).
#include "TEXTDRIVER.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNTEXT(DATA, SIZE)) __builtin_trap();
    return 0;
}
