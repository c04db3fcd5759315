// Build attributes of the pixel loops (internal; not part of the public API).
#pragma once

/// Per-pixel helpers that must melt into the loop that calls them.
#define ORVEX_INLINE inline __attribute__((always_inline))
/// The same for a lambda, written after its parameter list.
#define ORVEX_INLINE_LAMBDA __attribute__((always_inline))

/// Superseded by ORVEX_KERNEL (CPU.h), which builds a loop for every
/// instruction set and lets the one dispatch point (and ORVEX_CPU) pick the
/// build. A function marked ORVEX_CLONES still builds and runs, for the
/// baseline instruction set only; the compiler warns where it is called.
/// To move it over, write
///     ORVEX_CLONES void ROWS(uint32_t* P, size_t N) noexcept { ... }
/// as
///     ORVEX_KERNEL(ROWS, (uint32_t* P, size_t N), (P, N)) { ... }
#define ORVEX_CLONES [[deprecated("build it with ORVEX_KERNEL from GRAPHICS/CPU.h")]]

#include "CPU.h"
