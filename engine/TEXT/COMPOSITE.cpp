// The rows are plain loops for the compiler to vectorise. A row goes in
// blocks of 8 pixels: a block with no coverage is skipped, one fully covered
// in an opaque colour is filled, and the rest are blended 8 at a time, red
// and blue, and alpha and green, each as two 16-bit halves of one 32-bit word
// (every product and sum stays below 65536). Glyph rows are padded with zeros
// in the cache, so a narrow glyph is one block per row rather than a few
// pixels of scalar leftovers, as long as the block stays inside the target.
#include "COMPOSITE.h"

#include <algorithm>
#include <cstring>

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
ORVEX_INLINE uint32_t BLENDPIXEL(uint32_t P, uint32_t C, uint32_t COLOR) noexcept {
    const uint32_t W = WEIGHT<OPAQUE>(C, COLOR >> 24);
    const uint32_t K = 255 - W;
    const uint32_t RB = DIV255PAIR((COLOR & 0x00FF00FFu) * W + (P & 0x00FF00FFu) * K);
    const uint32_t AG = DIV255PAIR((0x00FF0000u | ((COLOR >> 8) & 0xFFu)) * W + ((P >> 8) & 0x00FF00FFu) * K);
    return AG << 8 | RB;
}

template <bool OPAQUE>
ORVEX_INLINE uint32_t COVERPIXEL(uint32_t P, uint32_t C, uint32_t COLOR) noexcept {
    const uint32_t W = WEIGHT<OPAQUE>(C, COLOR >> 24);
    return DIV255(255 * W + (P >> 24) * (255 - W)) << 24 | (P & 0x00FFFFFFu);
}

ORVEX_INLINE uint64_t EIGHT(const uint8_t* C) noexcept {
    uint64_t V;
    std::memcpy(&V, C, sizeof V);
    return V;
}

// Eight pixels at once in the compiler's generic vectors (which it lowers to
// AVX2 in the AVX2 and AVX-512 builds and to pairs of SSE2 registers
// otherwise): the
// compiler leaves a plain loop of 8 scalar here, widening the coverage
// bytes one at a time.
using U32X8 = uint32_t __attribute__((vector_size(32)));

// (Vectors are never passed to or returned from a function here: their
// calling convention differs between the clones.)
template <bool OPAQUE, bool COVER>
ORVEX_INLINE void BLEND8(uint32_t* D, uint64_t BLOCK, uint32_t COLOR) noexcept {
    const auto LO = static_cast<uint32_t>(BLOCK), HI = static_cast<uint32_t>(BLOCK >> 32);
    const U32X8 HALVES = {LO, LO, LO, LO, HI, HI, HI, HI};
    const U32X8 SHIFTS = {0, 8, 16, 24, 0, 8, 16, 24};
    U32X8 W = (HALVES >> SHIFTS) & 0xFFu;  // the coverage bytes, one to a lane
    if (!OPAQUE) {
        const U32X8 V = W * (COLOR >> 24) + 128u;
        W = (V + (V >> 8)) >> 8;
    }
    const U32X8 K = 255u - W;
    U32X8 P;
    std::memcpy(&P, D, sizeof P);
    U32X8 OUT;
    if (COVER) {
        const U32X8 V = 255u * W + (P >> 24) * K + 128u;
        OUT = ((V + (V >> 8)) >> 8) << 24 | (P & 0x00FFFFFFu);
    } else {
        U32X8 RB = (COLOR & 0x00FF00FFu) * W + (P & 0x00FF00FFu) * K + 0x00800080u;
        RB = ((RB + ((RB >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        U32X8 AG = (0x00FF0000u | ((COLOR >> 8) & 0xFFu)) * W + ((P >> 8) & 0x00FF00FFu) * K + 0x00800080u;
        AG = ((AG + ((AG >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        OUT = AG << 8 | RB;
    }
    std::memcpy(D, &OUT, sizeof OUT);
}

// N pixels of a row; blocks of 8 may run on to NB (at least N) over zero
// coverage: empty blocks are skipped, fully covered ones in an opaque colour
// filled, the rest blended 8 at a time; what is left after the whole blocks
// goes one pixel at a time.
template <bool OPAQUE, bool COVER>
ORVEX_INLINE void ROW(uint32_t* __restrict D, const uint8_t* __restrict C, int32_t N, int32_t NB,
                      uint32_t COLOR) noexcept {
    int32_t I = 0;
    for (; I + 8 <= NB; I += 8) {
        const uint64_t BLOCK = EIGHT(C + I);
        if (BLOCK == 0) continue;
        if (OPAQUE && !COVER && BLOCK == ~uint64_t{0}) {
            for (int32_t K = 0; K < 8; ++K) D[I + K] = COLOR;
            continue;
        }
        BLEND8<OPAQUE, COVER>(D + I, BLOCK, COLOR);
    }
    for (; I < N; ++I) D[I] = COVER ? COVERPIXEL<OPAQUE>(D[I], C[I], COLOR) : BLENDPIXEL<OPAQUE>(D[I], C[I], COLOR);
}

// A clipped block: W x H pixels from DST (rows DSTPITCH bytes apart) and
// coverage from SRC (rows SRCPITCH bytes apart); WB (at least W) is how far
// whole blocks of 8 may reach over zero coverage and still be in the target.
struct BLOCK {
    uint8_t* DST;
    size_t DSTPITCH;
    const uint8_t* SRC;
    size_t SRCPITCH;
    int32_t W;
    int32_t WB;
    int32_t H;
};

template <bool OPAQUE>
ORVEX_INLINE void BLENDROWS(const BLOCK& B, uint32_t COLOR) noexcept {
    for (int32_t Y = 0; Y < B.H; ++Y) {
        ROW<OPAQUE, false>(reinterpret_cast<uint32_t*>(B.DST + size_t(Y) * B.DSTPITCH),
                           B.SRC + size_t(Y) * B.SRCPITCH, B.W, B.WB, COLOR);
    }
}

ORVEX_KERNEL(BLENDBLOCK, (const BLOCK& B, uint32_t COLOR), (B, COLOR)) {
    if ((COLOR >> 24) == 255) BLENDROWS<true>(B, COLOR);
    else BLENDROWS<false>(B, COLOR);
}

template <bool OPAQUE>
ORVEX_INLINE void COVERROWS(const BLOCK& B, uint32_t COLOR) noexcept {
    for (int32_t Y = 0; Y < B.H; ++Y) {
        ROW<OPAQUE, true>(reinterpret_cast<uint32_t*>(B.DST + size_t(Y) * B.DSTPITCH),
                          B.SRC + size_t(Y) * B.SRCPITCH, B.W, B.WB, COLOR);
    }
}

ORVEX_KERNEL(COVERBLOCK, (const BLOCK& B, uint32_t COLOR), (B, COLOR)) {
    if ((COLOR >> 24) == 255) COVERROWS<true>(B, COLOR);
    else COVERROWS<false>(B, COLOR);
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
    B.SRCPITCH = static_cast<size_t>(MASK.PITCH);
    B.SRC = MASK.PIXELS + size_t(Y0 - Y) * B.SRCPITCH + size_t(X0 - X);
    B.W = static_cast<int32_t>(X1 - X0);
    B.H = static_cast<int32_t>(Y1 - Y0);
    // past the glyph's right edge the padding is zeros; blocks may run over it inside the target
    const int64_t WHOLE = (int64_t{B.W} + 7) & ~int64_t{7};
    B.WB = X1 == X + MASK.W && X0 + WHOLE <= TARGET->width ? static_cast<int32_t>(WHOLE) : B.W;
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
