// Anti-aliased coverage against references the engine does not share: for
// every shape of a table, cairo's image surface (drawn 64 times larger and
// averaged down, because cairo's own scan converter samples only a few rows
// per pixel), within one level; for convex polygons, the exact area of each
// pixel clipped by the polygon, level for level.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "AREA.h"
#include "TESTIMAGES.h"

using namespace ORVEX;
using GRAPHICS::BITMAP;
using MATH::POINTF;
using SHAPES::CANVAS;
using SHAPES::LINECAP;
using SHAPES::LINEJOIN;

namespace {

using Coverage = ORVEXTEST::WITHSCREEN;
constexpr double PI = std::numbers::pi;
// With SCALE at 64 the large surface is 2560 x 2560 and each pixel averages 4096 samples, so the
// reference is much finer than the one level the tests allow.
constexpr int32_t W = 40, H = 40, SCALE = 64;

double RAD(double DEG) { return DEG * PI / 180; }

/// cairo's coverage of each pixel: the path drawn SCALE times larger into an
/// A8 surface, averaged over each pixel's SCALE x SCALE block.
std::vector<double> CAIROCOVERAGE(const std::function<void(cairo_t*)>& PATH) {
    // A new image surface starts fully transparent, so whatever the path leaves uncovered counts
    // as zero without clearing it first.
    cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_A8, W * SCALE, H * SCALE);
    cairo_t* C = cairo_create(S);
    // The scale lets PATH use the same pixel coordinates and line widths as the engine's half of a
    // case.
    cairo_scale(C, SCALE, SCALE);
    // The tolerance is measured in device pixels, here the enlarged ones, so curves are flattened
    // to within 0.01 / 64 of a target pixel.
    cairo_set_tolerance(C, 0.01);
    cairo_set_source_rgba(C, 0, 0, 0, 1);
    PATH(C);
    // Pending drawing has to be flushed before the surface's bytes are read directly.
    cairo_surface_flush(S);
    const unsigned char* D = cairo_image_surface_get_data(S);
    // Rows may be padded, so they are stepped by the stride and not by W * SCALE.
    const int STRIDE = cairo_image_surface_get_stride(S);
    std::vector<double> OUT(W * H, 0.0);
    for (int32_t Y = 0; Y < H * SCALE; ++Y) {
        // Integer division sends each 64 x 64 block to one pixel: sample (70, 130) falls in column
        // 1, row 2, which is OUT[81].
        for (int32_t X = 0; X < W * SCALE; ++X) OUT[(Y / SCALE) * W + X / SCALE] += D[Y * STRIDE + X];
    }
    // The averages stay on the 0 to 255 scale and are not rounded: a pixel with half its samples
    // full gives 2048 * 255 / 4096 = 127.5.
    for (double& V : OUT) V /= SCALE * SCALE;
    cairo_destroy(C);
    cairo_surface_destroy(S);
    return OUT;
}

/// The engine's coverage levels: white over black, anti-aliased.
BITMAP ENGINE(const std::function<void(CANVAS&)>& DRAW) {
    // The background is opaque black, so after drawing in white each colour channel holds the
    // coverage level itself. Neither this function nor the cases set a colour; the comparison
    // relies on the canvas's initial one.
    BITMAP B(W, H, 0xFF000000u, 32);
    CANVAS C(B);
    C.ANTIALIAS(BOOLEAN::TRUE);
    DRAW(C);
    return B;
}

// One shape described twice, for the engine and for cairo, in the same pixel units. Both halves
// must give the same geometry, so a changed number has to change in both. NAME only labels
// failures and need not be unique.
struct CASE {
    std::string NAME;
    std::function<void(CANVAS&)> DRAW;
    std::function<void(cairo_t*)> PATH;
};

// Strokes the path built so far. cairo_stroke also clears the path, so the path must be complete
// before the call and nothing is left for a second stroke.
void STROKEWITH(cairo_t* C, double WIDTH, cairo_line_cap_t CAP, cairo_line_join_t JOIN) {
    cairo_set_line_width(C, WIDTH);
    cairo_set_line_cap(C, CAP);
    cairo_set_line_join(C, JOIN);
    cairo_stroke(C);
}

// The first cairo_line_to acts as a move because the path is still empty. Closing the path puts a
// join where the ends meet; an open path gets a cap at each end instead.
void LINES(cairo_t* C, const std::vector<POINTF>& P, bool CLOSED) {
    for (const POINTF& V : P) cairo_line_to(C, V.X, V.Y);
    if (CLOSED) cairo_close_path(C);
}

