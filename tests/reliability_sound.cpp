// The sound loaders' fuzz driver (fuzz/SOUNDDRIVER.h) over the fuzz targets'
// seeds, which must all load, and over every input kept under
// tests/data/regress/sound-*, which must load or fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../fuzz/SOUNDDRIVER.h"

namespace fs = std::filesystem;

namespace {

// Each input file is read whole into a byte vector and passed to RUNSOUND, whose true result is
// the pass condition for seeds and regression inputs alike, while seeds must also load through
// SOUND directly.
std::vector<uint8_t> BYTESOF(const fs::path& P) {
    std::ifstream IN(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

TEST(SOUNDRELIABILITY, SeedsLoadAndStream) {
    int32_t COUNT = 0;
    for (const char* TARGET : {"fuzz_wav", "fuzz_ogg", "fuzz_flac"}) {
        for (const auto& E : fs::directory_iterator(fs::path(ORVEX_SOURCE_DIR) / "fuzz" / "seeds" / TARGET)) {
            SCOPED_TRACE(E.path().string());
            const std::vector<uint8_t> B = BYTESOF(E.path());
            ORVEX::AUDIO::SOUND S;
            // RUNSOUND's result is also expected to be true for inputs that fail cleanly, so this
            // separate load is what proves that a seed is accepted.
            EXPECT_TRUE(ORVEX::ISTRUE(S.LOADFROMMEMORY(B.data(), static_cast<int64_t>(B.size()))));
            EXPECT_TRUE(ORVEX::FUZZ::RUNSOUND(B.data(), B.size()));
            ++COUNT;
        }
    }
    // Catches seed folders that exist but are empty. The count is a total, so three files in one
    // folder would satisfy it too.
    EXPECT_GE(COUNT, 3);
}

TEST(SOUNDRELIABILITY, RegressionInputsLoadOrFailCleanly) {
    const fs::path DIR = fs::path(ORVEX_TEST_DATA_DIR) / "regress";
    if (!fs::is_directory(DIR)) GTEST_SKIP() << "no regression inputs in " << DIR;
    for (const auto& E : fs::directory_iterator(DIR)) {
        if (E.path().filename().string().rfind("sound-", 0) != 0) continue;
        SCOPED_TRACE(E.path().string());
        const std::vector<uint8_t> B = BYTESOF(E.path());
        EXPECT_TRUE(ORVEX::FUZZ::RUNSOUND(B.data(), B.size()));
    }
}

}  // namespace
