// Weighted random choice: the shares a new choice gets, the clamped
// percentages, and which draw picks which outcome.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ORVEX::MATH::CHOICE;

namespace {

std::vector<int32_t> SHARES(const CHOICE& C) {
    std::vector<int32_t> OUT;
    for (int32_t I = 1; I <= C.COUNT(); ++I) OUT.push_back(C.PROBABILITY(I));
    return OUT;
}

// Makes choices until every draw 0..100 has occurred and checks each result
// against WANT(draw); the draw is read back from the generator.
void EXPECTDRAWS(CHOICE& C, const std::function<int32_t(int32_t)>& WANT) {
    ORVEX::HEADLESS::RESET();
    sys_randomize(2024.0, 0);
    std::vector<bool> SEEN(101, false);
    int32_t MISSING = 101;
    for (int32_t I = 0; I < 100000 && MISSING > 0; ++I) {
        const int32_t GOT = C.MAKECHOICE();
        const auto DRAW = static_cast<int32_t>(std::floor(sys_random(0) * 101.0));
        ASSERT_EQ(GOT, WANT(DRAW)) << "draw " << DRAW;
        ASSERT_EQ(C.LASTCHOICE(), GOT);
        if (!SEEN[DRAW]) {
            SEEN[DRAW] = true;
            --MISSING;
        }
    }
    EXPECT_EQ(MISSING, 0);
}

}  // namespace

TEST(Choice, NewChoicesShareOneHundredPercent) {
    const struct {
        int32_t COUNT;
        std::vector<int32_t> SHARES;
    } CASES[] = {
        {1, {100}},
        {3, {33, 33, 34}},
        {4, {25, 25, 25, 25}},
        {7, {14, 14, 14, 14, 14, 14, 16}},
    };
    for (const auto& C : CASES) {
        const CHOICE X(C.COUNT);
        EXPECT_EQ(SHARES(X), C.SHARES) << C.COUNT << " outcomes";
        EXPECT_EQ(X.LASTCHOICE(), 0);
    }
    // beyond 100 outcomes all shares but the last are 0
    const CHOICE MANY(150);
    EXPECT_EQ(MANY.PROBABILITY(1), 0);
    EXPECT_EQ(MANY.PROBABILITY(149), 0);
    EXPECT_EQ(MANY.PROBABILITY(150), 100);
}

TEST(Choice, PercentagesStayWithinOneToOneHundred) {
    CHOICE C(3);
    const struct {
        int32_t SET, STORED;
    } CASES[] = {{0, 1}, {250, 100}, {-5, 1}, {42, 42}, {INT32_MIN, 1}};
    for (const auto& S : CASES) {
        C.PROBABILITY(2, S.SET);
        EXPECT_EQ(C.PROBABILITY(2), S.STORED) << S.SET;
    }
    EXPECT_EQ(C.PROBABILITY(1), 33);
    // indexes outside the outcomes read 0 and are not written
    C.PROBABILITY(0, 50);
    C.PROBABILITY(4, 50);
    EXPECT_EQ(C.PROBABILITY(0), 0);
    EXPECT_EQ(C.PROBABILITY(4), 0);
    EXPECT_EQ(SHARES(C), (std::vector<int32_t>{33, 1, 34}));
}

TEST(Choice, DrawsFallIntoHalfOpenShares) {
    // 10, 20, 70: 9 -> 1, 10 -> 2, 29 -> 2, 30 -> 3, 99 -> 3, 100 -> none
    CHOICE C(3);
    C.PROBABILITY(1, 10);
    C.PROBABILITY(2, 20);
    C.PROBABILITY(3, 70);
    EXPECTDRAWS(C, [](int32_t D) { return D < 10 ? 1 : D < 30 ? 2 : D < 100 ? 3 : 0; });

    // one outcome: 0..99 pick it, 100 picks none
    CHOICE ONE(1);
    EXPECTDRAWS(ONE, [](int32_t D) { return D < 100 ? 1 : 0; });

    // 60, 60: the second share reaches past 100 and takes every later draw
    CHOICE OVER(2);
    OVER.PROBABILITY(1, 60);
    OVER.PROBABILITY(2, 60);
    EXPECTDRAWS(OVER, [](int32_t D) { return D < 60 ? 1 : 2; });

    // shares below 100 in total leave more draws without an outcome
    CHOICE UNDER(2);
    UNDER.PROBABILITY(1, 5);
    UNDER.PROBABILITY(2, 5);
    EXPECTDRAWS(UNDER, [](int32_t D) { return D < 5 ? 1 : D < 10 ? 2 : 0; });
}

TEST(Choice, LastChoiceDrawsNothing) {
    ORVEX::HEADLESS::RESET();
    sys_randomize(5.0, 0);
    CHOICE C(4);
    const int32_t GOT = C.MAKECHOICE();
    const double DRAWN = sys_random(0);
    EXPECT_EQ(C.LASTCHOICE(), GOT);
    EXPECT_EQ(C.LASTCHOICE(), GOT);
    EXPECT_EQ(sys_random(0), DRAWN);

    // a choice without outcomes picks none
    CHOICE NONE(0);
    EXPECT_EQ(NONE.COUNT(), 0);
    EXPECT_EQ(NONE.MAKECHOICE(), 0);
}
