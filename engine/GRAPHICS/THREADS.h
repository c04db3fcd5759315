/// \file
/// How many threads the engine's large pixel operations share their work
/// with.
#pragma once

#include <cstdint>

namespace ORVEX::GRAPHICS {

/// The number of threads (the calling one included) that a large blit,
/// blend, filter, resize, opacity change or transition paint splits its rows
/// among. Every pixel comes out the same whatever the number; small
/// operations always stay on the calling thread. The default is the
/// environment variable ORVEX_THREADS when it holds a number, else the
/// number of processor cores, at most 4.
[[nodiscard]] int32_t THREADS() noexcept;

/// Sets the number of threads: 1 keeps all work on the calling thread;
/// values below 1 count as 1, above 64 as 64. The helper threads start with
/// the first operation large enough to use them.
void THREADS(int32_t COUNT);

}  // namespace ORVEX::GRAPHICS
