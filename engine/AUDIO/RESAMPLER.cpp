#include "RESAMPLER.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>

#include "../GRAPHICS/VECTORIZE.h"

namespace ORVEX::AUDIO {

namespace DETAIL {
// A designed filter, shared by every conversion between the same rates.
struct RESAMPLEFILTER {
    int32_t TAPS = 0;
    int32_t STEPS = 1;          // phases per input frame
    bool BLENDED = false;       // STEPS + 1 rows, neighbours blended
    std::vector<float> COEFFS;  // rows of TAPS
};
}  // namespace DETAIL

namespace {

constexpr double PI = 3.14159265358979323846;
// Kaiser window for 125 dB of stopband: beta = 0.1102 (A - 8.7)
constexpr double ATTENUATION = 125.0;
constexpr double BETA = 0.1102 * (ATTENUATION - 8.7);
constexpr double PASSBAND = 0.90;  // of the lower Nyquist frequency
constexpr int32_t MAXBLENDSTEPS = 1024;  // blended tables hold up to 1025 phases
constexpr size_t KEPTFILTERS = 6;
constexpr size_t SPARE = 4096;         // consumed input kept before it is dropped in one go

double BESSELI0(double X) {
    double SUM = 1.0, TERM = 1.0;
    for (int K = 1; K < 200 && TERM > SUM * 1e-18; ++K) {
        const double F = X / (2.0 * K);
        TERM *= F * F;
        SUM += TERM;
    }
    return SUM;
}

// The windowed sinc at TAU input frames from the output's time.
double KERNEL(double TAU, double CUTOFF, double HALF) {
    if (std::fabs(TAU) >= HALF) return 0.0;
    const double X = 2.0 * CUTOFF * TAU;
    const double SINC = X == 0.0 ? 1.0 : std::sin(PI * X) / (PI * X);
    const double R = TAU / HALF;
    return 2.0 * CUTOFF * SINC * BESSELI0(BETA * std::sqrt(1.0 - R * R)) / BESSELI0(BETA);
}

// A dot product of N floats (N a multiple of 8) in eight running sums, added
// pairwise at the end: an order the compiler can keep in vector registers.
ORVEX_INLINE float DOTBODY(const float* __restrict X, const float* __restrict H, int32_t N) noexcept {
    float S[8] = {};
    for (int32_t K = 0; K < N; K += 8) {
        for (int32_t J = 0; J < 8; ++J) S[J] += X[K + J] * H[K + J];
    }
    return ((S[0] + S[1]) + (S[2] + S[3])) + ((S[4] + S[5]) + (S[6] + S[7]));
}

// Built for every instruction set and picked by the dispatch point
// (GRAPHICS/CPU.h); the order of the sums is the same in every build.
float DOT(const float* __restrict X, const float* __restrict H, int32_t N) noexcept {
    return ::ORVEX::GRAPHICS::CPU::RUN<DOTBODY>(X, H, N);
}

bool INRANGE(int32_t RATE) noexcept { return RATE >= RESAMPLER::MINRATE && RATE <= RESAMPLER::MAXRATE; }

}  // namespace

namespace {

// The filter for L output frames per M input frames. An exact table holds
// one row per phase; when that would take more than a blended table (odd
// rates), STEPS + 1 rows are blended, STEPS scaled to the filter's bandwidth
// so that the blend's error stays where it is for the full band.
std::shared_ptr<const DETAIL::RESAMPLEFILTER> DESIGN(int64_t L, int64_t M) {
    auto F = std::make_shared<DETAIL::RESAMPLEFILTER>();
    // frequencies in cycles per input frame
    const double RATIO = std::min(1.0, static_cast<double>(L) / static_cast<double>(M));
    const double NYQUIST = 0.5 * RATIO;
    const double WIDTH = (1.0 - PASSBAND) * NYQUIST;
    const double CUTOFF = NYQUIST - WIDTH / 2;
    const double LENGTH = (ATTENUATION - 7.95) / (2.285 * 2.0 * PI * WIDTH) + 1.0;
    F->TAPS = static_cast<int32_t>(std::ceil(LENGTH / 8.0)) * 8;
    const int32_t HALF = F->TAPS / 2;
    const auto BLENDSTEPS = static_cast<int32_t>(std::clamp(std::ceil(MAXBLENDSTEPS * RATIO), 16.0, double{MAXBLENDSTEPS}));
    F->BLENDED = L * F->TAPS > int64_t{BLENDSTEPS + 1} * F->TAPS;
    F->STEPS = F->BLENDED ? BLENDSTEPS : static_cast<int32_t>(L);
    const int32_t ROWS = F->BLENDED ? F->STEPS + 1 : F->STEPS;
    F->COEFFS.assign(static_cast<size_t>(ROWS) * static_cast<size_t>(F->TAPS), 0.0f);
    std::vector<double> ROW(static_cast<size_t>(F->TAPS));
    for (int32_t P = 0; P < ROWS; ++P) {
        const double FRAC = static_cast<double>(P) / F->STEPS;
        double SUM = 0.0;
        for (int32_t J = 0; J < F->TAPS; ++J) {
            ROW[static_cast<size_t>(J)] = KERNEL(HALF - 1 - J + FRAC, CUTOFF, HALF);
            SUM += ROW[static_cast<size_t>(J)];
        }
        // every phase passes a constant unchanged
        float* OUTROW = F->COEFFS.data() + static_cast<size_t>(P) * static_cast<size_t>(F->TAPS);
        for (int32_t J = 0; J < F->TAPS; ++J) OUTROW[J] = static_cast<float>(ROW[static_cast<size_t>(J)] / SUM);
    }
    return F;
}

// Designing a filter takes milliseconds; a game loads many sounds at the
// same few rates. The last few designs are kept (decoders on other threads
// make resamplers too).
std::shared_ptr<const DETAIL::RESAMPLEFILTER> FILTERFOR(int64_t L, int64_t M) {
    struct ENTRY {
        int64_t L, M;
        std::shared_ptr<const DETAIL::RESAMPLEFILTER> F;
    };
    static std::mutex LOCK;
    static std::vector<ENTRY> KEPT;
    {
        const std::lock_guard<std::mutex> HOLD(LOCK);
        for (const ENTRY& E : KEPT) {
            if (E.L == L && E.M == M) return E.F;
        }
    }
    auto F = DESIGN(L, M);
    const std::lock_guard<std::mutex> HOLD(LOCK);
    if (KEPT.size() >= KEPTFILTERS) KEPT.erase(KEPT.begin());
    KEPT.push_back({L, M, F});
    return F;
}

}  // namespace

bool RESAMPLER::SETUP(int32_t INRATE, int32_t OUTRATE, int32_t CHANNELCOUNT) {
    *this = RESAMPLER{};
    if (!INRANGE(INRATE) || !INRANGE(OUTRATE) || CHANNELCOUNT < 1 || CHANNELCOUNT > 2) return false;
    CHANNELS = CHANNELCOUNT;
    const int64_t G = std::gcd(int64_t{INRATE}, int64_t{OUTRATE});
    L = OUTRATE / G;
    M = INRATE / G;
    SAME = L == M;
    if (SAME) return true;
    DESIGNED = FILTERFOR(L, M);
    NTAPS = DESIGNED->TAPS;
    HALF = NTAPS / 2;
    // silence before the first frame
    for (int32_t C = 0; C < CHANNELS; ++C) INPUT[C].assign(static_cast<size_t>(HALF), 0.0f);
    BASE = -HALF;
    return true;
}

int64_t RESAMPLER::OUTPUTFRAMES(int64_t FRAMES, int32_t INRATE, int32_t OUTRATE) noexcept {
    if (!INRANGE(INRATE) || !INRANGE(OUTRATE) || FRAMES <= 0) return 0;
    const int64_t G = std::gcd(int64_t{INRATE}, int64_t{OUTRATE});
    const int64_t UP = OUTRATE / G, DOWN = INRATE / G;
    // FRAMES x UP stays far inside 64 bits for any sound the engine accepts
    if (FRAMES > (int64_t{1} << 40)) return INT64_MAX;
    return (FRAMES * UP + DOWN - 1) / DOWN;
}

void RESAMPLER::PUSH(const float* IN, int64_t FRAMES, std::vector<float>& OUT) {
    if (CHANNELS == 0 || FRAMES <= 0 || !IN) return;
    if (SAME) {
        OUT.insert(OUT.end(), IN, IN + FRAMES * CHANNELS);
        PUSHED += FRAMES;
        PRODUCED += FRAMES;
        return;
    }
    for (int32_t C = 0; C < CHANNELS; ++C) {
        std::vector<float>& CH = INPUT[C];
        const size_t AT = CH.size();
        CH.resize(AT + static_cast<size_t>(FRAMES));
        for (int64_t I = 0; I < FRAMES; ++I) CH[AT + static_cast<size_t>(I)] = IN[I * CHANNELS + C];
    }
    PUSHED += FRAMES;
    PRODUCE(OUT, INT64_MAX);
    COMPACT();
}

void RESAMPLER::FINISH(std::vector<float>& OUT) {
    if (CHANNELS == 0 || SAME) return;
    // silence after the last frame, as far as the filter reaches
    for (int32_t C = 0; C < CHANNELS; ++C) INPUT[C].resize(INPUT[C].size() + static_cast<size_t>(HALF), 0.0f);
    PRODUCE(OUT, (PUSHED * L + M - 1) / M);
}

void RESAMPLER::PRODUCE(std::vector<float>& OUT, int64_t LIMIT) {
    const int64_t END = BASE + static_cast<int64_t>(INPUT[0].size());
    const size_t STRIDE = static_cast<size_t>(NTAPS);
    const float* COEFFS = DESIGNED->COEFFS.data();
    const bool BLENDED = DESIGNED->BLENDED;
    const double STEPS = DESIGNED->STEPS;
    while (PRODUCED < LIMIT && POS + HALF < END) {
        const size_t FIRST = static_cast<size_t>(POS - HALF + 1 - BASE);
        if (BLENDED) {
            const double PHI = static_cast<double>(REM) * STEPS / static_cast<double>(L);
            const size_t P = static_cast<size_t>(PHI);
            const float ALPHA = static_cast<float>(PHI - static_cast<double>(P));
            const float* H0 = COEFFS + P * STRIDE;
            for (int32_t C = 0; C < CHANNELS; ++C) {
                const float* X = INPUT[C].data() + FIRST;
                const float A = DOT(X, H0, NTAPS), B = DOT(X, H0 + STRIDE, NTAPS);
                OUT.push_back(A + (B - A) * ALPHA);
            }
        } else {
            const float* H = COEFFS + static_cast<size_t>(REM) * STRIDE;
            for (int32_t C = 0; C < CHANNELS; ++C) OUT.push_back(DOT(INPUT[C].data() + FIRST, H, NTAPS));
        }
        ++PRODUCED;
        REM += M;
        POS += REM / L;
        REM %= L;
    }
}

void RESAMPLER::COMPACT() {
    const int64_t KEEPFROM = POS - HALF + 1;
    if (KEEPFROM - BASE < static_cast<int64_t>(SPARE)) return;
    const auto DROP = static_cast<std::ptrdiff_t>(KEEPFROM - BASE);
    for (int32_t C = 0; C < CHANNELS; ++C) INPUT[C].erase(INPUT[C].begin(), INPUT[C].begin() + DROP);
    BASE = KEEPFROM;
}

}  // namespace ORVEX::AUDIO
