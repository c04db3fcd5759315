// How the rest of the web backend drives its sound output (internal).
#pragma once

#include <cstdint>

namespace ORVEX::WEBBACKEND {

/// The game read the clock as NOW: mixes every block due by then.
void SOUNDCLOCK(double NOW);

// What the output asks of the rest of the backend (WEB.cpp).

/// The clock's last reading as the game got it (0 before the first).
double LASTREADING();
/// An output was opened (for the recording).
void SOUNDOPENED(int32_t RATE, int32_t CHANNELS, int32_t FRAMES);
/// A block was mixed (for the recording).
void SOUNDMIXED(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS);

}  // namespace ORVEX::WEBBACKEND
