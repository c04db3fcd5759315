// Convex polygons: see DIRECT.h.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "DIRECT.h"

namespace ORVEX::SHAPES::SCAN {

namespace {

// A straight edge as a function of one coordinate (t) giving the other (v),
// between its ends T0 < T1.
struct SIDE {
    double T0, V0, T1, V1, SLOPE;
    bool NARROW;  // so short along t that its slope may not be finite
    [[nodiscard]] double AT(double T) const noexcept {
        double V = V0 + (T - T0) * SLOPE;
        if (NARROW) V = V0 + (V1 - V0) * ((T - T0) / (T1 - T0));
        return std::clamp(V, std::min(V0, V1), std::max(V0, V1));
    }
};

SIDE SIDEOF(double TA, double VA, double TB, double VB) noexcept {
    if (TB < TA) {
        std::swap(TA, TB);
        std::swap(VA, VB);
    }
    const bool NARROW = !(TB - TA > 1e-9);
    return {TA, VA, TB, VB, NARROW ? 0.0 : (VB - VA) / (TB - TA), NARROW};
}

// Over each stretch of t between corners, the two sides that bound the
// polygon there: LOW (the smaller v) and HIGH.
struct STRETCHES {
    double CUTS[MOSTCONVEX];
    SIDE LOW[MOSTCONVEX - 1], HIGH[MOSTCONVEX - 1];
    int32_t N = 0;  // stretches; CUTS holds N + 1 places

