// Shapes: aliased pixels against a reference rasteriser written here from
// the rules in SHAPES.h (exact integer arithmetic), the no-gap/no-overlap
// property on random meshes, the drawing modes against their formulas and
// BLENDER's callbacks, anti-aliased circles, ellipses, rings and straight
// strokes against exact areas in every mode, and clipping with hostile
// coordinates.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "AREA.h"
#include "BLENDTABLE.h"
#include "TESTIMAGES.h"

using namespace ORVEX;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;
using MATH::POINT;
using MATH::POINTF;
using SHAPES::CANVAS;

namespace {

using Shapes = ORVEXTEST::WITHSCREEN;
using ORVEXTEST::AT;

// Random shapes in the tests reach past these bounds, so clipping at the target's edges is
// exercised along with the drawing.
constexpr int32_t W = 64, H = 48;
// EXPECTMASK counts a pixel as drawn when it equals INK exactly, so a blended or faint pixel reads
// as not drawn. Tests that set no colour rely on a new canvas drawing in this white.
constexpr uint32_t BACK = 0xFF000000u, INK = 0xFFFFFFFFu;

// Returns a fresh bitmap on each call, so nothing drawn by an earlier case can leak into the next
// comparison.
BITMAP TARGET(uint32_t FILL = BACK) { return BITMAP(W, H, FILL, 32); }

/// The pixels a mask function selects, as a string picture for messages.
std::string PICTURE(const std::function<bool(int32_t, int32_t)>& IN) {
    std::string S;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) S += IN(X, Y) ? '#' : '.';
        S += '\n';
    }
    return S;
}

/// Compares what was drawn in INK with the reference mask, pixel by pixel.
void EXPECTMASK(const BITMAP& B, const std::function<bool(int32_t, int32_t)>& REF, const std::string& WHAT) {
    // A bool is added per pixel, so missing and surplus pixels both raise the count and cannot
    // cancel out. The pictures are built only on failure, because gtest does not evaluate the
    // streamed operands when the check passes.
    int32_t WRONG = 0;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) WRONG += (AT(B, X, Y) == INK) != REF(X, Y);
    }
    EXPECT_EQ(WRONG, 0) << WHAT << "\nexpected\n"
                        << PICTURE(REF) << "drawn\n"
                        << PICTURE([&B](int32_t X, int32_t Y) { return AT(B, X, Y) == INK; });
}

// ---- The reference: the aliased rule in doubled integer coordinates, where
// pixel centres and the integer forms' positions are all odd numbers ----

struct IPOINT {
    // Holds a position at twice its pixel value, which puts the centre p + 1/2 at the whole number
    // 2p + 1. 64 bits leave room for the products in WINDING.
    int64_t X, Y;
};

/// Winding number at the centre of pixel (PX, PY) of the polygon whose
/// vertices are the centres of the pixels in PTS: edges count for centres
/// with ytop <= y < ybottom and the crossing at or left of the centre.
int32_t WINDING(const std::vector<POINT>& PTS, int32_t PX, int32_t PY) {
    // Doubling keeps the half-pixel centres whole, so the comparisons below are exact and a centre
    // lying right on an edge is decided by the rule, not by rounding.
    const int64_t XC = 2 * int64_t{PX} + 1, YC = 2 * int64_t{PY} + 1;
    int32_t W8 = 0;
    for (size_t I = 0; I < PTS.size(); ++I) {
        IPOINT A{2 * int64_t{PTS[I].X} + 1, 2 * int64_t{PTS[I].Y} + 1};
        // The modulo joins the last vertex to the first, so callers pass the outline without
        // repeating its start.
        IPOINT B{2 * int64_t{PTS[(I + 1) % PTS.size()].X} + 1, 2 * int64_t{PTS[(I + 1) % PTS.size()].Y} + 1};
        // A level edge spans no centre under the half-open test below, so it can be dropped before
        // a direction is chosen for it.
        if (A.Y == B.Y) continue;
        // The direction must be read before the swap, which discards it. An edge going up the
        // screen counts +1, one going down counts -1.
        const int32_t DIR = B.Y < A.Y ? 1 : -1;
        if (B.Y < A.Y) std::swap(A, B);
        // The half-open span gives a vertex level with the centre to one of two edges that
        // continue past it. The crossing is then compared by cross-multiplying, without division.
        // For the edge from pixel (0,0) to (2,4), doubled to (1,1)-(5,9), pixel (1,1) gives 2*8 >=
        // 2*4 and counts -1, while pixel (0,1) gives 0 >= 8 and counts nothing.
        if (!(A.Y <= YC && YC < B.Y)) continue;
        // crossing x <= XC, with B.Y - A.Y > 0
        if ((XC - A.X) * (B.Y - A.Y) >= (YC - A.Y) * (B.X - A.X)) W8 += DIR;
    }
    return W8;
}

// Gives 3 to 12 vertices with x from -10 to 73 and y from -10 to 57, so outlines may cross
// themselves and leave the target. The cast comes before the subtraction because the generator's
// values are unsigned and would wrap below zero.
std::vector<POINT> RANDOMPOLYGON(std::mt19937& R) {
    std::vector<POINT> P(3 + R() % 10);
    for (POINT& V : P) V = {static_cast<int32_t>(R() % 84) - 10, static_cast<int32_t>(R() % 68) - 10};
    return P;
}

TEST_F(Shapes, PolygonsCoverTheCentresTheirWindingSelects) {
    // The fixed seed makes every run see the same polygons, so the case number in a message is
    // enough to reproduce a failure.
    std::mt19937 R(5);
    for (int32_t CASE = 0; CASE < 200; ++CASE) {
        const std::vector<POINT> P = RANDOMPOLYGON(R);
        // Both rules run on the same outline, as they differ just where it overlaps itself: a
        // winding of 2 is filled by NONZERO and left open by EVENODD.
        for (const auto RULE : {SHAPES::FILLRULE::NONZERO, SHAPES::FILLRULE::EVENODD}) {
            BITMAP B = TARGET();
            CANVAS C(B);
            C.COLOR(INK);
            C.WINDING(RULE);
            C.FILLPOLYGON(P.data(), static_cast<int32_t>(P.size()));
            EXPECTMASK(
                B,
                [&](int32_t X, int32_t Y) {
                    // The low bit also tells odd from even for negative windings, since -1 & 1 is
                    // 1, so the outline's direction does not matter.
                    const int32_t WN = WINDING(P, X, Y);
                    return RULE == SHAPES::FILLRULE::EVENODD ? (WN & 1) != 0 : WN != 0;
                },
                "polygon case " + std::to_string(CASE));
            // Stops at the first bad polygon, since each failure prints two full pictures.
            if (HasFailure()) return;
        }
    }
}

// Every pixel of a random triangle mesh that covers the target is drawn
// exactly once: ADD counts the draws in the blue channel.
TEST_F(Shapes, MeshesCoverEveryPixelOnce) {
    std::mt19937 R(9);
    // offsets that put vertices on pixel centres and edges, and anywhere
    const double SNAPS[] = {0.0, 0.5, 0.25, 1.0 / 3};
    for (int32_t CASE = 0; CASE < 20; ++CASE) {
        // K runs from 4 to 9 cells a side, so the smallest cells are about 8.9 by 7.1 pixels, well
        // above the jitter of at most 1.5 either way.
        const int32_t K = 4 + CASE % 6;
        std::vector<POINTF> GRID((K + 1) * (K + 1));
        for (int32_t J = 0; J <= K; ++J) {
            for (int32_t I = 0; I <= K; ++I) {
                // The grid spans -8 to W + 8 and -8 to H + 8, so its outer border lies outside the
                // target on all sides.
                double X = -8.0 + I * (W + 16.0) / K, Y = -8.0 + J * (H + 16.0) / K;
                // Border vertices stay where they are. Moving them is not needed for the test and
                // could let the mesh fall short of the target.
                if (I > 0 && I < K && J > 0 && J < K) {
                    // Odd cases move by -1, 0 or 1 plus a snap, which lands vertices on exact
                    // pixel edges and centres, where a wrong tie rule shows up as a gap or a
                    // double draw. Even cases move by any amount from -1.5 to about 1.5.
                    const auto JITTER = [&] {
                        // small enough that no triangle turns over
                        return CASE % 2 ? static_cast<double>(static_cast<int32_t>(R() % 3) - 1) + SNAPS[R() % 4]
                                        : (R() % 10000) / 3333.0 - 1.5;
                    };
                    X = std::floor(X) + JITTER();
                    Y = std::floor(Y) + JITTER();
                }
                GRID[J * (K + 1) + I] = {X, Y};
            }
        }
        BITMAP B = TARGET();
        CANVAS C(B);
        // With alpha 255 and blue 1, each ADD raises blue by exactly 1 over a background whose
        // blue is 0. A gap therefore reads 0 and an overlap 2 or more.
        C.COLOR(0xFF000001u);
        C.METHOD(RASTEROP::ADD);
        for (int32_t J = 0; J < K; ++J) {
            for (int32_t I = 0; I < K; ++I) {
                const POINTF A = GRID[J * (K + 1) + I], B2 = GRID[J * (K + 1) + I + 1];
                const POINTF C2 = GRID[(J + 1) * (K + 1) + I + 1], D = GRID[(J + 1) * (K + 1) + I];
                // Picks the diagonal that splits the cell: A to C2 when true, B2 to D when false.
                // In both cases the two triangles share that diagonal and together fill the cell.
                const bool OTHER = R() % 2;
                const POINTF T1[3] = {A, B2, OTHER ? C2 : D}, T2[3] = {OTHER ? A : B2, C2, D};
                C.FILLPOLYGON(T1, 3);
                C.FILLPOLYGON(T2, 3);
            }
        }
        int32_t WRONG = 0;
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) WRONG += (AT(B, X, Y) & 0xFFu) != 1u;
        }
        EXPECT_EQ(WRONG, 0) << "mesh case " << CASE;
    }
}

TEST_F(Shapes, IntegerCirclesAndEllipsesAreTheirPixelDiscs) {
    std::mt19937 R(3);
    for (int32_t CASE = 0; CASE < 60; ++CASE) {
        const int32_t CX = static_cast<int32_t>(R() % 80) - 8, CY = static_cast<int32_t>(R() % 64) - 8;
        // Radii run from 0 to 29, and every third case gives the ellipse equal radii, which must
        // then yield the same pixels as the disc.
        const int64_t A = R() % 30, B = CASE % 3 == 0 ? A : R() % 30;
        BITMAP FILLED = TARGET(), RING = TARGET(), OVAL = TARGET();
        // No colour is set on these canvases, so the masks also depend on the default being INK.
        CANVAS(FILLED).FILLCIRCLE(CX, CY, static_cast<int32_t>(A));
        CANVAS(RING).CIRCLE(CX, CY, static_cast<int32_t>(A));
        CANVAS(OVAL).FILLELLIPSE(CX, CY, static_cast<int32_t>(A), static_cast<int32_t>(B));
        // Squared distance in whole pixels. As (A + 1/2)^2 is A*A + A + 1/4 and the distance is an
        // integer, the strict test becomes <= A*A + A. For A = 2 the limit is 6: offset (1,2)
        // gives 5 and is in, (2,2) gives 8 and is out. The ring also needs more than A*A - A = 2,
        // so (1,1) is left open.
        const auto D2 = [&](int32_t X, int32_t Y) { return int64_t{X - CX} * (X - CX) + int64_t{Y - CY} * (Y - CY); };
        // disc of radius A + 1/2 about the centre pixel: i^2 + j^2 < (A + 1/2)^2
        EXPECTMASK(FILLED, [&](int32_t X, int32_t Y) { return D2(X, Y) <= A * A + A; }, "disc");
        // the ring between A - 1/2 and A + 1/2 (for A = 0, the disc of radius 1/2)
        EXPECTMASK(RING,
                   [&](int32_t X, int32_t Y) { return D2(X, Y) <= A * A + A && (A == 0 || D2(X, Y) > A * A - A); },
                   "ring r=" + std::to_string(A));
        // (i / (A + 1/2))^2 + (j / (B + 1/2))^2 < 1, times (2A + 1)^2 (2B + 1)^2
        EXPECTMASK(
            OVAL,
            [&](int32_t X, int32_t Y) {
                // The fractions are multiplied out so the test stays in integers. With A = B = 2
                // it reduces to i^2 + j^2 < 6.25, the same pixels as the disc of radius 2.
                const int64_t I = X - CX, J = Y - CY, A2 = (2 * A + 1) * (2 * A + 1), B2 = (2 * B + 1) * (2 * B + 1);
                return 4 * I * I * B2 + 4 * J * J * A2 < A2 * B2;
            },
            "ellipse");
        if (HasFailure()) return;
    }
}

