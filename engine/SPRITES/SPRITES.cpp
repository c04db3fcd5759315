#include "SPRITES.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "../SHAPES/PAINT.h"
#include "../GRAPHICS/VECTORIZE.h"
#include "../SHAPES/SCANLINE.h"

namespace ORVEX::SPRITES {

namespace {

using SHAPES::PAINT::MUL255;
namespace PAINT = SHAPES::PAINT;
namespace SCAN = SHAPES::SCAN;

constexpr double MINSCALE = 1.0 / 4096;   // 2^-12
constexpr double MAXSCALE = 16777216.0;   // 2^24
constexpr double ONE32 = 4294967296.0;    // 2^32
constexpr int64_t HALF32 = int64_t{1} << 31;
constexpr uint32_t MASKCOLOR = 0xFF00FFu;
constexpr int32_t PSET = 0;
constexpr int32_t BLOCK = 256;
// Longest list RANGE makes; longer ranges are refused.
constexpr int64_t MAXRANGE = 65536;

/// cos and sin of an angle in degrees, exact at multiples of 90.
void TURN(double DEGREES, double& C, double& S) noexcept {
    double A = std::fmod(DEGREES, 360.0);
    if (A < 0.0) A += 360.0;
    if (std::fmod(A, 90.0) == 0.0) {
        static constexpr double QC[4] = {1.0, 0.0, -1.0, 0.0};
        static constexpr double QS[4] = {0.0, 1.0, 0.0, -1.0};
        const auto Q = static_cast<int32_t>(A / 90.0) & 3;
        C = QC[Q];
        S = QS[Q];
        return;
    }
    const double R = A * (std::numbers::pi / 180.0);
    C = std::cos(R);
    S = std::sin(R);
}

/// A scale as drawn: 0 when refused, its size cut to 2^24.
double USABLESCALE(double S) noexcept {
    if (!std::isfinite(S) || std::abs(S) < MINSCALE) return 0.0;
    return std::clamp(S, -MAXSCALE, MAXSCALE);
}

/// V x 2^32 rounded, when it fits comfortably in 64 bits.
bool FIXED(double V, int64_t& OUT) noexcept {
    const double F = V * ONE32;
    if (!(std::abs(F) < 4.0e18)) return false;
    OUT = std::llround(F);
    return true;
}

// What the row sink needs: the target, the frame's texels, the mapping.
struct JOB {
    PAINT::TARGET T;
    int32_t METHOD;
    const uint8_t* TEXELS;  // the frame's top-left texel
    const uint32_t* READY;  // the same texels premultiplied, or null
    size_t PITCH;
    int32_t FW, FH;
    int64_t U0, UX, UY, V0, VX, VY;
    uint32_t OPACITY;
    bool MASKED;
    bool BILINEAR;
};

using namespace SHAPES::PAINT::PIXEL;

// The frame texel under each of N target pixels, as an offset in pixels
// from the frame's first texel. The fixed-point coordinates' whole parts
// are their high words.
ORVEX_KERNEL(NEARESTOFFSETS, (int64_t U, int64_t V, int64_t UX, int64_t VX, int32_t N, int32_t MAXU, int32_t MAXV, int32_t ROWPIXELS, int32_t* __restrict OUT), (U, V, UX, VX, N, MAXU, MAXV, ROWPIXELS, OUT)) {
    for (int32_t I = 0; I < N; ++I, U += UX, V += VX) {
        const auto IU = static_cast<int32_t>(static_cast<uint64_t>(U) >> 32);
        const auto IV = static_cast<int32_t>(static_cast<uint64_t>(V) >> 32);
        const int32_t CU = IU < 0 ? 0 : (IU > MAXU ? MAXU : IU), CV = IV < 0 ? 0 : (IV > MAXV ? MAXV : IV);
        OUT[I] = CV * ROWPIXELS + CU;
    }
}

// The source pixels: each texel with its alpha times the opacity; a masked
// texel becomes transparent, or (for PSET, which would write it) the target.
ORVEX_KERNEL(NEARESTPIXELS, (const uint32_t* __restrict TEXELS, const int32_t* __restrict AT, int32_t N, uint32_t OPACITY, bool MASKED, bool KEEPTARGET, const uint32_t* __restrict D, uint32_t* __restrict OUT), (TEXELS, AT, N, OPACITY, MASKED, KEEPTARGET, D, OUT)) {
    for (int32_t I = 0; I < N; ++I) {
        const uint32_t T = TEXELS[AT[I]];
        const uint32_t S = MUL255(T >> 24, OPACITY) << 24 | (T & 0x00FFFFFFu);
        const uint32_t SKIPPED = KEEPTARGET ? D[I] : 0u;
        OUT[I] = MASKED && (T & 0x00FFFFFFu) == MASKCOLOR ? SKIPPED : S;
    }
}

// N source pixels of the nearest rule for target pixels (X .. X + N) of row Y.
void NEARESTBLOCK(const JOB& J, int32_t X, int32_t Y, int32_t N, const uint32_t* D, uint32_t* OUT) noexcept {
    int32_t AT[BLOCK];
    const int64_t U = J.U0 + int64_t{X} * J.UX + int64_t{Y} * J.UY;
    const int64_t V = J.V0 + int64_t{X} * J.VX + int64_t{Y} * J.VY;
    NEARESTOFFSETS(U, V, J.UX, J.VX, N, J.FW - 1, J.FH - 1, static_cast<int32_t>(J.PITCH / 4), AT);
    NEARESTPIXELS(reinterpret_cast<const uint32_t*>(J.TEXELS), AT, N, J.OPACITY, J.MASKED, J.METHOD == PSET, D, OUT);
}

// A texel premultiplied: each colour channel c x a / 255 rounded, 0 for a
// masked texel. Written without branches, for the vector loop below.
[[gnu::always_inline]] inline uint32_t PREMULTIPLIEDTEXEL(uint32_t T, bool MASKED) noexcept {
    const uint32_t A = T >> 24;
    const uint32_t P = A << 24 | DIV255PAIR((T & LOW) * A + ROUNDING) | DIV255PAIR((T >> 8 & 0xFFu) * A + ROUNDING) << 8;
    return MASKED && (T & 0x00FFFFFFu) == MASKCOLOR ? 0u : P;
}

// ((256 - F) A + F B + 128) >> 8 on the two 8-bit fields of A and B masked
// by LOW; every field stays below 65536.
[[gnu::always_inline]] inline uint32_t LERPPAIR(uint32_t A, uint32_t B, uint32_t F) noexcept {
    return ((A & LOW) * (256u - F) + (B & LOW) * F + 0x00800080u) >> 8 & LOW;
}

// Where the four texels around each sample point lie (offsets in pixels
// from the frame's first texel) and the point's weights, for MIXBLOCK.
struct QUADS {
    int32_t A00[BLOCK], A10[BLOCK], A01[BLOCK], A11[BLOCK];
    uint32_t FX[BLOCK], FY[BLOCK], K[BLOCK];
};

// The places and weights of N sample points, U and V already moved back by
// half a texel: whole parts in the high words, the weights in the top byte
// of the low words.
ORVEX_KERNEL(BILINEARPLACES, (int64_t U, int64_t V, int64_t UX, int64_t VX, int32_t N, int32_t MAXU, int32_t MAXV, int32_t ROWPIXELS, QUADS& Q), (U, V, UX, VX, N, MAXU, MAXV, ROWPIXELS, Q)) {
    for (int32_t I = 0; I < N; ++I, U += UX, V += VX) {
        const auto IU = static_cast<int32_t>(static_cast<uint64_t>(U) >> 32);
        const auto IV = static_cast<int32_t>(static_cast<uint64_t>(V) >> 32);
        const int32_t X0 = IU < 0 ? 0 : (IU > MAXU ? MAXU : IU), X1 = IU + 1 < 0 ? 0 : (IU + 1 > MAXU ? MAXU : IU + 1);
        const int32_t Y0 = IV < 0 ? 0 : (IV > MAXV ? MAXV : IV), Y1 = IV + 1 < 0 ? 0 : (IV + 1 > MAXV ? MAXV : IV + 1);
        Q.A00[I] = Y0 * ROWPIXELS + X0;
        Q.A10[I] = Y0 * ROWPIXELS + X1;
        Q.A01[I] = Y1 * ROWPIXELS + X0;
        Q.A11[I] = Y1 * ROWPIXELS + X1;
        Q.FX[I] = static_cast<uint32_t>(U) >> 24;
        Q.FY[I] = static_cast<uint32_t>(V) >> 24;
    }
}

// The bilinear mix of N sample points, premultiplied, times K / 255.
ORVEX_KERNEL(MIXBLOCK, (const uint32_t* __restrict TEXELS, const QUADS& Q, int32_t N, bool MASKED, uint32_t* __restrict OUT), (TEXELS, Q, N, MASKED, OUT)) {
    for (int32_t I = 0; I < N; ++I) {
        const uint32_t P00 = PREMULTIPLIEDTEXEL(TEXELS[Q.A00[I]], MASKED);
        const uint32_t P10 = PREMULTIPLIEDTEXEL(TEXELS[Q.A10[I]], MASKED);
        const uint32_t P01 = PREMULTIPLIEDTEXEL(TEXELS[Q.A01[I]], MASKED);
        const uint32_t P11 = PREMULTIPLIEDTEXEL(TEXELS[Q.A11[I]], MASKED);
        const uint32_t FX = Q.FX[I], FY = Q.FY[I], K = Q.K[I];
        const uint32_t RB = LERPPAIR(LERPPAIR(P00, P10, FX), LERPPAIR(P01, P11, FX), FY);
        const uint32_t AG = LERPPAIR(LERPPAIR(P00 >> 8, P10 >> 8, FX), LERPPAIR(P01 >> 8, P11 >> 8, FX), FY);
        OUT[I] = DIV255PAIR(RB * K + ROUNDING) | DIV255PAIR(AG * K + ROUNDING) << 8;
    }
}

// MIXBLOCK for texels premultiplied already (a premultiplied copy of the frame).
ORVEX_KERNEL(MIXREADYBLOCK, (const uint32_t* __restrict TEXELS, const QUADS& Q, int32_t N, uint32_t* __restrict OUT), (TEXELS, Q, N, OUT)) {
    for (int32_t I = 0; I < N; ++I) {
        const uint32_t P00 = TEXELS[Q.A00[I]], P10 = TEXELS[Q.A10[I]];
        const uint32_t P01 = TEXELS[Q.A01[I]], P11 = TEXELS[Q.A11[I]];
        const uint32_t FX = Q.FX[I], FY = Q.FY[I], K = Q.K[I];
        const uint32_t RB = LERPPAIR(LERPPAIR(P00, P10, FX), LERPPAIR(P01, P11, FX), FY);
        const uint32_t AG = LERPPAIR(LERPPAIR(P00 >> 8, P10 >> 8, FX), LERPPAIR(P01 >> 8, P11 >> 8, FX), FY);
        OUT[I] = DIV255PAIR(RB * K + ROUNDING) | DIV255PAIR(AG * K + ROUNDING) << 8;
    }
}

// A premultiplied copy of the W x H frame (rows ROWPIXELS apart in the
// image), its rows packed W apart.
ORVEX_KERNEL(PREMULTIPLYFRAME, (const uint32_t* __restrict FROM, size_t ROWPIXELS, int32_t W, int32_t H, bool MASKED, uint32_t* __restrict TO), (FROM, ROWPIXELS, W, H, MASKED, TO)) {
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint32_t* S = FROM + static_cast<size_t>(Y) * ROWPIXELS;
        uint32_t* D = TO + static_cast<size_t>(Y) * static_cast<size_t>(W);
        for (int32_t X = 0; X < W; ++X) D[X] = PREMULTIPLIEDTEXEL(S[X], MASKED);
    }
}

// N premultiplied source pixels of the bilinear rule at the coverage levels
// LEVELS (or LEVEL for all).
void BILINEARBLOCK(const JOB& J, int32_t X, int32_t Y, int32_t N, const uint8_t* LEVELS, uint32_t LEVEL,
                   uint32_t* OUT) noexcept {
    thread_local QUADS Q;
    const int64_t U = J.U0 + int64_t{X} * J.UX + int64_t{Y} * J.UY - HALF32;
    const int64_t V = J.V0 + int64_t{X} * J.VX + int64_t{Y} * J.VY - HALF32;
    const auto ROWPIXELS = static_cast<int32_t>(J.READY ? static_cast<size_t>(J.FW) : J.PITCH / 4);
    BILINEARPLACES(U, V, J.UX, J.VX, N, J.FW - 1, J.FH - 1, ROWPIXELS, Q);
    for (int32_t I = 0; I < N; ++I) Q.K[I] = MUL255(J.OPACITY, LEVELS ? LEVELS[I] : LEVEL);
    if (J.READY) {
        MIXREADYBLOCK(J.READY, Q, N, OUT);
    } else {
        MIXBLOCK(reinterpret_cast<const uint32_t*>(J.TEXELS), Q, N, J.MASKED, OUT);
    }
}

// Pixels X .. X + N of row Y at the levels given (LEVELS, or LEVEL for all).
void RUNOF(const JOB& J, int32_t Y, int32_t X, int32_t N, const uint8_t* LEVELS, uint32_t LEVEL) {
    uint32_t* LINE = J.T.ROW(Y);
    uint32_t BUF[BLOCK];
    for (int32_t AT = 0; AT < N; AT += BLOCK) {
        const int32_t K = std::min(BLOCK, N - AT);
        uint32_t* D = LINE + X + AT;
        if (J.BILINEAR) {
            const uint8_t* LV = LEVELS ? LEVELS + AT : nullptr;
            BILINEARBLOCK(J, X + AT, Y, K, LV, LEVEL, BUF);
            PAINT::PREMULTIPLIED(J.METHOD, D, K, BUF);
        } else {
            NEARESTBLOCK(J, X + AT, Y, K, D, BUF);
            PAINT::STRAIGHT(J.METHOD, D, K, BUF);
        }
    }
}

void SPRITEROW(void* CONTEXT, const SCAN::ROW& R) {
    const JOB& J = *static_cast<const JOB*>(CONTEXT);
    for (int32_t I = 0; I < R.COUNT; ++I) {
        const SCAN::SPAN& S = R.SPANS[I];
        if (S.LEVEL >= 0) {
            if (S.LEVEL > 0) RUNOF(J, R.Y, S.X0, S.X1 - S.X0, nullptr, static_cast<uint32_t>(S.LEVEL));
            continue;
        }
        // pixels of level 0 are not covered: draw the runs between them
        const uint8_t* LV = R.COVER + (S.X0 - R.COVERX0);
        int32_t X = S.X0;
        while (X < S.X1) {
            while (X < S.X1 && LV[X - S.X0] == 0) ++X;
            int32_t E = X;
            while (E < S.X1 && LV[E - S.X0] != 0) ++E;
            if (E > X) RUNOF(J, R.Y, X, E - X, LV + (X - S.X0), 0);
            X = E;
        }
    }
}

}  // namespace

