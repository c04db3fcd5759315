// What the seven effects share: their animation's life cycle, rounding,
// drawing helpers that skip work the moving picture would paint over anyway,
// and the AVX2 pieces of their one-pass row loops.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "../EFFECTS/EFFECTS.h"
#include "../ENGINE.h"
#include "../GRAPHICS/BITMAP.h"
#include "../GRAPHICS/RASTER.h"
#include "../TYPES.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ORVEX_EFFECTS_AVX2 1
#include <immintrin.h>
#else
#define ORVEX_EFFECTS_AVX2 0
#endif

namespace ORVEX::ENGINE::TRANSITION::SUPPORT {

/// Start and end of one animated value.
struct SPAN {
    double FROM;
    double TO;
};

/// Replaces ANIM by a new animation of these values and plays it.
void STARTANIMATION(std::unique_ptr<EFFECT::ANIMATION>& ANIM, std::initializer_list<SPAN> VALUES,
                    EFFECT::EASING EASING, float DURATION);
/// The frame step of every effect: asks for a repaint and, once ANIM has
/// reached its target (or there is none), releases it and returns TRUE.
BOOLEAN STEP(std::unique_ptr<EFFECT::ANIMATION>& ANIM);

/// Nearest integer, halves to the even neighbour; clamped to the 32-bit
/// range, and 0 for a value that is not a number.
[[nodiscard]] int32_t ROUNDEVEN(double V) noexcept;

/// The pixel gfx_put lands a position on: floored, 0 for a value that is not
/// a number, kept within ±4e9.
[[nodiscard]] int64_t GRIDOF(float V) noexcept;

/// The buffer a drawing into DEST lands in: its own, or the screen's.
[[nodiscard]] gfx_image* TARGETOF(GRAPHICS::BITMAP& DEST) noexcept;

/// An offset in screen pixels.
struct OFFSET {
    double X, Y;
};

/// Where a picture sliding in from DIR starts, for a W x H screen (the slide
/// out moves its picture to the opposite); an unknown direction counts as
/// from the left.
[[nodiscard]] OFFSET SLIDESTART(TRANSITIONDIRECTION DIR, double W, double H) noexcept;

/// A half-open rectangle of target pixels [X0, X1) x [Y0, Y1).
struct AREA {
    int64_t X0, Y0, X1, Y1;
};

/// Draws BG whole at (0, 0) into DEST with METHOD, except for the part inside
/// COVERED, which the caller overwrites completely with plain copies.
void DRAWAROUND(const GRAPHICS::BITMAP& BG, GRAPHICS::BITMAP& DEST, GRAPHICS::RASTEROP METHOD, AREA COVERED);

/// Draws the part (X, Y, W, H) of BG into DEST at the same place, clipped to
/// the target's origin; nothing when no size is left (where DRAWTO would
/// take the full size).
void DRAWPART(const GRAPHICS::BITMAP& BG, GRAPHICS::BITMAP& DEST, GRAPHICS::RASTEROP METHOD, int64_t X, int64_t Y,
              int64_t W, int64_t H);

/// True when PICTURE drawn with PSET onto TARGET certainly copies every one
/// of its pixels that lands there, reading none that an earlier drawing
/// into TARGET has changed.
[[nodiscard]] bool COPIESWHOLE(const GRAPHICS::BITMAP& PICTURE, const gfx_image* TARGET) noexcept;

/// One turn of a slide: MOVING drawn with its top-left at (X, Y) over STILL,
/// which is drawn only where MOVING does not cover it.
void PAINTSLIDE(const GRAPHICS::BITMAP& MOVING, const GRAPHICS::BITMAP& STILL, GRAPHICS::BITMAP& DEST, int32_t X,
                int32_t Y);

/// The zoom effects' paint: BG drawn with ALPHA, then PICTURE scaled by
/// nearest neighbour into the rectangle (X, Y, W, H), exactly as copying
/// source pixel (floor(I * FULLW / W), floor(J * FULLH / H)) to (X + I, Y + J)
/// one gfx_put at a time would, for I = 0 … round(W - 1), J = 0 … round(H - 1).
void PAINTZOOM(const GRAPHICS::BITMAP& BG, const GRAPHICS::BITMAP& PICTURE, GRAPHICS::BITMAP& DEST, double X,
               double Y, double W, double H, double FULLW, double FULLH);

/// Whether the effects' AVX2 loops can run: this build has them and the
/// processor runs AVX2.
[[nodiscard]] bool HASAVX2() noexcept;

#if ORVEX_EFFECTS_AVX2
#define ORVEX_EFFECTS_TARGET_AVX2 __attribute__((target("avx2")))

/// gfx_put's mix of eight 32-bit pixels, d + (s - d) x f / 256 on every byte
/// truncated toward zero, for factors f below 256 given as f x 256 in 16-bit
/// lanes: FLO for the bytes unpacklo widens (pixels 0 and 1 of each 128-bit
/// half), FHI for the others (pixels 2 and 3). Worked as
/// floor(|s - d| x f / 256) with the sign of s - d.
ORVEX_EFFECTS_TARGET_AVX2 inline __m256i MIX8(__m256i S, __m256i D, __m256i FLO, __m256i FHI) noexcept {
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
ORVEX_EFFECTS_TARGET_AVX2 inline __m256i ALPHAMIX8(__m256i S, __m256i D) noexcept {
    // each pixel's alpha byte into the high byte of its four 16-bit lanes
    const __m256i SPREADLO = _mm256_setr_epi8(-128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7,
                                              -128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7);
    const __m256i SPREADHI =
        _mm256_setr_epi8(-128, 11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128, 11, -128,
                         11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15);
    return MIX8(S, D, _mm256_shuffle_epi8(S, SPREADLO), _mm256_shuffle_epi8(S, SPREADHI));
}

/// All ones in the 32-bit lanes of the pixels that are the mask colour.
ORVEX_EFFECTS_TARGET_AVX2 inline __m256i MASKCOLORLANES(__m256i S) noexcept {
    return _mm256_cmpeq_epi32(_mm256_and_si256(S, _mm256_set1_epi32(0x00FFFFFF)), _mm256_set1_epi32(static_cast<int32_t>(GRAPHICS::RASTER::MASKCOLOR)));
}

/// All ones in the first N 32-bit lanes (N from 0 to 8), for masked loads and
/// stores that touch no pixel beyond them.
ORVEX_EFFECTS_TARGET_AVX2 inline __m256i FIRSTLANES(int64_t N) noexcept {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(N)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
#endif

}  // namespace ORVEX::ENGINE::TRANSITION::SUPPORT
