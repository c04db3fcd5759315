// Recording a session on the headless backend and playing it back: the same
// run again frame for frame, and the first turn that differs when the game
// does something else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include "../platform/common/REPLAY.h"
#include "ADDRESSSPACE.h"

using namespace ORVEX;
using namespace ORVEX::ENGINE;
namespace H = ORVEX::HEADLESS;
namespace fs = std::filesystem;

namespace {

// What the game does differently when it is replayed, from turn AT on.
enum class CHANGE { NONE, PIXEL, EXTRACLOCK, EXTRASEED, ENDEARLY };
CHANGE PERTURB = CHANGE::NONE;
int64_t AT = 0;

constexpr int32_t W = 64;
constexpr int32_t HT = 48;
int64_t TURN = 0;
double TOTAL = 0.0;
uint32_t COLOUR = 0xFF2080C0u;
int32_t SPAWNX = 0, SPAWNY = 0;

void FILL(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint32_t V) {
    gfx_image* S = gfx_screen_buffer();
    for (int32_t Y = std::max(Y0, 0); Y < std::min(Y1, HT); ++Y) {
        for (int32_t X = std::max(X0, 0); X < std::min(X1, W); ++X) {
            std::memcpy(PLATFORM::IMAGEROW(S, static_cast<uint32_t>(Y)) + size_t(X) * 4, &V, 4);
        }
    }
}

// A small game whose picture depends on everything a recording must bring
// back: where the pointer starts and where the platform reports it, the
// elapsed times, and random numbers drawn on key presses from a seed that
// differs from process to process.
void ONFRAME(float ELAPSED, INPUTEVENT KIND, EVENT&) {
    ++TURN;
    TOTAL += ELAPSED;
    if (KIND == INPUTEVENT::KEYPRESS) COLOUR = 0xFF000000u | static_cast<uint32_t>(sys_random(1) * 0xFFFFFF);
    const bool CHANGED = TURN == AT;
    if (CHANGED && PERTURB == CHANGE::EXTRACLOCK) (void)sys_timer();
    if (CHANGED && PERTURB == CHANGE::EXTRASEED) sys_randomize(1.0, 0);
    if (CHANGED && PERTURB == CHANGE::ENDEARLY) SHUTDOWN(BOOLEAN::TRUE);
    int32_t PX = 0, PY = 0;
    gfx_get_mouse(&PX, &PY, nullptr, nullptr, nullptr);
    FILL(0, 0, W, HT, 0xFF000000u);
    FILL(PX, PY, PX + 4, PY + 4, COLOUR);
    FILL(SPAWNX, SPAWNY, SPAWNX + 2, SPAWNY + 2, 0xFF00FF00u);
    FILL(0, 0, static_cast<int32_t>(TOTAL * 1000.0) % W, 1, 0xFFFFFFFFu);
    if (CHANGED && PERTURB == CHANGE::PIXEL) FILL(W - 1, HT - 1, W, HT, 0xFF000001u);
}

void RUNGAME() {
    ONINITIALIZE += [] {
        gfx_get_mouse(&SPAWNX, &SPAWNY, nullptr, nullptr, nullptr);
        sys_randomize(static_cast<double>(::getpid()), 0);
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONFRAME += ONFRAME;
        SHOW(SCR);
    };
    INITIALIZE(W, HT, BOOLEAN::FALSE, 0);
}

constexpr int64_t CLOSETURN = 60;

// The recorded session: irregular turn lengths, a seed that is not 0, a
// pointer that starts away from (0, 0), moves, key presses and a close.
void RECORDSESSION(const std::string& FILE) {
    if (!H::RECORD(FILE)) std::exit(2);
    H::ADVANCE(7.25);
    gfx_set_mouse(33, 22, -1, -1);
    H::ONPRESENT([](int64_t T) {
        H::ADVANCE(0.0005 * static_cast<double>(T % 7));
        if (T == 5) H::PUSHMOUSEMOVE(50, 30);
        if (T == 10 || T == 25) H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
        if (T == 12) H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONPRESS, 1);
        if (T == 18) H::PUSHMOUSEMOVE(8, 40);
        if (T == CLOSETURN) H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
    RUNGAME();
    std::exit(H::STOPRECORDING() ? 0 : 3);
}

// A recording made in a child process, since a process runs the engine's
// lifecycle only once.
std::string RECORDED() {
    const std::string FILE = (fs::temp_directory_path() / ("orvex-replay-" + std::to_string(::getpid()) +
                                                           ".orvexrec")).string();
    EXPECT_EXIT(RECORDSESSION(FILE), ::testing::ExitedWithCode(0), "");
    return FILE;
}

}  // namespace

TEST(Replay, RecordedSessionPlaysBackFrameForFrame) {
    const std::string FILE = RECORDED();
    REPLAY::SESSION SESSION;
    ASSERT_EQ(REPLAY::READFILE(FILE, SESSION), REPLAY::READSTATUS::OK);
    EXPECT_FALSE(SESSION.TRUNCATED);
    size_t EVENTS = 0, SEEDS = 0, MODES = 0;
    for (const auto& T : SESSION.TURNS) {
        EVENTS += T.EVENTS.size();
        SEEDS += T.SEEDS.size();
        MODES += T.MODES.size();
    }
    EXPECT_EQ(SEEDS, 2u);
    EXPECT_EQ(SESSION.TURNS[0].SEEDS[0], 7.25);  // the engine's, from the clock
    EXPECT_EQ(MODES, 1u);
    EXPECT_GE(EVENTS, 6u);  // the pushed ones and the moves of the pointer nudge
    // the close is taken in the turn after it was pushed, and the loop's last
    // unlock presents once more
    EXPECT_EQ(SESSION.FRAMES(), CLOSETURN + 2);

    ASSERT_TRUE(H::REPLAY(FILE));
    RUNGAME();
    const H::REPLAYRESULT R = H::REPLAYSTATUS();
    EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;
    EXPECT_EQ(R.PLAYEDTURNS, R.RECORDEDTURNS);
    EXPECT_EQ(R.RECORDEDTURNS, CLOSETURN + 2);
    EXPECT_EQ(H::SCREENHASH(), SESSION.TURNS[static_cast<size_t>(SESSION.FRAMES() - 1)].HASH);
    fs::remove(FILE);
}

class ReplayDivergence : public ::testing::TestWithParam<std::tuple<CHANGE, int64_t, int64_t, const char*>> {};

TEST_P(ReplayDivergence, IsReportedAtTheFirstTurnThatDiffers) {
    const auto [WHAT, WHEN, WANTTURN, REASON] = GetParam();
    const std::string FILE = RECORDED();
    PERTURB = WHAT;
    AT = WHEN;
    ASSERT_TRUE(H::REPLAY(FILE));
    RUNGAME();
    const H::REPLAYRESULT R = H::REPLAYSTATUS();
    EXPECT_TRUE(R.DIVERGED);
    EXPECT_EQ(R.TURN, WANTTURN);
    EXPECT_NE(R.REASON.find(REASON), std::string::npos) << R.REASON;
    if (WHAT == CHANGE::PIXEL) {
        EXPECT_NE(R.RECORDEDHASH, R.PLAYEDHASH);
    }
    fs::remove(FILE);
}

// An early end shows first in the turn after the last one played, which
// presents without reading the clock.
INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayDivergence,
    ::testing::Values(std::make_tuple(CHANGE::PIXEL, 30, 30, "frame differs"),
                      std::make_tuple(CHANGE::EXTRACLOCK, 20, 20, "clock readings"),
                      std::make_tuple(CHANGE::EXTRASEED, 3, 3, "seeds"),
                      std::make_tuple(CHANGE::ENDEARLY, 40, 41, "clock readings")));