// ---- SPRITE ---------------------------------------------------------------------------------

SPRITE::SPRITE(const GRAPHICS::BITMAP& IMAGE) noexcept
    : SPRITE(IMAGE, {0, 0, static_cast<int32_t>(IMAGE.WIDTH()), static_cast<int32_t>(IMAGE.HEIGHT())}) {}

SPRITE::SPRITE(const GRAPHICS::BITMAP& IMAGE, const MATH::RECT& FRAMERECT) noexcept
    : PIMAGE(&IMAGE), RFRAME(FRAMERECT) {
    const double W = FRAMERECT.W < 1 ? IMAGE.WIDTH() : FRAMERECT.W;
    const double H = FRAMERECT.H < 1 ? IMAGE.HEIGHT() : FRAMERECT.H;
    PPIVOT = {W / 2, H / 2};
}

void SPRITE::FRAME(const SPRITESHEET& SHEET, int32_t NUMBER) noexcept {
    PIMAGE = SHEET.IMAGE();
    RFRAME = SHEET.FRAME(NUMBER);
    if (RFRAME.W < 1 || RFRAME.H < 1) PIMAGE = nullptr;  // an unknown frame draws nothing
}

void SPRITE::DRAWTO(GRAPHICS::BITMAP& DEST, double X, double Y) const { DRAWTO(DEST.HANDLE(), X, Y); }

