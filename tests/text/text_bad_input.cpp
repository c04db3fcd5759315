// Bad font data: missing, empty, truncated and corrupt files load as FALSE
// with an empty font and nothing printed; a font damaged where loading
// cannot see it draws what it can.
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "TEXTTEST.h"

using namespace ORVEX;
using namespace ORVEXTEST;

namespace {

std::vector<uint8_t> FILEBYTES(const std::string& PATH) {
    std::ifstream IN(PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

// A file in a temporary folder of the test's own, removed with it.
class TEMPFILE {
public:
    explicit TEMPFILE(const std::vector<uint8_t>& BYTES) {
        PATH = std::filesystem::temp_directory_path() /
               ("orvex-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(COUNTER++) + ".ttf");
        std::ofstream(PATH, std::ios::binary).write(reinterpret_cast<const char*>(BYTES.data()),
                                                     static_cast<std::streamsize>(BYTES.size()));
    }
    ~TEMPFILE() { std::filesystem::remove(PATH); }
    [[nodiscard]] std::string NAME() const { return PATH.string(); }

private:
    std::filesystem::path PATH;
    static inline int COUNTER = 0;
};

// Loads from memory and from a file; both must agree, print nothing and leave
// the font empty on failure.
BOOLEAN LOADBOTH(const std::vector<uint8_t>& BYTES) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TEXT::FONT FROMMEMORY, FROMFILE;
    const BOOLEAN A = FROMMEMORY.LOADFROMMEMORY(BYTES.data(), static_cast<int32_t>(BYTES.size()));
    const TEMPFILE FILE(BYTES);
    const BOOLEAN B = FROMFILE.LOADFROMFILE(FILE.NAME());
    // whatever loaded draws and measures without harm
    IMAGE IMG = FILLED(200, 60, 0xFF000000u);
    for (const TEXT::FONT* F : {&FROMMEMORY, &FROMFILE}) {
        F->DRAWTEXT(IMG.get(), 3, 3, "Any text \xD9\x85\xD8\xB1 \xE0\xA4\xA8\xE0\xA5\x8D", 20, 0xFFFFFFFFu, {90});
        (void)F->MEASURE("Any text", 33);
    }
    const std::string OUT = ::testing::internal::GetCapturedStdout();
    const std::string ERR = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(OUT + ERR, "");
    EXPECT_EQ(A, B);
    EXPECT_EQ(FROMMEMORY.LOADED(), A);
    EXPECT_EQ(FROMMEMORY.FACES(), ISTRUE(A) ? 1 : 0);
    return A;
}

}  // namespace

TEST(TextBadInput, MissingUnreadableAndEmptyFilesAreRefused) {
    ::testing::internal::CaptureStderr();
    TEXT::FONT F;
    F.LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
    EXPECT_EQ(F.LOADFROMFILE("/nonexistent/font.ttf"), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADED(), BOOLEAN::FALSE) << "a failed load leaves the font empty";
    EXPECT_EQ(F.LOADFROMFILE(std::filesystem::temp_directory_path().string()), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADFROMFILE(""), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADFROMMEMORY(nullptr, 100), BOOLEAN::FALSE);
    const uint8_t ONE = 0;
    EXPECT_EQ(F.LOADFROMMEMORY(&ONE, 0), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADFROMMEMORY(&ONE, -5), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADBUILTIN(static_cast<TEXT::BUILTINFONT>(12)), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADED(), BOOLEAN::FALSE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(LOADBOTH({}), BOOLEAN::FALSE);
}

TEST(TextBadInput, TruncatedFontsAreRefused) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    const std::vector<uint8_t> WHOLE = FILEBYTES(DEJAVUSANS);
    ASSERT_EQ(LOADBOTH(WHOLE), BOOLEAN::TRUE);
    std::vector<size_t> LENGTHS = {1, 4, 11, 12, 13, 100, 300};
    for (size_t PART = 1; PART < 24; ++PART) LENGTHS.push_back(WHOLE.size() * PART / 24);
    LENGTHS.push_back(WHOLE.size() - 1);
    for (const size_t LENGTH : LENGTHS) {
        const std::vector<uint8_t> CUT(WHOLE.begin(), WHOLE.begin() + static_cast<std::ptrdiff_t>(LENGTH));
        EXPECT_EQ(LOADBOTH(CUT), BOOLEAN::FALSE) << LENGTH << " of " << WHOLE.size() << " bytes";
    }
    // a face index the file does not have
    TEXT::FONT F;
    EXPECT_EQ(F.LOADFROMFILE(DEJAVUSANS, 1), BOOLEAN::FALSE);
    EXPECT_EQ(F.LOADFROMFILE(DEJAVUSANS, -1), BOOLEAN::FALSE);
}

TEST(TextBadInput, CorruptFontsLoadAsFalseOrDrawWhatTheyCan) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    const std::vector<uint8_t> WHOLE = FILEBYTES(DEJAVUSANS);
    std::mt19937 R(14);
    // random bytes, and random bytes behind a font's signature, are no font
    for (int I = 0; I < 20; ++I) {
        std::vector<uint8_t> JUNK(4 + R() % 5000);
        for (uint8_t& B : JUNK) B = static_cast<uint8_t>(R());
        if (I % 2) std::copy(WHOLE.begin(), WHOLE.begin() + 4, JUNK.begin());
        EXPECT_EQ(LOADBOTH(JUNK), BOOLEAN::FALSE);
    }
    // damage in the table directory, and anywhere in the tables: loads are
    // refused or the font draws what it can (the sanitizers watch)
    int REFUSED = 0;
    for (int I = 0; I < 40; ++I) {
        std::vector<uint8_t> DAMAGED = WHOLE;
        const size_t SPAN = I < 20 ? 12 + 16 * 22 : DAMAGED.size();
        for (int K = 0; K < 1 + I % 8; ++K) DAMAGED[R() % SPAN] = static_cast<uint8_t>(R());
        REFUSED += LOADBOTH(DAMAGED) == BOOLEAN::FALSE;
    }
    EXPECT_GT(REFUSED, 0);
}
