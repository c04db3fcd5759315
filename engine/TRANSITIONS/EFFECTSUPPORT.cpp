#include "EFFECTSUPPORT.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../ENGINE.h"
#include "../GRAPHICS/KERNELS.h"
#include "../GRAPHICS/WORKERS.h"

namespace ORVEX::ENGINE::TRANSITION::SUPPORT {

using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;

// ---- Animation life cycle -----------------------------------------------------------

void STARTANIMATION(std::unique_ptr<EFFECT::ANIMATION>& ANIM, std::initializer_list<SPAN> VALUES,
                    EFFECT::EASING EASING, float DURATION) {
    ANIM = std::make_unique<EFFECT::ANIMATION>(static_cast<int32_t>(VALUES.size()));
    int32_t I = 1;
    for (const SPAN& V : VALUES) {
        ANIM->STARTVALUE(I, V.FROM);
        ANIM->ENDVALUE(I, V.TO);
        ++I;
    }
    ANIM->PLAY(static_cast<double>(DURATION), EASING);
}

BOOLEAN STEP(std::unique_ptr<EFFECT::ANIMATION>& ANIM) {
    REPAINT();
    if (ANIM && !ISTRUE(ANIM->TARGETREACHED())) return BOOLEAN::FALSE;
    ANIM.reset();
    return BOOLEAN::TRUE;
}

// ---- Numbers and targets ---------------------------------------------------------------

int32_t ROUNDEVEN(double V) noexcept {
    if (!(V == V)) return 0;
    V = std::clamp(V, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    // independent of the floating-point environment's rounding mode
    const double F = std::floor(V);
    const double REST = V - F;
    double R = F;
    if (REST > 0.5 || (REST == 0.5 && std::fmod(F, 2.0) != 0.0)) R = F + 1;
    return static_cast<int32_t>(std::min(R, static_cast<double>(INT32_MAX)));
}

int64_t GRIDOF(float V) noexcept {
    if (!(V == V)) return 0;
    return static_cast<int64_t>(std::clamp(std::floor(static_cast<double>(V)), -4.0e9, 4.0e9));
}

OFFSET SLIDESTART(TRANSITIONDIRECTION DIR, double W, double H) noexcept {
    switch (DIR) {
        case TRANSITIONDIRECTION::FROMRIGHT: return {W, 0};
        case TRANSITIONDIRECTION::FROMTOP: return {0, -H};
        case TRANSITIONDIRECTION::FROMBOTTOM: return {0, H};
        case TRANSITIONDIRECTION::FROMTOPLEFT: return {-W, -H};
        case TRANSITIONDIRECTION::FROMTOPRIGHT: return {W, -H};
        case TRANSITIONDIRECTION::FROMBOTTOMLEFT: return {-W, H};
        case TRANSITIONDIRECTION::FROMBOTTOMRIGHT: return {W, H};
        case TRANSITIONDIRECTION::FROMLEFT:
        default: return {-W, 0};
    }
}

gfx_image* TARGETOF(BITMAP& DEST) noexcept { return DEST.HANDLE() ? DEST.HANDLE() : gfx_screen_buffer(); }

bool COPIESWHOLE(const BITMAP& PICTURE, const gfx_image* TARGET) noexcept {
    // a bitmap at full opacity is drawn by DRAWTO whatever its channel
    return gfx_screen_buffer() && TARGET && PICTURE.HANDLE() && PICTURE.HANDLE() != TARGET &&
           PICTURE.BPP() == TARGET->bpp &&
           PICTURE.ALPHA() == 255;
}

// ---- Backgrounds ----------------------------------------------------------------------

void DRAWPART(const BITMAP& BG, BITMAP& DEST, RASTEROP METHOD, int64_t X, int64_t Y, int64_t W, int64_t H) {
    // a source rectangle starting left of or above the bitmap would not move
    // its destination with it
    if (X < 0) {
        W += X;
        X = 0;
    }
    if (Y < 0) {
        H += Y;
        Y = 0;
    }
    if (X > INT32_MAX || Y > INT32_MAX) return;
    W = std::min<int64_t>(W, INT32_MAX - X);
    H = std::min<int64_t>(H, INT32_MAX - Y);
    if (W < 1 || H < 1) return;
    BG.DRAWTO(DEST, static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(X),
              static_cast<int32_t>(Y), static_cast<int32_t>(W), static_cast<int32_t>(H), METHOD);
}

void DRAWAROUND(const BITMAP& BG, BITMAP& DEST, RASTEROP METHOD, AREA COVERED) {
    const gfx_image* TGT = TARGETOF(DEST);
    if (TGT) {
        const int64_t TW = TGT->width;
        const int64_t TH = TGT->height;
        const int64_t X0 = std::clamp<int64_t>(COVERED.X0, 0, TW);
        const int64_t X1 = std::clamp<int64_t>(COVERED.X1, 0, TW);
        const int64_t Y0 = std::clamp<int64_t>(COVERED.Y0, 0, TH);
        const int64_t Y1 = std::clamp<int64_t>(COVERED.Y1, 0, TH);
        if (X0 < X1 && Y0 < Y1) {
            DRAWPART(BG, DEST, METHOD, 0, 0, TW, Y0);
            DRAWPART(BG, DEST, METHOD, 0, Y1, TW, TH - Y1);
            DRAWPART(BG, DEST, METHOD, 0, Y0, X0, Y1 - Y0);
            DRAWPART(BG, DEST, METHOD, X1, Y0, TW - X1, Y1 - Y0);
            return;
        }
    }
    BG.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, METHOD);
}

// ---- Zoom ---------------------------------------------------------------------------------

namespace {

// Where gfx_put lands a position given as V: through float, then floored.
int64_t GRID(double V) noexcept { return GRIDOF(static_cast<float>(V)); }

// One axis of the zoom: the steps I = FIRST … LAST that can land on the
// target at all (the others fall outside it), and the scale.
struct STEPS {
    int64_t FIRST = 0;
    int64_t LAST = -1;
    double ORIGIN = 0;
    double FACTOR = 0;
};

STEPS STEPSFOR(double ORIGIN, double SIZE, double FULL, int64_t TSIZE) noexcept {
    STEPS S;
    // far beyond any target, nothing can land
    if (!(std::fabs(ORIGIN) < 1e12)) return S;
    S.ORIGIN = ORIGIN;
    S.FACTOR = FULL / SIZE;
    // two steps of slack on either side absorb the rounding through float
    S.FIRST = std::max<int64_t>(0, static_cast<int64_t>(std::floor(-ORIGIN)) - 2);
    S.LAST = std::min<int64_t>(ROUNDEVEN(SIZE - 1), static_cast<int64_t>(std::ceil(TSIZE - ORIGIN)) + 2);
    return S;
}

// The source index step I reads, or -1 when it lies outside the source
// (gfx_put then clips the one-pixel rectangle away).
int64_t SOURCEOF(const STEPS& S, int64_t I, int64_t SSIZE) noexcept {
    const double V = static_cast<double>(I) * S.FACTOR;
    return V >= 0 && V < static_cast<double>(SSIZE) ? static_cast<int64_t>(std::floor(V)) : -1;
}

// For every target index, the source index of the last step that lands on it
// and draws (-1 where none does): in gfx_put order the last copy wins, and
// the axes are independent, so this gives the per-pixel result.
struct AXISMAP {
    std::vector<int32_t> MAP;
    int64_t LO = 0;
    int64_t HI = -1;  // the target indices [LO, HI] that are drawn at all
    bool GAPS = false;
};

void MAPAXIS(AXISMAP& A, const STEPS& S, int64_t TSIZE, int64_t SSIZE) {
    A.MAP.assign(static_cast<size_t>(TSIZE), -1);
    A.LO = TSIZE;
    A.HI = -1;
    for (int64_t I = S.FIRST; I <= S.LAST; ++I) {
        const int64_t D = GRID(S.ORIGIN + static_cast<double>(I));
        const int64_t SRC = SOURCEOF(S, I, SSIZE);
        if (D < 0 || D >= TSIZE || SRC < 0) continue;
        A.MAP[static_cast<size_t>(D)] = static_cast<int32_t>(SRC);
        A.LO = std::min(A.LO, D);
        A.HI = std::max(A.HI, D);
    }
    A.GAPS = false;
    for (int64_t D = A.LO; D <= A.HI; ++D) A.GAPS |= A.MAP[static_cast<size_t>(D)] < 0;
}

// The plain rule, for pictures the fast loop does not handle (other depths,
// or a picture drawn onto itself, where each copy sees the previous ones).
void ZOOMPERPIXEL(const BITMAP& PICTURE, BITMAP& DEST, const STEPS& SX, const STEPS& SY) {
    const gfx_image* SRC = PICTURE.HANDLE();
    for (int64_t I = SX.FIRST; I <= SX.LAST; ++I) {
        const int64_t SCOL = SOURCEOF(SX, I, SRC->width);
        if (SCOL < 0) continue;
        for (int64_t J = SY.FIRST; J <= SY.LAST; ++J) {
            const int64_t SROW = SOURCEOF(SY, J, SRC->height);
            if (SROW < 0) continue;
            gfx_put(DEST.HANDLE(), static_cast<float>(SX.ORIGIN + static_cast<double>(I)),
                    static_cast<float>(SY.ORIGIN + static_cast<double>(J)), SRC, static_cast<int32_t>(SCOL),
                    static_cast<int32_t>(SROW), static_cast<int32_t>(SCOL), static_cast<int32_t>(SROW), 1, 0,
                    nullptr, nullptr);
        }
    }
}

// Copies the mapped pixels row by row, the rows shared among the threads. A
// row that reads the same source row as the row above it is a copy of that
// row, when that row is in the same band (done before it).
void ZOOMROWS(const gfx_image* SRC, gfx_image* TGT, const AXISMAP& COLS, const AXISMAP& ROWS) {
    const size_t N = static_cast<size_t>(COLS.HI - COLS.LO + 1);
    const int32_t* MAP = COLS.MAP.data() + COLS.LO;
    bool SHIFTED = !COLS.GAPS;  // every column reads source column (target column + constant)
    for (size_t K = 1; K < N && SHIFTED; ++K) SHIFTED = MAP[K] == MAP[0] + static_cast<int32_t>(K);
    const auto BAND = [&](int32_t Y0, int32_t Y1) {
        int64_t PREVROW = -2;
        int32_t PREVSRC = -1;
        for (int64_t R = ROWS.LO + Y0; R < ROWS.LO + Y1; ++R) {
            const int32_t SROW = ROWS.MAP[static_cast<size_t>(R)];
            if (SROW < 0) continue;
            auto* OUT = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(TGT, static_cast<uint32_t>(R))) + COLS.LO;
            const auto* IN = reinterpret_cast<const uint32_t*>(PLATFORM::IMAGEROW(SRC, static_cast<uint32_t>(SROW)));
            if (!COLS.GAPS && PREVROW == R - 1 && PREVSRC == SROW) {
                std::memcpy(OUT, reinterpret_cast<const uint8_t*>(OUT) - TGT->pitch, N * 4);
            } else if (SHIFTED) {
                std::memcpy(OUT, IN + MAP[0], N * 4);
            } else if (!COLS.GAPS) {
                GRAPHICS::KERNEL::PICK(OUT, IN, MAP, N);
            } else {
                for (size_t K = 0; K < N; ++K) {
                    if (MAP[K] >= 0) OUT[K] = IN[MAP[K]];
                }
            }
            PREVROW = R;
            PREVSRC = SROW;
        }
    };
    GRAPHICS::WORKERS::FORROWS(static_cast<int32_t>(ROWS.HI - ROWS.LO + 1), static_cast<int64_t>(N), BAND);
}

}  // namespace