const std::vector<POINTF> ZIGZAG = {{4.3, 6.1}, {35.2, 9.4}, {12.6, 34.8}, {30.1, 30.2}, {33.0, 20.5}};
// Five points on a circle of radius 17, each 144 degrees after the last, starting at the top
// (20.2, 3.4). The outline therefore crosses itself and goes round the centre twice: the non-zero
// rule fills the middle, the even-odd rule leaves it empty.
const std::vector<POINTF> STAR = [] {
    std::vector<POINTF> P;
    for (int32_t I = 0; I < 5; ++I) P.push_back({20.2 + 17 * std::cos(-PI / 2 + I * 4 * PI / 5), 20.4 + 17 * std::sin(-PI / 2 + I * 4 * PI / 5)});
    return P;
}();
// A second self-crossing outline, without the star's symmetry, for comparing the two fill rules.
const std::vector<POINTF> KNOT = {{3.2, 3.7}, {36.1, 30.3}, {30.4, 5.2}, {5.9, 35.6}, {20.1, 2.3}, {24.7, 37.2}};

// Adds four quarter arcs, from the top right corner clockwise on screen. cairo_arc draws a line
// from the current point to the start of its arc, which supplies the straight sides, and the close
// adds the last one. The new sub-path keeps a line from an earlier point out of the outline.
void ROUNDRECTPATH(cairo_t* C, double X, double Y, double W2, double H2, double R) {
    cairo_new_sub_path(C);
    cairo_arc(C, X + W2 - R, Y + R, R, -PI / 2, 0);
    cairo_arc(C, X + W2 - R, Y + H2 - R, R, 0, PI / 2);
    cairo_arc(C, X + R, Y + H2 - R, R, PI / 2, PI);
    cairo_arc(C, X + R, Y + R, R, PI, 1.5 * PI);
    cairo_close_path(C);
}

// Draws a unit circle under a scaled matrix. Restoring the matrix keeps the path, which is not
// part of the saved state, and a later stroke would then use an undistorted pen.
void ELLIPSEPATH(cairo_t* C, double CX, double CY, double A, double B, bool REVERSE = false) {
    cairo_save(C);
    cairo_translate(C, CX, CY);
    cairo_scale(C, A, B);
    cairo_new_sub_path(C);
    if (REVERSE) {
        // Running the circle backwards gives it the opposite winding, so inside a forward ellipse
        // the two cancel to zero and leave a hole.
        cairo_arc_negative(C, 0, 0, 1, 2 * PI, 0);
    } else {
        cairo_arc(C, 0, 0, 1, 0, 2 * PI);
    }
    cairo_restore(C);
}

