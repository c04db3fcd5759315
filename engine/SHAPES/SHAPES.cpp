/*
 * Turns the canvas's drawing calls into painted pixels. The public methods at the end move integer
 * positions to pixel centres and hand over to CANVASACCESS, where each call makes a JOB around the
 * thread's scratch outline and BEGIN fills in target, clip, paint and half thickness. Curves and
 * thick strokes are then built as closed loops and sent through RUN, while boxes, thin lines,
 * straight flat strokes and anti-aliased rings go to more direct paths. Stroke pieces may overlap,
 * because NONZERO unites loops of one sign, but SIMPLE must then be false before RUN. The scratch
 * outline is shared, so a thread can work on one JOB at a time.
 */
#include "SHAPES.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "PAINT.h"
#include "DIRECT.h"
#include "SCANLINE.h"

namespace ORVEX::SHAPES {

namespace {

using SCAN::BOX;
using SCAN::OUTLINE;

constexpr double PI = std::numbers::pi;
// Pixel k covers [k, k + 1), so its centre lies at k + HALF. CLIPSEGMENT uses the same constant to
// halve coordinates before it subtracts them.
constexpr double HALF = 0.5;
// Half thicknesses beyond this cover any target; larger ones are cut to it.
constexpr double MAXHALFWIDTH = 1073741824.0;  // 2^30
// Stroked coordinates are kept within this, so that offsets by a half
// thickness stay inside the converter's safe range.
constexpr double STROKERANGE = SCAN::SAFERANGE / 2;

template <class... T>
bool FINITE(T... V) noexcept {
    // The fold stops at the first NaN or infinity, so one bad argument refuses the whole set.
    return (std::isfinite(static_cast<double>(V)) && ...);
}

/// Degrees to radians; whole turns are taken off first, exactly.
double RADIANS(double DEGREES) noexcept { return std::fmod(DEGREES, 360.0) * (PI / 180.0); }

// Serves both as a position and as a direction; what a value means depends on the function that
// takes it.
struct VEC {
    double X, Y;
};
VEC operator+(VEC A, VEC B) noexcept { return {A.X + B.X, A.Y + B.Y}; }
VEC operator-(VEC A, VEC B) noexcept { return {A.X - B.X, A.Y - B.Y}; }
VEC operator*(VEC A, double K) noexcept { return {A.X * K, A.Y * K}; }
double DOT(VEC A, VEC B) noexcept { return A.X * B.X + A.Y * B.Y; }
// With y growing downwards, a positive result means that B is turned clockwise from A on the
// screen: (1, 0) and (0, 1) give 1.
double CROSS(VEC A, VEC B) noexcept { return A.X * B.Y - A.Y * B.X; }
// A quarter turn clockwise on the screen: travel to the right, (1, 0), gives (0, 1), which points
// down. Strokes are offset by plus and minus this vector times the half width.
VEC NORMAL(VEC U) noexcept { return {-U.Y, U.X}; }
// Scales D to length 1. A zero, infinite or NaN length returns false and leaves U as it was, so
// callers must test the result before using the direction.
bool UNIT(VEC D, VEC& U) noexcept {
    const double LEN = std::hypot(D.X, D.Y);
    if (!(LEN > 0.0) || !std::isfinite(LEN)) return false;
    U = {D.X / LEN, D.Y / LEN};
    return true;
}

// ---- Outline pieces -------------------------------------------------------------------------

void ADDPOLY(OUTLINE& O, std::initializer_list<VEC> PTS) {
    // Room for eight points, which the bevelled frame in RECTOUTLINE uses up. A longer list needs
    // a larger array, as nothing here checks the count.
    double XY[16];
    int32_t N = 0;
    for (const VEC& P : PTS) {
        XY[2 * N] = P.X;
        XY[2 * N + 1] = P.Y;
        ++N;
    }
    // Orientation is forced to +1, so callers may list corners either way round. Pieces of
    // opposite sign would cancel where they overlap and leave holes in a stroke.
    O.POLYGON(XY, N, true);
}

/// Turns the loops added since FROM round, so that their inside winds -1.
void NEGATE(OUTLINE& O, size_t FROM) {
    // Only the direction flag changes; the geometry stays the same. FROM is the size of EDGES
    // noted before the loops were added, so earlier loops keep their sign.
    for (size_t I = FROM; I < O.EDGES.size(); ++I) O.EDGES[I].DIR = static_cast<int8_t>(-O.EDGES[I].DIR);
}

void ADDRECT(OUTLINE& O, double X, double Y, double W, double H) {
    ADDPOLY(O, {{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}});
}

/// A rounded rectangle, clockwise on the screen (winding +1 inside).
void ADDROUNDRECT(OUTLINE& O, double X, double Y, double W, double H, double R) {
    // Arcs of opposite corners may meet but not overlap: W = 10, H = 4 and R = 3 give a radius of
    // 2. A rectangle without width or height ends up with radius 0 and takes the plain path below.
    R = std::clamp(R, 0.0, 0.5 * std::min(W, H));
    if (!(R > 0.0)) {
        ADDRECT(O, X, Y, W, H);
        return;
    }
    const double X1 = X + W, Y1 = Y + H;
    // The loop runs clockwise from the top left corner. Angles grow clockwise as y points down, so
    // -PI / 2 is the top of a circle, 0 its right and PI / 2 its bottom, and each arc starts where
    // the line before it ends.
    O.LINE(X + R, Y, X1 - R, Y);
    O.ARC(X1 - R, Y + R, R, R, -PI / 2, 0.0);
    O.LINE(X1, Y + R, X1, Y1 - R);
    O.ARC(X1 - R, Y1 - R, R, R, 0.0, PI / 2);
    O.LINE(X1 - R, Y1, X + R, Y1);
    O.ARC(X + R, Y1 - R, R, R, PI / 2, PI);
    O.LINE(X, Y1 - R, X, Y + R);
    O.ARC(X + R, Y + R, R, R, PI, 1.5 * PI);
}

void ADDDISC(OUTLINE& O, VEC C, double R) { O.ELLIPSE(C.X, C.Y, R, R); }

/// The corner piece at P between the directions UIN and UOUT, for a stroke
/// of half width D.
void ADDJOIN(OUTLINE& O, VEC P, VEC UIN, VEC UOUT, double D, LINEJOIN JOIN, double MITERLIMIT) {
    const double CR = CROSS(UIN, UOUT), DT = DOT(UIN, UOUT);
    // The two segment rectangles already meet flush here. A path that turns straight back has a
    // cross product near 0 too, but its dot product is negative, so it still gets a join.
    if (std::abs(CR) <= 1e-12 && DT > 0.0) return;  // straight on
    if (JOIN == LINEJOIN::ROUND) {
        ADDDISC(O, P, D);
        return;
    }
    // the path turns towards +NORMAL when CR > 0: the outer side is the other
    const double SIDE = CR > 0.0 ? -1.0 : 1.0;
    const VEC NIN = NORMAL(UIN) * SIDE, NOUT = NORMAL(UOUT) * SIDE;
    // A and B are the outer corners of the incoming and the outgoing segment rectangle at P; the
    // join fills the wedge between them.
    const VEC A = P + NIN * D, B = P + NOUT * D;
    const double C = DOT(NIN, NOUT);
    // C is the cosine of the turn, and the square root is the tip's distance from P in half
    // widths. A right angle has C = 0 and a ratio of about 1.414, so a limit of 1.4 falls through
    // to the bevel. The test of 1 + C comes first, as a full reversal would divide by almost 0.
    if (JOIN == LINEJOIN::MITER && 1.0 + C > 1e-12 && std::sqrt(2.0 / (1.0 + C)) <= MITERLIMIT) {
        // The sum of the two normals has length sqrt(2 + 2C), so this factor puts the tip where
        // the two outer sides meet. For D = 2 and normals (0, -1) and (1, 0) the tip is P + (2,
        // -2).
        const VEC TIP = P + (NIN + NOUT) * (D / (1.0 + C));
        ADDPOLY(O, {P, A, TIP, B});
        return;
    }
    // The bevel, also used for a miter beyond its limit. On an exact reversal the three points lie
    // on one line and cover no area.
    ADDPOLY(O, {P, A, B});
}

/// The end piece at P, the stroke leaving along U.
void ADDCAP(OUTLINE& O, VEC P, VEC U, double D, LINECAP CAP) {
    // A whole disc is added; the half that lies under the stroke vanishes in the union. BUTT
    // matches neither branch and adds nothing.
    if (CAP == LINECAP::ROUND) {
        ADDDISC(O, P, D);
    } else if (CAP == LINECAP::SQUARE) {
        // A half square reaching D beyond P along U, as wide as the stroke.
        const VEC N = NORMAL(U) * D, F = U * D;
        ADDPOLY(O, {P + N, P + N + F, P - N + F, P - N});
    }
}

/// A run of a stroke: points XY[0..N), with the caps named at its ends (a
/// clipped end gets BUTT). Closed runs join the last point to the first.
void STROKERUN(OUTLINE& O, const std::vector<VEC>& P, bool CLOSED, double D, LINECAP CAPSTART, LINECAP CAPEND,
               LINEJOIN JOIN, double MITERLIMIT) {
    const size_t N = P.size();
    if (N == 0) return;
    if (N == 1) {  // a dot: only caps show it
        if (CLOSED) return;
        if (CAPSTART == LINECAP::ROUND) ADDDISC(O, P[0], D);
        // A lone point has no direction, so its square stands parallel to the axes. BUTT leaves
        // the dot invisible.
        if (CAPSTART == LINECAP::SQUARE) ADDRECT(O, P[0].X - D, P[0].Y - D, 2 * D, 2 * D);
        O.SIMPLE = false;
        return;
    }
    // A closed run has one more segment, from the last point back to the first.
    const size_t SEGMENTS = CLOSED ? N : N - 1;
    if (SEGMENTS == 1 && !CLOSED) {
        // one segment: a single loop, so it needs no slicing
        VEC U{};
        if (!UNIT(P[1] - P[0], U)) return;
        const VEC NN = NORMAL(U) * D;
        const VEC A = CAPSTART == LINECAP::SQUARE ? P[0] - U * D : P[0];
        const VEC B = CAPEND == LINECAP::SQUARE ? P[1] + U * D : P[1];
        // With round caps at both ends the stroke is one capsule: along one side, round B, back
        // along the other side, round A. It needs no overlapping pieces, so SIMPLE can stay as it
        // is.
        if (CAPSTART == LINECAP::ROUND && CAPEND == LINECAP::ROUND) {
            const double TU = std::atan2(U.Y, U.X);
            O.LINE(A.X + NN.X, A.Y + NN.Y, B.X + NN.X, B.Y + NN.Y);
            // The angle falls from TU + PI / 2 to TU - PI / 2, passing TU itself, so the half
            // circle bulges away from A. The arc at A goes on from there in the same sense, which
            // makes the loop wind -1; NONZERO fills that just as well.
            O.ARC(B.X, B.Y, D, D, TU + PI / 2, TU - PI / 2);
            O.LINE(B.X - NN.X, B.Y - NN.Y, A.X - NN.X, A.Y - NN.Y);
            O.ARC(A.X, A.Y, D, D, TU - PI / 2, TU - 1.5 * PI);
            return;
        }
        ADDPOLY(O, {A + NN, B + NN, B - NN, A - NN});
        if (CAPSTART == LINECAP::ROUND || CAPEND == LINECAP::ROUND) {
            // A disc at an end overlaps the rectangle and winds 2 there, so slicing is needed.
            // This branch serves runs whose ends differ, such as one end cut by the clip.
            O.SIMPLE = false;
            ADDCAP(O, P[0], U * -1.0, D, CAPSTART);
            ADDCAP(O, P[1], U, D, CAPEND);
        }
        return;
    }
    // Neighbouring rectangles and joins overlap from here on.
    O.SIMPLE = false;
    VEC FIRSTU{}, PREVU{};
    bool HAVEPREV = false;
    for (size_t I = 0; I < SEGMENTS; ++I) {
        const VEC A = P[I], B = P[(I + 1) % N];
        VEC U{};
        // A segment without length is passed over, and the next usable one joins directly to the
        // last direction kept in PREVU.
        if (!UNIT(B - A, U)) continue;
        const VEC NN = NORMAL(U) * D;
        // Square caps are made by lengthening the first and last rectangles, which is why only
        // round caps are added after the loop.
        const VEC A2 = (!CLOSED && I == 0 && CAPSTART == LINECAP::SQUARE) ? A - U * D : A;
        const VEC B2 = (!CLOSED && I + 1 == SEGMENTS && CAPEND == LINECAP::SQUARE) ? B + U * D : B;
        ADDPOLY(O, {A2 + NN, B2 + NN, B2 - NN, A2 - NN});
        if (HAVEPREV) {
            ADDJOIN(O, A, PREVU, U, D, JOIN, MITERLIMIT);
        } else {
            FIRSTU = U;
        }
        PREVU = U;
        HAVEPREV = true;
    }
    // Not one segment had a direction, so there is nothing to join or cap.
    if (!HAVEPREV) return;
    if (CLOSED) {
        // The loop above has joined the inner corners; the corner at the first point needs the
        // last and the first direction, known only now.
        ADDJOIN(O, P[0], PREVU, FIRSTU, D, JOIN, MITERLIMIT);
    } else {
        if (CAPSTART == LINECAP::ROUND) ADDCAP(O, P[0], FIRSTU * -1.0, D, CAPSTART);
        if (CAPEND == LINECAP::ROUND) ADDCAP(O, P[N - 1], PREVU, D, CAPEND);
    }
}

// NaN and infinities fail the comparisons and count as outside.
bool SAFE(VEC P, double RANGE) noexcept { return std::abs(P.X) <= RANGE && std::abs(P.Y) <= RANGE; }

/// Clips the segment A-B to the square |x|, |y| <= RANGE; false when none
/// of it is inside. Halves keep every difference finite.
bool CLIPSEGMENT(VEC& A, VEC& B, double RANGE) noexcept {
    double T0 = 0.0, T1 = 1.0;
    // Two finite coordinates near the largest double with opposite signs would overflow when
    // subtracted. Halving both sides of each inequality leaves the parameter t unchanged.
    const double DX = B.X * HALF - A.X * HALF, DY = B.Y * HALF - A.Y * HALF;
    // Narrows [T0, T1], the part of the segment still inside, by one border: a negative P means
    // the segment enters there, a positive one that it leaves. With P = 0 it runs parallel to the
    // border and is wholly in or out.
    const auto EDGE = [&](double P, double Q) {  // P t <= Q
        if (P == 0.0) return Q >= 0.0;
        const double R = Q / P;
        if (P < 0.0) {
            T0 = std::max(T0, R);
        } else {
            T1 = std::min(T1, R);
        }
        return T0 <= T1;
    };
    const double H = RANGE * HALF;
    // With RANGE = 10, A = (0, 0) and B = (20, 0): DX is 10 and H is 5, so the right border gives
    // t = 5 / 10. T1 becomes 0.5 and B moves to (10, 0).
    if (!(EDGE(-DX, A.X * HALF + H) && EDGE(DX, H - A.X * HALF) && EDGE(-DY, A.Y * HALF + H) &&
          EDGE(DY, H - A.Y * HALF))) {
        return false;
    }
    // Both ends are computed from the original points, since A may already be overwritten when B
    // is due.
    const VEC A0 = A, B0 = B;
    // The weighted sum avoids B - A, which could overflow. An end that needs no cut is not
    // touched, so it keeps its exact value.
    if (T0 > 0.0) A = {A0.X * (1.0 - T0) + B0.X * T0, A0.Y * (1.0 - T0) + B0.Y * T0};
    if (T1 < 1.0) B = {A0.X * (1.0 - T1) + B0.X * T1, A0.Y * (1.0 - T1) + B0.Y * T1};
    return true;
}

/// Strokes a polyline; points far out are clipped first, and their runs
/// stroked apart with butt ends where the clip cut them.
void STROKE(OUTLINE& O, const VEC* POINTS, size_t COUNT, bool CLOSED, double D, LINECAP CAP, LINEJOIN JOIN,
            double MITERLIMIT) {
    // A working copy, as the points are thinned out and perhaps rotated below. It belongs to the
    // thread and keeps its storage between calls.
    thread_local std::vector<VEC> P;
    P.assign(POINTS, POINTS + COUNT);
    // Equal neighbours would give segments without a direction. Only exact repeats go; points that
    // merely lie close together stay.
    P.erase(std::unique(P.begin(), P.end(), [](VEC A, VEC B) { return A.X == B.X && A.Y == B.Y; }), P.end());
    // A closed path whose caller repeats the first point at the end would otherwise get a closing
    // segment of length 0.
    if (CLOSED && P.size() > 1 && P.front().X == P.back().X && P.front().Y == P.back().Y) P.pop_back();
    // If all points coincide, a single one is left. Treated as open it becomes a dot that caps can
    // show, whereas STROKERUN draws nothing for a closed one.
    if (CLOSED && P.size() < 2) CLOSED = false;
    if (std::all_of(P.begin(), P.end(), [](VEC V) { return SAFE(V, STROKERANGE); })) {
        STROKERUN(O, P, CLOSED, D, CAP, CAP, JOIN, MITERLIMIT);
        return;
    }
    O.SIMPLE = false;
    if (CLOSED) {  // start at a point outside, so that every run is open
        // The search must succeed, since the test above found a point out of range. Starting there
        // means no run has to continue across the end of the list.
        const auto OUT = std::find_if(P.begin(), P.end(), [](VEC V) { return !SAFE(V, STROKERANGE); });
        std::rotate(P.begin(), OUT, P.end());
        P.push_back(P.front());
    }
    std::vector<VEC> RUN;
    LINECAP RUNSTART = CAP;
    // Ends the current run with the given cap and empties it; it does nothing when no run is open.
    const auto FLUSH = [&](LINECAP END) {
        if (!RUN.empty()) STROKERUN(O, RUN, false, D, RUNSTART, END, JOIN, MITERLIMIT);
        RUN.clear();
    };
    for (size_t I = 0; I + 1 < P.size(); ++I) {
        VEC A = P[I], B = P[I + 1];
        const bool AIN = SAFE(A, STROKERANGE), BIN = SAFE(B, STROKERANGE);
        // CLIPSEGMENT moves A and B, which is why AIN and BIN are taken before this call.
        if (!CLIPSEGMENT(A, B, STROKERANGE)) {
            FLUSH(LINECAP::BUTT);
            continue;
        }
        // A segment coming in from outside starts a new run at its cut point. Otherwise the run
        // already ends in A, and only B is appended.
        if (!AIN || RUN.empty()) {
            FLUSH(LINECAP::BUTT);
            // The caller's cap belongs only to the true start of an open path; a start made by the
            // clip gets a flat end.
            RUNSTART = (AIN && !CLOSED && I == 0) ? CAP : LINECAP::BUTT;
            RUN.push_back(A);
        }
        RUN.push_back(B);
        if (!BIN) FLUSH(LINECAP::BUTT);
    }
    // An open path that ends inside still has its last run pending and gets the caller's cap. A
    // closed one ends at a point outside, so its last run was flushed in the loop.
    FLUSH(CLOSED ? LINECAP::BUTT : CAP);
}

/// The ring between the ellipses (A + D, B + D) and (A - D, B - D) from
/// parameter T0 to T1 (T1 > T0, less than a turn), as one clockwise loop.
void ADDRINGSECTOR(OUTLINE& O, double CX, double CY, double A, double B, double D, double T0, double T1) {
    // A stroke thicker than the radius would make the inner radii negative. At 0 the inner arc
    // shrinks to the centre and the sector becomes a wedge.
    const double AO = A + D, BO = B + D, AI = std::max(A - D, 0.0), BI = std::max(B - D, 0.0);
    // Out along the outer arc, inwards at T1, back along the inner arc and outwards at T0. T1 must
    // be the larger angle for this to run clockwise.
    O.ARC(CX, CY, AO, BO, T0, T1);
    O.LINE(CX + AO * std::cos(T1), CY + BO * std::sin(T1), CX + AI * std::cos(T1), CY + BI * std::sin(T1));
    O.ARC(CX, CY, AI, BI, T1, T0);
    O.LINE(CX + AI * std::cos(T0), CY + BI * std::sin(T0), CX + AO * std::cos(T0), CY + BO * std::sin(T0));
}

void ADDRING(OUTLINE& O, double CX, double CY, double A, double B, double D) {
    O.ELLIPSE(CX, CY, A + D, B + D);
    // The inner ellipse winds -1 and cancels the outer one to 0, which makes the hole. When either
    // inner radius is 0 or less the stroke closes over the middle, and the outer ellipse stays
    // solid.
    if (A - D > 0.0 && B - D > 0.0) O.ELLIPSE(CX, CY, A - D, B - D, true);
}

/// The direction of travel along the ellipse at parameter T (T increasing).
VEC TANGENT(double A, double B, double T) {
    VEC U{};
    // The derivative of (A cos T, B sin T). With both radii 0 it vanishes, and the direction on a
    // circle stands in, so caps and joins still have one.
    if (!UNIT({-A * std::sin(T), B * std::cos(T)}, U)) U = {-std::sin(T), std::cos(T)};
    return U;
}

// Normalises an arc's angles: the start in radians and a sweep of at most
// one turn, positive or negative; false for a sweep of 0.
bool ANGLES(double START, double SWEEP, double& T0, double& T1, bool& FULL) {
    if (!FINITE(START, SWEEP) || SWEEP == 0.0) return false;
    T0 = RADIANS(START);
    FULL = std::abs(SWEEP) >= 360.0;
    // Sweeps of a turn or more are cut to exactly one turn in their own direction: START = 450 and
    // SWEEP = -720 give T0 = PI / 2 and T1 = T0 - 2 PI, with FULL set.
    T1 = FULL ? T0 + 2 * PI * (SWEEP > 0 ? 1 : -1) : T0 + SWEEP * (PI / 180.0);
    return true;
}

// Whether the closed polygon XY surely does not touch itself, so that it
// winds 0 or +-1 everywhere and needs no slicing. Checked pair by pair for
// small polygons; a touch, a fold back or a repeated point counts as a
// crossing, and larger polygons are taken as crossing.
bool SIMPLEPOLYGON(const std::vector<double>& XY) {
    const size_t N = XY.size() / 2;
    // The pair test grows with the square of N; at 32 points it is at most 464 pairs. A false
    // answer costs time but not correctness, as the converter then slices.
    if (N > 32) return false;
    const auto P = [&XY, N](size_t I) { return VEC{XY[2 * (I % N)], XY[2 * (I % N) + 1]}; };
    // The sign of the turn A, B, C: 1 clockwise on the screen, -1 the other way, 0 when the three
    // lie on one line.
    const auto ORIENT = [](VEC A, VEC B, VEC C) {
        const double V = CROSS(B - A, C - A);
        return (V > 0.0) - (V < 0.0);
    };
    for (size_t I = 0; I < N; ++I) {
        const VEC A = P(I), B = P(I + 1), C = P(I + 2);
        // Neighbouring edges share a point, so the crossing test below cannot judge them. Here a
        // repeated point or an edge that turns straight back fails, while three points straight on
        // pass.
        if ((A.X == B.X && A.Y == B.Y) || (ORIENT(A, B, C) == 0 && DOT(B - A, C - B) <= 0.0)) return false;
    }
    for (size_t I = 0; I < N; ++I) {
        for (size_t J = I + 2; J < N; ++J) {
            if (I == 0 && J == N - 1) continue;  // neighbours through the closing edge
            const VEC A = P(I), B = P(I + 1), C = P(J), D = P(J + 1);
            const int32_t O1 = ORIENT(A, B, C), O2 = ORIENT(A, B, D), O3 = ORIENT(C, D, A), O4 = ORIENT(C, D, B);
            // Edges cross or touch when each one's ends are not strictly on one side of the other.
            // Two separate edges on one line give all zeros and also count as crossing, which errs
            // towards slicing.
            if (O1 * O2 <= 0 && O3 * O4 <= 0) return false;
        }
    }
    return true;
}

// Radii are bounded from above only, so callers test for negative ones themselves. The rectangle
// functions pass width and height in place of the radii.
bool CURVESAFE(double CX, double CY, double A, double B) noexcept {
    return FINITE(CX, CY, A, B) && std::abs(CX) <= STROKERANGE && std::abs(CY) <= STROKERANGE && A <= STROKERANGE &&
           B <= STROKERANGE;
}

}  // namespace

// ---- A drawing call, from the canvas's state ----------------------------------------------

struct CANVASACCESS {
    // What one drawing call works with: the target, the clip, the paint.
    struct JOB {
        // Also the context pointer handed to PAINT::SOLIDROW with each row, so it has to outlive
        // the conversion.
        PAINT::SOLID PAINTER;
        BOX CLIP;
        bool AA;
        double D;  // half thickness, 0 when outlines draw nothing
        // Refers to the thread's scratch outline; making another JOB on the same thread empties
        // it.
        OUTLINE& SHAPE;
    };

