// The pixel loops behind gfx_put: one clipped rectangle, one raster code.
//
// RUNREFERENCE is the plain definition of every code, one pixel at a time.
// RUN gives the same pixels through per-code row loops: memcpy for code 1,
// byte loops for codes 2 to 5, the kernels of KERNELS.h for 0, 6, 7 and 9,
// and for code 8 an inline loop per blend mode when the callback is one of
// BLENDER's (no call through a pointer per pixel). Internal header: not part
// of the umbrella include.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IMAGE.h"

namespace ORVEX::GRAPHICS::RASTER {

/// A clipped blit: W x H pixels of BPP bytes, rows PITCH bytes apart. The
/// source and destination never overlap.
struct BLIT {
    uint8_t* DST;
    size_t DSTPITCH;
    const uint8_t* SRC;
    size_t SRCPITCH;
    int32_t W;
    int32_t H;
    int32_t BPP;
    int32_t CODE;  // 0 to 9
    int32_t ALPHA;  // 0 to 255
    gfx_blend_proc CALLBACK;
    void* PARAM;
};

/// Runs the blit with the fastest loop for its code, built for the
/// instruction set the dispatch point chose (CPU.h), its rows shared among
/// the threads (THREADS.h) where it is large and the code's pixels depend on
/// nothing but their own place (not a caller's own callback, which is
/// called pixel after pixel on the calling thread).
void RUN(const BLIT& B) noexcept;

/// The same result one pixel at a time, written for clarity; the tests hold
/// RUN to it.
void RUNREFERENCE(const BLIT& B) noexcept;

/// The mask colour: source pixels whose low 24 bits are this are skipped by
/// codes 0, 7 and 9.
inline constexpr uint32_t MASKCOLOR = 0xFF00FFu;

}  // namespace ORVEX::GRAPHICS::RASTER