// Shapes whose outlines need no choice of cap or join. The integer disc at (20, 20) with radius 9
// covers whole pixels 11 to 29, so its reference is centred on 20.5 with radius 9.5 and spans 11
// to 30. The thin circle sets no thickness and is compared with a width of 1.
std::vector<CASE> TABLE() {
    return {
        {"disc", [](CANVAS& C) { C.FILLCIRCLE(20.3, 19.7, 15.2); },
         [](cairo_t* C) { cairo_arc(C, 20.3, 19.7, 15.2, 0, 2 * PI); cairo_fill(C); }},
        {"small disc", [](CANVAS& C) { C.FILLCIRCLE(20.6, 19.1, 1.3); },
         [](cairo_t* C) { cairo_arc(C, 20.6, 19.1, 1.3, 0, 2 * PI); cairo_fill(C); }},
        {"integer disc", [](CANVAS& C) { C.FILLCIRCLE(20, 20, 9); },
         [](cairo_t* C) { cairo_arc(C, 20.5, 20.5, 9.5, 0, 2 * PI); cairo_fill(C); }},
        {"ellipse", [](CANVAS& C) { C.FILLELLIPSE(20.3, 19.7, 17.2, 6.1); },
         [](cairo_t* C) { ELLIPSEPATH(C, 20.3, 19.7, 17.2, 6.1); cairo_fill(C); }},
        {"thin circle", [](CANVAS& C) { C.CIRCLE(19.8, 20.1, 12.4); },
         [](cairo_t* C) { cairo_arc(C, 19.8, 20.1, 12.4, 0, 2 * PI); STROKEWITH(C, 1, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER); }},
        {"thick circle", [](CANVAS& C) { C.THICKNESS(4.5); C.CIRCLE(20.3, 19.7, 12.2); },
         [](cairo_t* C) { cairo_arc(C, 20.3, 19.7, 12.2, 0, 2 * PI); STROKEWITH(C, 4.5, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER); }},
        {"ellipse outline", [](CANVAS& C) { C.THICKNESS(3.0); C.ELLIPSE(20.1, 20.2, 16.3, 9.7); },
         [](cairo_t* C) {
             // The outline is the band between two ellipses whose half axes are 1.5, half the
             // thickness, larger and smaller: 16.3 gives 17.8 and 14.8, 9.7 gives 11.2 and 8.2. A
             // cairo stroke would not do as a reference, since a line of constant width along an
             // ellipse is not bounded by ellipses.
             ELLIPSEPATH(C, 20.1, 20.2, 17.8, 11.2);
             ELLIPSEPATH(C, 20.1, 20.2, 14.8, 8.2, true);
             cairo_fill(C);
         }},
        {"round rectangle", [](CANVAS& C) { C.FILLROUNDRECTANGLE(3.3, 8.6, 33.2, 21.9, 7.4); },
         [](cairo_t* C) { ROUNDRECTPATH(C, 3.3, 8.6, 33.2, 21.9, 7.4); cairo_fill(C); }},
        {"round rectangle outline", [](CANVAS& C) { C.THICKNESS(2.5); C.ROUNDRECTANGLE(4.3, 7.6, 30.2, 23.9, 6.4); },
         [](cairo_t* C) { ROUNDRECTPATH(C, 4.3, 7.6, 30.2, 23.9, 6.4); STROKEWITH(C, 2.5, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER); }},
        {"rectangle", [](CANVAS& C) { C.FILLRECTANGLE(3.3, 8.6, 30.25, 20.9); },
         [](cairo_t* C) { cairo_rectangle(C, 3.3, 8.6, 30.25, 20.9); cairo_fill(C); }},
    };
}

