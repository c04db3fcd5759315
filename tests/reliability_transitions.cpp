// The transition effects' paints driven by byte strings, as the
// fuzz_transitions target drives them (fuzz/TRANSITIONDRIVER.h): every input
// kept under tests/data/regress/ whose name begins with transitions-, and a
// fixed set of seeded random inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/TRANSITIONDRIVER.h"

namespace fs = std::filesystem;

TEST(TransitionPaints, RegressionInputsRunCleanly) {
    const fs::path REGRESS = fs::path(ORVEX_TEST_DATA_DIR) / "regress";
    if (!fs::is_directory(REGRESS)) GTEST_SKIP() << "no regression inputs";
    for (const auto& ENTRY : fs::directory_iterator(REGRESS)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (NAME.rfind("transitions-", 0) != 0) continue;
        std::ifstream IN(ENTRY.path(), std::ios::binary);
        const std::vector<uint8_t> DATA{std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(ORVEX::FUZZ::RUNTRANSITIONS(DATA.data(), DATA.size())) << NAME;
    }
}

TEST(TransitionPaints, SeededRandomInputsRunCleanly) {
    uint64_t STATE = 0x7A115ull;
    std::vector<uint8_t> DATA;
    for (int INPUT = 0; INPUT < 1500; ++INPUT) {
        DATA.resize(static_cast<size_t>(INPUT % 256));
        for (uint8_t& BYTE : DATA) {
            STATE = STATE * 6364136223846793005ull + 1442695040888963407ull;
            BYTE = static_cast<uint8_t>(STATE >> 56);
        }
        ASSERT_TRUE(ORVEX::FUZZ::RUNTRANSITIONS(DATA.data(), DATA.size())) << "input " << INPUT;
    }
}
