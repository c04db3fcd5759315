// Streamed music on the headless output: a loop's seam sample for sample
// against vorbisfile's decode of the file, conversion while streaming
// against conversion of the whole file, a cross-fade against the model, the
// memory a long music takes, and damaged files.
#include <gtest/gtest.h>
#include <malloc.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "SOUNDFILES.h"
#include "VORBISFILE.h"
#include "SOUNDMODEL.h"

using namespace ORVEX;
using namespace ORVEX::AUDIO;
namespace H = ORVEX::HEADLESS;
using ORVEXTEST::ENCODE;
using ORVEXTEST::SIGNAL;

namespace {

// Vorbis is lossy, so the tests compare the output with a decode of these bytes and not with the
// SIGNAL that went in.
std::vector<uint8_t> OGG(int64_t FRAMES, int CHANNELS, int RATE, uint32_t SEED, double HZ = 440.0) {
    return ENCODE(SIGNAL(FRAMES, CHANNELS, RATE, HZ, 0.6f, SEED), CHANNELS, RATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3);
}


// Decoded Vorbis can overshoot full scale, while the output is held to -1..1; expected samples get
// the same limit before an exact comparison.
float CLAMPED(float V) { return V > 1.0f ? 1.0f : (V < -1.0f ? -1.0f : V); }

class STREAMING : public ::testing::Test {
protected:
    void SetUp() override {
        H::RESET();
        ASSERT_TRUE(ISTRUE(OPEN(512)));
    }
    void TearDown() override { CLOSE(); }
};

TEST_F(STREAMING, ALoopsSeamIsExact) {
    const std::vector<uint8_t> FILE = OGG(60000, 2, MIXRATE, 1);
    const std::vector<float> DECODED = VORBISFILE(FILE);
    const int64_t N = static_cast<int64_t>(DECODED.size() / 2), FROM = 12345;
    MUSIC M;
    ASSERT_TRUE(ISTRUE(M.OPENMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    EXPECT_EQ(M.FRAMES(), N);
    EXPECT_EQ(M.RATE(), MIXRATE);
    M.LOOPSTART(FROM);
    const VOICE V = M.PLAY();  // looping, group MUSIC: gain 1 once the start's ramp is over
    ASSERT_NE(V.ID(), 0u);
    H::PULLAUDIO(300);  // 2.6 loops
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    for (int64_t I = RAMPFRAMES; I < static_cast<int64_t>(OUT.size() / 2); ++I) {
        // The first pass plays the file from frame 0, later passes only FROM..N-1. With N = 60000
        // a pass after the first is 47655 frames long: output frames 60000 and 107655 both map to
        // file frame 12345. The 300 blocks of 512 frames reach 153600, so the seam is crossed
        // twice.
        const int64_t AT = I < N ? I : FROM + (I - N) % (N - FROM);
        for (int C = 0; C < 2; ++C) {
            const float WANT = CLAMPED(DECODED[static_cast<size_t>(AT * 2 + C)]);
            if (OUT[static_cast<size_t>(I * 2 + C)] != WANT) {
                FAIL() << "frame " << I << " (file frame " << AT << ") channel " << C << ": " << OUT[static_cast<size_t>(I * 2 + C)]
                       << " instead of " << WANT;
            }
        }
    }
    EXPECT_TRUE(ISTRUE(V.PLAYING()));
}

TEST_F(STREAMING, ConvertingWhileStreamingGivesTheWholeFilesConversion) {
    const std::vector<uint8_t> FILE = OGG(50000, 2, 44100, 2);
    SOUND WHOLE;
    ASSERT_TRUE(ISTRUE(WHOLE.LOADFROMMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    MUSIC M;
    ASSERT_TRUE(ISTRUE(M.OPENMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    // Both lengths count frames after conversion to the mix rate, not the 50000 frames in the
    // file.
    EXPECT_EQ(M.FRAMES(), WHOLE.FRAMES());
    const VOICE V = M.PLAY({.LOOP = BOOLEAN::FALSE, .GROUP = GROUP::MUSIC});
    // 50000 frames at 44100 Hz become about 54422 at 48000 Hz; 120 blocks give 61440, leaving a
    // stretch of silence to check behind the end.
    H::PULLAUDIO(120);
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    for (int64_t I = 2 * RAMPFRAMES; I < WHOLE.FRAMES() * 2; ++I) {
        ASSERT_EQ(OUT[static_cast<size_t>(I)], CLAMPED(WHOLE.SAMPLES()[I])) << "sample " << I;
    }
    for (size_t I = static_cast<size_t>(WHOLE.FRAMES() * 2); I < OUT.size(); ++I) ASSERT_EQ(OUT[I], 0.0f);
    EXPECT_FALSE(ISTRUE(V.PLAYING()));  // it has ended
}

TEST_F(STREAMING, ACrossFadeStartsBothFadesOnOneFrame) {
    const std::vector<uint8_t> A = OGG(40000, 2, MIXRATE, 3, 300.0), B = OGG(40000, 2, MIXRATE, 4, 550.0);
    MUSIC FIRST, SECOND;
    ASSERT_TRUE(ISTRUE(FIRST.OPENMEMORY(A.data(), static_cast<int64_t>(A.size()))));
    ASSERT_TRUE(ISTRUE(SECOND.OPENMEMORY(B.data(), static_cast<int64_t>(B.size()))));
    // the model plays the same frames from memory
    SOUND SA, SB;
    ASSERT_TRUE(ISTRUE(SA.LOADFROMMEMORY(A.data(), static_cast<int64_t>(A.size()))));
    ASSERT_TRUE(ISTRUE(SB.LOADFROMMEMORY(B.data(), static_cast<int64_t>(B.size()))));
    ORVEXTEST::SOUNDMODEL MODEL;
    const VOICE OLD = FIRST.PLAY({.VOLUME = 0.8f, .PAN = 0.2f, .LOOP = BOOLEAN::TRUE, .GROUP = GROUP::MUSIC});
    // The low byte of a voice's ID is its slot, and the model is given the same one.
    MODEL.START(static_cast<int32_t>(OLD.ID() & 0xFF), SA, 0.8f, 0.2f, 1, true, 2);
    H::PULLAUDIO(4);
    // The model has to stand at the frame the mixer has reached before the cross-fade is entered,
    // or its fades would begin elsewhere.
    MODEL.RUNTO(H::AUDIOFRAMES());
    const VOICE NEW = CROSSFADE(OLD, SECOND, 0.25f, EFFECT::EASING::EASEINOUT,
                                {.VOLUME = 0.9f, .PAN = -0.1f, .LOOP = BOOLEAN::TRUE, .GROUP = GROUP::MUSIC});
    ASSERT_NE(NEW.ID(), 0u);
    // Fades advance in steps of GRIDFRAMES frames, so the 12000 frames of a quarter second are
    // turned into a whole number of steps.
    const int64_t STEPS = std::llround(0.25 * MIXRATE / GRIDFRAMES);
    // No RUNTO comes between this fade and the FADEIN below, which puts both on one frame of the
    // model.
    MODEL.FADE(static_cast<int32_t>(OLD.ID() & 0xFF), 0.0f, STEPS, EFFECT::EASINGFUNC::EASEINOUT, true);
    const int32_t SLOT = static_cast<int32_t>(NEW.ID() & 0xFF);
    MODEL.START(SLOT, SB, 0.9f, -0.1f, 1, true, 2);
    MODEL.FADEIN(SLOT, 0.9f, STEPS, EFFECT::EASINGFUNC::EASEINOUT);
    // 40 blocks are 20480 frames, past the 12000 of the fade, so the old voice has ended while the
    // new one still loops.
    H::PULLAUDIO(40);
    MODEL.RUNTO(H::AUDIOFRAMES());
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    ASSERT_EQ(OUT.size(), MODEL.OUT.size());
    for (size_t I = 0; I < OUT.size(); ++I) ASSERT_EQ(OUT[I], MODEL.OUT[I]) << "frame " << I / 2;
    EXPECT_FALSE(ISTRUE(OLD.PLAYING()));
    EXPECT_TRUE(ISTRUE(NEW.PLAYING()));
    // with nothing to fade from, the new music just fades in
    EXPECT_NE(CROSSFADE(VOICE{}, FIRST, 0.1f).ID(), 0u);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A constant instead of a compiled-out test keeps the body building under the sanitizers too; it
// is skipped at run time.
constexpr bool PLAINHEAP = false;
#else
constexpr bool PLAINHEAP = true;
#endif

TEST_F(STREAMING, ALongMusicIsNeverWholeInMemory) {
    if (!PLAINHEAP) GTEST_SKIP() << "the sanitizers keep a heap of their own";
    const std::string PATH = ::testing::TempDir() + "orvex-long-music.ogg";
    {
        const std::vector<uint8_t> FILE = OGG(48000 * 60, 1, MIXRATE, 5);
        std::FILE* F = std::fopen(PATH.c_str(), "wb");
        ASSERT_NE(F, nullptr);
        std::fwrite(FILE.data(), 1, FILE.size(), F);
        std::fclose(F);
    }
    // Kept output would itself grow by some 23 MB over this minute of stereo floats and drown the
    // figure being measured.
    H::KEEPAUDIO(false);
    MUSIC M;
    ASSERT_TRUE(ISTRUE(M.OPENFILE(PATH)));
    // Taken after opening, so only what playing adds is counted.
    const size_t BEFORE = mallinfo2().uordblks;
    const VOICE V = M.PLAY({.LOOP = BOOLEAN::FALSE});
    size_t PEAK = 0;
    // A minute needs 5625 blocks of 512 frames; the bound of 6000 stops the loop if the voice
    // never ends.
    for (int I = 0; I < 6000 && ISTRUE(V.PLAYING()); ++I) {
        H::PULLAUDIO(1);
        PEAK = std::max(PEAK, mallinfo2().uordblks);
    }
    EXPECT_FALSE(ISTRUE(V.PLAYING()));
    // A stream that broke off early would use little memory as well, so the full length must have
    // been played.
    EXPECT_GE(H::AUDIOFRAMES(), 48000 * 60);
    // the whole of it decoded would take 11.5 MB
    EXPECT_LT(PEAK - BEFORE, size_t{2} << 20);
    std::remove(PATH.c_str());
}

TEST_F(STREAMING, DamagedMusicEndsWhereTheDamageIs) {
    std::vector<uint8_t> FILE = OGG(60000, 2, MIXRATE, 6);
    // XOR with a nonzero value changes each of the 200 bytes for certain. They lie mid-file, clear
    // of the headers at the front, so opening still succeeds.
    for (size_t I = FILE.size() / 2; I < FILE.size() / 2 + 200; ++I) FILE[I] ^= 0xA5;
    MUSIC M;
    ASSERT_TRUE(ISTRUE(M.OPENMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    testing::internal::CaptureStderr();
    // Looping is asked for on purpose: the voice must end at the damage and not jump back to the
    // start.
    const VOICE V = M.PLAY({.LOOP = BOOLEAN::TRUE});
    H::PULLAUDIO(200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(ISTRUE(V.PLAYING()));
    const std::vector<float> OUT = H::AUDIOSAMPLES();
    // Frame 10000 lies well ahead of the damage and must still sound; the last sample, long after
    // it, must be silent.
    EXPECT_NE(OUT[2 * 10000], 0.0f);
    EXPECT_EQ(OUT.back(), 0.0f);
}

}  // namespace
