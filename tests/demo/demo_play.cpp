// The bouncing-ball demo end to end on the headless backend: the real demo
// code runs from its entry point, driven by queued input and the clock, and
// the tests watch the ball after every frame of the demo's screen.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SCRATCH.h"

// The demo itself, its entry point renamed so that a test can call it.
#define main ORVEX_DEMO_MAIN
#include "../../demo/main.cpp"
#undef main

namespace H = ORVEX::HEADLESS;
using ORVEX::ENGINE::INPUTEVENT;
using ORVEX::ENGINE::WINDOWEVENT;

namespace {

[[maybe_unused]] const auto* const INFOLDER = testing::AddGlobalTestEnvironment(new ORVEXTEST::INDEMOFOLDER);

// The ball as one frame of the demo's screen left it.
struct FRAME {
    MATH::RECT RECT;
    MATH::POINTF VELOCITY;
    bool HOVERED;
    bool DRAGGING;
    uint8_t ALPHA;
    float ELAPSED;
};

std::vector<FRAME> FRAMES;
// Called after every frame of the demo's screen with the number of frames so
// far (1, 2, …); what it queues reaches the demo in the next frame.
std::function<void(size_t)> SCRIPT;
// Called at the end of every loop turn before the demo's screen has had a
// frame, while the opening transition plays.
std::function<void()> OPENING;

constexpr double TURNSECONDS = 0.016;  // a loop turn as long as a frame of a 60 Hz display
constexpr int32_t HOTSPOT = 5;         // the cursor's point is 5 pixels right of and below the pointer

void RECORD(float ELAPSED, INPUTEVENT, ENGINE::EVENT&) {
    FRAMES.push_back({THEBALL.RECT, THEBALL.VELOCITY, ISTRUE(THEBALL.HOVERED), ISTRUE(THEBALL.DRAGGING),
                      THEBALL.IMAGE.ALPHA(), ELAPSED});
}

// Runs the demo from its entry point until it ends and returns its status.
int RUNDEMO(std::function<void(size_t)> STEPS, std::function<void()> WHILEOPENING = nullptr) {
    SCRIPT = std::move(STEPS);
    OPENING = std::move(WHILEOPENING);
    H::CLOSEAFTER(3000);  // a demo that ignores the script still ends
    // the recorder joins the demo's screen when the loop starts, after the
    // demo's own frame handler
    ENGINE::ONSTART += [] { ENGINE::GAMESCREENS[MAINSCREEN].ONFRAME += RECORD; };
    H::ONPRESENT([SEEN = size_t{0}](int64_t) mutable {
        if (FRAMES.empty()) {
            if (OPENING) OPENING();
        } else if (FRAMES.size() != SEEN) {
            SEEN = FRAMES.size();
            if (SCRIPT) SCRIPT(SEEN);
        }
        H::ADVANCE(TURNSECONDS - 0.001);  // the loop's own sleep adds the last millisecond
    });
    return ORVEX_DEMO_MAIN();
}

const FRAME& LAST() { return FRAMES.back(); }

// Moves the pointer so that the cursor's point lands on pixel (PX, PY) of the
// ball image where the last frame left the ball.
void POINTAT(int32_t PX, int32_t PY) {
    H::PUSHMOUSEMOVE(LAST().RECT.X + PX - HOTSPOT, LAST().RECT.Y + PY - HOTSPOT);
}

void MOVEBY(int32_t DX, int32_t DY) {
    const auto [X, Y] = H::POINTER();
    H::PUSHMOUSEMOVE(X + DX, Y + DY);
}

void PRESS(int32_t BUTTON = 1) { H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONPRESS, BUTTON); }
void RELEASE(int32_t BUTTON = 1) { H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONRELEASE, BUTTON); }
void CLOSE() { H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE); }

int ALPHAAT(int32_t PX, int32_t PY) { return THEBALL.IMAGE.PIXELALPHA({PX, PY}); }

// Picks up the ball by its middle: pointer there after frame AT, button down
// after frame AT + 1, carried from frame AT + 2 on.
void GRAB(size_t N, size_t AT) {
    if (N == AT) POINTAT(LAST().RECT.W / 2, LAST().RECT.H / 2);
    if (N == AT + 1) PRESS();
    if (N == AT + 2) {
        EXPECT_TRUE(LAST().DRAGGING);
    }
}

}  // namespace