    static OUTLINE& SCRATCHOUTLINE() {
        thread_local OUTLINE O;
        O.CLEAR();
        return O;
    }

    /// False when nothing can be drawn (target, mode); the outline comes back empty.
    static bool BEGIN(const CANVAS& C, JOB& J) {
        const auto M = static_cast<int32_t>(C.EMETHOD);
        if (!PAINT::SUPPORTED(M)) return false;
        // The canvas's target comes first, then its plain image, and the screen buffer when both
        // are absent.
        gfx_image* IMG = C.PTARGET ? C.PTARGET->HANDLE() : C.PIMAGE;
        if (!IMG) IMG = gfx_screen_buffer();
        if (!PAINT::TARGETOF(IMG, J.PAINTER.T)) return false;
        J.PAINTER.METHOD = M;
        J.PAINTER.COLOR = C.NCOLOR;
        // 64-bit sums, because the clip's X + W may exceed the 32-bit range. The box starts as the
        // whole target and can only shrink.
        int64_t L = 0, T = 0, R = J.PAINTER.T.W, B = J.PAINTER.T.H;
        // A clip rectangle narrower or lower than 1 means no clipping, not an empty clip.
        if (C.RCLIP.W >= 1 && C.RCLIP.H >= 1) {
            L = std::max<int64_t>(L, C.RCLIP.X);
            T = std::max<int64_t>(T, C.RCLIP.Y);
            R = std::min<int64_t>(R, int64_t{C.RCLIP.X} + C.RCLIP.W);
            B = std::min<int64_t>(B, int64_t{C.RCLIP.Y} + C.RCLIP.H);
        }
        // A clip beside the target would give R < L; raising R to L makes it a plain empty box.
        J.CLIP = {static_cast<int32_t>(L), static_cast<int32_t>(T), static_cast<int32_t>(std::max(L, R)),
                  static_cast<int32_t>(std::max(T, B))};
        if (J.CLIP.EMPTY()) return false;
        J.AA = ISTRUE(C.BANTIALIAS);
        const double TH = C.DTHICKNESS;
        // Aliased outlines are at least one pixel thick: a thickness of 0.4 gives D = 0.5, but 0.2
        // when anti-aliased. NaN, infinite, zero and negative values give 0, and the outline
        // functions then draw nothing.
        J.D = std::isfinite(TH) && TH > 0.0 ? std::min(0.5 * (J.AA ? TH : std::max(TH, 1.0)), MAXHALFWIDTH) : 0.0;
        return true;
    }

