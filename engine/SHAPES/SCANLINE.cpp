#include "SCANLINE.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <numbers>

namespace ORVEX::SHAPES::SCAN {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double HALFPI = PI / 2;
constexpr double TWOPI = 2 * PI;

// cos and sin of k quarter turns, exactly.
constexpr double QCOS[4] = {1.0, 0.0, -1.0, 0.0};
constexpr double QSIN[4] = {0.0, 1.0, 0.0, -1.0};

bool FINITE(double V) noexcept { return std::isfinite(V); }

// ---- Evaluating edges -----------------------------------------------------------------

double LINEX(const EDGE& E, double Y) noexcept {
    if (Y <= E.YMIN) return E.XTOP;
    if (Y >= E.YMAX) return E.XBOT;
    // product first: with end points on a half-pixel grid it is exact, and so
    // is an intercept that falls exactly on a pixel centre
    return E.X0 + ((E.X1 - E.X0) * (Y - E.Y0)) / (E.Y1 - E.Y0);
}

// Arc helpers: centre (X0, Y0), radii (X1, Y1), parameter in [0, 2 pi).
bool COSPOSITIVE(uint8_t Q) noexcept { return Q == 0 || Q == 3; }

double ARCX(const EDGE& E, double Y) noexcept {
    if (Y <= E.YMIN) return E.XTOP;
    if (Y >= E.YMAX) return E.XBOT;
    const double S = std::clamp((Y - E.Y0) / E.Y1, -1.0, 1.0);
    const double C = std::sqrt((1.0 - S) * (1.0 + S));
    return E.X0 + (COSPOSITIVE(E.QUADRANT) ? E.X1 * C : -E.X1 * C);
}

// The same by the edge's slope, for the rows' bands: no division, and exact
// enough for areas (the aliased rule keeps LINEX).
double LINEXBYSLOPE(const EDGE& E, double Y) noexcept {
    if (Y <= E.YMIN) return E.XTOP;
    if (Y >= E.YMAX) return E.XBOT;
    const double X = E.X0 + (Y - E.Y0) * E.SLOPE;
    return std::isfinite(X) ? X : LINEX(E, Y);  // a nearly flat edge's slope may not be finite
}

double EDGEX(const EDGE& E, double Y) noexcept { return E.ARC ? ARCX(E, Y) : LINEX(E, Y); }

// ---- Row pieces -------------------------------------------------------------------------

// A straight piece of an edge inside one row band, top to bottom, with its
// x inside [L, R].
struct PIECE {
    double XA, YA, XB, YB;
    int32_t DIR;
};



// The cells a band changed: one bit each, and the first and last word of
// bits in use, so that the sweep reads only those.
struct TOUCHES {
    uint64_t* BITS = nullptr;
    int32_t LOWORD = INT32_MAX;
    int32_t HIWORD = -1;
};

// What one conversion needs, kept between calls so that drawing allocates
// only while the largest shape so far grows.
struct SCRATCH {
    std::vector<int32_t> ORDER;
    std::vector<int32_t> ACTIVE;
    std::vector<PIECE> PIECES;
    std::vector<double> ACC;
    std::vector<uint8_t> COVER;
    std::vector<uint64_t> TOUCHED;  // one bit per cell that the band changed
    TOUCHES MARKS;                  // the bits and the words they lie in
    std::vector<SPAN> SPANS;
    std::vector<double> EVENTS;
    std::vector<double> EVENTSCRATCH;
    std::vector<std::pair<double, double>> SLICES;
    struct SUB {
        double X0, X1;
        int32_t DIR;
    };
    std::vector<SUB> SUBS;
    struct CROSSING {
        double X;
        int32_t DIR;
    };
    std::vector<CROSSING> CROSSINGS;
};

thread_local SCRATCH WORK;

// ---- Accumulation ---------------------------------------------------------------------

// Marks cells FROM to TO (both included) as touched.
inline void MARK(TOUCHES& T, int32_t FROM, int32_t TO) noexcept {
    for (int32_t K = FROM; K <= TO; ++K) T.BITS[static_cast<uint32_t>(K) >> 6] |= uint64_t{1} << (K & 63);
    T.LOWORD = std::min(T.LOWORD, FROM >> 6);
    T.HIWORD = std::max(T.HIWORD, TO >> 6);
}

// Adds the straight piece from (X0, Y0) at the top to (X1, Y1) at the bottom,
// x relative to the box's left side and y to the band's top, 0 <= y <= 1,
// with weight W: after the running sum, each cell gains W x the area of the
// cell that lies right of the piece within its rows.
void ACCUMULATE(double* ACC, TOUCHES& TOUCHED, double X0, double Y0, double X1, double Y1, double W) {
    const double DY = Y1 - Y0;
    if (!(DY > 0.0)) return;
    const double XL = std::min(X0, X1), XR = std::max(X0, X1);
    const auto IL = static_cast<int32_t>(std::floor(XL));
    const auto IR = static_cast<int32_t>(std::floor(XR));
    MARK(TOUCHED, IL, IR + 1);
    if (IL == IR) {
        const double M = 0.5 * (X0 + X1) - IL;
        ACC[IL] += W * DY * (1.0 - M);
        ACC[IL + 1] += W * DY * M;
        return;
    }
    const double DYDX = DY / (XR - XL);
    for (int32_t K = IL; K <= IR; ++K) {
        const double A = K == IL ? XL : static_cast<double>(K);
        const double B = K == IR ? XR : static_cast<double>(K + 1);
        const double H = W * (B - A) * DYDX;
        const double M = 0.5 * (A + B) - K;
        ACC[K] += H * (1.0 - M);
        ACC[K + 1] += H * M;
    }
}


// Where the pieces of a band go: straight into the accumulator (shapes that
// need no slicing) or into a list for slicing.
struct BANDOUT {
    bool DIRECT;
    std::vector<PIECE>* PIECES;
    double* ACC;
    TOUCHES* TOUCHED;
    double TOP;
    double L;
    void SEGMENT(double XA, double YA, double XB, double YB, int32_t DIR) const {
        if (DIRECT) {
            ACCUMULATE(ACC, *TOUCHED, XA - L, YA - TOP, XB - L, YB - TOP, DIR);
        } else {
            PIECES->push_back({XA, YA, XB, YB, DIR});
        }
    }
};

// Adds the part of the straight piece (XA, YA)-(XB, YB), YA < YB, that lies
// inside [L, R]: parts left of L become a vertical piece on L, parts right
// of R are dropped (they change no coverage in the box).
void ADDSEGMENT(const BANDOUT& OUT, double L, double R, double XA, double YA, double XB, double YB, int32_t DIR) {
    if (!(YB > YA)) return;
    const double XMIN = std::min(XA, XB), XMAX = std::max(XA, XB);
    if (XMAX <= L) {
        OUT.SEGMENT(L, YA, L, YB, DIR);
        return;
    }
    if (XMIN >= R) return;
    if (XMIN >= L && XMAX <= R) {
        OUT.SEGMENT(XA, YA, XB, YB, DIR);
        return;
    }
    // split where the piece crosses L and R, in the order met from the top
    double S[4] = {0.0, 0.0, 0.0, 1.0};
    int32_t N = 1;
    const double DX = XB - XA;
    for (const double EDGEX : {L, R}) {
        if ((XA - EDGEX) * (XB - EDGEX) < 0.0) S[N++] = (EDGEX - XA) / DX;
    }
    if (N == 3 && S[2] < S[1]) std::swap(S[1], S[2]);
    S[N] = 1.0;
    double PX = XA, PY = YA;
    for (int32_t I = 1; I <= N; ++I) {
        const double T = std::clamp(S[I], 0.0, 1.0);
        const double QX = I == N ? XB : XA + DX * T;
        const double QY = I == N ? YB : YA + (YB - YA) * T;
        const double MID = 0.5 * (PX + QX);
        if (QY > PY) {
            if (MID <= L) {
                OUT.SEGMENT(L, PY, L, QY, DIR);
            } else if (MID < R) {
                OUT.SEGMENT(std::clamp(PX, L, R), PY, std::clamp(QX, L, R), QY, DIR);
            }
        }
        PX = QX;
        PY = QY;
    }
}

// y of the arc at X (the arc is monotone in its quadrant).
double ARCY(const EDGE& E, double X) noexcept {
    const double C = std::clamp((X - E.X0) / E.X1, -1.0, 1.0);
    const double S = std::sqrt((1.0 - C) * (1.0 + C));
    return E.Y0 + (E.QUADRANT < 2 ? E.Y1 * S : -E.Y1 * S);
}

// The parameter of the arc's point (X, Y), inside the arc's quadrant.
double ARCT(const EDGE& E, double X, double Y) noexcept {
    const double LO = E.QUADRANT * HALFPI;
    // the angle from the quadrant's middle, taken within half a turn
    const double T = std::remainder(std::atan2((Y - E.Y0) / E.Y1, (X - E.X0) / E.X1) - (LO + HALFPI / 2), TWOPI);
    return LO + std::clamp(T + HALFPI / 2, 0.0, HALFPI);
}

// asin(H) - H sqrt(1 - H^2): twice the area between a chord of the unit
// circle and its arc, H being half the chord. A series for short chords,
// where the closed form would cancel.
double SEGMENTAREA(double H) noexcept {
    if (H < 0.1) {
        const double H2 = H * H;
        return H * H2 * (2.0 / 3 + H2 * (1.0 / 5 + H2 * (3.0 / 28 + H2 * (5.0 / 72 + H2 * (35.0 / 704)))));
    }
    H = std::min(H, 1.0);
    return std::asin(H) - H * std::sqrt((1.0 - H) * (1.0 + H));
}

// The part of the arc E within the band [Y0, Y1], as straight pieces. The
// arc is cut where it crosses L and R and at every whole x between: each
// piece then lies in one column of cells, and the thin area between the
// piece and the arc (a segment of the ellipse, known exactly) goes to that
// cell alone. Where the pieces are sliced (OUT not DIRECT) they follow the
// arc within FLATTOL instead.
void ADDARCBAND(const BANDOUT& OUT, const EDGE& E, double YA, double YB, double L, double R) {
    double XA = ARCX(E, YA), XB = ARCX(E, YB);
    if (std::max(XA, XB) <= L) {
        OUT.SEGMENT(L, YA, L, YB, E.DIR);
        return;
    }
    if (std::min(XA, XB) >= R) return;
    // cut to [L, R]: an end outside moves to where the arc meets L or R, and
    // the part left of L folds onto L (the part right of R goes)
    const auto CUT = [&](double& X, double& Y, bool TOP) {
        if (X >= L && X <= R) return;
        const double EDGEX = X < L ? L : R;
        const double YCUT = std::clamp(ARCY(E, EDGEX), YA, YB);
        if (EDGEX == L) OUT.SEGMENT(L, TOP ? Y : YCUT, L, TOP ? YCUT : Y, E.DIR);
        X = EDGEX;
        Y = YCUT;
    };
    CUT(XA, YA, true);
    CUT(XB, YB, false);
    // the segment's area lies outside the chord on the arc's outer side:
    // right of the chord on the right half, left of it on the left half
    const double SIDE = COSPOSITIVE(E.QUADRANT) ? -1.0 : 1.0;
    const double AB = E.X1 * E.Y1;
    double PX = XA, PY = YA;
    const auto PIECETO = [&](double QX, double QY) {
        if (!(QY > PY)) {
            PX = QX;
            return;
        }
        if (OUT.DIRECT) {
            // one cell: the piece's share as ACCUMULATE gives it, and the
            // segment's area
            const double UX = (QX - PX) / E.X1, UY = (QY - PY) / E.Y1;
            const double SEGMENT = SIDE * AB * SEGMENTAREA(0.5 * std::sqrt(UX * UX + UY * UY));
            const double CELL = std::floor(std::min(PX, QX));
            const double DY = QY - PY, M = 0.5 * (PX + QX) - CELL;
            const auto K = static_cast<int32_t>(CELL - OUT.L);
            OUT.ACC[K] += E.DIR * (DY * (1.0 - M) + SEGMENT);
            OUT.ACC[K + 1] += E.DIR * (DY * M - SEGMENT);
            MARK(*OUT.TOUCHED, K, K + 1);
        } else {
            const double STEP = 2.0 * std::acos(std::max(0.0, 1.0 - FLATTOL / std::max(E.X1, E.Y1)));
            const double TP = ARCT(E, PX, PY), TQ = ARCT(E, QX, QY);
            const auto N = static_cast<int32_t>(std::min(std::ceil(std::abs(TQ - TP) / STEP), 4096.0));
            double SX = PX, SY = PY;
            for (int32_t I = 1; I <= N; ++I) {
                double NX = QX, NY = QY;
                if (I < N) {
                    const double T = TP + (TQ - TP) * (static_cast<double>(I) / N);
                    NX = E.X0 + E.X1 * std::cos(T);
                    NY = std::clamp(E.Y0 + E.Y1 * std::sin(T), SY, QY);
                }
                if (NY > SY) OUT.SEGMENT(SX, SY, NX, NY, E.DIR);
                SX = NX;
                SY = NY;
            }
        }
        PX = QX;
        PY = QY;
    };
    // the crossings of whole x, a block at a time: their y values first (the
    // square roots do not wait on each other), then the pieces
    constexpr int32_t BLOCKSIZE = 32;
    double KX[BLOCKSIZE], KY[BLOCKSIZE];
    const double STEPX = XB > XA ? 1.0 : -1.0;
    double K = XB > XA ? std::floor(XA) + 1.0 : std::ceil(XA) - 1.0;
    const auto BEFOREEND = [&](double V) { return XB > XA ? V < XB : V > XB; };
    while (BEFOREEND(K)) {
        int32_t N = 0;
        for (; N < BLOCKSIZE && BEFOREEND(K); ++N, K += STEPX) KX[N] = K;
        for (int32_t I = 0; I < N; ++I) KY[I] = ARCY(E, KX[I]);
        for (int32_t I = 0; I < N; ++I) PIECETO(KX[I], std::clamp(KY[I], PY, YB));
    }
    PIECETO(XB, YB);
}

// The pieces of edge E inside the band [Y0, Y1].
void ADDBAND(const BANDOUT& OUT, const EDGE& E, double Y0, double Y1, double L, double R) {
    const double YA = std::max(E.YMIN, Y0), YB = std::min(E.YMAX, Y1);
    if (!(YB > YA)) return;
    if (E.ARC) {
        ADDARCBAND(OUT, E, YA, YB, L, R);
    } else {
        ADDSEGMENT(OUT, L, R, LINEXBYSLOPE(E, YA), YA, LINEXBYSLOPE(E, YB), YB, E.DIR);
    }
}

bool INSIDE(RULE FILL, int32_t WINDING) noexcept {
    return FILL == RULE::EVENODD ? (WINDING & 1) != 0 : WINDING != 0;
}

double PIECEX(const PIECE& P, double Y) noexcept {
    if (Y <= P.YA) return P.XA;
    if (Y >= P.YB) return P.XB;
    return P.XA + (P.XB - P.XA) * ((Y - P.YA) / (P.YB - P.YA));
}

// The pieces of one band, sliced where they end or cross, each slice adding
// its edges weighted by the change of the fill across them.
// Past this many pieces times slices in one band, the band is accumulated
// as the sum of its windings (exact wherever pieces do not overlap), so that
// no row costs more than a bounded amount.
constexpr size_t MOSTSLICEWORK = size_t{1} << 20;

// How many pairs of the band's pieces that run its whole height change
// order between its top and its bottom: a merge sort's count of inversions.
size_t CROSSINGS(SCRATCH& S, double BANDTOP) {
    S.SUBS.clear();
    for (const PIECE& P : S.PIECES) {
        if (P.YA <= BANDTOP && P.YB >= BANDTOP + 1.0) S.SUBS.push_back({P.XA, P.XB, 0});
    }
    std::sort(S.SUBS.begin(), S.SUBS.end(), [](const SCRATCH::SUB& A, const SCRATCH::SUB& B) { return A.X0 < B.X0; });
    std::vector<double>& X = S.EVENTSCRATCH;
    X.clear();
    for (const SCRATCH::SUB& P : S.SUBS) X.push_back(P.X1);
    std::vector<double> TMP(X.size());
    size_t COUNT = 0;
    for (size_t WIDTH = 1; WIDTH < X.size(); WIDTH *= 2) {
        for (size_t LO = 0; LO + WIDTH < X.size(); LO += 2 * WIDTH) {
            const size_t MID = LO + WIDTH, HI = std::min(LO + 2 * WIDTH, X.size());
            size_t I = LO, J = MID, K = LO;
            while (I < MID && J < HI) {
                if (X[J] < X[I]) {
                    COUNT += MID - I;
                    TMP[K++] = X[J++];
                } else {
                    TMP[K++] = X[I++];
                }
            }
            while (I < MID) TMP[K++] = X[I++];
            while (J < HI) TMP[K++] = X[J++];
            std::copy(TMP.begin() + static_cast<std::ptrdiff_t>(LO), TMP.begin() + static_cast<std::ptrdiff_t>(HI),
                      X.begin() + static_cast<std::ptrdiff_t>(LO));
        }
    }
    return COUNT;
}

/// False when the band was too busy to slice and was summed instead.
bool ACCUMULATESLICED(SCRATCH& S, double BANDTOP, double L, RULE FILL) {
    S.EVENTS.clear();
    S.EVENTS.push_back(BANDTOP);
    S.EVENTS.push_back(BANDTOP + 1.0);
    for (const PIECE& P : S.PIECES) {
        S.EVENTS.push_back(P.YA);
        S.EVENTS.push_back(P.YB);
    }
    std::sort(S.EVENTS.begin(), S.EVENTS.end());
    S.EVENTS.erase(std::unique(S.EVENTS.begin(), S.EVENTS.end()), S.EVENTS.end());
    // each slice (one per event and one per crossing) sorts the band's pieces
    const size_t K = S.PIECES.size();
    const auto LOGK = static_cast<size_t>(std::bit_width(K));
    if ((S.EVENTS.size() + CROSSINGS(S, BANDTOP)) * K * LOGK > MOSTSLICEWORK) {
        for (const PIECE& P : S.PIECES) {
            ACCUMULATE(S.ACC.data(), S.MARKS, P.XA - L, P.YA - BANDTOP, P.XB - L, P.YB - BANDTOP, P.DIR);
        }
        return false;
    }
    S.SLICES.clear();
    for (size_t I = 1; I < S.EVENTS.size(); ++I) S.SLICES.emplace_back(S.EVENTS[I - 1], S.EVENTS[I]);
    // a slice whose edges change order is cut where the first pair crosses
    int32_t BUDGET = 4096;
    while (!S.SLICES.empty()) {
        const auto [E0, E1] = S.SLICES.back();
        S.SLICES.pop_back();
        S.SUBS.clear();
        for (const PIECE& P : S.PIECES) {
            if (P.YA <= E0 && P.YB >= E1) S.SUBS.push_back({PIECEX(P, E0), PIECEX(P, E1), P.DIR});
        }
        std::sort(S.SUBS.begin(), S.SUBS.end(),
                  [](const SCRATCH::SUB& A, const SCRATCH::SUB& B) { return A.X0 + A.X1 < B.X0 + B.X1; });
        bool CUT = false;
        if (BUDGET > 0 && E1 - E0 > 1e-9) {
            for (size_t I = 0; I + 1 < S.SUBS.size(); ++I) {
                const SCRATCH::SUB& A = S.SUBS[I];
                const SCRATCH::SUB& B = S.SUBS[I + 1];
                if (A.X0 <= B.X0 + 1e-12 && A.X1 <= B.X1 + 1e-12) continue;
                const double DEN = (A.X1 - A.X0) - (B.X1 - B.X0);
                double T = DEN != 0.0 ? (B.X0 - A.X0) / DEN : 0.5;
                if (!(T > 0.0 && T < 1.0)) T = 0.5;
                const double YM = E0 + (E1 - E0) * T;
                if (YM > E0 && YM < E1) {
                    S.SLICES.emplace_back(E0, YM);
                    S.SLICES.emplace_back(YM, E1);
                    CUT = true;
                    --BUDGET;
                    break;
                }
            }
        }
        if (CUT) continue;
        int32_t WINDING = 0;
        for (const SCRATCH::SUB& P : S.SUBS) {
            const bool BEFORE = INSIDE(FILL, WINDING);
            WINDING += P.DIR;
            const int32_t INC = static_cast<int32_t>(INSIDE(FILL, WINDING)) - static_cast<int32_t>(BEFORE);
            if (INC != 0) {
                ACCUMULATE(S.ACC.data(), S.MARKS, P.X0 - L, E0 - BANDTOP, P.X1 - L, E1 - BANDTOP, INC);
            }
        }
    }
    return true;
}

// Turns the accumulated band into spans, resets the accumulator and hands
// the row over. Between touched cells the coverage stays what the running
// sum was: those runs become constant spans.
template <bool SIGNED>
void SWEEP(SCRATCH& S, const BOX& CLIP, int32_t Y, ROWSINK SINK, void* CONTEXT) {
    const int32_t N = CLIP.R - CLIP.L;
    std::vector<SPAN>& SPANS = S.SPANS;
    SPANS.clear();
    double* const ACC = S.ACC.data();
    uint8_t* const COVER = S.COVER.data();
    uint64_t* const TOUCHED = S.MARKS.BITS;
    const auto FIRSTWORD = static_cast<size_t>(std::max(S.MARKS.LOWORD, 0));
    const auto WORDS = static_cast<size_t>(S.MARKS.HIWORD + 1);
    S.MARKS.LOWORD = INT32_MAX;
    S.MARKS.HIWORD = -1;
    const auto LEVEL = [](double C) { return LEVELOF(SIGNED ? C : std::abs(C)); };
    const auto CONSTANT = [&](int32_t FROM, int32_t TO, double C) {
        TO = std::min(TO, N);
        const int32_t V = LEVEL(C);
        if (FROM < TO && V > 0) SPANS.push_back({CLIP.L + FROM, CLIP.L + TO, V});
    };
    const auto MASKRUN = [&](int32_t FROM, int32_t TO) {
        TO = std::min(TO, N);
        if (FROM < TO) SPANS.push_back({CLIP.L + FROM, CLIP.L + TO, -1});
    };
    double COV = 0.0;
    int32_t RUN = -1, NEXT = 0;  // the open run of touched cells starts at RUN; NEXT follows the last one
    for (size_t WI = FIRSTWORD; WI < WORDS; ++WI) {
        uint64_t BITS = TOUCHED[WI];
        if (!BITS) continue;
        TOUCHED[WI] = 0;
        while (BITS) {
            const auto K = static_cast<int32_t>(WI * 64 + static_cast<size_t>(__builtin_ctzll(BITS)));
            BITS &= BITS - 1;
            if (K != NEXT || RUN < 0) {
                if (RUN >= 0) MASKRUN(RUN, NEXT);
                CONSTANT(NEXT, K, COV);
                RUN = K;
            }
            COV += ACC[K];
            ACC[K] = 0.0;
            if (K < N) COVER[K] = static_cast<uint8_t>(LEVEL(COV));
            NEXT = K + 1;
        }
    }
    if (RUN >= 0) MASKRUN(RUN, NEXT);
    CONSTANT(NEXT, N, COV);
    if (SPANS.empty()) return;
    const ROW OUT{Y, SPANS.data(), static_cast<int32_t>(SPANS.size()), COVER, CLIP.L};
    SINK(CONTEXT, OUT);
}

// The edges that reach the box, ordered by their top, and the rows to walk.
bool PREPARE(SCRATCH& S, const std::vector<EDGE>& EDGES, const BOX& CLIP, int32_t& FIRST, int32_t& LAST) {
    S.ORDER.clear();
    double TOP = CLIP.B, BOTTOM = CLIP.T;
    for (size_t I = 0; I < EDGES.size(); ++I) {
        const EDGE& E = EDGES[I];
        if (!(E.YMAX > CLIP.T && E.YMIN < CLIP.B)) continue;
        if (std::min(E.XTOP, E.XBOT) >= CLIP.R) continue;
        S.ORDER.push_back(static_cast<int32_t>(I));
        TOP = std::min(TOP, E.YMIN);
        BOTTOM = std::max(BOTTOM, E.YMAX);
    }
    if (S.ORDER.empty()) return false;
    std::sort(S.ORDER.begin(), S.ORDER.end(),
              [&EDGES](int32_t A, int32_t B) { return EDGES[static_cast<size_t>(A)].YMIN <
                                                      EDGES[static_cast<size_t>(B)].YMIN; });
    FIRST = static_cast<int32_t>(std::max<double>(CLIP.T, std::floor(TOP)));
    LAST = static_cast<int32_t>(std::min<double>(CLIP.B, std::ceil(BOTTOM)));
    return FIRST < LAST;
}

void RASTERIZEALIASED(SCRATCH& S, const OUTLINE& SHAPE, const BOX& CLIP, RULE FILL, ROWSINK SINK, void* CONTEXT) {
    int32_t FIRST = 0, LAST = 0;
    const std::vector<EDGE>& EDGES = SHAPE.EDGES;
    if (!PREPARE(S, EDGES, CLIP, FIRST, LAST)) return;
    S.ACTIVE.clear();
    size_t NEXT = 0;
    const double L = CLIP.L, R = CLIP.R;
    for (int32_t Y = FIRST; Y < LAST; ++Y) {
        const double YC = Y + 0.5;
        while (NEXT < S.ORDER.size() && EDGES[static_cast<size_t>(S.ORDER[NEXT])].YMIN <= YC) {
            S.ACTIVE.push_back(S.ORDER[NEXT++]);
        }
        S.CROSSINGS.clear();
        size_t KEEP = 0;
        for (const int32_t I : S.ACTIVE) {
            const EDGE& E = EDGES[static_cast<size_t>(I)];
            if (E.YMAX <= YC) continue;
            S.ACTIVE[KEEP++] = I;
            const double X = EDGEX(E, YC);
            if (X < R) S.CROSSINGS.push_back({std::max(X, L - 1.0), E.DIR});
        }
        S.ACTIVE.resize(KEEP);
        if (S.CROSSINGS.size() < 1) continue;
        std::sort(S.CROSSINGS.begin(), S.CROSSINGS.end(),
                  [](const SCRATCH::CROSSING& A, const SCRATCH::CROSSING& B) { return A.X < B.X; });
        S.SPANS.clear();
        int32_t WINDING = 0;
        for (size_t K = 0; K < S.CROSSINGS.size(); ++K) {
            WINDING += S.CROSSINGS[K].DIR;
            if (!INSIDE(FILL, WINDING)) continue;
            const double XEND = K + 1 < S.CROSSINGS.size() ? S.CROSSINGS[K + 1].X : R + 1.0;
            // centres x + 1/2 in [crossing, next crossing)
            const auto X0 = static_cast<int32_t>(std::max(L, std::ceil(S.CROSSINGS[K].X - 0.5)));
            const auto X1 = static_cast<int32_t>(std::min(R, std::ceil(XEND - 0.5)));
            if (X0 >= X1) continue;
            if (!S.SPANS.empty() && S.SPANS.back().X1 == X0) {
                S.SPANS.back().X1 = X1;
            } else {
                S.SPANS.push_back({X0, X1, 255});
            }
        }
        if (S.SPANS.empty()) continue;
        const ROW OUT{Y, S.SPANS.data(), static_cast<int32_t>(S.SPANS.size()), nullptr, CLIP.L};
        SINK(CONTEXT, OUT);
    }
}

void RASTERIZECOVERAGE(SCRATCH& S, const OUTLINE& SHAPE, const BOX& CLIP, RULE FILL, ROWSINK SINK, void* CONTEXT) {
    int32_t FIRST = 0, LAST = 0;
    const std::vector<EDGE>& EDGES = SHAPE.EDGES;
    if (!PREPARE(S, EDGES, CLIP, FIRST, LAST)) return;
    const auto N = static_cast<size_t>(CLIP.R - CLIP.L);
    if (S.ACC.size() < N + 2) S.ACC.assign(N + 2, 0.0);
    const size_t WORDS = (N + 2 + 63) / 64;
    if (S.TOUCHED.size() != WORDS) S.TOUCHED.assign(WORDS, 0);
    S.MARKS = TOUCHES{S.TOUCHED.data(), INT32_MAX, -1};
    if (S.COVER.size() < N) S.COVER.resize(N);
    S.ACTIVE.clear();
    size_t NEXT = 0;
    const double L = CLIP.L, R = CLIP.R;
    for (int32_t Y = FIRST; Y < LAST; ++Y) {
        const double Y0 = Y, Y1 = Y + 1.0;
        while (NEXT < S.ORDER.size() && EDGES[static_cast<size_t>(S.ORDER[NEXT])].YMIN < Y1) {
            S.ACTIVE.push_back(S.ORDER[NEXT++]);
        }
        S.PIECES.clear();
        const BANDOUT OUT{SHAPE.SIMPLE, &S.PIECES, S.ACC.data(), &S.MARKS, Y0, L};
        size_t KEEP = 0;
        for (const int32_t I : S.ACTIVE) {
            const EDGE& E = EDGES[static_cast<size_t>(I)];
            if (E.YMAX <= Y0) continue;
            S.ACTIVE[KEEP++] = I;
            ADDBAND(OUT, E, Y0, Y1, L, R);
        }
        S.ACTIVE.resize(KEEP);
        bool SUMMED = SHAPE.SIMPLE;
        if (!SHAPE.SIMPLE) {
            if (S.PIECES.empty()) continue;
            SUMMED = !ACCUMULATESLICED(S, Y0, L, FILL);
        }
        if (SUMMED) {
            SWEEP<false>(S, CLIP, Y, SINK, CONTEXT);
        } else {
            SWEEP<true>(S, CLIP, Y, SINK, CONTEXT);
        }
    }
}

}  // namespace

