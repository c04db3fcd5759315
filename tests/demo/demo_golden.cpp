// The demo's frames against stored pictures, through the golden-frame helper
// that games use for their own tests: the opening stripes half-way, the ball
// falling under the bitmap cursor, and the ball carried to the left.
// ORVEX_UPDATE_GOLDEN=1 rewrites the pictures after a deliberate change.
#include <gtest/gtest.h>

#include "SCRATCH.h"

#define main ORVEX_DEMO_MAIN
#include "../../demo/main.cpp"
#undef main

#include "DEMOGOLDEN.h"

// pictures from demo/images; the differing frames of a failed run are written there too
[[maybe_unused]] const auto* const INFOLDER = testing::AddGlobalTestEnvironment(new ORVEXTEST::INDEMOFOLDER);

TEST(DemoGolden, OpeningFallAndCarry) {
    const auto RUN =
        DEMOGOLDENRUN(ORVEX_SOURCE_DIR "/tests/demo/golden", (ORVEXTEST::DEMOFOLDER() / "golden-output").string());
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { ORVEX_DEMO_MAIN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
}