// ---- Start, picture and fall ------------------------------------------------------------------

TEST(Demo, OpensItsWindowAndStartsTheBallCentredAtTheTopFalling) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 40) CLOSE();
              }),
              1);
    EXPECT_EQ(H::TITLE(), "OrvexGameEngine demo");
    EXPECT_EQ(H::MODEFLAGS(), 4);  // windowed, no switch to full screen
    EXPECT_EQ(ENGINE::SCREENRESOLUTION.WIDTH, 640);
    EXPECT_EQ(ENGINE::SCREENRESOLUTION.HEIGHT, 480);
    EXPECT_EQ(MAINSCREEN, 1);  // screen 0 belongs to the transitions

    const auto IMAGEW = static_cast<int32_t>(THEBALL.IMAGE.WIDTH());
    const auto IMAGEH = static_cast<int32_t>(THEBALL.IMAGE.HEIGHT());
    ASSERT_NE(THEBALL.IMAGE.HANDLE(), nullptr) << "images/ball.png did not load";
    ASSERT_EQ(FRAMES.size(), 41u);
    const FRAME& FIRST = FRAMES[0];
    EXPECT_EQ(FIRST.RECT.X, (640 - IMAGEW) / 2);  // the picture's width is even
    EXPECT_EQ(FIRST.RECT.W, IMAGEW - 7);
    EXPECT_EQ(FIRST.RECT.H, IMAGEH - 9);
    EXPECT_EQ(FIRST.RECT.Y, 0);  // one frame's fall is less than half a pixel
    EXPECT_EQ(FIRST.VELOCITY.Y, 20.0);
    EXPECT_FALSE(FIRST.HOVERED);
    EXPECT_EQ(FIRST.ALPHA, 205);
    for (size_t K = 1; K < FRAMES.size(); ++K) {
        const FRAME& BEFORE = FRAMES[K - 1];
        const FRAME& NOW = FRAMES[K];
        // gravity once per frame, whatever its length; the position moves by speed times time
        EXPECT_EQ(NOW.VELOCITY.Y, 20.0 * static_cast<double>(K + 1)) << "frame " << K;
        EXPECT_EQ(NOW.RECT.Y, std::nearbyint(BEFORE.RECT.Y + NOW.VELOCITY.Y * NOW.ELAPSED)) << "frame " << K;
        EXPECT_EQ(NOW.RECT.X, FIRST.RECT.X);
        EXPECT_EQ(NOW.VELOCITY.X, 0.0);
    }
    EXPECT_GT(LAST().RECT.Y, 100);
    EXPECT_LT(LAST().RECT.Y + LAST().RECT.H, 480);  // not at the floor yet
}

TEST(Demo, OpensWithStripesThatSlideInFromBothSidesOvershootAndSettle) {
    // Which ends of two rows are black (the picture before the game's):
    // row 15 lies in an odd stripe, which comes in from the left, and row 5
    // in an even one, which comes in from the right.
    struct TURN {
        bool ODDLEFT, ODDRIGHT, EVENLEFT, EVENRIGHT;
        bool SLIDING() const { return !ODDLEFT && ODDRIGHT && EVENLEFT && !EVENRIGHT; }
        bool OVERSHOOTING() const { return ODDLEFT && !ODDRIGHT && !EVENLEFT && EVENRIGHT; }
        bool SETTLED() const { return !ODDLEFT && !ODDRIGHT && !EVENLEFT && !EVENRIGHT; }
    };
    static std::vector<TURN> TURNS;
    static double OPENED = 0;
    EXPECT_EQ(RUNDEMO(
                  [](size_t N) {
                      if (N == 1) OPENED = H::TIME();  // when the turn of the first frame began
                      if (N == 2) CLOSE();
                  },
                  [] {
                      // nearly black: black blended over an older picture leaves a trace of it
                      auto BLACK = [](int32_t X, int32_t Y) {
                          const uint32_t P = H::SCREENPIXEL(X, Y);
                          return std::max({P >> 16 & 255u, P >> 8 & 255u, P & 255u}) <= 8u;
                      };
                      TURNS.push_back({BLACK(0, 15), BLACK(639, 15), BLACK(0, 5), BLACK(639, 5)});
                  }),
              1);
    EXPECT_GE(OPENED, 0.7);
    EXPECT_LT(OPENED, 0.7 + 4 * TURNSECONDS);
    ASSERT_FALSE(TURNS.empty());
    const auto SLIDE = std::find_if(TURNS.begin(), TURNS.end(), [](const TURN& T) { return T.SLIDING(); });
    const auto OVERSHOOT = std::find_if(SLIDE, TURNS.end(), [](const TURN& T) { return T.OVERSHOOTING(); });
    EXPECT_NE(SLIDE, TURNS.end()) << "the stripes never slid in from both sides";
    EXPECT_NE(OVERSHOOT, TURNS.end()) << "the stripes never went past their place";
    EXPECT_TRUE(TURNS.back().SETTLED());
}

