// Reading sound files: WAV (our own parser), Ogg Vorbis (vorbisfile) and FLAC
// (libFLAC), from memory or from a file, into float frames at the file's own
// rate (internal; SOUND and MUSIC are the public face).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ORVEX::AUDIO::DETAIL {

/// Bytes to decode: a file read in pieces, or a block of memory shared with
/// whoever else reads it.
class BYTESOURCE {
public:
    /// Opens FILE for reading; false when it cannot be opened or sized.
    bool OPENFILE(const std::string& FILE);
    /// Reads from the shared bytes, which stay alive as long as a reader does.
    void OPENMEMORY(std::shared_ptr<const std::vector<uint8_t>> BYTES);
    /// Copies up to N bytes from the position on; returns how many were copied.
    size_t READ(void* OUT, size_t N);
    /// Moves to byte POS (at most SIZE()); false when it cannot.
    bool SEEK(uint64_t POS);
    [[nodiscard]] uint64_t TELL() const noexcept { return POSITION; }
    [[nodiscard]] uint64_t SIZE() const noexcept { return LENGTH; }

private:
    struct FILECLOSER {
        void operator()(std::FILE* F) const noexcept { std::fclose(F); }
    };
    std::unique_ptr<std::FILE, FILECLOSER> FILE;
    std::shared_ptr<const std::vector<uint8_t>> MEMORY;
    uint64_t POSITION = 0;
    uint64_t LENGTH = 0;
};

enum class FILEKIND : int32_t { UNKNOWN = 0, WAV = 1, OGG = 2, FLAC = 3 };

/// What the first bytes of a file say it is.
[[nodiscard]] FILEKIND SNIFF(const uint8_t* HEAD, size_t N) noexcept;

/// The layout of a WAV file's samples.
struct WAVINFO {
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    int32_t BITS = 0;       // bits per sample in the file: 8, 16, 24, 32 (integer) or 32, 64 (float)
    bool FLOAT = false;
    uint64_t DATAOFFSET = 0;  // where the first frame starts
    uint64_t FRAMES = 0;
};

/// Reads the chunks of a WAV file up to its data: PCM (8-bit unsigned, 16,
/// 24 and 32-bit signed), IEEE float (32 and 64-bit), plain or extensible
/// format, one or two channels, a rate from 1000 to 384000 Hz. False for
/// anything else, a data chunk that claims more bytes than the file holds, or
/// no frames at all.
bool PARSEWAV(BYTESOURCE& IN, WAVINFO& INFO);

/// Turns FRAMES frames of WAV samples at BYTES into floats: integers are
/// divided by 2^(bits - 1) (8-bit samples are first made signed by
/// subtracting 128), floats are kept; any value is then limited to
/// +-MAXSAMPLE, NaN read as 0.
void CONVERTWAV(const uint8_t* BYTES, const WAVINFO& INFO, size_t FRAMES, float* OUT) noexcept;

/// The largest magnitude a decoded sample keeps (headroom over full scale).
inline constexpr float MAXSAMPLE = 16.0f;

/// Decodes one file of any of the three kinds, frame by frame at its own rate.
class PCMREADER {
public:
    PCMREADER();
    ~PCMREADER();
    PCMREADER(const PCMREADER&) = delete;
    PCMREADER& operator=(const PCMREADER&) = delete;

    /// Reads the header of the file in IN (which the reader takes); false
    /// when it is no file of a known kind, has more than two channels or a
    /// rate outside 1000 to 384000 Hz, or is damaged.
    bool OPEN(BYTESOURCE&& IN);
    [[nodiscard]] int32_t RATE() const noexcept;
    [[nodiscard]] int32_t CHANNELS() const noexcept;
    /// Frames in the file as its header tells, or -1 when it does not.
    [[nodiscard]] int64_t FRAMES() const noexcept;
    /// Decodes up to MAXFRAMES frames, interleaved, into OUT: the count, 0 at
    /// the end of the file, -1 when the file turned out to be damaged.
    int64_t READ(float* OUT, int64_t MAXFRAMES);
    /// Moves to frame FRAME; false when the file cannot go there.
    bool SEEK(int64_t FRAME);

    /// The decoder of the file's kind and its buffers.
    struct IMPL;

private:
    std::unique_ptr<IMPL> P;
};

/// Decoded frames at their own rate.
struct PCM {
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    std::vector<float> SAMPLES;  // interleaved
};

/// Decodes a whole file into OUT; false (OUT left empty) when the file is
/// damaged or would hold more than MAXFRAMES frames once converted to
/// OUTRATE (refused from the header when it says, before allocating).
bool DECODEALL(BYTESOURCE&& IN, int32_t OUTRATE, int64_t MAXFRAMES, PCM& OUT);

}  // namespace ORVEX::AUDIO::DETAIL
