// Sound: the mixer against SDL_MixAudioFormat and against a plain vectorised
// mixing loop on the same voices; 64 voices as frames per second (1 % of a
// core at 48 kHz is 4.8 million); loading an Ogg Vorbis file against
// vorbisfile by itself; conversion from 44.1 to 48 kHz against libsamplerate
// at its medium quality (the same 90 % passband).
#include <ORVEX.h>
#include <SDL.h>
#include <samplerate.h>
#include <sndfile.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "../engine/AUDIO/MIXCORE.h"
#include "../engine/GRAPHICS/VECTORIZE.h"
#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::AUDIO::DETAIL::COMMAND;
using ORVEX::AUDIO::DETAIL::MIXCORE;
using ORVEX::AUDIO::DETAIL::OP;

constexpr int32_t RATE = ORVEX::AUDIO::MIXRATE;

// The samples are interleaved, RATE * CHANNELS floats for each voice. CORE hands out raw pointers
// into SAMPLES, so a set has to outlive each core started from it.
struct VOICESET {
    int32_t CHANNELS;
    std::vector<std::vector<float>> SAMPLES;  // one second each
    std::vector<float> VOLUME, PAN;
};

// One generator feeds samples, volume and pan in turn, so reordering the draws changes all the
// voices after them. U spans -0.3 to 0.3: dividing by 0.3 gives a pan of -1 to 1, and the volume
// lands in 0.2 to 1. A draw of -0.15 makes a volume of 0.2 + 0.8 * 0.5 = 0.6.
VOICESET VOICES(int32_t COUNT, int32_t CHANNELS, uint32_t SEED) {
    std::mt19937 R(SEED);
    std::uniform_real_distribution<float> U(-0.3f, 0.3f);
    VOICESET SET{CHANNELS, {}, {}, {}};
    for (int32_t V = 0; V < COUNT; ++V) {
        std::vector<float> S(static_cast<size_t>(RATE * CHANNELS));
        for (float& X : S) X = U(R);
        SET.SAMPLES.push_back(std::move(S));
        SET.VOLUME.push_back(0.2f + 0.8f * std::fabs(U(R)) / 0.3f);
        SET.PAN.push_back(U(R) / 0.3f);
    }
    return SET;
}

// The engine's mixer core, with the voices started as PLAY starts them.
std::unique_ptr<MIXCORE> CORE(const VOICESET& SET, float PITCH = 1.0f, bool MIXEDCHANNELS = false) {
    auto C = std::make_unique<MIXCORE>();
    C->RESET();
    for (size_t V = 0; V < SET.SAMPLES.size(); ++V) {
        COMMAND S;
        S.KIND = OP::START;
        S.SLOT = static_cast<int32_t>(V);
        S.VALUE = SET.VOLUME[V];
        S.PAN = SET.PAN[V];
        // The step is fixed point with 32 fraction bits: pitch 1 is 2^32, pitch 1.5 is 6442450944.
        // That no longer fits 32 bits, hence the 64-bit type.
        S.STEP = static_cast<uint64_t>(std::llround(static_cast<double>(PITCH) * 4294967296.0));
        S.LOOP = true;
        S.DATA = SET.SAMPLES[V].data();
        // With MIXEDCHANNELS the odd voices are read as mono from the same stereo floats. The
        // frame count below makes up for it: a mono voice gets 2 * RATE frames where a stereo one
        // gets RATE, so both cover the whole buffer and neither reads past it.
        S.CHANNELS = MIXEDCHANNELS && V % 2 ? 1 : SET.CHANNELS;
        S.FRAMES = RATE * SET.CHANNELS / S.CHANNELS;
        // The loop closes at the last frame, so no voice runs out however many blocks a benchmark
        // pulls.
        S.LOOPEND = S.FRAMES;
        C->COMMANDS.PUSH(S);
    }
    // past the starts' ramps: what is measured is steady mixing
    std::vector<float> OUT(2 * 1024);
    C->PULL(OUT.data(), 1024);
    return C;
}

// NAME is registered as given, so the caller spells out all of CASE/SIZE/WHO. FRAMES is what one
// iteration handles: 1000 iterations of a 1024-frame block count as 1024000 frames. A body whose
// block differs from FRAMES would report a wrong rate.
void REGISTER(const std::string& NAME, int64_t FRAMES, std::function<void(benchmark::State&)> BODY) {
    benchmark::RegisterBenchmark(NAME.c_str(), [BODY = std::move(BODY), FRAMES](benchmark::State& STATE) {
        BODY(STATE);
        STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * FRAMES);
    })->Unit(benchmark::kMicrosecond);
}

// The practical limit: one straight loop per voice over the block, then the
// saturation pass, built for the same processors as the engine's loops.
ORVEX_KERNEL(PLAINMIX, (float* __restrict OUT, const float* __restrict IN, int32_t N, float GL, float GR), (OUT, IN, N, GL, GR)) {
    // N counts frames, so 2 * N floats are touched. The voice is added to what OUT holds, which is
    // why the caller clears OUT before the first voice. OUT and IN must not overlap, as __restrict
    // promises the compiler.
    for (int32_t I = 0; I < N; ++I) {
        OUT[2 * I] += IN[2 * I] * GL;
        OUT[2 * I + 1] += IN[2 * I + 1] * GR;
    }
}
// Here N counts floats, not frames: a stereo block of 1024 frames passes 2048. It runs once after
// the last voice, so sums beyond 1 survive until all the voices are in.
ORVEX_KERNEL(PLAINCLAMP, (float* OUT, int32_t N), (OUT, N)) {
    for (int32_t I = 0; I < N; ++I) OUT[I] = std::min(std::max(OUT[I], -1.0f), 1.0f);
}

// Built on the first call and kept until the program ends, so the mix32 rows share the same voices
// and the pointers inside a core stay valid.
const VOICESET& THIRTYTWO() {
    static const VOICESET SET = VOICES(32, 2, 1);
    return SET;
}
const VOICESET& SIXTYFOUR() {
    static const VOICESET SET = VOICES(64, 2, 2);
    return SET;
}

