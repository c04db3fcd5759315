// The main loop on the headless backend: one event per turn, the order of
// paint and frame, window events, shutdown, and initialisation.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
namespace H = ORVEX::HEADLESS;

namespace {

struct FRAME {
    float ELAPSED;
    INPUTEVENT KIND;
    EVENT RECORD;
};

std::vector<FRAME> FRAMES;
std::string LOG;
int32_t GAME = -1;

// Runs a one-screen game: TURNHOOK is called at the end of every turn.
void RUNGAME(std::function<void(int64_t)> TURNHOOK, void (*EXTRA)() = nullptr) {
    static void (*EXTRAHOOK)() = nullptr;
    EXTRAHOOK = EXTRA;
    H::WARPEVENTS(false);  // keep the queue to what the test pushes
    H::ONPRESENT(std::move(TURNHOOK));
    ONINITIALIZE += [] {
        GAME = NEWGAMESCREEN();
        GAMESCREENS[GAME].ONFRAME += [](float E, INPUTEVENT K, EVENT& R) { FRAMES.push_back({E, K, R}); };
        GAMESCREENS[GAME].ONPAINT += [](GRAPHICS::BITMAP&) { LOG += 'P'; };
        if (EXTRAHOOK) EXTRAHOOK();
        SHOW(GAME);
    };
    ASSERT_EQ(INITIALIZE(64, 48, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
}

void CLOSEAT(int64_t TURN, int64_t NOW) {
    if (NOW == TURN) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
}

}  // namespace

TEST(Loop, InitializeOpensTheScreenSeedsAndRaisesBeforeInitializeFirst) {
    static std::string ORDER;
    ONBEFOREINITIALIZE += [] { ORDER += 'B'; };
    ONINITIALIZE += [] { ORDER += 'I'; };
    H::ADVANCE(12.5);
    ASSERT_EQ(INITIALIZE(RESOLUTION{320, 200}, BOOLEAN::TRUE, 4), BOOLEAN::TRUE);
    EXPECT_EQ(ORDER, "BI");
    EXPECT_EQ(H::MODEFLAGS(), 5);  // full screen adds flag 1
    EXPECT_EQ(SCREENRESOLUTION.WIDTH, 320);
    EXPECT_EQ(SCREENRESOLUTION.HEIGHT, 200);
    EXPECT_EQ(H::SEED(), 12.5);
    EXPECT_FALSE(H::SYSTEMCURSORVISIBLE());
    EXPECT_EQ(INITIALIZED, BOOLEAN::TRUE);
    // a second call changes nothing and raises nothing
    EXPECT_EQ(INITIALIZE(10, 10, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_EQ(ORDER, "BI");
    EXPECT_EQ(SCREENRESOLUTION.WIDTH, 320);
    // the transition module took screen 0 while ONBEFOREINITIALIZE ran
    EXPECT_EQ(SCREENCOUNT, 1);
}

TEST(Loop, InitializeFailsCleanlyWithoutAScreen) {
    static bool RAISED = false;
    ONINITIALIZE += [] { RAISED = true; };
    H::FAILNEXTMODE();
    EXPECT_EQ(INITIALIZE(320, 200, BOOLEAN::FALSE, 0), BOOLEAN::FALSE);
    EXPECT_EQ(INITIALIZED, BOOLEAN::FALSE);
    EXPECT_EQ(SCREENRESOLUTION.WIDTH, 0);
    EXPECT_FALSE(RAISED);
}

TEST(Loop, ARefusedModeSaysWhyAndASuccessClearsIt) {
    struct CASE {
        int32_t W, H, DEPTH, PAGES;
        const char* WHY;  // a part of the reason
    };
    const CASE CASES[] = {{320, 200, 16, 1, "32-bit"},     {320, 200, 32, 2, "one page"},
                          {0, 200, 32, 1, "1 to 32768"},   {320, -1, 32, 1, "1 to 32768"},
                          {40000, 10, 32, 1, "1 to 32768"}, {32768, 32768, 32, 1, "1 GiB"}};
    for (const CASE& C : CASES) {
        gfx_set_mode(C.W, C.H, C.DEPTH, C.PAGES, 0, 0);
        EXPECT_EQ(gfx_screen_buffer(), nullptr);
        EXPECT_NE(std::string(gfx_error()).find(C.WHY), std::string::npos)
            << C.W << "x" << C.H << " depth " << C.DEPTH << " pages " << C.PAGES << ": " << gfx_error();
        gfx_set_mode(32, 20, 32, 1, 0, 0);
        EXPECT_NE(gfx_screen_buffer(), nullptr);
        EXPECT_STREQ(gfx_error(), "");
    }
    H::FAILNEXTMODE();
    gfx_set_mode(32, 20, 32, 1, 0, 0);
    EXPECT_STRNE(gfx_error(), "");
}

TEST(Loop, QueuedMovesReachConsecutiveTurnsAndAnEmptyQueueGivesNone) {
    RUNGAME([](int64_t TURN) {
        if (TURN == 1) {
            for (int I = 1; I <= 10; ++I) H::PUSHMOUSEMOVE(I, 2 * I);
        }
        CLOSEAT(14, TURN);
    });
    // turn 1 has no input; moves in turns 2..11; then NONE with the last record kept
    ASSERT_EQ(FRAMES.size(), 15u);
    EXPECT_EQ(FRAMES[0].KIND, INPUTEVENT::NONE);
    for (int I = 1; I <= 10; ++I) {
        EXPECT_EQ(FRAMES[I].KIND, INPUTEVENT::MOUSEMOVE);
        EXPECT_EQ(FRAMES[I].RECORD.X, I);
        // the first move is measured from where SHOW's nudge left the pointer, (-1, -1)
        EXPECT_EQ(FRAMES[I].RECORD.DX, I == 1 ? 2 : 1);
        EXPECT_EQ(FRAMES[I].RECORD.DY, I == 1 ? 3 : 2);
    }
    EXPECT_EQ(FRAMES[11].KIND, INPUTEVENT::NONE);
    EXPECT_EQ(FRAMES[11].RECORD.TYPE, 4);
    EXPECT_EQ(FRAMES[11].RECORD.X, 10);
    EXPECT_EQ(FRAMES[14].RECORD.TYPE, 13);  // the close request's own turn still runs
}

TEST(Loop, WindowEventsRaiseGlobalsAndGiveNone) {
    static std::string SEEN;
    ONMOUSEENTER += [] { SEEN += "enter "; };
    ONMOUSELEAVE += [] { SEEN += "leave "; };
    ONFOCUS += [] { SEEN += "focus "; };
    ONBLUR += [] { SEEN += "blur "; };
    RUNGAME([](int64_t TURN) {
        if (TURN == 1) {
            H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER);
            H::PUSHWINDOW(WINDOWEVENT::WINDOWFOCUS);
            H::PUSHWINDOW(WINDOWEVENT::WINDOWBLUR);
            H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSELEAVE);
            EVENT UNKNOWN{};
            UNKNOWN.TYPE = 99;
            H::PUSHEVENT(UNKNOWN);
            H::PUSHKEY(INPUTEVENT::KEYPRESS, 30, 'a');
            H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
        }
    });
    EXPECT_EQ(SEEN, "enter focus blur leave ");
    ASSERT_EQ(FRAMES.size(), 8u);
    for (int I = 1; I <= 5; ++I) {
        EXPECT_EQ(FRAMES[I].KIND, INPUTEVENT::NONE) << I;
    }
    EXPECT_EQ(FRAMES[6].KIND, INPUTEVENT::KEYPRESS);
    EXPECT_EQ(FRAMES[6].RECORD.SCANCODE, 30);
    EXPECT_EQ(FRAMES[6].RECORD.ASCII, 'a');
    EXPECT_EQ(MOUSECURSORINSIDEWINDOW, BOOLEAN::FALSE);
}

TEST(Loop, PaintComesBeforeFrameAndARepaintFromAFrameIsServedNextTurn) {
    RUNGAME([](int64_t TURN) {
        LOG += '|';
        if (TURN == 3) REPAINT();
        CLOSEAT(5, TURN);
    });
    // SHOW requested the first paint; the frame handler's log shows its place
    EXPECT_EQ(LOG.substr(0, 9), "P|||P||||");
}

TEST(Loop, ElapsedTimeIsMeasuredPerTurnFromStart) {
    static double STARTEDAT = 0;
    RUNGAME(
        [](int64_t TURN) {
            if (TURN == 2) H::ADVANCE(0.25);
            CLOSEAT(3, TURN);
        },
        [] {
            ONSTART += [] { H::ADVANCE(0.5); };  // the first turn's time includes ONSTART
            STARTEDAT = H::TIME();
        });
    ASSERT_GE(FRAMES.size(), 4u);
    EXPECT_NEAR(FRAMES[0].ELAPSED, 0.5, 1e-6);
    EXPECT_NEAR(FRAMES[1].ELAPSED, 0.001, 1e-6);  // the 1 ms sleep
    EXPECT_NEAR(FRAMES[2].ELAPSED, 0.251, 1e-6);
    EXPECT_GE(STARTEDAT, 0.0);
}

TEST(Loop, ShutdownFinishesTheTurnAndRaisesInOrder) {
    static std::string ORDER;
    RUNGAME(
        [](int64_t TURN) {
            if (TURN == 2) REPAINT();
        },
        [] {
            ONSHUTDOWN += [](BOOLEAN&) { ORDER += "S"; };
            ONDESTROY += [] { ORDER += "D"; };
            GAMESCREENS[GAME].ONHIDE += [](int32_t NEWSCREEN, BOOLEAN& CANCEL) {
                ORDER += NEWSCREEN == -1 ? "H" : "?";
                CANCEL = BOOLEAN::TRUE;  // ignored at shutdown
            };
            GAMESCREENS[GAME].ONFRAME += [](float, INPUTEVENT, EVENT&) {
                if (FRAMES.size() == 3) {
                    EXPECT_EQ(SHUTDOWN(BOOLEAN::FALSE), BOOLEAN::TRUE);
                    ORDER += "f";
                }
            };
        });
    EXPECT_EQ(ORDER, "SHDf");
    EXPECT_EQ(FRAMES.size(), 3u);  // the loop stopped at the end of that turn
    EXPECT_EQ(GAMELOOPRUNNING, BOOLEAN::FALSE);
    EXPECT_EQ(STARTED, BOOLEAN::TRUE);
    EXPECT_FALSE(H::LOCKED());
}

TEST(Loop, CancelledCloseKeepsRunningAndForceIgnoresCancel) {
    static int CLOSES = 0;
    RUNGAME(
        [](int64_t TURN) {
            if (TURN == 1) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
            if (TURN == 5) {
                EXPECT_EQ(SHUTDOWN(BOOLEAN::TRUE), BOOLEAN::TRUE);
            }
        },
        [] {
            ONSHUTDOWN += [](BOOLEAN& CANCEL) {
                ++CLOSES;
                CANCEL = BOOLEAN::TRUE;
            };
        });
    EXPECT_EQ(CLOSES, 2);  // the refused close, then the forced shutdown
    EXPECT_EQ(FRAMES.size(), 5u);  // called after turn 5's frame: that turn was the last
}

TEST(Loop, ShutdownFromOnStartDoesNotStopTheLoop) {
    RUNGAME([](int64_t TURN) { CLOSEAT(3, TURN); },
            [] { ONSTART += [] { SHUTDOWN(BOOLEAN::FALSE); }; });
    EXPECT_EQ(FRAMES.size(), 4u);
}

TEST(Loop, StartWithoutAScreenOrTwiceDoesNothing) {
    START();  // no screen shown yet
    EXPECT_EQ(STARTED, BOOLEAN::FALSE);
    RUNGAME([](int64_t TURN) {
        if (TURN == 1) START();  // already running: returns at once
        CLOSEAT(2, TURN);
    });
    EXPECT_EQ(FRAMES.size(), 3u);
}

// ---- The headless queue --------------------------------------------------------------

TEST(Loop, CloseGuardGoesAheadOfEverythingStillQueued) {
    H::CLOSEAFTER(1000);
    for (int I = 0; I < 200000; ++I) H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
    RUNGAME([](int64_t) {});
    // the close is taken in the turn after the 1000th present, and that turn still runs
    ASSERT_EQ(FRAMES.size(), 1001u);
    EXPECT_EQ(FRAMES.back().RECORD.TYPE, static_cast<int32_t>(WINDOWEVENT::WINDOWCLOSE));
    EXPECT_EQ(H::QUEUED(), 200000u - 1000u);  // one key per turn before it; the rest still wait
}

// Moves and window events measure from the last queued move, or from the
// pointer while none waits; queues of hundreds of thousands of events keep
// that right, and each push takes constant time (500,000 window events
// behind 500,000 keys, where a search for the last move would scan the
// whole queue every time).
TEST(Loop, PushesBehindALongQueueMeasureFromTheLastQueuedMove) {
    H::WARPEVENTS(false);
    gfx_set_mouse(-5, 7, -1, -1);
    constexpr int32_t N = 500000;
    for (int32_t I = 0; I < N; ++I) H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
    for (int32_t I = 0; I < N; ++I) {
        H::PUSHWINDOW(I % 2 ? WINDOWEVENT::WINDOWMOUSELEAVE : WINDOWEVENT::WINDOWMOUSEENTER);
    }
    for (int32_t I = 1; I <= N; ++I) H::PUSHMOUSEMOVE(I, 2 * I);
    H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSELEAVE);
    ENGINE::EVENT E{};
    int64_t WRONG = 0;
    for (int32_t I = 0; I < N; ++I) ASSERT_EQ(gfx_poll_event(&E), 1);
    for (int32_t I = 0; I < N; ++I) {
        ASSERT_EQ(gfx_poll_event(&E), 1);
        WRONG += E.X != -5 || E.Y != 7;  // no move queued before them: the pointer's place
    }
    for (int32_t I = 1; I <= N / 2; ++I) {
        ASSERT_EQ(gfx_poll_event(&E), 1);
        WRONG += E.X != I || E.DX != (I == 1 ? 6 : 1) || E.DY != (I == 1 ? -5 : 2);
    }
    EXPECT_EQ(WRONG, 0);
    // half the moves are still waiting: the next one starts from the last of them
    H::PUSHMOUSEMOVE(0, 0);
    for (int32_t I = N / 2 + 1; I <= N; ++I) ASSERT_EQ(gfx_poll_event(&E), 1);
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_EQ(E.TYPE, static_cast<int32_t>(WINDOWEVENT::WINDOWMOUSELEAVE));
    EXPECT_EQ(E.X, N);
    EXPECT_EQ(E.Y, 2 * N);
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_EQ(E.DX, -N);
    EXPECT_EQ(E.DY, -2 * N);
    // none waits now: measured from the pointer, where the last move left it
    H::PUSHMOUSEMOVE(3, 4);
    H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSELEAVE);
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_EQ(E.DX, 3);
    EXPECT_EQ(E.DY, 4);
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_EQ(E.X, 3);
    EXPECT_EQ(E.Y, 4);
    EXPECT_EQ(gfx_poll_event(&E), 0);
}