TEST_F(Shapes, RectanglesAreTheirBlocksAndBorders) {
    struct CASE {
        int32_t X, Y, W, H;
        double THICKNESS;
    };
    // The cases cover a plain block, one hanging off the left, top and bottom, a single pixel, a
    // thick frame, a frame too small for its thickness to leave a hole, and one past the right and
    // bottom edges.
    for (const CASE K : {CASE{5, 6, 20, 10, 1.0}, CASE{-3, -2, 12, 60, 1.0}, CASE{10, 10, 1, 1, 1.0},
                         CASE{8, 4, 30, 20, 3.0}, CASE{8, 4, 4, 4, 3.0}, CASE{40, 30, 40, 40, 2.0}}) {
        BITMAP FILLED = TARGET(), FRAME = TARGET();
        CANVAS(FILLED).FILLRECTANGLE(K.X, K.Y, K.W, K.H);
        CANVAS C(FRAME);
        C.THICKNESS(K.THICKNESS);
        C.RECTANGLE(K.X, K.Y, K.W, K.H);
        const auto INBLOCK = [&](int32_t X, int32_t Y) {
            return X >= K.X && X < K.X + K.W && Y >= K.Y && Y < K.Y + K.H;
        };
        EXPECTMASK(FILLED, INBLOCK, "block");
        // a stroke T wide centred on the border pixels' centres, square corners
        const double D = K.THICKNESS / 2;
        // Half-open, so a centre exactly on the low side is in and one on the high side is out,
        // which keeps a frame of whole thickness from gaining an extra row or column.
        const auto BAND = [&](double C0, double C1, double LO, double HI) {  // centre c within [LO, HI)
            return C0 >= LO && C1 < HI;
        };
        EXPECTMASK(
            FRAME,
            [&](int32_t X, int32_t Y) {
                const double XC = X + 0.5, YC = Y + 0.5;
                // The stroke's centre line runs through the border pixels' centres, hence the
                // half-pixel inset. For X = 5, W = 20 and thickness 1, L is 5.5 and R is 24.5: the
                // outer band is [5, 25), the hole [6, 24), and columns 5 and 24 remain as the
                // sides.
                const double L = K.X + 0.5, T = K.Y + 0.5, R = K.X + K.W - 0.5, B = K.Y + K.H - 0.5;
                const bool OUTER = BAND(XC, XC, L - D, R + D) && BAND(YC, YC, T - D, B + D);
                // A hole exists only when both spans exceed the thickness. The 4 by 4 frame of
                // thickness 3 spans exactly 3, so it is expected as a solid 6 by 6 block from
                // (7,3).
                const bool INNER = R - L > 2 * D && B - T > 2 * D && BAND(XC, XC, L + D, R - D) &&
                                   BAND(YC, YC, T + D, B - D);
                return OUTER && !INNER;
            },
            "frame");
    }
}

// ---- Thin lines ----

/// The thin-line rule at pixel centres, for end points at pixel centres.
std::vector<POINT> THINREFERENCE(POINT P, POINT Q) {
    std::vector<POINT> OUT;
    // Steps along the longer axis, with x winning a tie, so each step adds one pixel. The
    // differences are widened first because end points at both int32 limits would overflow 32
    // bits.
    const bool XMAJOR = std::abs(int64_t{Q.X} - P.X) >= std::abs(int64_t{Q.Y} - P.Y);
    int64_t U1 = XMAJOR ? P.X : P.Y, V1 = XMAJOR ? P.Y : P.X, U2 = XMAJOR ? Q.X : Q.Y, V2 = XMAJOR ? Q.Y : Q.X;
    // Ordering the ends makes the pixels independent of the direction in which the line is given.
    if (U1 > U2) {
        std::swap(U1, U2);
        std::swap(V1, V2);
    }
    const int64_t DU = U2 - U1, DV = V2 - V1;
    // Without this limit a line between the int32 extremes would loop about four billion times.
    // The range -2 to 70 covers both the width of 64 and the height of 48, whichever axis is the
    // longer one.
    const int64_t FROM = std::max<int64_t>(U1, -2), TO = std::min<int64_t>(U2, 70);  // a margin round the target
    for (int64_t U = FROM; U <= TO; ++U) {
        // the row holding y = v1 + 1/2 + (u - u1) dv / du at the column's centre
        __int128 NUM = static_cast<__int128>(2 * (U - U1)) * DV + DU, DEN = 2 * DU;
        // DU is 0 only when both ends are the same pixel. The division must then be skipped, as
        // DEN is 0, and the line is that one pixel.
        int64_t V = V1;
        if (DU > 0) {
            __int128 F = NUM / DEN;
            // Division truncates towards zero, so a negative quotient with a remainder is lowered
            // by one to get the floor. For (0,0)-(4,-3) at u = 1, NUM is -2 and DEN is 8: the
            // quotient 0 becomes -1, the row that holds y = -0.25.
            if (NUM % DEN < 0) --F;
            V = V1 + static_cast<int64_t>(F);
        }
        if (V < -2 || V > 70) continue;
        OUT.push_back(XMAJOR ? POINT{static_cast<int32_t>(U), static_cast<int32_t>(V)}
                             : POINT{static_cast<int32_t>(V), static_cast<int32_t>(U)});
    }
    return OUT;
}

// Captures a copy of the list, so the returned function stays valid after a temporary passed to it
// is gone. Repeated pixels in the list do no harm, since only membership is asked.
std::function<bool(int32_t, int32_t)> INSET(const std::vector<POINT>& PIXELS) {
    return [PIXELS](int32_t X, int32_t Y) {
        for (const POINT& P : PIXELS) {
            if (P.X == X && P.Y == Y) return true;
        }
        return false;
    };
}

TEST_F(Shapes, ThinLinesFollowTheStepRuleWithBothEnds) {
    std::mt19937 R(21);
    // The fixed cases include a single pixel, a full diagonal, steep and shallow lines, and lines
    // between the int32 limits, where 32-bit differences would overflow.
    std::vector<std::pair<POINT, POINT>> LINES = {
        {{3, 3}, {3, 3}},  {{0, 0}, {63, 47}}, {{63, 0}, {0, 47}}, {{5, 40}, {60, 2}}, {{10, 5}, {12, 44}},
        {{-30, 7}, {90, 9}}, {{INT32_MIN, 0}, {INT32_MAX, 5}}, {{20, INT32_MIN}, {21, INT32_MAX}},
    };
    for (int32_t I = 0; I < 100; ++I) {
        const auto C = [&] { return static_cast<int32_t>(R() % 100) - 18; };
        // The four coordinates are separate declarations, which fixes the order of the random
        // draws. As arguments of one call their order would be unspecified, and so would the lines
        // tested.
        const int32_t X1 = C(), Y1 = C(), X2 = C(), Y2 = C();
        LINES.push_back({{X1, Y1}, {X2, Y2}});
    }
    for (const auto& [P, Q] : LINES) {
        BITMAP B = TARGET();
        CANVAS(B).LINE(P.X, P.Y, Q.X, Q.Y);
        EXPECTMASK(B, INSET(THINREFERENCE(P, Q)),
                   "line (" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")-(" + std::to_string(Q.X) + "," +
                       std::to_string(Q.Y) + ")");
        if (HasFailure()) return;
    }
}

TEST_F(Shapes, ThinPolylinesDrawEachPixelOnce) {
    std::mt19937 R(8);
    for (int32_t CASE = 0; CASE < 20; ++CASE) {
        std::vector<POINT> P(2 + R() % 8);
        for (POINT& V : P) V = {static_cast<int32_t>(R() % 70) - 3, static_cast<int32_t>(R() % 54) - 3};
        for (const bool CLOSED : {false, true}) {
            BITMAP B = TARGET();
            CANVAS C(B);
            // The same counting as in the mesh test: one draw leaves blue at 1, so a joint or
            // crossing that is blended twice shows as 2.
            C.COLOR(0xFF000001u);
            C.METHOD(RASTEROP::ADD);
            if (CLOSED) {
                C.POLYGON(P.data(), static_cast<int32_t>(P.size()));
            } else {
                C.POLYLINE(P.data(), static_cast<int32_t>(P.size()));
            }
            std::vector<POINT> ALL;
            // An open line has one segment fewer than points, a closed one has as many and wraps
            // to the start. With two points the closed form runs over the same pixels twice and
            // must still draw them once.
            for (size_t I = 0; I + (CLOSED ? 0 : 1) < P.size(); ++I) {
                for (const POINT& X : THINREFERENCE(P[I], P[(I + 1) % P.size()])) ALL.push_back(X);
            }
            const auto REF = INSET(ALL);
            int32_t WRONG = 0;
            for (int32_t Y = 0; Y < H; ++Y) {
                for (int32_t X = 0; X < W; ++X) WRONG += (AT(B, X, Y) & 0xFFu) != (REF(X, Y) ? 1u : 0u);
            }
            EXPECT_EQ(WRONG, 0) << "polyline case " << CASE << (CLOSED ? " closed" : "");
        }
    }
}

// ---- Modes ----

uint32_t ROUNDED(double V) { return static_cast<uint32_t>(std::lround(V)); }

/// The modes' formulas as SHAPES.h states them, for source S over target D.
uint32_t EXPECTEDPIXEL(RASTEROP M, uint32_t S, uint32_t D) {
    const double A = S >> 24;
    const auto CH = [](uint32_t P, int SHIFT) { return static_cast<double>(P >> SHIFT & 0xFFu); };
    // The alpha result shared by ALPHA and ADD. Source alpha 128 over target alpha 128 gives 128 +
    // 128*127/255 = 191.7, rounded to 192, and an opaque target stays at 255.
    const uint32_t OVERALPHA = ROUNDED(A + CH(D, 24) * (255 - A) / 255);
    uint32_t OUT = 0;
    switch (M) {
        case RASTEROP::PSET: return S;
        case RASTEROP::ALPHA:
            for (int SHIFT = 0; SHIFT < 24; SHIFT += 8) {
                OUT |= ROUNDED(CH(D, SHIFT) + (CH(S, SHIFT) - CH(D, SHIFT)) * A / 255) << SHIFT;
            }
            return OUT | OVERALPHA << 24;
        case RASTEROP::ADD:
            for (int SHIFT = 0; SHIFT < 24; SHIFT += 8) {
                // The source's share is rounded before it is added, and the clamp stops a channel
                // from carrying into the next one. At alpha 128 a source of 255 adds 128, so a
                // target of 200 ends at 255 rather than 328.
                OUT |= std::min(255u, static_cast<uint32_t>(CH(D, SHIFT)) + ROUNDED(CH(S, SHIFT) * A / 255)) << SHIFT;
            }
            return OUT | OVERALPHA << 24;
        default: break;
    }
    int32_t BPP = 4;
    // The callback table starts at mode 8, hence the offset. A lower mode that the switch does not
    // handle would index before the table, so callers must not pass one.
    return ORVEXTEST::BLENDCALLBACKS[static_cast<int32_t>(M) - 8](S, D, &BPP);
}

