// Putting shape and sprite pixels onto a 32-bit target in one of the drawing
// modes (internal; not part of the umbrella include). The rules are the
// ones SHAPES.h and SPRITES.h state; every loop here runs one mode chosen
// once per run of pixels, with its pixel formula inline.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../GRAPHICS/BLENDMODES.h"
#include "../PLATFORM.h"
#include "SCANLINE.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ORVEX::SHAPES::PAINT {

/// RASTEROP values that shapes and sprites draw with: PSET, ALPHA, ADD and
/// the thirty blend modes.
[[nodiscard]] bool SUPPORTED(int32_t METHOD) noexcept;

/// A 32-bit image's pixels.
struct TARGET {
    uint8_t* PIXELS = nullptr;
    size_t PITCH = 0;
    int32_t W = 0;
    int32_t H = 0;
    [[nodiscard]] uint32_t* ROW(int32_t Y) const noexcept {
        return reinterpret_cast<uint32_t*>(PIXELS + static_cast<size_t>(Y) * PITCH);
    }
};

/// The pixels of a 32-bit image (null, or another depth: false).
[[nodiscard]] bool TARGETOF(gfx_image* IMG, TARGET& OUT) noexcept;

/// A x B / 255 rounded to nearest, for bytes (never a tie: 255 is odd).
[[nodiscard]] constexpr uint32_t MUL255(uint32_t A, uint32_t B) noexcept {
    const uint32_t X = A * B + 127u;
    return (X + 1u + (X >> 8)) >> 8;
}

/// The pixel formulas of the modes, inline for the loops that use them.
namespace PIXEL {

using GRAPHICS::BLENDER::BLENDMATH::MIX;

[[nodiscard, gnu::always_inline]] inline uint32_t CH(uint32_t P, int SHIFT) noexcept { return P >> SHIFT & 0xFFu; }

// Two channels at once: the red and blue bytes (or alpha and green, shifted
// down by 8) as 16-bit fields of one word. Every field stays below 65536.
constexpr uint32_t LOW = 0x00FF00FFu;
constexpr uint32_t ROUNDING = 0x007F007Fu;

/// X div 255 in each 16-bit field, exact for fields up to 65279.
[[nodiscard, gnu::always_inline]] inline uint32_t DIV255PAIR(uint32_t X) noexcept {
    return (X + 0x00010001u + (X >> 8 & LOW)) >> 8 & LOW;
}

// Over with the target's colour taken as opaque: each colour channel mixed by
// A / 255 rounded to nearest, the alpha byte A + Da x (255 - A) / 255, that is
// the same mix towards 255. KRB and KAG are the source's share, C x A + 127,
// of the red/blue and alpha/green pairs (alpha counted as 255).
[[nodiscard, gnu::always_inline]] inline uint32_t OVERPAIRS(uint32_t D, uint32_t W, uint32_t KRB, uint32_t KAG) noexcept {
    return DIV255PAIR((D & LOW) * W + KRB) | DIV255PAIR((D >> 8 & LOW) * W + KAG) << 8;
}
[[nodiscard, gnu::always_inline]] inline uint32_t SHARERB(uint32_t RGB, uint32_t A) noexcept { return (RGB & LOW) * A + ROUNDING; }
[[nodiscard, gnu::always_inline]] inline uint32_t SHAREAG(uint32_t RGB, uint32_t A) noexcept {
    return (0x00FF0000u | (RGB >> 8 & 0xFFu)) * A + ROUNDING;
}
[[nodiscard, gnu::always_inline]] inline uint32_t OVER(uint32_t D, uint32_t RGB, uint32_t A) noexcept {
    return OVERPAIRS(D, 255u - A, SHARERB(RGB, A), SHAREAG(RGB, A));
}

// One pixel over a colour in four 16-bit lanes: the same sums and rounding as
// OVERPAIRS, in fewer instructions than two pairs in general registers, for
// the loops that put pixels one at a time (lines, the few pixels of an edge).
// Without SSE2, the pairs.
#if defined(__SSE2__)
struct OVERLANES {
    __m128i COLOR16;  // the colour's channels, alpha counted as 255
    [[gnu::always_inline]] static __m128i WIDEN(uint32_t P) noexcept {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(P)), _mm_setzero_si128());
    }
    [[gnu::always_inline]] static uint32_t NARROW(__m128i X) noexcept {
        // X div 255 rounded as DIV255PAIR does, then the low bytes
        X = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(X, _mm_set1_epi16(1)), _mm_srli_epi16(X, 8)), 8);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(X, X)));
    }
    explicit OVERLANES(uint32_t RGB) noexcept : COLOR16(WIDEN(0xFF000000u | RGB)) {}
    /// D with the colour over it at alpha A.
    [[nodiscard, gnu::always_inline]] uint32_t operator()(uint32_t D, uint32_t A) const noexcept {
        const __m128i SHARE = _mm_add_epi16(_mm_mullo_epi16(COLOR16, _mm_set1_epi16(static_cast<int16_t>(A))),
                                            _mm_set1_epi16(127));
        return NARROW(_mm_add_epi16(_mm_mullo_epi16(WIDEN(D), _mm_set1_epi16(static_cast<int16_t>(255u - A))), SHARE));
    }
};
/// The same at one alpha for every pixel, its products made once.
struct OVERCONSTANT {
    __m128i W, SHARE;
    OVERCONSTANT(uint32_t RGB, uint32_t A) noexcept
        : W(_mm_set1_epi16(static_cast<int16_t>(255u - A))),
          SHARE(_mm_add_epi16(_mm_mullo_epi16(OVERLANES::WIDEN(0xFF000000u | RGB), _mm_set1_epi16(static_cast<int16_t>(A))),
                              _mm_set1_epi16(127))) {}
    [[nodiscard, gnu::always_inline]] uint32_t operator()(uint32_t D) const noexcept {
        return OVERLANES::NARROW(_mm_add_epi16(_mm_mullo_epi16(OVERLANES::WIDEN(D), W), SHARE));
    }
};
#else
struct OVERLANES {
    uint32_t RGB;
    explicit OVERLANES(uint32_t C) noexcept : RGB(C) {}
    [[nodiscard, gnu::always_inline]] uint32_t operator()(uint32_t D, uint32_t A) const noexcept { return OVER(D, RGB, A); }
};
struct OVERCONSTANT {
    uint32_t W, KRB, KAG;
    OVERCONSTANT(uint32_t RGB, uint32_t A) noexcept : W(255u - A), KRB(SHARERB(RGB, A)), KAG(SHAREAG(RGB, A)) {}
    [[nodiscard, gnu::always_inline]] uint32_t operator()(uint32_t D) const noexcept { return OVERPAIRS(D, W, KRB, KAG); }
};
#endif

