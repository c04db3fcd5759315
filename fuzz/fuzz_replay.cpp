// libFuzzer target: the bytes as a recording, played back into a small game
// on the headless backend (see RUNREPLAY).
#include "REPLAYDRIVER.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNREPLAY(DATA, SIZE)) __builtin_trap();
    return 0;
}