TEST(Replay, CutShortRecordingPlaysToItsEndAndThenClosesTheGame) {
    const std::string FILE = RECORDED();
    std::vector<uint8_t> BYTES(fs::file_size(FILE));
    std::ifstream(FILE, std::ios::binary).read(reinterpret_cast<char*>(BYTES.data()),
                                               static_cast<std::streamsize>(BYTES.size()));
    // cut about the middle of the session, inside a record
    REPLAY::SESSION SESSION;
    size_t CUT = BYTES.size() / 2;
    for (; CUT < BYTES.size(); ++CUT) {
        ASSERT_EQ(REPLAY::READ(BYTES.data(), CUT, SESSION), REPLAY::READSTATUS::OK);
        if (SESSION.TRUNCATED) break;
    }
    fs::resize_file(FILE, CUT);
    const int64_t KEPT = SESSION.FRAMES();
    ASSERT_GT(KEPT, 5);
    ASSERT_LT(KEPT, CLOSETURN);

    ASSERT_TRUE(H::REPLAY(FILE));
    RUNGAME();  // returns: the game is sent a close once the recording runs out
    const H::REPLAYRESULT R = H::REPLAYSTATUS();
    EXPECT_TRUE(R.DIVERGED);
    EXPECT_EQ(R.TURN, KEPT + 1);
    EXPECT_NE(R.REASON.find("recording ends after turn " + std::to_string(KEPT)), std::string::npos) << R.REASON;
    EXPECT_EQ(R.PLAYEDTURNS, KEPT + 3);  // past the end, the close is taken one turn later
    fs::remove(FILE);
}

