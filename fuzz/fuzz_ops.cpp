// libFuzzer target: the bytes as a sequence of drawing and image operations
// on four bitmaps and the screen (see RUNOPS).
#include "DRIVERS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNOPS(DATA, SIZE)) __builtin_trap();
    return 0;
}
