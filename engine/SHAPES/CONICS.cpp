// Discs, rings and ellipses: see DIRECT.h.
#include "DIRECT.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ORVEX::SHAPES::SCAN {

namespace {

// asin(S) - S: what the arc of a segment whose chord turns by asin(S) has
// beyond the sine. A series where it converges fast (its next term is
// below 1e-12 of the first there), the functions elsewhere.
double ASINEXCESS(double S) noexcept {
    if (S < 0.125) {
        const double S2 = S * S;
        return S * S2 *
               (1.0 / 6 + S2 * (3.0 / 40 + S2 * (5.0 / 112 + S2 * (35.0 / 1152 + S2 * (63.0 / 2816 + S2 * (231.0 / 13312))))));
    }
    return std::asin(std::min(S, 1.0)) - S;
}

// One quarter of an ellipse with radii A and B, in coordinates from its
// centre with u to the side and w away from the centre row, both at least
// 0: the curve w = f(u) falls from B to 0, and its inverse u = g(w) from A.
//
// The part of the cell [U0, U1] x [W0, W1] inside it, given F0 = f(U0),
// F1 = f(U1), G0 = g(W0) and G1 = g(W1) (so G1 <= G0 and F1 <= F0). Left of
// u = G1 the curve is above the cell (full columns), right of u = G0 below
// it (empty ones); between P and Q it runs inside, and the area under it is
// the trapezoid under its chord and the segment between chord and curve.
// The segment's chord turns by the angle whose sine is S (in the circle the
// ellipse is when u is scaled by B / A); its area is AB / 2 (asin S - S).
[[gnu::always_inline]] inline double QUARTERAREA(double U0, double U1, double F0, double F1, double W0, double W1,
                                                 double G0, double G1, double AB) noexcept {
    if (G0 <= U0) return 0.0;
    const double H = W1 - W0;
    if (G1 >= U1) return (U1 - U0) * H;
    const bool ENTERSLEFT = G1 <= U0;  // the curve is already below W1 at U0
    const double P = ENTERSLEFT ? U0 : G1, FP = ENTERSLEFT ? F0 : W1;
    const bool LEAVESRIGHT = G0 >= U1;  // still above W0 at U1
    const double Q = LEAVESRIGHT ? U1 : G0, FQ = LEAVESRIGHT ? F1 : W0;
    const double S = std::max(0.0, (Q * FP - P * FQ) / AB);
    return (P - U0) * H + (Q - P) * (0.5 * (FP + FQ) - W0) + 0.5 * AB * ASINEXCESS(S);
}

// One row band of a quarter: the band's w range and the half-widths there.
struct PART {
    double W0, W1, G0, G1;
};

// An ellipse, the square roots it needs in the box it is drawn in, and what
// one row band of it looks like.
struct CURVE {
    double CX, CY, A, B, AB;
    int32_t K0, Y0;             // the first column line and row line kept
    const double* H = nullptr;  // f at the column lines x = K0, K0 + 1, ...
    const double* G = nullptr;  // g at the row lines y = Y0, Y0 + 1, ...

    // The band of row Y: one quarter's part, or two when the band holds the
    // centre line. FULL: the half-width within which every column of the
    // band is inside; OUTER: beyond which none of it is.
    PART PARTS[2];
    int32_t N = 0;
    double FULL = 0.0, OUTER = 0.0;

    void ROW(int32_t Y) noexcept {
        const double TOP = CY - Y, BOTTOM = TOP - 1.0;  // w at the band's top and bottom lines
        const double GTOP = G[Y - Y0], GBOTTOM = G[Y + 1 - Y0];
        if (BOTTOM >= 0.0) {
            PARTS[0] = {BOTTOM, TOP, GBOTTOM, GTOP};
            N = 1;
        } else if (TOP <= 0.0) {
            PARTS[0] = {-TOP, -BOTTOM, GTOP, GBOTTOM};
            N = 1;
        } else {
            PARTS[0] = {0.0, TOP, A, GTOP};
            PARTS[1] = {0.0, -BOTTOM, A, GBOTTOM};
            N = 2;
        }
        FULL = N == 1 ? PARTS[0].G1 : std::min(PARTS[0].G1, PARTS[1].G1);
        OUTER = N == 1 ? PARTS[0].G0 : A;
    }

