// Plays a session of the demo recorded in a browser back on the headless
// backend (the browser test runs it): every frame the page presented must
// come out bit for bit the same here.
//
//   test_web_replay_demo RECORDING     exit 0 when the replay matches, 1 when it diverges
#include <orvex/HEADLESS.h>

#include <cstdio>
#include <filesystem>

#define main ORVEX_DEMO_MAIN
#include "../../demo/main.cpp"
#undef main

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: test_web_replay_demo RECORDING\n", stderr);
        return 2;
    }
    const std::filesystem::path FILE = std::filesystem::absolute(argv[1]);
    std::filesystem::current_path(ORVEX_SOURCE_DIR "/demo");  // the demo reads images/ from here
    if (!ORVEX::HEADLESS::REPLAY(FILE.string())) {
        std::fprintf(stderr, "%s is no recording\n", FILE.c_str());
        return 2;
    }
    (void)ORVEX_DEMO_MAIN();
    const auto R = ORVEX::HEADLESS::REPLAYSTATUS();
    if (R.DIVERGED) {
        std::printf("diverged at turn %lld of %lld: %s\n", static_cast<long long>(R.TURN),
                    static_cast<long long>(R.RECORDEDTURNS), R.REASON.c_str());
        return 1;
    }
    std::printf("identical: %lld turns\n", static_cast<long long>(R.PLAYEDTURNS));
    return 0;
}