TEST(Demo, BallIsShownGrayTintedGreenAndFaded) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 2) CLOSE();
              }),
              1);
    GRAPHICS::BITMAP PICTURE;
    ASSERT_EQ(PICTURE.LOADFROMFILE("images/ball.png", 0, 0, 0, 0), BOOLEAN::TRUE);
    ASSERT_EQ(THEBALL.IMAGE.WIDTH(), PICTURE.WIDTH());
    ASSERT_EQ(THEBALL.IMAGE.HEIGHT(), PICTURE.HEIGHT());
    const double FADE = static_cast<float>(205 / 255.0);
    size_t WRONG = 0;
    for (int32_t Y = 0; Y < static_cast<int32_t>(PICTURE.HEIGHT()); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(PICTURE.WIDTH()); ++X) {
            const MATH::POINT P{X, Y};
            const double GRAY = std::nearbyint(0.299 * PICTURE.PIXELRED(P) + 0.587 * PICTURE.PIXELGREEN(P) +
                                               0.114 * PICTURE.PIXELBLUE(P));
            auto CHANNEL = [](double V) { return static_cast<uint32_t>(std::clamp(V, 0.0, 255.0)); };
            const auto ALPHA = static_cast<uint32_t>(std::nearbyint(PICTURE.PIXELALPHA(P) * FADE));
            const uint32_t WANT =
                ALPHA << 24 | CHANNEL(GRAY - 30) << 16 | CHANNEL(GRAY + 60) << 8 | CHANNEL(GRAY - 30);
            if (THEBALL.IMAGE.PIXEL(P) != WANT && WRONG++ < 5) {
                ADD_FAILURE() << "pixel (" << X << ", " << Y << ") is " << std::hex << THEBALL.IMAGE.PIXEL(P)
                              << " instead of " << WANT;
            }
        }
    }
    EXPECT_EQ(WRONG, 0u);
    EXPECT_NE(THEBALL.IMAGE.ALPHACHANNEL(), nullptr);  // so that hovering fades exactly
}

