#include "SLIDEIN.h"

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::SLIDEINEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

void INIT(EFFECT::EASING EASING, float DURATION) {
    // the incoming picture starts here, entirely off the screen
    const SUPPORT::OFFSET START = SUPPORT::SLIDESTART(DIRECTION, SCREENRESOLUTION.WIDTH, SCREENRESOLUTION.HEIGHT);
    SUPPORT::STARTANIMATION(ANIM, {{START.X, 0}, {START.Y, 0}}, EASING, DURATION);
}

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    const int32_t X = SUPPORT::ROUNDEVEN(ANIM->VALUE(1));
    const int32_t Y = SUPPORT::ROUNDEVEN(ANIM->VALUE(2));
    // what the moving picture covers it overwrites: draw the rest of the background only
    const gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    const SUPPORT::AREA COVERED =
        SUPPORT::COPIESWHOLE(NEWBITMAP, TGT)
            ? SUPPORT::AREA{X, Y, int64_t{X} + NEWBITMAP.WIDTH(), int64_t{Y} + NEWBITMAP.HEIGHT()}
            : SUPPORT::AREA{0, 0, 0, 0};
    SUPPORT::DRAWAROUND(OLDBITMAP, DEST, GRAPHICS::RASTEROP::PSET, COVERED);
    NEWBITMAP.DRAWTO(DEST, X, Y, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);
}

}  // namespace ORVEX::ENGINE::TRANSITION::SLIDEINEFFECT