    double QUARTER(double U0, double U1, double F0, double F1) const noexcept {
        double S = QUARTERAREA(U0, U1, F0, F1, PARTS[0].W0, PARTS[0].W1, PARTS[0].G0, PARTS[0].G1, AB);
        if (N == 2) S += QUARTERAREA(U0, U1, F0, F1, PARTS[1].W0, PARTS[1].W1, PARTS[1].G0, PARTS[1].G1, AB);
        return S;
    }

    /// The area of pixel (K, Y) inside, Y the last row given to ROW.
    double CELL(int32_t K) const noexcept {
        const double UL = K - CX, UR = UL + 1.0;
        const double HL = H[K - K0], HR = H[K + 1 - K0];
        if (UR <= 0.0) return QUARTER(-UR, -UL, HR, HL);
        if (UL >= 0.0) return QUARTER(UL, UR, HL, HR);
        return QUARTER(0.0, -UL, B, HL) + QUARTER(0.0, UR, B, HR);  // the column holds the centre line
    }
};

// R x sqrt(1 - (D / S)^2), 0 from S on.
double HALFCHORD(double D, double S, double R) noexcept {
    const double T = std::abs(D) / S;
    return T < 1.0 ? R * std::sqrt((1.0 - T) * (1.0 + T)) : 0.0;
}

struct SCRATCH {
    std::vector<double> ROOTS;
    std::vector<uint8_t> COVER;
    std::vector<SPAN> SPANS;
    std::vector<SPAN> HALF;  // a mirrored row's right half
};

thread_local SCRATCH WORK;

// Pixels [LO, HI) of the box's columns: where the band is touched
// (half-width OUTER) and where it is full (FULL).
struct RANGES {
    int32_t LO, HI, FULLLO, FULLHI;
};

RANGES RANGESOF(const CURVE& C, bool PRESENT, int32_t K0, int32_t K1) noexcept {
    if (!PRESENT || !(C.OUTER > 0.0)) return {K0, K0, K0, K0};
    const auto CUT = [K0, K1](double V) { return static_cast<int32_t>(std::clamp<double>(V, K0, K1)); };
    RANGES R{CUT(std::floor(C.CX - C.OUTER)), CUT(std::ceil(C.CX + C.OUTER)), K0, K0};
    if (C.FULL > 0.0) {
        R.FULLLO = CUT(std::ceil(C.CX - C.FULL));
        R.FULLHI = CUT(std::floor(C.CX + C.FULL));
        if (R.FULLLO >= R.FULLHI) R.FULLLO = R.FULLHI = K0;
    }
    if (R.LO >= R.HI) R.LO = R.HI = K0;
    return R;
}

bool IN(int32_t K, int32_t LO, int32_t HI) noexcept { return K >= LO && K < HI; }

// Eight numbers in rising order by a fixed network of 19 exchanges, written
// out so that they stay in registers (the order of a row's cuts changes from
// row to row, and branches would guess it wrong).
[[gnu::always_inline]] inline void EXCHANGE(int32_t& A, int32_t& B) noexcept {
    const int32_t LO = std::min(A, B), HI = std::max(A, B);
    A = LO;
    B = HI;
}
[[gnu::always_inline]] inline void SORT8(int32_t (&V)[8]) noexcept {
    EXCHANGE(V[0], V[2]), EXCHANGE(V[1], V[3]), EXCHANGE(V[4], V[6]), EXCHANGE(V[5], V[7]);
    EXCHANGE(V[0], V[4]), EXCHANGE(V[1], V[5]), EXCHANGE(V[2], V[6]), EXCHANGE(V[3], V[7]);
    EXCHANGE(V[0], V[1]), EXCHANGE(V[2], V[3]), EXCHANGE(V[4], V[5]), EXCHANGE(V[6], V[7]);
    EXCHANGE(V[2], V[4]), EXCHANGE(V[3], V[5]);
    EXCHANGE(V[1], V[4]), EXCHANGE(V[3], V[6]);
    EXCHANGE(V[1], V[2]), EXCHANGE(V[3], V[4]), EXCHANGE(V[5], V[6]);
}

}  // namespace

