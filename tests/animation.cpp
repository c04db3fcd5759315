// Animations on the headless clock: timing, properties, the frame list and
// its walk, and the wiring into the main loop.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <cstdlib>
#include <map>
#include <type_traits>
#include <memory>
#include <vector>

#include "ADDRESSSPACE.h"

using namespace ORVEX;
using namespace ORVEX::EFFECT;
namespace H = ORVEX::HEADLESS;

namespace {

// One call of the frame handler, as the engine makes it once per turn.
void FRAME() {
    ENGINE::EVENT RECORD{};
    ANIMATION_ONFRAME(0.001f, ENGINE::INPUTEVENT::NONE, RECORD);
}

// A linear curve that counts its calls per start value and keeps its last arguments.
std::map<double, int> CALLS;
struct ARGS {
    double X, T, D, B, C;
};
std::vector<ARGS> SEEN;
double COUNTING(double X, double T, double D, double B, double C) {
    ++CALLS[B];
    SEEN.push_back({X, T, D, B, C});
    return T * C / D + B;
}

std::unique_ptr<ANIMATION> MAKE(double FROM, double TO) {
    auto A = std::make_unique<ANIMATION>(1);
    A->STARTVALUE(1, FROM);
    A->ENDVALUE(1, TO);
    return A;
}

// A one-argument call always reads; a floating index or a lone double does not compile.
template <typename A> concept READSWITHDOUBLE = requires(A& X) { X.VALUE(5.0); };
template <typename A> concept WRITESWITHDOUBLEINDEX = requires(A& X) { X.STARTVALUE(2.0, 1.0); };
static_assert(!READSWITHDOUBLE<ANIMATION>);
static_assert(!WRITESWITHDOUBLEINDEX<ANIMATION>);
static_assert(!std::is_copy_constructible_v<ANIMATION> && !std::is_copy_assignable_v<ANIMATION>);

}  // namespace

TEST(Animation, NewAndJustPlayed) {
    ANIMATION A(3);
    EXPECT_EQ(A.NUMVALUES(), 3);
    for (int32_t I = 1; I <= 3; ++I) {
        EXPECT_EQ(A.STARTVALUE(I), 0.0);
        EXPECT_EQ(A.ENDVALUE(I), 0.0);
        EXPECT_EQ(A.VALUE(I), 0.0);
    }
    EXPECT_EQ(A.TARGETREACHED(), BOOLEAN::FALSE);
    EXPECT_EQ(A.LISTINDEX(), -1);

    A.STARTVALUE(1, 1.5);
    A.STARTVALUE(2, -2.5);
    A.STARTVALUE(3, 7);
    A.VALUE(2, 99);
    A.PLAY(1.0, EASING::EASEIN);
    // before any frame the current values are the start values
    EXPECT_EQ(A.VALUE(), 1.5);
    EXPECT_EQ(A.VALUE(2), -2.5);
    EXPECT_EQ(A.VALUE(3), 7.0);
    EXPECT_EQ(A.LISTINDEX(), 0);
    EXPECT_EQ(LISTCOUNT, 1);
}

TEST(Animation, IndexOutsideTheValuesReadsZeroAndWritesNothing) {
    ANIMATION A(2);
    A.ENDVALUE(1, 4);
    A.ENDVALUE(2, 5);
    for (int32_t I : {0, 3, -1}) {
        A.ENDVALUE(I, 123);
        A.VALUE(I, 123);
        A.STARTVALUE(I, 123);
        EXPECT_EQ(A.ENDVALUE(I), 0.0);
        EXPECT_EQ(A.VALUE(I), 0.0);
    }
    EXPECT_EQ(A.ENDVALUE(1), 4.0);
    EXPECT_EQ(A.ENDVALUE(2), 5.0);
    // a count below 1 still gives the one value the unindexed properties use
    ANIMATION NONE(0);
    EXPECT_EQ(NONE.NUMVALUES(), 1);
}

