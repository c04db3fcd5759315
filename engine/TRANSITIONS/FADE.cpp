#include "FADE.h"

#include <algorithm>

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

void INIT(EFFECT::EASING EASING, float DURATION) { SUPPORT::STARTANIMATION(ANIM, {{0, 255}}, EASING, DURATION); }

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    OLDBITMAP.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);
    // the back and elastic curves overshoot: past either end the picture
    // stays fully old or fully new instead of wrapping around
    const int32_t A = std::clamp(SUPPORT::ROUNDEVEN(ANIM->VALUE()), 0, 255);
    gfx_put(DEST.HANDLE(), 0.0f, 0.0f, NEWBITMAP.HANDLE(), 0, 0, static_cast<int32_t>(NEWBITMAP.WIDTH()) - 1,
            static_cast<int32_t>(NEWBITMAP.HEIGHT()) - 1, 9, A, nullptr, nullptr);
}

}  // namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT
