// What sounds and music hand the mixer, and the decoder that streams music
// (internal; SOUND.h, MUSIC.h and MIXER.h are the public face).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DECODE.h"
#include "MIXCORE.h"
#include "MIXER.h"
#include "RESAMPLER.h"

namespace ORVEX::AUDIO::DETAIL {

/// A sound's samples at MIXRATE; never changed once made.
struct SOUNDDATA {
    int32_t CHANNELS = 0;
    int64_t FRAMES = 0;
    std::vector<float> SAMPLES;  // interleaved
};

/// Where a music's file is, and what its header said.
struct MUSICSOURCE {
    std::string FILE;                                    // read from this file, or
    std::shared_ptr<const std::vector<uint8_t>> BYTES;   // from these bytes
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    int64_t FRAMES = -1;  // at the file's rate; -1 when the header does not say
    /// A new byte source over the file or the bytes; false when the file is gone.
    bool OPEN(BYTESOURCE& OUT) const;
};

/// One playing of a music: decodes its file in pieces ahead of the mixer
/// into BUFFER, converted to MIXRATE, looping seamlessly when asked to.
///
/// Buffering: BUFFER holds STREAMBUFFER::CAPACITY frames (1.37 s). The
/// decoder tops it up whenever CHUNKFRAMES of it are free; with a sound
/// device it runs on a thread of its own that looks every 5 ms, so neither
/// a slow game frame nor a slow pull of the output starves it. A music
/// starts with PREROLLFRAMES decoded on the game's thread.
class STREAM {
public:
    static constexpr int64_t CHUNKFRAMES = 4096;    // input frames decoded at a time
    static constexpr uint64_t PREROLLFRAMES = 8192;  // 170 ms

    STREAM();
    /// Opens SOURCE for a new playing; LOOPSTART and LOOPEND are frames at
    /// MIXRATE (LOOPEND 0: the end). False when the file cannot be read.
    bool OPEN(const MUSICSOURCE& SOURCE, bool LOOP, int64_t LOOPSTART, int64_t LOOPEND);
    /// Decodes while the buffer has room; true when it decoded anything.
    /// One thread at a time.
    bool SERVICE();
    /// Decodes until FRAMES frames wait in the buffer or the music has ended.
    void PREROLL(uint64_t FRAMES);

    STREAMBUFFER BUFFER;

private:
    bool DECODEMORE();
    void WRITEPENDING();

    PCMREADER READER;
    RESAMPLER CONVERT;
    bool LOOP = false;
    int64_t LOOPFROM = 0;  // in the file's frames
    int64_t LOOPTO = -1;   // -1: the end of the file
    int64_t AT = 0;        // the file's frame the decoder is at
    int64_t SINCESEEK = 0;  // frames decoded since the last jump to the loop's start
    bool INPUTDONE = false;
    std::vector<float> INPUT;    // one chunk of the file's frames
    std::vector<float> PENDING;  // converted frames not yet in the buffer
    size_t PENDINGFROM = 0;      // samples of PENDING already written
};

/// Opens the output when it is not open and no attempt has failed; false
/// when there is none.
bool OUTPUTREADY();
/// Starts a voice on DATA (a sound) or STREAM (a music) with the game's
/// settings; the mixer keeps what it is given alive until the voice ends.
VOICE STARTVOICE(const PLAYSETTINGS& SETTINGS, std::shared_ptr<const SOUNDDATA> DATA, int64_t LOOPSTART,
                 int64_t LOOPEND, std::shared_ptr<STREAM> STREAM);
/// Fades FROM out over SECONDS along EASING and starts STREAM fading in
/// alongside, both from the same frame.
VOICE CROSSFADEVOICE(VOICE FROM, float SECONDS, EFFECT::EASING EASING, const PLAYSETTINGS& SETTINGS,
                     std::shared_ptr<STREAM> STREAM);

}  // namespace ORVEX::AUDIO::DETAIL
