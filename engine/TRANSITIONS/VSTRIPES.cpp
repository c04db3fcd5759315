#include "VSTRIPES.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "../GRAPHICS/KERNELS.h"
#include "../GRAPHICS/WORKERS.h"
#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;
int32_t NUMSTRIPES = 0;

namespace {

constexpr int32_t THICKNESS = SUPPORT::STRIPETHICKNESS;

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

// Bands FIRST, FIRST + 2, … of one picture row into one target row, as far
// as column CW.
void COPYBANDS(uint8_t* __restrict OUT, const uint8_t* __restrict IN, int64_t FIRST, int64_t CW) noexcept {
    constexpr int64_t BANDBYTES = THICKNESS * 4;
    const int64_t WHOLE = CW / THICKNESS;  // bands not cut by the right edge
    int64_t I = FIRST;
    for (; I < WHOLE; I += 2) std::memcpy(OUT + I * BANDBYTES, IN + I * BANDBYTES, BANDBYTES);
    if (I == WHOLE && CW % THICKNESS) {
        std::memcpy(OUT + I * BANDBYTES, IN + I * BANDBYTES, static_cast<size_t>(CW % THICKNESS) * 4);
    }
}

// Narrow bands make narrow blits. For 32-bit pixels the bands are put row by
// row instead: a target row takes its odd bands from one picture row and its
// even bands from another. The same pixels land as with one gfx_put per band,
// and the old picture is drawn only where no band lands.
void PAINTBYROWS(GRAPHICS::BITMAP& DEST, gfx_image* TGT, const gfx_image* PIC, float ODD, float EVEN) {
    const int64_t TW = TGT->width;
    const int64_t TH = TGT->height;
    const int64_t PH = BANDROWS(PIC);
    // the columns some band covers
    const int64_t CW = std::min<int64_t>({int64_t{THICKNESS} * NUMSTRIPES, PIC->width, TW});
    const int64_t YO = SUPPORT::GRIDOF(ODD);
    const int64_t YE = SUPPORT::GRIDOF(EVEN);
    // The old picture can be blended into the bands straight when it is a
    // distinct 32-bit picture that DRAWTO draws (not faded out) and that
    // reaches across the covered columns; rows below it get nothing.
    const gfx_image* OLD = OLDBITMAP.HANDLE();
    const bool BANDWISE = OLD && OLD != TGT && OLD->bpp == 4 && OLD->width >= CW &&
                          (OLDBITMAP.ALPHACHANNEL() || OLDBITMAP.ALPHA() >= 4);
    // the rows fall into stretches where the same kinds of band are in place
    int64_t CUTS[] = {0, TH, YO, YO + PH, YE, YE + PH};
    for (int64_t& C : CUTS) C = std::clamp<int64_t>(C, 0, TH);
    std::sort(std::begin(CUTS), std::end(CUTS));
    // a few rows at a time, so that the bands find their background rows still in the cache
    const int64_t CHUNK = std::max<int64_t>(1, 65536 / TGT->pitch);
    for (size_t K = 0; K + 1 < std::size(CUTS); ++K) {
        const int64_t A = CUTS[K];
        const bool HASODD = A >= YO && A < YO + PH;
        const bool HASEVEN = A >= YE && A < YE + PH;
        // rows where one kind of band is in place: the old picture's row
        // blended into the others' bands in the same pass
        const bool ONEKIND = HASODD != HASEVEN && BANDWISE;
        const auto PUT = [&](int64_t R0, int64_t R1) {
            if (!HASODD && !HASEVEN) {
                SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, R0, TW, R1 - R0);
                return;
            }
            // right of the bands always; between them where both kinds are in place
            if (HASODD != HASEVEN && !BANDWISE) {
                SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, 0, R0, TW, R1 - R0);
            } else {
                SUPPORT::DRAWPART(OLDBITMAP, DEST, GRAPHICS::RASTEROP::ALPHA, CW, R0, TW - CW, R1 - R0);
            }
            const int64_t SPLIT = ONEKIND ? std::clamp<int64_t>(OLD->height, R0, R1) : R0;
            if (SPLIT > R0) {
                const int64_t FROM = HASODD ? R0 - YO : R0 - YE;
                const auto ROW0 = static_cast<uint32_t>(R0);
                const GRAPHICS::KERNEL::PLANES P{PLATFORM::IMAGEROW(TGT, ROW0), TGT->pitch,
                                                 PLATFORM::IMAGEROW(TGT, ROW0), TGT->pitch,
                                                 PLATFORM::IMAGEROW(OLD, ROW0), OLD->pitch,
                                                 static_cast<int32_t>(CW), static_cast<int32_t>(SPLIT - R0)};
                GRAPHICS::KERNEL::ALPHABANDS(P, PLATFORM::IMAGEROW(PIC, static_cast<uint32_t>(FROM)), PIC->pitch,
                                             THICKNESS, HASODD ? 0 : 1);
            }
            for (int64_t R = SPLIT; R < R1; ++R) {
                uint8_t* OUT = PLATFORM::IMAGEROW(TGT, static_cast<uint32_t>(R));
                if (HASEVEN) COPYBANDS(OUT, PLATFORM::IMAGEROW(PIC, static_cast<uint32_t>(R - YE)), 0, CW);
                if (HASODD) COPYBANDS(OUT, PLATFORM::IMAGEROW(PIC, static_cast<uint32_t>(R - YO)), 1, CW);
            }
        };
        // every row depends on its own place alone: the stretch's rows are
        // shared among the threads, each band of them put a chunk at a time
        GRAPHICS::WORKERS::FORROWS(static_cast<int32_t>(CUTS[K + 1] - A), TW, [&](int32_t Y0, int32_t Y1) {
            for (int64_t R0 = A + Y0; R0 < A + Y1; R0 += CHUNK) PUT(R0, std::min<int64_t>(A + Y1, R0 + CHUNK));
        });
    }
}

}  // namespace

void INIT(EFFECT::EASING EASING, float DURATION) {
    NUMSTRIPES = SUPPORT::STRIPECOUNT(SCREENRESOLUTION.WIDTH);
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
