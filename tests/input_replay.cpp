// A recorded session that uses every kind of input (named keys that share a
// scan code, text, a composition, pads) plays back with the same input
// state turn for turn; and the recording's key prefix record as bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include "../platform/common/REPLAY.h"

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using namespace ORVEX::INPUT;
namespace H = ORVEX::HEADLESS;
namespace fs = std::filesystem;

namespace {

std::ostringstream LOG;  // the input state, turn by turn
std::string NAME;

// The state a game reads, written to the log and into the picture, so that
// both the log and the frame hashes tell a replay that went astray.
void ONFRAME(float, INPUTEVENT KIND, EVENT& E) {
    NAME += TEXTTYPED();
    const uint32_t STATE = static_cast<uint32_t>(ISTRUE(KEYDOWN(KEY::LEFT))) |
                           static_cast<uint32_t>(ISTRUE(KEYDOWN(KEY::KEYPAD4))) << 1 |
                           static_cast<uint32_t>(ISTRUE(PADBUTTONDOWN(1, PADBUTTON::EAST))) << 2 |
                           static_cast<uint32_t>(MODIFIERS()) << 3 | static_cast<uint32_t>(PADCOUNT()) << 8;
    LOG << static_cast<int32_t>(KIND) << ' ' << static_cast<int32_t>(KEYOF(E)) << ' ' << STATE << ' '
        << PADAXISVALUE(1, PADAXIS::LEFTX) << " [" << NAME << "] [" << COMPOSITION().TEXT << "]\n";
    gfx_image* S = gfx_screen_buffer();
    auto* ROW = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(S, 0));
    ROW[0] = STATE;
    ROW[1] = static_cast<uint32_t>(PADAXISRAW(1, PADAXIS::LEFTX));
    ROW[2] = static_cast<uint32_t>(NAME.size() << 16 | COMPOSITION().TEXT.size());
}

void RUNGAME() {
    ONINITIALIZE += [] {
        STARTTEXTINPUT({0, 0, 10, 10});
        GAMEPADS(BOOLEAN::TRUE);
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONFRAME += ONFRAME;
        SHOW(SCR);
    };
    INITIALIZE(32, 8, BOOLEAN::FALSE, 0);
}

void RECORDSESSION(const std::string& FILE) {
    if (!H::RECORD(FILE)) std::exit(2);
    H::ONPRESENT([](int64_t T) {
        switch (T) {
            case 2: H::PUSHKEY(INPUTEVENT::KEYPRESS, KEY::LEFT); break;
            case 3: H::PUSHKEY(INPUTEVENT::KEYPRESS, KEY::KEYPAD4); break;
            case 4: H::PUSHKEY(INPUTEVENT::KEYPRESS, KEY::RIGHTALT); break;
            case 5: H::PUSHTEXT("J\xC3\xBCrgen \xE5\xA4\xAA\xE9\x83\x8E!"); break;  // "Jürgen 太郎!"
            case 6: H::PUSHCOMPOSITION("\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98\xE3\x81\xB8\xE3\x82\x93", 2, 1); break;
            case 12: H::PUSHPADCONNECT(1); break;
            case 13: H::PUSHPADBUTTON(INPUTEVENT::PADBUTTONPRESS, 1, PADBUTTON::EAST); break;
            case 14: H::PUSHPADAXIS(1, PADAXIS::LEFTX, 20000); break;
            case 15: H::PUSHKEY(INPUTEVENT::KEYRELEASE, KEY::LEFT); break;
            case 16: H::PUSHPADDISCONNECT(1); break;
            case 17: H::PUSHWINDOW(WINDOWEVENT::WINDOWBLUR); break;
            case 20: H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE); break;
            default: break;
        }
    });
    RUNGAME();
    std::ofstream(FILE + ".log") << LOG.str();
    std::exit(H::STOPRECORDING() ? 0 : 3);
}

std::string READ(const std::string& FILE) {
    std::ifstream IN(FILE);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(InputReplay, SessionWithKeysTextAndPadsRepeatsExactly) {
    const std::string FILE =
        (fs::temp_directory_path() / ("orvex-input-" + std::to_string(::getpid()) + ".orvexrec")).string();
    EXPECT_EXIT(RECORDSESSION(FILE), ::testing::ExitedWithCode(0), "");
    const std::string RECORDEDLOG = READ(FILE + ".log");
    ASSERT_NE(RECORDEDLOG.find("[J\xC3\xBCrgen \xE5\xA4\xAA\xE9\x83\x8E!]"), std::string::npos) << RECORDEDLOG;
    // Left (E0 4B) and keypad 4 (4B) are told apart in the recording too
    ASSERT_NE(RECORDEDLOG.find("1 57419 1 "), std::string::npos) << RECORDEDLOG;
    ASSERT_NE(RECORDEDLOG.find("1 75 3 "), std::string::npos) << RECORDEDLOG;

    ASSERT_TRUE(H::REPLAY(FILE));
    RUNGAME();
    const H::REPLAYRESULT R = H::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    EXPECT_EQ(R.PLAYEDTURNS, R.RECORDEDTURNS);
    EXPECT_EQ(LOG.str(), RECORDEDLOG);
    fs::remove(FILE);
    fs::remove(FILE + ".log");
}

TEST(InputReplay, KeyPrefixRecordFollowsItsEventAndOldFilesHaveNone) {
    // header; E record of a press of scan code 75; K record 0xE0; F record
    std::string BYTES(REPLAY::MAGIC, sizeof REPLAY::MAGIC);
    BYTES += std::string("\x01\0\0\0\0\0\0\0", 8);
    const auto WORD = [](uint32_t V) {
        return std::string{static_cast<char>(V), static_cast<char>(V >> 8), static_cast<char>(V >> 16),
                           static_cast<char>(V >> 24)};
    };
    // (appended piece by piece: chains of + on strings trip a false warning of GCC 12)
    std::string PRESS = "E";
    for (const uint32_t V : {1u, 75u, 0u, 0u, 0u}) PRESS += WORD(V);
    std::string PREFIX = "K";
    PREFIX += WORD(0xE0);
    const std::string FRAME("F\0\0\0\0\0\0\0\0", 9);
    struct CASE {
        std::string RECORDS;
        std::vector<int32_t> PREFIXES;
    };
    const CASE CASES[] = {
        {PRESS + PREFIX + FRAME, {0xE0}},
        {PRESS + FRAME, {0}},                   // written before prefixes existed
        {PREFIX + PRESS + FRAME, {0}},          // a prefix with no event before it is ignored
        {PRESS + PRESS + PREFIX + FRAME, {0, 0xE0}},
    };
    for (const CASE& C : CASES) {
        const std::string FILE = BYTES + C.RECORDS;
        REPLAY::SESSION S;
        ASSERT_EQ(REPLAY::READ(reinterpret_cast<const uint8_t*>(FILE.data()), FILE.size(), S), REPLAY::READSTATUS::OK);
        ASSERT_EQ(S.TURNS.size(), 1u);
        std::vector<int32_t> GOT;
        for (const EVENT& E : S.TURNS[0].EVENTS) GOT.push_back(E.PREFIX);
        EXPECT_EQ(GOT, C.PREFIXES);
    }
}
