// The main loop, screens and the software cursor, driven headless.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <HEADLESS.h>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
namespace H = ORVEX::HEADLESS;

TEST(Loop, RunsUntilClosed) {
    static int32_t SCREEN = -1;
    static int FRAMES = 0;
    ONINITIALIZE += [] {
        SCREEN = NEWGAMESCREEN();
        GAMESCREENS[SCREEN].ONFRAME += [](float, INPUTEVENT, EVENT&) { ++FRAMES; };
        SHOW(SCREEN);
    };
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == 10) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
    ASSERT_EQ(INITIALIZE(320, 200, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_EQ(SCREEN, 1);
    EXPECT_EQ(FRAMES, 11);
}