// Builds every pairing of join and cap for the polyline, each join for the closed outlines and
// each cap for the open ones, then the cases that depend on neither. The lambdas run after this
// function has returned, so they capture the loop values by copy.
std::vector<CASE> STROKES() {
    std::vector<CASE> OUT;
    // Each row pairs the engine's join with cairo's, so that one loop variable sets both sides of
    // a case; CAPS does the same for line ends.
    const struct {
        const char* NAME;
        LINEJOIN J;
        cairo_line_join_t CJ;
    } JOINS[] = {{"miter", LINEJOIN::MITER, CAIRO_LINE_JOIN_MITER},
                 {"round", LINEJOIN::ROUND, CAIRO_LINE_JOIN_ROUND},
                 {"bevel", LINEJOIN::BEVEL, CAIRO_LINE_JOIN_BEVEL}};
    const struct {
        const char* NAME;
        LINECAP C;
        cairo_line_cap_t CC;
    } CAPS[] = {{"butt", LINECAP::BUTT, CAIRO_LINE_CAP_BUTT},
                {"round", LINECAP::ROUND, CAIRO_LINE_CAP_ROUND},
                {"square", LINECAP::SQUARE, CAIRO_LINE_CAP_SQUARE}};
    for (const auto& J : JOINS) {
        for (const auto& K : CAPS) {
            const std::string NAME = std::string("polyline ") + J.NAME + " " + K.NAME;
            OUT.push_back({NAME,
                           [J, K](CANVAS& C) {
                               C.THICKNESS(4.0);
                               C.JOIN(J.J);
                               C.CAP(K.C);
                               C.POLYLINE(ZIGZAG.data(), static_cast<int32_t>(ZIGZAG.size()));
                           },
                           [J, K](cairo_t* C) {
                               LINES(C, ZIGZAG, false);
                               STROKEWITH(C, 4.0, K.CC, J.CJ);
                           }});
        }
        // A closed outline has corners but no ends, so only the join varies and the butt cap given
        // to cairo has no effect.
        OUT.push_back({std::string("rectangle ") + J.NAME,
                       [J](CANVAS& C) {
                           C.THICKNESS(5.0);
                           C.JOIN(J.J);
                           C.RECTANGLE(6.2, 7.7, 26.5, 22.1);
                       },
                       [J](cairo_t* C) {
                           cairo_rectangle(C, 6.2, 7.7, 26.5, 22.1);
                           STROKEWITH(C, 5.0, CAIRO_LINE_CAP_BUTT, J.CJ);
                       }});
        OUT.push_back({std::string("pie outline ") + J.NAME,
                       [J](CANVAS& C) {
                           C.THICKNESS(3.0);
                           C.JOIN(J.J);
                           // The engine takes a start angle and a sweep while cairo takes a start
                           // and an end, hence -30 and 130 here against -30 and 100 in the
                           // reference.
                           C.PIE(18.2, 20.4, 15.3, 15.3, -30, 130);
                       },
                       [J](cairo_t* C) {
                           cairo_move_to(C, 18.2, 20.4);
                           // With the centre as current point, the arc first adds the straight
                           // edge out to its start; closing the path adds the edge back.
                           cairo_arc(C, 18.2, 20.4, 15.3, RAD(-30), RAD(100));
                           cairo_close_path(C);
                           STROKEWITH(C, 3.0, CAIRO_LINE_CAP_BUTT, J.CJ);
                       }});
        OUT.push_back({std::string("star outline ") + J.NAME,
                       [J](CANVAS& C) {
                           C.THICKNESS(2.0);
                           C.JOIN(J.J);
                           C.POLYGON(STAR.data(), 5);
                       },
                       [J](cairo_t* C) {
                           LINES(C, STAR, true);
                           STROKEWITH(C, 2.0, CAIRO_LINE_CAP_BUTT, J.CJ);
                       }});
    }
    for (const auto& K : CAPS) {
        OUT.push_back({std::string("line ") + K.NAME,
                       [K](CANVAS& C) {
                           C.THICKNESS(6.5);
                           C.CAP(K.C);
                           C.LINE(8.2, 30.7, 31.1, 9.3);
                       },
                       [K](cairo_t* C) {
                           cairo_move_to(C, 8.2, 30.7);
                           cairo_line_to(C, 31.1, 9.3);
                           STROKEWITH(C, 6.5, K.CC, CAIRO_LINE_JOIN_MITER);
                       }});
        OUT.push_back({std::string("arc ") + K.NAME,
                       [K](CANVAS& C) {
                           C.THICKNESS(3.5);
                           C.CAP(K.C);
                           C.ARC(20.1, 19.8, 13.2, 13.2, 200, 230);
                       },
                       [K](cairo_t* C) {
                           // The end angle is the start plus the sweep, 200 + 230 = 430. It passes
                           // 360 so that the arc keeps going forward through zero degrees.
                           cairo_arc(C, 20.1, 19.8, 13.2, RAD(200), RAD(430));
                           STROKEWITH(C, 3.5, K.CC, CAIRO_LINE_JOIN_MITER);
                       }});
    }
    // No thickness is set on the canvas, so this case also checks that its initial line width is
    // 1.
    OUT.push_back({"thin line", [](CANVAS& C) { C.LINE(2.3, 5.6, 37.1, 33.9); },
                   [](cairo_t* C) {
                       cairo_move_to(C, 2.3, 5.6);
                       cairo_line_to(C, 37.1, 33.9);
                       STROKEWITH(C, 1.0, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER);
                   }});
    OUT.push_back({"pie", [](CANVAS& C) { C.FILLPIE(18.2, 20.4, 16.3, 16.3, 40, -250); },
                   [](cairo_t* C) {
                       cairo_move_to(C, 18.2, 20.4);
                       // A negative sweep runs the other way round, so the reference uses the
                       // negative arc, ending at 40 - 250 = -210.
                       cairo_arc_negative(C, 18.2, 20.4, 16.3, RAD(40), RAD(-210));
                       cairo_close_path(C);
                       cairo_fill(C);
                   }});
    for (const bool EVENODD : {false, true}) {
        // The pointers refer to namespace-scope constants, which are still alive when the captured
        // copies are used. Both polygons share a name under each rule, so a failure message does
        // not tell them apart.
        for (const auto* P : {&STAR, &KNOT}) {
            OUT.push_back({EVENODD ? "polygon even-odd" : "polygon non-zero",
                           [EVENODD, P](CANVAS& C) {
                               C.WINDING(EVENODD ? SHAPES::FILLRULE::EVENODD : SHAPES::FILLRULE::NONZERO);
                               C.FILLPOLYGON(P->data(), static_cast<int32_t>(P->size()));
                           },
                           [EVENODD, P](cairo_t* C) {
                               LINES(C, *P, true);
                               // The rule is read when the path is filled, so it may be set after
                               // the path is built, but must come before cairo_fill.
                               cairo_set_fill_rule(C, EVENODD ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                               cairo_fill(C);
                           }});
        }
    }
    return OUT;
}

// Renders both halves of a case and reports just the largest difference, so a bad shape gives one
// message and not hundreds.
void EXPECTCLOSE(const CASE& K) {
    const BITMAP B = ENGINE(K.DRAW);
    const std::vector<double> REF = CAIROCOVERAGE(K.PATH);
    double WORST = 0;
    int32_t WX = 0, WY = 0;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const uint32_t P = B.PIXEL(MATH::POINT{X, Y});
            // Shifts 0, 8 and 16 visit the three colour channels; alpha is left out because
            // coverage does not show in it on an opaque background.
            for (int SHIFT = 0; SHIFT < 24; SHIFT += 8) {
                const double E = std::abs(static_cast<double>(P >> SHIFT & 0xFFu) - REF[Y * W + X]);
                if (E > WORST) {
                    WORST = E;
                    WX = X;
                    WY = Y;
                }
            }
        }
    }
    // The reference is not rounded, so part of the allowance goes to rounding: a coverage of 127.5
    // against a level of 128 already differs by 0.5.
    EXPECT_LE(WORST, 1.0) << K.NAME << ": pixel (" << WX << ", " << WY << ")";
}

