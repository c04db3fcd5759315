/// \file
/// Sounds: short recordings held whole in memory in the mixer's format, loaded
/// from WAV, Ogg Vorbis or FLAC files (or made from samples) and played as
/// voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../TYPES.h"
#include "MIXER.h"

namespace ORVEX::AUDIO {

namespace DETAIL {
struct SOUNDDATA;
}  // namespace DETAIL

/// Most frames a SOUND holds: 2^27, 46 minutes at MIXRATE. Anything longer
/// is music, to be streamed (MUSIC).
inline constexpr int64_t MAXSOUNDFRAMES = int64_t{1} << 27;

/// A sound in the mixer's format: 32-bit float frames at MIXRATE, one or two
/// channels as in its file. Copies share the (unchangeable) samples and keep
/// loop points of their own; a voice keeps what it plays alive, so a sound
/// may be destroyed or reloaded while it plays.
///
/// Files: WAV with PCM samples (8-bit unsigned; 16, 24, 32-bit signed) or
/// IEEE floats (32, 64-bit), plain or extensible format; Ogg Vorbis; FLAC
/// (4 to 32 bits). One or two channels, any rate from 1000 to 384000 Hz,
/// converted to MIXRATE by RESAMPLER. Integer samples are divided by
/// 2^(bits - 1); floats are kept, limited to +-16 (NaN reads as 0).
class SOUND {
public:
    /// An empty sound.
    SOUND() noexcept;
    /// Lets go of the samples (a voice still playing them keeps them).
    ~SOUND();
    /// A copy shares the file's data and keeps loop points of its own.
    SOUND(const SOUND&);
    /// Shares OTHER's data and takes its loop points.
    SOUND& operator=(const SOUND&);
    /// Takes OTHER's data, leaving it empty.
    SOUND(SOUND&&) noexcept;
    /// Takes OTHER's data, leaving it empty.
    SOUND& operator=(SOUND&&) noexcept;

    /// Loads a WAV, Ogg Vorbis or FLAC file, replacing what the sound held.
    /// FALSE, and an empty sound, when the file is missing, of another kind,
    /// truncated or damaged, has more than two channels, a rate outside the
    /// range, no frames, or more than MAXSOUNDFRAMES once converted (refused
    /// from the header, before anything is allocated, where the header says).
    BOOLEAN LOADFROMFILE(const std::string& FILE);
    /// The same from SIZE bytes at DATA (which the sound does not keep).
    BOOLEAN LOADFROMMEMORY(const void* DATA, int64_t SIZE);
    /// Makes the sound from FRAMES frames of CHANNELS (1 or 2) interleaved
    /// floats at RATE, converted to MIXRATE like a file. FALSE (and empty) for
    /// a null pointer, no frames, or a channel count or rate out of range.
    BOOLEAN CREATE(const float* SAMPLES, int64_t FRAMES, int32_t CHANNELS, int32_t RATE = MIXRATE);
    /// Writes the sound as a 32-bit float WAV file at MIXRATE; FALSE for an
    /// empty sound or when the file cannot be written.
    BOOLEAN SAVETOFILE(const std::string& FILE) const;
    /// Back to empty.
    void DESTROY() noexcept;

    /// TRUE when the sound holds no frames.
    [[nodiscard]] BOOLEAN EMPTY() const noexcept;
    /// Frames at MIXRATE (0 when empty).
    [[nodiscard]] int64_t FRAMES() const noexcept;
    /// 1 or 2 (0 when empty).
    [[nodiscard]] int32_t CHANNELS() const noexcept;
    /// Length in seconds.
    [[nodiscard]] double DURATION() const noexcept;
    /// The samples, CHANNELS() floats per frame, interleaved; null when empty.
    [[nodiscard]] const float* SAMPLES() const noexcept;

    /// First frame of the loop (0 by default).
    [[nodiscard]] int64_t LOOPSTART() const noexcept;
    /// Sets the loop's first frame, for voices started from now on.
    void LOOPSTART(int64_t FRAME) noexcept;
    /// Frame after the loop's last (FRAMES() by default; 0 also means the
    /// end). A loop that is empty or outside the sound plays the whole sound.
    [[nodiscard]] int64_t LOOPEND() const noexcept;
    /// Sets the frame after the loop's last, for voices started from now on.
    void LOOPEND(int64_t FRAME) noexcept;

    /// Plays the sound and returns its voice; an empty handle when the sound
    /// is empty or there is no sound output.
    ///
    /// At most MAXVOICES voices sound at once. A new voice beyond them takes
    /// the place of the sounding voice with the lowest PRIORITY, the oldest
    /// of those when several share it (music never gives way); that voice
    /// stops with the ordinary ramp. When every sounding voice has a higher
    /// priority than the new one, or every slot is still taken by voices
    /// ramping out (64 of them, within one pull), nothing plays and the
    /// handle is empty.
    VOICE PLAY(const PLAYSETTINGS& SETTINGS = {}) const;

private:
    std::shared_ptr<const DETAIL::SOUNDDATA> DATA;
    int64_t LOOPFROM = 0;
    int64_t LOOPTO = 0;
};

/// Writes FRAMES frames of CHANNELS (1 or 2) interleaved floats at RATE as a
/// 32-bit float WAV file; FALSE for bad arguments or when the file cannot be
/// written.
BOOLEAN SAVEWAV(const std::string& FILE, const float* SAMPLES, int64_t FRAMES, int32_t CHANNELS, int32_t RATE);

}  // namespace ORVEX::AUDIO
