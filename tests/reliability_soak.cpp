// Soak: the bouncing-ball demo on the headless backend for 100,000 loop
// turns, fed a seeded random stream of input and window events (pointer
// moves in and out of the window, button presses and releases, wheels, keys,
// enter, leave, focus, blur), with the ball grabbed and thrown now and then.
// The window is closed only at the very end. Under the sanitizers this is
// the check for reads out of bounds and leaks over a long run; in every build
// the memory in use after the first thousand turns must stay flat.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "SCRATCH.h"

// The demo itself, its entry point renamed so that the test can call it.
#define main ORVEX_DEMO_MAIN
#include "../demo/main.cpp"
#undef main

namespace H = ORVEX::HEADLESS;
using ORVEX::ENGINE::INPUTEVENT;
using ORVEX::ENGINE::WINDOWEVENT;

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif

#ifdef SOAK_SANITIZED
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int64_t TURNS = 100000;
constexpr int64_t SETTLED = 1000;  // memory is compared from this turn on
constexpr double TURNSECONDS = 0.016;

// Bytes the program has allocated and not released.
int64_t INUSE() {
#ifdef SOAK_SANITIZED
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 INFO = mallinfo2();
    return static_cast<int64_t>(INFO.uordblks + INFO.hblkhd);
#endif
}

class RNG {
public:
    explicit RNG(uint64_t SEED) : S(SEED) {}
    uint32_t NEXT() {
        S = S * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(S >> 32);
    }
    int32_t RANGE(int32_t LO, int32_t HI) { return LO + static_cast<int32_t>(NEXT() % static_cast<uint32_t>(HI - LO + 1)); }

private:
    uint64_t S;
};

// One event for this turn. Grabs and throws come as a script of a few turns:
// to the middle of the ball, press, a handful of drags, release.
class STREAM {
public:
    explicit STREAM(uint64_t SEED) : R(SEED) {}

    void PUSHONE() {
        if (GRABSTEP > 0) return GRAB();
        const uint32_t DIE = R.NEXT() % 100;
        if (DIE < 45) {
            // mostly inside the 640 x 480 window, sometimes well outside it
            H::PUSHMOUSEMOVE(R.RANGE(-200, 840), R.RANGE(-200, 680));
        } else if (DIE < 55) {
            H::PUSHMOUSEBUTTON(R.NEXT() % 2 ? INPUTEVENT::MOUSEBUTTONPRESS : INPUTEVENT::MOUSEBUTTONRELEASE,
                               R.RANGE(1, 3));
        } else if (DIE < 57) {
            H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONDOUBLECLICK, R.RANGE(1, 3));
        } else if (DIE < 63) {
            H::PUSHWHEEL(R.NEXT() % 2 ? INPUTEVENT::MOUSEWHEEL : INPUTEVENT::MOUSEHWHEEL, R.RANGE(-1000, 1000));
        } else if (DIE < 69) {
            // any key but a press of Escape, which would end the demo
            static constexpr INPUTEVENT KINDS[] = {INPUTEVENT::KEYPRESS, INPUTEVENT::KEYRELEASE, INPUTEVENT::KEYREPEAT};
            const INPUTEVENT KIND = KINDS[R.NEXT() % 3];
            int32_t CODE = R.RANGE(0, 127);
            if (KIND == INPUTEVENT::KEYPRESS && CODE == 1) CODE = 57;
            H::PUSHKEY(KIND, CODE, R.RANGE(0, 127));
        } else if (DIE < 79) {
            static constexpr WINDOWEVENT KINDS[] = {WINDOWEVENT::WINDOWMOUSEENTER, WINDOWEVENT::WINDOWMOUSELEAVE,
                                                    WINDOWEVENT::WINDOWFOCUS, WINDOWEVENT::WINDOWBLUR};
            H::PUSHWINDOW(KINDS[R.NEXT() % 4]);
        } else if (DIE < 81) {
            GRABSTEP = 1;
            GRAB();
        }
        // otherwise a turn without input
    }

private:
    void GRAB() {
        const MATH::RECT& BALL = THEBALL.RECT;
        if (GRABSTEP == 1) {
            // the cursor's point (5, 5 from the pointer) on the middle of the ball
            H::PUSHMOUSEMOVE(BALL.X + BALL.W / 2 - 5, BALL.Y + BALL.H / 2 - 5);
        } else if (GRABSTEP == 2) {
            H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONPRESS, 1);
        } else if (GRABSTEP < 8) {
            const auto [X, Y] = H::POINTER();
            H::PUSHMOUSEMOVE(X + R.RANGE(-60, 60), Y + R.RANGE(-60, 40));
        } else {
            H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONRELEASE, 1);
            GRABSTEP = 0;
            ++GRABS;
            return;
        }
        ++GRABSTEP;
    }

    RNG R;
    int GRABSTEP = 0;

public:
    int64_t GRABS = 0;
};

