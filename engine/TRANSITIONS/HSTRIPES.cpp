#include "HSTRIPES.h"

#include <algorithm>

#include "../GRAPHICS/WORKERS.h"
#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::HSTRIPESEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;
int32_t NUMSTRIPES = 0;

namespace {

constexpr int32_t THICKNESS = SUPPORT::STRIPETHICKNESS;

// Band I of the picture: rows 10 I to 10 I + 9 of NEWBITMAP, placed at X.
int32_t PUTSTRIPE(gfx_image* TARGET, const gfx_image* PICTURE, int32_t I, float X) {
    const int32_t Y = THICKNESS * I;
    return gfx_put(TARGET, X, static_cast<float>(Y), PICTURE, 0, Y, SCREENRESOLUTION.WIDTH - 1, Y + THICKNESS - 1, 1, 0,
                   nullptr, nullptr);
}

}  // namespace

void INIT(EFFECT::EASING EASING, float DURATION) {
    NUMSTRIPES = SUPPORT::STRIPECOUNT(SCREENRESOLUTION.HEIGHT);
    SUPPORT::STARTANIMATION(ANIM, {{-static_cast<double>(SCREENRESOLUTION.WIDTH), 0}}, EASING, DURATION);
}

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    const double V = ANIM->VALUE();
    const float ODD = static_cast<float>(V);    // odd bands come from the left,
    const float EVEN = static_cast<float>(-V);  // even ones (band 0 first) from the right
    gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    const gfx_image* PIC = NEWBITMAP.HANDLE();
    const float AT[2] = {EVEN, ODD};
    // Each band writes its own ten rows only (the background beside it, then
    // its copy), so the bands are shared among the threads.
    if (gfx_screen_buffer() && TGT && PIC && PIC != TGT && PIC->bpp == TGT->bpp) {
        // every band copies over the columns it reaches: draw the background
        // only beside the bands and below the last one
        const int64_t TW = TGT->width;
        // the columns a band copies: its source rectangle clipped to the picture
        const int64_t PW = std::min<int64_t>(std::max(SCREENRESOLUTION.WIDTH, 1), PIC->width);
        const int64_t PH = PIC->height;
        // the bands that reach into the picture; the others copy nothing
        const int32_t BANDS = std::min<int32_t>(NUMSTRIPES, SUPPORT::STRIPECOUNT(static_cast<int32_t>(PH)));
        GRAPHICS::WORKERS::FORROWS(BANDS, int64_t{THICKNESS} * TW, [&](int32_t B0, int32_t B1) {
            for (int32_t I = B0; I < B1; ++I) {
                const int64_t Y = int64_t{THICKNESS} * I;
                const int64_t ROWS = std::clamp<int64_t>(PH - Y, 0, THICKNESS);
                const int64_t X = SUPPORT::GRIDOF(AT[I % 2]);
                const int64_t X1 = X + PW;
                SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, Y, std::min(X, TW), ROWS);
                SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, std::max<int64_t>(X1, 0), Y,
                                  TW - std::max<int64_t>(X1, 0), ROWS);
                PUTSTRIPE(DEST.HANDLE(), PIC, I, AT[I % 2]);
            }
        });
        const int64_t BOTTOM = std::min<int64_t>(PH, int64_t{THICKNESS} * BANDS);
        SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, BOTTOM, TW, int64_t{TGT->height} - BOTTOM);
        return;
    }
    OLDBITMAP.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::ALPHA);
    const int64_t W = TGT ? TGT->width : 1;
    GRAPHICS::WORKERS::FORROWS(NUMSTRIPES, int64_t{THICKNESS} * W, [&](int32_t B0, int32_t B1) {
        for (int32_t I = B0; I < B1; ++I) PUTSTRIPE(DEST.HANDLE(), PIC, I, AT[I % 2]);
    });
}

}  // namespace ORVEX::ENGINE::TRANSITION::HSTRIPESEFFECT