[[nodiscard, gnu::always_inline]] inline uint32_t ADDCHANNEL(uint32_t D, uint32_t C) noexcept {
    const uint32_t V = D + C;
    return V > 255u ? 255u : V;
}

// Colour channels saturating D + C x A / 255, the alpha byte as OVER.
[[nodiscard, gnu::always_inline]] inline uint32_t ADDED(uint32_t D, uint32_t RGB, uint32_t A) noexcept {
    const uint32_t C = DIV255PAIR((RGB & LOW) * A + ROUNDING) | DIV255PAIR((RGB >> 8 & 0xFFu) * A + ROUNDING) << 8;
    return MIX(D >> 24, 255u, A) << 24 | ADDCHANNEL(CH(D, 16), CH(C, 16)) << 16 | ADDCHANNEL(CH(D, 8), CH(C, 8)) << 8 |
           ADDCHANNEL(CH(D, 0), CH(C, 0));
}

// Over from a premultiplied pixel: each channel P + D x (255 - A) / 255.
[[nodiscard, gnu::always_inline]] inline uint32_t OVERPREMULTIPLIED(uint32_t D, uint32_t P) noexcept {
    const uint32_t K = 255u - (P >> 24);
    return P + (DIV255PAIR((D & LOW) * K + ROUNDING) | DIV255PAIR((D >> 8 & LOW) * K + ROUNDING) << 8);
}

[[nodiscard, gnu::always_inline]] inline uint32_t ADDPREMULTIPLIED(uint32_t D, uint32_t P) noexcept {
    const uint32_t K = 255u - (P >> 24);
    return ((P >> 24) + MUL255(D >> 24, K)) << 24 | ADDCHANNEL(CH(D, 16), CH(P, 16)) << 16 |
           ADDCHANNEL(CH(D, 8), CH(P, 8)) << 8 | ADDCHANNEL(CH(D, 0), CH(P, 0));
}

}  // namespace PIXEL

/// Calls F once with a functor that maps a target pixel to the result of
/// drawing the source pixel COLOR over it in mode METHOD, the mode's formula
/// inline; false (F not called) for a mode shapes do not draw with.
template <class BODY>
bool WITHSOLID(int32_t METHOD, uint32_t COLOR, BODY&& F) {
    using namespace PIXEL;
    const uint32_t A = COLOR >> 24, RGB = COLOR & 0x00FFFFFFu;
    switch (METHOD) {
        case 0: F([COLOR](uint32_t) { return COLOR; }); return true;
        case 6:
            if (A == 255u) {
                F([COLOR](uint32_t) { return COLOR; });
            } else {
                F(OVERCONSTANT(RGB, A));
            }
            return true;
        case 7: F([RGB, A](uint32_t D) { return ADDED(D, RGB, A); }); return true;
        default: break;
    }
    GRAPHICS::BLENDER::PREPAREBLENDKERNEL(METHOD);
    return GRAPHICS::BLENDER::WITHBLENDKERNEL(METHOD, [&](auto K) {
        F([COLOR](uint32_t D) { return decltype(K)::value(COLOR, D, 4); });
    });
}

/// N pixels from D of one colour (its alpha byte A) at coverage LEVEL:
/// the source pixel is the colour with alpha A x LEVEL / 255.
void FILL(int32_t METHOD, uint32_t* D, int32_t N, uint32_t COLOR, uint32_t LEVEL) noexcept;
/// FILL over the rows Y0 to Y1 - 1, pixels X0 to X1 - 1 of each.
void FILLBLOCK(const TARGET& T, int32_t METHOD, int32_t X0, int32_t X1, int32_t Y0, int32_t Y1, uint32_t COLOR,
               uint32_t LEVEL) noexcept;
/// The same with a coverage level per pixel; pixels of level 0 stay.
void MASK(int32_t METHOD, uint32_t* D, int32_t N, uint32_t COLOR, const uint8_t* LEVELS) noexcept;
/// N source pixels in straight alpha, each already carrying its final alpha.
void STRAIGHT(int32_t METHOD, uint32_t* D, int32_t N, const uint32_t* S) noexcept;
/// N source pixels with premultiplied colour (each channel at most the alpha).
void PREMULTIPLIED(int32_t METHOD, uint32_t* D, int32_t N, const uint32_t* P) noexcept;

/// A row sink (SCAN::ROWSINK) that fills the rows' spans with one colour;
/// CONTEXT is a SOLID.
struct SOLID {
    TARGET T;
    int32_t METHOD;
    uint32_t COLOR;
};
void SOLIDROW(void* CONTEXT, const SCAN::ROW& R);

}  // namespace ORVEX::SHAPES::PAINT