void SPRITE::DRAWTO(gfx_image* DEST, double X, double Y) const {
    const auto M = static_cast<int32_t>(EMETHOD);
    if (!PIMAGE || !PAINT::SUPPORTED(M)) return;
    const gfx_image* SRC = PIMAGE->HANDLE();
    if (!SRC || SRC->bpp != 4) return;
    JOB J{};
    if (!PAINT::TARGETOF(DEST ? DEST : gfx_screen_buffer(), J.T)) return;
    const double SX = USABLESCALE(DSCALEX), SY = USABLESCALE(DSCALEY);
    if (SX == 0.0 || SY == 0.0) return;
    if (!(std::isfinite(X) && std::isfinite(Y) && std::isfinite(DANGLE) && std::isfinite(PPIVOT.X) &&
          std::isfinite(PPIVOT.Y))) {
        return;
    }
    // the frame, cut to the image; frame space keeps the frame's own origin
    const int64_t IW = SRC->width, IH = SRC->height;
    const int64_t FX0 = RFRAME.X, FY0 = RFRAME.Y;
    const int64_t FX1 = FX0 + (RFRAME.W < 1 ? IW : RFRAME.W), FY1 = FY0 + (RFRAME.H < 1 ? IH : RFRAME.H);
    const int64_t CX0 = std::max<int64_t>(FX0, 0), CY0 = std::max<int64_t>(FY0, 0);
    const int64_t CX1 = std::min(FX1, IW), CY1 = std::min(FY1, IH);
    if (CX0 >= CX1 || CY0 >= CY1) return;
    // the cut frame in frame space: [OX, OX + FW) x [OY, OY + FH)
    const auto OX = static_cast<double>(CX0 - FX0), OY = static_cast<double>(CY0 - FY0);
    J.FW = static_cast<int32_t>(CX1 - CX0);
    J.FH = static_cast<int32_t>(CY1 - CY0);
    J.TEXELS = PLATFORM::IMAGEPIXELS(SRC) + static_cast<size_t>(CY0) * SRC->pitch + static_cast<size_t>(CX0) * 4;
    J.PITCH = SRC->pitch;
    J.METHOD = M;
    J.OPACITY = NOPACITY;
    J.MASKED = ISTRUE(BMASKED);
    J.BILINEAR = EFILTER == SAMPLING::BILINEAR;

    double C = 1.0, S = 0.0;
    TURN(DANGLE, C, S);
    // forward: frame point p -> (X, Y) + R diag(SX, SY) (p - PIVOT)
    const auto PLACE = [&](double PX, double PY, double* OUT) {
        const double DX = SX * (PX - PPIVOT.X), DY = SY * (PY - PPIVOT.Y);
        OUT[0] = X + C * DX - S * DY;
        OUT[1] = Y + S * DX + C * DY;
    };
    double QUAD[8];
    PLACE(OX, OY, QUAD);
    PLACE(OX + J.FW, OY, QUAD + 2);
    PLACE(OX + J.FW, OY + J.FH, QUAD + 4);
    PLACE(OX, OY + J.FH, QUAD + 6);
    double XMIN = QUAD[0], XMAX = QUAD[0], YMIN = QUAD[1], YMAX = QUAD[1];
    for (int32_t I = 0; I < 4; ++I) {
        if (!std::isfinite(QUAD[2 * I]) || !std::isfinite(QUAD[2 * I + 1])) return;
        XMIN = std::min(XMIN, QUAD[2 * I]);
        XMAX = std::max(XMAX, QUAD[2 * I]);
        YMIN = std::min(YMIN, QUAD[2 * I + 1]);
        YMAX = std::max(YMAX, QUAD[2 * I + 1]);
    }
    if (XMAX <= 0.0 || YMAX <= 0.0 || XMIN >= J.T.W || YMIN >= J.T.H) return;

    // inverse, relative to the cut frame's top-left texel
    const double A = C / SX, B = S / SX, CC = -S / SY, D = C / SY;
    const double U00 = PPIVOT.X - OX + A * (0.5 - X) + B * (0.5 - Y);
    const double V00 = PPIVOT.Y - OY + CC * (0.5 - X) + D * (0.5 - Y);
    if (!(FIXED(A, J.UX) && FIXED(B, J.UY) && FIXED(CC, J.VX) && FIXED(D, J.VY) && FIXED(U00, J.U0) &&
          FIXED(V00, J.V0))) {
        return;
    }
    // a sprite drawn larger than its frame premultiplies the frame once
    // rather than four texels for every pixel
    thread_local std::vector<uint32_t> PREMULTIPLIEDCOPY;
    if (J.BILINEAR && std::abs(SX * SY) > 1.5) {
        PREMULTIPLIEDCOPY.resize(static_cast<size_t>(J.FW) * static_cast<size_t>(J.FH));
        PREMULTIPLYFRAME(reinterpret_cast<const uint32_t*>(J.TEXELS), J.PITCH / 4, J.FW, J.FH, J.MASKED,
                         PREMULTIPLIEDCOPY.data());
        J.READY = PREMULTIPLIEDCOPY.data();
    }
    thread_local SCAN::OUTLINE QUADRILATERAL;
    QUADRILATERAL.CLEAR();
    QUADRILATERAL.POLYGON(QUAD, 4, false);
    const SCAN::BOX CLIP{0, 0, J.T.W, J.T.H};
    SCAN::RASTERIZE(QUADRILATERAL, CLIP, SCAN::RULE::NONZERO, J.BILINEAR, SPRITEROW, &J);
}

