// Build attributes of the pixel loops (internal; not part of the public API).
#pragma once

// Row loops are plain code for the compiler to vectorise; on x86-64 they are
// also built for AVX2 and the loader picks the build the processor runs best.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define ORVEX_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef ORVEX_CLONES
#define ORVEX_CLONES
#endif

/// Per-pixel helpers that must melt into the loop that calls them.
#define ORVEX_INLINE inline __attribute__((always_inline))
