// DRAWTO in each of the thirty blend modes against the same blend function
// called through a pointer for every pixel, and against memcpy of the same
// rows (what bounds a blit that reads two pictures and writes one).
#include <ORVEX.h>

#include <cstring>
#include <iterator>
#include <string>

#include "../engine/GRAPHICS/BLENDMODES.h"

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

// The thirty modes, from the engine's one list of them.
MODE MODEAT(size_t I) {
    return {BLENDER::BLENDMODENAMES[I], static_cast<RASTEROP>(BLENDER::FIRSTBLENDMODE + static_cast<int32_t>(I)),
            BLENDER::BLENDCALLBACKS[I]};
}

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

void ENGINEBLEND(const std::string& NAME, const PICTURESIZE& S, const MODE& M, const std::string& WHO = "orvex",
                 SETTING SET = {}, CONTENT C = CONTENT::RANDOM) {
    ADD(NAME, S, WHO, SET, [S, M, C](benchmark::State& STATE) {
        IMAGE src = SOURCEPICTURE(S.W, S.H, 1, C);
        IMAGE dst = TARGETPICTURE(S.W, S.H);
        BITMAP bmp(src.get());
        for (auto _ : STATE) {
            bmp.DRAWTO(dst.get(), 0, 0, 0, 0, 0, 0, M.OP, nullptr, nullptr);
            benchmark::ClobberMemory();
        }
        COUNTPIXELS(STATE, S);
    });
}

void CALLBACKPEER(const std::string& NAME, const PICTURESIZE& S, const MODE& M) {
    ADD(NAME, S, "callback", [S, M](benchmark::State& STATE) {
        IMAGE src = SOURCEPICTURE(S.W, S.H);
        IMAGE dst = TARGETPICTURE(S.W, S.H);
        int32_t bpp = 4;
        PEERPROC = M.PROC;
        for (auto _ : STATE) CALLBACKLOOP(dst.get(), src.get(), &bpp);
        COUNTPIXELS(STATE, S);
    });
}

void MEMCPYROWSPEER(const std::string& NAME, const PICTURESIZE& S) {
    ADD(NAME, S, "memcpy", [S](benchmark::State& STATE) {
        IMAGE src = SOURCEPICTURE(S.W, S.H);
        IMAGE dst = TARGETPICTURE(S.W, S.H);
        const size_t bytes = size_t{src->width} * 4;
        for (auto _ : STATE) {
            for (uint32_t y = 0; y < src->height; ++y) {
                std::memcpy(ORVEX::PLATFORM::IMAGEROW(dst.get(), y), ORVEX::PLATFORM::IMAGEROW(src.get(), y), bytes);
            }
            benchmark::ClobberMemory();
        }
        COUNTPIXELS(STATE, S);
    });
}

}  // namespace

void ADDBLENDS() {
    for (const PICTURESIZE& s : SIZES) {
        for (size_t i = 0; i < std::size(BLENDER::BLENDMODENAMES); ++i) {
            const MODE m = MODEAT(i);
            const std::string name = std::string("blend_") + m.NAME;
            ENGINEBLEND(name, s, m);
            CALLBACKPEER(name, s, m);
            MEMCPYROWSPEER(name, s);
        }
        const MODE normal = MODEAT(static_cast<size_t>(static_cast<int32_t>(RASTEROP::NORMAL) - BLENDER::FIRSTBLENDMODE));
        ENGINEBLEND("blend_NORMAL_sprites", s, normal, "orvex", {}, CONTENT::SPRITES);
        MEMCPYROWSPEER("blend_NORMAL_sprites", s);
        ENGINEBLEND("blend_NORMAL_portable", s, normal, "orvex", {1, SETTING::BUILD::PORTABLE});
        ENGINEBLEND("blend_NORMAL_portable", s, normal, "avx2", {1, SETTING::BUILD::AVX2});
    }
}

}  // namespace ORVEXBENCH
