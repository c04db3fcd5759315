// The top-down example played headless: a name typed with text and an
// input method's composition, a walk with the arrow keys, another with a
// pad's stick, and the pad pulled out, all from one scripted input stream.
#include <gtest/gtest.h>

#include <orvex/TESTING.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "TOPDOWN.h"

using ORVEX::ENGINE::INPUTEVENT;
using ORVEX::INPUT::KEY;
using ORVEX::INPUT::PADAXIS;

TEST(TopDownExample, NameKeysAndPadDriveTheGame) {
    ORVEX::TESTING::GOLDENRUN RUN;
    RUN.TURNS = 220;
    RUN.SECONDSPERTURN = 0.01;
    RUN.INPUT.TEXT(5, "Zo\xC3\xAB")                                   // "Zoë"
        .COMPOSITION(8, "\xE3\x81\x9F\xE3\x82\x8D", 2)                 // "たろ", being composed
        .KEY(9, INPUTEVENT::KEYPRESS, KEY::BACKSPACE)                // the input method's own: no effect
        .COMPOSITION(10, "")                                          // composition done...
        .TEXT(10, "\xE5\xA4\xAA\xE9\x83\x8E")                          // ... and committed: "太郎"
        .KEY(13, INPUTEVENT::KEYPRESS, KEY::BACKSPACE, 8)             // takes "郎" back
        .KEY(15, INPUTEVENT::KEYRELEASE, KEY::BACKSPACE, 8)
        .KEY(17, INPUTEVENT::KEYPRESS, KEY::ENTER, 13)                // to the room (a 0.3 s fade)
        .PADCONNECT(55, 1)
        .KEY(60, INPUTEVENT::KEYPRESS, KEY::RIGHT)                    // held for 50 turns
        .KEY(110, INPUTEVENT::KEYRELEASE, KEY::RIGHT)
        .PADAXIS(120, 1, PADAXIS::LEFTY, -32768)                     // stick fully up for 50 turns
        .PADAXIS(170, 1, PADAXIS::LEFTY, 0)
        .PADAXIS(180, 1, PADAXIS::LEFTX, 5000)                       // inside the dead zone: no move
        .PADDISCONNECT(190, 1)
        .KEY(200, INPUTEVENT::KEYPRESS, KEY::ESCAPE);
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { TOPDOWN::RUN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
    EXPECT_LT(RESULT.TURNSRUN, RUN.TURNS) << "Escape ends the game";

    const TOPDOWN::STATE& S = TOPDOWN::GAMESTATE();
    EXPECT_EQ(S.NAME, "Zo\xC3\xAB\xE5\xA4\xAA");  // "Zoë太"
    // 50 turns of 0.01 s at full speed each way (the clock's 0.01 is a float)
    const double WALK = 50 * TOPDOWN::SPEED * static_cast<double>(0.01f);
    EXPECT_NEAR(S.X, TOPDOWN::STARTX + WALK, 1e-9);
    EXPECT_NEAR(S.Y, TOPDOWN::STARTY - WALK, 1e-9);
    EXPECT_EQ(S.GEMS, 1) << "the gem on the way right";
    EXPECT_EQ(S.PADS, 0) << "the pad was pulled out";
    const auto RUMBLE = ORVEX::HEADLESS::LASTRUMBLE(1);
    EXPECT_EQ(RUMBLE.REQUESTS, 1) << "the pad rumbles for the gem";
    EXPECT_EQ(RUMBLE.MILLISECONDS, 150);
}

// The screens paint into the picture the transition asks for, so the fade
// into the room runs from the name screen to the room: every pixel of a
// middle frame lies between its two ends in each channel, and many strictly.
TEST(TopDownExample, TheFadeIntoTheRoomBlendsTheNameScreenIntoTheRoom) {
    namespace H = ORVEX::HEADLESS;
    using PICTURE = std::vector<uint32_t>;
    static PICTURE NAMED, MIDDLE, ROOM;
    const auto GRAB = [] {
        PICTURE P;
        const gfx_image* S = H::SCREEN();
        for (int32_t Y = 0; Y < static_cast<int32_t>(S->height); ++Y) {
            for (int32_t X = 0; X < static_cast<int32_t>(S->width); ++X) P.push_back(H::SCREENPIXEL(X, Y));
        }
        return P;
    };
    // 10 ms turns: Enter in turn 5 starts the 0.3 s fade, which is half done by turn 21
    H::CLOSEAFTER(60);
    H::ONPRESENT([&](int64_t TURN) {
        if (TURN == 2) H::PUSHTEXT("Ann");
        if (TURN == 4) {
            NAMED = GRAB();
            H::PUSHKEY(INPUTEVENT::KEYPRESS, KEY::ENTER, 13);
        }
        if (TURN == 21) MIDDLE = GRAB();
        if (TURN == 50) ROOM = GRAB();
        H::ADVANCE(0.009);
    });
    TOPDOWN::RUN();
    ASSERT_FALSE(ROOM.empty());
    ASSERT_NE(NAMED, ROOM);
    int64_t BETWEEN = 0;
    for (size_t I = 0; I < ROOM.size(); ++I) {
        for (int SHIFT = 0; SHIFT < 24; SHIFT += 8) {
            const uint32_t A = NAMED[I] >> SHIFT & 0xFF, B = ROOM[I] >> SHIFT & 0xFF, M = MIDDLE[I] >> SHIFT & 0xFF;
            ASSERT_TRUE(M >= std::min(A, B) && M <= std::max(A, B)) << "pixel " << I << " leaves its two ends";
            BETWEEN += M != A && M != B;
        }
    }
    EXPECT_GT(BETWEEN, 1000) << "a middle frame of the fade shows both screens";
}
