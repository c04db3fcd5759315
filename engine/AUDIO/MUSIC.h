/// \file
/// Music: long Ogg Vorbis, FLAC or WAV files streamed from their file (or
/// from bytes in memory), decoded in pieces ahead of playback and never held
/// whole once decoded, with seamless loops and cross-fades.
///
///     static ORVEX::AUDIO::MUSIC CALM, CHASE;
///     static ORVEX::AUDIO::VOICE TRACK;
///     CALM.OPENFILE("calm.ogg");
///     CHASE.OPENFILE("chase.ogg");
///     TRACK = CALM.PLAY();                                  // loops, group MUSIC
///     …
///     TRACK = ORVEX::AUDIO::CROSSFADE(TRACK, CHASE, 2.0f);  // two seconds
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../TYPES.h"
#include "MIXER.h"

namespace ORVEX::AUDIO {

namespace DETAIL {
struct MUSICSOURCE;
}  // namespace DETAIL

/// How a music plays unless told otherwise: looping, in group MUSIC.
inline constexpr PLAYSETTINGS MUSICSETTINGS{.LOOP = BOOLEAN::TRUE, .GROUP = GROUP::MUSIC};

/// A music file ready to be played, as often as wanted and several times at
/// once (each playing reads the file anew). Converted to MIXRATE while it
/// plays, through the same RESAMPLER as sounds; the converter runs on across
/// the loop, so the seam of a loop is as smooth as the rest.
class MUSIC {
public:
    /// An empty music.
    MUSIC() noexcept;
    /// Lets go of the file (its playings go on).
    ~MUSIC();
    /// A copy shares the file's data and keeps loop points of its own.
    MUSIC(const MUSIC&);
    /// Shares OTHER's data and takes its loop points.
    MUSIC& operator=(const MUSIC&);
    /// Takes OTHER's data, leaving it empty.
    MUSIC(MUSIC&&) noexcept;
    /// Takes OTHER's data, leaving it empty.
    MUSIC& operator=(MUSIC&&) noexcept;

    /// Reads the header of an Ogg Vorbis, FLAC or WAV file and keeps its name
    /// for playing. FALSE, and an empty music, when the file is missing, of
    /// another kind, damaged, has more than two channels or a rate outside
    /// 1000 to 384000 Hz.
    BOOLEAN OPENFILE(const std::string& FILE);
    /// The same from SIZE bytes at DATA, which are copied.
    BOOLEAN OPENMEMORY(const void* DATA, int64_t SIZE);
    /// Back to empty; playings already started go on.
    void CLOSE() noexcept;

    /// TRUE when nothing is open.
    [[nodiscard]] BOOLEAN EMPTY() const noexcept;
    /// The file's rate in frames per second (0 when empty).
    [[nodiscard]] int32_t RATE() const noexcept;
    /// 1 or 2 (0 when empty).
    [[nodiscard]] int32_t CHANNELS() const noexcept;
    /// Length in frames at MIXRATE as the file's header tells (0 when it
    /// does not, or when empty).
    [[nodiscard]] int64_t FRAMES() const noexcept;
    /// Length in seconds (0 when the header does not tell).
    [[nodiscard]] double DURATION() const noexcept;

    /// Where a loop starts and ends, in frames at MIXRATE (the nearest frames
    /// of the file are used); LOOPEND 0 is the end of the file.
    [[nodiscard]] int64_t LOOPSTART() const noexcept;
    /// Sets where loops start, for playings started from now on.
    void LOOPSTART(int64_t FRAME) noexcept;
    /// Where loops end (FRAMES() unless set).
    [[nodiscard]] int64_t LOOPEND() const noexcept;
    /// Sets where loops end (0: the end), for playings started from now on.
    void LOOPEND(int64_t FRAME) noexcept;

    /// Starts a playing and returns its voice (PITCH is ignored); an empty
    /// handle when the music is empty, its file cannot be read any more, or
    /// there is no sound output. The first 170 ms are decoded before this
    /// returns, so the music starts on the very next pull.
    VOICE PLAY(const PLAYSETTINGS& SETTINGS = MUSICSETTINGS) const;

private:
    friend VOICE CROSSFADE(VOICE FROM, const MUSIC& NEXT, float SECONDS, EFFECT::EASING EASING,
                           const PLAYSETTINGS& SETTINGS);
    std::shared_ptr<const DETAIL::MUSICSOURCE> SOURCE;
    int64_t LOOPFROM = 0;
    int64_t LOOPTO = 0;
};

/// Fades FROM out and NEXT in over SECONDS along EASING, starting together
/// on the same frame, and returns NEXT's voice (SETTINGS.VOLUME is where its
/// fade ends; SETTINGS.FADEIN and FADEEASING are replaced). FROM may name no
/// voice: NEXT then just fades in.
VOICE CROSSFADE(VOICE FROM, const MUSIC& NEXT, float SECONDS, EFFECT::EASING EASING = EFFECT::EASING::LINEAR,
                const PLAYSETTINGS& SETTINGS = MUSICSETTINGS);

}  // namespace ORVEX::AUDIO
