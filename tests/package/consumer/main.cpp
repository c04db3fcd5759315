// A tiny game built outside the engine's tree: draws a square, runs ten
// turns and checks the screen. It has headers of its own named like the
// engine's (include/), which neither side may take for the other's.
#include <ENGINE.h>
#include <MATH.h>
#include <ORVEX.h>
#include <PLATFORM.h>
#include <TESTING.h>
#include <TYPES.h>
#ifndef CONSUMER_WINDOW
#include <orvex/HEADLESS.h>
#include <orvex/TESTING.h>
#endif

static_assert(GAME_ENGINE_H + GAME_MATH_H + GAME_PLATFORM_H + GAME_TESTING_H + GAME_TYPES_H == 5);

using namespace ORVEX;
using namespace ORVEX::ENGINE;

namespace {
GRAPHICS::BITMAP SQUARE;
int32_t GAME = 0;
}  // namespace

int main() {
    ONINITIALIZE += [] {
        SQUARE.CREATE(8, 8, 0xFF00FF00u, 32);
        GAME = NEWGAMESCREEN();
        GAMESCREENS[GAME].ONPAINT += [](GRAPHICS::BITMAP& DEST) {
            SQUARE.DRAWTO(DEST, 4, 4, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);
        };
        GAMESCREENS[GAME].ONFRAME += [](float, INPUTEVENT, EVENT&) {
            static int TURNS = 0;
            if (++TURNS == 10) SHUTDOWN(BOOLEAN::TRUE);
        };
        SHOW(GAME);
    };
#ifdef CONSUMER_WINDOW
    return INITIALIZE(64, 64, BOOLEAN::FALSE, 0) == BOOLEAN::TRUE ? 0 : 1;
#else
    if (INITIALIZE(64, 64, BOOLEAN::FALSE, 0) != BOOLEAN::TRUE) return 1;
    return HEADLESS::SCREENPIXEL(5, 5) == 0xFF00FF00u && HEADLESS::SCREENPIXEL(0, 0) == 0 ? 0 : 2;
#endif
}
