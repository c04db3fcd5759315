/*
 * Turns encoded bytes or raw floats into one unchanging block of samples at MIXRATE, and writes
 * such a block out as a WAV file. Loads from a file or memory pass through a byte source and
 * LOADED, while raw floats are limited first; all of them end in CONVERTED, which resamples when
 * the rates differ. A SOUND is a shared pointer to that block plus two loop points of its own.
 * Each way of filling it calls DESTROY first, so a failed load leaves it empty with its loop
 * points reset.
 */
#include "SOUND.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DECODE.h"
#include "RESAMPLER.h"
#include "STREAM.h"

namespace ORVEX::AUDIO {

namespace {

using DETAIL::SOUNDDATA;

// Frames at RATE of CHANNELS, converted to MIXRATE into a new sound's data;
// null when the result would be too long.
std::shared_ptr<const SOUNDDATA> CONVERTED(std::vector<float>&& SAMPLES, int32_t CHANNELS, int32_t RATE) {
    const auto FRAMES = static_cast<int64_t>(SAMPLES.size() / static_cast<size_t>(CHANNELS));
    const int64_t OUTFRAMES = RESAMPLER::OUTPUTFRAMES(FRAMES, RATE, MIXRATE);
    // OUTPUTFRAMES gives 0 for no frames or a rate out of range, so this test turns those away
    // too, before any output is allocated.
    if (OUTFRAMES <= 0 || OUTFRAMES > MAXSOUNDFRAMES) return nullptr;
    auto DATA = std::make_shared<SOUNDDATA>();
    DATA->CHANNELS = CHANNELS;
    DATA->FRAMES = OUTFRAMES;
    if (RATE == MIXRATE) {
        DATA->SAMPLES = std::move(SAMPLES);
        return DATA;
    }
    RESAMPLER R;
    if (!R.SETUP(RATE, MIXRATE, CHANNELS)) return nullptr;
    // The exact final size: FINISH stops at the same rounded-up count, so neither call has to
    // regrow the vector.
    DATA->SAMPLES.reserve(static_cast<size_t>(OUTFRAMES) * static_cast<size_t>(CHANNELS));
    R.PUSH(SAMPLES.data(), FRAMES, DATA->SAMPLES);
    // PUSH has copied the frames into the resampler, so the input's memory can go before FINISH;
    // clear() would keep the allocation.
    std::vector<float>().swap(SAMPLES);
    R.FINISH(DATA->SAMPLES);
    return DATA;
}

std::shared_ptr<const SOUNDDATA> LOADED(DETAIL::BYTESOURCE&& IN) {
    DETAIL::PCM PCM;
    if (!DETAIL::DECODEALL(std::move(IN), MIXRATE, MAXSOUNDFRAMES, PCM)) return nullptr;
    return CONVERTED(std::move(PCM.SAMPLES), PCM.CHANNELS, PCM.RATE);
}

// Low byte first whatever the machine's own byte order: 0x1234 is stored as 34 12.
void PUT16(uint8_t* P, uint32_t V) noexcept {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
}
void PUT32(uint8_t* P, uint32_t V) noexcept {
    PUT16(P, V & 0xFFFFu);
    PUT16(P + 2, V >> 16);
}

}  // namespace

SOUND::SOUND() noexcept = default;
SOUND::~SOUND() = default;
SOUND::SOUND(const SOUND&) = default;
SOUND& SOUND::operator=(const SOUND&) = default;
SOUND::SOUND(SOUND&&) noexcept = default;
SOUND& SOUND::operator=(SOUND&&) noexcept = default;

BOOLEAN SOUND::LOADFROMFILE(const std::string& FILE) {
    DESTROY();
    DETAIL::BYTESOURCE IN;
    if (!IN.OPENFILE(FILE)) return BOOLEAN::FALSE;
    DATA = LOADED(std::move(IN));
    return TOBOOLEAN(DATA != nullptr);
}

BOOLEAN SOUND::LOADFROMMEMORY(const void* BYTES, int64_t SIZE) {
    DESTROY();
    if (!BYTES || SIZE <= 0) return BOOLEAN::FALSE;
    const auto* P = static_cast<const uint8_t*>(BYTES);
    DETAIL::BYTESOURCE IN;
    IN.OPENMEMORY(std::make_shared<const std::vector<uint8_t>>(P, P + SIZE));
    DATA = LOADED(std::move(IN));
    return TOBOOLEAN(DATA != nullptr);
}

BOOLEAN SOUND::CREATE(const float* SAMPLESIN, int64_t FRAMECOUNT, int32_t CHANNELCOUNT, int32_t RATE) {
    DESTROY();
    if (!SAMPLESIN || FRAMECOUNT <= 0 || CHANNELCOUNT < 1 || CHANNELCOUNT > 2) return BOOLEAN::FALSE;
    if (RATE < RESAMPLER::MINRATE || RATE > RESAMPLER::MAXRATE) return BOOLEAN::FALSE;
    // OUTPUTFRAMES answers INT64_MAX for counts above 2^40, so huge requests stop here, before the
    // copy below is sized from them.
    if (RESAMPLER::OUTPUTFRAMES(FRAMECOUNT, RATE, MIXRATE) > MAXSOUNDFRAMES) return BOOLEAN::FALSE;
    std::vector<float> COPY(static_cast<size_t>(FRAMECOUNT) * static_cast<size_t>(CHANNELCOUNT));
    for (size_t I = 0; I < COPY.size(); ++I) {
        const float V = SAMPLESIN[I];
        // Only NaN differs from itself. It has to be caught before the clamp, whose comparisons
        // would let it through; infinities end up at the limit.
        COPY[I] = V == V ? std::clamp(V, -DETAIL::MAXSAMPLE, DETAIL::MAXSAMPLE) : 0.0f;
    }
    DATA = CONVERTED(std::move(COPY), CHANNELCOUNT, RATE);
    return TOBOOLEAN(DATA != nullptr);
}

BOOLEAN SOUND::SAVETOFILE(const std::string& FILE) const {
    if (!DATA) return BOOLEAN::FALSE;
    return SAVEWAV(FILE, DATA->SAMPLES.data(), DATA->FRAMES, DATA->CHANNELS, MIXRATE);
}

void SOUND::DESTROY() noexcept {
    DATA.reset();
    LOOPFROM = LOOPTO = 0;
}

BOOLEAN SOUND::EMPTY() const noexcept { return TOBOOLEAN(!DATA); }
int64_t SOUND::FRAMES() const noexcept { return DATA ? DATA->FRAMES : 0; }
int32_t SOUND::CHANNELS() const noexcept { return DATA ? DATA->CHANNELS : 0; }
double SOUND::DURATION() const noexcept { return static_cast<double>(FRAMES()) / MIXRATE; }
const float* SOUND::SAMPLES() const noexcept { return DATA ? DATA->SAMPLES.data() : nullptr; }

int64_t SOUND::LOOPSTART() const noexcept { return LOOPFROM; }
void SOUND::LOOPSTART(int64_t FRAME) noexcept { LOOPFROM = FRAME; }
// A stored end of 0 or less is resolved on each call to the current length; a positive one is
// returned as set, even beyond the sound.
int64_t SOUND::LOOPEND() const noexcept { return LOOPTO > 0 ? LOOPTO : FRAMES(); }
void SOUND::LOOPEND(int64_t FRAME) noexcept { LOOPTO = FRAME; }

VOICE SOUND::PLAY(const PLAYSETTINGS& SETTINGS) const {
    if (!DATA) return VOICE{};
    return DETAIL::STARTVOICE(SETTINGS, DATA, LOOPFROM, LOOPEND(), nullptr);
}

BOOLEAN SAVEWAV(const std::string& FILE, const float* SAMPLES, int64_t FRAMES, int32_t CHANNELS, int32_t RATE) {
    if (!SAMPLES || FRAMES <= 0 || CHANNELS < 1 || CHANNELS > 2 || RATE <= 0) return BOOLEAN::FALSE;
    const uint64_t DATABYTES = static_cast<uint64_t>(FRAMES) * static_cast<uint64_t>(CHANNELS) * 4;
    // The RIFF size field is 32 bits wide and holds 36 + DATABYTES, so the margin of 64 keeps that
    // sum from wrapping. In stereo the limit is 536870903 frames.
    if (DATABYTES > 0xFFFFFFFFull - 64) return BOOLEAN::FALSE;
    uint8_t HEAD[44] = {};
    std::memcpy(HEAD, "RIFF", 4);
    PUT32(HEAD + 4, static_cast<uint32_t>(36 + DATABYTES));
    std::memcpy(HEAD + 8, "WAVEfmt ", 8);
    PUT32(HEAD + 16, 16);
    PUT16(HEAD + 20, 3);  // IEEE float
    PUT16(HEAD + 22, static_cast<uint32_t>(CHANNELS));
    PUT32(HEAD + 24, static_cast<uint32_t>(RATE));
    PUT32(HEAD + 28, static_cast<uint32_t>(RATE) * static_cast<uint32_t>(CHANNELS) * 4);
    PUT16(HEAD + 32, static_cast<uint32_t>(CHANNELS) * 4);
    PUT16(HEAD + 34, 32);
    std::memcpy(HEAD + 36, "data", 4);
    PUT32(HEAD + 40, static_cast<uint32_t>(DATABYTES));
    struct CLOSER {
        void operator()(std::FILE* F) const noexcept { std::fclose(F); }
    };
    std::unique_ptr<std::FILE, CLOSER> OUT(std::fopen(FILE.c_str(), "wb"));
    if (!OUT) return BOOLEAN::FALSE;
    bool OK = std::fwrite(HEAD, 1, sizeof HEAD, OUT.get()) == sizeof HEAD;
    // little-endian floats, written in pieces
    uint8_t PIECE[4096];
    const size_t COUNT = static_cast<size_t>(FRAMES) * static_cast<size_t>(CHANNELS);
    for (size_t I = 0; OK && I < COUNT;) {
        size_t N = 0;
        for (; N < sizeof PIECE / 4 && I < COUNT; ++N, ++I) {
            uint32_t BITS;
            std::memcpy(&BITS, SAMPLES + I, 4);
            PUT32(PIECE + 4 * N, BITS);
        }
        OK = std::fwrite(PIECE, 1, 4 * N, OUT.get()) == 4 * N;
    }
    OK = std::fflush(OUT.get()) == 0 && OK;
    // release() keeps the deleter from closing the file a second time. fclose stands before OK so
    // that it runs even after a failed write, and its own result counts because buffered data can
    // still fail there.
    return TOBOOLEAN(std::fclose(OUT.release()) == 0 && OK);
}

}  // namespace ORVEX::AUDIO
