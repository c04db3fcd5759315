// Plays a session of a game recorded in a browser back on the headless
// backend (the browser tests run it): every frame the page presented, and
// every block of sound it mixed, must come out bit for bit the same here.
// Built once per game, natively or for node, from the game's own main.cpp
// (ORVEX_REPLAY_GAME), in the folder its files are read from (ORVEX_REPLAY_DIR).
//
//   REPLAYER RECORDING [SOUND]   exit 0 when the replay matches, 1 when it diverges;
//                                SOUND receives the mixed samples as raw 32-bit floats
#include <orvex/HEADLESS.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#define main ORVEX_GAME_MAIN
#include ORVEX_REPLAY_GAME
#undef main

namespace {

bool SAVESAMPLES(const std::filesystem::path& FILE) {
    const std::vector<float> SAMPLES = ORVEX::HEADLESS::AUDIOSAMPLES();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> OUT(std::fopen(FILE.c_str(), "wb"), std::fclose);
    return OUT && std::fwrite(SAMPLES.data(), sizeof(float), SAMPLES.size(), OUT.get()) == SAMPLES.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: REPLAYER RECORDING [SOUND]\n", stderr);
        return 2;
    }
    const std::filesystem::path FILE = std::filesystem::absolute(argv[1]);
    const std::filesystem::path SOUND = argc == 3 ? std::filesystem::absolute(argv[2]) : std::filesystem::path();
    std::filesystem::current_path(ORVEX_REPLAY_DIR);
    if (!ORVEX::HEADLESS::REPLAY(FILE.string())) {
        std::fprintf(stderr, "%s is no recording\n", FILE.c_str());
        return 2;
    }
    (void)ORVEX_GAME_MAIN();
    if (!SOUND.empty() && !SAVESAMPLES(SOUND)) {
        std::fprintf(stderr, "cannot write %s\n", SOUND.c_str());
        return 2;
    }
    const auto R = ORVEX::HEADLESS::REPLAYSTATUS();
    if (R.DIVERGED) {
        std::printf("diverged at turn %lld of %lld: %s\n", static_cast<long long>(R.TURN),
                    static_cast<long long>(R.RECORDEDTURNS), R.REASON.c_str());
        return 1;
    }
    std::printf("identical: %lld turns\n", static_cast<long long>(R.PLAYEDTURNS));
    return 0;
}
