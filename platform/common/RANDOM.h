// The random generator both backends share, so that a seed gives the same
// numbers with a window and without one (replays rely on it).
#pragma once

#include <cstdint>
#include <cstring>

namespace ORVEX::PLATFORM {

/// xoshiro256** seeded through splitmix64; doubles in [0, 1) from the top 53 bits.
class RANDOMGENERATOR {
public:
    void SEED(double SEED) noexcept {
        uint64_t X = 0;
        std::memcpy(&X, &SEED, sizeof X);
        for (uint64_t& WORD : STATE) WORD = SPLITMIX(X);
        LAST = 0.0;
    }
    double NEXT() noexcept {
        LAST = static_cast<double>(STEP() >> 11) * 0x1.0p-53;
        return LAST;
    }
    [[nodiscard]] double PREVIOUS() const noexcept { return LAST; }

private:
    static uint64_t SPLITMIX(uint64_t& X) noexcept {
        uint64_t Z = (X += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }
    static uint64_t ROTL(uint64_t V, int K) noexcept { return (V << K) | (V >> (64 - K)); }
    uint64_t STEP() noexcept {
        const uint64_t RESULT = ROTL(STATE[1] * 5, 7) * 9;
        const uint64_t T = STATE[1] << 17;
        STATE[2] ^= STATE[0];
        STATE[3] ^= STATE[1];
        STATE[1] ^= STATE[2];
        STATE[0] ^= STATE[3];
        STATE[2] ^= T;
        STATE[3] = ROTL(STATE[3], 45);
        return RESULT;
    }

    uint64_t STATE[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
    double LAST = 0.0;
};

}  // namespace ORVEX::PLATFORM
