// The one place where the pixel loops learn which instruction set to run
// (internal; not part of the public API).
//
// Every vectorised kernel is built once per instruction set it has and
// picked here: one probe of the processor, read once, capped by the
// environment variable ORVEX_CPU (docs/CPU.md):
//
//     ORVEX_CPU=portable   the portable loops everywhere
//     ORVEX_CPU=avx2       AVX2 at most
//     ORVEX_CPU=avx512     AVX-512 at most (the default: the best there is)
//
// On targets other than x86 (ARM, WebAssembly) only the portable loops
// exist, and they are what every kernel runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "VECTORIZE.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ORVEX_X86 1
/// Functions built for AVX2, and for the AVX-512 subset of x86-64-v4
/// (F, BW, DQ, VL). Only ever called when ACTIVE() allows it.
#define ORVEX_TARGET_AVX2 __attribute__((target("avx2")))
#define ORVEX_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
/// AVX-512 with the byte permutes of VBMI (table lookups of 128 bytes in
/// one instruction); only called when VBMI() says so.
#define ORVEX_TARGET_AVX512VBMI __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#else
#define ORVEX_X86 0
#endif

namespace ORVEX::GRAPHICS::CPU {

/// The instruction sets a kernel can be built for, in rising order.
enum class ISA : int32_t { PORTABLE = 0, AVX2 = 1, AVX512 = 2 };

/// The best instruction set this processor and this build run (one probe).
[[nodiscard]] ISA DETECTED() noexcept;

namespace DETAIL {
/// The instruction set in use, or -1 before the first look.
inline std::atomic<int32_t> CHOSEN{-1};
/// DETECTED() capped by ORVEX_CPU; stored in CHOSEN.
[[nodiscard]] ISA CHOOSE() noexcept;
}  // namespace DETAIL

/// The instruction set the kernels run: DETECTED() capped by ORVEX_CPU.
[[nodiscard]] inline ISA ACTIVE() noexcept {
    const int32_t V = DETAIL::CHOSEN.load(std::memory_order_relaxed);
    return V >= 0 ? static_cast<ISA>(V) : DETAIL::CHOOSE();
}

/// Makes the kernels run on I (at most DETECTED()) until the next call;
/// lets tests and benchmarks hold every build to the same results.
void USE(ISA I) noexcept;

/// Whether the AVX-512 build runs (ACTIVE() is AVX512) on a processor that
/// also has AVX-512 VBMI, so that the loops that look bytes up in tables can
/// use its permutes.
[[nodiscard]] bool VBMI() noexcept;

/// "portable", "avx2" or "avx512".
[[nodiscard]] const char* NAME(ISA I) noexcept;

/// Calls F(ARGS...) from a function built for the active instruction set,
/// so that the loops of F (an always-inline function: ORVEX_INLINE) are
/// compiled, and vectorised, for it; returns what F returns.
template <auto F, class... A>
decltype(auto) RUN(A&&... ARGS) noexcept;

/// Calls BODY<BYTES>::RUN(ARGS...) from a function built for the active
/// instruction set, BYTES being the width of its vectors: 16 for the
/// portable build, 32 for AVX2, 64 for AVX-512 (LANES.h). BODY's RUN is an
/// always-inline static function.
template <template <size_t> class BODY, class... A>
void WIDE(A&&... ARGS) noexcept;

/// RUN and WIDE on the build of I, at most the active one: for loops whose
/// wider build measured slower than a narrower one.
template <auto F, class... A>
decltype(auto) RUNAT(ISA I, A&&... ARGS) noexcept;
template <template <size_t> class BODY, class... A>
void WIDEAT(ISA I, A&&... ARGS) noexcept;

// ---- Below: how RUN reaches the builds ----

namespace DETAIL {
template <auto F, class... A>
decltype(auto) PORTABLE(A&&... ARGS) noexcept {
    return F(std::forward<A>(ARGS)...);
}
template <template <size_t> class BODY, class... A>
void WIDEPORTABLE(A&&... ARGS) noexcept {
    BODY<16>::RUN(std::forward<A>(ARGS)...);
}
#if ORVEX_X86
template <auto F, class... A>
ORVEX_TARGET_AVX2 decltype(auto) AVX2(A&&... ARGS) noexcept {
    return F(std::forward<A>(ARGS)...);
}
template <auto F, class... A>
ORVEX_TARGET_AVX512 decltype(auto) AVX512(A&&... ARGS) noexcept {
    return F(std::forward<A>(ARGS)...);
}
template <template <size_t> class BODY, class... A>
ORVEX_TARGET_AVX2 void WIDEAVX2(A&&... ARGS) noexcept {
    BODY<32>::RUN(std::forward<A>(ARGS)...);
}
template <template <size_t> class BODY, class... A>
ORVEX_TARGET_AVX512 void WIDEAVX512(A&&... ARGS) noexcept {
    BODY<64>::RUN(std::forward<A>(ARGS)...);
}
#endif
}  // namespace DETAIL

namespace DETAIL {
[[nodiscard]] inline ISA ATMOST(ISA I) noexcept {
    return static_cast<int32_t>(I) < static_cast<int32_t>(ACTIVE()) ? I : ACTIVE();
}
}  // namespace DETAIL

template <auto F, class... A>
decltype(auto) RUN(A&&... ARGS) noexcept {
    return RUNAT<F>(ACTIVE(), std::forward<A>(ARGS)...);
}

template <template <size_t> class BODY, class... A>
void WIDE(A&&... ARGS) noexcept {
    WIDEAT<BODY>(ACTIVE(), std::forward<A>(ARGS)...);
}

template <auto F, class... A>
decltype(auto) RUNAT(ISA I, A&&... ARGS) noexcept {
#if ORVEX_X86
    switch (DETAIL::ATMOST(I)) {
        case ISA::AVX512: return DETAIL::AVX512<F>(std::forward<A>(ARGS)...);
        case ISA::AVX2: return DETAIL::AVX2<F>(std::forward<A>(ARGS)...);
        case ISA::PORTABLE: break;
    }
#else
    (void)I;  // only the portable build exists here
#endif
    return DETAIL::PORTABLE<F>(std::forward<A>(ARGS)...);
}

template <template <size_t> class BODY, class... A>
void WIDEAT(ISA I, A&&... ARGS) noexcept {
#if ORVEX_X86
    switch (DETAIL::ATMOST(I)) {
        case ISA::AVX512: DETAIL::WIDEAVX512<BODY>(std::forward<A>(ARGS)...); return;
        case ISA::AVX2: DETAIL::WIDEAVX2<BODY>(std::forward<A>(ARGS)...); return;
        case ISA::PORTABLE: break;
    }
#else
    (void)I;
#endif
    DETAIL::WIDEPORTABLE<BODY>(std::forward<A>(ARGS)...);
}

}  // namespace ORVEX::GRAPHICS::CPU

/// Defines the kernel NAME PARAMS, a function that runs the body written
/// after the macro built for every instruction set and picked by the
/// dispatch point (ORVEX_CPU). ARGS names the parameters again:
///
///     ORVEX_KERNEL(INVERTROWS, (uint32_t* P, size_t N), (P, N)) {
///         for (size_t I = 0; I < N; ++I) P[I] ^= 0x00FFFFFFu;
///     }
///
/// The body is plain code for the compiler to vectorise; NAME is noexcept.
#define ORVEX_KERNEL(NAME, PARAMS, ARGS)                                \
    ORVEX_INLINE void NAME##_BODY PARAMS noexcept;                       \
    void NAME PARAMS noexcept { ::ORVEX::GRAPHICS::CPU::RUN<NAME##_BODY> ARGS; } \
    ORVEX_INLINE void NAME##_BODY PARAMS noexcept