// ---- Building outlines ---------------------------------------------------------------------

void OUTLINE::CLEAR() noexcept {
    EDGES.clear();
    SIMPLE = true;
}

void OUTLINE::LINE(double X0, double Y0, double X1, double Y1) {
    if (!(FINITE(X0) && FINITE(Y0) && FINITE(X1) && FINITE(Y1)) || Y0 == Y1) return;
    EDGE E{};
    E.DIR = Y1 < Y0 ? 1 : -1;
    if (Y1 < Y0) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
    }
    E.X0 = X0;
    E.Y0 = Y0;
    E.X1 = X1;
    E.Y1 = Y1;
    E.YMIN = Y0;
    E.YMAX = Y1;
    E.XTOP = X0;
    E.XBOT = X1;
    E.SLOPE = (X1 - X0) / (Y1 - Y0);
    EDGES.push_back(E);
}

void OUTLINE::ARC(double CX, double CY, double A, double B, double T0, double T1) {
    if (!(FINITE(CX) && FINITE(CY) && FINITE(A) && FINITE(B))) return;
    // callers reduce their angles; a parameter this far out has no precision left
    if (!(std::abs(T0) <= 1e6 && std::abs(T1) <= 1e6)) return;
    A = std::abs(A);
    B = std::abs(B);
    if (T1 - T0 > TWOPI) T1 = T0 + TWOPI;
    if (T0 - T1 > TWOPI) T1 = T0 - TWOPI;
    const double LO = std::min(T0, T1), HI = std::max(T0, T1);
    const bool FORWARD = T1 >= T0;
    // quarter turns from LO to HI, each a monotone edge; the boundaries are
    // taken exactly
    const double KSTART = std::floor(LO / HALFPI);
    for (double K = KSTART; K * HALFPI < HI && K < KSTART + 6.0; K += 1.0) {
        const double TA = std::max(LO, K * HALFPI), TB = std::min(HI, (K + 1.0) * HALFPI);
        if (!(TB > TA)) continue;
        const auto Q = static_cast<uint8_t>(static_cast<int64_t>(std::fmod(std::fmod(K, 4.0) + 4.0, 4.0)));
        const double SHIFT = TWOPI * std::floor(K / 4.0);
        const auto POINT = [&](double T, bool ATSTART, double& X, double& Y) {
            const bool BOUNDARY = ATSTART ? TA == K * HALFPI : TB == (K + 1.0) * HALFPI;
            if (BOUNDARY) {
                const int32_t QQ = ATSTART ? Q : (Q + 1) % 4;
                X = CX + A * QCOS[QQ];
                Y = CY + B * QSIN[QQ];
            } else {
                X = CX + A * std::cos(T);
                Y = CY + B * std::sin(T);
            }
        };
        double XA = 0, YA = 0, XB = 0, YB = 0;
        POINT(TA, true, XA, YA);
        POINT(TB, false, XB, YB);
        if (A == 0.0 || B == 0.0) {  // flat: the chord is the arc
            if (FORWARD) {
                LINE(XA, YA, XB, YB);
            } else {
                LINE(XB, YB, XA, YA);
            }
            continue;
        }
        if (YA == YB) continue;
        EDGE E{};
        E.ARC = 1;
        E.QUADRANT = Q;
        E.X0 = CX;
        E.Y0 = CY;
        E.X1 = A;
        E.Y1 = B;
        const bool ADOWN = YA < YB;  // the TA end is the top
        E.YMIN = ADOWN ? YA : YB;
        E.YMAX = ADOWN ? YB : YA;
        E.XTOP = ADOWN ? XA : XB;
        E.XBOT = ADOWN ? XB : XA;
        E.TTOP = (ADOWN ? TA : TB) - SHIFT;
        E.TBOT = (ADOWN ? TB : TA) - SHIFT;
        // travelling up when going forward from the bottom end to the top one
        const bool UP = FORWARD ? !ADOWN : ADOWN;
        E.DIR = UP ? 1 : -1;
        EDGES.push_back(E);
    }
}