TEST(Demo, PaintedFrameIsTheBackgroundTheBallAndTheCursor) {
    static GRAPHICS::BITMAP EXPECTED;
    static MATH::RECT PAINTED;
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 3) H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER);  // the cursor shows inside only
                  // the cursor's point just off the ball's top-left, its arrow over the ball
                  if (N == 11) POINTAT(4, 4);
                  if (N == 12) {
                      // what the screen holds before the next paint blends over it
                      ASSERT_EQ(EXPECTED.COPY(H::SCREEN(), 0, 0, 0, 0), BOOLEAN::TRUE);
                      PAINTED = LAST().RECT;
                  }
                  if (N == 13) {
                      using GRAPHICS::RASTEROP;
                      const auto [PX, PY] = H::POINTER();
                      BMPBACKGROUND.DRAWTO(EXPECTED, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
                      THEBALL.IMAGE.DRAWTO(EXPECTED, PAINTED.X, PAINTED.Y, 0, 0, 0, 0, RASTEROP::ALPHA);
                      BMPCURSOR.DRAWTO(EXPECTED, PX + HOTSPOT, PY + HOTSPOT, 0, 0, 0, 0, RASTEROP::ALPHA);
                      size_t DIFFERENT = 0;
                      for (int32_t Y = 0; Y < 480; ++Y) {
                          for (int32_t X = 0; X < 640; ++X) {
                              const uint32_t WANT = EXPECTED.PIXEL({X, Y});
                              const uint32_t GOT = H::SCREENPIXEL(X, Y);
                              if (GOT != WANT && DIFFERENT++ < 5) {
                                  ADD_FAILURE() << "screen (" << X << ", " << Y << ") is " << std::hex << GOT
                                                << " instead of " << WANT;
                              }
                          }
                      }
                      EXPECT_EQ(DIFFERENT, 0u);
                      // and the picture shows what it should: a dark arrow tip, a green ball
                      const uint32_t TIP = H::SCREENPIXEL(PX + HOTSPOT, PY + HOTSPOT);
                      EXPECT_LT(std::max({TIP >> 16 & 255u, TIP >> 8 & 255u, TIP & 255u}), 48u) << std::hex << TIP;
                      const uint32_t MIDDLE = H::SCREENPIXEL(PAINTED.X + PAINTED.W / 2, PAINTED.Y + PAINTED.H / 2);
                      EXPECT_GT(MIDDLE >> 8 & 255u, (MIDDLE >> 16 & 255u) + 40) << std::hex << MIDDLE;
                      CLOSE();
                  }
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 14u);
}

// ---- Bounces ----------------------------------------------------------------------------------------

TEST(Demo, BallBouncesOffTheFloorWithSevenTenthsOfItsSpeed) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 150) CLOSE();
              }),
              1);
    int BOUNCES = 0;
    for (size_t K = 1; K + 1 < FRAMES.size(); ++K) {
        const FRAME& BEFORE = FRAMES[K - 1];
        const FRAME& HIT = FRAMES[K];
        if (!(HIT.VELOCITY.Y < 0 && BEFORE.VELOCITY.Y >= 0)) continue;
        ++BOUNCES;
        EXPECT_EQ(HIT.RECT.Y + HIT.RECT.H, 480) << "frame " << K;
        EXPECT_NEAR(HIT.VELOCITY.Y, -0.7 * (BEFORE.VELOCITY.Y + 20.0), 1e-3) << "frame " << K;
        // it flies on: rising, slowed by gravity
        EXPECT_LT(FRAMES[K + 1].RECT.Y, HIT.RECT.Y);
        EXPECT_EQ(FRAMES[K + 1].VELOCITY.Y, HIT.VELOCITY.Y + 20.0);
    }
    EXPECT_GE(BOUNCES, 2);
    // each bounce loses height: the second flight peaks well below the start
    const auto PEAK = std::min_element(FRAMES.begin() + 60, FRAMES.end(),
                                       [](const FRAME& A, const FRAME& B) { return A.RECT.Y < B.RECT.Y; });
    EXPECT_GT(PEAK->RECT.Y, 100);
}

TEST(Demo, ThrowToTheLeftLeavesTheLeftWallAtOnePointFourTimesItsSpeed) {
    static size_t RELEASED = 0;
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  GRAB(N, 5);
                  if (N == 7) MOVEBY(100 - LAST().RECT.X, 150 - LAST().RECT.Y);
                  if (N == 8) {
                      EXPECT_EQ(LAST().RECT.X, 100);
                      EXPECT_EQ(LAST().RECT.Y, 150);
                      MOVEBY(-90, 0);  // the throw: 180 pixels a second to the left
                  }
                  if (N == 9) {
                      EXPECT_EQ(LAST().RECT.X, 10);
                      EXPECT_EQ(LAST().VELOCITY.X, -180.0);
                      EXPECT_EQ(LAST().VELOCITY.Y, 0.0);
                      RELEASE();
                      RELEASED = N + 1;
                  }
                  if (N == 70) CLOSE();
              }),
              1);
    ASSERT_GT(FRAMES.size(), RELEASED + 10);
    EXPECT_FALSE(FRAMES[RELEASED - 1].DRAGGING);
    size_t K = RELEASED - 1;
    while (K < FRAMES.size() && FRAMES[K].VELOCITY.X < 0) {
        EXPECT_EQ(FRAMES[K].VELOCITY.X, -180.0);  // no floor touched, no friction on the way
        ++K;
    }
    ASSERT_LT(K + 3, FRAMES.size()) << "the ball never reached the wall";
    EXPECT_EQ(FRAMES[K].RECT.X, 0);
    EXPECT_NEAR(FRAMES[K].VELOCITY.X, 1.4 * 180.0, 1e-3);
    EXPECT_GT(FRAMES[K + 1].RECT.X, FRAMES[K].RECT.X);
    EXPECT_GT(FRAMES[K + 3].RECT.X, FRAMES[K + 1].RECT.X);
    // later it lands, and the floor takes a tenth of its horizontal speed
    while (K < FRAMES.size() && FRAMES[K].VELOCITY.Y >= 0) ++K;
    ASSERT_LT(K, FRAMES.size()) << "the ball never reached the floor";
    EXPECT_EQ(FRAMES[K].RECT.Y + FRAMES[K].RECT.H, 480);
    EXPECT_NEAR(FRAMES[K].VELOCITY.X, 0.9 * FRAMES[K - 1].VELOCITY.X, 1e-3);
}