// The ball may fly off the top, but the side walls and the floor hold it:
// its box stays between the walls and above the floor, and its speed a
// number (perhaps an infinite one: every wall gives back 1.4 times the speed).
bool INSIDEWALLS() {
    const MATH::RECT& R = THEBALL.RECT;
    return !std::isnan(THEBALL.VELOCITY.X) && !std::isnan(THEBALL.VELOCITY.Y) && R.X >= 0 &&
           int64_t{R.X} + R.W <= ENGINE::SCREENRESOLUTION.WIDTH && int64_t{R.Y} + R.H <= ENGINE::SCREENRESOLUTION.HEIGHT;
}

}  // namespace

TEST(Soak, DemoRunsAHundredThousandTurnsOfRandomInputWithFlatMemory) {
    // the demo's pictures are found there, and its screenshots (F12 is among the keys) land there
    std::filesystem::current_path(ORVEXTEST::DEMOFOLDER());
    H::RESET();
    H::CLOSEAFTER(0);  // the stream closes the window itself, at the end
    static STREAM EVENTS(20240613);
    static int64_t AFTERWARMUP = 0, HIGHEST = 0, DRAGGEDTURNS = 0, HOVEREDTURNS = 0;
    static int64_t LOST = 0;  // the first turn that found the ball outside the walls
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == SETTLED) AFTERWARMUP = INUSE();
        if (TURN > SETTLED) HIGHEST = std::max(HIGHEST, INUSE());
        if (TURN < TURNS) {
            if (H::QUEUED() == 0) EVENTS.PUSHONE();
        } else if (TURN == TURNS) {
            H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
        }
        DRAGGEDTURNS += ISTRUE(THEBALL.DRAGGING);
        HOVEREDTURNS += ISTRUE(THEBALL.HOVERED);
        if (!LOST && !INSIDEWALLS()) LOST = TURN;
        H::ADVANCE(TURNSECONDS - 0.001);  // the loop's own sleep adds the last millisecond
    });
    EXPECT_EQ(ORVEX_DEMO_MAIN(), 1);
    std::printf("%lld turns, %lld throws; memory in use after turn %lld: %lld bytes, at most %lld after\n",
                static_cast<long long>(H::PRESENTS()), static_cast<long long>(EVENTS.GRABS),
                static_cast<long long>(SETTLED), static_cast<long long>(AFTERWARMUP), static_cast<long long>(HIGHEST));
    EXPECT_GE(H::PRESENTS(), TURNS);
    EXPECT_LE(H::PRESENTS(), TURNS + 2);  // ended by the close, not before
    ASSERT_NE(THEBALL.IMAGE.HANDLE(), nullptr) << "the demo's pictures did not load";
    // the stream reached the parts of the demo it is meant to shake
    EXPECT_GT(EVENTS.GRABS, 1000);
    EXPECT_GT(DRAGGEDTURNS, 1000);
    EXPECT_GT(HOVEREDTURNS, 1000);
    EXPECT_EQ(LOST, 0) << "the ball left through a wall at turn " << LOST << ": at x " << THEBALL.RECT.X
                       << " with speed " << THEBALL.VELOCITY.X;
    EXPECT_GT(AFTERWARMUP, 0);
    EXPECT_TRUE(std::filesystem::exists(ORVEXTEST::DEMOFOLDER() / "screenshot-0001.png"));
    // a leak of even a few bytes per turn would show as hundreds of kilobytes
    EXPECT_LE(HIGHEST - AFTERWARMUP, 64 * 1024) << "memory in use grew from " << AFTERWARMUP << " to " << HIGHEST;
    H::RESET();
}

// The shortest way there: the ball carried to the top of the window and
// flung sideways. Every wall gives back 1.4 times the speed and the floor
// takes away a tenth, so a ball that crosses the window faster than it falls
// gains speed without end; it must still stay between the walls.
TEST(Soak, BallFlungSidewaysStaysBetweenTheWalls) {
    std::filesystem::current_path(ORVEXTEST::DEMOFOLDER());
    H::RESET();
    H::CLOSEAFTER(0);
    static int64_t LOST = 0, GRABBED = 0;
    H::ONPRESENT([](int64_t TURN) {
        const MATH::RECT& BALL = THEBALL.RECT;
        if (TURN == 100) H::PUSHMOUSEMOVE(BALL.X + BALL.W / 2 - 5, BALL.Y + BALL.H / 2 - 5);
        if (TURN == 101) H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONPRESS, 1);
        if (TURN == 102) {
            GRABBED = ISTRUE(THEBALL.DRAGGING);
            H::PUSHMOUSEMOVE(40, 10);  // carried to the top left
        }
        if (TURN == 103) H::PUSHMOUSEMOVE(640, 10);  // flung right: 1200 pixels a second
        if (TURN == 104) H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONRELEASE, 1);
        if (TURN > 104 && !LOST && !INSIDEWALLS()) LOST = TURN;
        if (TURN == 3000) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
        H::ADVANCE(TURNSECONDS - 0.001);
    });
    EXPECT_EQ(ORVEX_DEMO_MAIN(), 1);
    EXPECT_TRUE(GRABBED);
    EXPECT_EQ(LOST, 0) << "the ball left through a wall at turn " << LOST << ": at x " << THEBALL.RECT.X
                       << " with speed " << THEBALL.VELOCITY.X;
    H::RESET();
}
