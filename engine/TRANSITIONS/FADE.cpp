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
    // the back and elastic curves overshoot: past either end the picture
    // stays fully old or fully new instead of wrapping around
    const int32_t A = std::clamp(SUPPORT::ROUNDEVEN(ANIM->VALUE()), 0, 255);
    // Old picture and blend meet band by band, so that the blend finds the
    // rows just copied still in the cache. Each pixel depends on its own
    // place alone, so this gives what one whole copy and one whole blend give.
    const gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    int64_t ROWS = std::max<int64_t>(OLDBITMAP.HANDLE() ? OLDBITMAP.HEIGHT() : 0,
                                     NEWBITMAP.HANDLE() ? NEWBITMAP.HEIGHT() : 0);
    if (TGT) ROWS = std::min<int64_t>(ROWS, TGT->height);
    const int64_t BAND = TGT ? std::max<int64_t>(1, 65536 / TGT->pitch) : ROWS;
    const auto LASTCOLUMN = static_cast<int32_t>(NEWBITMAP.WIDTH()) - 1;
    for (int64_t Y = 0; Y < ROWS; Y += BAND) {
        const auto Y0 = static_cast<int32_t>(Y);
        const auto N = static_cast<int32_t>(std::min(BAND, ROWS - Y));
        OLDBITMAP.DRAWTO(DEST, 0, Y0, 0, Y0, 0, N, GRAPHICS::RASTEROP::PSET);
        gfx_put(DEST.HANDLE(), 0.0f, static_cast<float>(Y0), NEWBITMAP.HANDLE(), 0, Y0, LASTCOLUMN, Y0 + N - 1, 9, A,
                nullptr, nullptr);
    }
}

}  // namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT
