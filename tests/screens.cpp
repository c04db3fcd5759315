// Game screens: numbering, SHOW with hide/cancel rules, the pointer nudge.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <string>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
namespace H = ORVEX::HEADLESS;

namespace {
std::string LOG;
int32_t S1 = -1, S2 = -1, S3 = -1;

void WIRE(int32_t SCR, char NAME) {
    static char NAMES[8];
    NAMES[SCR] = NAME;
    (void)NAMES;
    GAMESCREENS[SCR].ONSHOW += [] { LOG += "show "; };
    GAMESCREENS[SCR].ONFRAME += [](float, INPUTEVENT, EVENT&) { LOG += static_cast<char>('0' + ACTIVEGAMESCREEN); };
}
}  // namespace

TEST(Screens, NumbersFollowTheTransitionScreenAndSwitchesWork) {
    H::WARPEVENTS(false);
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == 2) SHOW(S2);
        if (TURN == 4) SHOW(S2);  // the active one again: shown, asked to hide for itself, stays
        if (TURN == 6) SHOW(S3);  // refused by S2's hide handlers
        if (TURN == 7) SHOW(99);  // names no screen: ignored
        if (TURN == 8) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
    ONINITIALIZE += [] {
        S1 = NEWGAMESCREEN();
        S2 = NEWGAMESCREEN();
        S3 = NEWGAMESCREEN();
        EXPECT_EQ(SCREENCOUNT, 4);
        WIRE(S1, 'a');
        WIRE(S2, 'b');
        WIRE(S3, 'c');
        GAMESCREENS[S1].ONHIDE += [](int32_t NEW, BOOLEAN&) { LOG += "hide1>" + std::to_string(NEW) + " "; };
        GAMESCREENS[S2].ONHIDE += [](int32_t NEW, BOOLEAN& CANCEL) {
            LOG += "hide2>" + std::to_string(NEW) + " ";
            if (NEW == S3) CANCEL = BOOLEAN::TRUE;
        };
        GAMESCREENS[S2].ONHIDE += [](int32_t, BOOLEAN& CANCEL) {
            LOG += CANCEL == BOOLEAN::TRUE ? "seen " : "";
        };
        SHOW(S1);  // the first SHOW raises no ONHIDE and runs the game
    };
    ASSERT_EQ(INITIALIZE(32, 32, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_EQ(S1, 1);
    EXPECT_EQ(S2, 2);
    EXPECT_EQ(S3, 3);
    EXPECT_EQ(LOG, "show 11show hide1>2 22show hide2>2 22show hide2>3 seen 22hide2>-1 2");
    EXPECT_EQ(ACTIVEGAMESCREEN, S2);
}

TEST(Screens, ShowNudgesThePointerOnePixelUpAndLeft) {
    H::WARPEVENTS(false);
    H::PUSHMOUSEMOVE(100, 50);
    EVENT E{};
    ASSERT_EQ(gfx_poll_event(&E), 1);  // the platform pointer is now at (100, 50)
    H::ONPRESENT([](int64_t) { H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE); });
    ONINITIALIZE += [] {
        S1 = NEWGAMESCREEN();
        SHOW(S1);
    };
    const int64_t WARPSBEFORE = H::WARPS();
    INITIALIZE(200, 200, BOOLEAN::FALSE, 0);
    EXPECT_EQ(H::POINTER(), (std::pair<int32_t, int32_t>{99, 49}));
    EXPECT_EQ(H::WARPS() - WARPSBEFORE, 3);  // HIDECURSOR, then the two nudge moves
}

TEST(Screens, RecordsStayInPlaceWhenScreensAreAdded) {
    static GAMESCREENEVENTS* FIRST = nullptr;
    static int CALLS = 0;
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == 3) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
    ONINITIALIZE += [] {
        S1 = NEWGAMESCREEN();
        FIRST = &GAMESCREENS[S1];
        GAMESCREENS[S1].ONFRAME += [](float, INPUTEVENT, EVENT&) {
            // adding screens from inside a running screen event is safe
            for (int I = 0; I < 50; ++I) NEWGAMESCREEN();
            ++CALLS;
        };
        SHOW(S1);
    };
    INITIALIZE(16, 16, BOOLEAN::FALSE, 0);
    EXPECT_EQ(&GAMESCREENS[S1], FIRST);
    EXPECT_EQ(CALLS, 4);
    EXPECT_EQ(SCREENCOUNT, 2 + 4 * 50);
}