// ---- Pointer --------------------------------------------------------------------------------------------

TEST(Demo, HoverShowsTheBallFullyOpaqueAndLeavingFadesItBack) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  const int32_t MX = LAST().RECT.W / 2;
                  const int32_t MY = LAST().RECT.H / 2;
                  if (N == 5) {
                      EXPECT_EQ(ALPHAAT(MX, MY), 205);
                      POINTAT(MX, MY);
                  }
                  if (N == 6) {
                      EXPECT_TRUE(LAST().HOVERED);
                      EXPECT_EQ(LAST().ALPHA, 255);
                      EXPECT_EQ(ALPHAAT(MX, MY), 255);
                      H::PUSHMOUSEMOVE(600, 440);  // far from the ball
                  }
                  if (N == 7) {
                      EXPECT_FALSE(LAST().HOVERED);
                      EXPECT_EQ(LAST().ALPHA, 205);
                      EXPECT_EQ(ALPHAAT(MX, MY), 205);
                      POINTAT(MX, MY);
                  }
                  if (N == 8) {
                      EXPECT_EQ(LAST().ALPHA, 255);
                      CLOSE();
                  }
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 9u);
}

TEST(Demo, OnlyALeftPressOverTheVisibleBallPicksItUp) {
    // the faintest pixel that still counts as transparent and the faintest
    // that counts as the ball, read as the ball stands before any hover
    static MATH::POINT FAINT{-1, -1};
    static MATH::POINT SOLID{-1, -1};
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 5) {
                      int FAINTA = 0, SOLIDA = 256;
                      for (int32_t Y = 0; Y <= LAST().RECT.H; ++Y) {
                          for (int32_t X = 0; X <= LAST().RECT.W; ++X) {
                              const int A = ALPHAAT(X, Y);
                              if (A <= 30 && A > FAINTA) FAINTA = A, FAINT = {X, Y};
                              if (A > 30 && A < SOLIDA) SOLIDA = A, SOLID = {X, Y};
                          }
                      }
                      ASSERT_GE(FAINT.X, 0) << "the ball has no faint edge";
                      ASSERT_GE(SOLID.X, 0);
                      POINTAT(FAINT.X, FAINT.Y);
                  }
                  if (N == 6) {
                      EXPECT_FALSE(LAST().HOVERED);
                      PRESS();
                  }
                  if (N == 7) {
                      EXPECT_FALSE(LAST().DRAGGING) << "picked up at alpha " << ALPHAAT(FAINT.X, FAINT.Y);
                      RELEASE();
                  }
                  if (N == 8) POINTAT(SOLID.X, SOLID.Y);
                  if (N == 9) {
                      EXPECT_TRUE(LAST().HOVERED) << "not hovered at alpha " << ALPHAAT(SOLID.X, SOLID.Y);
                      PRESS(2);  // the right button does not pick it up
                  }
                  if (N == 10) {
                      EXPECT_FALSE(LAST().DRAGGING);
                      RELEASE(2);
                  }
                  if (N == 11) PRESS();
                  if (N == 12) {
                      EXPECT_TRUE(LAST().DRAGGING);
                      CLOSE();
                  }
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 13u);
}

