// The mixer with a device that pulls from a thread of its own (the headless
// output in its threaded mode, at the pace of real time): a game thread
// hammering every call while the pulls run, and a 200 ms stall of the game
// that must not disturb a single sample of the voices already playing.
// Labelled "threads": the tsan preset runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "SOUNDFILES.h"

using namespace ORVEX;
using namespace ORVEX::AUDIO;
namespace H = ORVEX::HEADLESS;
using namespace std::chrono_literals;

namespace {

class THREADED : public ::testing::Test {
protected:
    void SetUp() override {
        H::RESET();
        H::AUDIOTHREAD(true);
        // the mixer's own settings outlive the platform's reset
        MASTERVOLUME(1.0f);
        for (int32_t G = 1; G <= GROUPS; ++G) {
            GROUPVOLUME(static_cast<GROUP>(G), 1.0f);
            RESUMEGROUP(static_cast<GROUP>(G));
        }
    }
    void TearDown() override { CLOSE(); }
};

TEST_F(THREADED, AGameHammeringTheMixerWhileItPulls) {
    ASSERT_TRUE(ISTRUE(OPEN(256)));
    EXPECT_EQ(STATUS().find("game's clock"), std::string::npos) << STATUS();
    std::vector<SOUND> SOUNDS(3);
    ASSERT_TRUE(ISTRUE(SOUNDS[0].CREATE(ORVEXTEST::SIGNAL(3000, 1, MIXRATE).data(), 3000, 1)));
    ASSERT_TRUE(ISTRUE(SOUNDS[1].CREATE(ORVEXTEST::SIGNAL(9000, 2, 44100).data(), 9000, 2, 44100)));
    ASSERT_TRUE(ISTRUE(SOUNDS[2].CREATE(ORVEXTEST::SIGNAL(500, 1, MIXRATE, 3000).data(), 500, 1)));
    const std::vector<uint8_t> FILE =
        ORVEXTEST::ENCODE(ORVEXTEST::SIGNAL(30000, 2, 44100), 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.2);
    MUSIC TRACK;
    ASSERT_TRUE(ISTRUE(TRACK.OPENMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    VOICE SONG = TRACK.PLAY();
    std::mt19937 R(7);
    std::vector<VOICE> V;
    const auto UNTIL = std::chrono::steady_clock::now() + 800ms;
    for (int64_t I = 0; std::chrono::steady_clock::now() < UNTIL; ++I) {
        const float X = std::uniform_real_distribution<float>(-1, 1)(R);
        VOICE& ANY = V.empty() ? SONG : V[R() % V.size()];
        switch (R() % 12) {
            case 0: case 1: case 2:
                V.push_back(SOUNDS[R() % 3].PLAY({.VOLUME = 0.1f + std::fabs(X), .PAN = X, .PITCH = 1.0f + X / 2,
                                                  .LOOP = TOBOOLEAN(R() % 4 == 0), .PRIORITY = static_cast<int32_t>(R() % 3)}));
                break;
            case 3: ANY.VOLUME(std::fabs(X)); break;
            case 4: ANY.PAN(X); break;
            case 5: ANY.PITCH(1.0f + X); break;
            case 6: ANY.STOP(); break;
            case 7: ANY.FADEOUT(0.05f, static_cast<EFFECT::EASING>(R() % 19)); break;
            case 8: R() % 2 ? ANY.PAUSE() : ANY.RESUME(); break;
            case 9: GROUPVOLUME(GROUP::EFFECTS, std::fabs(X)); break;
            case 10: MASTERVOLUME(0.5f + std::fabs(X) / 2); break;
            case 11:
                if (R() % 50 == 0) SONG = CROSSFADE(SONG, TRACK, 0.1f);
                if (R() % 200 == 0) PAUSEGROUP(GROUP::EFFECTS);
                if (R() % 200 == 1) RESUMEGROUP(GROUP::EFFECTS);
                break;
        }
        if (V.size() > 400) V.erase(V.begin(), V.begin() + 200);
        if (I % 64 == 0) std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(VOICECOUNT(), 0);
    CLOSE();
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    EXPECT_GT(OUT.size(), size_t{2 * 48000 / 2});
    for (const float S : OUT) ASSERT_TRUE(S >= -1.0f && S <= 1.0f);
}

TEST_F(THREADED, AStalledGameDisturbsNoVoiceAlreadyPlaying) {
    ASSERT_TRUE(ISTRUE(OPEN(512)));
    // a 1 kHz sine looping on the left, a music looping on the right
    const int32_t LOOP = 4800;
    std::vector<float> SINE(LOOP);
    for (int32_t I = 0; I < LOOP; ++I) SINE[static_cast<size_t>(I)] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979323846 * I / 48));
    SOUND TONE;
    ASSERT_TRUE(ISTRUE(TONE.CREATE(SINE.data(), LOOP, 1)));
    const std::vector<uint8_t> FILE =
        ORVEXTEST::ENCODE(ORVEXTEST::SIGNAL(48000, 1, MIXRATE, 220), 1, MIXRATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3);
    SOUND MUSICFRAMES;  // the same frames, decoded whole
    ASSERT_TRUE(ISTRUE(MUSICFRAMES.LOADFROMMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    MUSIC TRACK;
    ASSERT_TRUE(ISTRUE(TRACK.OPENMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    ASSERT_NE(TONE.PLAY({.PAN = -1.0f, .LOOP = BOOLEAN::TRUE}).ID(), 0u);
    ASSERT_NE(TRACK.PLAY({.PAN = 1.0f, .LOOP = BOOLEAN::TRUE, .GROUP = GROUP::MUSIC}).ID(), 0u);
    std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);  // the game's long frame
    std::this_thread::sleep_for(100ms);
    CLOSE();
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    ASSERT_GT(OUT.size(), size_t{2 * 48000 * 3 / 10});
    // each voice from its first frame on (a multiple of the block), after the start's ramp
    const auto CHECK = [&OUT](int C, const float* DATA, int64_t FRAMES, const char* WHAT) {
        size_t FIRST = 0;
        while (FIRST < OUT.size() / 2 && OUT[FIRST * 2 + static_cast<size_t>(C)] == 0.0f) ++FIRST;
        ASSERT_LT(FIRST, OUT.size() / 2) << WHAT << " never sounded";
        const size_t START = FIRST - 1;
        ASSERT_EQ(START % 512, 0u) << WHAT;
        for (size_t K = RAMPFRAMES; START + K < OUT.size() / 2; ++K) {
            const float WANT = DATA[K % static_cast<size_t>(FRAMES)];
            if (OUT[(START + K) * 2 + static_cast<size_t>(C)] != (WANT > 1 ? 1 : (WANT < -1 ? -1 : WANT))) {
                FAIL() << WHAT << " differs " << K << " frames in (" << 1000.0 * static_cast<double>(K) / 48000 << " ms)";
            }
        }
    };
    CHECK(0, TONE.SAMPLES(), TONE.FRAMES(), "the sine");
    CHECK(1, MUSICFRAMES.SAMPLES(), MUSICFRAMES.FRAMES(), "the music");
}

}  // namespace