TEST(Animation, TenToTwentyOverOneSecond) {
    auto A = MAKE(10, 20);
    A->PLAY(1.0, EASING::LINEAR);
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_DOUBLE_EQ(A->VALUE(), 15.0);
    EXPECT_EQ(A->TARGETREACHED(), BOOLEAN::FALSE);
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_EQ(A->VALUE(), 20.0);
    EXPECT_EQ(A->TARGETREACHED(), BOOLEAN::TRUE);
    EXPECT_EQ(A->LISTINDEX(), -1);
    EXPECT_EQ(LISTCOUNT, 0);
    // a finished animation costs nothing later and stays put
    H::ADVANCE(1);
    FRAME();
    EXPECT_EQ(A->VALUE(), 20.0);
}

TEST(Animation, EndsOnTheEndValueWithoutEvaluatingTheCurveThere) {
    // an overshooting curve still lands exactly on the end value
    auto BACK = MAKE(0, 1);
    BACK->PLAY(0.1, EASING::BACKOUT);
    H::ADVANCE(0.05);
    FRAME();
    EXPECT_GT(BACK->VALUE(), 1.0);
    H::ADVANCE(0.05);
    FRAME();
    EXPECT_EQ(BACK->VALUE(), 1.0);

    // duration 0 (or less) finishes at the next frame, curve untouched
    for (double DURATION : {0.0, -1.0}) {
        CALLS.clear();
        auto A = MAKE(3, 8);
        A->PLAY(DURATION, COUNTING);
        FRAME();
        EXPECT_EQ(A->VALUE(), 8.0);
        EXPECT_EQ(A->TARGETREACHED(), BOOLEAN::TRUE);
        EXPECT_TRUE(CALLS.empty());
    }
}

TEST(Animation, ValuesShareOneCurveAndDurationAndTheCurveSeesTheLastValue) {
    ANIMATION A(2);
    A.STARTVALUE(1, 0);
    A.ENDVALUE(1, 100);
    A.STARTVALUE(2, 50);
    A.ENDVALUE(2, 40);
    A.PLAY(2.0, COUNTING);
    H::ADVANCE(0.5);
    FRAME();
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_DOUBLE_EQ(A.VALUE(), 50.0);
    EXPECT_DOUBLE_EQ(A.VALUE(2), 45.0);
    ASSERT_EQ(SEEN.size(), 4u);
    // first update: X is the start value; then the value of the previous frame
    EXPECT_EQ(SEEN[0].X, 0.0);
    EXPECT_EQ(SEEN[1].X, 50.0);
    EXPECT_DOUBLE_EQ(SEEN[2].X, 25.0);
    EXPECT_DOUBLE_EQ(SEEN[3].X, 47.5);
    for (const ARGS& G : SEEN) EXPECT_EQ(G.D, 2.0);
    EXPECT_EQ(SEEN[3].B, 50.0);
    EXPECT_EQ(SEEN[3].C, -10.0);
    EXPECT_DOUBLE_EQ(SEEN[3].T, 1.0);
}

TEST(Animation, UnknownEasingAndNullCurvePlayLinear) {
    auto A = MAKE(0, 10);
    auto B = MAKE(0, 10);
    A->PLAY(1.0, static_cast<EASING>(42));
    B->PLAY(1.0, static_cast<EASINGPROC>(nullptr));
    H::ADVANCE(0.25);
    FRAME();
    EXPECT_DOUBLE_EQ(A->VALUE(), 2.5);
    EXPECT_DOUBLE_EQ(B->VALUE(), 2.5);
}

TEST(Animation, ListGrowsByFiveAndNeverShrinks) {
    std::vector<std::unique_ptr<ANIMATION>> ANIMS;
    for (int I = 0; I < 6; ++I) {
        ANIMS.push_back(MAKE(0, 1));
        ANIMS.back()->PLAY(0.5, EASING::LINEAR);
        EXPECT_EQ(ANIMS.back()->LISTINDEX(), I);
        EXPECT_EQ(LISTSIZE, I < 5 ? 5 : 10);
    }
    for (int I = 0; I < 6; ++I) EXPECT_EQ(ANIMLIST[I], ANIMS[static_cast<size_t>(I)].get());
    H::ADVANCE(1);
    FRAME();
    EXPECT_EQ(LISTCOUNT, 0);
    EXPECT_EQ(LISTSIZE, 10);
    for (const auto& A : ANIMS) EXPECT_EQ(A->TARGETREACHED(), BOOLEAN::TRUE);
}

