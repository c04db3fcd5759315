// The drawing and image operations driven by byte strings, as the fuzz_ops
// target drives them (fuzz/DRIVERS.h): every input kept under
// tests/data/regress/ that once broke the engine, and a fixed set of seeded
// random inputs, so that the ordinary and the sanitizer test runs go through
// the same hostile sizes, positions and modes as the fuzzer without needing
// clang or libFuzzer.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/DRIVERS.h"

namespace fs = std::filesystem;

namespace {

const fs::path REGRESS = fs::path(ORVEX_TEST_DATA_DIR) / "regress";

class Operations : public ::testing::Test {
protected:
    void SetUp() override { ORVEX::HEADLESS::RESET(); }
    void TearDown() override { ORVEX::HEADLESS::RESET(); }
};

}  // namespace

TEST_F(Operations, RegressionInputsRunCleanly) {
    int INPUTS = 0;
    for (const auto& ENTRY : fs::directory_iterator(REGRESS)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (NAME.rfind("ops-", 0) != 0) continue;
        ++INPUTS;
        std::ifstream IN(ENTRY.path(), std::ios::binary);
        const std::vector<uint8_t> DATA{std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(ORVEX::FUZZ::RUNOPS(DATA.data(), DATA.size())) << NAME;
    }
    EXPECT_GT(INPUTS, 0) << "no ops- inputs in " << REGRESS;
}

// Random bytes of every length up to a kilobyte: each run of the engine's
// operations must keep every bitmap consistent (the sanitizers watch the rest).
TEST_F(Operations, SeededRandomInputsRunCleanly) {
    uint64_t STATE = 0x0DDBA11ull;
    std::vector<uint8_t> DATA;
    for (int INPUT = 0; INPUT < 8000; ++INPUT) {
        DATA.resize(static_cast<size_t>(INPUT % 1024));
        for (uint8_t& BYTE : DATA) {
            STATE = STATE * 6364136223846793005ull + 1442695040888963407ull;
            BYTE = static_cast<uint8_t>(STATE >> 56);
        }
        ASSERT_TRUE(ORVEX::FUZZ::RUNOPS(DATA.data(), DATA.size())) << "input " << INPUT;
    }
}