TEST_F(Shapes, EveryModeCombinesAsItsFormulaSays) {
    std::mt19937 R(4);
    std::vector<uint32_t> TARGETS(W);
    // Each column gets its own target value, so one fill checks a colour against 64 different
    // pixels. The first two are then fixed to opaque black and to white with alpha 0.
    for (uint32_t& D : TARGETS) D = static_cast<uint32_t>(R());
    TARGETS[0] = 0xFF000000u;
    TARGETS[1] = 0x00FFFFFFu;
    for (int32_t M = 0; M <= 37; ++M) {
        const auto MODE = static_cast<RASTEROP>(M);
        // Modes 1 to 5 are expected to leave the target unchanged. They must also be kept away
        // from EXPECTEDPIXEL, which has no formula for them.
        const bool DRAWN = M == 0 || M == 6 || M == 7 || M >= 8;
        // Alpha 0 is among the colours because the modes differ there: PSET still writes the
        // pixel, while ALPHA leaves the colour channels as they were.
        for (const uint32_t COLOR : {0xFFFF0000u, 0x80336699u, 0x00FFFFFFu, 0x19FFFFFFu, 0x1AFFFFFFu,
                                     static_cast<uint32_t>(R()), static_cast<uint32_t>(R())}) {
            BITMAP B = ORVEXTEST::MAKE(W, 1, [&](int32_t X, int32_t) { return TARGETS[X]; });
            CANVAS C(B);
            C.COLOR(COLOR);
            C.METHOD(MODE);
            C.FILLRECTANGLE(0, 0, W, 1);
            for (int32_t X = 0; X < W; ++X) {
                const uint32_t WANT = DRAWN ? EXPECTEDPIXEL(MODE, COLOR, TARGETS[X]) : TARGETS[X];
                ASSERT_EQ(AT(B, X, 0), WANT) << "mode " << M << " colour " << std::hex << COLOR << " over "
                                             << TARGETS[X];
            }
        }
    }
}

TEST_F(Shapes, CoverageScalesTheAlphaByRoundedLevels) {
    BITMAP B = TARGET(0xFF204060u);
    CANVAS C(B);
    C.ANTIALIAS(BOOLEAN::TRUE);
    C.COLOR(0xC8FF8000u);  // alpha 200
    C.FILLRECTANGLE(2.25, 3.0, 1.5, 0.5);  // pixel 2: area 0.75 x 0.5; pixel 3: 0.75 x 0.5
    // 0.375 * 255 is 95.625, so the level is 96, and the source alpha becomes 200 * 96 / 255 =
    // 75.3, rounded to 75. Coverage is rounded first and the scaled alpha second; rounding once at
    // the end could give another value.
    const uint32_t LEVEL = ROUNDED(0.375 * 255);
    const uint32_t SOURCE = ROUNDED(200.0 * LEVEL / 255) << 24 | 0xFF8000u;
    EXPECT_EQ(AT(B, 2, 3), EXPECTEDPIXEL(RASTEROP::ALPHA, SOURCE, 0xFF204060u));
    EXPECT_EQ(AT(B, 3, 3), EXPECTEDPIXEL(RASTEROP::ALPHA, SOURCE, 0xFF204060u));
    EXPECT_EQ(AT(B, 4, 3), 0xFF204060u);
    EXPECT_EQ(AT(B, 2, 4), 0xFF204060u);
    // PSET writes the colour with the covered alpha; level 0 is left alone
    C.METHOD(RASTEROP::PSET);
    C.COLOR(0xFF00FF00u);
    // Covers half of pixels 10 and 11. The level 127.5 rounds away from zero to 128, and under
    // PSET that becomes the stored alpha itself.
    C.FILLRECTANGLE(10.5, 10.0, 1.0, 1.0);
    EXPECT_EQ(AT(B, 10, 10), ROUNDED(127.5) << 24 | 0x00FF00u);
    EXPECT_EQ(AT(B, 12, 10), 0xFF204060u);
}

// ---- Anti-aliased curves and straight strokes against exact areas ----

struct EXACTCASE {
    std::string NAME;
    // Sets just the thickness and cap the shape needs. Colour, mode, clip and anti-aliasing belong
    // to the test, which runs the same function under different settings, and AREA must describe
    // the same geometry.
    std::function<void(CANVAS&)> DRAW;
    std::function<long double(int32_t, int32_t)> AREA;  // of each pixel inside the shape
};

/// The ring between two ellipses about one centre, by the rule of outlines
/// (radii plus and minus half the thickness T; no hole when an inner radius
/// is not above 0), or with T 0 the filled ellipse.
std::function<long double(int32_t, int32_t)> RINGAREA(double CX, double CY, double A, double B, double T) {
    return [=](int32_t X, int32_t Y) {
        const long double D = T / 2.0L;
        // The hole needs both inner radii above 0. Radius 2.2 with thickness 5 gives 2.2 - 2.5 =
        // -0.3, so the shape is a solid disc of radius 4.7.
        const bool HOLLOW = T > 0 && A - D > 0 && B - D > 0;
        const long double HOLE = HOLLOW ? ORVEXTEST::ELLIPSEAREA(CX, CY, A - D, B - D, X, Y) : 0.0L;
        return ORVEXTEST::ELLIPSEAREA(CX, CY, A + D, B + D, X, Y) - HOLE;
    };
}

/// A segment's stroke with flat ends, by the rule: the rectangle T wide
/// about it, SQUARE going on half the thickness past each end.
std::function<long double(int32_t, int32_t)> STROKEAREA(double X1, double Y1, double X2, double Y2, double T,
                                                        bool SQUARE) {
    // The end points must differ, since the direction is found by dividing by this length.
    const long double LEN = std::hypot(static_cast<long double>(X2 - X1), static_cast<long double>(Y2 - Y1));
    const long double UX = (X2 - X1) / LEN, UY = (Y2 - Y1) / LEN, D = T / 2.0L, E = SQUARE ? D : 0.0L;
    const long double AX = X1 - UX * E, AY = Y1 - UY * E, BX = X2 + UX * E, BY = Y2 + UY * E;
    // The corners go round the rectangle in order, offset by D along the normal (-UY, UX), so the
    // outline does not cross itself. The flat line at y = 20.25 with thickness 1 spans 19.75 to
    // 20.75, which covers a quarter of row 19 and three quarters of row 20.
    const std::vector<ORVEXTEST::CORNER> Q = {
        {AX - UY * D, AY + UX * D}, {BX - UY * D, BY + UX * D}, {BX + UY * D, BY - UX * D}, {AX + UY * D, AY - UX * D}};
    return [Q](int32_t X, int32_t Y) { return ORVEXTEST::CLIPPEDAREA(Q, X, Y); };
}

