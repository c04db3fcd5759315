// The nineteen easing curves: values at five times, the mapping from EASING,
// and the properties every curve must keep (offset, time scale, mirror).
#include <gtest/gtest.h>

#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace ORVEX::EFFECT;

namespace {

struct CURVECASE {
    const char* NAME;
    EASING E;
    EASINGPROC F;
    double AT[5];  // at T = 0, 0.25, 0.5, 0.75, 1 with D = 1, B = 0, C = 100
};

// The formulas evaluated in 50-digit decimal arithmetic, rounded to 17 digits.
const CURVECASE CURVES[] = {
    {"LINEAR", EASING::LINEAR, EASINGFUNC::LINEAR, {0, 25, 50, 75, 100}},
    {"EASEIN", EASING::EASEIN, EASINGFUNC::EASEIN, {0, 6.25, 25, 56.25, 100}},
    {"EASEOUT", EASING::EASEOUT, EASINGFUNC::EASEOUT, {0, 43.75, 75, 93.75, 100}},
    {"EASEINOUT", EASING::EASEINOUT, EASINGFUNC::EASEINOUT, {0, 12.5, 50, 87.5, 100}},
    {"EXPOIN", EASING::EXPOIN, EASINGFUNC::EXPOIN, {1, 3.1622776601683795, 10, 31.622776601683793, 100}},
    {"EXPOOUT", EASING::EXPOOUT, EASINGFUNC::EXPOOUT, {1, 69.377223398316204, 91, 97.837722339831615, 100}},
    {"EXPOINOUT", EASING::EXPOINOUT, EASINGFUNC::EXPOINOUT, {1, 7.0710678118654755, 51, 93.928932188134524, 100}},
    {"BOUNCEIN", EASING::BOUNCEIN, EASINGFUNC::BOUNCEIN,
      {3.7499999999999974e-15, 2.7343749999999982, 23.437500000000004, 52.734375, 100}},
    {"BOUNCEOUT", EASING::BOUNCEOUT, EASINGFUNC::BOUNCEOUT, {0, 47.265625, 76.5625, 97.265625, 100}},
    {"BOUNCEINOUT", EASING::BOUNCEINOUT, EASINGFUNC::BOUNCEINOUT,
      {1.8749999999999987e-15, 11.718750000000002, 50, 88.28125, 100}},
    {"ELASIN", EASING::ELASIN, EASINGFUNC::ELASIN,
      {0, -0.39062499999999939, -3.0185182071533392, -4.5753175473054952, 100}},
    {"ELASOUT", EASING::ELASOUT, EASINGFUNC::ELASOUT, {0, 82.924682452694512, 99.19119048405463, 100.390625, 100}},
    {"ELASINOUT", EASING::ELASINOUT, EASINGFUNC::ELASINOUT,
      {0, 1.4682697199779815, 75.000000000000014, 100.27132527760457, 100}},
    {"BACKIN", EASING::BACKIN, EASINGFUNC::BACKIN, {0, -6.4136562499999998, -8.7697500000000002, 18.25903125, 100}},
    {"BACKOUT", EASING::BACKOUT, EASINGFUNC::BACKOUT, {0, 81.740968749999993, 108.76975, 106.41365625, 100}},
    {"BACKINOUT", EASING::BACKINOUT, EASINGFUNC::BACKINOUT, {0, -9.9681843749999999, 50, 109.96818437500001, 100}},
    {"CUBICIN", EASING::CUBICIN, EASINGFUNC::CUBICIN, {0, 1.5625, 12.5, 42.1875, 100}},
    {"CUBICOUT", EASING::CUBICOUT, EASINGFUNC::CUBICOUT, {0, 57.8125, 87.5, 98.4375, 100}},
    {"CUBICINOUT", EASING::CUBICINOUT, EASINGFUNC::CUBICINOUT, {0, 6.25, 50, 93.75, 100}},
};

constexpr double TIMES[5] = {0, 0.25, 0.5, 0.75, 1};

// A few units in the last digit at the scale of the change (100).
constexpr double ULPS = 8 * 100 * std::numeric_limits<double>::epsilon();

}  // namespace