TEST(Animation, FirstAndThirdEndInOneFrame) {
    CALLS.clear();
    auto FIRST = MAKE(1, 2);
    auto SECOND = MAKE(2, 3);
    auto THIRD = MAKE(3, 4);
    FIRST->PLAY(0.5, COUNTING);
    SECOND->PLAY(2.0, COUNTING);
    THIRD->PLAY(0.5, COUNTING);
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_EQ(FIRST->TARGETREACHED(), BOOLEAN::TRUE);
    EXPECT_EQ(THIRD->TARGETREACHED(), BOOLEAN::TRUE);
    ASSERT_EQ(LISTCOUNT, 1);
    EXPECT_EQ(ANIMLIST[0], SECOND.get());
    EXPECT_EQ(SECOND->LISTINDEX(), 0);
    EXPECT_EQ(CALLS[2], 1);  // advanced exactly once in that frame
    EXPECT_DOUBLE_EQ(SECOND->VALUE(), 2.25);
    H::ADVANCE(1.5);
    FRAME();
    EXPECT_EQ(SECOND->VALUE(), 3.0);
    EXPECT_EQ(LISTCOUNT, 0);
}

TEST(Animation, DestroyingAPlayingAnimationTakesItOffTheList) {
    auto A = MAKE(0, 1);
    auto B = MAKE(0, 1);
    auto C = MAKE(0, 1);
    A->PLAY(1, EASING::LINEAR);
    B->PLAY(1, EASING::LINEAR);
    C->PLAY(1, EASING::LINEAR);
    B.reset();
    ASSERT_EQ(LISTCOUNT, 2);
    EXPECT_EQ(ANIMLIST[0], A.get());
    EXPECT_EQ(ANIMLIST[1], C.get());
    EXPECT_EQ(C->LISTINDEX(), 1);
    H::ADVANCE(0.5);
    FRAME();  // would touch the destroyed one if it were still listed
    EXPECT_DOUBLE_EQ(C->VALUE(), 0.5);
}

TEST(Animation, PlayingAgainRestartsInPlace) {
    auto A = MAKE(0, 10);
    auto B = MAKE(0, 10);
    A->PLAY(1, EASING::LINEAR);
    B->PLAY(1, EASING::LINEAR);
    H::ADVANCE(0.5);
    FRAME();
    A->PLAY(2, EASING::LINEAR);
    EXPECT_EQ(A->VALUE(), 0.0);
    EXPECT_EQ(LISTCOUNT, 2);
    EXPECT_EQ(A->LISTINDEX(), 0);
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_DOUBLE_EQ(A->VALUE(), 2.5);  // a new time base and duration
    EXPECT_EQ(B->TARGETREACHED(), BOOLEAN::TRUE);
    // a finished animation plays again from its start values
    B->PLAY(1, EASING::LINEAR);
    EXPECT_EQ(B->VALUE(), 0.0);
    EXPECT_EQ(B->TARGETREACHED(), BOOLEAN::FALSE);
    EXPECT_EQ(B->LISTINDEX(), 1);
}

