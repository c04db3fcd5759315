// AVX2 helpers on eight 32-bit pixels, shared by the raster loops and the
// transitions' one-pass paints (internal; not part of the public API).
#pragma once

#include <cstdint>

#include "RASTER.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ORVEX_HAVE_AVX2 1
#include <immintrin.h>
#define ORVEX_TARGET_AVX2 __attribute__((target("avx2")))

namespace ORVEX::GRAPHICS::PIXELS8 {

ORVEX_TARGET_AVX2 inline __m256i LOAD8(const uint32_t* P) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
ORVEX_TARGET_AVX2 inline void STORE8(uint32_t* P, __m256i V) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

/// All ones in the lanes whose pixel is the mask colour.
ORVEX_TARGET_AVX2 inline __m256i MASKLANES(__m256i S) noexcept {
    return _mm256_cmpeq_epi32(_mm256_and_si256(S, _mm256_set1_epi32(0x00FFFFFF)),
                              _mm256_set1_epi32(static_cast<int32_t>(RASTER::MASKCOLOR)));
}

/// d + (s - d) * f / 256 on every byte, truncated toward zero, for factors
/// f below 256 given as f * 256 in 16-bit lanes: FLO for the bytes unpacklo
/// widens (pixels 0 and 1 of each 128-bit half), FHI for pixels 2 and 3.
/// The high half of |s - d| * f * 256 is floor(|s - d| * f / 256), which
/// then takes the sign of s - d.
ORVEX_TARGET_AVX2 inline __m256i MIX8(__m256i S, __m256i D, __m256i FLO, __m256i FHI) noexcept {
    const __m256i ZERO = _mm256_setzero_si256();
    const __m256i HI = _mm256_max_epu8(S, D);
    const __m256i DIFF = _mm256_sub_epi8(HI, _mm256_min_epu8(S, D));
    const __m256i UP = _mm256_cmpeq_epi8(HI, S);
    const __m256i QLO = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(DIFF, ZERO), FLO);
    const __m256i QHI = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(DIFF, ZERO), FHI);
    const __m256i Q = _mm256_packus_epi16(QLO, QHI);
    return _mm256_blendv_epi8(_mm256_sub_epi8(D, Q), _mm256_add_epi8(D, Q), UP);
}

/// gfx_put's code 6 on eight pixels: MIX8 with each source pixel's alpha.
ORVEX_TARGET_AVX2 inline __m256i ALPHAMIX8(__m256i S, __m256i D) noexcept {
    // each pixel's alpha byte into the high byte of its four 16-bit lanes
    const __m256i SPREADLO = _mm256_setr_epi8(-128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7,
                                              -128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7);
    const __m256i SPREADHI =
        _mm256_setr_epi8(-128, 11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128, 11, -128,
                         11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15);
    return MIX8(S, D, _mm256_shuffle_epi8(S, SPREADLO), _mm256_shuffle_epi8(S, SPREADHI));
}

/// All ones in the first N 32-bit lanes (N from 0 to 8), for masked loads and
/// stores that touch no pixel beyond them.
ORVEX_TARGET_AVX2 inline __m256i FIRSTLANES(int64_t N) noexcept {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(N)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

}  // namespace ORVEX::GRAPHICS::PIXELS8

#else
#define ORVEX_HAVE_AVX2 0
#endif
