// Geometry and numeric helpers: the closed-edge point test, rounding,
// clamping, cyclic stepping, random integers and rectangle collision.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

using namespace ORVEX;
using namespace ORVEX::MATH;
using ORVEX::ENGINE::COLLIDES;

namespace {
// NaN compares false with everything, so the tests below use it to pin down which way each helper
// falls when neither side is smaller.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

// Both edges belong to the rectangle: with X 10 and W 5, columns 10 to 15 are inside, which is six
// columns, and 16 is the first one out. The same points go through the two-argument and the POINT
// overloads, on integer and on double rectangles, so that no overload drifts from the rest.
TEST(Math, HasPointIncludesBothEdges) {
    const RECT R{10, 20, 5, 5};
    const struct {
        int32_t X, Y;
        bool IN;
    } INTS[] = {{10, 20, true}, {15, 25, true}, {12, 22, true}, {16, 25, false},
                {9, 20, false}, {15, 26, false}, {10, 19, false}};
    for (const auto& C : INTS) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        const BOOLEAN WANT = C.IN ? BOOLEAN::TRUE : BOOLEAN::FALSE;
        EXPECT_EQ(R.HASPOINT(C.X, C.Y), WANT);
        EXPECT_EQ(R.HASPOINT(POINT{C.X, C.Y}), WANT);
        // an integer point against the same rectangle in doubles
        const RECTF RF{10.0, 20.0, 5.0, 5.0};
        EXPECT_EQ(RF.HASPOINT(C.X, C.Y), WANT);
        EXPECT_EQ(RF.HASPOINT(POINT{C.X, C.Y}), WANT);
    }
    // Real coordinates must be compared as they are. If 15.25 were cut to an integer first it
    // would become 15 and wrongly count as inside.
    const struct {
        double X, Y;
        bool IN;
    } REALS[] = {{15.0, 25.0, true}, {15.25, 25.0, false}, {9.999, 20.0, false}, {10.0, 20.0, true}, {NaN, 22.0, false}};
    for (const auto& C : REALS) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        EXPECT_EQ(ISTRUE(R.HASPOINT(C.X, C.Y)), C.IN);
        EXPECT_EQ(ISTRUE(R.HASPOINT(POINTF{C.X, C.Y})), C.IN);
    }
    // This rectangle spans 0.5 to 1.5, so the integer point 1 is inside and 2 is not.
    const RECTF F{0.5, 0.5, 1.0, 1.0};
    EXPECT_EQ(F.HASPOINT(1, 1), BOOLEAN::TRUE);
    EXPECT_EQ(F.HASPOINT(1.5, 1.5), BOOLEAN::TRUE);
    EXPECT_EQ(F.HASPOINT(POINTF{1.5, 1.5}), BOOLEAN::TRUE);
    EXPECT_EQ(F.HASPOINT(2, 1), BOOLEAN::FALSE);
}