std::vector<EXACTCASE> EXACTCASES() {
    // The integer forms mean pixel centres, so their coordinates gain 1/2 here. A filled radius 9
    // also grows to 9.5, while an outline of radius 12 keeps 12 as its centre line and has
    // thickness 1.
    std::vector<EXACTCASE> OUT = {
        {"integer disc", [](CANVAS& C) { C.FILLCIRCLE(30, 20, 9); }, RINGAREA(30.5, 20.5, 9.5, 9.5, 0.0)},
        {"integer circle", [](CANVAS& C) { C.CIRCLE(30, 20, 12); }, RINGAREA(30.5, 20.5, 12, 12, 1.0)},
        {"thick circle past the edges", [](CANVAS& C) { C.THICKNESS(6.5); C.CIRCLE(5.2, 44.7, 20.3); },
         RINGAREA(5.2, 44.7, 20.3, 20.3, 6.5)},
        {"ring without a hole", [](CANVAS& C) { C.THICKNESS(5.0); C.CIRCLE(20.3, 20.6, 2.2); },
         RINGAREA(20.3, 20.6, 2.2, 2.2, 5.0)},
        {"tiny disc", [](CANVAS& C) { C.FILLCIRCLE(10.1, 10.9, 0.3); }, RINGAREA(10.1, 10.9, 0.3, 0.3, 0.0)},
        // centred on the grid's lines or centres, whole inside: mirrored halves
        {"disc on grid lines", [](CANVAS& C) { C.FILLCIRCLE(30.0, 24.0, 10.3); }, RINGAREA(30.0, 24.0, 10.3, 10.3, 0.0)},
        {"ring on a line and a centre", [](CANVAS& C) { C.THICKNESS(2.0); C.ELLIPSE(31.0, 22.5, 14.2, 8.7); },
         RINGAREA(31.0, 22.5, 14.2, 8.7, 2.0)},
        {"thin ring on a centre", [](CANVAS& C) { C.THICKNESS(0.3); C.ELLIPSE(20.5, 21.5, 6.25, 17.0); },
         RINGAREA(20.5, 21.5, 6.25, 17.0, 0.3)},
        {"flat ellipse", [](CANVAS& C) { C.FILLELLIPSE(31.7, 23.2, 40.3, 0.8); }, RINGAREA(31.7, 23.2, 40.3, 0.8, 0.0)},
        {"tall ellipse outline", [](CANVAS& C) { C.THICKNESS(2.5); C.ELLIPSE(33.3, 22.1, 3.1, 30.2); },
         RINGAREA(33.3, 22.1, 3.1, 30.2, 2.5)},
        {"integer line", [](CANVAS& C) { C.LINE(3, 40, 60, 7); }, STROKEAREA(3.5, 40.5, 60.5, 7.5, 1.0, false)},
        {"steep line", [](CANVAS& C) { C.LINE(30.2, -5.3, 33.9, 52.6); }, STROKEAREA(30.2, -5.3, 33.9, 52.6, 1.0, false)},
        {"flat line", [](CANVAS& C) { C.LINE(-3.0, 20.25, 70.0, 20.25); }, STROKEAREA(-3.0, 20.25, 70.0, 20.25, 1.0, false)},
        {"upright thick line", [](CANVAS& C) { C.THICKNESS(4.5); C.LINE(20.3, 5.0, 20.3, 40.0); },
         STROKEAREA(20.3, 5.0, 20.3, 40.0, 4.5, false)},
        {"square ends", [](CANVAS& C) { C.THICKNESS(7.0); C.CAP(SHAPES::LINECAP::SQUARE); C.LINE(10.6, 30.1, 50.2, 12.4); },
         STROKEAREA(10.6, 30.1, 50.2, 12.4, 7.0, true)},
        {"short hairline", [](CANVAS& C) { C.THICKNESS(0.2); C.LINE(12.3, 12.6, 12.9, 13.0); },
         STROKEAREA(12.3, 12.6, 12.9, 13.0, 0.2, false)},
    };
    std::mt19937 R(21);
    // Maps the generator's 32-bit value to [LO, HI) by hand, so the cases do not depend on how a
    // standard library implements its distributions.
    const auto U = [&R](double LO, double HI) { return LO + (HI - LO) * (R() / 4294967296.0); };
    for (int32_t I = 0; I < 120; ++I) {
        const double X = U(-10, W + 10), Y = U(-10, H + 10), A = U(0, 35), B = I % 3 ? U(0, 35) : A;
        // Odd turns use thickness 1 and draw rings; even turns draw filled ellipses, and their
        // random thickness applies to the stroke that follows.
        const double T = I % 2 ? 1.0 : U(0.1, 9);
        if (I % 2) {
            // Captured by value, because these functions run after the loop's variables are gone.
            OUT.push_back({"random ring", [=](CANVAS& C) { C.THICKNESS(T); C.ELLIPSE(X, Y, A, B); }, RINGAREA(X, Y, A, B, T)});
        } else {
            OUT.push_back({"random disc", [=](CANVAS& C) { C.FILLELLIPSE(X, Y, A, B); }, RINGAREA(X, Y, A, B, 0.0)});
        }
        const double X2 = U(-10, W + 10), Y2 = U(-10, H + 10);
        const bool SQUARE = I % 4 == 0;
        OUT.push_back({"random stroke",
                       [=](CANVAS& C) {
                           C.THICKNESS(T);
                           C.CAP(SQUARE ? SHAPES::LINECAP::SQUARE : SHAPES::LINECAP::BUTT);
                           C.LINE(X, Y, X2, Y2);
                       },
                       STROKEAREA(X, Y, X2, Y2, T, SQUARE)});
    }
    return OUT;
}