void ADDMIXING() {
    constexpr int32_t BLOCK = 1024;
    REGISTER("mix32/1024frames/orvex", BLOCK, [](benchmark::State& STATE) {
        // The core is built before the timed loop, so neither the starts nor their ramps are
        // measured.
        auto C = CORE(THIRTYTWO());
        std::vector<float> OUT(2 * BLOCK);
        for (auto _ : STATE) {
            C->PULL(OUT.data(), BLOCK);
            benchmark::DoNotOptimize(OUT.data());
        }
    });
    REGISTER("mix32/1024frames/loop", BLOCK, [](benchmark::State& STATE) {
        const VOICESET& SET = THIRTYTWO();
        std::vector<float> OUT(2 * BLOCK);
        int64_t AT = 0;
        for (auto _ : STATE) {
            std::fill(OUT.begin(), OUT.end(), 0.0f);
            // A block may not run past the one second of samples. At 48000 frames the last block
            // starts at 46080; the next, at 47104, would end at 48128, so the position returns to
            // 0.
            if (AT + BLOCK > RATE) AT = 0;
            for (size_t V = 0; V < SET.SAMPLES.size(); ++V) {
                // The set's pan is not read here. Two unequal fixed factors give the sides
                // separate gains, which costs the loop the same as gains worked out from a pan.
                PLAINMIX(OUT.data(), SET.SAMPLES[V].data() + AT * 2, BLOCK, SET.VOLUME[V] * 0.7f, SET.VOLUME[V] * 0.9f);
            }
            PLAINCLAMP(OUT.data(), 2 * BLOCK);
            AT += BLOCK;
            benchmark::DoNotOptimize(OUT.data());
        }
    });
    // SDL mixes one volume per call and no pan, clamping every call
    REGISTER("mix32/1024frames/sdl", BLOCK, [](benchmark::State& STATE) {
        const VOICESET& SET = THIRTYTWO();
        std::vector<float> OUT(2 * BLOCK);
        int64_t AT = 0;
        for (auto _ : STATE) {
            std::fill(OUT.begin(), OUT.end(), 0.0f);
            if (AT + BLOCK > RATE) AT = 0;
            for (size_t V = 0; V < SET.SAMPLES.size(); ++V) {
                // The length is in bytes: 1024 frames * 2 channels * 4 = 8192. The volume becomes
                // an integer out of 128, cut towards zero, so 0.6 turns into 76.
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(OUT.data()),
                                   reinterpret_cast<const Uint8*>(SET.SAMPLES[V].data() + AT * 2), AUDIO_F32SYS,
                                   BLOCK * 2 * sizeof(float), static_cast<int>(SET.VOLUME[V] * SDL_MIX_MAXVOLUME));
            }
            AT += BLOCK;
            benchmark::DoNotOptimize(OUT.data());
        }
    });
    // 64 voices, half mono and half stereo, in the default 512-frame blocks
    REGISTER("mix64/512frames/orvex", 512, [](benchmark::State& STATE) {
        auto C = CORE(SIXTYFOUR(), 1.0f, true);
        std::vector<float> OUT(2 * 512);
        for (auto _ : STATE) {
            C->PULL(OUT.data(), 512);
            benchmark::DoNotOptimize(OUT.data());
        }
    });
    REGISTER("mix64_pitched/512frames/orvex", 512, [](benchmark::State& STATE) {
        // At this pitch the read position falls between frames, where the row above moves exactly
        // one frame at a time.
        auto C = CORE(SIXTYFOUR(), 1.2345f, true);
        std::vector<float> OUT(2 * 512);
        for (auto _ : STATE) {
            C->PULL(OUT.data(), 512);
            benchmark::DoNotOptimize(OUT.data());
        }
    });
}

// ---- Decoding and conversion --------------------------------------------------------

std::vector<uint8_t> OGGFILE(int32_t SECONDS) {
    // A growing file in memory for libsndfile to write to. The callbacks get it back as their user
    // pointer, so it has to live until sf_close.
    struct SINK {
        std::vector<uint8_t> BYTES;
        sf_count_t POS = 0;
    } S;
    SF_VIRTUAL_IO IO{};
    IO.get_filelen = [](void* U) -> sf_count_t { return static_cast<sf_count_t>(static_cast<SINK*>(U)->BYTES.size()); };
    IO.seek = [](sf_count_t O, int W, void* U) -> sf_count_t {
        auto& K = *static_cast<SINK*>(U);
        K.POS = (W == SEEK_CUR ? K.POS : (W == SEEK_END ? static_cast<sf_count_t>(K.BYTES.size()) : 0)) + O;
        return K.POS;
    };
    // The file is opened for writing, so there is nothing to hand back.
    IO.read = [](void*, sf_count_t, void*) -> sf_count_t { return 0; };
    IO.write = [](const void* P, sf_count_t N, void* U) -> sf_count_t {
        auto& K = *static_cast<SINK*>(U);
        // The buffer grows when a write passes its end and keeps its length when earlier bytes are
        // overwritten. With 100 bytes and POS at 90, writing 20 makes it 110.
        if (static_cast<size_t>(K.POS + N) > K.BYTES.size()) K.BYTES.resize(static_cast<size_t>(K.POS + N));
        std::memcpy(K.BYTES.data() + K.POS, P, static_cast<size_t>(N));
        K.POS += N;
        return N;
    };
    IO.tell = [](void* U) -> sf_count_t { return static_cast<SINK*>(U)->POS; };
    SF_INFO INFO{};
    INFO.samplerate = RATE;
    INFO.channels = 2;
    INFO.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* F = sf_open_virtual(&IO, SFM_WRITE, &INFO, &S);
    std::mt19937 R(3);
    std::vector<float> CHUNK(2 * 4096);
    // Whole chunks are written, so the length rounds up: ten seconds at 48 kHz are 480000 frames,
    // which takes 118 chunks or 483328 frames.
    for (int64_t AT = 0; AT < int64_t{RATE} * SECONDS; AT += 4096) {
        for (size_t I = 0; I < CHUNK.size(); I += 2) {
            // Time counts from the start of the file, not of the chunk, so the sines run on
            // without a jump at chunk edges.
            const double T = static_cast<double>(AT) + static_cast<double>(I / 2);
            CHUNK[I] = 0.4f * static_cast<float>(std::sin(T * 0.05) * std::sin(T * 0.0001));
            CHUNK[I + 1] = 0.2f * static_cast<float>(std::sin(T * 0.031)) + 0.05f * (static_cast<float>(R() % 1000) / 1000.0f - 0.5f);
        }
        sf_writef_float(F, CHUNK.data(), 4096);
    }
    // Closing writes out what the encoder still holds, so BYTES is complete from here on and not
    // before.
    sf_close(F);
    return S.BYTES;
}