    /// Draws the outline built; strokes and the engine's own shapes are the
    /// union of their pieces (NONZERO), polygons follow the canvas's rule.
    static void RUN(JOB& J, SCAN::RULE RULE = SCAN::RULE::NONZERO) {
        SCAN::RASTERIZE(J.SHAPE, J.CLIP, RULE, J.AA, PAINT::SOLIDROW, &J.PAINTER);
    }

    // ---- Rectangles, straight from the rule (no outline needed) ----

    static void FILLBOX(const JOB& J, double X, double Y, double W, double H) {
        if (!FINITE(X, Y, W, H) || W < 0.0 || H < 0.0) return;
        const BOX& B = J.CLIP;
        // Cutting the box to one pixel beyond the clip keeps the casts below within 32 bits, even
        // when X + W is huge or overflows to infinity. The spare pixel keeps the cut sides out of
        // the coverage of visible pixels.
        const double X0 = std::max(X, B.L - 1.0), X1 = std::min(X + W, B.R + 1.0);
        const double Y0 = std::max(Y, B.T - 1.0), Y1 = std::min(Y + H, B.B + 1.0);
        if (!(X1 > X0 && Y1 > Y0)) return;
        SCAN::SPAN SPANS[3];
        if (!J.AA) {  // centres in [X0, X1) x [Y0, Y1)
            // The first pixel whose centre is at or after the side. X = 1.5 and W = 2 give
            // ceil(1.0) = 1 and ceil(3.0) = 3, so columns 1 and 2 are filled and boxes that share
            // a side never paint a pixel twice.
            const auto CX0 = static_cast<int32_t>(std::max<double>(B.L, std::ceil(X0 - HALF)));
            const auto CX1 = static_cast<int32_t>(std::min<double>(B.R, std::ceil(X1 - HALF)));
            const auto CY0 = static_cast<int32_t>(std::max<double>(B.T, std::ceil(Y0 - HALF)));
            const auto CY1 = static_cast<int32_t>(std::min<double>(B.B, std::ceil(Y1 - HALF)));
            PAINT::FILLBLOCK(J.PAINTER.T, J.PAINTER.METHOD, CX0, CX1, CY0, CY1, J.PAINTER.COLOR, 255);
            return;
        }
        // exact area: the product of the overlaps in x and in y
        const auto OVERLAP = [](double A0, double A1, int32_t CELL) {
            return std::max(0.0, std::min(A1, CELL + 1.0) - std::max(A0, static_cast<double>(CELL)));
        };
        const auto PX0 = static_cast<int32_t>(std::max<double>(B.L, std::floor(X0)));
        const auto PX1 = static_cast<int32_t>(std::min<double>(B.R, std::ceil(X1)));  // exclusive
        const auto PY0 = static_cast<int32_t>(std::max<double>(B.T, std::floor(Y0)));
        const auto PY1 = static_cast<int32_t>(std::min<double>(B.B, std::ceil(Y1)));
        // The box may touch only the spare pixel beside the clip. Without this return the first
        // span would lie outside the clip.
        if (PX0 >= PX1) return;
        const double LEFT = OVERLAP(X0, X1, PX0), RIGHT = OVERLAP(X0, X1, PX1 - 1);
        for (int32_t ROWY = PY0; ROWY < PY1; ++ROWY) {
            const double V = OVERLAP(Y0, Y1, ROWY);
            int32_t N = 0;
            // A row is a left cell, a constant middle and a right cell. From x = 1.25 to 3.75 at
            // full height the levels are 191, 255 and 191. With a single column LEFT already
            // measures both sides, so the right span is left out.
            SPANS[N++] = {PX0, PX0 + 1, SCAN::LEVELOF(LEFT * V)};
            if (PX1 - PX0 > 2) SPANS[N++] = {PX0 + 1, PX1 - 1, SCAN::LEVELOF(V)};
            if (PX1 - PX0 > 1) SPANS[N++] = {PX1 - 1, PX1, SCAN::LEVELOF(RIGHT * V)};
            PAINT::SOLIDROW(const_cast<PAINT::SOLID*>(&J.PAINTER), {ROWY, SPANS, N, nullptr, 0});
        }
    }

    // ---- Thin aliased lines ----

    /// The pixels of a thin line, inside the clip, as runs of one row:
    /// RUNOF(y, x0, x1) for x in [x0, x1).
    template <class F>
    static void THINPIXELS(VEC P, VEC Q, const BOX& B, F&& RUNOF) {
        if (!SAFE(P, SCAN::SAFERANGE) || !SAFE(Q, SCAN::SAFERANGE)) {
            if (!CLIPSEGMENT(P, Q, SCAN::SAFERANGE)) return;
        }
        // Exactly diagonal lines count as x-major. STEPPEDLINE breaks the tie the same way.
        const bool XMAJOR = std::abs(Q.X - P.X) >= std::abs(Q.Y - P.Y);
        // walk the major axis as "u", the minor one as "v"
        const auto U = [XMAJOR](VEC V) { return XMAJOR ? V.X : V.Y; };
        const auto V = [XMAJOR](VEC W) { return XMAJOR ? W.Y : W.X; };
        // Walking from the smaller major coordinate makes the pixels independent of the order in
        // which the ends are given.
        if (U(P) > U(Q)) std::swap(P, Q);
        const double U0 = U(P), U1 = U(Q), V0 = V(P), V1 = V(Q);
        const double DU = U1 - U0, DV = V1 - V0;
        const int32_t ULO = XMAJOR ? B.L : B.T, UHI = XMAJOR ? B.R : B.B;
        const int32_t VLO = XMAJOR ? B.T : B.L, VHI = XMAJOR ? B.B : B.R;
        // Pixels whose centres lie between the ends, both included: from 0.5 to 3.5 these are 0 to
        // 3. The clip bounds the range as well, so the loop's casts to 32 bits hold.
        double FIRST = std::max<double>(ULO, std::ceil(U0 - HALF));
        double LAST = std::min<double>(UHI - 1.0, std::floor(U1 - HALF));
        if (DV != 0.0) {  // only where the minor coordinate is inside the clip
            // Where the line passes one cell outside the clip on the minor axis. The range is
            // widened again for rounding, so this only saves steps; the test of CELL in the loop
            // decides what is visible.
            const double UA = U0 + (VLO - 1.0 - V0) * (DU / DV), UB = U0 + (VHI + 1.0 - V0) * (DU / DV);
            FIRST = std::max(FIRST, std::floor(std::min(UA, UB)) - 1.0);
            LAST = std::min(LAST, std::ceil(std::max(UA, UB)) + 1.0);
        }
        if (FIRST > LAST) return;
        int32_t RUNV = 0, RUNU0 = 0, RUNU1 = 0;
        bool OPEN = false;
        const auto FLUSH = [&]() {
            if (!OPEN) return;
            if (XMAJOR) {
                RUNOF(RUNV, RUNU0, RUNU1);
            } else {
                // On a y-major line the run lies along y, so it is handed over as single pixels,
                // one for each row.
                for (int32_t Y = RUNU0; Y < RUNU1; ++Y) RUNOF(Y, RUNV, RUNV + 1);
            }
            OPEN = false;
        };
        for (auto I = static_cast<int32_t>(FIRST); I <= static_cast<int32_t>(LAST); ++I) {
            const double UC = I + HALF;
            // As U is the longer axis, DU = 0 means that both ends coincide and the line is one
            // point.
            const double VC = DU == 0.0 ? V0 : V0 + ((UC - U0) * DV) / DU;
            const double CELL = std::floor(VC);
            if (!(CELL >= VLO && CELL < VHI)) {
                FLUSH();
                continue;
            }
            const auto C = static_cast<int32_t>(CELL);
            // Pixels are gathered into one run only along x and while the row stays the same.
            if (OPEN && C == RUNV && (XMAJOR ? I == RUNU1 : false)) {
                ++RUNU1;
                continue;
            }
            FLUSH();
            RUNV = C;
            RUNU0 = I;
            RUNU1 = I + 1;
            OPEN = true;
        }
        FLUSH();
    }

    /// Whether V is k + 1/2 for a 32-bit k: an integer form's pixel centre.
    static bool PIXELCENTRE(double V) noexcept {
        // The bound keeps the pixel numbers within 32 bits, which the integer arithmetic of
        // STEPPEDLINE counts on.
        return std::abs(V) < 2147483648.0 && V - std::floor(V) == HALF;
    }

    /// A thin line between pixel centres, stepped exactly in integers: the
    /// row of column x is y1 + floor((2 (x - x1) dy + dx) / (2 dx)), the rule
    /// at the centres.
    template <class OP>
    static void STEPPEDLINE(const PAINT::TARGET& T, const BOX& B, int64_t X1, int64_t Y1, int64_t X2, int64_t Y2,
                            OP PIXELOP) {
        const bool XMAJOR = std::abs(X2 - X1) >= std::abs(Y2 - Y1);
        int64_t U1 = XMAJOR ? X1 : Y1, V1 = XMAJOR ? Y1 : X1, U2 = XMAJOR ? X2 : Y2, V2 = XMAJOR ? Y2 : X2;
        if (U1 > U2) {
            std::swap(U1, U2);
            std::swap(V1, V2);
        }
        // DU is at least 0 after the swap and no smaller than the size of DV; the single
        // correction per step below depends on this.
        const int64_t DU = U2 - U1, DV = V2 - V1;
        const int64_t ULO = XMAJOR ? B.L : B.T, UHI = XMAJOR ? B.R : B.B;
        const int64_t VLO = XMAJOR ? B.T : B.L, VHI = XMAJOR ? B.B : B.R;
        int64_t FIRST = std::max(U1, ULO), LAST = std::min(U2, UHI - 1);
        if (DV != 0) {  // only where the minor coordinate can be inside the clip
            // Doubles serve only to skip ahead. The margin of 2 covers their rounding, and the
            // limits of 4e18 keep the casts within 64 bits.
            const double SLOPE = static_cast<double>(DU) / static_cast<double>(DV);
            const double UA = U1 + (VLO - 1.0 - V1) * SLOPE, UB = U1 + (VHI + 1.0 - V1) * SLOPE;
            FIRST = std::max<int64_t>(FIRST, static_cast<int64_t>(std::max(std::floor(std::min(UA, UB)) - 2.0, -4e18)));
            LAST = std::min<int64_t>(LAST, static_cast<int64_t>(std::min(std::ceil(std::max(UA, UB)) + 2.0, 4e18)));
        } else if (V1 < VLO || V1 >= VHI) {
            return;
        }
        if (FIRST > LAST) return;
        uint32_t* BASE = T.ROW(0);
        const auto PITCH = static_cast<int64_t>(T.PITCH / 4);
        const int64_t USTEP = XMAJOR ? 1 : PITCH, VSTEP = XMAJOR ? PITCH : 1;
        // V is the current row or column and R the remainder of the division by DEN, kept in [0,
        // DEN). From (0, 0) to (4, 1), DEN is 8 and R starts at 4, then 6, then 8, which moves V
        // to 1 at column 2.
        int64_t V = V1, R = 0;
        const int64_t DEN = 2 * DU;
        if (DU > 0) {
            // Starts directly at FIRST instead of stepping there from U1. The product can reach
            // about 2^65, hence the 128 bits; DU = 0 is left out because DEN would be 0.
            const __int128 NUM = static_cast<__int128>(2 * (FIRST - U1)) * DV + DU;
            __int128 Q = NUM / DEN;
            // Integer division rounds towards 0, but the rule needs the floor. NUM = -2 with DEN =
            // 8 gives Q = 0, corrected to -1, and R becomes 6.
            if (NUM % DEN < 0) --Q;
            V = V1 + static_cast<int64_t>(Q);
            R = static_cast<int64_t>(NUM - Q * DEN);
        }
        const int64_t TWODV = 2 * DV;
        const auto STEP = [&] {
            // TWODV is never larger in size than DEN, so one correction brings R back into its
            // range.
            R += TWODV;
            if (DV >= 0) {
                if (R >= DEN) {
                    R -= DEN;
                    ++V;
                }
            } else if (R < 0) {
                R += DEN;
                --V;
            }
        };
        // V only moves one way: skip to the first pixel inside the clip, then
        // draw until V leaves it
        int64_t U = FIRST;
        for (; U <= LAST && !(V >= VLO && V < VHI); ++U) STEP();
        // Kept as an integer index, since V may still be outside when no pixel was found; the loop
        // below then does not run and nothing is read.
        int64_t AT = U * USTEP + V * VSTEP;  // pixels from BASE, only read while inside
        const int64_t VMOVE = DV >= 0 ? VSTEP : -VSTEP;
        for (; U <= LAST; ++U, AT += USTEP) {
            BASE[AT] = PIXELOP(BASE[AT]);
            R += TWODV;
            // The same step as STEP, written out so that the pixel index moves along with V.
            if (DV >= 0 ? R >= DEN : R < 0) {
                R += DV >= 0 ? -DEN : DEN;
                V += DV >= 0 ? 1 : -1;
                // V never turns back, so once it has left the clip no later pixel can be visible.
                // Leaving before AT moves keeps the index within the clip.
                if (V < VLO || V >= VHI) break;
                AT += VMOVE;
            }
        }
    }

    static void THINLINE(const JOB& J, VEC P, VEC Q) {
        // Lines given in integers end on pixel centres and take the exact integer walk; other
        // positions go through THINPIXELS, which follows the same rule in doubles.
        if (PIXELCENTRE(P.X) && PIXELCENTRE(P.Y) && PIXELCENTRE(Q.X) && PIXELCENTRE(Q.Y)) {
            const auto X1 = static_cast<int64_t>(std::floor(P.X)), Y1 = static_cast<int64_t>(std::floor(P.Y));
            const auto X2 = static_cast<int64_t>(std::floor(Q.X)), Y2 = static_cast<int64_t>(std::floor(Q.Y));
            PAINT::WITHSOLID(J.PAINTER.METHOD, J.PAINTER.COLOR,
                             [&](auto OP) { STEPPEDLINE(J.PAINTER.T, J.CLIP, X1, Y1, X2, Y2, OP); });
            return;
        }
        THINPIXELS(P, Q, J.CLIP, [&J](int32_t Y, int32_t X0, int32_t X1) {
            const SCAN::SPAN S{X0, X1, 255};
            PAINT::SOLIDROW(const_cast<PAINT::SOLID*>(&J.PAINTER), {Y, &S, 1, nullptr, 0});
        });
    }

    /// A thin polyline: the union of its segments' pixels, each drawn once.
    static void THINPOLYLINE(const JOB& J, const VEC* P, size_t N, bool CLOSED) {
        // Segments share end pixels and may cross. Painting them one by one could blend such a
        // pixel twice, so the pixels are collected first and duplicates dropped.
        thread_local std::vector<uint64_t> KEYS;
        KEYS.clear();
        const BOX& B = J.CLIP;
        // N - 1 cannot wrap round, as POLYLINEOF sends only two or more points here.
        const size_t SEGMENTS = CLOSED ? N : N - 1;
        for (size_t I = 0; I < SEGMENTS; ++I) {
            THINPIXELS(P[I], P[(I + 1) % N], B, [&B](int32_t Y, int32_t X0, int32_t X1) {
                for (int32_t X = X0; X < X1; ++X) {
                    // Row in the upper half, column in the lower, both counted from the clip's
                    // corner so that they are not negative. Sorting the keys therefore orders by
                    // row, then by column.
                    KEYS.push_back(static_cast<uint64_t>(Y - B.T) << 32 | static_cast<uint32_t>(X - B.L));
                }
            });
        }
        std::sort(KEYS.begin(), KEYS.end());
        KEYS.erase(std::unique(KEYS.begin(), KEYS.end()), KEYS.end());
        for (size_t I = 0; I < KEYS.size();) {
            // K moves to the end of a run of neighbouring columns. The comparison of the upper
            // halves ends the run with its row.
            size_t K = I + 1;
            while (K < KEYS.size() && KEYS[K] == KEYS[K - 1] + 1 && (KEYS[K] >> 32) == (KEYS[I] >> 32)) ++K;
            const auto Y = static_cast<int32_t>(KEYS[I] >> 32) + B.T;
            const auto X0 = static_cast<int32_t>(KEYS[I] & 0xFFFFFFFFu) + B.L;
            const SCAN::SPAN S{X0, X0 + static_cast<int32_t>(K - I), 255};
            PAINT::SOLIDROW(const_cast<PAINT::SOLID*>(&J.PAINTER), {Y, &S, 1, nullptr, 0});
            I = K;
        }
    }

    // ---- The shapes ----

    static void POLYLINEOF(const CANVAS& C, const VEC* P, size_t N, bool CLOSED) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        // BEGIN must come before the test of J.D, which it fills in.
        if (N == 0 || !BEGIN(C, J) || !(J.D > 0.0)) return;
        for (size_t I = 0; I < N; ++I) {
            // One NaN or infinite point drops the whole polyline.
            if (!FINITE(P[I].X, P[I].Y)) return;
        }
        // Aliased lines up to one pixel thick follow the thin line rule instead of being stroked
        // as narrow rectangles, which could miss pixel centres.
        if (!J.AA && C.DTHICKNESS <= 1.0) {
            if (N == 1) {
                THINLINE(J, P[0], P[0]);
            } else if (N == 2 && !CLOSED) {
                THINLINE(J, P[0], P[1]);
            } else {
                THINPOLYLINE(J, P, N, CLOSED);
            }
            return;
        }
        // False means that nothing was drawn yet, so the general stroke can take over.
        if (J.AA && N == 2 && !CLOSED && STRAIGHTSTROKE(J, P[0], P[1], C.ECAP)) return;
        STROKE(J.SHAPE, P, N, CLOSED, J.D, C.ECAP, C.EJOIN, C.DMITERLIMIT);
        RUN(J);
    }

    /// An anti-aliased segment with flat ends is the rectangle STROKERUN
    /// builds for it, convex: its exact coverage without the general
    /// converter. False (nothing drawn) for round ends, a segment of no
    /// length, or ends far out, which the general stroke takes.
    static bool STRAIGHTSTROKE(const JOB& J, VEC P, VEC Q, LINECAP CAP) {
        constexpr double NEAR = 16777216.0;  // 2^24: the converter's rounding stays far below a level
        VEC U{};
        if (CAP == LINECAP::ROUND || !SAFE(P, NEAR) || !SAFE(Q, NEAR) || !(J.D <= NEAR) || !UNIT(Q - P, U)) return false;
        const double D = J.D;
        const VEC NN = NORMAL(U) * D;
        const VEC A = CAP == LINECAP::SQUARE ? P - U * D : P;
        const VEC B = CAP == LINECAP::SQUARE ? Q + U * D : Q;
        // The same corners, square ends included, as STROKERUN gives for a single segment.
        const VEC CORNERS[4] = {A + NN, B + NN, B - NN, A - NN};
        double XY[8];
        for (int32_t I = 0; I < 4; ++I) {
            XY[2 * I] = CORNERS[I].X;
            XY[2 * I + 1] = CORNERS[I].Y;
        }
        SCAN::RASTERIZECONVEX(XY, 4, J.CLIP, PAINT::SOLIDROW, const_cast<PAINT::SOLID*>(&J.PAINTER));
        return true;
    }

    // Draws the frame as the rectangle grown by D with the one shrunk by D taken out. With W = 10,
    // R = 3 and D = 2 the outer width is 14 with radius 5, the inner width 6 with radius 1.
    static void RECTOUTLINE(const CANVAS& C, double X, double Y, double W, double H, double R) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (!FINITE(X, Y, W, H, R) || W < 0.0 || H < 0.0 || !BEGIN(C, J) || !(J.D > 0.0)) return;
        if ((R > 0.0 || C.EJOIN == LINEJOIN::ROUND) && !CURVESAFE(X, Y, W, H)) return;
        const double D = J.D;
        R = std::clamp(R, 0.0, 0.5 * std::min(W, H));
        if (R > 0.0) {
            ADDROUNDRECT(J.SHAPE, X - D, Y - D, W + 2 * D, H + 2 * D, R + D);
        } else if (C.EJOIN == LINEJOIN::ROUND) {
            // A sharp corner with a round join is an outer corner of radius D; the inner corner
            // stays square.
            ADDROUNDRECT(J.SHAPE, X - D, Y - D, W + 2 * D, H + 2 * D, D);
        } else if (C.EJOIN == LINEJOIN::BEVEL || C.DMITERLIMIT < std::sqrt(2.0)) {
            // Each outer corner is cut from one side to the next, which gives eight points. The
            // miter ratio of a right angle is sqrt(2), so a lower limit bevels as well.
            ADDPOLY(J.SHAPE, {{X, Y - D}, {X + W, Y - D}, {X + W + D, Y}, {X + W + D, Y + H}, {X + W, Y + H + D},
                              {X, Y + H + D}, {X - D, Y + H}, {X - D, Y}});
        } else {
            ADDRECT(J.SHAPE, X - D, Y - D, W + 2 * D, H + 2 * D);
        }
        // When the stroke is as thick as the rectangle in either direction there is no hole, and
        // the outer shape stays solid.
        if (W > 2 * D && H > 2 * D) {
            const size_t FROM = J.SHAPE.EDGES.size();
            ADDROUNDRECT(J.SHAPE, X + D, Y + D, W - 2 * D, H - 2 * D, std::max(R - D, 0.0));
            // The inner loop is built winding +1 and must be turned to cancel the outer one;
            // otherwise NONZERO would fill the hole.
            NEGATE(J.SHAPE, FROM);
        }
        RUN(J);
    }

    static void FILLROUNDRECT(const CANVAS& C, double X, double Y, double W, double H, double R) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (!FINITE(X, Y, W, H, R) || W < 0.0 || H < 0.0 || R < 0.0 || !BEGIN(C, J)) return;
        if (!(R > 0.0)) {
            // Without rounding the box path needs no outline, and it also takes coordinates beyond
            // the range allowed for curves.
            FILLBOX(J, X, Y, W, H);
            return;
        }
        if (!CURVESAFE(X, Y, W, H)) return;
        ADDROUNDRECT(J.SHAPE, X, Y, W, H, R);
        RUN(J);
    }

    static void ELLIPSEOUTLINE(const CANVAS& C, double CX, double CY, double A, double B) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (!CURVESAFE(CX, CY, A, B) || A < 0.0 || B < 0.0 || !BEGIN(C, J) || !(J.D > 0.0)) return;
        if (J.AA) {  // the ring's exact coverage, without the general converter
            const double D = J.D;
            SCAN::RASTERIZERING(CX, CY, A + D, B + D, A - D, B - D, J.CLIP, PAINT::SOLIDROW, &J.PAINTER);
            return;
        }
        ADDRING(J.SHAPE, CX, CY, A, B, J.D);
        RUN(J);
    }

    static void FILLELLIPSEOF(const CANVAS& C, double CX, double CY, double A, double B) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (!CURVESAFE(CX, CY, A, B) || A < 0.0 || B < 0.0 || !BEGIN(C, J)) return;
        if (J.AA) {
            // Inner radii of 0 leave no hole, so the ring is a filled ellipse.
            SCAN::RASTERIZERING(CX, CY, A, B, 0.0, 0.0, J.CLIP, PAINT::SOLIDROW, &J.PAINTER);
            return;
        }
        J.SHAPE.ELLIPSE(CX, CY, A, B);
        RUN(J);
    }

    static void ARCOF(const CANVAS& C, double CX, double CY, double A, double B, double START, double SWEEP) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        double T0 = 0, T1 = 0;
        bool FULL = false;
        if (!CURVESAFE(CX, CY, A, B) || A < 0.0 || B < 0.0 || !ANGLES(START, SWEEP, T0, T1, FULL)) return;
        if (!BEGIN(C, J) || !(J.D > 0.0)) return;
        const double D = J.D;
        // A full turn has no ends, so the cap style plays no part.
        if (FULL) {
            ADDRING(J.SHAPE, CX, CY, A, B, D);
            RUN(J);
            return;
        }
        // ADDRINGSECTOR needs rising angles. The stroked area is the same whichever way the arc is
        // swept, and both ends get the same cap.
        if (T1 < T0) std::swap(T0, T1);
        ADDRINGSECTOR(J.SHAPE, CX, CY, A, B, D, T0, T1);
        if (C.ECAP != LINECAP::BUTT) {
            J.SHAPE.SIMPLE = false;
            // The cap must point away from the arc, so the tangent is reversed at the start and
            // kept at the end.
            ADDCAP(J.SHAPE, {CX + A * std::cos(T0), CY + B * std::sin(T0)}, TANGENT(A, B, T0) * -1.0, D, C.ECAP);
            ADDCAP(J.SHAPE, {CX + A * std::cos(T1), CY + B * std::sin(T1)}, TANGENT(A, B, T1), D, C.ECAP);
        }
        RUN(J);
    }

    static void PIEOF(const CANVAS& C, double CX, double CY, double A, double B, double START, double SWEEP,
                      bool FILLED) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        double T0 = 0, T1 = 0;
        bool FULL = false;
        if (!CURVESAFE(CX, CY, A, B) || A < 0.0 || B < 0.0 || !ANGLES(START, SWEEP, T0, T1, FULL)) return;
        // The half thickness matters only for the outlined pie; a filled one is drawn even with a
        // thickness of 0.
        if (!BEGIN(C, J) || (!FILLED && !(J.D > 0.0))) return;
        OUTLINE& O = J.SHAPE;
        const VEC CENTRE{CX, CY};
        const VEC P0{CX + A * std::cos(T0), CY + B * std::sin(T0)};
        const VEC P1{CX + A * std::cos(T1), CY + B * std::sin(T1)};
        if (FILLED) {
            if (FULL) {
                O.ELLIPSE(CX, CY, A, B);
            } else {
                // From the centre to the arc's start, along the arc and back. A negative sweep
                // makes the loop wind -1, which NONZERO fills as well.
                O.LINE(CX, CY, P0.X, P0.Y);
                O.ARC(CX, CY, A, B, T0, T1);
                O.LINE(P1.X, P1.Y, CX, CY);
            }
            RUN(J);
            return;
        }
        // the stroke of the path centre -> arc start -> arc -> arc end -> centre
        const double D = J.D;
        O.SIMPLE = false;
        // TANGENT assumes a growing parameter, so a backward sweep turns its result round to give
        // the direction of travel.
        const double SIGN = T1 >= T0 ? 1.0 : -1.0;
        if (FULL) {
            ADDRING(O, CX, CY, A, B, D);
        } else {
            ADDRINGSECTOR(O, CX, CY, A, B, D, std::min(T0, T1), std::max(T0, T1));
        }
        VEC UOUT{}, UBACK{};
        // With both radii 0 the arc's ends fall on the centre and the sides have no direction;
        // their rectangles and joins are then left out.
        const bool HAVEOUT = UNIT(P0 - CENTRE, UOUT), HAVEBACK = UNIT(CENTRE - P1, UBACK);
        const VEC TIN = TANGENT(A, B, T0) * SIGN, TEND = TANGENT(A, B, T1) * SIGN;
        if (HAVEOUT) {
            const VEC N = NORMAL(UOUT) * D;
            ADDPOLY(O, {CENTRE + N, P0 + N, P0 - N, CENTRE - N});
            ADDJOIN(O, P0, UOUT, TIN, D, C.EJOIN, C.DMITERLIMIT);
        }
        if (HAVEBACK) {
            const VEC N = NORMAL(UBACK) * D;
            ADDPOLY(O, {P1 + N, CENTRE + N, CENTRE - N, P1 - N});
            ADDJOIN(O, P1, TEND, UBACK, D, C.EJOIN, C.DMITERLIMIT);
        }
        // The path ends at the centre where it began, so the side coming back is joined to the one
        // going out.
        if (HAVEOUT && HAVEBACK) ADDJOIN(O, CENTRE, UBACK, UOUT, D, C.EJOIN, C.DMITERLIMIT);
        RUN(J);
    }

    static void FILLPOLYGONOF(const CANVAS& C, const std::vector<double>& XY) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (XY.size() < 6 || !BEGIN(C, J)) return;
        // The caller's orientation is kept, as the winding of the polygon's own loops decides what
        // NONZERO fills.
        J.SHAPE.POLYGON(XY.data(), static_cast<int32_t>(XY.size() / 2), false);
        // Set after POLYGON, so that this test has the last word on whether the converter may go
        // without slicing.
        J.SHAPE.SIMPLE = SIMPLEPOLYGON(XY);
        RUN(J, C.EWINDING == FILLRULE::EVENODD ? SCAN::RULE::EVENODD : SCAN::RULE::NONZERO);
    }

    static void BOXOF(const CANVAS& C, double X, double Y, double W, double H) {
        JOB J{{}, {}, false, 0.0, SCRATCHOUTLINE()};
        if (BEGIN(C, J)) FILLBOX(J, X, Y, W, H);
    }
};

namespace {

using A = CANVASACCESS;

// Integer positions name pixel centres.
double CENTRE(int32_t V) noexcept { return V + HALF; }

// The caller's points as positions, in a buffer kept between calls.
template <class PT>
const std::vector<VEC>& POINTSOF(const PT* PTS, int32_t COUNT, double SHIFT) {
    // One buffer for each thread and point type. The reference returned holds its points until the
    // next such call, so callers use it at once. A null pointer or no points give an empty list,
    // which POLYLINEOF ignores.
    thread_local std::vector<VEC> OUT;
    OUT.clear();
    if (!PTS || COUNT < 1) return OUT;
    OUT.reserve(static_cast<size_t>(COUNT));
    for (int32_t I = 0; I < COUNT; ++I) {
        OUT.push_back({static_cast<double>(PTS[I].X) + SHIFT, static_cast<double>(PTS[I].Y) + SHIFT});
    }
    return OUT;
}

// Flat x, y pairs, as OUTLINE::POLYGON takes them. Fewer than three points give an empty list,
// which FILLPOLYGONOF turns away.
template <class PT>
const std::vector<double>& COORDSOF(const PT* PTS, int32_t COUNT, double SHIFT) {
    thread_local std::vector<double> OUT;
    OUT.clear();
    if (!PTS || COUNT < 3) return OUT;
    OUT.reserve(2 * static_cast<size_t>(COUNT));
    for (int32_t I = 0; I < COUNT; ++I) {
        OUT.push_back(static_cast<double>(PTS[I].X) + SHIFT);
        OUT.push_back(static_cast<double>(PTS[I].Y) + SHIFT);
    }
    return OUT;
}

}  // namespace

