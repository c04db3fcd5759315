#include "VSTRIPES.h"

#include <algorithm>
#include <cstring>

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;
int32_t NUMSTRIPES = 0;

namespace {

constexpr int32_t THICKNESS = 10;

// Band I of the picture: columns 10 I to 10 I + 9 of NEWBITMAP, placed at Y.
int32_t PUTSTRIPE(gfx_image* TARGET, const gfx_image* PICTURE, int32_t I, float Y) {
    const int32_t X = THICKNESS * I;
    return gfx_put(TARGET, static_cast<float>(X), Y, PICTURE, X, 0, X + THICKNESS - 1, SCREENRESOLUTION.HEIGHT - 1, 1,
                   0, nullptr, nullptr);
}

// The rows a band copies: its source rectangle clipped to the picture.
int64_t BANDROWS(const gfx_image* PIC) noexcept {
    return std::min<int64_t>(std::max(SCREENRESOLUTION.HEIGHT, 1), PIC->height);
}

// One background draw (around the bands where they certainly cover it) and
// one gfx_put per band.
void PAINTBYBANDS(GRAPHICS::BITMAP& DEST, const gfx_image* TGT, const gfx_image* PIC, float ODD, float EVEN,
                  bool COVERS) {
    if (COVERS) {
        // every band copies over the rows it reaches: draw the background
        // only above and below the bands and right of the last one
        const int64_t TH = TGT->height;
        const int64_t PH = BANDROWS(PIC);
        const int64_t PW = PIC->width;
        int64_t RIGHT = 0;
        for (int32_t I = 0; I < NUMSTRIPES; ++I) {
            const int64_t X = int64_t{THICKNESS} * I;
            const int64_t COLS = std::clamp<int64_t>(PW - X, 0, THICKNESS);
            const int64_t Y = SUPPORT::GRIDOF(I % 2 ? ODD : EVEN);
            const int64_t Y1 = Y + PH;
            SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, X, 0, COLS, std::min(Y, TH));
            SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, X, std::max<int64_t>(Y1, 0), COLS,
                              TH - std::max<int64_t>(Y1, 0));
            if (COLS == 0) break;  // the bands to the right lie outside the picture
            RIGHT = X + COLS;
        }
        SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, RIGHT, 0, int64_t{TGT->width} - RIGHT, TH);
    } else {
        OLDBITMAP.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::ALPHA);
    }
    for (int32_t I = 0; I < NUMSTRIPES; ++I) PUTSTRIPE(DEST.HANDLE(), PIC, I, I % 2 ? ODD : EVEN);
}

// Narrow bands make narrow blits. For 32-bit pixels the bands are put row by
// row instead: a target row takes its odd bands from one picture row and its
// even bands from another. The same pixels land as with one gfx_put per band.
void PAINTBYROWS(GRAPHICS::BITMAP& DEST, gfx_image* TGT, const gfx_image* PIC, float ODD, float EVEN) {
    const int64_t TW = TGT->width;
    const int64_t TH = TGT->height;
    const int64_t PH = BANDROWS(PIC);
    // the columns some band covers
    const int64_t CW = std::min<int64_t>({int64_t{THICKNESS} * NUMSTRIPES, PIC->width, TW});
    const int64_t YO = SUPPORT::GRIDOF(ODD);
    const int64_t YE = SUPPORT::GRIDOF(EVEN);
    // the rows where both kinds of band are in place
    const int64_t BOTH0 = std::max<int64_t>({YO, YE, 0});
    const int64_t BOTH1 = std::min<int64_t>({YO + PH, YE + PH, TH});
    // a few rows at a time, so that the bands find their background rows still in the cache
    const int64_t BAND = std::max<int64_t>(1, 65536 / TGT->pitch);
    for (int64_t R0 = 0; R0 < TH; R0 += BAND) {
        const int64_t R1 = std::min(TH, R0 + BAND);
        // background: whole rows outside the rows both kinds cover, and
        // right of the bands inside them
        const int64_t IN0 = std::clamp(BOTH0, R0, R1);
        const int64_t IN1 = std::clamp(BOTH1, IN0, R1);
        SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, R0, TW, IN0 - R0);
        SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, CW, IN0, TW - CW, IN1 - IN0);
        SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, IN1, TW, R1 - IN1);
        for (int64_t R = R0; R < R1; ++R) {
            const bool HASODD = R >= YO && R < YO + PH;
            const bool HASEVEN = R >= YE && R < YE + PH;
            if (!HASODD && !HASEVEN) continue;
            uint8_t* OUT = PLATFORM::IMAGEROW(TGT, static_cast<uint32_t>(R));
            const uint8_t* FROM[2] = {HASEVEN ? PLATFORM::IMAGEROW(PIC, static_cast<uint32_t>(R - YE)) : nullptr,
                                      HASODD ? PLATFORM::IMAGEROW(PIC, static_cast<uint32_t>(R - YO)) : nullptr};
            constexpr size_t BANDBYTES = THICKNESS * 4;
            const int64_t WHOLE = CW / THICKNESS;  // bands not cut by the right edge
            for (int64_t I = 0; I < WHOLE; ++I) {
                const uint8_t* SRC = FROM[I % 2];
                if (SRC) std::memcpy(OUT + I * BANDBYTES, SRC + I * BANDBYTES, BANDBYTES);
            }
            if (const uint8_t* SRC = FROM[WHOLE % 2]; SRC && CW % THICKNESS) {
                std::memcpy(OUT + WHOLE * BANDBYTES, SRC + WHOLE * BANDBYTES, static_cast<size_t>(CW % THICKNESS) * 4);
            }
        }
    }
}

}  // namespace

void INIT(EFFECT::EASING EASING, float DURATION) {
    const int32_t W = SCREENRESOLUTION.WIDTH;
    NUMSTRIPES = W > 0 ? W / THICKNESS + (W % THICKNESS != 0 ? 1 : 0) : 0;
    SUPPORT::STARTANIMATION(ANIM, {{-static_cast<double>(SCREENRESOLUTION.HEIGHT), 0}}, EASING, DURATION);
}

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    const double V = ANIM->VALUE();
    const float ODD = static_cast<float>(V);    // odd bands come from the top,
    const float EVEN = static_cast<float>(-V);  // even ones (band 0 first) from the bottom
    gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    const gfx_image* PIC = NEWBITMAP.HANDLE();
    // the bands certainly land, as plain copies of pixels nothing has changed before
    const bool COVERS = gfx_screen_buffer() && TGT && PIC && PIC != TGT && PIC->bpp == TGT->bpp;
    if (COVERS && PIC->bpp == 4) {
        PAINTBYROWS(DEST, TGT, PIC, ODD, EVEN);
    } else {
        PAINTBYBANDS(DEST, TGT, PIC, ODD, EVEN, COVERS);
    }
}

}  // namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT
