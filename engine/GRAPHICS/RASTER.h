// The pixel loops behind gfx_put: one clipped rectangle, one raster code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../PLATFORM.h"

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
    int32_t CODE;   // 0 to 9
    int32_t ALPHA;  // 0 to 255
    gfx_blend_proc CALLBACK;
    void* PARAM;
};

/// Runs the blit with the fastest loop for its code.
void RUN(const BLIT& B) noexcept;

/// The same result one pixel at a time, written for clarity; the tests hold
/// RUN to it.
void RUNREFERENCE(const BLIT& B) noexcept;

/// The mask colour: source pixels whose low 24 bits are this are skipped by
/// codes 0, 7 and 9.
inline constexpr uint32_t MASKCOLOR = 0xFF00FFu;

}  // namespace ORVEX::GRAPHICS::RASTER
