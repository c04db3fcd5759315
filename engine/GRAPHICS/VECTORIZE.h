// Build attributes of the pixel loops (internal; not part of the public API).
#pragma once

// Row loops are plain code for the compiler to vectorise; on x86-64 they are
// also built for AVX2 and the loader picks the build the processor runs best.
// Not under ThreadSanitizer: the clones' resolvers run while the program is
// being loaded, before the sanitizer's runtime is up, and its
// instrumentation of them crashes every program at start.
#if defined(__SANITIZE_THREAD__)
#define ORVEX_NOCLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVEX_NOCLONES
#endif
#endif
#if defined(__x86_64__) && defined(__has_attribute) && !defined(ORVEX_NOCLONES)
#if __has_attribute(target_clones)
#define ORVEX_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef ORVEX_CLONES
#define ORVEX_CLONES
#endif

/// Per-pixel helpers that must melt into the loop that calls them.
#define ORVEX_INLINE inline __attribute__((always_inline))