TEST(Animation, ListChangedByAGameCurveDuringTheWalk) {
    // A's curve destroys C (not yet visited) and starts D: C is skipped, D
    // waits for the next walk, and B, behind A, is still visited once.
    static std::unique_ptr<ANIMATION> C;
    static std::unique_ptr<ANIMATION> D;
    static auto MEDDLING = [](double, double T, double DUR, double B, double CH) {
        if (C) {
            C.reset();
            D = MAKE(9, 10);
            D->PLAY(1, COUNTING);
        }
        return T * CH / DUR + B;
    };
    CALLS.clear();
    auto A = MAKE(1, 2);
    auto B = MAKE(2, 3);
    C = MAKE(3, 4);
    A->PLAY(1, +MEDDLING);
    B->PLAY(1, COUNTING);
    C->PLAY(1, COUNTING);
    H::ADVANCE(0.5);
    FRAME();
    EXPECT_EQ(CALLS[2], 1);
    EXPECT_EQ(CALLS[3], 0);
    EXPECT_EQ(CALLS[9], 0);
    ASSERT_EQ(LISTCOUNT, 3);
    EXPECT_EQ(D->LISTINDEX(), 2);
    FRAME();
    EXPECT_EQ(CALLS[2], 2);
    EXPECT_EQ(CALLS[9], 1);
    D.reset();
}

TEST(Animation, EndHookReleasesTheListAndLaterDestructionIsSafe) {
    auto A = MAKE(0, 1);
    A->PLAY(1, EASING::LINEAR);
    ANIMATION_END();
    EXPECT_EQ(ANIMLIST, nullptr);
    EXPECT_EQ(LISTCOUNT, 0);
    EXPECT_EQ(LISTSIZE, 0);
    EXPECT_EQ(A->LISTINDEX(), -1);
    A.reset();  // must not touch the released list
}

// In the main loop: every screen carries the list handler after its own
// handlers, so a game's frame handler sees the values of the previous turn.
TEST(Animation, AdvancesOncePerTurnOfTheMainLoop) {
    static std::unique_ptr<ANIMATION> A;
    static std::vector<double> VALUES;  // as the game's frame handler saw them
    static std::vector<BOOLEAN> DONE;
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == 1100) H::PUSHWINDOW(ENGINE::WINDOWEVENT::WINDOWCLOSE);
    });
    ENGINE::ONINITIALIZE += [] {
        const int32_t GAME = ENGINE::NEWGAMESCREEN();
        ENGINE::GAMESCREENS[GAME].ONFRAME += [](float, ENGINE::INPUTEVENT, ENGINE::EVENT&) {
            VALUES.push_back(A->VALUE());
            DONE.push_back(A->TARGETREACHED());
        };
        A = MAKE(10, 20);
        A->PLAY(1.0, EASING::LINEAR);
        ENGINE::SHOW(GAME);
    };
    ASSERT_EQ(ENGINE::INITIALIZE(32, 24, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    // the transition screen got the handler too, after its own
    EXPECT_EQ(ENGINE::GAMESCREENS[0].ONFRAME.COUNT(), 2);
    ASSERT_GE(VALUES.size(), 1100u);
    // turn N runs at N - 1 ms; the value computed there is seen in turn N + 1
    EXPECT_EQ(VALUES[0], 10.0);
    EXPECT_NEAR(VALUES[501], 15.0, 1e-9);
    size_t FINISHED = 0;
    while (FINISHED < DONE.size() && DONE[FINISHED] == BOOLEAN::FALSE) ++FINISHED;
    ASSERT_LT(FINISHED, DONE.size());
    EXPECT_NEAR(static_cast<double>(FINISHED), 1001.0, 1.0);
    EXPECT_EQ(VALUES[FINISHED], 20.0);
    EXPECT_LT(VALUES[FINISHED - 1], 20.0);
    A.reset();
}

// ---- Out of memory -----------------------------------------------------------------

TEST(Animation, CountBeyondMemoryEndsWithTheEnginesOutOfMemoryError) {
    EXPECT_EXIT(
        {
            if (!ORVEXTEST::CAPADDRESSSPACE(size_t{256} << 20)) std::_Exit(2);
            ANIMATION HUGE(INT32_MAX);  // 3 x 16 GiB of values
            HUGE.VALUE(INT32_MAX, 1.0);
            std::_Exit(HUGE.VALUE(INT32_MAX) == 1.0 ? 0 : 1);
        },
        testing::ExitedWithCode(4), "run-time error 4: out of memory");
}
