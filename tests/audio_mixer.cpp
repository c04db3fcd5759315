// The mixer on the headless output, sample for sample against the model in
// support/SOUNDMODEL.h: volumes, pans, pitch, loops, fades with every curve,
// groups and master, saturation; then the ramps' click bound, the stealing
// rule, handles, a missing device and a flood of commands.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "SOUNDMODEL.h"

using namespace ORVEX;
using namespace ORVEX::AUDIO;
namespace H = ORVEX::HEADLESS;
using ORVEXTEST::SOUNDMODEL;

namespace {

constexpr int32_t BLOCK = 512;

SOUND NOISE(int64_t FRAMES, int32_t CHANNELS, uint32_t SEED, float AMPLITUDE = 0.5f) {
    std::mt19937 R(SEED);
    std::uniform_real_distribution<float> U(-AMPLITUDE, AMPLITUDE);
    std::vector<float> S(static_cast<size_t>(FRAMES * CHANNELS));
    for (float& V : S) V = U(R);
    SOUND OUT;
    EXPECT_TRUE(ISTRUE(OUT.CREATE(S.data(), FRAMES, CHANNELS)));
    return OUT;
}

SOUND CONSTANT(int64_t FRAMES, float VALUE) {
    std::vector<float> S(static_cast<size_t>(FRAMES), VALUE);
    SOUND OUT;
    EXPECT_TRUE(ISTRUE(OUT.CREATE(S.data(), FRAMES, 1)));
    return OUT;
}

int32_t SLOT(VOICE V) { return static_cast<int32_t>(V.ID() & 0xFF); }

// Grid steps of a fade of SECONDS, as the mixer rounds them.
int64_t STEPS(float SECONDS) { return std::llround(static_cast<double>(SECONDS) * MIXRATE / GRIDFRAMES); }

class MIXING : public ::testing::Test {
protected:
    void SetUp() override {
        H::RESET();
        // the mixer's own settings outlive the platform's reset
        MASTERVOLUME(1.0f);
        for (int32_t G = 1; G <= GROUPS; ++G) {
            GROUPVOLUME(static_cast<GROUP>(G), 1.0f);
            RESUMEGROUP(static_cast<GROUP>(G));
        }
        ASSERT_TRUE(ISTRUE(OPEN(BLOCK)));
    }
    void TearDown() override { CLOSE(); }