void PAINTZOOM(const BITMAP& BG, const BITMAP& PICTURE, BITMAP& DEST, double X, double Y, double W, double H,
               double FULLW, double FULLH) {
    gfx_image* TGT = TARGETOF(DEST);
    const gfx_image* SRC = PICTURE.HANDLE();
    const bool FINITE = std::isfinite(X) && std::isfinite(Y) && std::isfinite(W) && std::isfinite(H);
    if (!gfx_screen_buffer() || !TGT || !SRC || SRC->bpp != TGT->bpp || !FINITE) {
        // gfx_put would refuse or skip every pixel of the picture
        BG.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
        return;
    }
    const STEPS SX = STEPSFOR(X, W, FULLW, TGT->width);
    const STEPS SY = STEPSFOR(Y, H, FULLH, TGT->height);
    if (SRC->bpp != 4 || SRC == TGT) {
        BG.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
        ZOOMPERPIXEL(PICTURE, DEST, SX, SY);
        return;
    }
    // kept between paints, so that a running zoom allocates nothing
    static AXISMAP COLS;
    static AXISMAP ROWS;
    MAPAXIS(COLS, SX, TGT->width, SRC->width);
    MAPAXIS(ROWS, SY, TGT->height, SRC->height);
    const bool SOLID = !COLS.GAPS && !ROWS.GAPS && COLS.LO <= COLS.HI && ROWS.LO <= ROWS.HI;
    // the picture paints over its rectangle completely; draw the background around it
    DRAWAROUND(BG, DEST, RASTEROP::ALPHA,
               SOLID ? AREA{COLS.LO, ROWS.LO, COLS.HI + 1, ROWS.HI + 1} : AREA{0, 0, 0, 0});
    if (COLS.LO <= COLS.HI && ROWS.LO <= ROWS.HI) ZOOMROWS(SRC, TGT, COLS, ROWS);
}

void PAINTSLIDE(const GRAPHICS::BITMAP& MOVING, const GRAPHICS::BITMAP& STILL, GRAPHICS::BITMAP& DEST, int32_t X,
                int32_t Y) {
    // what the moving picture covers it overwrites: draw the rest of the background only
    const AREA COVERED = COPIESWHOLE(MOVING, TARGETOF(DEST))
                             ? AREA{X, Y, int64_t{X} + MOVING.WIDTH(), int64_t{Y} + MOVING.HEIGHT()}
                             : AREA{0, 0, 0, 0};
    DRAWAROUND(STILL, DEST, GRAPHICS::RASTEROP::PSET, COVERED);
    MOVING.DRAWTO(DEST, X, Y, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);
}

}  // namespace ORVEX::ENGINE::TRANSITION::SUPPORT
