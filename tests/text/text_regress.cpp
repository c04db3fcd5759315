// Font data and text driven by byte strings, as the fuzz_text target drives
// them (fuzz/TEXTDRIVER.h): every input kept under tests/data/regress/ named
// text-*, the target's seeds, and seeded random inputs, so that the ordinary
// and the sanitizer runs go through hostile text and damaged fonts without
// needing clang or libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../../fuzz/TEXTDRIVER.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> BYTESOF(const fs::path& P) {
    std::ifstream IN(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

void REPLAY(const fs::path& DIR, const std::string& PREFIX) {
    int RUN = 0;
    for (const auto& ENTRY : fs::directory_iterator(DIR)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (NAME.rfind(PREFIX, 0) != 0) continue;
        const std::vector<uint8_t> DATA = BYTESOF(ENTRY.path());
        EXPECT_TRUE(ORVEX::FUZZ::RUNTEXT(DATA.data(), DATA.size())) << NAME;
        ++RUN;
    }
    EXPECT_GT(RUN, 0);
}

}  // namespace

TEST(TextRegress, KeptInputsRunCleanly) {
    const fs::path REGRESS = fs::path(ORVEX_TEST_DATA_DIR) / "regress";
    bool ANY = false;
    if (fs::is_directory(REGRESS)) {
        for (const auto& ENTRY : fs::directory_iterator(REGRESS)) {
            ANY = ANY || ENTRY.path().filename().string().rfind("text-", 0) == 0;
        }
    }
    if (!ANY) GTEST_SKIP() << "no text regression inputs";
    REPLAY(REGRESS, "text-");
}

TEST(TextRegress, FuzzSeedsRunCleanly) {
    REPLAY(fs::path(ORVEX_SOURCE_DIR) / "fuzz" / "seeds" / "fuzz_text", "");
}

// Random bytes behind every selector: each run keeps the engine's promises
// (the sanitizers watch the rest).
TEST(TextRegress, SeededRandomInputsRunCleanly) {
    std::mt19937 R(0x7E47);
    std::vector<uint8_t> DATA;
    for (int INPUT = 0; INPUT < 600; ++INPUT) {
        DATA.resize(1 + R() % 300);
        for (uint8_t& B : DATA) B = static_cast<uint8_t>(R());
        DATA[0] = static_cast<uint8_t>(INPUT % 3);
        ASSERT_TRUE(ORVEX::FUZZ::RUNTEXT(DATA.data(), DATA.size())) << "input " << INPUT;
    }
}