namespace {

// Where the segment P-Q crosses the line COORD[AXIS] = C, computed from the
// end points in a fixed order so that both polygons sharing the segment get
// the same point, and without overflow for any finite input.
void CROSSAT(const double* P, const double* Q, int AXIS, double C, double* OUT) {
    if (P[0] > Q[0] || (P[0] == Q[0] && P[1] > Q[1])) std::swap(P, Q);
    const double T = (C * 0.5 - P[AXIS] * 0.5) / (Q[AXIS] * 0.5 - P[AXIS] * 0.5);
    const int OTHER = 1 - AXIS;
    OUT[AXIS] = C;
    OUT[OTHER] = P[OTHER] * (1.0 - T) + Q[OTHER] * T;
}

// Sutherland-Hodgman against the four sides of the safe square. Winding
// numbers inside the square stay what they were.
void CLIPTOSAFE(std::vector<double>& XY) {
    std::vector<double> NEXT;
    for (int SIDE = 0; SIDE < 4; ++SIDE) {
        const int AXIS = SIDE & 1;
        const double C = SIDE < 2 ? -SAFERANGE : SAFERANGE;
        const auto IN = [&](const double* P) { return SIDE < 2 ? P[AXIS] >= C : P[AXIS] <= C; };
        NEXT.clear();
        const size_t N = XY.size() / 2;
        for (size_t I = 0; I < N; ++I) {
            const double* P = &XY[2 * I];
            const double* Q = &XY[2 * ((I + 1) % N)];
            if (IN(P)) {
                NEXT.push_back(P[0]);
                NEXT.push_back(P[1]);
            }
            if (IN(P) != IN(Q)) {
                double X[2];
                CROSSAT(P, Q, AXIS, C, X);
                NEXT.push_back(X[0]);
                NEXT.push_back(X[1]);
            }
        }
        XY.swap(NEXT);
        if (XY.empty()) return;
    }
}

}  // namespace