    // The stretch holding T, from its ends inwards.
    [[nodiscard]] int32_t FIND(double T) const noexcept {
        int32_t M = 0;
        while (M + 1 < N && T >= CUTS[M + 1]) ++M;
        return M;
    }
};

// The stretches along axis T (0: x, 1: y) of the corners P; false when the
// polygon has no extent along it. SIGN is that of the polygon's area.
bool STRETCHESOF(const double* P, int32_t COUNT, int T, double SIGN, STRETCHES& S) {
    const int V = 1 - T;
    int32_t DISTINCT = 0;  // the corners' places along T, rising, each once
    for (int32_t I = 0; I < COUNT; ++I) {
        const double C = P[2 * I + T];
        int32_t AT = DISTINCT;
        while (AT > 0 && S.CUTS[AT - 1] > C) --AT;
        if (AT > 0 && S.CUTS[AT - 1] == C) continue;
        for (int32_t K = DISTINCT; K > AT; --K) S.CUTS[K] = S.CUTS[K - 1];
        S.CUTS[AT] = C;
        ++DISTINCT;
    }
    if (DISTINCT < 2) return false;
    S.N = DISTINCT - 1;
    // going the positive way along x, a positive polygon (clockwise on the
    // screen, y down) has its inside at larger y; along y, at smaller x
    for (int32_t I = 0; I < COUNT; ++I) {
        const double* A = P + 2 * I;
        const double* B = P + 2 * ((I + 1) % COUNT);
        if (A[T] == B[T]) continue;
        const bool FORWARD = B[T] > A[T];
        const bool LOWSIDE = T == 0 ? (FORWARD == (SIGN > 0)) : (FORWARD != (SIGN > 0));
        const SIDE E = SIDEOF(A[T], A[V], B[T], B[V]);
        for (int32_t M = 0; M < S.N; ++M) {
            if (S.CUTS[M] >= E.T0 && S.CUTS[M + 1] <= E.T1) (LOWSIDE ? S.LOW : S.HIGH)[M] = E;
        }
    }
    return true;
}

// The mean of clamp(v, 0, 1) as v runs straight from A to B: each form
// below is free of cancellation where it is used.
[[gnu::always_inline]] inline double RAMP(double A, double B) noexcept {
    if (A > B) std::swap(A, B);
    if (B <= 0.0) return 0.0;
    if (A >= 1.0) return 1.0;
    if (A >= 0.0 && B <= 1.0) return 0.5 * (A + B);
    const double D = B - A;
    if (A >= 0.0) return 1.0 - (1.0 - A) * (1.0 - A) / (2.0 * D);
    if (B <= 1.0) return B * B / (2.0 * D);
    return (B - 0.5) / D;
}

struct SCRATCH {
    std::vector<uint8_t> COVER;
    std::vector<SPAN> SPANS;
};

thread_local SCRATCH WORK;

}  // namespace

void RASTERIZECONVEX(const double* XY, int32_t COUNT, const BOX& CLIP, ROWSINK SINK, void* CONTEXT) {
    if (!XY || COUNT < 3 || COUNT > MOSTCONVEX || CLIP.EMPTY() || !SINK) return;
    double AREA = 0.0;
    for (int32_t I = 0; I < COUNT; ++I) {
        const int32_t J = (I + 1) % COUNT;
        AREA += XY[2 * I] * XY[2 * J + 1] - XY[2 * J] * XY[2 * I + 1];
    }
    if (!(AREA != 0.0)) return;
    const double SIGN = AREA > 0.0 ? 1.0 : -1.0;
    STRETCHES COLS, ROWS;  // over x: the top and bottom sides; over y: the left and right ones
    if (!STRETCHESOF(XY, COUNT, 0, SIGN, COLS) || !STRETCHESOF(XY, COUNT, 1, SIGN, ROWS)) return;
    const double XMIN = COLS.CUTS[0], XMAX = COLS.CUTS[COLS.N];
    const double YMIN = ROWS.CUTS[0], YMAX = ROWS.CUTS[ROWS.N];
    const auto Y0 = static_cast<int32_t>(std::max<double>(CLIP.T, std::floor(YMIN)));
    const auto Y1 = static_cast<int32_t>(std::min<double>(CLIP.B, std::ceil(YMAX)));
    const auto CELLOF = [&CLIP](double X) { return static_cast<int32_t>(std::clamp<double>(X, CLIP.L, CLIP.R)); };

    SCRATCH& S = WORK;
    const auto WIDTH = static_cast<size_t>(CLIP.R - CLIP.L);
    if (S.COVER.size() < WIDTH) S.COVER.resize(WIDTH);
    uint8_t* const COVER = S.COVER.data();
    // the left and right ends of the polygon's cut at height Y, for rising Y:
    // the band's top is the band above's bottom
    int32_t YM = 0;
    const auto CUTAT = [&ROWS, &YM](double Y, double& XL, double& XR) {
        while (YM + 1 < ROWS.N && Y >= ROWS.CUTS[YM + 1]) ++YM;
        XL = ROWS.LOW[YM].AT(Y);
        XR = ROWS.HIGH[YM].AT(Y);
    };
    double YA = std::max<double>(Y0, YMIN), LA = 0.0, RA = 0.0;
    CUTAT(YA, LA, RA);
    for (int32_t Y = Y0; Y < Y1; ++Y) {
        const double TOP = Y, BOTTOM = Y + 1.0;
        // the pixels the band touches: its cut's ends at its top and bottom,
        // and the corners between
        const int32_t MA = YM;
        const double YB = std::min(BOTTOM, YMAX);
        double LB = 0.0, RB = 0.0;
        CUTAT(YB, LB, RB);
        double XL = std::min(LA, LB), XR = std::max(RA, RB);
        for (int32_t C = MA + 1; C <= YM && C < ROWS.N; ++C) {
            if (ROWS.CUTS[C] > YA && ROWS.CUTS[C] < YB) {
                XL = std::min(XL, ROWS.LOW[C].AT(ROWS.CUTS[C]));
                XR = std::max(XR, ROWS.HIGH[C].AT(ROWS.CUTS[C]));
            }
        }
        // and those it covers whole: inside the cut at every height of the
        // band, that is at its top and its bottom (the polygon is convex)
        const bool INSIDE = TOP >= YMIN && BOTTOM <= YMAX;
        const double FL = std::max(LA, LB), FR = std::min(RA, RB);
        YA = YB;
        LA = LB;
        RA = RB;
        const int32_t K0 = CELLOF(std::floor(XL)), K1 = CELLOF(std::ceil(XR));
        if (K0 >= K1) continue;
        int32_t F0 = K0, F1 = K0;
        if (INSIDE && FR - FL >= 1.0) {
            F0 = CELLOF(std::ceil(FL));
            F1 = CELLOF(std::floor(FR));
            if (F0 >= F1) F0 = F1 = K0;
        }
        // each other pixel: over its columns, the part of the band between
        // the top side and the bottom side, stretch by stretch; a pixel
        // inside one stretch takes its two sides at its two edges
        const auto PARTIAL = [&](int32_t FROM, int32_t TO) {
            int32_t K = FROM;
            int32_t M = COLS.FIND(std::max<double>(K, XMIN));
            while (K < TO) {
                const double LO = COLS.CUTS[M], HI = COLS.CUTS[M + 1];
                const SIDE& T = COLS.LOW[M];
                const SIDE& B = COLS.HIGH[M];
                if (K >= LO && K + 1.0 <= HI) {
                    const auto LAST = static_cast<int32_t>(std::min<double>(TO, std::floor(HI)));
                    const double TT = T.V0 - TOP - T.T0 * T.SLOPE, BB = B.V0 - TOP - B.T0 * B.SLOPE;
                    double TL = TT + K * T.SLOPE, BL = BB + K * B.SLOPE;
                    for (; K < LAST; ++K) {
                        const double TR = TT + (K + 1.0) * T.SLOPE, BR = BB + (K + 1.0) * B.SLOPE;
                        COVER[K - CLIP.L] = static_cast<uint8_t>(LEVELOF(RAMP(BL, BR) - RAMP(TL, TR)));
                        TL = TR;
                        BL = BR;
                    }
                    while (M + 1 < COLS.N && K >= COLS.CUTS[M + 1]) ++M;
                    continue;
                }
                // a pixel holding a corner's x, or the polygon's ends
                double X = std::max<double>(K, XMIN);
                const double END = std::min<double>(K + 1.0, XMAX);
                double AREA = 0.0;
                while (X < END) {
                    while (M + 1 < COLS.N && X >= COLS.CUTS[M + 1]) ++M;
                    const double XE = std::min(END, COLS.CUTS[M + 1]);
                    const SIDE& TS = COLS.LOW[M];
                    const SIDE& BS = COLS.HIGH[M];
                    AREA += (XE - X) * (RAMP(BS.AT(X) - TOP, BS.AT(XE) - TOP) - RAMP(TS.AT(X) - TOP, TS.AT(XE) - TOP));
                    X = XE;
                }
                COVER[K - CLIP.L] = static_cast<uint8_t>(LEVELOF(AREA));
                ++K;
                while (M + 1 < COLS.N && K >= COLS.CUTS[M + 1]) ++M;
            }
        };
        std::vector<SPAN>& SPANS = S.SPANS;
        SPANS.clear();
        if (F0 < F1) {
            PARTIAL(K0, F0);
            if (K0 < F0) SPANS.push_back({K0, F0, -1});
            SPANS.push_back({F0, F1, 255});
            PARTIAL(F1, K1);
            if (F1 < K1) SPANS.push_back({F1, K1, -1});
        } else {
            PARTIAL(K0, K1);
            SPANS.push_back({K0, K1, -1});
        }
        SINK(CONTEXT, ROW{Y, SPANS.data(), static_cast<int32_t>(SPANS.size()), COVER, CLIP.L});
    }
}

}  // namespace ORVEX::SHAPES::SCAN
