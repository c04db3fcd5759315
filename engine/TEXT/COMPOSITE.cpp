// The rows are plain loops for the compiler to vectorise: red and blue, and
// alpha and green, are each worked on as two 16-bit halves of one 32-bit
// word (every product and sum stays below 65536), so a pixel costs four
// multiplies however wide the vectors are.
#include "COMPOSITE.h"

#include <algorithm>

#include "../GRAPHICS/VECTORIZE.h"

namespace ORVEX::TEXT::COMPOSITE {

namespace {

// (V + 127) / 255 in both 16-bit halves of V, each at most 255 * 255.
ORVEX_INLINE uint32_t DIV255PAIR(uint32_t V) noexcept {
    const uint32_t T = V + 0x00800080u;
    return ((T + ((T >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

ORVEX_INLINE uint32_t DIV255(uint32_t V) noexcept { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// The weight of coverage C in a colour of alpha CA.
template <bool OPAQUE>
ORVEX_INLINE uint32_t WEIGHT(uint32_t C, uint32_t CA) noexcept {
    return OPAQUE ? C : DIV255(C * CA);
}

template <bool OPAQUE>
ORVEX_INLINE void BLENDROW(uint32_t* __restrict D, const uint8_t* __restrict C, int32_t N, uint32_t COLOR) noexcept {
    const uint32_t CA = COLOR >> 24;
    const uint32_t SRB = COLOR & 0x00FF00FFu;
    const uint32_t SAG = 0x00FF0000u | ((COLOR >> 8) & 0xFFu);
    for (int32_t I = 0; I < N; ++I) {
        const uint32_t W = WEIGHT<OPAQUE>(C[I], CA);
        const uint32_t K = 255 - W;
        const uint32_t P = D[I];
        const uint32_t RB = DIV255PAIR(SRB * W + (P & 0x00FF00FFu) * K);
        const uint32_t AG = DIV255PAIR(SAG * W + ((P >> 8) & 0x00FF00FFu) * K);
        D[I] = AG << 8 | RB;
    }
}

template <bool OPAQUE>
ORVEX_INLINE void COVERROW(uint32_t* __restrict D, const uint8_t* __restrict C, int32_t N, uint32_t COLOR) noexcept {
    const uint32_t CA = COLOR >> 24;
    for (int32_t I = 0; I < N; ++I) {
        const uint32_t W = WEIGHT<OPAQUE>(C[I], CA);
        const uint32_t P = D[I];
        D[I] = DIV255(255 * W + (P >> 24) * (255 - W)) << 24 | (P & 0x00FFFFFFu);
    }
}

// A clipped block: W x H pixels from DST (rows DSTPITCH bytes apart) and
// coverage from SRC (rows SRCPITCH bytes apart).
struct BLOCK {
    uint8_t* DST;
    size_t DSTPITCH;
    const uint8_t* SRC;
    size_t SRCPITCH;
    int32_t W;
    int32_t H;
};

ORVEX_CLONES void BLENDBLOCK(const BLOCK& B, uint32_t COLOR) noexcept {
    for (int32_t Y = 0; Y < B.H; ++Y) {
        auto* D = reinterpret_cast<uint32_t*>(B.DST + size_t(Y) * B.DSTPITCH);
        const uint8_t* C = B.SRC + size_t(Y) * B.SRCPITCH;
        if ((COLOR >> 24) == 255) BLENDROW<true>(D, C, B.W, COLOR);
        else BLENDROW<false>(D, C, B.W, COLOR);
    }
}

ORVEX_CLONES void COVERBLOCK(const BLOCK& B, uint32_t COLOR) noexcept {
    for (int32_t Y = 0; Y < B.H; ++Y) {
        auto* D = reinterpret_cast<uint32_t*>(B.DST + size_t(Y) * B.DSTPITCH);
        const uint8_t* C = B.SRC + size_t(Y) * B.SRCPITCH;
        if ((COLOR >> 24) == 255) COVERROW<true>(D, C, B.W, COLOR);
        else COVERROW<false>(D, C, B.W, COLOR);
    }
}

// The part of MASK at (X, Y) that lands on TARGET; false when none does.
bool CLIP(gfx_image* TARGET, int64_t X, int64_t Y, const GLYPHMASK& MASK, BLOCK& B) noexcept {
    if (!TARGET || TARGET->bpp != 4 || !MASK.PIXELS || MASK.W < 1 || MASK.H < 1) return false;
    const int64_t X0 = std::max<int64_t>(X, 0), Y0 = std::max<int64_t>(Y, 0);
    const int64_t X1 = std::min<int64_t>(X + MASK.W, TARGET->width);
    const int64_t Y1 = std::min<int64_t>(Y + MASK.H, TARGET->height);
    if (X0 >= X1 || Y0 >= Y1) return false;
    B.DSTPITCH = TARGET->pitch;
    B.DST = PLATFORM::IMAGEROW(TARGET, static_cast<uint32_t>(Y0)) + size_t(X0) * 4;
    B.SRCPITCH = static_cast<size_t>(MASK.W);
    B.SRC = MASK.PIXELS + size_t(Y0 - Y) * B.SRCPITCH + size_t(X0 - X);
    B.W = static_cast<int32_t>(X1 - X0);
    B.H = static_cast<int32_t>(Y1 - Y0);
    return true;
}

}  // namespace

void BLENDMASK(gfx_image* TARGET, int64_t X, int64_t Y, const GLYPHMASK& MASK, uint32_t COLOR) noexcept {
    BLOCK B{};
    if (CLIP(TARGET, X, Y, MASK, B)) BLENDBLOCK(B, COLOR);
}

void COVERMASK(gfx_image* TARGET, int64_t X, int64_t Y, const GLYPHMASK& MASK, uint32_t COLOR) noexcept {
    BLOCK B{};
    if (CLIP(TARGET, X, Y, MASK, B)) COVERBLOCK(B, COLOR);
}

}  // namespace ORVEX::TEXT::COMPOSITE