TEST(Easing, EveryCurveAtFiveTimesAndItsEnumerator) {
    ASSERT_EQ(std::size(CURVES), 19u);
    for (const CURVECASE& K : CURVES) {
        SCOPED_TRACE(K.NAME);
        EXPECT_EQ(EASINGFUNC::CURVE(K.E), K.F);
        for (int I = 0; I < 5; ++I) {
            EXPECT_NEAR(K.F(0, TIMES[I], 1, 0, 100), K.AT[I], ULPS) << "T = " << TIMES[I];
        }
    }
}

TEST(Easing, ValuesOutsideTheEnumerationSelectLinear) {
    for (int32_t V : {-1, 19, 1000, INT32_MIN}) {
        EXPECT_EQ(EASINGFUNC::CURVE(static_cast<EASING>(V)), EASINGFUNC::LINEAR) << V;
    }
}

// Start value and duration enter every curve the same way, a negative change
// mirrors it exactly, and the current value X never matters.
TEST(Easing, OffsetTimeScaleMirrorAndIgnoredCurrentValue) {
    for (const CURVECASE& K : CURVES) {
        SCOPED_TRACE(K.NAME);
        for (int I = 0; I < 5; ++I) {
            const double T = TIMES[I];
            const double BASE = K.F(0, T, 1, 0, 100);
            EXPECT_NEAR(K.F(0, T, 1, 1000, 100), BASE + 1000, 1e-12);
            EXPECT_NEAR(K.F(0, 4 * T, 4, 0, 100), BASE, 1e-12);
            EXPECT_EQ(K.F(0, T, 1, 0, -100), -BASE);
            EXPECT_EQ(K.F(12345, T, 1, 0, 100), BASE);
        }
    }
}

TEST(Easing, ExponentialCurvesWithoutChangeStayAtTheStart) {
    for (EASINGPROC F : {EASINGFUNC::EXPOIN, EASINGFUNC::EXPOOUT, EASINGFUNC::EXPOINOUT}) {
        for (double T : {0.0, 0.3, 0.5, 0.9, 1.0}) EXPECT_EQ(F(0, T, 2, 7.5, 0), 7.5);
    }
    // a negative change mirrors the exponential: one unit below the start
    EXPECT_DOUBLE_EQ(EASINGFUNC::EXPOIN(0, 0, 1, 0, -100), -1);
    EXPECT_DOUBLE_EQ(EASINGFUNC::EXPOIN(0, 1, 1, 0, -100), -100);
}

// The elastic curves give their ends exactly, whatever the formula would give.
TEST(Easing, ElasticEndsAreExact) {
    for (EASINGPROC F : {EASINGFUNC::ELASIN, EASINGFUNC::ELASOUT, EASINGFUNC::ELASINOUT}) {
        EXPECT_EQ(F(0, 0, 0.7, 0.1, 0.2), 0.1);
        EXPECT_EQ(F(0, 0.7, 0.7, 0.1, 0.2), 0.1 + 0.2);
    }
}

TEST(Easing, JustInsideTheBreaks) {
    const double E = 1e-9;
    struct {
        const char* NAME;
        double GOT;
        double WANT;
    } const CASES[] = {
        {"EXPOINOUT before half", EASINGFUNC::EXPOINOUT(0, 0.5 - E, 1, 0, 100), 50},
        {"ELASIN before end", EASINGFUNC::ELASIN(0, 1 - E, 1, 0, 100), 70.7107},
        {"ELASOUT after start", EASINGFUNC::ELASOUT(0, E, 1, 0, 100), 29.2893},
        {"ELASINOUT before half", EASINGFUNC::ELASINOUT(0, 0.5 - E, 1, 0, 100), 25},
    };
    for (const auto& K : CASES) EXPECT_NEAR(K.GOT, K.WANT, 1e-4) << K.NAME;
}
