// The resampler's stated quality, measured against exact sines, side by side
// with libsamplerate at its medium quality, the setting with the same 90 %
// passband; and conversion in pieces against conversion in one go.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <samplerate.h>

#include <cmath>
#include <random>
#include <vector>

using ORVEX::AUDIO::RESAMPLER;

namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<float> SINE(int64_t FRAMES, double HZ, int RATE, double AMPLITUDE = 0.5) {
    std::vector<float> S(static_cast<size_t>(FRAMES));
    for (int64_t I = 0; I < FRAMES; ++I) S[static_cast<size_t>(I)] = static_cast<float>(AMPLITUDE * std::sin(2 * PI * HZ * static_cast<double>(I) / RATE));
    return S;
}

std::vector<float> OURS(const std::vector<float>& IN, int FROM, int TO) {
    RESAMPLER R;
    EXPECT_TRUE(R.SETUP(FROM, TO, 1));
    std::vector<float> OUT;
    R.PUSH(IN.data(), static_cast<int64_t>(IN.size()), OUT);
    R.FINISH(OUT);
    return OUT;
}

std::vector<float> LIBSAMPLERATE(const std::vector<float>& IN, int FROM, int TO) {
    std::vector<float> OUT(static_cast<size_t>(RESAMPLER::OUTPUTFRAMES(static_cast<int64_t>(IN.size()), FROM, TO)) + 64);
    SRC_DATA D{};
    D.data_in = IN.data();
    D.input_frames = static_cast<long>(IN.size());
    D.data_out = OUT.data();
    D.output_frames = static_cast<long>(OUT.size());
    D.src_ratio = static_cast<double>(TO) / FROM;
    EXPECT_EQ(src_simple(&D, SRC_SINC_MEDIUM_QUALITY, 1), 0);
    OUT.resize(static_cast<size_t>(D.output_frames_gen));
    return OUT;
}

// Signal to noise of OUT against the exact sine of HZ at RATE, away from the
// ends (where the input's silence before and after starts the filter). The
// other converter has a delay of its own: the best alignment within a few
// frames is taken for it.
double SNR(const std::vector<float>& OUT, double HZ, int RATE, double AMPLITUDE = 0.5, int SHIFTS = 0) {
    double BEST = -1e9;
    for (int SHIFT = -SHIFTS; SHIFT <= SHIFTS; ++SHIFT) {
        double S = 0, N = 0;
        for (size_t I = 2000; I + 2000 < OUT.size(); ++I) {
            const double WANT = AMPLITUDE * std::sin(2 * PI * HZ * (static_cast<double>(I) + SHIFT) / RATE);
            S += WANT * WANT;
            N += (OUT[I] - WANT) * (OUT[I] - WANT);
        }
        BEST = std::max(BEST, 10 * std::log10(S / std::max(N, 1e-300)));
    }
    return BEST;
}

// Power of OUT (against a full-scale sine's 0.5) in decibels.
double LEVEL(const std::vector<float>& OUT) {
    double P = 0;
    size_t N = 0;
    for (size_t I = 2000; I + 2000 < OUT.size(); ++I, ++N) P += static_cast<double>(OUT[I]) * OUT[I];
    return 10 * std::log10(std::max(P / static_cast<double>(N), 1e-300) / 0.5);
}

TEST(RESAMPLING, AThousandHertzSineFrom44100To48000KeepsItsPurity) {
    const std::vector<float> IN = SINE(44100 * 2, 1000, 44100);
    const std::vector<float> OUT = OURS(IN, 44100, 48000);
    EXPECT_EQ(static_cast<int64_t>(OUT.size()), 96000);
    const double MINE = SNR(OUT, 1000, 48000);
    const double PEER = SNR(LIBSAMPLERATE(IN, 44100, 48000), 1000, 48000, 0.5, 3);
    RecordProperty("orvex_snr_db", static_cast<int>(MINE));
    RecordProperty("libsamplerate_medium_snr_db", static_cast<int>(PEER));
    EXPECT_GT(MINE, 130.0) << "libsamplerate (medium) reaches " << PEER << " dB";
    EXPECT_GT(PEER, 90.0);
}

TEST(RESAMPLING, ThePassbandIsFlatAndTheStopbandDeep) {
    struct {
        int FROM, TO;
        double HZ;
        bool PASSES;
    } const CASES[] = {
        {44100, 48000, 19000, true},  // 86 % of the lower Nyquist: kept whole
        {48000, 44100, 19800, true},  // 90 %
        {96000, 48000, 21000, true},
        {22050, 48000, 9900, true},
        {96000, 48000, 30000, false},  // above the output's Nyquist: gone
        {96000, 48000, 24500, false},
        {44100, 22050, 16000, false},
        {192000, 44100, 40000, false},
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(std::to_string(C.FROM) + " -> " + std::to_string(C.TO) + " at " + std::to_string(C.HZ) + " Hz");
        const std::vector<float> OUT = OURS(SINE(C.FROM, C.HZ, C.FROM, 1.0), C.FROM, C.TO);
        if (C.PASSES) {
            EXPECT_NEAR(LEVEL(OUT), 0.0, 0.001);
            EXPECT_GT(SNR(OUT, C.HZ, C.TO, 1.0), 100.0);
        } else {
            EXPECT_LT(LEVEL(OUT), -120.0);
        }
    }
}

TEST(RESAMPLING, OddRatesBlendNeighbouringPhasesWithoutLoss) {
    // 44056 Hz against 48000 Hz reduces to 6006 : 5507 - too many phases for a table
    for (const int RATE : {44056, 22254, 37800, 8000, 11025, 192000, 96001, 383999}) {
        SCOPED_TRACE(RATE);
        const std::vector<float> OUT = OURS(SINE(RATE, 1000, RATE), RATE, 48000);
        EXPECT_EQ(static_cast<int64_t>(OUT.size()), 48000);
        EXPECT_GT(SNR(OUT, 1000, 48000), 130.0);
    }
}

TEST(RESAMPLING, PiecesGiveWhatTheWholeGives) {
    std::mt19937 R(5);
    std::vector<float> IN(2 * 30011);
    for (float& V : IN) V = std::uniform_real_distribution<float>(-1, 1)(R);
    for (const int FROM : {44100, 44056, 96000, 48000}) {
        SCOPED_TRACE(FROM);
        RESAMPLER WHOLE, PIECES;
        ASSERT_TRUE(WHOLE.SETUP(FROM, 48000, 2));
        ASSERT_TRUE(PIECES.SETUP(FROM, 48000, 2));
        std::vector<float> A, B;
        WHOLE.PUSH(IN.data(), 30011, A);
        WHOLE.FINISH(A);
        for (int64_t AT = 0; AT < 30011;) {
            const int64_t N = std::min<int64_t>(30011 - AT, 1 + static_cast<int64_t>(R() % 5000));
            PIECES.PUSH(IN.data() + AT * 2, N, B);
            AT += N;
        }
        PIECES.FINISH(B);
        ASSERT_EQ(A.size(), B.size());
        EXPECT_EQ(A, B);
        EXPECT_EQ(static_cast<int64_t>(A.size()), 2 * RESAMPLER::OUTPUTFRAMES(30011, FROM, 48000));
    }
    RESAMPLER BAD;
    EXPECT_FALSE(BAD.SETUP(999, 48000, 1));
    EXPECT_FALSE(BAD.SETUP(48000, 48000, 3));
    EXPECT_EQ(RESAMPLER::OUTPUTFRAMES(10, 500, 48000), 0);
}

}  // namespace