TEST(Math, HasPointOfDegenerateAndExtremeRectangles) {
    // With closed edges a size of zero still covers one point, the corner itself.
    const RECT CORNER{3, 4, 0, 0};
    EXPECT_TRUE(ISTRUE(CORNER.HASPOINT(3, 4)));
    EXPECT_FALSE(ISTRUE(CORNER.HASPOINT(4, 4)));
    EXPECT_FALSE(ISTRUE(CORNER.HASPOINT(3, 5)));
    // A negative size puts the far edge before the near one (3 - 1 = 2, below 3), so no coordinate
    // can satisfy both bounds.
    for (const RECT& NEG : {RECT{3, 4, -1, 5}, RECT{3, 4, 5, -1}}) {
        for (int32_t X = 0; X < 10; ++X)
            for (int32_t Y = 0; Y < 10; ++Y) EXPECT_FALSE(ISTRUE(NEG.HASPOINT(X, Y)));
    }
    EXPECT_FALSE(ISTRUE(RECTF{0.0, 0.0, -0.5, 1.0}.HASPOINT(0.0, 0.5)));

    // far edges beyond the 32-bit range do not wrap around
    const RECT EDGE{INT32_MAX - 1, INT32_MAX - 1, 10, 10};
    // X + W is INT32_MAX + 9 here; a sum kept in 32 bits would overflow and shut out points that
    // are inside.
    EXPECT_TRUE(ISTRUE(EDGE.HASPOINT(INT32_MAX, INT32_MAX)));
    // A real coordinate can lie past the integer range and still be inside: INT32_MAX + 5 is below
    // the far edge at INT32_MAX + 9.
    EXPECT_TRUE(ISTRUE(EDGE.HASPOINT(static_cast<double>(INT32_MAX) + 5.0, static_cast<double>(INT32_MAX))));
    EXPECT_FALSE(ISTRUE(EDGE.HASPOINT(INT32_MIN, INT32_MAX)));
    const RECT LOW{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};  // far edges at -1
    EXPECT_TRUE(ISTRUE(LOW.HASPOINT(INT32_MIN, -1)));
    EXPECT_FALSE(ISTRUE(LOW.HASPOINT(0, 0)));
}

// Results outside the 32-bit range stop at its nearest end and NaN gives 0, since converting such
// doubles directly to int32_t is undefined behaviour.
TEST(Math, RoundHalvesAwayFromZero) {
    const struct {
        double N;
        int32_t OUT;
    } CASES[] = {
        {2.5, 3},     {2.4999, 2},  {0.0, 0},   {128.0, 128}, {127.5, 128},
        {0.49999999999999994, 0},  // floor(N + 0.5) would give 1
        {-2.5, -3},   {-2.3, -2},   {-0.5, -1}, {-0.4, 0},
        {1e300, INT32_MAX},         {-1e300, INT32_MIN},      {NaN, 0},
        {2147483647.4, INT32_MAX},  {-2147483648.4, INT32_MIN},
    };
    for (const auto& C : CASES) EXPECT_EQ(ROUND(C.N), C.OUT) << C.N;
}

TEST(Math, MinMaxConstrain) {
    // Being inside a static_assert, this also requires MIN and MAX to be usable in constant
    // expressions.
    static_assert(MIN(3, -4) == -4 && MAX(3, -4) == 3 && MIN(2.5, 1.5) == 1.5 && MAX(2.5, 1.5) == 2.5);
    // The first row has its bounds swapped: 5 is raised to 10 by the lower bound, then cut to 1 by
    // the upper.
    const struct {
        int32_t V, A, B, OUT;
    } INTS[] = {{5, 10, 1, 1}, {-3, 0, 255, 0}, {300, 0, 255, 255}, {7, 0, 255, 7}, {INT32_MIN, -100, 100, -100}};
    for (const auto& C : INTS) EXPECT_EQ(CONSTRAIN(C.V, C.A, C.B), C.OUT) << C.V << " in " << C.A << ".." << C.B;
    EXPECT_EQ(CONSTRAIN(5.0, 10.0, 1.0), 1.0);  // the upper bound is applied last
    EXPECT_EQ(CONSTRAIN(-0.25, 0.0, 1.0), 0.0);
    EXPECT_EQ(CONSTRAIN(0.75, 0.0, 1.0), 0.75);
    // A when A < B, else B: ties and unordered values give B
    EXPECT_FALSE(std::signbit(MIN(-0.0, 0.0)));
    EXPECT_EQ(MIN(NaN, 1.0), 1.0);
    EXPECT_EQ(MAX(NaN, 1.0), 1.0);
}