TEST_F(Coverage, ShapesMatchCairoWithinOneLevel) {
    for (const CASE& K : TABLE()) EXPECTCLOSE(K);
}

TEST_F(Coverage, StrokesMatchCairoWithinOneLevel) {
    for (const CASE& K : STROKES()) EXPECTCLOSE(K);
}

// ---- Convex polygons against the exact area, computed by clipping ----

TEST_F(Coverage, ConvexPolygonsHaveTheirExactAreas) {
    // The fixed seed and plain remainders repeat the same polygons on every run and with every
    // standard library, which the standard distributions do not promise.
    std::mt19937 R(12);
    int32_t COMPARED = 0;
    for (int32_t CASE = 0; CASE < 100; ++CASE) {
        // a convex polygon: points on an ellipse in angle order
        const int32_t N = 3 + static_cast<int32_t>(R() % 6);
        std::vector<double> ANGLES;
        for (int32_t I = 0; I < N; ++I) ANGLES.push_back((R() % 100000) / 100000.0 * 2 * PI);
        // Without the sort the corners would be joined in random order and the outline could cross
        // itself. Equal angles only repeat a corner, which keeps the polygon convex.
        std::sort(ANGLES.begin(), ANGLES.end());
        const double CX = 20 + (R() % 1000) / 100.0 - 5, CY = 20 + (R() % 1000) / 100.0 - 5;
        // Radii reach almost 23 around centres between 15 and 25, so some polygons extend past the
        // image and test the cut at its border.
        const double RX = 3 + (R() % 2000) / 100.0, RY = 3 + (R() % 2000) / 100.0;
        std::vector<POINTF> P;
        std::vector<ORVEXTEST::CORNER> Q;
        for (const double A : ANGLES) {
            P.push_back({CX + RX * std::cos(A), CY + RY * std::sin(A)});
            // The reference gets the very coordinates the engine draws, so no difference can come
            // from computing them twice.
            Q.push_back({P.back().X, P.back().Y});
        }
        const BITMAP B = ENGINE([&](CANVAS& C) { C.FILLPOLYGON(P.data(), N); });
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                const double LEVEL = static_cast<double>(ORVEXTEST::CLIPPEDAREA(Q, X, Y) * 255);
                if (std::abs(LEVEL - std::floor(LEVEL) - 0.5) < 1e-6) continue;  // a tie the rounding may break
                // One channel is enough for white on black. Unlike the cairo comparison this
                // allows no difference, and the assertion ends the test at the first wrong pixel.
                ASSERT_EQ(B.PIXEL(MATH::POINT{X, Y}) & 0xFFu, static_cast<uint32_t>(std::lround(LEVEL)))
                    << "case " << CASE << " pixel (" << X << ", " << Y << ")";
                ++COMPARED;
            }
        }
    }
    // Of 160000 pixels more than 100000 must really be compared, so skipped ties cannot hollow out
    // the test.
    EXPECT_GT(COMPARED, 100000);
}

}  // namespace
