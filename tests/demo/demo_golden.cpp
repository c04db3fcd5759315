// The demo's frames against stored pictures, through the golden-frame helper
// that games use for their own tests: the opening stripes half-way, the ball
// falling under the bitmap cursor, and the ball carried to the left.
// ORVEX_UPDATE_GOLDEN=1 rewrites the pictures after a deliberate change.
#include <gtest/gtest.h>

#define main ORVEX_DEMO_MAIN
#include "../../demo/main.cpp"
#undef main

#include "DEMOGOLDEN.h"

TEST(DemoGolden, OpeningFallAndCarry) {
    const auto RUN = DEMOGOLDENRUN(ORVEX_SOURCE_DIR "/tests/demo/golden", "golden-output");
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { ORVEX_DEMO_MAIN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
}