// ---- SPRITESHEET ----------------------------------------------------------------------------

BOOLEAN SPRITESHEET::GRID(int32_t W, int32_t H, int32_t MARGIN, int32_t SPACING) {
    CLEAR();
    if (!PIMAGE || !PIMAGE->HANDLE() || W < 1 || H < 1 || MARGIN < 0 || SPACING < 0) return BOOLEAN::FALSE;
    const int64_t IW = PIMAGE->WIDTH(), IH = PIMAGE->HEIGHT();
    for (int64_t Y = MARGIN; Y + H <= IH - MARGIN; Y += int64_t{H} + SPACING) {
        for (int64_t X = MARGIN; X + W <= IW - MARGIN; X += int64_t{W} + SPACING) {
            FRAMES.push_back({static_cast<int32_t>(X), static_cast<int32_t>(Y), W, H});
        }
    }
    return TOBOOLEAN(!FRAMES.empty());
}

int32_t SPRITESHEET::ADDFRAME(const MATH::RECT& R, const std::string& NAME) {
    if (!PIMAGE || !PIMAGE->HANDLE() || R.W < 1 || R.H < 1 || R.X < 0 || R.Y < 0) return 0;
    if (int64_t{R.X} + R.W > PIMAGE->WIDTH() || int64_t{R.Y} + R.H > PIMAGE->HEIGHT()) return 0;
    FRAMES.push_back(R);
    const auto NUMBER = static_cast<int32_t>(FRAMES.size());
    if (!NAME.empty() && FRAMENUMBER(NAME) == 0) NAMES.push_back({NAME, NUMBER});
    return NUMBER;
}

