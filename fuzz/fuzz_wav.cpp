// libFuzzer target: arbitrary bytes as a sound file, from WAV seeds (see
// SOUNDDRIVER.h): loaded whole as a SOUND, then streamed as MUSIC.
#include "SOUNDDRIVER.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    if (!ORVEX::FUZZ::RUNSOUND(DATA, SIZE)) __builtin_trap();
    return 0;
}