TEST(Demo, CarriedBallFollowsThePointerStaysInsideAndFeelsNoGravity) {
    static MATH::RECT HELD;
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  GRAB(N, 5);
                  if (N == 7) {
                      HELD = LAST().RECT;
                      MOVEBY(7, -3);
                  }
                  if (N == 8) {
                      EXPECT_EQ(LAST().RECT.X, HELD.X + 7);
                      EXPECT_EQ(LAST().RECT.Y, HELD.Y - 3);
                      EXPECT_EQ(LAST().VELOCITY.X, 14.0);
                      EXPECT_EQ(LAST().VELOCITY.Y, -6.0);
                      HELD = LAST().RECT;
                  }
                  if (N == 12) {
                      // four frames without moves: held still, no speed gained
                      EXPECT_EQ(LAST().RECT.X, HELD.X);
                      EXPECT_EQ(LAST().RECT.Y, HELD.Y);
                      EXPECT_EQ(LAST().VELOCITY.Y, -6.0);
                      MOVEBY(-2000, 3000);
                  }
                  if (N == 13) {
                      EXPECT_EQ(LAST().RECT.X, 0);
                      EXPECT_EQ(LAST().RECT.Y, 480 - LAST().RECT.H);
                      MOVEBY(5000, -5000);
                  }
                  if (N == 14) {
                      EXPECT_EQ(LAST().RECT.X, 640 - LAST().RECT.W);
                      EXPECT_EQ(LAST().RECT.Y, 0);
                      RELEASE();
                  }
                  if (N == 15) {
                      EXPECT_FALSE(LAST().DRAGGING);
                      EXPECT_EQ(LAST().VELOCITY.Y, -10000.0 + 20.0);  // free again: gravity acts
                      CLOSE();
                  }
              }),
              1);
    ASSERT_EQ(FRAMES.size(), 16u);
    for (size_t K = 6; K < 14; ++K) {
        const FRAME& F = FRAMES[K];
        ASSERT_TRUE(F.DRAGGING) << "frame " << K + 1;
        EXPECT_GE(F.RECT.X, 0);
        EXPECT_GE(F.RECT.Y, 0);
        EXPECT_LE(F.RECT.X + F.RECT.W, 640);
        EXPECT_LE(F.RECT.Y + F.RECT.H, 480);
    }
}

// A recording may carry any 32-bit move, and a clock may jump: the ball stays
// inside the window, with no coordinate sum wrapping round on the way.
TEST(Demo, DragsByThe32BitLimitsStopAtTheWalls) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  GRAB(N, 5);
                  const auto MOVE = [](int32_t D) {
                      ENGINE::EVENT E{};
                      E.TYPE = static_cast<int32_t>(INPUTEVENT::MOUSEMOVE);
                      E.X = E.Y = E.DX = E.DY = D;
                      H::PUSHEVENT(E);
                  };
                  if (N == 7) MOVE(INT32_MAX);
                  if (N == 8) {
                      EXPECT_EQ(LAST().RECT.X, 640 - LAST().RECT.W);
                      EXPECT_EQ(LAST().RECT.Y, 480 - LAST().RECT.H);
                      MOVE(INT32_MIN);
                  }
                  if (N == 9) {
                      EXPECT_EQ(LAST().RECT.X, 0);
                      EXPECT_EQ(LAST().RECT.Y, 0);
                      CLOSE();
                  }
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 10u);
}

TEST(Demo, ClockJumpToInfinityLandsTheFallingBallOnTheFloor) {
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 3) {
                      EXPECT_GT(LAST().VELOCITY.Y, 0.0);
                      H::ADVANCE(std::numeric_limits<double>::infinity());
                  }
                  if (N == 4) {
                      EXPECT_EQ(std::isinf(LAST().ELAPSED), true);
                      EXPECT_EQ(LAST().RECT.Y, 480 - LAST().RECT.H);  // fell infinitely far: onto the floor
                      CLOSE();
                  }
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 5u);
}

// ---- Endings ----------------------------------------------------------------------------------------------