void SPRITESHEET::CLEAR() noexcept {
    FRAMES.clear();
    NAMES.clear();
}

MATH::RECT SPRITESHEET::FRAME(int32_t NUMBER) const noexcept {
    if (NUMBER < 1 || NUMBER > FRAMECOUNT()) return {0, 0, 0, 0};
    return FRAMES[static_cast<size_t>(NUMBER - 1)];
}

int32_t SPRITESHEET::FRAMENUMBER(const std::string& NAME) const {
    for (const NAMED& N : NAMES) {
        if (N.NAME == NAME) return N.NUMBER;
    }
    return 0;
}

void SPRITESHEET::DRAWFRAME(GRAPHICS::BITMAP& DEST, int32_t NUMBER, int32_t X, int32_t Y,
                            GRAPHICS::RASTEROP METHOD) const {
    const MATH::RECT R = FRAME(NUMBER);
    if (!PIMAGE || R.W < 1) return;
    PIMAGE->DRAWTO(DEST, X, Y, R.X, R.Y, R.W, R.H, METHOD);
}

// ---- FRAMEANIMATION -------------------------------------------------------------------------

void FRAMEANIMATION::FRAMES(const int32_t* NUMBERS, int32_t COUNT) {
    STOP();
    LIST.clear();
    if (NUMBERS && COUNT > 0) LIST.assign(NUMBERS, NUMBERS + COUNT);
    ANIM.VALUE(1, 0.0);
}

