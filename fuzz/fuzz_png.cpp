// libFuzzer target: arbitrary bytes as PNG data for LOADFROMMEMORY, whole or
// with a rectangle taken from the first bytes (see RUNPNG).
#include "DRIVERS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNPNG(DATA, SIZE)) __builtin_trap();
    return 0;
}
