// The row kernels of the raster codes on 32-bit pixels, named, for every
// loop that applies one: gfx_put's fast paths, the fade's and the stripes'
// one-pass paints, the zoom and nearest-neighbour resizing (internal; not
// part of the public API). Each is built for every instruction set and
// picked by the dispatch point (CPU.h); the arithmetic of each code lives in
// LANES.h, so a paint that uses a code's kernel changes with the code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ORVEX::GRAPHICS::KERNEL {

/// Three blocks of W x H 32-bit pixels, rows PITCH bytes apart: OUT is
/// written from D (the target's old pixels) and S (the source). OUT may be
/// D itself; otherwise no two overlap.
struct PLANES {
    uint8_t* OUT;
    size_t OUTPITCH;
    const uint8_t* D;
    size_t DPITCH;
    const uint8_t* S;
    size_t SPITCH;
    int32_t W;
    int32_t H;
};

/// Code 0: s with its alpha byte cleared; d where s is the mask colour.
void KEY(const PLANES& P) noexcept;
/// Code 6: d + (s - d) * a / 256, a the alpha of s, truncated toward zero.
void ALPHA(const PLANES& P) noexcept;
/// Code 7: d + s * A / 256 saturating at 255 (A 0 to 255); d where s is the
/// mask colour.
void ADD(const PLANES& P, uint32_t A) noexcept;
/// Code 9: d + (s - d) * (A + 1) / 256 truncated toward zero (A 0 to 255);
/// d where s is the mask colour.
void CONSTALPHA(const PLANES& P, uint32_t A) noexcept;

/// The W columns in bands of BAND pixels (at least 8), band 0 first: the
/// bands of the parity BACKGROUND (0 or 1) get code 6 of S over D, the
/// others a copy of the same pixels of COPY, whose rows are COPYPITCH bytes
/// apart.
void ALPHABANDS(const PLANES& P, const uint8_t* COPY, size_t COPYPITCH, int32_t BAND, int32_t BACKGROUND) noexcept;

/// OUT[I] = ROW[COLUMNS[I]] for I below N: whole pixels picked by column.
void PICK(uint32_t* OUT, const uint32_t* ROW, const int32_t* COLUMNS, size_t N) noexcept;

}  // namespace ORVEX::GRAPHICS::KERNEL
