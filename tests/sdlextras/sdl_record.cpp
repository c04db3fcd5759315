// Recording a session through a real window (SDL's dummy video driver);
// replay_sdl_session.cpp then plays the file back on the headless backend.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include <ORVEX.h>
#include <orvex/SDLPLATFORM.h>

#include "../../platform/common/REPLAY.h"
#include "SESSIONGAME.h"

using ORVEX::ENGINE::EVENT;
namespace P = ORVEX::SDLPLATFORM;

TEST(SdlRecording, RealWindowSessionIsRecorded) {
    const std::string FILE = ORVEX_SDL_RECORDING;
    ASSERT_TRUE(P::RECORD(FILE));
    SESSIONGAME::ONTURN = [](int64_t TURN) {
        SDL_Event E{};
        if (TURN == 3 || TURN == 9) {
            E.motion.type = SDL_MOUSEMOTION;
            E.motion.x = static_cast<Sint32>(TURN * 7);
            E.motion.y = static_cast<Sint32>(TURN * 5);
        } else if (TURN == 6) {
            E.key.type = SDL_KEYDOWN;
            E.key.keysym.scancode = SDL_SCANCODE_SPACE;
            E.key.keysym.sym = SDLK_SPACE;
        } else if (TURN == 30) {
            E.type = SDL_QUIT;
        } else {
            return;
        }
        SDL_PushEvent(&E);
    };
    SESSIONGAME::RUN();
    ASSERT_TRUE(P::STOPRECORDING());

    ORVEX::REPLAY::SESSION SESSION;
    ASSERT_EQ(ORVEX::REPLAY::READFILE(FILE, SESSION), ORVEX::REPLAY::READSTATUS::OK);
    ASSERT_FALSE(SESSION.TURNS.empty());
    ASSERT_EQ(SESSION.TURNS[0].MODES.size(), 1u);
    EXPECT_EQ(SESSION.TURNS[0].MODES[0].W, SESSIONGAME::W);
    EXPECT_EQ(SESSION.TURNS[0].MODES[0].FLAGS, P::RESIZABLE | P::INTEGERSCALING);
    EXPECT_EQ(SESSION.FRAMES(), SESSIONGAME::TURN + 1);  // and the loop's last present
    double LAST = -1.0;
    bool KEY = false, MOVE = false;
    size_t SEEDS = 0;
    for (const auto& T : SESSION.TURNS) {
        SEEDS += T.SEEDS.size();
        for (const double R : T.TIMERS) {
            EXPECT_GE(R, LAST);
            LAST = R;
        }
        for (const EVENT& E : T.EVENTS) {
            KEY = KEY || (E.TYPE == 1 && E.SCANCODE == 57);
            MOVE = MOVE || (E.TYPE == 4 && E.X == 63 && E.Y == 45);  // unscaled: window pixels are screen pixels
        }
    }
    EXPECT_EQ(SEEDS, 1u);
    EXPECT_TRUE(KEY);
    EXPECT_TRUE(MOVE);
    // the last frame's hash is that of the screen as the game left it
    EXPECT_EQ(SESSION.TURNS[static_cast<size_t>(SESSION.FRAMES() - 1)].HASH,
              ORVEX::REPLAY::FRAMEHASH(gfx_screen_buffer()));
}
