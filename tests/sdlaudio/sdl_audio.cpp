// Sound through SDL2: each test picks SDL's audio driver before the first
// sound call (every test runs in a process of its own).
#include <gtest/gtest.h>

#include <ORVEX.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::AUDIO;
using namespace std::chrono_literals;

namespace {

SOUND CONSTANT(int64_t FRAMES, float VALUE) {
    const std::vector<float> S(static_cast<size_t>(FRAMES), VALUE);
    SOUND OUT;
    EXPECT_TRUE(ISTRUE(OUT.CREATE(S.data(), FRAMES, 1)));
    return OUT;
}

TEST(SDLSOUND, TheDummyDriverPullsFromItsOwnThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(ISTRUE(OPEN()));
    EXPECT_NE(STATUS().find("sound on: 48000 Hz stereo"), std::string::npos) << STATUS();
    EXPECT_EQ(STATUS().find("game's clock"), std::string::npos);
    const VOICE V = CONSTANT(2400, 0.5f).PLAY();  // 50 ms
    ASSERT_NE(V.ID(), 0u);
    for (int I = 0; I < 100 && ISTRUE(V.PLAYING()); ++I) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(ISTRUE(V.PLAYING()));
    CLOSE();
    EXPECT_FALSE(ISTRUE(ISOPEN()));
}

TEST(SDLSOUND, TheDiskDriverRecordsWhatWasMixed) {
    const std::string PATH = ::testing::TempDir() + "orvex-sdl-disk-audio.raw";
    std::remove(PATH.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", PATH.c_str(), 1);
    ASSERT_TRUE(ISTRUE(OPEN()));
    CONSTANT(48000, 0.5f).PLAY({.PAN = -1.0f});
    std::this_thread::sleep_for(300ms);
    CLOSE();
    std::ifstream IN(PATH, std::ios::binary);
    const std::vector<char> BYTES((std::istreambuf_iterator<char>(IN)), std::istreambuf_iterator<char>());
    ASSERT_GE(BYTES.size(), size_t{8 * 4096});
    std::vector<float> S(BYTES.size() / 4);
    std::memcpy(S.data(), BYTES.data(), S.size() * 4);
    // left at half scale once the start's ramp is over, right silent
    size_t FULL = 0;
    for (size_t I = 0; I + 1 < S.size(); I += 2) {
        FULL += S[I] == 0.5f ? 1 : 0;
        ASSERT_EQ(S[I + 1], 0.0f) << "frame " << I / 2;
    }
    EXPECT_GT(FULL, size_t{4096});
    std::remove(PATH.c_str());
}

// A game on a machine without sound: it starts, plays nothing, and ends.
int32_t FRAMES = 0;
void ONFRAME(float, ENGINE::INPUTEVENT, ENGINE::EVENT&) {
    static const SOUND BEEP = CONSTANT(480, 0.3f);
    EXPECT_EQ(BEEP.PLAY().ID(), 0u);
    if (++FRAMES == 10) ENGINE::SHUTDOWN(BOOLEAN::TRUE);
}
void ONINIT() {
    const int32_t S = ENGINE::NEWGAMESCREEN();
    ENGINE::GAMESCREENS[S].ONFRAME += ONFRAME;
    ENGINE::SHOW(S);
}

TEST(SDLSOUND, WithoutADeviceTheGameRunsSilently) {
    // ALSA with a configuration that knows no card: a server without sound,
    // where the ALSA library would print a dozen lines of its own
    const std::string CONFIG = ::testing::TempDir() + "orvex-no-cards.conf";
    std::ofstream(CONFIG).close();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", CONFIG.c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ISTRUE(OPEN()));
    ENGINE::ONINITIALIZE += ONINIT;
    EXPECT_TRUE(ISTRUE(ENGINE::INITIALIZE(64, 48, BOOLEAN::FALSE, 0)));
    EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(FRAMES, 10);
    const std::string LINE = STATUS();
    EXPECT_EQ(LINE.rfind("sound off: ", 0), 0u) << LINE;
    EXPECT_NE(LINE.find("the game runs silently"), std::string::npos) << LINE;
}

}  // namespace
