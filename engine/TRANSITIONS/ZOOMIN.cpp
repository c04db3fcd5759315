/*
 * Grows the incoming picture from the screen's centre: INIT starts four animated values, ONFRAME
 * steps them, and ONPAINT passes them to PAINTZOOM.
 */
#include "ZOOMIN.h"

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::ZOOMINEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

void INIT(EFFECT::EASING EASING, float DURATION) {
    // At 640 wide, x runs from 319 to 0 while the width runs from 2 to 640, keeping the centre at
    // 320.
    const double W = SCREENRESOLUTION.WIDTH;
    const double H = SCREENRESOLUTION.HEIGHT;
    // values: x, y, width, height of the picture's rectangle
    SUPPORT::STARTANIMATION(ANIM, {{W / 2 - 1, 0}, {H / 2 - 1, 0}, {2, W}, {2, H}}, EASING, DURATION);
}

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    SUPPORT::PAINTZOOM(OLDBITMAP, NEWBITMAP, DEST, ANIM->VALUE(1), ANIM->VALUE(2), ANIM->VALUE(3), ANIM->VALUE(4),
                       SCREENRESOLUTION.WIDTH, SCREENRESOLUTION.HEIGHT);
}

}  // namespace ORVEX::ENGINE::TRANSITION::ZOOMINEFFECT
