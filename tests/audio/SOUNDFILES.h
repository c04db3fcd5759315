// Sound files for the tests, written and read back by libsndfile in memory:
// an encoder and decoder independent of the engine's own.
#pragma once

#include <sndfile.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace ORVEXTEST {

/// A growing block of memory as a libsndfile file.
class MEMORYFILE {
public:
    std::vector<uint8_t> BYTES;

    SF_VIRTUAL_IO CALLS() {
        SF_VIRTUAL_IO IO{};
        IO.get_filelen = [](void* U) -> sf_count_t { return static_cast<sf_count_t>(SELF(U).BYTES.size()); };
        IO.seek = [](sf_count_t OFFSET, int WHENCE, void* U) -> sf_count_t {
            auto& M = SELF(U);
            const sf_count_t BASE = WHENCE == SEEK_CUR ? M.POS : (WHENCE == SEEK_END ? static_cast<sf_count_t>(M.BYTES.size()) : 0);
            M.POS = BASE + OFFSET;
            return M.POS;
        };
        IO.read = [](void* PTR, sf_count_t COUNT, void* U) -> sf_count_t {
            auto& M = SELF(U);
            const sf_count_t LEFT = std::max<sf_count_t>(0, static_cast<sf_count_t>(M.BYTES.size()) - M.POS);
            const sf_count_t N = std::min(COUNT, LEFT);
            if (N > 0) std::memcpy(PTR, M.BYTES.data() + M.POS, static_cast<size_t>(N));
            M.POS += N;
            return N;
        };
        IO.write = [](const void* PTR, sf_count_t COUNT, void* U) -> sf_count_t {
            auto& M = SELF(U);
            const size_t END = static_cast<size_t>(M.POS + COUNT);
            if (END > M.BYTES.size()) M.BYTES.resize(END);
            std::memcpy(M.BYTES.data() + M.POS, PTR, static_cast<size_t>(COUNT));
            M.POS += COUNT;
            return COUNT;
        };
        IO.tell = [](void* U) -> sf_count_t { return SELF(U).POS; };
        return IO;
    }
    sf_count_t POS = 0;

private:
    static MEMORYFILE& SELF(void* U) { return *static_cast<MEMORYFILE*>(U); }
};

/// SAMPLES (interleaved floats) written by libsndfile as FORMAT.
inline std::vector<uint8_t> ENCODE(const std::vector<float>& SAMPLES, int CHANNELS, int RATE, int FORMAT,
                                   double VBRQUALITY = -1) {
    MEMORYFILE M;
    SF_INFO INFO{};
    INFO.samplerate = RATE;
    INFO.channels = CHANNELS;
    INFO.format = FORMAT;
    SF_VIRTUAL_IO IO = M.CALLS();
    SNDFILE* F = sf_open_virtual(&IO, SFM_WRITE, &INFO, &M);
    EXPECT_NE(F, nullptr) << sf_strerror(nullptr);
    if (!F) return {};
    if (VBRQUALITY >= 0) sf_command(F, SFC_SET_VBR_ENCODING_QUALITY, &VBRQUALITY, sizeof VBRQUALITY);
    // full scale floats into integer formats without wrapping
    sf_command(F, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // in pieces: libsndfile's Vorbis encoder takes no huge writes
    const auto FRAMES = static_cast<sf_count_t>(SAMPLES.size() / static_cast<size_t>(CHANNELS));
    for (sf_count_t AT = 0; AT < FRAMES; AT += 4096) {
        sf_writef_float(F, SAMPLES.data() + AT * CHANNELS, std::min<sf_count_t>(4096, FRAMES - AT));
    }
    sf_close(F);
    return M.BYTES;
}

/// libsndfile's own decode of BYTES to floats (integers scaled by 1/2^(bits-1)).
inline std::vector<float> DECODE(const std::vector<uint8_t>& BYTES, int* CHANNELS = nullptr, int* RATE = nullptr) {
    MEMORYFILE M;
    M.BYTES = BYTES;
    SF_INFO INFO{};
    SF_VIRTUAL_IO IO = M.CALLS();
    SNDFILE* F = sf_open_virtual(&IO, SFM_READ, &INFO, &M);
    EXPECT_NE(F, nullptr) << sf_strerror(nullptr);
    if (!F) return {};
    std::vector<float> OUT(static_cast<size_t>(INFO.frames * INFO.channels));
    const sf_count_t GOT = sf_readf_float(F, OUT.data(), INFO.frames);
    OUT.resize(static_cast<size_t>(GOT * INFO.channels));
    sf_close(F);
    if (CHANNELS) *CHANNELS = INFO.channels;
    if (RATE) *RATE = INFO.samplerate;
    return OUT;
}

/// FRAMES frames of CHANNELS: a sine of HZ at RATE on the left (or only)
/// channel and seeded noise on the right, at AMPLITUDE.
inline std::vector<float> SIGNAL(int64_t FRAMES, int CHANNELS, int RATE, double HZ = 1000.0, float AMPLITUDE = 0.5f,
                                 uint32_t SEED = 1) {
    std::mt19937 R(SEED);
    std::uniform_real_distribution<float> U(-AMPLITUDE, AMPLITUDE);
    std::vector<float> S(static_cast<size_t>(FRAMES * CHANNELS));
    for (int64_t I = 0; I < FRAMES; ++I) {
        S[static_cast<size_t>(I * CHANNELS)] =
            AMPLITUDE * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * HZ * static_cast<double>(I) / RATE));
        if (CHANNELS == 2) S[static_cast<size_t>(I * 2 + 1)] = U(R);
    }
    return S;
}

}  // namespace ORVEXTEST
