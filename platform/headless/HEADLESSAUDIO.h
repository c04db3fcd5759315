// How the rest of the headless backend drives its sound output (internal).
#pragma once

#include <cstdint>

namespace ORVEX::HEADLESS::DETAIL {

/// The clock now reads NOW: pulls every block that is due by then.
void AUDIOCLOCK(double NOW);
/// Closes the output and forgets every setting (RESET).
void AUDIORESET();

}  // namespace ORVEX::HEADLESS::DETAIL