TEST(Replay, FilesThatAreNoRecordingAreRefused) {
    const std::string HEAD(REPLAY::MAGIC, sizeof REPLAY::MAGIC);
    const std::string V1("\x01\0\0\0\0\0\0\0", 8);
    const std::string V2("\x02\0\0\0\0\0\0\0", 8);
    struct CASE {
        const char* WHAT;
        std::string BYTES;
        REPLAY::READSTATUS WANT;
    };
    for (const CASE& C : {CASE{"empty", "", REPLAY::READSTATUS::NOTARECORDING},
                          CASE{"a PNG", "\x89PNG\r\n\x1a\n0123456789abcdef", REPLAY::READSTATUS::NOTARECORDING},
                          CASE{"header cut short", HEAD + "\x01", REPLAY::READSTATUS::NOTARECORDING},
                          CASE{"later version", HEAD + V2, REPLAY::READSTATUS::NEWERVERSION},
                          CASE{"unknown record", HEAD + V1 + "F01234567X", REPLAY::READSTATUS::CORRUPT},
                          CASE{"header only", HEAD + V1, REPLAY::READSTATUS::OK}}) {
        REPLAY::SESSION S;
        EXPECT_EQ(REPLAY::READ(reinterpret_cast<const uint8_t*>(C.BYTES.data()), C.BYTES.size(), S), C.WANT)
            << C.WHAT;
        const std::string FILE = (fs::temp_directory_path() / ("orvex-notreplay-" + std::to_string(::getpid())))
                                     .string();
        std::ofstream(FILE, std::ios::binary) << C.BYTES;
        EXPECT_EQ(H::REPLAY(FILE), C.WANT == REPLAY::READSTATUS::OK) << C.WHAT;
        fs::remove(FILE);
    }
    EXPECT_FALSE(H::REPLAY("/no/such/recording"));
    EXPECT_FALSE(H::REPLAY(fs::temp_directory_path().string()));  // a folder
}

// ---- Bounded reading ------------------------------------------------------------------

namespace {

const std::string HEADER = std::string(REPLAY::MAGIC, sizeof REPLAY::MAGIC) + std::string("\x01\0\0\0\0\0\0\0", 8);

std::string RECORD(char TAG, size_t PAYLOAD) { return TAG + std::string(PAYLOAD, '\0'); }

// The header and then COUNT copies of the bytes REPEATED.
std::string REPEATED(const std::string& BYTES, size_t COUNT) {
    std::string OUT = HEADER;
    OUT.reserve(HEADER.size() + BYTES.size() * COUNT);
    for (size_t I = 0; I < COUNT; ++I) OUT += BYTES;
    return OUT;
}

std::string WRITTEN(const std::string& NAME, const std::string& BYTES) {
    const std::string FILE = (fs::temp_directory_path() / (NAME + std::to_string(::getpid()))).string();
    std::ofstream(FILE, std::ios::binary) << BYTES;
    return FILE;
}

REPLAY::READSTATUS READSTRING(const std::string& BYTES, REPLAY::SESSION& OUT) {
    return REPLAY::READ(reinterpret_cast<const uint8_t*>(BYTES.data()), BYTES.size(), OUT);
}

}  // namespace