TEST(Math, NextAndPrevValueWrap) {
    // Values that start outside the range do not step towards it but land on an end: from -7 or
    // 10, next gives 1 and prev gives 3.
    const struct {
        int32_t FROM, NEXT, PREV;
    } INTS[] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {-7, 1, 3}, {10, 1, 3}};
    for (const auto& C : INTS) {
        int32_t V = C.FROM;
        NEXTVALUE(V, 1, 3);
        EXPECT_EQ(V, C.NEXT) << "next of " << C.FROM;
        // NEXTVALUE changed V in place, so it is set back before the opposite step.
        V = C.FROM;
        PREVVALUE(V, 1, 3);
        EXPECT_EQ(V, C.PREV) << "prev of " << C.FROM;
    }
    // the whole 32-bit range cycles without overflow
    int32_t TOP = INT32_MAX;
    NEXTVALUE(TOP, INT32_MIN, INT32_MAX);
    EXPECT_EQ(TOP, INT32_MIN);
    int32_t BOTTOM = INT32_MIN;
    PREVVALUE(BOTTOM, INT32_MIN, INT32_MAX);
    EXPECT_EQ(BOTTOM, INT32_MAX);

    // Reals also step by 1, and passing an end lands exactly on the other one, with no remainder
    // carried over: 2.5 would become 3.5, so it goes to 1.0.
    const struct {
        double FROM, NEXT, PREV;
    } REALS[] = {{1.5, 2.5, 3.0}, {2.5, 1.0, 1.5}, {1.0, 2.0, 3.0}, {-4.0, 1.0, 3.0}, {9.0, 1.0, 3.0}};
    for (const auto& C : REALS) {
        double V = C.FROM;
        NEXTVALUE(V, 1.0, 3.0);
        EXPECT_EQ(V, C.NEXT) << "next of " << C.FROM;
        V = C.FROM;
        PREVVALUE(V, 1.0, 3.0);
        EXPECT_EQ(V, C.PREV) << "prev of " << C.FROM;
    }
}

TEST(Math, RandomCoversItsRangeAndDrawsOnce) {
    HEADLESS::RESET();
    // A constant seed makes the draws repeatable, which the coverage check below relies on.
    sys_randomize(1234.0, 0);
    const struct {
        int32_t LO, HI;
    } RANGES[] = {{0, 100}, {-5, 5}, {4, 4}, {INT32_MIN, INT32_MAX}};
    for (const auto& R : RANGES) {
        SCOPED_TRACE(std::to_string(R.LO) + ".." + std::to_string(R.HI));
        std::set<int32_t> SEEN;
        for (int32_t I = 0; I < 5000; ++I) {
            const int32_t V = RANDOM(R.LO, R.HI);
            // each call takes exactly the number the generator now reports as its last
            const double DRAWN = sys_random(0);
            // The span is computed in double because the full range holds 4294967296 values, more
            // than an int32_t can count.
            const double SPAN = static_cast<double>(R.HI) - R.LO + 1.0;
            // For -5 to 5 the span is 11, so a draw of 0.5 gives floor(5.5) - 5 = 0. For 4 to 4
            // the span is 1 and the result is 4 whatever the draw.
            ASSERT_EQ(V, static_cast<int32_t>(std::floor(DRAWN * SPAN) + R.LO));
            ASSERT_GE(V, R.LO);
            ASSERT_LE(V, R.HI);
            SEEN.insert(V);
        }
        const int64_t COUNT = int64_t{R.HI} - R.LO + 1;
        // 5000 draws hit each of 101 values about 50 times on average, but could not cover the
        // full 32-bit range.
        if (COUNT <= 101) {
            EXPECT_EQ(static_cast<int64_t>(SEEN.size()), COUNT);  // both ends included
        }
    }
}

TEST(Math, LastRandomRoundsTheLastDrawWithoutDrawing) {
    HEADLESS::RESET();
    sys_randomize(99.0, 0);
    for (int32_t I = 0; I < 200; ++I) {
        (void)RANDOM(0, 10);
        const double DRAWN = sys_random(0);
        const int32_t FIRST = LASTRANDOM();
        // The comparison is strict: a draw of exactly 0.5 gives 0.
        EXPECT_EQ(FIRST, DRAWN > 0.5 ? 1 : 0);
        EXPECT_EQ(LASTRANDOM(), FIRST);
        EXPECT_EQ(sys_random(0), DRAWN);  // nothing was drawn
    }
}

