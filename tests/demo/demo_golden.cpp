// The demo's frames against stored pictures, through the golden-frame helper
// that games use for their own tests: the opening stripes half-way, the ball
// falling under the bitmap cursor, and the ball carried to the left.
// ORVEX_UPDATE_GOLDEN=1 rewrites the pictures after a deliberate change.
#include <gtest/gtest.h>

#include <orvex/TESTING.h>

#define main ORVEX_DEMO_MAIN
#include "../../demo/main.cpp"
#undef main

using ORVEX::ENGINE::INPUTEVENT;
using ORVEX::ENGINE::WINDOWEVENT;

TEST(DemoGolden, OpeningFallAndCarry) {
    ORVEX::TESTING::GOLDENRUN RUN;
    RUN.GOLDENDIR = ORVEX_SOURCE_DIR "/tests/demo/golden";
    RUN.OUTPUTDIR = "golden-output";
    RUN.SECONDSPERTURN = 1.0 / 60;
    // The opening transition lasts 0.7 s (42 turns); the ball then falls from
    // the top centre. The pointer enters at turn 50 and grabs the ball while
    // it is still high up, then carries it to the left.
    RUN.INPUT.WINDOW(50, WINDOWEVENT::WINDOWMOUSEENTER)
        .MOUSEMOVE(51, 315, 60)
        .MOUSEMOVE(70, 320, 90)
        .MOUSEBUTTON(71, INPUTEVENT::MOUSEBUTTONPRESS, 1)
        .MOUSEMOVE(72, 250, 120)
        .MOUSEMOVE(73, 150, 200);
    RUN.FRAMES = {{20, "opening"}, {60, "falling"}, {80, "carried"}};
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { ORVEX_DEMO_MAIN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
}