struct CURSOR {
    const std::vector<uint8_t>* BYTES;
    size_t POS;
};

// Works like fread: it copies what is left at most and returns whole items, so 0 tells vorbisfile
// that the data has ended. The subtraction is unsigned and relies on POS not being past the size.
size_t READ(void* P, size_t SIZE, size_t N, void* D) {
    auto& C = *static_cast<CURSOR*>(D);
    const size_t BYTES = std::min(SIZE * N, C.BYTES->size() - C.POS);
    std::memcpy(P, C.BYTES->data() + C.POS, BYTES);
    C.POS += BYTES;
    return BYTES / SIZE;
}
// Returning 0 marks the stream as seekable, which ov_pcm_total needs to give a length. Offsets may
// be negative: -100 from the end of 1000 bytes gives 900.
int SEEK(void* D, ogg_int64_t O, int W) {
    auto& C = *static_cast<CURSOR*>(D);
    const int64_t BASEPOS = W == SEEK_CUR ? static_cast<int64_t>(C.POS) : (W == SEEK_END ? static_cast<int64_t>(C.BYTES->size()) : 0);
    C.POS = static_cast<size_t>(BASEPOS + O);
    return 0;
}
long TELL(void* D) { return static_cast<long>(static_cast<CURSOR*>(D)->POS); }

// Made on first use: registering the benchmarks costs nothing when they are filtered out.
const std::vector<uint8_t>& FILE() {
    static const std::vector<uint8_t> BYTES = OGGFILE(10);
    return BYTES;
}

// Ten seconds of stereo at 44.1 kHz.
const std::vector<float>& INPUT() {
    static const std::vector<float> S = [] {
        std::vector<float> V(size_t{44100} * 10 * 2);
        // The sine runs over floats, not frames, so left and right are neighbouring points of one
        // wave. Each channel moves 0.1426 radians a frame, about 1 kHz at this rate.
        for (size_t I = 0; I < V.size(); ++I) V[I] = 0.5f * static_cast<float>(std::sin(static_cast<double>(I) * 0.0713));
        return V;
    }();
    return S;
}

