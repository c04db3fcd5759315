// Turns per second of the main loop: a trivial game (one screen, a frame
// handler that counts) on the headless backend with the real clock, so that
// the loop's 1 ms sleep really sleeps. The loop runs once per process.
#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <chrono>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using namespace ORVEX;
using namespace ORVEX::ENGINE;

constexpr int64_t TURNS = 2000;

int64_t COUNTED = 0;
std::chrono::steady_clock::time_point FIRST, LAST;

void ONFRAME(float, INPUTEVENT, EVENT&) {
    const auto now = std::chrono::steady_clock::now();
    if (COUNTED == 0) FIRST = now;
    LAST = now;
    if (++COUNTED == TURNS + 1) SHUTDOWN(BOOLEAN::TRUE);
}

void GAME() {
    const int32_t screen = NEWGAMESCREEN();
    GAMESCREENS[screen].ONFRAME += ONFRAME;
    SHOW(screen);
}

}  // namespace

void ADDLOOP() {
    benchmark::RegisterBenchmark("loop/640x480/orvex",
                                 [](benchmark::State& STATE) {
                                     static bool ran = false;
                                     for (auto _ : STATE) {
                                         if (ran) {
                                             STATE.SkipWithError("the main loop runs once per process");
                                             break;
                                         }
                                         ran = true;
                                         HEADLESS::REALCLOCK(true);
                                         ONINITIALIZE += GAME;
                                         INITIALIZE(640, 480, BOOLEAN::FALSE, 0);
                                         // TURNS intervals between the first and the last counted turn
                                         STATE.SetIterationTime(std::chrono::duration<double>(LAST - FIRST).count());
                                     }
                                     STATE.SetItemsProcessed(COUNTED > 1 ? COUNTED - 1 : 0);
                                 })
        ->Iterations(1)
        ->Repetitions(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace ORVEXBENCH