TEST(Collision, ClosedEdgesLikeHasPoint) {
    const struct {
        RECT A, B;
        bool HIT;
    } CASES[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},   {{0, 0, 10, 10}, {10, 0, 5, 5}, true},  // touching edges
        {{0, 0, 10, 10}, {11, 0, 5, 5}, false},   {{0, 0, 10, 10}, {2, 2, 1, 1}, true},   // contained
        {{0, 0, 10, 10}, {10, 10, 0, 0}, true},   {{0, 0, 10, 10}, {0, 11, 10, 10}, false},
        {{0, 0, 10, 10}, {5, 5, -1, 3}, false},   // a negative size covers nothing
        {{INT32_MAX - 5, 0, 10, 10}, {INT32_MAX, 5, 0, 0}, true},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1, 1}, false},
    };
    // Each pair is tried in both orders, because the answer must not depend on which rectangle
    // comes first.
    for (const auto& C : CASES) {
        SCOPED_TRACE(std::to_string(C.A.X) + "," + std::to_string(C.A.Y) + " vs " + std::to_string(C.B.X) + "," +
                     std::to_string(C.B.Y));
        EXPECT_EQ(ISTRUE(COLLIDES(C.A, C.B)), C.HIT);
        EXPECT_EQ(ISTRUE(COLLIDES(C.B, C.A)), C.HIT);
    }
    const RECTF F1{0.0, 0.0, 1.0, 1.0};
    EXPECT_TRUE(ISTRUE(COLLIDES(F1, RECTF{1.0, 1.0, 2.0, 2.0})));
    EXPECT_FALSE(ISTRUE(COLLIDES(F1, RECTF{1.0001, 0.0, 2.0, 2.0})));
    // A NaN width makes the far edge NaN, and a comparison with it fails, so there is no hit.
    EXPECT_FALSE(ISTRUE(COLLIDES(F1, RECTF{0.0, 0.0, NaN, 1.0})));

    // small random rectangles: they collide exactly when some point lies in both
    std::mt19937 GEN(7);
    // Sizes from -1 to 4 mix empty, single-point and ordinary rectangles.
    std::uniform_int_distribution<int32_t> POS(-4, 4), SIZE(-1, 4);
    for (int32_t I = 0; I < 2000; ++I) {
        // Braced initializers are evaluated left to right, so the generator's numbers go to X, Y,
        // W and H in a fixed order.
        const RECT A{POS(GEN), POS(GEN), SIZE(GEN), SIZE(GEN)};
        const RECT B{POS(GEN), POS(GEN), SIZE(GEN), SIZE(GEN)};
        bool SHARED = false;
        // Far edges reach at most 4 + 4 = 8, so -5 to 9 encloses both rectangles. Whole points are
        // enough: with integer edges, any overlap has corners at integer coordinates.
        for (int32_t X = -5; X <= 9 && !SHARED; ++X)
            for (int32_t Y = -5; Y <= 9 && !SHARED; ++Y) SHARED = ISTRUE(A.HASPOINT(X, Y)) && ISTRUE(B.HASPOINT(X, Y));
        ASSERT_EQ(ISTRUE(COLLIDES(A, B)), SHARED) << A.X << "," << A.Y << "," << A.W << "," << A.H << " vs " << B.X
                                                  << "," << B.Y << "," << B.W << "," << B.H;
        // These small integers are exact in double, so the real overload must agree with the same
        // point search.
        const RECTF AF{double(A.X), double(A.Y), double(A.W), double(A.H)};
        const RECTF BF{double(B.X), double(B.Y), double(B.W), double(B.H)};
        ASSERT_EQ(ISTRUE(COLLIDES(AF, BF)), SHARED);
    }
}