// Two million turns (18 MB) with 64 MB of address space to spare: the replay
// checks and plays the file a turn at a time, and a device that streams
// zeros without end is refused at its header.
TEST(Replay, LongRecordingsAreReadInTheMemoryOfOneTurn) {
    constexpr size_t TURNS = 2000000;
    const std::string FILE = WRITTEN("orvex-long-", REPEATED(RECORD('T', 8) + RECORD('F', 8), TURNS));
    EXPECT_EXIT(
        {
            if (!ORVEXTEST::CAPADDRESSSPACE(size_t{64} << 20)) std::_Exit(2);
            if (H::REPLAY("/dev/zero")) std::_Exit(3);
            if (!H::REPLAY(FILE)) std::_Exit(4);
            std::_Exit(H::REPLAYSTATUS().RECORDEDTURNS == int64_t{TURNS} ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove(FILE);
}

TEST(Replay, ATurnOfMoreRecordsThanAnyGameMakesIsRefused) {
    REPLAY::SESSION S;
    const std::string TIMER = RECORD('T', 8);
    // the most a turn may hold, its FRAME included
    EXPECT_EQ(READSTRING(REPEATED(TIMER, REPLAY::MAXTURNRECORDS - 1) + RECORD('F', 8), S), REPLAY::READSTATUS::OK);
    ASSERT_EQ(S.TURNS.size(), 1u);
    EXPECT_EQ(S.TURNS[0].TIMERS.size(), REPLAY::MAXTURNRECORDS - 1);
    const std::string OVER = REPEATED(TIMER, REPLAY::MAXTURNRECORDS) + RECORD('F', 8);
    EXPECT_EQ(READSTRING(OVER, S), REPLAY::READSTATUS::TOOLARGE);
    EXPECT_TRUE(S.TURNS.empty());
    const std::string FILE = WRITTEN("orvex-toolarge-", OVER);
    EXPECT_FALSE(H::REPLAY(FILE));
    fs::remove(FILE);
}

// Memory that runs out while a turn is read: the replay is refused, and
// nothing escapes. (Under AddressSanitizer a failed operator new ends the
// process, so there is nothing to check.)
TEST(Replay, RunningOutOfMemoryInATurnRefusesTheReplay) {
#ifdef ORVEX_TEST_SANITIZED
    GTEST_SKIP() << "AddressSanitizer ends the process where operator new would throw";
#endif
    // 20 MB of events in one turn, read with 8 MB of address space to spare
    const std::string FILE = WRITTEN("orvex-oom-", REPEATED(RECORD('E', 20), REPLAY::MAXTURNRECORDS - 1));
    EXPECT_EXIT(
        {
            if (!ORVEXTEST::CAPADDRESSSPACE(size_t{8} << 20)) std::_Exit(2);
            REPLAY::SESSION S;
            const REPLAY::READSTATUS STATUS = REPLAY::READFILE(FILE, S);
            std::_Exit(!H::REPLAY(FILE) && STATUS == REPLAY::READSTATUS::OUTOFMEMORY ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove(FILE);
}

namespace {

// The frame hash as docs/REPLAY.md describes it, written from that text:
// recordings made by one build must check against another.
uint64_t DOCUMENTEDHASH(const gfx_image* IMG) {
    constexpr uint64_t P1 = 0x9E3779B185EBCA87ull, P2 = 0xC2B2AE3D27D4EB4Full, P3 = 0x165667B19E3779F9ull;
    const auto ROTL = [](uint64_t V, int K) { return (V << K) | (V >> (64 - K)); };
    const auto ROUND = [&](uint64_t& LANE, uint64_t W) { LANE = ROTL(LANE + W * P2, 31) * P1; };
    const uint64_t SHAPE = uint64_t{IMG->width} << 32 | IMG->height;
    uint64_t L[4] = {SHAPE + P1, SHAPE + P2, SHAPE ^ P3, SHAPE - P1 + 4};
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        const size_t N = size_t{IMG->width} * 4;
        std::vector<uint64_t> WORDS;
        std::vector<size_t> LENGTHS;
        for (size_t I = 0; I < N; I += 8) {
            uint64_t W = 0;
            size_t K = 0;
            for (; K < 8 && I + K < N; ++K) W |= uint64_t{ROW[I + K]} << (8 * K);
            WORDS.push_back(K < 8 ? W ^ (uint64_t{K} << 56) : W);
            LENGTHS.push_back(K);
        }
        const size_t BLOCKWORDS = N / 32 * 4;
        for (size_t I = 0; I < WORDS.size(); ++I) ROUND(L[I < BLOCKWORDS ? I % 4 : I - BLOCKWORDS], WORDS[I]);
    }
    uint64_t H = ROTL(L[0], 1) + ROTL(L[1], 7) + ROTL(L[2], 12) + ROTL(L[3], 18);
    H ^= H >> 33;
    H *= P2;
    H ^= H >> 29;
    H *= P3;
    H ^= H >> 32;
    return H;
}

}  // namespace

TEST(Replay, FrameHashFollowsTheDocumentedRuleAndSkipsRowPadding) {
    uint32_t STATE = 99;
    for (const auto& [W, H] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{8, 2}, std::pair{9, 2}, std::pair{17, 5}}) {
        gfx_image* IMG = PLATFORM::ALLOCIMAGE(W, H, 4);
        for (uint32_t I = 0; I < IMG->pitch * IMG->height; ++I) {
            STATE = STATE * 1103515245u + 12345u;
            PLATFORM::IMAGEPIXELS(IMG)[I] = static_cast<uint8_t>(STATE >> 16);
        }
        const uint64_t HASH = REPLAY::FRAMEHASH(IMG);
        EXPECT_EQ(HASH, DOCUMENTEDHASH(IMG)) << W << "x" << H;
        if (IMG->pitch > IMG->width * 4) {
            PLATFORM::IMAGEROW(IMG, 0)[IMG->width * 4] ^= 0xFF;  // padding
            EXPECT_EQ(REPLAY::FRAMEHASH(IMG), HASH) << W << "x" << H;
        }
        PLATFORM::IMAGEROW(IMG, IMG->height - 1)[IMG->width * 4 - 1] ^= 0x80;  // the last pixel's alpha
        EXPECT_NE(REPLAY::FRAMEHASH(IMG), HASH) << W << "x" << H;
        PLATFORM::FREEIMAGE(IMG);
    }
    EXPECT_EQ(REPLAY::FRAMEHASH(nullptr), 0u);
}
