// Sounds from WAV, Ogg Vorbis and FLAC files against libsndfile's (and
// vorbisfile's) own decode of the very same bytes; then damaged, truncated
// and hostile files, which must give FALSE, an empty sound and no output.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SOUNDFILES.h"
#include "VORBISFILE.h"

using namespace ORVEX;
using namespace ORVEX::AUDIO;
using ORVEXTEST::DECODE;
using ORVEXTEST::ENCODE;
using ORVEXTEST::SIGNAL;

namespace {

// Samples must be equal exactly, not nearly. The size is checked before the loop so that no index
// runs past either buffer, and the loop stops at the first difference instead of reporting
// thousands. The ASSERT and FAIL macros leave only this function; the calling test goes on.
void EXPECTSAMPLES(const SOUND& S, const std::vector<float>& WANT, int CHANNELS) {
    ASSERT_FALSE(ISTRUE(S.EMPTY()));
    ASSERT_EQ(S.CHANNELS(), CHANNELS);
    ASSERT_EQ(static_cast<size_t>(S.FRAMES() * CHANNELS), WANT.size());
    for (size_t I = 0; I < WANT.size(); ++I) {
        if (S.SAMPLES()[I] != WANT[I]) {
            FAIL() << "sample " << I << ": loaded " << S.SAMPLES()[I] << ", reference " << WANT[I];
        }
    }
}

// FORMAT is libsndfile's container type combined with its sample encoding.
struct FILECASE {
    const char* NAME;
    int FORMAT;
    int CHANNELS;
};

// Every layout the loader reads, at the mixer's rate so that nothing is resampled.
const FILECASE LOSSLESS[] = {
    {"wav u8 mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},
    {"wav 16 stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
    {"wav 24 mono", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
    {"wav 32 stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2},
    {"wav float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2},
    {"wav double mono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1},
    {"wavex 16 stereo", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2},
    {"wavex float mono", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 1},
    {"flac 16 stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2},
    {"flac 24 mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1},
    {"flac 8 mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 1},
};

TEST(LOADERS, EveryLosslessLayoutMatchesLibsndfile) {
    for (const FILECASE& C : LOSSLESS) {
        SCOPED_TRACE(C.NAME);
        // Both decoders get the same bytes, so whatever the encoder rounded away is lost to both
        // and equality still holds. The frame count is odd, which gives the 8-bit and 24-bit mono
        // WAV files data chunks of odd length (12345 and 37035 bytes).
        const std::vector<uint8_t> FILE = ENCODE(SIGNAL(12345, C.CHANNELS, MIXRATE), C.CHANNELS, MIXRATE, C.FORMAT);
        SOUND S;
        ASSERT_TRUE(ISTRUE(S.LOADFROMMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
        EXPECTSAMPLES(S, DECODE(FILE), C.CHANNELS);
    }
}


TEST(LOADERS, OggVorbisMatchesVorbisfile) {
    for (const int CHANNELS : {1, 2}) {
        const std::vector<uint8_t> FILE =
            ENCODE(SIGNAL(30000, CHANNELS, MIXRATE), CHANNELS, MIXRATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.5);
        SOUND S;
        ASSERT_TRUE(ISTRUE(S.LOADFROMMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
        // Vorbis is lossy, so the reference is vorbisfile's decode of these bytes and not the
        // signal that went into the encoder.
        EXPECTSAMPLES(S, VORBISFILE(FILE), CHANNELS);
    }
}

TEST(LOADERS, OtherRatesAreConvertedToTheMixersRate) {
    // a 1 kHz sine at 44.1 kHz comes out as the same sine at 48 kHz
    const int64_t FRAMES = 44100;
    const std::vector<uint8_t> FILE = ENCODE(SIGNAL(FRAMES, 1, 44100), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SOUND S;
    ASSERT_TRUE(ISTRUE(S.LOADFROMMEMORY(FILE.data(), static_cast<int64_t>(FILE.size()))));
    // 44100 frames at 44100 Hz last one second, which is 48000 frames at the mixer's rate.
    EXPECT_EQ(S.FRAMES(), 48000);
    EXPECT_DOUBLE_EQ(S.DURATION(), 1.0);
    double SIGNALPOWER = 0, NOISE = 0;
    // The first and last 1000 frames are left out, because near the ends a resampling filter lacks
    // neighbouring samples on one side.
    for (int64_t I = 1000; I < 47000; ++I) {
        const double WANT = 0.5 * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * static_cast<double>(I) / 48000.0);
        SIGNALPOWER += WANT * WANT;
        NOISE += (S.SAMPLES()[I] - WANT) * (S.SAMPLES()[I] - WANT);
    }
    // 90 dB means the error has at most a billionth of the signal's power. A sine of amplitude 0.5
    // has a mean power of 0.125, so the typical error must stay near 0.00001.
    EXPECT_GT(10 * std::log10(SIGNALPOWER / NOISE), 90.0);
}

TEST(LOADERS, MadeAndSavedSoundsComeBackUnchanged) {
    const std::vector<float> SAMPLES = SIGNAL(5000, 2, MIXRATE);
    SOUND S;
    ASSERT_TRUE(ISTRUE(S.CREATE(SAMPLES.data(), 5000, 2)));
    const std::string PATH = ::testing::TempDir() + "orvex-saved.wav";
    ASSERT_TRUE(ISTRUE(S.SAVETOFILE(PATH)));
    SOUND BACK;
    ASSERT_TRUE(ISTRUE(BACK.LOADFROMFILE(PATH)));
    EXPECTSAMPLES(BACK, SAMPLES, 2);
    std::remove(PATH.c_str());
    // a copy shares the samples and keeps loop points of its own
    SOUND COPY = S;
    COPY.LOOPSTART(100);
    EXPECT_EQ(COPY.SAMPLES(), S.SAMPLES());
    // LOOPSTART was set on the copy only, so the original still reads 0. The copy's loop end was
    // never set and reads as the frame count.
    EXPECT_EQ(S.LOOPSTART(), 0);
    EXPECT_EQ(COPY.LOOPEND(), 5000);
    // bad arguments make nothing
    EXPECT_FALSE(ISTRUE(S.CREATE(nullptr, 10, 1)));
    EXPECT_TRUE(ISTRUE(S.EMPTY()));
    EXPECT_FALSE(ISTRUE(S.CREATE(SAMPLES.data(), 10, 3)));
    EXPECT_FALSE(ISTRUE(S.CREATE(SAMPLES.data(), 0, 1)));
    EXPECT_FALSE(ISTRUE(S.CREATE(SAMPLES.data(), 10, 1, 999)));
    EXPECT_FALSE(ISTRUE(S.SAVETOFILE(PATH)));
}

// ---- Bad files ----------------------------------------------------------------------

void PUT32(std::vector<uint8_t>& B, size_t AT, uint32_t V) {
    // Writes the low byte first, as RIFF requires: 3000000 is 0x2DC6C0 and becomes C0 C6 2D 00.
    // Nothing is inserted, so the four bytes from AT must already exist.
    for (int I = 0; I < 4; ++I) B[AT + static_cast<size_t>(I)] = static_cast<uint8_t>(V >> (8 * I));
}
void PUT16(std::vector<uint8_t>& B, size_t AT, uint32_t V) {
    B[AT] = static_cast<uint8_t>(V);
    B[AT + 1] = static_cast<uint8_t>(V >> 8);
}

// A canonical 16-bit stereo WAV of FRAMES frames: fmt at 12, data at 36.
std::vector<uint8_t> WAV16(uint32_t FRAMES) {
    return ENCODE(SIGNAL(FRAMES, 2, MIXRATE), 2, MIXRATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// B is taken by value, so the change lands in a copy and the good file can serve the next case.
// CHANGE is a plain function pointer, so the lambdas passed in cannot capture.
std::vector<uint8_t> WITH(std::vector<uint8_t> B, void (*CHANGE)(std::vector<uint8_t>&)) {
    CHANGE(B);
    return B;
}

// The WAV loader finds its chunks by id; libsndfile writes fmt first, at 12.
size_t CHUNK(const std::vector<uint8_t>& B, const char* ID) {
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size. A fmt
    // chunk at 12 with 16 bytes of content leads to 12 + 8 + 16 = 36, where data begins.
    for (size_t P = 12; P + 8 <= B.size();) {
        if (std::memcmp(B.data() + P, ID, 4) == 0) return P;
        // The top byte is widened to size_t before the shift, since a value of 128 or more shifted
        // by 24 would not fit a positive int.
        P += 8 + (B[P + 4] | B[P + 5] << 8 | B[P + 6] << 16 | size_t{B[P + 7]} << 24);
    }
    // The 0 returned here makes the caller patch the RIFF header instead, but the test has already
    // been marked as failed.
    ADD_FAILURE() << "no " << ID << " chunk";
    return 0;
}

struct BADCASE {
    const char* WHAT;
    std::vector<uint8_t> BYTES;
};

std::vector<BADCASE> BADFILES() {
    const std::vector<uint8_t> GOOD = WAV16(1000);
    const std::vector<uint8_t> OGG =
        ENCODE(SIGNAL(20000, 2, MIXRATE), 2, MIXRATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.4);
    const std::vector<uint8_t> FLAC = ENCODE(SIGNAL(20000, 2, MIXRATE), 2, MIXRATE, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    auto CUT = [](const std::vector<uint8_t>& B, size_t N) { return std::vector<uint8_t>(B.begin(), B.begin() + static_cast<std::ptrdiff_t>(N)); };
    // XOR with a nonzero value changes each of up to 64 bytes while the length stays the same, so
    // the damage shows only in the content.
    auto FLIPPED = [](std::vector<uint8_t> B, size_t FROM) {
        for (size_t I = FROM; I < FROM + 64 && I < B.size(); ++I) B[I] ^= 0x5A;
        return B;
    };
    // a 4 GiB data chunk in a 44-byte file
    std::vector<uint8_t> HUGE = CUT(GOOD, 44);
    // The size field follows the 4-byte id, hence + 4. The 44 bytes kept end right after this
    // field, so the chunk claims almost 4 GiB and holds nothing.
    PUT32(HUGE, CHUNK(HUGE, "data") + 4, 0xFFFFFFF0u);
    // In the fmt cases + 8 skips the chunk's id and size; after that the format tag is at 0,
    // channels at 2, rate at 4, block align at 12 and bits per sample at 14. Each case changes one
    // field of a good file. Block align 3 contradicts the 4 bytes of a 16-bit stereo frame, and a
    // data size of 3 is less than one such frame.
    std::vector<BADCASE> OUT = {
        {"nothing", {}},
        {"one byte", {'R'}},
        {"a RIFF header only", CUT(GOOD, 12)},
        {"fmt cut short", CUT(GOOD, 30)},
        {"data cut short", CUT(GOOD, GOOD.size() - 100)},
        {"a 4 GiB data chunk in a small file", HUGE},
        {"12-bit samples", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT16(B, CHUNK(B, "fmt ") + 8 + 14, 12); })},
        {"no channels", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT16(B, CHUNK(B, "fmt ") + 8 + 2, 0); })},
        {"three channels", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT16(B, CHUNK(B, "fmt ") + 8 + 2, 3); })},
        {"rate 0", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT32(B, CHUNK(B, "fmt ") + 8 + 4, 0); })},
        {"rate 999", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT32(B, CHUNK(B, "fmt ") + 8 + 4, 999); })},
        {"rate 4 GHz", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT32(B, CHUNK(B, "fmt ") + 8 + 4, 0xFFFFFFFFu); })},
        {"block align off", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT16(B, CHUNK(B, "fmt ") + 8 + 12, 3); })},
        {"ADPCM", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT16(B, CHUNK(B, "fmt ") + 8, 2); })},
        {"no fmt chunk", WITH(GOOD, [](std::vector<uint8_t>& B) { std::memcpy(B.data() + CHUNK(B, "fmt "), "junk", 4); })},
        {"no frames", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT32(B, CHUNK(B, "data") + 4, 3); })},
        {"a chunk longer than the file", WITH(GOOD, [](std::vector<uint8_t>& B) { PUT32(B, CHUNK(B, "fmt ") + 4, 0x7FFFFFFFu); })},
        {"not a sound", std::vector<uint8_t>(500, 0x33)},
        {"Ogg cut in a page", CUT(OGG, OGG.size() / 2)},
        {"Ogg header only", CUT(OGG, 200)},
        {"Ogg with damaged pages", FLIPPED(OGG, OGG.size() / 2)},
        {"Ogg capture pattern then junk", WITH(std::vector<uint8_t>(300, 7), [](std::vector<uint8_t>& B) { std::memcpy(B.data(), "OggS", 4); })},
        {"FLAC cut short", CUT(FLAC, FLAC.size() - 1000)},
        {"FLAC with damaged frames", FLIPPED(FLAC, FLAC.size() / 2)},
        {"FLAC marker then junk", WITH(std::vector<uint8_t>(300, 9), [](std::vector<uint8_t>& B) { std::memcpy(B.data(), "fLaC", 4); })},
    };
    // a real 3 MB file whose conversion from 1000 Hz would exceed MAXSOUNDFRAMES
    std::vector<uint8_t> LONG(44 + 3000000, 128);
    // The length is given because the header contains zero bytes that would end a string copy. It
    // describes 8-bit mono at 1000 Hz, so 3000000 frames would become 48 times as many, 144
    // million, at the mixer's rate.
    std::memcpy(LONG.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\xe8\x03\0\0\xe8\x03\0\0\x01\0\x08\0data", 40);
    PUT32(LONG, 40, 3000000);
    OUT.push_back({"too long once converted", LONG});
    return OUT;
}