struct ENDING {
    const char* NAME;
    void (*PUSH)();  // queued after frame 10
    size_t LASTFRAME;
};

void PrintTo(const ENDING& CASE, std::ostream* OUT) { *OUT << CASE.NAME; }

class DemoEnds : public testing::TestWithParam<ENDING> {};

// Run in a child process: the status is the process's own, after the
// demo's globals have been torn down.
TEST_P(DemoEnds, WithExitStatusOne) {
    const ENDING& CASE = GetParam();
    EXPECT_EXIT(
        {
            const int STATUS = RUNDEMO([&CASE](size_t N) {
                if (N == 10) CASE.PUSH();
            });
            if (FRAMES.size() != CASE.LASTFRAME) {
                std::fprintf(stderr, "ended after frame %zu instead of %zu\n", FRAMES.size(), CASE.LASTFRAME);
                std::exit(100);
            }
            std::exit(STATUS);
        },
        testing::ExitedWithCode(1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoEnds,
    testing::Values(
        ENDING{"Escape",
               [] {
                   // neither another key nor letting go of Escape ends it; pressing Escape does
                   H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
                   H::PUSHKEY(INPUTEVENT::KEYRELEASE, 1);
                   H::PUSHKEY(INPUTEVENT::KEYPRESS, 1);
               },
               13},
        ENDING{"WindowClose", [] { CLOSE(); }, 11}),
    [](const testing::TestParamInfo<ENDING>& INFO) { return std::string(INFO.param.NAME); });

TEST(Demo, F12SavesANumberedScreenshotOfTheScreen) {
    static const ORVEXTEST::SCRATCHDIR SHOTS("orvex-demo-screenshots");
    const std::filesystem::path& DIR = SHOTS.PATH();
    static std::vector<uint32_t> SHOWN;
    EXPECT_EQ(RUNDEMO([&DIR](size_t N) {
                  if (N == 5) {
                      std::filesystem::current_path(DIR);  // the pictures are loaded by now
                      H::PUSHKEY(INPUTEVENT::KEYPRESS, 88);
                  }
                  if (N == 6) {
                      for (int32_t X = 0; X < 640; X += 37) SHOWN.push_back(H::SCREENPIXEL(X, 240));
                      H::PUSHKEY(INPUTEVENT::KEYPRESS, 88);
                  }
                  if (N == 7) CLOSE();
              }),
              1);
    const GRAPHICS::BITMAP FIRST((DIR / "screenshot-0001.png").string());
    ASSERT_NE(FIRST.HANDLE(), nullptr);
    EXPECT_EQ(FIRST.WIDTH(), 640u);
    EXPECT_EQ(FIRST.HEIGHT(), 480u);
    for (size_t I = 0; I < SHOWN.size(); ++I) {
        // saved opaque: the window never shows the screen's alpha
        EXPECT_EQ(FIRST.PIXEL({static_cast<int32_t>(I * 37), 240}), SHOWN[I] | 0xFF000000u) << I;
    }
    EXPECT_TRUE(std::filesystem::exists(DIR / "screenshot-0002.png"));
}

TEST(Demo, RunsOnWithoutItsPictures) {
    static const ORVEXTEST::SCRATCHDIR EMPTY("orvex-demo-no-pictures");
    std::filesystem::current_path(EMPTY.PATH());
    EXPECT_EQ(RUNDEMO([](size_t N) {
                  if (N == 5) POINTAT(0, 0);
                  if (N == 6) PRESS();
                  if (N == 20) CLOSE();
              }),
              1);
    EXPECT_EQ(FRAMES.size(), 21u);
    EXPECT_EQ(THEBALL.IMAGE.HANDLE(), nullptr);
    EXPECT_FALSE(LAST().DRAGGING);
}

TEST(Demo, WithoutAWindowSaysSoInOneLineAndEndsWithStatusOne) {
    H::FAILNEXTMODE();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ORVEX_DEMO_MAIN(), 1);
    const std::string SAID = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(SAID.begin(), SAID.end(), '\n'), 1) << SAID;
    EXPECT_NE(SAID.find("xvfb-run"), std::string::npos) << SAID;
    EXPECT_TRUE(FRAMES.empty());
}
