// DRAWTO in each of the thirty blend modes against the same blend function
// called through a pointer for every pixel.
#include <ORVEX.h>

#include <iterator>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::RASTEROP;
namespace BLENDER = ORVEX::GRAPHICS::BLENDER;

struct MODE {
    const char* NAME;
    RASTEROP OP;
    gfx_blend_proc PROC;
};

const MODE MODES[] = {
    {"TRANSPARENT", RASTEROP::TRANSPARENT, BLENDER::TRANSPARENT},
    {"NORMAL", RASTEROP::NORMAL, BLENDER::NORMAL},
    {"MULTIPLY", RASTEROP::MULTIPLY, BLENDER::MULTIPLY},
    {"SCREEN", RASTEROP::SCREEN, BLENDER::SCREEN},
    {"DARKEN", RASTEROP::DARKEN, BLENDER::DARKEN},
    {"LIGHTEN", RASTEROP::LIGHTEN, BLENDER::LIGHTEN},
    {"DIFFERENCE", RASTEROP::DIFFERENCE, BLENDER::DIFFERENCE},
    {"EXCLUSION", RASTEROP::EXCLUSION, BLENDER::EXCLUSION},
    {"NEGATION", RASTEROP::NEGATION, BLENDER::NEGATION},
    {"INTERPOLATION", RASTEROP::INTERPOLATION, BLENDER::INTERPOLATION},
    {"STAMP", RASTEROP::STAMP, BLENDER::STAMP},
    {"AVERAGE", RASTEROP::AVERAGE, BLENDER::AVERAGE},
    {"OVERLAY", RASTEROP::OVERLAY, BLENDER::OVERLAY},
    {"HARDLIGHT", RASTEROP::HARDLIGHT, BLENDER::HARDLIGHT},
    {"SOFTLIGHT", RASTEROP::SOFTLIGHT, BLENDER::SOFTLIGHT},
    {"COLORDODGE", RASTEROP::COLORDODGE, BLENDER::COLORDODGE},
    {"INVCOLORDODGE", RASTEROP::INVCOLORDODGE, BLENDER::INVCOLORDODGE},
    {"SOFTDODGE", RASTEROP::SOFTDODGE, BLENDER::SOFTDODGE},
    {"COLORBURN", RASTEROP::COLORBURN, BLENDER::COLORBURN},
    {"INVCOLORBURN", RASTEROP::INVCOLORBURN, BLENDER::INVCOLORBURN},
    {"SOFTBURN", RASTEROP::SOFTBURN, BLENDER::SOFTBURN},
    {"REFLECT", RASTEROP::REFLECT, BLENDER::REFLECT},
    {"GLOW", RASTEROP::GLOW, BLENDER::GLOW},
    {"FREEZE", RASTEROP::FREEZE, BLENDER::FREEZE},
    {"HEAT", RASTEROP::HEAT, BLENDER::HEAT},
    {"ADDITIVE", RASTEROP::ADDITIVE, BLENDER::ADDITIVE},
    {"SUBTRACTIVE", RASTEROP::SUBTRACTIVE, BLENDER::SUBTRACTIVE},
    {"RED", RASTEROP::RED, BLENDER::RED},
    {"GREEN", RASTEROP::GREEN, BLENDER::GREEN},
    {"BLUE", RASTEROP::BLUE, BLENDER::BLUE},
};
static_assert(std::size(MODES) == 30);

// Read through a volatile so that the peer's loop cannot know the function
// and has to call it for every pixel, as a plain blit with a callback does.
gfx_blend_proc volatile PEERPROC = nullptr;

void CALLBACKLOOP(gfx_image* DST, gfx_image* SRC, void* PARAM) {
    const gfx_blend_proc proc = PEERPROC;
    for (int32_t y = 0; y < static_cast<int32_t>(SRC->height); ++y) {
        uint32_t* d = ROW(DST, y);
        const uint32_t* s = ROW(SRC, y);
        for (uint32_t x = 0; x < SRC->width; ++x) d[x] = proc(s[x], d[x], PARAM);
    }
    benchmark::ClobberMemory();
}

}  // namespace

void ADDBLENDS() {
    for (const PICTURESIZE& s : SIZES) {
        for (const MODE& m : MODES) {
            const std::string name = std::string("blend_") + m.NAME;
            ADD(name, s, "orvex", [s, m](benchmark::State& STATE) {
                IMAGE src = SOURCEPICTURE(s.W, s.H);
                IMAGE dst = TARGETPICTURE(s.W, s.H);
                BITMAP bmp(src.get());
                for (auto _ : STATE) {
                    bmp.DRAWTO(dst.get(), 0, 0, 0, 0, 0, 0, m.OP, nullptr, nullptr);
                    benchmark::ClobberMemory();
                }
                COUNTPIXELS(STATE, s);
            });
            ADD(name, s, "callback", [s, m](benchmark::State& STATE) {
                IMAGE src = SOURCEPICTURE(s.W, s.H);
                IMAGE dst = TARGETPICTURE(s.W, s.H);
                int32_t bpp = 4;
                PEERPROC = m.PROC;
                for (auto _ : STATE) CALLBACKLOOP(dst.get(), src.get(), &bpp);
                COUNTPIXELS(STATE, s);
            });
        }
    }
}

}  // namespace ORVEXBENCH