void RASTERIZERING(double CX, double CY, double A, double B, double AI, double BI, const BOX& CLIP, ROWSINK SINK,
                   void* CONTEXT) {
    if (!(A > 0.0 && B > 0.0) || CLIP.EMPTY() || !SINK) return;
    const bool HOLE = AI > 0.0 && BI > 0.0;
    const double TOP = std::max<double>(CLIP.T, std::floor(CY - B)), BOTTOM = std::min<double>(CLIP.B, std::ceil(CY + B));
    const double LEFT = std::max<double>(CLIP.L, std::floor(CX - A)), RIGHT = std::min<double>(CLIP.R, std::ceil(CX + A));
    if (!(TOP < BOTTOM && LEFT < RIGHT)) return;
    const auto Y0 = static_cast<int32_t>(TOP), Y1 = static_cast<int32_t>(BOTTOM);
    const auto K0 = static_cast<int32_t>(LEFT), K1 = static_cast<int32_t>(RIGHT);
    const auto COLUMNS = static_cast<size_t>(K1 - K0) + 1, ROWS = static_cast<size_t>(Y1 - Y0) + 1;

    // the curves' heights at the column lines and half-widths at the row
    // lines of the box, outer then inner
    SCRATCH& S = WORK;
    if (S.ROOTS.size() < 2 * (COLUMNS + ROWS)) S.ROOTS.resize(2 * (COLUMNS + ROWS));
    double* const ROOTS = S.ROOTS.data();
    const CURVE OUTSET{CX, CY, A, B, A * B, K0, Y0, ROOTS, ROOTS + COLUMNS, {}, 0, 0.0, 0.0};
    const CURVE INSET{CX, CY, AI, BI, AI * BI, K0, Y0, ROOTS + COLUMNS + ROWS, ROOTS + 2 * COLUMNS + ROWS, {}, 0, 0.0, 0.0};
    CURVE OUT = OUTSET, INNER = INSET;
    for (size_t I = 0; I < COLUMNS; ++I) ROOTS[I] = HALFCHORD(K0 + static_cast<double>(I) - CX, A, B);
    for (size_t I = 0; I < ROWS; ++I) ROOTS[COLUMNS + I] = HALFCHORD(Y0 + static_cast<double>(I) - CY, B, A);
    if (HOLE) {
        double* const H = ROOTS + COLUMNS + ROWS;
        for (size_t I = 0; I < COLUMNS; ++I) H[I] = HALFCHORD(K0 + static_cast<double>(I) - CX, AI, BI);
        for (size_t I = 0; I < ROWS; ++I) H[COLUMNS + I] = HALFCHORD(Y0 + static_cast<double>(I) - CY, BI, AI);
    }

    if (S.COVER.size() < COLUMNS) S.COVER.resize(COLUMNS);
    uint8_t* const COVER = S.COVER.data();  // levels of the pixels from K0 on
    std::vector<SPAN>& SPANS = S.SPANS;
    std::vector<SPAN>& HALF = S.HALF;
    // A shape centred on the lines or centres of the pixel grid (every
    // integer form) that the clip does not cut is the same on both sides of
    // its centre lines: a quarter of it is computed and the rest mirrored,
    // column MX - 1 - K being column K's image and row MY - 1 - Y row Y's.
    const double MX = 2.0 * CX, MY = 2.0 * CY;
    const bool MIRRORED = MX == std::floor(MX) && MY == std::floor(MY) && std::floor(CX - A) >= CLIP.L &&
                          std::ceil(CX + A) <= CLIP.R && std::floor(CY - B) >= CLIP.T && std::ceil(CY + B) <= CLIP.B;
    const int64_t MIRRORX = MIRRORED ? static_cast<int64_t>(MX) : 0, MIRRORY = MIRRORED ? static_cast<int64_t>(MY) : 0;
    const auto MIDDLE = static_cast<int32_t>(MIRRORX / 2);  // the first column that is its image or right of it
    const int32_t LAST = MIRRORED ? static_cast<int32_t>((MIRRORY + 1) / 2) : Y1;  // rows computed: [Y0, LAST)
    const auto ADD = [](std::vector<SPAN>& TO, int32_t X0, int32_t X1, int32_t LEVEL) {
        if (!TO.empty() && TO.back().X1 == X0 && TO.back().LEVEL == LEVEL) {
            TO.back().X1 = X1;
        } else {
            TO.push_back({X0, X1, LEVEL});
        }
    };
    for (int32_t Y = Y0; Y < LAST; ++Y) {
        OUT.ROW(Y);
        if (HOLE) INNER.ROW(Y);
        const RANGES O = RANGESOF(OUT, true, K0, K1), I = RANGESOF(INNER, HOLE, K0, K1);
        const int32_t FROM = MIRRORED ? std::max(O.LO, MIDDLE) : O.LO;
        if (FROM >= O.HI) continue;
        // the row's pixels fall into runs between these places, each run
        // either full, empty (inside the hole) or computed pixel by pixel
        int32_t CUTS[8] = {O.LO, O.HI, O.FULLLO, O.FULLHI, I.LO, I.HI, I.FULLLO, I.FULLHI};
        for (int32_t& C : CUTS) C = std::clamp(C, FROM, O.HI);
        SORT8(CUTS);
        std::vector<SPAN>& RUNS = MIRRORED ? HALF : SPANS;
        RUNS.clear();
        for (int32_t C = 0; C + 1 < 8; ++C) {
            const int32_t X0 = CUTS[C], X1 = CUTS[C + 1];
            if (X0 >= X1 || IN(X0, I.FULLLO, I.FULLHI)) continue;
            const bool FULL = IN(X0, O.FULLLO, O.FULLHI), HOLED = IN(X0, I.LO, I.HI);
            if (FULL && !HOLED) {
                ADD(RUNS, X0, X1, 255);
                continue;
            }
            for (int32_t K = X0; K < X1; ++K) {
                const double AREA = (FULL ? 1.0 : OUT.CELL(K)) - (HOLED ? INNER.CELL(K) : 0.0);
                COVER[K - K0] = static_cast<uint8_t>(LEVELOF(AREA));
            }
            ADD(RUNS, X0, X1, -1);
        }
        if (RUNS.empty()) continue;
        if (MIRRORED) {  // the left half: the right one's image, less the middle column
            SPANS.clear();
            for (size_t R = HALF.size(); R-- > 0;) {
                const SPAN& H = HALF[R];
                const auto L0 = static_cast<int32_t>(MIRRORX - H.X1), L1 = static_cast<int32_t>(std::min<int64_t>(MIRRORX - H.X0, MIDDLE));
                if (L0 >= L1) continue;
                if (H.LEVEL < 0) {
                    for (int32_t K = L0; K < L1; ++K) COVER[K - K0] = COVER[MIRRORX - 1 - K - K0];
                }
                ADD(SPANS, L0, L1, H.LEVEL);
            }
            for (const SPAN& H : HALF) ADD(SPANS, H.X0, H.X1, H.LEVEL);
        }
        const ROW LINE{Y, SPANS.data(), static_cast<int32_t>(SPANS.size()), COVER, K0};
        SINK(CONTEXT, LINE);
        if (MIRRORED && MIRRORY - 1 - Y != Y) SINK(CONTEXT, ROW{static_cast<int32_t>(MIRRORY - 1 - Y), LINE.SPANS, LINE.COUNT, COVER, K0});
    }
}

}  // namespace ORVEX::SHAPES::SCAN
