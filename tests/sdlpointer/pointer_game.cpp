// A game that only shows one screen, for a few hundred turns, on a real
// window, recording its session. It then prints where its recording says
// the pointer started ("start X Y", window pixels). pointer_start.sh places
// the system pointer before it runs and checks where the pointer ends.
#include <cstdio>
#include <string>

#include <ORVEX.h>
#include <orvex/SDLPLATFORM.h>

#include "../../platform/common/REPLAY.h"

using namespace ORVEX;
using namespace ORVEX::ENGINE;

namespace {

int64_t TURNS = 0;

void ONFRAME(float, INPUTEVENT, EVENT&) {
    if (++TURNS == 300) SHUTDOWN(BOOLEAN::TRUE);
}

void GAME() {
    const int32_t SCREEN = NEWGAMESCREEN();
    GAMESCREENS[SCREEN].ONFRAME += ONFRAME;
    SHOW(SCREEN);
}

}  // namespace

int main(int ARGC, char** ARGV) {
    if (ARGC != 2) return 2;
    const std::string FILE = ARGV[1];
    if (!SDLPLATFORM::RECORD(FILE)) return 3;
    gfx_set_title("Orvex pointer test");
    ONINITIALIZE += GAME;
    if (INITIALIZE(320, 240, BOOLEAN::FALSE, 0) != BOOLEAN::TRUE) return 4;
    if (!SDLPLATFORM::STOPRECORDING()) return 5;
    REPLAY::SESSION SESSION;
    if (REPLAY::READFILE(FILE, SESSION) != REPLAY::READSTATUS::OK || SESSION.TURNS.empty() ||
        SESSION.TURNS.front().MODES.empty()) {
        return 6;
    }
    const REPLAY::MODE& M = SESSION.TURNS.front().MODES.front();
    std::printf("start %d %d\n", M.POINTERX, M.POINTERY);
    return 0;
}
