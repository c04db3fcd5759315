// Recordings know about sound: a session recorded headless plays back block
// for block, a game whose sound changes is caught in the turn that mixed the
// changed block, and recordings whose sound was mixed on a device's own
// clock, or that hold no sound at all, replay without comparing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../platform/common/REPLAY.h"

using namespace ORVEX;
using namespace ORVEX::ENGINE;
namespace H = ORVEX::HEADLESS;
namespace fs = std::filesystem;

namespace {

// The game: a beep on every key press, louder or softer by a random number,
// panned by the turn; 48-frame blocks, so that every turn mixes one.
int64_t CHANGEAT = 0;  // from this turn on the beeps are a little louder
int64_t TURN = 0;
AUDIO::SOUND BEEP;

void ONFRAME(float, INPUTEVENT KIND, EVENT&) {
    ++TURN;
    if (KIND != INPUTEVENT::KEYPRESS) return;
    const float LOUDER = CHANGEAT > 0 && TURN >= CHANGEAT ? 1.01f : 1.0f;
    BEEP.PLAY({.VOLUME = (0.2f + 0.6f * static_cast<float>(sys_random(1))) * LOUDER,
               .PAN = static_cast<float>(TURN % 9) / 4.0f - 1.0f});
}

void RUNGAME() {
    std::vector<float> TONE(4800);
    for (size_t I = 0; I < TONE.size(); ++I) TONE[I] = 0.5f * static_cast<float>(std::sin(0.07 * static_cast<double>(I)));
    BEEP.CREATE(TONE.data(), static_cast<int64_t>(TONE.size()), 1);
    ONINITIALIZE += [] {
        sys_randomize(static_cast<double>(::getpid()), 0);
        AUDIO::OPEN(48);
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONFRAME += ONFRAME;
        SHOW(SCR);
    };
    INITIALIZE(32, 24, BOOLEAN::FALSE, 0);
}

constexpr int64_t KEYS[] = {4, 11, 30, 31, 55};

void SCRIPT() {
    H::ONPRESENT([](int64_t T) {
        for (const int64_t K : KEYS) {
            if (T == K) H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
        }
        if (T == 70) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
}

void RECORDSESSION(const std::string& FILE, bool THREADED) {
    H::AUDIOTHREAD(THREADED);
    if (!H::RECORD(FILE)) std::exit(2);
    SCRIPT();
    RUNGAME();
    std::exit(H::STOPRECORDING() ? 0 : 3);
}

std::string RECORDED(bool THREADED = false) {
    const std::string FILE = (fs::temp_directory_path() / ("orvex-sound-replay-" + std::to_string(::getpid()) +
                                                           (THREADED ? "-threaded" : "") + ".orvexrec")).string();
    EXPECT_EXIT(RECORDSESSION(FILE, THREADED), ::testing::ExitedWithCode(0), "");
    return FILE;
}

std::vector<uint8_t> BYTESOF(const std::string& FILE) {
    std::ifstream IN(FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SoundReplay, ASessionPlaysBackBlockForBlock) {
    const std::string FILE = RECORDED();
    REPLAY::SESSION SESSION;
    ASSERT_EQ(REPLAY::READFILE(FILE, SESSION), REPLAY::READSTATUS::OK);
    EXPECT_TRUE(SESSION.SOUNDONCLOCK);
    size_t BLOCKS = 0;
    for (const auto& T : SESSION.TURNS) BLOCKS += T.BLOCKS.size();
    EXPECT_GE(BLOCKS, 65u);  // one a turn
    ASSERT_TRUE(H::REPLAY(FILE));
    RUNGAME();
    const auto R = H::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    std::remove(FILE.c_str());
}

TEST(SoundReplay, ChangedSoundIsCaughtInTheTurnThatMixesIt) {
    const std::string FILE = RECORDED();
    ASSERT_TRUE(H::REPLAY(FILE));
    // the key pushed at the end of turn 30 plays louder in turn 31; the
    // block it changes is mixed as turn 32 begins
    CHANGEAT = 31;
    RUNGAME();
    const auto R = H::REPLAYSTATUS();
    EXPECT_TRUE(R.DIVERGED);
    EXPECT_EQ(R.TURN, 32);
    EXPECT_NE(R.REASON.find("mixed sound"), std::string::npos) << R.REASON;
    EXPECT_EQ(R.RECORDEDHASH, R.PLAYEDHASH);  // the picture was the same
    std::remove(FILE.c_str());
}

TEST(SoundReplay, SoundMixedOnADevicesClockIsNotCompared) {
    const std::string FILE = RECORDED(true);
    REPLAY::SESSION SESSION;
    ASSERT_EQ(REPLAY::READFILE(FILE, SESSION), REPLAY::READSTATUS::OK);
    EXPECT_FALSE(SESSION.SOUNDONCLOCK);
    ASSERT_TRUE(H::REPLAY(FILE));
    CHANGEAT = 1;
    RUNGAME();
    const auto R = H::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    std::remove(FILE.c_str());
}

TEST(SoundReplay, RecordingsWithoutSoundStayReadableAndCompareNone) {
    // the same session as a recording made before sound existed: its sound
    // records taken out
    const std::vector<uint8_t> WITH = BYTESOF(RECORDED());
    std::vector<uint8_t> WITHOUT(WITH.begin(), WITH.begin() + REPLAY::HEADERBYTES);
    for (size_t P = REPLAY::HEADERBYTES; P < WITH.size();) {
        const size_t N = 1 + REPLAY::DETAIL::PAYLOAD(WITH[P]);
        if (WITH[P] != 'O' && WITH[P] != 'A') WITHOUT.insert(WITHOUT.end(), WITH.begin() + static_cast<std::ptrdiff_t>(P), WITH.begin() + static_cast<std::ptrdiff_t>(P + N));
        P += N;
    }
    const std::string FILE = (fs::temp_directory_path() / ("orvex-old-" + std::to_string(::getpid()) + ".orvexrec")).string();
    std::ofstream(FILE, std::ios::binary).write(reinterpret_cast<const char*>(WITHOUT.data()), static_cast<std::streamsize>(WITHOUT.size()));
    REPLAY::SESSION SESSION;
    ASSERT_EQ(REPLAY::READ(WITHOUT.data(), WITHOUT.size(), SESSION), REPLAY::READSTATUS::OK);
    EXPECT_FALSE(SESSION.SOUNDONCLOCK);
    ASSERT_TRUE(H::REPLAY(FILE));
    CHANGEAT = 1;
    RUNGAME();
    const auto R = H::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    std::remove(FILE.c_str());
}

TEST(SoundReplay, TheSoundHashFollowsItsDescription) {
    // docs/REPLAY.md: the frame hash of one row of the floats' bytes, shaped
    // by frames and channels
    std::vector<float> S(2 * 13);
    for (size_t I = 0; I < S.size(); ++I) S[I] = static_cast<float>(I) * 0.01f - 0.1f;
    const uint64_t H1 = REPLAY::SOUNDHASH(S.data(), 13, 2);
    EXPECT_NE(H1, 0u);
    EXPECT_NE(H1, REPLAY::SOUNDHASH(S.data(), 26, 1));  // the same bytes, another shape
    S[25] = -S[25];
    EXPECT_NE(H1, REPLAY::SOUNDHASH(S.data(), 13, 2));  // the last float counts
    EXPECT_EQ(REPLAY::SOUNDHASH(S.data(), 0, 2), 0u);
}