void FRAMEANIMATION::FRAMES(std::initializer_list<int32_t> NUMBERS) {
    FRAMES(NUMBERS.begin(), static_cast<int32_t>(NUMBERS.size()));
}

void FRAMEANIMATION::RANGE(int32_t FIRST, int32_t LAST) {
    STOP();
    LIST.clear();
    ANIM.VALUE(1, 0.0);
    if (std::abs(int64_t{LAST} - FIRST) >= MAXRANGE) return;
    const int32_t STEP = LAST >= FIRST ? 1 : -1;
    for (int64_t N = FIRST;; N += STEP) {
        LIST.push_back(static_cast<int32_t>(N));
        if (N == LAST) break;
    }
}

void FRAMEANIMATION::PLAY(double DURATION, EFFECT::EASING E, BOOLEAN LOOP) {
    DDURATION = DURATION;
    ECURVE = E;
    LOOPING = ISTRUE(LOOP) && DURATION > 0.0;
    ANIM.STARTVALUE(1, 0.0);
    ANIM.ENDVALUE(1, static_cast<double>(LIST.size()));
    ANIM.PLAY(DURATION, E);
}

void FRAMEANIMATION::STOP() noexcept {
    LOOPING = false;
    EFFECT::REMOVEANIMATION(ANIM.LISTINDEX());
}

BOOLEAN FRAMEANIMATION::PLAYING() const noexcept { return TOBOOLEAN(LOOPING || ANIM.LISTINDEX() >= 0); }

int32_t FRAMEANIMATION::FRAME() {
    if (LIST.empty()) return 0;
    ANIM.ONFRAME();
    if (LOOPING && ISTRUE(ANIM.TARGETREACHED()) && ANIM.LISTINDEX() < 0) {
        ANIM.PLAY(DDURATION, ECURVE);
    }
    const double V = ANIM.VALUE();
    const double LAST = static_cast<double>(LIST.size() - 1);
    const double INDEX = std::isfinite(V) ? std::clamp(std::floor(V), 0.0, LAST) : 0.0;
    return LIST[static_cast<size_t>(INDEX)];
}

}  // namespace ORVEX::SPRITES
