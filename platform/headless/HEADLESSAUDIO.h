// How the rest of the headless backend drives its sound output (internal).
#pragma once

#include <cstdint>

namespace ORVEX::HEADLESS::DETAIL {

/// The clock now reads NOW: pulls every block that is due by then.
void AUDIOCLOCK(double NOW);
/// Closes the output and forgets every setting (RESET).
void AUDIORESET();

// What the output tells the rest of the backend, for recordings and replays
// (HEADLESS.cpp).

/// An output was opened.
void SOUNDOPENED(int32_t RATE, int32_t CHANNELS, int32_t FRAMES, bool THREADED);
/// A block was mixed on the game's clock (never called from the pulling thread).
void SOUNDMIXED(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS);

}  // namespace ORVEX::HEADLESS::DETAIL