void ADDDECODING() {
    REGISTER("ogg_decode/10s/orvex", int64_t{RATE} * 10, [](benchmark::State& STATE) {
        const std::vector<uint8_t>& BYTES = FILE();
        for (auto _ : STATE) {
            // The sound is made anew each turn, so loading and freeing are both part of the time.
            ORVEX::AUDIO::SOUND S;
            if (!ORVEX::ISTRUE(S.LOADFROMMEMORY(BYTES.data(), static_cast<int64_t>(BYTES.size())))) {
                STATE.SkipWithError("the engine refused the file");
                return;
            }
            benchmark::DoNotOptimize(S.SAMPLES());
        }
    });
    // vorbisfile by itself, as a loader that uses it directly: open from
    // memory, read every frame as floats into one interleaved buffer of the
    // length the file gives
    REGISTER("ogg_decode/10s/vorbisfile", int64_t{RATE} * 10, [](benchmark::State& STATE) {
        const std::vector<uint8_t>& BYTES = FILE();
        for (auto _ : STATE) {
            CURSOR C{&BYTES, 0};
            OggVorbis_File VF;
            // There is no close callback because the cursor owns nothing; the bytes belong to
            // FILE.
            const ov_callbacks CALLS = {READ, SEEK, nullptr, TELL};
            if (ov_open_callbacks(&C, &VF, nullptr, 0, CALLS) != 0) {
                STATE.SkipWithError("vorbisfile refused the file");
                return;
            }
            std::vector<float> OUT(static_cast<size_t>(ov_pcm_total(&VF, -1)) * 2);
            float** PCM = nullptr;
            int LINK = 0;
            size_t AT = 0;
            // Each call returns at most 4096 frames, with one array per channel, held in
            // vorbisfile's own buffers until the next call. The loop ends on 0, the end of the
            // file, and on a negative error code.
            for (long N; (N = ov_read_float(&VF, &PCM, 4096, &LINK)) > 0;) {
                for (long I = 0; I < N && AT + 1 < OUT.size(); ++I, AT += 2) {
                    OUT[AT] = PCM[0][I];
                    OUT[AT + 1] = PCM[1][I];
                }
            }
            benchmark::DoNotOptimize(OUT.data());
            ov_clear(&VF);
        }
    });

    constexpr int32_t FROM = 44100;
    const int64_t OUTFRAMES = ORVEX::AUDIO::RESAMPLER::OUTPUTFRAMES(int64_t{FROM} * 10, FROM, RATE);
    REGISTER("resample_44100/10s/orvex", OUTFRAMES, [OUTFRAMES](benchmark::State& STATE) {
        const std::vector<float>& IN = INPUT();
        std::vector<float> OUT;
        // Reserved once outside the timing; clear keeps the capacity, so later turns can reuse the
        // memory.
        OUT.reserve(static_cast<size_t>(OUTFRAMES) * 2);
        for (auto _ : STATE) {
            ORVEX::AUDIO::RESAMPLER R;
            R.SETUP(FROM, RATE, 2);
            OUT.clear();
            R.PUSH(IN.data(), FROM * 10, OUT);
            R.FINISH(OUT);
            benchmark::DoNotOptimize(OUT.data());
        }
    });
    REGISTER("resample_44100/10s/libsamplerate", OUTFRAMES, [OUTFRAMES](benchmark::State& STATE) {
        const std::vector<float>& IN = INPUT();
        // The 256 spare frames leave room for a result slightly longer than OUTFRAMES, which
        // libsamplerate would otherwise cut off at output_frames.
        std::vector<float> OUT(static_cast<size_t>(OUTFRAMES + 256) * 2);
        int ERROR = 0;
        SRC_STATE* S = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &ERROR);
        for (auto _ : STATE) {
            // One converter serves all the turns, so its history is cleared first and each pass
            // begins as a new stream.
            src_reset(S);
            SRC_DATA D{};
            D.data_in = IN.data();
            D.input_frames = FROM * 10;
            D.data_out = OUT.data();
            D.output_frames = static_cast<long>(OUT.size() / 2);
            D.src_ratio = static_cast<double>(RATE) / FROM;
            // The whole input goes in with one call, so this flag is needed to get the tail still
            // inside the filter.
            D.end_of_input = 1;
            src_process(S, &D);
            benchmark::DoNotOptimize(OUT.data());
        }
        src_delete(S);
    });
}

}  // namespace

void ADDAUDIO() {
    ADDMIXING();
    ADDDECODING();
}

}  // namespace ORVEXBENCH