TEST_F(Shapes, CurvesAndStraightStrokesHaveTheirExactAreasInEveryMode) {
    std::mt19937 R(22);
    const MATH::RECT CLIP{7, 5, 45, 33};
    int32_t COMPARED = 0, CASE = 0;
    for (const EXACTCASE& K : EXACTCASES()) {
        ++CASE;
        // the level of each pixel, -1 where the exact area lies too close to
        // a tie for the rounding to be held to it
        std::vector<int32_t> LEVEL(W * H);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                const long double L = K.AREA(X, Y) * 255;
                // An area of exactly half a pixel gives 127.5, where a tiny numeric difference
                // decides between 127 and 128. Such pixels are marked -1 and skipped rather than
                // held to one side.
                LEVEL[Y * W + X] = std::abs(L - std::floor(L) - 0.5L) < 1e-6L ? -1 : static_cast<int32_t>(std::lround(L));
            }
        }
        // white over black: each channel is the level
        BITMAP B = TARGET();
        CANVAS C(B);
        C.ANTIALIAS(BOOLEAN::TRUE);
        K.DRAW(C);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                if (LEVEL[Y * W + X] < 0) continue;
                ASSERT_EQ(static_cast<int32_t>(AT(B, X, Y) & 0xFFu), LEVEL[Y * W + X])
                    << K.NAME << " (case " << CASE << ") pixel (" << X << ", " << Y << ")";
                ++COMPARED;
            }
        }
        // a mode and a colour over varied pixels, clipped every other time
        const auto MODE = static_cast<RASTEROP>(std::array<int32_t, 4>{0, 6, 7, 8 + static_cast<int32_t>(R() % 30)}[CASE % 4]);
        const auto COLOR = static_cast<uint32_t>(R());
        // Clipping follows the same counter as the mode, so modes 0 and 7 are the clipped ones,
        // while 6 and those from 8 up run over the whole target.
        const bool CLIPPED = CASE % 2 == 0;
        BITMAP M = ORVEXTEST::MAKE(W, H, [](int32_t X, int32_t Y) { return 0x9F000000u + 0x00030507u * static_cast<uint32_t>(X * 7 + Y * 13); });
        // Keeps the pixels as they were before drawing, since the expected result is worked out
        // from the old target value.
        const BITMAP BEFORE = ORVEXTEST::MAKE(W, H, [&M](int32_t X, int32_t Y) { return AT(M, X, Y); });
        CANVAS P(M);
        P.ANTIALIAS(BOOLEAN::TRUE);
        P.METHOD(MODE);
        P.COLOR(COLOR);
        if (CLIPPED) P.CLIP(CLIP);
        K.DRAW(P);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                const int32_t L = LEVEL[Y * W + X];
                const bool IN = !CLIPPED || (X >= CLIP.X && X < CLIP.X + CLIP.W && Y >= CLIP.Y && Y < CLIP.Y + CLIP.H);
                // A tie is excused only inside the clip. Outside it the pixel must be unchanged
                // whatever its coverage, so it is still checked.
                if (L < 0 && IN) continue;
                const uint32_t D = AT(BEFORE, X, Y);
                // max turns the -1 mark into 0 for clipped-away pixels, whose source is computed
                // but not used, so no negative value is converted to unsigned.
                const uint32_t SOURCE = ROUNDED((COLOR >> 24) * std::max(L, 0) / 255.0) << 24 | (COLOR & 0xFFFFFFu);
                // Zero coverage must leave the pixel alone even in PSET, which would otherwise
                // overwrite it with alpha 0.
                const uint32_t WANT = IN && L > 0 ? EXPECTEDPIXEL(MODE, SOURCE, D) : D;
                ASSERT_EQ(AT(M, X, Y), WANT) << K.NAME << " (case " << CASE << ") mode " << static_cast<int32_t>(MODE)
                                             << " pixel (" << X << ", " << Y << ")";
            }
        }
    }
    // Guards against the tie marks hiding most of the work: 256 shapes of 3072 pixels could give
    // at most 786432 comparisons.
    EXPECT_GT(COMPARED, 300000);
}

// ---- Targets, clipping and bad input ----

TEST_F(Shapes, DrawsOnTheScreenAndRefusesOtherDepths) {
    CANVAS SCREEN;
    SCREEN.COLOR(0xFF112233u);
    SCREEN.FILLRECTANGLE(3, 4, 2, 2);
    EXPECT_EQ(HEADLESS::SCREENPIXEL(4, 5), 0xFF112233u);
    BITMAP EMPTY;
    CANVAS(EMPTY).POINT(7, 7);  // an empty bitmap is the screen too
    EXPECT_EQ(HEADLESS::SCREENPIXEL(7, 7), 0xFFFFFFFFu);
    BITMAP BYTES(8, 8, 0, 8);
    // An assertion rather than an expectation, because the check below reads the row as single
    // bytes and means something only at this depth.
    ASSERT_EQ(BYTES.BPP(), 1);
    CANVAS(BYTES).FILLRECTANGLE(0, 0, 8, 8);
    EXPECT_EQ(PLATFORM::IMAGEROW(BYTES.HANDLE(), 0)[0], 0u);
}

