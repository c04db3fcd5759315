/*
 * Turns WAV, Ogg Vorbis and FLAC bytes into interleaved float frames. A byte source hides whether
 * the bytes come from a file or from shared memory; the reader takes it over, sniffs the first 12
 * bytes, rewinds and picks the parser or library for that kind. vorbisfile and libFLAC pull their
 * bytes through callbacks that lead back to the same byte source, so its position is state they
 * share with this code. DECODEALL drives a reader to its end and compares the frames it got with
 * the header's count.
 */
#include "DECODE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <FLAC/stream_decoder.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "RESAMPLER.h"

namespace ORVEX::AUDIO::DETAIL {

// ---- Bytes ---------------------------------------------------------------------------

bool BYTESOURCE::OPENFILE(const std::string& NAME) {
    *this = BYTESOURCE{};
    FILE.reset(std::fopen(NAME.c_str(), "rb"));
    if (!FILE) return false;
    if (std::fseek(FILE.get(), 0, SEEK_END) != 0) return false;
    // The length is measured once, here; READ and SEEK keep to it afterwards, even if the file
    // grows.
    const long END = std::ftell(FILE.get());
    if (END < 0 || std::fseek(FILE.get(), 0, SEEK_SET) != 0) {
        FILE.reset();
        return false;
    }
    LENGTH = static_cast<uint64_t>(END);
    return true;
}

void BYTESOURCE::OPENMEMORY(std::shared_ptr<const std::vector<uint8_t>> BYTES) {
    *this = BYTESOURCE{};
    MEMORY = std::move(BYTES);
    // A null pointer gives a source of length 0, from which READ returns 0.
    LENGTH = MEMORY ? MEMORY->size() : 0;
}

size_t BYTESOURCE::READ(void* OUT, size_t N) {
    // The min keeps the unsigned subtraction from wrapping round, which would turn the rest into a
    // huge count.
    const size_t LEFT = static_cast<size_t>(LENGTH - std::min(POSITION, LENGTH));
    N = std::min(N, LEFT);
    if (N == 0) return 0;
    size_t GOT = 0;
    if (MEMORY) {
        std::memcpy(OUT, MEMORY->data() + POSITION, N);
        GOT = N;
    } else if (FILE) {
        GOT = std::fread(OUT, 1, N, FILE.get());
    }
    // Advances by what really arrived, not by N, so that POSITION stays in step with the file's
    // own offset after a short fread.
    POSITION += GOT;
    return GOT;
}

bool BYTESOURCE::SEEK(uint64_t POS) {
    // POS equal to LENGTH is allowed: it is the end of the data, where the next READ returns 0.
    if (POS > LENGTH) return false;
    if (FILE) {
        // long has only 32 bits on some platforms; without this test the cast below could change
        // the offset.
        if (POS > static_cast<uint64_t>(std::numeric_limits<long>::max())) return false;
        if (std::fseek(FILE.get(), static_cast<long>(POS), SEEK_SET) != 0) return false;
    } else if (!MEMORY) {
        return false;
    }
    // Set only once the file has moved, so a refused POS leaves TELL unchanged.
    POSITION = POS;
    return true;
}

// ---- WAV -----------------------------------------------------------------------------

namespace {

// WAV numbers are little-endian; putting them together byte by byte works on any host and at any
// alignment.
uint16_t GET16(const uint8_t* P) noexcept { return static_cast<uint16_t>(P[0] | P[1] << 8); }
uint32_t GET32(const uint8_t* P) noexcept {
    return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
}

constexpr uint16_t PCMTAG = 1;
constexpr uint16_t FLOATTAG = 3;
constexpr uint16_t EXTENSIBLETAG = 0xFFFE;
// the part of the extensible format's sub-format GUID after its tag
constexpr uint8_t GUIDTAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Takes 64 bits so that the WAV header's unsigned rate and vorbisfile's long both arrive
// unchanged: a rate above the 32-bit signed range is refused, not wrapped into a negative one.
bool RATEOK(int64_t RATE) noexcept { return RATE >= RESAMPLER::MINRATE && RATE <= RESAMPLER::MAXRATE; }

// The fmt chunk's body (SIZE bytes at B) into INFO.
bool PARSEFORMAT(const uint8_t* B, uint32_t SIZE, WAVINFO& INFO) {
    // The five fields read below take up the first 16 bytes of the body.
    if (SIZE < 16) return false;
    uint16_t TAG = GET16(B);
    const uint16_t CHANNELS = GET16(B + 2);
    const uint32_t RATE = GET32(B + 4);
    const uint16_t ALIGN = GET16(B + 12);
    const uint16_t BITS = GET16(B + 14);
    if (TAG == EXTENSIBLETAG) {
        // The extensible form adds an extension of at least 22 bytes to the 18 before it, 40 in
        // all. Its sub-format GUID starts at byte 24: two bytes of tag, then the 14 fixed bytes
        // compared here.
        if (SIZE < 40 || GET16(B + 16) < 22 || std::memcmp(B + 26, GUIDTAIL, sizeof GUIDTAIL) != 0) return false;
        if (GET16(B + 18) > BITS) return false;  // more valid bits than the container holds
        // From here on the real tag takes the place of the extensible one, so both forms pass the
        // same checks.
        TAG = GET16(B + 24);
    }
    const bool ISFLOAT = TAG == FLOATTAG;
    if (TAG != PCMTAG && !ISFLOAT) return false;
    if (ISFLOAT ? (BITS != 32 && BITS != 64) : (BITS != 8 && BITS != 16 && BITS != 24 && BITS != 32)) return false;
    // ALIGN is the size of one frame in bytes and must follow from the other fields, 2 * 24 / 8 =
    // 6 for 24-bit stereo, because CONVERTWAV steps through the data on the assumption that
    // samples are packed without gaps.
    if (CHANNELS < 1 || CHANNELS > 2 || !RATEOK(RATE) || ALIGN != CHANNELS * BITS / 8) return false;
    INFO.RATE = static_cast<int32_t>(RATE);
    INFO.CHANNELS = CHANNELS;
    INFO.BITS = BITS;
    INFO.FLOAT = ISFLOAT;
    return true;
}

float LIMITED(float V) noexcept {
    if (!(V == V)) return 0.0f;  // NaN
    // Infinities end here as well, at plus or minus MAXSAMPLE.
    return std::min(std::max(V, -MAXSAMPLE), MAXSAMPLE);
}

}  // namespace

// Walks the chunks from byte 12, just after the RIFF header, and stops at the data chunk, so
// whatever follows the samples is not looked at. Unknown chunks before it are skipped by their
// size.
bool PARSEWAV(BYTESOURCE& IN, WAVINFO& INFO) {
    INFO = WAVINFO{};
    uint8_t HEAD[12];
    if (!IN.SEEK(0) || IN.READ(HEAD, 12) != 12) return false;
    if (std::memcmp(HEAD, "RIFF", 4) != 0 || std::memcmp(HEAD + 8, "WAVE", 4) != 0) return false;
    bool HAVEFORMAT = false;
    uint64_t DATABYTES = 0;
    // the RIFF size is often wrong; the chunks are checked against the real size
    for (uint64_t POS = 12; POS + 8 <= IN.SIZE();) {
        uint8_t CHUNK[8];
        if (!IN.SEEK(POS) || IN.READ(CHUNK, 8) != 8) return false;
        const uint32_t SIZE = GET32(CHUNK + 4);
        const uint64_t BODY = POS + 8;
        // The loop condition guarantees BODY <= SIZE(), so the subtraction cannot wrap.
        if (SIZE > IN.SIZE() - BODY) return false;  // claims more than the file holds
        if (std::memcmp(CHUNK, "fmt ", 4) == 0) {
            uint8_t FORMAT[40] = {};
            // At most 40 bytes are kept, but PARSEFORMAT is given the chunk's true SIZE for its
            // checks. The rest of a longer chunk needs no reading, since the next round seeks to
            // its own POS.
            const uint32_t KEEP = std::min<uint32_t>(SIZE, sizeof FORMAT);
            if (IN.READ(FORMAT, KEEP) != KEEP || !PARSEFORMAT(FORMAT, SIZE, INFO)) return false;
            HAVEFORMAT = true;
        } else if (std::memcmp(CHUNK, "data", 4) == 0) {
            if (!HAVEFORMAT) return false;  // the format comes first
            INFO.DATAOFFSET = BODY;
            DATABYTES = SIZE;
            break;
        }
        // A chunk of 5 bytes with its body at 20 is followed by one at 26, not 25.
        POS = BODY + SIZE + (SIZE & 1u);  // chunks are padded to even sizes
    }
    // An offset of 0 means that no data chunk was met: a real one has its body at byte 20 or
    // later.
    if (!HAVEFORMAT || INFO.DATAOFFSET == 0) {
        INFO = WAVINFO{};
        return false;
    }
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, and 2
    // bytes are left out.
    INFO.FRAMES = DATABYTES / (static_cast<uint64_t>(INFO.CHANNELS) * static_cast<uint64_t>(INFO.BITS / 8));
    if (INFO.FRAMES == 0) {
        INFO = WAVINFO{};
        return false;
    }
    return true;
}

// OUT must have room for FRAMES * CHANNELS floats, and INFO must have passed PARSEWAV: the last
// branch takes any integer width not named before it to be 32 bits.
void CONVERTWAV(const uint8_t* BYTES, const WAVINFO& INFO, size_t FRAMES, float* OUT) noexcept {
    const size_t N = FRAMES * static_cast<size_t>(INFO.CHANNELS);
    if (INFO.FLOAT && INFO.BITS == 32) {
        for (size_t I = 0; I < N; ++I) {
            float V;
            std::memcpy(&V, BYTES + 4 * I, 4);
            OUT[I] = LIMITED(V);
        }
    } else if (INFO.FLOAT) {
        for (size_t I = 0; I < N; ++I) {
            double V;
            std::memcpy(&V, BYTES + 8 * I, 8);
            // Limited to 1e9 while still a double, since converting a value outside float's range
            // is undefined. NaN passes through this min and max unchanged and becomes 0 in
            // LIMITED.
            OUT[I] = LIMITED(static_cast<float>(std::max(std::min(V, 1e9), -1e9)));
        }
    } else if (INFO.BITS == 8) {
        // Byte 0 gives -1, 128 gives 0 and 255 gives 0.9921875.
        for (size_t I = 0; I < N; ++I) OUT[I] = static_cast<float>(int32_t{BYTES[I]} - 128) * (1.0f / 128.0f);
    } else if (INFO.BITS == 16) {
        for (size_t I = 0; I < N; ++I) {
            OUT[I] = static_cast<float>(static_cast<int16_t>(GET16(BYTES + 2 * I))) * (1.0f / 32768.0f);
        }
    } else if (INFO.BITS == 24) {
        for (size_t I = 0; I < N; ++I) {
            const uint8_t* P = BYTES + 3 * I;
            // The three bytes go to the top of the word so that the shift back down copies the
            // sign: FF FF FF becomes FFFFFF00, then -1.
            const int32_t V = static_cast<int32_t>(uint32_t{P[0]} << 8 | uint32_t{P[1]} << 16 | uint32_t{P[2]} << 24) >> 8;
            OUT[I] = static_cast<float>(V) * (1.0f / 8388608.0f);
        }
    } else {
        for (size_t I = 0; I < N; ++I) {
            // A float holds 24 significant bits, so the lowest bits are rounded: 2147483647 comes
            // out as exactly 1.0.
            OUT[I] = static_cast<float>(static_cast<int32_t>(GET32(BYTES + 4 * I))) * (1.0f / 2147483648.0f);
        }
    }
}

// N is tested before each comparison, so a file shorter than its signature is UNKNOWN and HEAD is
// not read past its end.
FILEKIND SNIFF(const uint8_t* HEAD, size_t N) noexcept {
    if (N >= 12 && std::memcmp(HEAD, "RIFF", 4) == 0 && std::memcmp(HEAD + 8, "WAVE", 4) == 0) return FILEKIND::WAV;
    if (N >= 4 && std::memcmp(HEAD, "OggS", 4) == 0) return FILEKIND::OGG;
    if (N >= 4 && std::memcmp(HEAD, "fLaC", 4) == 0) return FILEKIND::FLAC;
    return FILEKIND::UNKNOWN;
}

// ---- The reader ------------------------------------------------------------------------

struct PCMREADER::IMPL {
    // OPEN sets this once; it decides which of the groups of fields below is in use.
    FILEKIND KIND = FILEKIND::UNKNOWN;
    // vorbisfile is given this member's address and libFLAC that of the whole IMPL, so an IMPL
    // must not move once opened. PCMREADER keeps it on the heap.
    BYTESOURCE IN;
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    // -1 stands for a length the file does not tell.
    int64_t FRAMES = -1;

