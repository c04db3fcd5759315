// Recordings played into a game, as the fuzz_replay target plays them
// (fuzz/REPLAYDRIVER.h): every input kept under tests/data/regress/ whose
// name begins with replay-, and a fixed set of seeded random recordings
// whose records carry the 32-bit limits, clock jumps to infinity, NaN and
// backwards, and every kind of event, so that the ordinary and the
// sanitizer test runs go the fuzzer's way without clang.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../fuzz/REPLAYDRIVER.h"

namespace fs = std::filesystem;

namespace {

const fs::path REGRESS = fs::path(ORVEX_TEST_DATA_DIR) / "regress";

class RANDOMRECORDS {
public:
    explicit RANDOMRECORDS(uint64_t SEED) : S(SEED) {}
    uint32_t NEXT() {
        S = S * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(S >> 32);
    }
    // A word: small, or one of the limits now and then.
    int32_t WORD() {
        static constexpr int32_t LIMITS[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
        return NEXT() % 8 == 0 ? LIMITS[NEXT() % std::size(LIMITS)] : static_cast<int32_t>(NEXT() % 400) - 100;
    }
    double CLOCK() {
        static constexpr double ODD[] = {std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN(), -1.0, 1e300};
        TIME += 0.016;
        return NEXT() % 32 == 0 ? ODD[NEXT() % std::size(ODD)] : TIME;
    }
    void PUT32(std::vector<uint8_t>& OUT, int32_t V) {
        for (int I = 0; I < 4; ++I) OUT.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * I)));
    }
    void PUTDOUBLE(std::vector<uint8_t>& OUT, char TAG, double V) {
        uint64_t BITS = 0;
        std::memcpy(&BITS, &V, sizeof BITS);
        OUT.push_back(static_cast<uint8_t>(TAG));
        for (int I = 0; I < 8; ++I) OUT.push_back(static_cast<uint8_t>(BITS >> (8 * I)));
    }
    // A whole recording file: a mode, a seed, then turns of clock readings,
    // perhaps an event, and a frame.
    std::vector<uint8_t> RECORDING() {
        std::vector<uint8_t> OUT(ORVEX::REPLAY::MAGIC, ORVEX::REPLAY::MAGIC + sizeof ORVEX::REPLAY::MAGIC);
        PUT32(OUT, 1);
        PUT32(OUT, 0);
        OUT.push_back('M');
        for (const int32_t V : {160, 120, 0, WORD(), WORD()}) PUT32(OUT, V);
        PUTDOUBLE(OUT, 'S', static_cast<double>(NEXT()));
        TIME = 0.0;
        for (uint32_t TURN = 0, TURNS = NEXT() % 300; TURN < TURNS; ++TURN) {
            for (uint32_t K = NEXT() % 4; K > 0; --K) PUTDOUBLE(OUT, 'T', CLOCK());
            if (NEXT() % 3 == 0) {
                static constexpr int32_t TYPES[] = {1, 2, 3, 4, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
                OUT.push_back('E');
                PUT32(OUT, NEXT() % 64 == 0 ? 13 : TYPES[NEXT() % std::size(TYPES)]);
                // keys: the game's own codes more often than chance gives them
                static constexpr int32_t CODES[] = {57, 15, 88, 2, 30, 31};
                PUT32(OUT, NEXT() % 2 ? CODES[NEXT() % std::size(CODES)] : WORD());
                for (int I = 0; I < 3; ++I) PUT32(OUT, WORD());
            }
            PUTDOUBLE(OUT, 'F', static_cast<double>(NEXT()));
        }
        return OUT;
    }

private:
    uint64_t S;
    double TIME = 0.0;
};

}  // namespace

TEST(ReplayedSessions, RegressionInputsRunCleanly) {
    if (!fs::is_directory(REGRESS)) GTEST_SKIP() << "no regression inputs";
    for (const auto& ENTRY : fs::directory_iterator(REGRESS)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (NAME.rfind("replay-", 0) != 0) continue;
        std::ifstream IN(ENTRY.path(), std::ios::binary);
        const std::vector<uint8_t> DATA{std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(ORVEX::FUZZ::RUNREPLAY(DATA.data(), DATA.size())) << NAME;
    }
}

TEST(ReplayedSessions, SeededRandomRecordingsRunCleanly) {
    RANDOMRECORDS RANDOM(0x5EC0DEDull);
    for (int INPUT = 0; INPUT < 300; ++INPUT) {
        const std::vector<uint8_t> DATA = RANDOM.RECORDING();
        ASSERT_TRUE(ORVEX::FUZZ::RUNREPLAY(DATA.data(), DATA.size())) << "recording " << INPUT;
    }
}
