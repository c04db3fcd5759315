// The session sdl_extras.cpp recorded through a real (dummy-driver) window,
// played back on the headless backend: the same game repeats it frame for
// frame, though the clock it ran under was the real one.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>

#include "SESSIONGAME.h"

TEST(SdlRecording, ReplaysHeadlessFrameForFrame) {
    ASSERT_TRUE(ORVEX::HEADLESS::REPLAY(ORVEX_SDL_RECORDING));
    SESSIONGAME::RUN();
    const auto R = ORVEX::HEADLESS::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    EXPECT_GT(R.RECORDEDTURNS, 30);
    EXPECT_EQ(R.PLAYEDTURNS, R.RECORDEDTURNS);
}