    // WAV
    WAVINFO WAV;
    uint64_t WAVPOS = 0;  // frames read
    // Kept between calls so that READWAV can reuse its memory.
    std::vector<uint8_t> RAW;

    // Ogg Vorbis
    OggVorbis_File VF{};
    // Guards ov_clear in the destructor: VF is to be cleared here only after a successful open.
    bool VFOPEN = false;

    // FLAC: decoded frames wait in DECODED until read
    FLAC__StreamDecoder* FLACDEC = nullptr;
    std::vector<float> DECODED;
    size_t DECODEDPOS = 0;  // samples of DECODED already read
    // Set by the callbacks and not cleared again, not even by a seek, so one damaged spot makes
    // the following decoding steps in READFLAC fail.
    bool DAMAGED = false;
    uint32_t FLACBITS = 0;

    // Runs before the members are destroyed, so IN still exists while the libraries shut down. A
    // half-finished OPEN is cleaned up here too.
    ~IMPL() {
        if (VFOPEN) ov_clear(&VF);
        if (FLACDEC) FLAC__stream_decoder_delete(FLACDEC);
    }

    bool OPENWAV();
    bool OPENOGG();
    bool OPENFLAC();
    int64_t READWAV(float* OUT, int64_t MAX);
    int64_t READOGG(float* OUT, int64_t MAX);
    int64_t READFLAC(float* OUT, int64_t MAX);
    bool SEEKOGG(int64_t FRAME);
    bool SEEKFLAC(int64_t FRAME);
};

bool PCMREADER::IMPL::OPENWAV() {
    if (!PARSEWAV(IN, WAV)) return false;
    RATE = WAV.RATE;
    CHANNELS = WAV.CHANNELS;
    FRAMES = static_cast<int64_t>(WAV.FRAMES);
    // Leaves the source at the first frame; READWAV reads on from there without seeking.
    return IN.SEEK(WAV.DATAOFFSET);
}

int64_t PCMREADER::IMPL::READWAV(float* OUT, int64_t MAX) {
    // The cap at the frames left keeps chunks behind the data from being played as sound.
    const uint64_t N = std::min<uint64_t>(static_cast<uint64_t>(MAX), WAV.FRAMES - WAVPOS);
    if (N == 0) return 0;
    const size_t FRAMEBYTES = static_cast<size_t>(WAV.CHANNELS) * static_cast<size_t>(WAV.BITS / 8);
    RAW.resize(static_cast<size_t>(N) * FRAMEBYTES);
    // PARSEWAV has checked that these bytes lie within the file, so a short read is an error and
    // not the end.
    if (IN.READ(RAW.data(), RAW.size()) != RAW.size()) return -1;
    CONVERTWAV(RAW.data(), WAV, static_cast<size_t>(N), OUT);
    WAVPOS += N;
    return static_cast<int64_t>(N);
}

// ---- Ogg Vorbis through vorbisfile, reading from the byte source ----

namespace {

// Keeps fread's contract: the result counts whole items of SIZE bytes, not bytes.
size_t OGGREAD(void* PTR, size_t SIZE, size_t COUNT, void* SOURCE) {
    if (SIZE == 0) return 0;
    return static_cast<BYTESOURCE*>(SOURCE)->READ(PTR, SIZE * COUNT) / SIZE;
}

int OGGSEEK(void* SOURCE, ogg_int64_t OFFSET, int WHENCE) {
    auto* IN = static_cast<BYTESOURCE*>(SOURCE);
    int64_t BASEPOS = 0;
    if (WHENCE == SEEK_CUR) BASEPOS = static_cast<int64_t>(IN->TELL());
    if (WHENCE == SEEK_END) BASEPOS = static_cast<int64_t>(IN->SIZE());
    // BASEPOS is not negative, so this test cannot overflow itself, and a negative OFFSET cannot
    // overflow the sum below.
    if (OFFSET > INT64_MAX - BASEPOS) return -1;
    const int64_t TARGET = BASEPOS + OFFSET;
    return TARGET >= 0 && IN->SEEK(static_cast<uint64_t>(TARGET)) ? 0 : -1;
}

long OGGTELL(void* SOURCE) { return static_cast<long>(static_cast<BYTESOURCE*>(SOURCE)->TELL()); }

}  // namespace

namespace {

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected.
uint32_t OGGCRC(uint32_t CRC, const uint8_t* P, size_t N) noexcept {
    // CRC comes in as the running value and goes out the same way, so several pieces can be
    // chained as if they lay side by side.
    for (size_t I = 0; I < N; ++I) {
        CRC ^= uint32_t{P[I]} << 24;
        for (int B = 0; B < 8; ++B) CRC = CRC & 0x80000000u ? (CRC << 1) ^ 0x04C11DB7u : CRC << 1;
    }
    return CRC;
}

// Whether the file ends with a whole page that closes its stream: a file
// cut short ends inside a page, or after a page that is not the last.
bool ENDSWELL(BYTESOURCE& IN) {
    // A page is a header of 27 bytes, up to 255 segment sizes, and up to 255 segments of at most
    // 255 bytes: 65307 bytes. A tail of that length holds the whole last page.
    constexpr uint64_t LONGESTPAGE = 27 + 255 + 255 * 255;
    const uint64_t SIZE = IN.SIZE();
    const uint64_t FROM = SIZE > LONGESTPAGE ? SIZE - LONGESTPAGE : 0;
    std::vector<uint8_t> TAIL(static_cast<size_t>(SIZE - FROM));
    if (!IN.SEEK(FROM) || IN.READ(TAIL.data(), TAIL.size()) != TAIL.size()) return false;
    const size_t N = TAIL.size();
    // Searches backwards from the last place where a 27-byte header fits. With N = 30 the counter
    // starts at 4 and the first P tried is 3; with N below 27 the loop does not run.
    for (size_t P = N >= 27 ? N - 27 + 1 : 0; P-- > 0;) {
        const uint8_t* H = TAIL.data() + P;
        if (std::memcmp(H, "OggS", 4) != 0 || H[4] != 0) continue;
        const size_t SEGMENTS = H[26];
        if (P + 27 + SEGMENTS > N) return false;  // a header cut short
        size_t BODY = 0;
        // The segment sizes add up to the length of the body.
        for (size_t I = 0; I < SEGMENTS; ++I) BODY += H[27 + I];
        const size_t PAGE = 27 + SEGMENTS + BODY;
        if (P + PAGE > N) return false;  // a page cut short
        // the checksum covers the page with its own field as zeros
        constexpr uint8_t ZEROS[4] = {};
        // The stored checksum takes up bytes 22 to 25, hence the three pieces: 22 bytes, four
        // zeros, then the page from byte 26.
        const uint32_t CRC = OGGCRC(OGGCRC(OGGCRC(0, H, 22), ZEROS, 4), H + 26, PAGE - 26);
        if (CRC != GET32(H + 22)) continue;  // "OggS" inside some packet
        // Flag 0x04 marks the last page of a stream. Bytes after that page make the file fail as
        // well.
        return P + PAGE == N && (H[5] & 0x04) != 0;
    }
    return false;
}

}  // namespace

bool PCMREADER::IMPL::OPENOGG() {
    // ENDSWELL leaves the source near its end, so it has to go back before vorbisfile reads the
    // headers.
    if (!ENDSWELL(IN) || !IN.SEEK(0)) return false;
    // No close callback: IN belongs to the IMPL, not to vorbisfile.
    const ov_callbacks CALLS = {OGGREAD, OGGSEEK, nullptr, OGGTELL};
    // on failure vorbisfile has already cleared VF
    if (ov_open_callbacks(&IN, &VF, nullptr, 0, CALLS) != 0) return false;
    VFOPEN = true;
    const vorbis_info* INFO = ov_info(&VF, -1);
    if (!INFO || INFO->channels < 1 || INFO->channels > 2 || !RATEOK(INFO->rate)) return false;
    RATE = static_cast<int32_t>(INFO->rate);
    CHANNELS = INFO->channels;
    // a chained file must keep one format throughout
    for (int LINK = 0; LINK < ov_streams(&VF); ++LINK) {
        const vorbis_info* EACH = ov_info(&VF, LINK);
        // RATE and CHANNELS are told once, and READOGG interleaves by CHANNELS, so a link with
        // another layout could not be passed on correctly.
        if (!EACH || EACH->channels != CHANNELS || EACH->rate != RATE) return false;
    }
    const ogg_int64_t TOTAL = ov_pcm_total(&VF, -1);
    FRAMES = TOTAL >= 0 ? static_cast<int64_t>(TOTAL) : -1;
    return true;
}

int64_t PCMREADER::IMPL::READOGG(float* OUT, int64_t MAX) {
    float** PLANES = nullptr;
    int LINK = 0;
    // Often returns fewer frames than asked for; callers have to repeat until 0. The cap of 4096
    // also makes the cast to int lossless.
    const long GOT = ov_read_float(&VF, &PLANES, static_cast<int>(std::min<int64_t>(MAX, 4096)), &LINK);
    if (GOT == 0) return 0;
    if (GOT < 0 || !PLANES) return -1;  // a hole or a damaged packet
    for (int32_t C = 0; C < CHANNELS; ++C) {
        const float* PLANE = PLANES[C];
        // vorbisfile gives one array per channel; in stereo, frame 3 of channel 1 goes to OUT[7].
        for (long I = 0; I < GOT; ++I) OUT[I * CHANNELS + C] = LIMITED(PLANE[I]);
    }
    return GOT;
}

// ---- FLAC through libFLAC's stream decoder ----

namespace {

// Declared ahead because OPENFLAC hands them to libFLAC. DATA is the IMPL passed as the last
// argument there.
FLAC__StreamDecoderReadStatus FLACREAD(const FLAC__StreamDecoder*, FLAC__byte BUFFER[], size_t* BYTES, void* DATA);
FLAC__StreamDecoderSeekStatus FLACSEEK(const FLAC__StreamDecoder*, FLAC__uint64 OFFSET, void* DATA);
FLAC__StreamDecoderTellStatus FLACTELL(const FLAC__StreamDecoder*, FLAC__uint64* OFFSET, void* DATA);
FLAC__StreamDecoderLengthStatus FLACLENGTH(const FLAC__StreamDecoder*, FLAC__uint64* LENGTH, void* DATA);
FLAC__bool FLACEOF(const FLAC__StreamDecoder*, void* DATA);
FLAC__StreamDecoderWriteStatus FLACWRITE(const FLAC__StreamDecoder*, const FLAC__Frame* FRAME,
                                         const FLAC__int32* const BUFFER[], void* DATA);
void FLACMETA(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* META, void* DATA);
void FLACERROR(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* DATA);

}  // namespace

bool PCMREADER::IMPL::OPENFLAC() {
    FLACDEC = FLAC__stream_decoder_new();
    if (!FLACDEC) return false;
    if (FLAC__stream_decoder_init_stream(FLACDEC, FLACREAD, FLACSEEK, FLACTELL, FLACLENGTH, FLACEOF, FLACWRITE,
                                         FLACMETA, FLACERROR, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    // This call makes libFLAC run FLACMETA, which fills in RATE, CHANNELS, FLACBITS and FRAMES.
    // DAMAGED is tested as well because FLACERROR can report trouble without the call failing.
    if (!FLAC__stream_decoder_process_until_end_of_metadata(FLACDEC) || DAMAGED) return false;
    // Without a stream info block CHANNELS is still 0, and the file is refused here.
    return CHANNELS >= 1 && CHANNELS <= 2 && RATEOK(RATE) && FLACBITS >= 4 && FLACBITS <= 32;
}

int64_t PCMREADER::IMPL::READFLAC(float* OUT, int64_t MAX) {
    // Decodes only when the last block is used up. It is a loop because one step may yield no
    // samples, for example when it meets metadata.
    while (DECODEDPOS >= DECODED.size()) {
        DECODED.clear();
        DECODEDPOS = 0;
        if (FLAC__stream_decoder_get_state(FLACDEC) == FLAC__STREAM_DECODER_END_OF_STREAM) return 0;
        if (!FLAC__stream_decoder_process_single(FLACDEC) || DAMAGED) return -1;
    }
    const size_t C = static_cast<size_t>(CHANNELS);
    // Hands out whole frames and keeps the rest: a block of 4096 frames read with MAX = 1000 comes
    // out as four times 1000 and then 96.
    const size_t N = std::min(static_cast<size_t>(MAX), (DECODED.size() - DECODEDPOS) / C);
    std::memcpy(OUT, DECODED.data() + DECODEDPOS, N * C * sizeof(float));
    DECODEDPOS += N * C;
    return static_cast<int64_t>(N);
}

namespace {

PCMREADER::IMPL& OF(void* DATA) { return *static_cast<PCMREADER::IMPL*>(DATA); }

FLAC__StreamDecoderReadStatus FLACREAD(const FLAC__StreamDecoder*, FLAC__byte BUFFER[], size_t* BYTES, void* DATA) {
    *BYTES = OF(DATA).IN.READ(BUFFER, *BYTES);
    return *BYTES == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus FLACSEEK(const FLAC__StreamDecoder*, FLAC__uint64 OFFSET, void* DATA) {
    return OF(DATA).IN.SEEK(OFFSET) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus FLACTELL(const FLAC__StreamDecoder*, FLAC__uint64* OFFSET, void* DATA) {
    *OFFSET = OF(DATA).IN.TELL();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FLACLENGTH(const FLAC__StreamDecoder*, FLAC__uint64* LENGTH, void* DATA) {
    *LENGTH = OF(DATA).IN.SIZE();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FLACEOF(const FLAC__StreamDecoder*, void* DATA) { return OF(DATA).IN.TELL() >= OF(DATA).IN.SIZE(); }

FLAC__StreamDecoderWriteStatus FLACWRITE(const FLAC__StreamDecoder*, const FLAC__Frame* FRAME,
                                         const FLAC__int32* const BUFFER[], void* DATA) {
    auto& R = OF(DATA);
    const FLAC__FrameHeader& H = FRAME->header;
    // every frame must keep the stream's layout
    if (static_cast<int32_t>(H.channels) != R.CHANNELS || H.bits_per_sample != R.FLACBITS) {
        // The flag keeps the reason; the abort status makes the running decoder call fail at once.
        R.DAMAGED = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // This is 2^(1 - bits), 1/32768 for 16 bits, which brings full scale to -1 up to just below 1.
    // That is why LIMITED is not needed here.
    const float SCALE = std::ldexp(1.0f, 1 - static_cast<int>(R.FLACBITS));
    const size_t C = static_cast<size_t>(R.CHANNELS);
    const size_t AT = R.DECODED.size();
    // Appends to what is there; READFLAC and SEEKFLAC do the emptying.
    R.DECODED.resize(AT + size_t{H.blocksize} * C);
    float* OUT = R.DECODED.data() + AT;
    for (size_t CH = 0; CH < C; ++CH) {
        const FLAC__int32* IN = BUFFER[CH];
        for (uint32_t I = 0; I < H.blocksize; ++I) OUT[I * C + CH] = static_cast<float>(IN[I]) * SCALE;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FLACMETA(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* META, void* DATA) {
    // Other kinds of metadata carry nothing the reader uses.
    if (META->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    auto& R = OF(DATA);
    const auto& INFO = META->data.stream_info;
    R.RATE = static_cast<int32_t>(INFO.sample_rate);
    R.CHANNELS = static_cast<int32_t>(INFO.channels);
    R.FLACBITS = INFO.bits_per_sample;
    // In FLAC a total of 0 means unknown, which becomes -1 here.
    R.FRAMES = INFO.total_samples > 0 && INFO.total_samples < (uint64_t{1} << 62)
                   ? static_cast<int64_t>(INFO.total_samples)
                   : -1;
}

// libFLAC reports errors here and may carry on decoding; the flag turns that into a failed read.
void FLACERROR(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* DATA) { OF(DATA).DAMAGED = true; }

}  // namespace

bool PCMREADER::IMPL::SEEKOGG(int64_t FRAME) { return ov_pcm_seek(&VF, FRAME) == 0; }

bool PCMREADER::IMPL::SEEKFLAC(int64_t FRAME) {
    // Emptied before the seek, not after: libFLAC delivers the block that starts at FRAME through
    // FLACWRITE during the seek itself, and clearing it later would lose those frames.
    DECODED.clear();
    DECODEDPOS = 0;
    if (FLAC__stream_decoder_seek_absolute(FLACDEC, static_cast<FLAC__uint64>(FRAME))) return true;
    // a failed seek leaves the decoder wanting a flush before anything else
    FLAC__stream_decoder_flush(FLACDEC);
    return false;
}

// Defined here because destroying the unique_ptr needs the complete IMPL, which the header only
// declares.
PCMREADER::PCMREADER() = default;
PCMREADER::~PCMREADER() = default;

bool PCMREADER::OPEN(BYTESOURCE&& IN) {
    P = std::make_unique<IMPL>();
    // IN must be in its final place before a library is given its address.
    P->IN = std::move(IN);
    uint8_t HEAD[12] = {};
    const size_t N = P->IN.SEEK(0) ? P->IN.READ(HEAD, sizeof HEAD) : 0;
    P->KIND = SNIFF(HEAD, N);
    bool OK = false;
    // Sniffing has moved the source on, and libFLAC reads from wherever it stands.
    if (P->IN.SEEK(0)) {
        switch (P->KIND) {
            case FILEKIND::WAV: OK = P->OPENWAV(); break;
            case FILEKIND::OGG: OK = P->OPENOGG(); break;
            case FILEKIND::FLAC: OK = P->OPENFLAC(); break;
            case FILEKIND::UNKNOWN: break;
        }
    }
    // After a failure the reader is as if it had not been opened: RATE gives 0, FRAMES and READ
    // give -1.
    if (!OK) P.reset();
    return OK;
}

int32_t PCMREADER::RATE() const noexcept { return P ? P->RATE : 0; }
int32_t PCMREADER::CHANNELS() const noexcept { return P ? P->CHANNELS : 0; }
int64_t PCMREADER::FRAMES() const noexcept { return P ? P->FRAMES : -1; }

int64_t PCMREADER::READ(float* OUT, int64_t MAXFRAMES) {
    // Asking an open reader for no frames gives 0, the same answer as the end of the file.
    if (!P || MAXFRAMES <= 0) return P ? 0 : -1;
    switch (P->KIND) {
        case FILEKIND::WAV: return P->READWAV(OUT, MAXFRAMES);
        case FILEKIND::OGG: return P->READOGG(OUT, MAXFRAMES);
        case FILEKIND::FLAC: return P->READFLAC(OUT, MAXFRAMES);
        case FILEKIND::UNKNOWN: break;
    }
    return -1;
}

bool PCMREADER::SEEK(int64_t FRAME) {
    if (!P || FRAME < 0) return false;
    switch (P->KIND) {
        case FILEKIND::WAV:
            // FRAME may equal FRAMES; the next READ then returns 0.
            if (static_cast<uint64_t>(FRAME) > P->WAV.FRAMES) return false;
            P->WAVPOS = static_cast<uint64_t>(FRAME);
            // Frame 100 of 16-bit stereo with its data at byte 44 is at 44 + 100 * 2 * 2 = 444.
            return P->IN.SEEK(P->WAV.DATAOFFSET + P->WAVPOS * static_cast<uint64_t>(P->WAV.CHANNELS) *
                                                      static_cast<uint64_t>(P->WAV.BITS / 8));
        case FILEKIND::OGG: return P->SEEKOGG(FRAME);
        case FILEKIND::FLAC: return P->SEEKFLAC(FRAME);
        case FILEKIND::UNKNOWN: break;
    }
    return false;
}

bool DECODEALL(BYTESOURCE&& IN, int32_t OUTRATE, int64_t MAXOUTFRAMES, PCM& OUT) {
    OUT = PCM{};
    PCMREADER READER;
    if (!READER.OPEN(std::move(IN)) || OUTRATE <= 0 || MAXOUTFRAMES <= 0) return false;
    // the most frames of the file's own whose conversion stays within the limit
    const int64_t MAXFRAMES = MAXOUTFRAMES * READER.RATE() / OUTRATE;
    const int64_t TOLD = READER.FRAMES();
    // Refused before any sample memory is taken. With a limit of 480000 frames at 48000 Hz, a file
    // at 44100 Hz may hold 441000 frames.
    if (TOLD > MAXFRAMES) return false;
    const size_t C = static_cast<size_t>(READER.CHANNELS());
    constexpr int64_t CHUNK = 4096;
    // A header's count is a promise the data must keep; the memory is only
    // trusted up to a million frames before the frames are there.
    std::vector<float> SAMPLES;
    // A file that does not tell its length starts with room for 65536 frames.
    SAMPLES.reserve(static_cast<size_t>(TOLD > 0 ? std::min<int64_t>(TOLD, int64_t{1} << 20) : 16 * CHUNK) * C);
    int64_t FRAMES = 0;
    for (;;) {
        const int64_t WANT = TOLD > 0 ? std::min(CHUNK, TOLD - FRAMES) : CHUNK;
        if (WANT == 0) {
            // all promised frames are there: anything more is damage
            float SPARE[CHUNK * 2];
            // Anything but 0 refuses the file, so a damaged end reported as -1 counts too. SPARE
            // has room for two channels, the most a reader accepts.
            if (READER.READ(SPARE, CHUNK) != 0) return false;
            break;
        }
        const size_t NEED = static_cast<size_t>(FRAMES + WANT) * C;
        if (NEED > SAMPLES.capacity()) {
            // Doubling keeps the number of copies low. The cap at the promised size cannot fall
            // below NEED, because WANT stops at the frames still missing.
            size_t GROWN = std::max(NEED, 2 * SAMPLES.capacity());
            if (TOLD > 0) GROWN = std::min(GROWN, static_cast<size_t>(TOLD) * C);
            SAMPLES.reserve(GROWN);
        }
        // NEED is counted from FRAMES, so the part a short read left unfilled is overwritten in
        // the next round.
        SAMPLES.resize(NEED);
        const int64_t GOT = READER.READ(SAMPLES.data() + static_cast<size_t>(FRAMES) * C, WANT);
        if (GOT < 0) return false;
        if (GOT == 0) break;
        FRAMES += GOT;
        // For files that told no length, this is where the limit takes effect.
        if (FRAMES > MAXFRAMES) return false;
    }
    // fewer frames than the header promised: the file was cut short
    if (FRAMES == 0 || (TOLD >= 0 && FRAMES != TOLD)) return false;
    // Cuts off the room made for the last read that it did not fill.
    SAMPLES.resize(static_cast<size_t>(FRAMES) * C);
    if (SAMPLES.capacity() - SAMPLES.size() > static_cast<size_t>(CHUNK) * C) SAMPLES.shrink_to_fit();
    // OUT is filled only after every check has passed, so on failure it stays as empty as it was
    // made at the start.
    OUT.RATE = READER.RATE();
    OUT.CHANNELS = READER.CHANNELS();
    OUT.SAMPLES = std::move(SAMPLES);
    return true;
}

}  // namespace ORVEX::AUDIO::DETAIL
