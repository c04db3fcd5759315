// The engine's sound loader as a program, built natively and for node, so
// that the browser tests can hold the web build's decoders (libogg,
// libvorbis and libFLAC compiled to WebAssembly from Debian's sources) to the
// native build's, which the sound tests hold to libsndfile:
//
//   decode_sound FILE OUT      FILE as the engine loads it (48 kHz, interleaved
//                              32-bit floats) into OUT, raw
//   decode_sound --flac DIR    (native only) writes DIR/tones16.flac, 16-bit stereo
//                              at 44.1 kHz, and DIR/tones24.flac, 24-bit mono at 48 kHz
#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef ORVEX_WITH_SNDFILE
#include <sndfile.h>
#endif

namespace {

using FILEOWNER = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int DECODE(const char* FILE, const char* OUT) {
    ORVEX::AUDIO::SOUND S;
    if (!ORVEX::ISTRUE(S.LOADFROMFILE(FILE))) {
        std::fprintf(stderr, "%s does not load\n", FILE);
        return 1;
    }
    const auto N = static_cast<size_t>(S.FRAMES()) * static_cast<size_t>(S.CHANNELS());
    const FILEOWNER F(std::fopen(OUT, "wb"), std::fclose);
    if (!F || std::fwrite(S.SAMPLES(), sizeof(float), N, F.get()) != N) return 1;
    std::printf("%lld frames, %d channels\n", static_cast<long long>(S.FRAMES()), S.CHANNELS());
    return 0;
}

#ifdef ORVEX_WITH_SNDFILE
// Two seconds of tones, a sweep and a little noise, near full scale.
bool WRITEFLAC(const std::string& PATH, int32_t RATE, int32_t CHANNELS, int FORMAT) {
    SF_INFO INFO{};
    INFO.samplerate = RATE;
    INFO.channels = CHANNELS;
    INFO.format = SF_FORMAT_FLAC | FORMAT;
    SNDFILE* F = sf_open(PATH.c_str(), SFM_WRITE, &INFO);
    if (!F) return false;
    std::vector<double> S(static_cast<size_t>(RATE) * 2 * static_cast<size_t>(CHANNELS));
    uint32_t NOISE = 1;
    constexpr double TWOPI = 6.283185307179586;
    for (size_t I = 0; I < S.size(); ++I) {
        const auto CHANNEL = static_cast<double>(I % static_cast<size_t>(CHANNELS));
        const double T = static_cast<double>(I / static_cast<size_t>(CHANNELS)) / RATE;
        NOISE = NOISE * 1664525u + 1013904223u;
        const double TONE = std::sin(TWOPI * (440.0 + 110.0 * CHANNEL) * T);
        const double SWEEP = std::sin(TWOPI * (200 + 2000 * T) * T);
        S[I] = 0.45 * TONE + 0.4 * SWEEP + 0.05 * (static_cast<double>(NOISE >> 8) / 8388608.0 - 1.0);
    }
    const sf_count_t FRAMES = static_cast<sf_count_t>(S.size()) / CHANNELS;
    const bool OK = sf_writef_double(F, S.data(), FRAMES) == FRAMES;
    return sf_close(F) == 0 && OK;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef ORVEX_WITH_SNDFILE
    if (argc == 3 && std::strcmp(argv[1], "--flac") == 0) {
        const std::string DIR = argv[2];
        const bool OK = WRITEFLAC(DIR + "/tones16.flac", 44100, 2, SF_FORMAT_PCM_16) &&
                        WRITEFLAC(DIR + "/tones24.flac", 48000, 1, SF_FORMAT_PCM_24);
        return OK ? 0 : 1;
    }
#endif
    if (argc != 3) {
        std::fputs("usage: decode_sound FILE OUT\n", stderr);
        return 2;
    }
    return DECODE(argv[1], argv[2]);
}