TEST_F(Shapes, HostileCoordinatesStayInsideTheClip) {
    // The trailing underscore avoids the NAN macro from <cmath>.
    const double NAN_ = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();
    const double HUGE_ = 1e300;
    constexpr int32_t LO = INT32_MIN, HI = INT32_MAX;
    const MATH::RECT CLIP{10, 8, 40, 30};
    const POINT IP[] = {{LO, LO}, {HI, 20}, {20, HI}, {LO, 30}};
    const POINTF FP[] = {{-HUGE_, 0}, {HUGE_, 10}, {30, HUGE_}, {20, 5}};
    const POINTF NP[] = {{10, 10}, {NAN_, 20}, {30, 30}};
    // Some of these functions refer to the local arrays and values above by reference, so the list
    // must not outlive this test.
    const std::vector<std::pair<const char*, std::function<void(CANVAS&)>>> CASES = {
        {"long line", [](CANVAS& C) { C.LINE(LO, 0, HI, 5); }},
        {"long line double", [](CANVAS& C) { C.LINE(-2147483648.0, 10.0, 2147483647.0, 15.0); }},
        {"huge line double", [&](CANVAS& C) { C.LINE(-HUGE_, 12.0, HUGE_, 20.0); }},
        {"vertical through", [](CANVAS& C) { C.LINE(20, LO, 21, HI); }},
        {"rectangle", [](CANVAS& C) { C.FILLRECTANGLE(LO, LO, HI, HI); }},
        {"rectangle outline", [](CANVAS& C) { C.RECTANGLE(LO, LO, HI, HI); }},
        {"huge rect double", [&](CANVAS& C) { C.FILLRECTANGLE(-HUGE_, -HUGE_, INF, INF); }},
        {"disc", [](CANVAS& C) { C.FILLCIRCLE(20, 20, 1 << 30); }},
        {"ring", [](CANVAS& C) { C.CIRCLE(LO, 0, HI); }},
        {"ellipse", [](CANVAS& C) { C.FILLELLIPSE(HI, HI, HI, HI); }},
        {"arc", [](CANVAS& C) { C.ARC(0, 0, 1 << 29, 1 << 29, -720.0, 1e9); }},
        {"pie", [](CANVAS& C) { C.FILLPIE(LO, LO, HI, HI, 1e300, -1e300); }},
        {"round rect", [](CANVAS& C) { C.FILLROUNDRECTANGLE(LO, LO, HI, HI, HI); }},
        {"polygon", [&](CANVAS& C) { C.FILLPOLYGON(IP, 4); }},
        {"polygon double", [&](CANVAS& C) { C.FILLPOLYGON(FP, 4); }},
        {"polyline", [&](CANVAS& C) { C.POLYLINE(IP, 4); }},
        {"polyline double", [&](CANVAS& C) { C.POLYLINE(FP, 4); }},
        {"nan polygon", [&](CANVAS& C) { C.FILLPOLYGON(NP, 3); }},
        {"nan circle", [&](CANVAS& C) { C.FILLCIRCLE(NAN_, 20.0, 5.0); }},
        {"inf thickness", [&](CANVAS& C) {
             C.THICKNESS(INF);
             C.LINE(10.0, 10.0, 20.0, 20.0);
         }},
        {"huge thickness", [&](CANVAS& C) {
             C.THICKNESS(1e300);
             C.POLYLINE(FP, 4);
         }},
        {"point", [&](CANVAS& C) { C.POINT(HUGE_, -HUGE_); }},
    };
    for (const bool AA : {false, true}) {
        for (const auto& [NAME, DRAW] : CASES) {
            BITMAP B = TARGET(0x12345678u);
            CANVAS C(B);
            C.CLIP(CLIP);
            C.ANTIALIAS(TOBOOLEAN(AA));
            // Set before DRAW, so the cases that test an infinite or huge thickness replace it
            // with their own.
            C.THICKNESS(3.0);
            DRAW(C);
            int32_t OUTSIDE = 0;
            for (int32_t Y = 0; Y < H; ++Y) {
                for (int32_t X = 0; X < W; ++X) {
                    const bool IN = X >= CLIP.X && X < CLIP.X + CLIP.W && Y >= CLIP.Y && Y < CLIP.Y + CLIP.H;
                    // Only pixels outside the clip are judged. What lands inside is left open,
                    // since these inputs have no single expected picture; the calls also have to
                    // return.
                    OUTSIDE += !IN && AT(B, X, Y) != 0x12345678u;
                }
            }
            EXPECT_EQ(OUTSIDE, 0) << NAME << (AA ? " anti-aliased" : "");
        }
    }
}

TEST_F(Shapes, FarShapesDrawTheirVisiblePartOrNothing) {
    const MATH::RECT CLIP{10, 8, 40, 30};
    // Counts INK pixels over the whole target, not just the clip, so drawing that spills outside
    // would raise the number above 40 * 30 = 1200.
    const auto DRAWN = [&](const std::function<void(CANVAS&)>& DRAW) {
        BITMAP B = TARGET();
        CANVAS C(B);
        C.CLIP(CLIP);
        C.COLOR(INK);
        DRAW(C);
        int32_t N = 0;
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) N += AT(B, X, Y) == INK;
        }
        return N;
    };
    // a disc of radius 2^30 about a visible pixel covers the whole clip
    EXPECT_EQ(DRAWN([](CANVAS& C) { C.FILLCIRCLE(20, 20, 1 << 30); }), CLIP.W * CLIP.H);
    // beyond 2^40 a curve is not drawn; a polygon is clipped exactly
    EXPECT_EQ(DRAWN([](CANVAS& C) { C.FILLCIRCLE(20.0, 20.0, 1e13); }), 0);
    const POINTF BIG[] = {{-1e15, -1e15}, {1e15, -1e15}, {1e15, 1e15}, {-1e15, 1e15}};
    EXPECT_EQ(DRAWN([&](CANVAS& C) { C.FILLPOLYGON(BIG, 4); }), CLIP.W * CLIP.H);
    // the long line's visible pixels are those the rule gives
    BITMAP B = TARGET();
    // Halfway along, the line lies just above y = 3: at x = 0 the reference divides 6*2^32 - 1 by
    // 2^33 - 2, which is a hair over 3. Every visible column is therefore in row 3, and a small
    // loss of precision could put pixels in row 2.
    CANVAS(B).LINE(INT32_MIN, 0, INT32_MAX, 5);
    EXPECTMASK(B, INSET(THINREFERENCE({INT32_MIN, 0}, {INT32_MAX, 5})), "long line");
}

}  // namespace