TEST(LOADERS, BadFilesGiveFalseAnEmptySoundAndNoOutput) {
    const std::vector<float> ONE(100, 0.1f);
    for (const BADCASE& C : BADFILES()) {
        SCOPED_TRACE(C.WHAT);
        SOUND S;
        ASSERT_TRUE(ISTRUE(S.CREATE(ONE.data(), 100, 1)));  // a failed load leaves nothing behind
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const BOOLEAN LOADED = S.LOADFROMMEMORY(C.BYTES.data(), static_cast<int64_t>(C.BYTES.size()));
        MUSIC M;
        const BOOLEAN MUSICOPENED = M.OPENMEMORY(C.BYTES.data(), static_cast<int64_t>(C.BYTES.size()));
        // Both captures end before the first expectation, so that a failure message reaches the
        // console and is not taken for output of the loader.
        const std::string PRINTED = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ISTRUE(LOADED));
        EXPECT_TRUE(ISTRUE(S.EMPTY()));
        EXPECT_EQ(S.SAMPLES(), nullptr);
        EXPECT_EQ(S.FRAMES(), 0);
        EXPECT_EQ(PRINTED, "");
        // music reads headers only: damage further in shows when it plays
        const std::string WHAT = C.WHAT;
        // The case names decide what is checked: the two damaged files, the cut FLAC and the
        // overlong WAV make no claim about MUSIC. Renaming a case can therefore change its checks.
        if (WHAT.find("damaged") == std::string::npos &&
            WHAT.find("FLAC cut") == std::string::npos && WHAT.find("too long") == std::string::npos) {
            EXPECT_FALSE(ISTRUE(MUSICOPENED));
            EXPECT_TRUE(ISTRUE(M.EMPTY()));
        }
    }
    SOUND S;
    EXPECT_FALSE(ISTRUE(S.LOADFROMFILE("/nonexistent/orvex/sound.wav")));
    // A null pointer with a positive size and a valid pointer with a negative size must both be
    // refused.
    EXPECT_FALSE(ISTRUE(S.LOADFROMMEMORY(nullptr, 10)));
    EXPECT_FALSE(ISTRUE(S.LOADFROMMEMORY("RIFF", -1)));
    MUSIC M;
    EXPECT_FALSE(ISTRUE(M.OPENFILE("/nonexistent/orvex/music.ogg")));
}

}  // namespace
