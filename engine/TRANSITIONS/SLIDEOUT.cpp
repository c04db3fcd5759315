#include "SLIDEOUT.h"

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::SLIDEOUTEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

void INIT(EFFECT::EASING EASING, float DURATION) {
    // the outgoing picture moves away from the named side, to the opposite of
    // where an incoming one would start
    const SUPPORT::OFFSET START = SUPPORT::SLIDESTART(DIRECTION, SCREENRESOLUTION.WIDTH, SCREENRESOLUTION.HEIGHT);
    SUPPORT::STARTANIMATION(ANIM, {{0, -START.X}, {0, -START.Y}}, EASING, DURATION);
}

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    const int32_t X = SUPPORT::ROUNDEVEN(ANIM->VALUE(1));
    const int32_t Y = SUPPORT::ROUNDEVEN(ANIM->VALUE(2));
    SUPPORT::PAINTSLIDE(OLDBITMAP, NEWBITMAP, DEST, X, Y);
}

}  // namespace ORVEX::ENGINE::TRANSITION::SLIDEOUTEFFECT
