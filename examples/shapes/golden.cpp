// The shapes example run headless for two seconds of game time, its frames
// held to stored pictures: the opening scene, and the ship after turning
// left under the keyboard. ORVEX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <orvex/TESTING.h>

#define main ORVEX_SHAPES_EXAMPLE_MAIN
#include "main.cpp"
#undef main

TEST(ShapesExample, ShipRocksAndHealthBar) {
    ORVEX::TESTING::GOLDENRUN RUN;
    RUN.GOLDENDIR = ORVEX_EXAMPLE_DIR "/golden";
    RUN.SECONDSPERTURN = 1.0 / 60;
    RUN.INPUT.KEY(60, ORVEX::ENGINE::INPUTEVENT::KEYPRESS, 75).KEY(90, ORVEX::ENGINE::INPUTEVENT::KEYRELEASE, 75);
    RUN.FRAMES = {{30, "opening"}, {120, "turned"}};
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { ORVEX_SHAPES_EXAMPLE_MAIN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
}