    // Pulls BLOCKS blocks, the model mixes as far, and the two must agree.
    void RUN(int64_t BLOCKS) {
        H::PULLAUDIO(BLOCKS);
        MODEL.RUNTO(H::AUDIOFRAMES());
    }
    void EXPECTSAME() {
        const std::vector<float> GOT = H::AUDIOSAMPLES();
        ASSERT_EQ(GOT.size(), MODEL.OUT.size());
        for (size_t I = 0; I < GOT.size(); ++I) {
            if (std::memcmp(&GOT[I], &MODEL.OUT[I], sizeof(float)) != 0) {
                FAIL() << "frame " << I / 2 << " channel " << I % 2 << ": mixed " << GOT[I] << ", model "
                       << MODEL.OUT[I];
            }
        }
    }
    SOUNDMODEL MODEL;
};

TEST_F(MIXING, VolumesPansAndChannelsMatchTheModel) {
    const SOUND MONO = NOISE(20000, 1, 1), STEREO = NOISE(15000, 2, 2);
    struct {
        const SOUND* S;
        float VOLUME, PAN;
    } const CASES[] = {{&MONO, 1.0f, 0.0f},  {&MONO, 0.5f, -1.0f}, {&MONO, 0.8f, 1.0f},   {&MONO, 0.3f, 0.37f},
                       {&STEREO, 1.0f, 0.0f}, {&STEREO, 0.7f, -0.6f}, {&STEREO, 1.5f, 0.25f}, {&STEREO, 0.0f, 0.0f}};
    for (const auto& C : CASES) {
        const VOICE V = C.S->PLAY({.VOLUME = C.VOLUME, .PAN = C.PAN});
        ASSERT_NE(V.ID(), 0u);
        MODEL.START(SLOT(V), *C.S, C.VOLUME, C.PAN);
    }
    RUN(10);
    const VOICE LATE = MONO.PLAY();
    MODEL.START(SLOT(LATE), MONO);
    RUN(3);
    EXPECTSAME();
}

TEST_F(MIXING, ChangesRampFromWhereTheyAre) {
    const SOUND MONO = NOISE(40000, 1, 3), STEREO = NOISE(40000, 2, 4);
    VOICE A = MONO.PLAY({.VOLUME = 0.9f});
    VOICE B = STEREO.PLAY({.VOLUME = 0.6f, .PAN = 0.5f});
    MODEL.START(SLOT(A), MONO, 0.9f);
    MODEL.START(SLOT(B), STEREO, 0.6f, 0.5f);
    RUN(3);
    A.VOLUME(0.2f);
    A.PAN(-0.8f);
    B.PAN(-0.3f);
    MASTERVOLUME(0.7f);
    MODEL.VOLUME(SLOT(A), 0.2f);
    MODEL.PAN(SLOT(A), -0.8f);
    MODEL.PAN(SLOT(B), -0.3f);
    MODEL.MASTERVOLUME(0.7f);
    RUN(1);
    GROUPVOLUME(GROUP::EFFECTS, 0.5f);  // both are effects
    MODEL.GROUPVOLUME(1, 0.5f);
    RUN(2);
    EXPECTSAME();
}

TEST_F(MIXING, PitchAndLoopPointsMatchTheModel) {
    SOUND MONO = NOISE(3000, 1, 5), STEREO = NOISE(2500, 2, 6);
    MONO.LOOPSTART(700);
    MONO.LOOPEND(2100);
    struct {
        const SOUND* S;
        float PITCH;
        bool LOOP;
    } const CASES[] = {{&MONO, 1.5f, true}, {&MONO, 0.73f, true}, {&MONO, 3.9f, false}, {&STEREO, 1.25f, true},
                       {&STEREO, 0.5f, false}, {&MONO, 1.0f, true}, {&STEREO, 16.0f, true}};
    std::vector<VOICE> V;
    for (const auto& C : CASES) {
        V.push_back(C.S->PLAY({.PITCH = C.PITCH, .LOOP = TOBOOLEAN(C.LOOP)}));
        MODEL.START(SLOT(V.back()), *C.S, 1, 0, C.PITCH, C.LOOP);
    }
    RUN(6);
    // back to 1 from a fractional position still reads between frames
    V[0].PITCH(1.0f);
    MODEL.PITCH(SLOT(V[0]), 1.0f);
    RUN(4);
    EXPECTSAME();
    EXPECT_FALSE(ISTRUE(VOICE(3u << 8 | 2u).PLAYING()));  // a stale generation names nothing
}

TEST_F(MIXING, FadesFollowEveryCurve) {
    // one voice per curve, each fading from 0.9 to 0.1 or out to silence
    const SOUND S = NOISE(60000, 1, 7, 0.2f);
    std::vector<VOICE> V;
    for (int32_t E = 0; E < 19; ++E) {
        V.push_back(S.PLAY({.VOLUME = 0.9f, .PAN = -0.9f + 0.1f * static_cast<float>(E)}));
        MODEL.START(SLOT(V.back()), S, 0.9f, -0.9f + 0.1f * static_cast<float>(E));
    }
    RUN(2);
    for (int32_t E = 0; E < 19; ++E) {
        const auto CURVE = static_cast<EFFECT::EASING>(E);
        const int32_t N = SLOT(V[static_cast<size_t>(E)]);
        if (E % 2) {
            V[static_cast<size_t>(E)].FADEOUT(0.05f, CURVE);
            MODEL.FADE(N, 0.0f, STEPS(0.05f), EFFECT::EASINGFUNC::CURVE(CURVE), true);
        } else {
            V[static_cast<size_t>(E)].FADE(0.1f, 0.08f, CURVE);
            MODEL.FADE(N, 0.1f, STEPS(0.08f), EFFECT::EASINGFUNC::CURVE(CURVE), false);
        }
    }
    RUN(12);
    EXPECTSAME();
    // the faded-out voices have ended, the others play on
    EXPECT_FALSE(ISTRUE(V[1].PLAYING()));
    EXPECT_TRUE(ISTRUE(V[0].PLAYING()));
    EXPECT_FLOAT_EQ(V[0].VOLUME(), 0.1f);
}

TEST_F(MIXING, FadeInPauseResumeAndGroupsMatchTheModel) {
    const SOUND A = NOISE(50000, 1, 8), B = NOISE(50000, 2, 9);
    const VOICE FX = A.PLAY({.VOLUME = 0.8f, .FADEIN = 0.032f, .FADEEASING = EFFECT::EASING::CUBICOUT});
    MODEL.START(SLOT(FX), A, 0.8f);
    MODEL.FADEIN(SLOT(FX), 0.8f, STEPS(0.032f), EFFECT::EASINGFUNC::CUBICOUT);
    VOICE UI = B.PLAY({.GROUP = GROUP::UI});
    MODEL.START(SLOT(UI), B, 1, 0, 1, false, 3);
    RUN(3);
    PAUSEGROUP(GROUP::EFFECTS);
    UI.PAUSE();
    MODEL.PAUSEGROUP(1, true);
    MODEL.PAUSE(SLOT(UI));
    RUN(2);
    // a voice started in a paused group waits at its first frame
    const VOICE LATE = A.PLAY({.PAN = 0.4f});
    MODEL.START(SLOT(LATE), A, 1, 0.4f);
    RUN(1);
    RESUMEGROUP(GROUP::EFFECTS);
    UI.RESUME();
    MODEL.PAUSEGROUP(1, false);
    MODEL.RESUME(SLOT(UI));
    RUN(3);
    EXPECTSAME();
    EXPECT_FALSE(ISTRUE(UI.PAUSED()));
}

TEST_F(MIXING, SumsSaturateInsteadOfWrapping) {
    const SOUND UP = CONSTANT(4000, 0.75f), DOWN = CONSTANT(4000, -0.75f);
    for (int I = 0; I < 2; ++I) MODEL.START(SLOT(UP.PLAY({.PAN = -1.0f})), UP, 1, -1.0f);
    for (int I = 0; I < 2; ++I) MODEL.START(SLOT(DOWN.PLAY({.PAN = 1.0f})), DOWN, 1, 1.0f);
    RUN(4);
    EXPECTSAME();
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    EXPECT_EQ(OUT[2 * 1000], 1.0f);
    EXPECT_EQ(OUT[2 * 1000 + 1], -1.0f);
}

TEST_F(MIXING, BlockSizesThatAreNoMultipleOfTheGridGiveTheSameSound) {
    const SOUND S = NOISE(9000, 2, 10);
    S.PLAY({.PAN = 0.3f, .PITCH = 1.1f});
    H::PULLAUDIO(20);
    const std::vector<float> WHOLE = H::AUDIOSAMPLES();
    CLOSE();
    ASSERT_TRUE(ISTRUE(OPEN(500)));
    S.PLAY({.PAN = 0.3f, .PITCH = 1.1f});
    H::PULLAUDIO(20);
    const std::vector<float> ODD = H::AUDIOSAMPLES();
    ASSERT_EQ(ODD.size(), 20u * 500 * 2);
    EXPECT_EQ(0, std::memcmp(WHOLE.data(), ODD.data(), ODD.size() * sizeof(float)));
}

// Largest change from one frame to the next in either channel.
float LARGESTSTEP(const std::vector<float>& S) {
    float MAX = 0.0f;
    for (size_t I = 2; I < S.size(); ++I) MAX = std::max(MAX, std::fabs(S[I] - S[I - 2]));
    return MAX;
}

TEST_F(MIXING, StartsStopsPausesAndStealsNeverClick) {
    // full scale, constant: without ramps every start and stop would be a
    // step of 1 (a stereo sound keeps 1 on both sides in the middle)
    std::vector<float> ONES(48000 * 2, 1.0f);
    SOUND FULL;
    ASSERT_TRUE(ISTRUE(FULL.CREATE(ONES.data(), 48000, 2)));
    const float BOUND = 1.0f / RAMPFRAMES + 1e-6f;
    VOICE V = FULL.PLAY();
    H::PULLAUDIO(2);
    V.PAUSE();
    H::PULLAUDIO(2);
    V.RESUME();
    H::PULLAUDIO(2);
    V.VOLUME(0.0f);
    H::PULLAUDIO(2);
    V.VOLUME(1.0f);
    H::PULLAUDIO(2);
    V.STOP();
    H::PULLAUDIO(2);
    // a voice that gives way ramps out as the new one ramps in
    std::vector<VOICE> ALL;
    for (int32_t I = 0; I < MAXVOICES; ++I) ALL.push_back(FULL.PLAY({.VOLUME = 1.0f / MAXVOICES}));
    H::PULLAUDIO(2);
    FULL.PLAY({.VOLUME = 1.0f});
    H::PULLAUDIO(2);
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    EXPECT_LE(LARGESTSTEP(OUT), BOUND);
    EXPECT_EQ(OUT[2 * 700], 1.0f);          // it did play at full scale
    EXPECT_EQ(OUT[2 * (2 * BLOCK + 600)], 0.0f);  // and was held silent while paused
}

TEST_F(MIXING, AFullHouseGivesWayByPriorityThenAge) {
    const SOUND S = NOISE(48000, 1, 11);
    std::vector<VOICE> V;
    for (int32_t I = 0; I < MAXVOICES; ++I) V.push_back(S.PLAY({.PRIORITY = I == 5 || I == 9 ? 0 : 10}));
    for (const VOICE& E : V) ASSERT_NE(E.ID(), 0u);
    EXPECT_EQ(VOICECOUNT(), MAXVOICES);
    // the two lowest give way, the older first
    const VOICE A = S.PLAY({.PRIORITY = 5});
    EXPECT_NE(A.ID(), 0u);
    EXPECT_TRUE(ISTRUE(V[5].PLAYING()));  // still ramping out until the next pull
    H::PULLAUDIO(2);
    EXPECT_FALSE(ISTRUE(V[5].PLAYING()));
    EXPECT_TRUE(ISTRUE(V[9].PLAYING()));
    const VOICE B = S.PLAY({.PRIORITY = 0});
    EXPECT_NE(B.ID(), 0u);
    H::PULLAUDIO(2);
    EXPECT_FALSE(ISTRUE(V[9].PLAYING()));
    // now only priority 10 and the two newcomers (5 and 0): 0 gives way to 0, nothing gives way to -1
    EXPECT_EQ(S.PLAY({.PRIORITY = -1}).ID(), 0u);
    const VOICE C = S.PLAY({.PRIORITY = 0});
    EXPECT_NE(C.ID(), 0u);
    H::PULLAUDIO(2);
    EXPECT_FALSE(ISTRUE(B.PLAYING()));
    EXPECT_TRUE(ISTRUE(A.PLAYING()));
    EXPECT_EQ(VOICECOUNT(), MAXVOICES);
}

TEST_F(MIXING, HandlesNameTheirVoiceOnlyAndEndWithIt) {
    const SOUND S = NOISE(1000, 1, 12);
    VOICE V = S.PLAY({.VOLUME = 0.5f});
    EXPECT_TRUE(ISTRUE(V.PLAYING()));
    EXPECT_FLOAT_EQ(V.VOLUME(), 0.5f);
    H::PULLAUDIO(3);  // 1000 frames have run out
    EXPECT_FALSE(ISTRUE(V.PLAYING()));
    // the slot's next voice has a new handle; the old one stays dead
    const VOICE W = S.PLAY();
    EXPECT_NE(W.ID(), V.ID());
    EXPECT_EQ(W.ID() & 0xFF, V.ID() & 0xFF);
    EXPECT_FALSE(ISTRUE(V.STOP()));
    V.VOLUME(1.0f);
    EXPECT_TRUE(ISTRUE(W.PLAYING()));
    EXPECT_FLOAT_EQ(W.VOLUME(), 1.0f);
    VOICE NONE;
    EXPECT_FALSE(ISTRUE(NONE.PAUSE()));
    // an empty sound plays nothing
    EXPECT_EQ(SOUND().PLAY().ID(), 0u);
    // out-of-range settings are brought into range
    VOICE ODD = S.PLAY({.VOLUME = NAN, .PAN = 7.0f, .PITCH = -3.0f});
    EXPECT_EQ(ODD.VOLUME(), 0.0f);
    EXPECT_EQ(ODD.PAN(), 1.0f);
    EXPECT_EQ(ODD.PITCH(), MINPITCH);
}

TEST_F(MIXING, AFloodOfCommandsIsAppliedInOrder) {
    const SOUND S = CONSTANT(48000, 0.5f);
    VOICE V = S.PLAY();
    // far more than the queue holds, before a single pull
    for (int32_t I = 0; I < 3 * 4096; ++I) V.VOLUME(static_cast<float>(I % 7) / 7.0f);
    V.VOLUME(0.25f);
    H::PULLAUDIO(4);
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    const float MID = static_cast<float>(std::cos(0.78539816339744830962));
    EXPECT_EQ(OUT.back(), 0.5f * (1.0f * 0.25f * 1.0f * 1.0f * MID));
}

TEST(SOUNDOUTPUT, WithoutADeviceTheGameRunsSilently) {
    H::RESET();
    H::FAILNEXTAUDIO();
    const SOUND S = CONSTANT(1000, 0.5f);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const VOICE V = S.PLAY();
    const VOICE W = S.PLAY();  // not tried again
    const std::string OUT = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(OUT, "");
    EXPECT_EQ(V.ID(), 0u);
    EXPECT_EQ(W.ID(), 0u);
    EXPECT_FALSE(ISTRUE(ISOPEN()));
    const std::string LINE = STATUS();
    EXPECT_NE(LINE.find("sound off"), std::string::npos) << LINE;
    EXPECT_EQ(LINE.find('\n'), std::string::npos);
    // settings made meanwhile hold once a device is there
    MASTERVOLUME(0.5f);
    EXPECT_TRUE(ISTRUE(OPEN()));
    EXPECT_NE(STATUS().find("sound on: 48000 Hz"), std::string::npos) << STATUS();
    S.PLAY({.PAN = -1.0f});
    H::PULLAUDIO(1);
    EXPECT_EQ(H::AUDIOSAMPLES()[2 * 300], 0.25f);
    CLOSE();
}

TEST(SOUNDOUTPUT, TheClockPullsTheBlocksAsTheyFallDue) {
    H::RESET();
    ASSERT_TRUE(ISTRUE(OPEN(480)));  // 10 ms blocks
    EXPECT_EQ(H::AUDIOFRAMES(), 0);
    H::ADVANCE(0.0099);
    EXPECT_EQ(H::AUDIOFRAMES(), 0);
    H::ADVANCE(0.0001);
    EXPECT_EQ(H::AUDIOFRAMES(), 480);
    for (int I = 0; I < 1000; ++I) sys_sleep(1, 1);  // a second in milliseconds
    EXPECT_EQ(H::AUDIOFRAMES(), 48000 + 480);
    CLOSE();
    H::ADVANCE(1.0);
    EXPECT_EQ(H::AUDIOFRAMES(), 48000 + 480);
    // the platform taking the output away is noticed, and the next PLAY reopens it
    ASSERT_TRUE(ISTRUE(OPEN()));
    H::RESET();
    EXPECT_FALSE(ISTRUE(ISOPEN()));
    EXPECT_NE(CONSTANT(100, 0.1f).PLAY().ID(), 0u);
    EXPECT_TRUE(ISTRUE(ISOPEN()));
}

}  // namespace