void OUTLINE::POLYGON(const double* XY, int32_t COUNT, bool POSITIVE) {
    if (!XY || COUNT < 3) return;
    bool SAFE = true;
    for (int32_t I = 0; I < 2 * COUNT; ++I) {
        if (!FINITE(XY[I])) return;
        SAFE = SAFE && std::abs(XY[I]) <= SAFERANGE;
    }
    thread_local std::vector<double> CLIPPED;
    if (!SAFE) {
        CLIPPED.assign(XY, XY + 2 * static_cast<size_t>(COUNT));
        CLIPTOSAFE(CLIPPED);
        if (CLIPPED.size() < 6) return;
        XY = CLIPPED.data();
        COUNT = static_cast<int32_t>(CLIPPED.size() / 2);
    }
    bool REVERSE = false;
    if (POSITIVE) {
        double AREA = 0.0;
        for (int32_t I = 0; I < COUNT; ++I) {
            const int32_t J = (I + 1) % COUNT;
            AREA += XY[2 * I] * XY[2 * J + 1] - XY[2 * J] * XY[2 * I + 1];
        }
        REVERSE = AREA < 0.0;
    }
    for (int32_t I = 0; I < COUNT; ++I) {
        const int32_t J = (I + 1) % COUNT;
        if (REVERSE) {
            LINE(XY[2 * J], XY[2 * J + 1], XY[2 * I], XY[2 * I + 1]);
        } else {
            LINE(XY[2 * I], XY[2 * I + 1], XY[2 * J], XY[2 * J + 1]);
        }
    }
}

void OUTLINE::ELLIPSE(double CX, double CY, double A, double B, bool NEGATIVE) {
    if (NEGATIVE) {
        ARC(CX, CY, A, B, TWOPI, 0.0);
    } else {
        ARC(CX, CY, A, B, 0.0, TWOPI);
    }
}

void RASTERIZE(const OUTLINE& SHAPE, const BOX& CLIP, RULE FILL, bool ANTIALIAS, ROWSINK SINK, void* CONTEXT) {
    if (CLIP.EMPTY() || !SINK || SHAPE.EDGES.empty()) return;
    SCRATCH& S = WORK;
    if (ANTIALIAS) {
        RASTERIZECOVERAGE(S, SHAPE, CLIP, FILL, SINK, CONTEXT);
    } else {
        RASTERIZEALIASED(S, SHAPE, CLIP, FILL, SINK, CONTEXT);
    }
}

}  // namespace ORVEX::SHAPES::SCAN
