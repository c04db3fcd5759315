#include "VSTRIPES.h"

#include <algorithm>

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
    if (gfx_screen_buffer() && TGT && PIC && PIC != TGT && PIC->bpp == TGT->bpp) {
        // every band copies over the rows it reaches: draw the background
        // only above and below the bands and right of the last one
        const int64_t TH = TGT->height;
        // the rows a band copies: its source rectangle clipped to the picture
        const int64_t PH = std::min<int64_t>(std::max(SCREENRESOLUTION.HEIGHT, 1), PIC->height);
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

}  // namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT
