// Pixels in vectors of any width, for the kernels (internal; not part of the
// public API).
//
// A kernel written over OF<N>, a vector of N bytes (N / 4 pixels), can be
// built for any width: N = 16 is the portable build, which the compiler
// turns into SSE2, NEON or WebAssembly SIMD, and CPU::WIDE builds it with 32
// bytes for AVX2 and 64 for AVX-512. The arithmetic runs in 8- and 16-bit
// lanes, in plain vector code (the vector extensions of GCC and Clang) that
// every instruction set has instructions for; the one step that x86's
// baseline lowers poorly from plain code ("are all bytes zero") has its
// instruction written out.
//
// Helpers take and return vectors by value and are always inlined; only
// pointers and integers cross into a function built for another
// instruction set, which keeps the calling conventions out of the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "RASTER.h"
#include "VECTORIZE.h"

#if ORVEX_X86
#include <immintrin.h>
#endif

// Vectors wider than the baseline's pass between the inlined helpers only,
// never across a real call, so the compilers' notes that such a call would
// change the calling convention do not apply to any code here.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ORVEX::GRAPHICS::LANES {

/// The vector types of N bytes.
template <size_t N>
struct OF {
    typedef uint8_t U8 __attribute__((vector_size(N)));
    typedef int8_t I8 __attribute__((vector_size(N)));
    typedef uint16_t U16 __attribute__((vector_size(N)));
    typedef int16_t I16 __attribute__((vector_size(N)));
    typedef uint32_t U32 __attribute__((vector_size(N)));
    typedef int32_t I32 __attribute__((vector_size(N)));
    typedef float F32 __attribute__((vector_size(N)));
    /// Pixels per vector.
    static constexpr size_t PIXELS = N / 4;
};

template <class V>
[[nodiscard]] ORVEX_INLINE V LOAD(const void* P) noexcept {
    V R;
    std::memcpy(&R, P, sizeof R);
    return R;
}

template <class V>
ORVEX_INLINE void STORE(void* P, V R) noexcept {
    std::memcpy(P, &R, sizeof R);
}

template <class V>
[[nodiscard]] ORVEX_INLINE V SPLAT(uint32_t X) noexcept {
    return V{} + static_cast<decltype(V{}[0])>(X);
}

// ---- Whole-vector tests and the ends of rows ----

namespace DETAIL {
template <size_t N, size_t... I>
ORVEX_INLINE typename OF<N / 2>::U32 FOLD(typename OF<N>::U32 V, std::index_sequence<I...>) noexcept {
    return __builtin_shufflevector(V, V, I...) | __builtin_shufflevector(V, V, (I + N / 8)...);
}
}  // namespace DETAIL

/// True when every byte of V is 0. Wide vectors are folded in halves down
/// to 16 bytes, which the baseline tests with one compare and a byte mask.
template <size_t N>
[[nodiscard]] ORVEX_INLINE bool ALLZERO(typename OF<N>::U32 V) noexcept {
    if constexpr (N > 16) {
        return ALLZERO<N / 2>(DETAIL::FOLD<N>(V, std::make_index_sequence<N / 8>{}));
    } else {
#if ORVEX_X86
        const __m128i X = reinterpret_cast<__m128i>(V);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(X, _mm_setzero_si128())) == 0xFFFF;
#else
        uint64_t W[2];
        std::memcpy(W, &V, 16);
        return (W[0] | W[1]) == 0;
#endif
    }
}

/// Pixels P[0] to P[K - 1] in the first lanes (K below a vector's pixels),
/// the other lanes 0; reads nothing beyond them.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 LOADFIRST(const uint32_t* P, size_t K) noexcept {
    uint32_t W[N / 4] = {};
    for (size_t I = 0; I < K; ++I) W[I] = P[I];
    return LOAD<typename OF<N>::U8>(W);
}

/// Writes the first K pixels of V to P[0] to P[K - 1], nothing beyond them.
template <size_t N>
ORVEX_INLINE void STOREFIRST(uint32_t* P, typename OF<N>::U8 V, size_t K) noexcept {
    uint32_t W[N / 4];
    STORE(W, V);
    for (size_t I = 0; I < K; ++I) P[I] = W[I];
}

/// Each pixel's alpha byte in both 16-bit lanes of its 32 bits.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U16 ALPHAFACTORS(typename OF<N>::U8 S) noexcept {
    using U32 = typename OF<N>::U32;
    U32 A = reinterpret_cast<U32>(S) >> 24;
    return reinterpret_cast<typename OF<N>::U16>(A | A << 16);
}

/// X * F / 256 on every byte, rounded down, for factors F from 0 to 256 in
/// the 16-bit lanes (the same factor for a lane's two bytes). The even and
/// the odd bytes are taken apart by masks and shifts, not shuffles, so that
/// every instruction set does it in plain 16-bit arithmetic; X * F is at
/// most 255 * 256 and fits.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 SCALE(typename OF<N>::U8 X, typename OF<N>::U16 F) noexcept {
    using U16 = typename OF<N>::U16;
    const U16 W = reinterpret_cast<U16>(X);
    return reinterpret_cast<typename OF<N>::U8>((((W & 0xFFu) * F) >> 8) | (((W >> 8) * F) & 0xFF00u));
}

// ---- The raster arithmetic on bytes ----

/// d + (s - d) * f / 256 on every byte, the quotient truncated toward zero,
/// for factors f from 0 to 256 (see SCALE): (s - d) * f / 256 truncated
/// toward zero is the floor of |s - d| * f / 256 with the sign of s - d.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 MIX(typename OF<N>::U8 S, typename OF<N>::U8 D,
                                                  typename OF<N>::U16 F) noexcept {
    using U8 = typename OF<N>::U8;
    const U8 HIGH = S > D ? S : D;
    const U8 Q = SCALE<N>(HIGH - (S > D ? D : S), F);
    return HIGH == S ? D + Q : D - Q;
}

/// Raster code 6 on N / 4 pixels: MIX with each source pixel's own alpha.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 ALPHAMIX(typename OF<N>::U8 S, typename OF<N>::U8 D) noexcept {
    return MIX<N>(S, D, ALPHAFACTORS<N>(S));
}

/// Raster code 9's mix at alpha A (0 to 255): MIX with factor A + 1.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 CONSTMIX(typename OF<N>::U8 S, typename OF<N>::U8 D,
                                                       uint32_t A) noexcept {
    return MIX<N>(S, D, SPLAT<typename OF<N>::U16>(A + 1u));
}

/// Raster code 7's sum at alpha A (0 to 255): d + s * A / 256 on every byte,
/// saturating at 255.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 ADDSCALED(typename OF<N>::U8 S, typename OF<N>::U8 D,
                                                        uint32_t A) noexcept {
    using U8 = typename OF<N>::U8;
    const U8 SUM = D + SCALE<N>(S, SPLAT<typename OF<N>::U16>(A));
    return SUM < D ? SPLAT<U8>(255) : SUM;
}

/// Where the source pixel is the mask colour, the target pixel; elsewhere
/// PAINTED.
template <size_t N>
[[nodiscard]] ORVEX_INLINE typename OF<N>::U8 UNLESSMASK(typename OF<N>::U8 S, typename OF<N>::U8 D,
                                                         typename OF<N>::U8 PAINTED) noexcept {
    using U32 = typename OF<N>::U32;
    const U32 S32 = reinterpret_cast<U32>(S);
    return reinterpret_cast<typename OF<N>::U8>((S32 & 0xFFFFFFu) == RASTER::MASKCOLOR ? reinterpret_cast<U32>(D)
                                                                              : reinterpret_cast<U32>(PAINTED));
}

// ---- Rows ----

/// OUT[0] to OUT[K - 1] = IN[0] to IN[K - 1], rows that do not overlap. A
/// short run (a band of a few pixels) goes in whole vectors, the last one
/// ending at the run's end, so that no library call is made for it.
template <size_t N>
ORVEX_INLINE void COPYPIXELS(uint32_t* OUT, const uint32_t* IN, size_t K) noexcept {
    using U8 = typename OF<N>::U8;
    constexpr size_t STEP = OF<N>::PIXELS;
    if constexpr (N > 16) {
        if (K < STEP) return COPYPIXELS<N / 2>(OUT, IN, K);  // narrower vectors fit a short run
    }
    if (K < STEP || K > 4 * STEP) {
        std::memcpy(OUT, IN, K * 4);
        return;
    }
    for (size_t I = 0; I + STEP < K; I += STEP) STORE(OUT + I, LOAD<U8>(IN + I));
    STORE(OUT + K - STEP, LOAD<U8>(IN + K - STEP));
}

/// Runs OP(S, D) -> new pixels over a row of W pixels: OUT[i] from D[i] and
/// S[i]. OUT may be D itself (every vector is read before it is written);
/// otherwise the three rows do not overlap. The last pixels go through
/// LOADFIRST and STOREFIRST, so that one formula gives every pixel.
template <size_t N, class OP>
ORVEX_INLINE void EACHVECTOR(uint32_t* OUT, const uint32_t* D, const uint32_t* S, size_t W, OP F) noexcept {
    using U8 = typename OF<N>::U8;
    constexpr size_t STEP = OF<N>::PIXELS;
    size_t I = 0;
    for (; I + STEP <= W; I += STEP) STORE(OUT + I, F(LOAD<U8>(S + I), LOAD<U8>(D + I)));
    if (I < W) {
        const size_t K = W - I;
        STOREFIRST<N>(OUT + I, F(LOADFIRST<N>(S + I, K), LOADFIRST<N>(D + I, K)), K);
    }
}

}  // namespace ORVEX::GRAPHICS::LANES
