// libFuzzer target: the bytes as paints of a transition effect at any size,
// depth and animation value (see RUNTRANSITIONS).
#include "TRANSITIONDRIVER.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNTRANSITIONS(DATA, SIZE)) __builtin_trap();
    return 0;
}