void CANVAS::POINT(int32_t X, int32_t Y) const { A::BOXOF(*this, X, Y, 1.0, 1.0); }
// A unit square centred on the position. Anti-aliased at (3.0, 3.0) it covers a quarter of four
// pixels, level 64 each; aliased it fills pixel (2, 2).
void CANVAS::POINT(double X, double Y) const { A::BOXOF(*this, X - HALF, Y - HALF, 1.0, 1.0); }

void CANVAS::LINE(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
    // Ends on pixel centres let thin aliased lines take the integer walk, with both end pixels
    // drawn.
    const VEC P[2] = {{CENTRE(X1), CENTRE(Y1)}, {CENTRE(X2), CENTRE(Y2)}};
    A::POLYLINEOF(*this, P, 2, false);
}
void CANVAS::LINE(double X1, double Y1, double X2, double Y2) const {
    const VEC P[2] = {{X1, Y1}, {X2, Y2}};
    A::POLYLINEOF(*this, P, 2, false);
}
void CANVAS::POLYLINE(const MATH::POINT* PTS, int32_t COUNT) const {
    if (COUNT < 2) return;
    const std::vector<VEC>& P = POINTSOF(PTS, COUNT, HALF);
    A::POLYLINEOF(*this, P.data(), P.size(), false);
}
void CANVAS::POLYLINE(const MATH::POINTF* PTS, int32_t COUNT) const {
    if (COUNT < 2) return;
    const std::vector<VEC>& P = POINTSOF(PTS, COUNT, 0.0);
    A::POLYLINEOF(*this, P.data(), P.size(), false);
}

void CANVAS::RECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H) const {
    // The path joins the centres of the border pixels, hence W - 1. X = 0 and W = 10 with
    // thickness 1 run from 0.5 to 9.5, and the stroke covers exactly 0 to 10.
    if (W >= 1 && H >= 1) A::RECTOUTLINE(*this, CENTRE(X), CENTRE(Y), W - 1.0, H - 1.0, 0.0);
}
void CANVAS::RECTANGLE(double X, double Y, double W, double H) const { A::RECTOUTLINE(*this, X, Y, W, H, 0.0); }
void CANVAS::FILLRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H) const {
    // Not moved to centres: the box covers the whole pixels from X to X + W - 1.
    if (W >= 1 && H >= 1) A::BOXOF(*this, X, Y, W, H);
}
void CANVAS::FILLRECTANGLE(double X, double Y, double W, double H) const { A::BOXOF(*this, X, Y, W, H); }

void CANVAS::ROUNDRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t RADIUS) const {
    if (W >= 1 && H >= 1 && RADIUS >= 0) A::RECTOUTLINE(*this, CENTRE(X), CENTRE(Y), W - 1.0, H - 1.0, RADIUS);
}
void CANVAS::ROUNDRECTANGLE(double X, double Y, double W, double H, double RADIUS) const {
    // RECTOUTLINE would clamp a negative radius to 0 and still draw, so it is refused here.
    if (RADIUS >= 0.0) A::RECTOUTLINE(*this, X, Y, W, H, RADIUS);
}
void CANVAS::FILLROUNDRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t RADIUS) const {
    // The half added makes the corners match the outer edge of an outline with the same radius and
    // thickness 1.
    if (W >= 1 && H >= 1 && RADIUS >= 0) A::FILLROUNDRECT(*this, X, Y, W, H, RADIUS + HALF);
}
void CANVAS::FILLROUNDRECTANGLE(double X, double Y, double W, double H, double RADIUS) const {
    A::FILLROUNDRECT(*this, X, Y, W, H, RADIUS);
}

void CANVAS::CIRCLE(int32_t CX, int32_t CY, int32_t R) const {
    if (R >= 0) A::ELLIPSEOUTLINE(*this, CENTRE(CX), CENTRE(CY), R, R);
}
void CANVAS::CIRCLE(double CX, double CY, double R) const { A::ELLIPSEOUTLINE(*this, CX, CY, R, R); }
void CANVAS::FILLCIRCLE(int32_t CX, int32_t CY, int32_t R) const {
    // R = 3 gives a disc 7 pixels across, the centre pixel and three on each side, with the same
    // outer edge as CIRCLE at thickness 1. R = 0 still draws a dot.
    if (R >= 0) A::FILLELLIPSEOF(*this, CENTRE(CX), CENTRE(CY), R + HALF, R + HALF);
}
void CANVAS::FILLCIRCLE(double CX, double CY, double R) const { A::FILLELLIPSEOF(*this, CX, CY, R, R); }
void CANVAS::ELLIPSE(int32_t CX, int32_t CY, int32_t RX, int32_t RY) const {
    if (RX >= 0 && RY >= 0) A::ELLIPSEOUTLINE(*this, CENTRE(CX), CENTRE(CY), RX, RY);
}
void CANVAS::ELLIPSE(double CX, double CY, double RX, double RY) const { A::ELLIPSEOUTLINE(*this, CX, CY, RX, RY); }
void CANVAS::FILLELLIPSE(int32_t CX, int32_t CY, int32_t RX, int32_t RY) const {
    if (RX >= 0 && RY >= 0) A::FILLELLIPSEOF(*this, CENTRE(CX), CENTRE(CY), RX + HALF, RY + HALF);
}
void CANVAS::FILLELLIPSE(double CX, double CY, double RX, double RY) const {
    A::FILLELLIPSEOF(*this, CX, CY, RX, RY);
}

void CANVAS::ARC(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const {
    // Angles are in degrees: 0 points right, and a positive sweep runs clockwise on the screen.
    if (RX >= 0 && RY >= 0) A::ARCOF(*this, CENTRE(CX), CENTRE(CY), RX, RY, START, SWEEP);
}
void CANVAS::ARC(double CX, double CY, double RX, double RY, double START, double SWEEP) const {
    A::ARCOF(*this, CX, CY, RX, RY, START, SWEEP);
}
void CANVAS::PIE(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const {
    if (RX >= 0 && RY >= 0) A::PIEOF(*this, CENTRE(CX), CENTRE(CY), RX, RY, START, SWEEP, false);
}
void CANVAS::PIE(double CX, double CY, double RX, double RY, double START, double SWEEP) const {
    A::PIEOF(*this, CX, CY, RX, RY, START, SWEEP, false);
}
void CANVAS::FILLPIE(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const {
    // Only the radii grow by the half; the straight sides still start at the centre of the pixel
    // (CX, CY).
    if (RX >= 0 && RY >= 0) A::PIEOF(*this, CENTRE(CX), CENTRE(CY), RX + HALF, RY + HALF, START, SWEEP, true);
}
void CANVAS::FILLPIE(double CX, double CY, double RX, double RY, double START, double SWEEP) const {
    A::PIEOF(*this, CX, CY, RX, RY, START, SWEEP, true);
}

void CANVAS::POLYGON(const MATH::POINT* PTS, int32_t COUNT) const {
    if (COUNT < 2) return;
    const std::vector<VEC>& P = POINTSOF(PTS, COUNT, HALF);
    // A closed stroke with a join at each corner and no caps. Two points are accepted and give a
    // line there and back.
    A::POLYLINEOF(*this, P.data(), P.size(), true);
}
void CANVAS::POLYGON(const MATH::POINTF* PTS, int32_t COUNT) const {
    if (COUNT < 2) return;
    const std::vector<VEC>& P = POINTSOF(PTS, COUNT, 0.0);
    A::POLYLINEOF(*this, P.data(), P.size(), true);
}
void CANVAS::FILLPOLYGON(const MATH::POINT* PTS, int32_t COUNT) const {
    // Vertices lie on pixel centres, and centres on a right or bottom edge count as outside. An
    // aliased square from 0 to 4 therefore fills four columns, 0 to 3.
    A::FILLPOLYGONOF(*this, COORDSOF(PTS, COUNT, HALF));
}
void CANVAS::FILLPOLYGON(const MATH::POINTF* PTS, int32_t COUNT) const {
    A::FILLPOLYGONOF(*this, COORDSOF(PTS, COUNT, 0.0));
}

}  // namespace ORVEX::SHAPES
