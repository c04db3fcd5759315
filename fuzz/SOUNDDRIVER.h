// Turns arbitrary bytes into sound files for the loaders: a SOUND loaded from
// memory, and the same bytes opened as MUSIC and played for a few blocks on
// the headless output, so that damage past the header reaches the streaming
// decoder too. The fuzz targets fuzz_wav, fuzz_ogg and fuzz_flac run it from
// seeds of their own kind; the tests replay every input kept under
// tests/data/regress/sound-* and the seeds through the same code.
//
// Returns false when the engine broke one of its own promises (a failed load
// that left samples behind, a sound whose fields disagree); crashes, leaks
// and undefined behaviour are left to the sanitizers.
#pragma once

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <cstdint>

namespace ORVEX::FUZZ {

inline bool RUNSOUND(const uint8_t* DATA, size_t SIZE) {
    using namespace ORVEX::AUDIO;
    const auto N = static_cast<int64_t>(SIZE);
    SOUND S;
    const BOOLEAN LOADED = S.LOADFROMMEMORY(DATA, N);
    if (!ISTRUE(LOADED)) {
        if (!ISTRUE(S.EMPTY()) || S.SAMPLES() || S.FRAMES() != 0) return false;
    } else {
        if (S.FRAMES() <= 0 || S.FRAMES() > MAXSOUNDFRAMES || (S.CHANNELS() != 1 && S.CHANNELS() != 2)) return false;
        // every sample is read (a buffer shorter than it claims shows), and finite
        const float* P = S.SAMPLES();
        for (int64_t I = 0; I < S.FRAMES() * S.CHANNELS(); ++I) {
            if (!std::isfinite(P[I])) return false;
        }
    }
    MUSIC M;
    if (!ISTRUE(M.OPENMEMORY(DATA, N))) return ISTRUE(M.EMPTY());
    if (!ISTRUE(OPEN(256))) return false;
    HEADLESS::KEEPAUDIO(false);
    VOICE V = M.PLAY({.LOOP = BOOLEAN::TRUE});
    HEADLESS::PULLAUDIO(24);
    V.STOP();
    HEADLESS::PULLAUDIO(2);
    return true;
}

}  // namespace ORVEX::FUZZ
