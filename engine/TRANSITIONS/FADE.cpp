#include "FADE.h"

#include <algorithm>
#include <cstring>

#include "../GRAPHICS/KERNELS.h"
#include "../GRAPHICS/WORKERS.h"
#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

namespace {

// The plain paint: the old picture copied whole, then the new one blended
// over it. Old picture and blend meet band by band, so that the blend finds
// the rows just copied still in the cache. Each pixel depends on its own
// place alone, so this gives what one whole copy and one whole blend give,
// and the bands can be shared among the threads.
void PAINTINTWOPASSES(GRAPHICS::BITMAP& DEST, const gfx_image* TGT, int32_t A) {
    int64_t ROWS = std::max<int64_t>(OLDBITMAP.HANDLE() ? OLDBITMAP.HEIGHT() : 0,
                                     NEWBITMAP.HANDLE() ? NEWBITMAP.HEIGHT() : 0);
    if (TGT) ROWS = std::min<int64_t>(ROWS, TGT->height);
    const int64_t CHUNK = TGT ? std::max<int64_t>(1, 65536 / TGT->pitch) : ROWS;
    const auto LASTCOLUMN = static_cast<int32_t>(NEWBITMAP.WIDTH()) - 1;
    const int64_t WIDTH = TGT ? TGT->width : 1;
    GRAPHICS::WORKERS::FORROWS(static_cast<int32_t>(ROWS), WIDTH, [&](int32_t FROM, int32_t TO) {
        for (int64_t Y = FROM; Y < TO; Y += CHUNK) {
            const auto Y0 = static_cast<int32_t>(Y);
            const auto N = static_cast<int32_t>(std::min<int64_t>(CHUNK, TO - Y));
            OLDBITMAP.DRAWTO(DEST, 0, Y0, 0, Y0, 0, N, GRAPHICS::RASTEROP::PSET);
            gfx_put(DEST.HANDLE(), 0.0f, static_cast<float>(Y0), NEWBITMAP.HANDLE(), 0, Y0, LASTCOLUMN, Y0 + N - 1, 9,
                    A, nullptr, nullptr);
        }
    });
}

// Whether one pass can paint the turn: the pictures are 32-bit like the
// target, of one size and distinct from it, so that every pixel they cover
// reads an old and a new pixel nothing has changed yet; and the old one is
// drawn at all (DRAWTO skips it when faded out without a saved channel).
bool ONEPASS(const gfx_image* TGT, const gfx_image* OLD, const gfx_image* NEW) noexcept {
    return gfx_screen_buffer() && TGT && OLD && NEW && TGT->bpp == 4 && OLD->bpp == 4 && NEW->bpp == 4 &&
           OLD != TGT && NEW != TGT && OLD->width == NEW->width && OLD->height == NEW->height &&
           (OLDBITMAP.ALPHACHANNEL() || OLDBITMAP.ALPHA() >= 4);
}

// Each target row made from the old and the new picture's rows, each read
// once: code 9 at alpha A of the new pixel over the old one (the old one
// where the new is the mask colour), the old pixel itself at A = 0.
void PAINTINONEPASS(gfx_image* TGT, const gfx_image* OLD, const gfx_image* NEW, int32_t A) {
    const int64_t ROWS = std::min(OLD->height, TGT->height);
    const int64_t COLS = std::min(OLD->width, TGT->width);
    GRAPHICS::WORKERS::FORROWS(static_cast<int32_t>(ROWS), COLS, [&](int32_t Y0, int32_t Y1) {
        const auto R = static_cast<uint32_t>(Y0);
        const GRAPHICS::KERNEL::PLANES P{PLATFORM::IMAGEROW(TGT, R), TGT->pitch, PLATFORM::IMAGEROW(OLD, R),
                                         OLD->pitch, PLATFORM::IMAGEROW(NEW, R), NEW->pitch,
                                         static_cast<int32_t>(COLS), Y1 - Y0};
        if (A == 0) {
            for (int32_t Y = 0; Y < P.H; ++Y) {
                std::memcpy(P.OUT + static_cast<size_t>(Y) * P.OUTPITCH, P.D + static_cast<size_t>(Y) * P.DPITCH,
                            static_cast<size_t>(COLS) * 4);  // the blend adds nothing
            }
        } else {
            GRAPHICS::KERNEL::CONSTALPHA(P, static_cast<uint32_t>(A));
        }
    });
}

}  // namespace

void INIT(EFFECT::EASING EASING, float DURATION) { SUPPORT::STARTANIMATION(ANIM, {{0, 255}}, EASING, DURATION); }

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    // the back and elastic curves overshoot: past either end the picture
    // stays fully old or fully new instead of wrapping around
    const int32_t A = std::clamp(SUPPORT::ROUNDEVEN(ANIM->VALUE()), 0, 255);
    gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    const gfx_image* OLD = OLDBITMAP.HANDLE();
    const gfx_image* NEW = NEWBITMAP.HANDLE();
    if (ONEPASS(TGT, OLD, NEW)) {
        PAINTINONEPASS(TGT, OLD, NEW, A);
    } else {
        PAINTINTWOPASSES(DEST, TGT, A);
    }
}

}  // namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT
