/// \file
/// Sound: voices playing sounds and music, their groups and the master
/// volume, mixed into the platform's sound output.
///
///     static ORVEX::AUDIO::SOUND BOUNCE;
///     BOUNCE.LOADFROMFILE("bounce.wav");
///     ORVEX::AUDIO::VOICE V = BOUNCE.PLAY({.VOLUME = 0.8f, .PAN = -0.5f});
///     V.FADEOUT(0.3f, ORVEX::EFFECT::EASING::EASEOUT);
///
/// Call everything here from the game's thread. The output opens by itself at
/// the first PLAY (or with OPEN); the mixing runs on the platform's sound
/// thread, which never waits for the game: a frame that takes long does not
/// interrupt the voices already playing.
///
/// How a frame of output is made (the rule the tests check bit for bit):
///   - Voices are added in the order of their slots (a new voice takes the
///     lowest free slot), starting from 0, in 32-bit floats, without fused
///     multiply-adds; each output sample is then limited to -1 ... +1
///     (saturation, never wrap-around).
///   - A voice's sample is its sound's sample times its gain for that channel.
///     With a pitch other than 1 the sound is read at a fractional position
///     P (32.32 fixed point, advancing by round(PITCH x 2^32) per frame) as
///     a + (b - a) x f: a and b the frames at and after P, f the 24 bits of
///     P below the frame as a fraction. The frame after a loop's end is its
///     start; after a sound's end, silence.
///   - Gains are worked out every GRIDFRAMES frames (at output frames that
///     are multiples of it) as ENVELOPE x VOLUME x GROUP VOLUME x MASTER x PAN,
///     multiplied in that order (a fade's curve swinging below 0 counts as
///     0), and frame i of the following GRIDFRAMES
///     moves from gain g0 towards the next one g1 as g0 + ((g1 - g0) / 64) x i.
///   - PAN p (-1 left, +1 right) gives a mono sound cos(q) on the left and
///     sin(q) on the right, q = (p + 1) x pi / 4 (equal power: 0.7071 each
///     in the middle, exactly 1 and 0 at the ends); a stereo sound keeps the
///     near side at 1 and scales the far side by 1 - |p| (balance).
///   - Every change of volume, pan, group volume or master volume, and every
///     start, stop, pause and resume (the ENVELOPE going to 1 or 0), is a
///     straight ramp over RAMPFRAMES frames from the value it had; a FADE
///     follows its easing curve instead. At grid step d of a move over n
///     whole steps from A to B the value is float(A + (B - A) x u), with
///     u = curve(0, d, n, 0, 1000) / 1000 in doubles: the curve's shape over
///     a change of 1000, so that the exponential curves span 60 dB. A sound of
///     constant full scale therefore moves the output by at most
///     1 / RAMPFRAMES per frame when it starts or stops: no click.
///   - Commands given between two pulls of the output take effect together
///     at the start of the next one, on a grid point.
#pragma once

#include <cstdint>
#include <string>

#include "../EFFECTS/EASING.h"
#include "../TYPES.h"

namespace ORVEX::AUDIO {

/// Frames per second of the mixer. Every sound is converted to it once, when
/// it is loaded; the platform plays it at this rate.
inline constexpr int32_t MIXRATE = 48000;
/// The output's channels: left, then right.
inline constexpr int32_t MIXCHANNELS = 2;
/// Voices that sound at once, streamed music included; see SOUND::PLAY for
/// what a further one does.
inline constexpr int32_t MAXVOICES = 64;
/// Length of the ramp on every start, stop, pause, resume and change of
/// volume or pan: 256 frames, 5.3 ms.
inline constexpr int32_t RAMPFRAMES = 256;
/// Gains are worked out every 64 frames (1.3 ms) and followed linearly between.
inline constexpr int32_t GRIDFRAMES = 64;
/// Frames per pull asked of the platform unless OPEN says otherwise: 512,
/// 10.7 ms (SDL keeps about two such blocks queued).
inline constexpr int32_t BLOCKFRAMES = 512;
/// Volumes run from 0 to this; larger values count as it, NaN as 0.
inline constexpr float MAXVOLUME = 4.0f;
/// The lowest pitch factor; lower ones count as it.
inline constexpr float MINPITCH = 1.0f / 64.0f;
/// The highest pitch factor; higher ones count as it.
inline constexpr float MAXPITCH = 16.0f;

/// Voice groups, each with a volume of its own, for settings menus and for
/// pausing the game's sounds but not its interface. Groups 4 to 8 are free
/// for the game (static_cast<GROUP>(4) …).
enum class GROUP : int32_t {
    EFFECTS = 1,  // the default
    MUSIC = 2,
    UI = 3,
};
/// Number of groups, counted from 1.
inline constexpr int32_t GROUPS = 8;

/// How PLAY starts a voice.
struct PLAYSETTINGS {
    /// 0 to MAXVOLUME; 1 plays the sound as it is.
    float VOLUME = 1.0f;
    /// -1 left to +1 right; 0 in the middle.
    float PAN = 0.0f;
    /// Rate factor: 2 plays an octave higher and twice as fast (sounds only;
    /// music always plays at 1).
    float PITCH = 1.0f;
    /// Loop between the sound's (or music's) loop points until stopped.
    BOOLEAN LOOP = BOOLEAN::FALSE;
    /// The group whose volume and pause the voice follows (1 to GROUPS).
    AUDIO::GROUP GROUP = AUDIO::GROUP::EFFECTS;
    /// When MAXVOICES voices sound, the one with the lowest priority gives
    /// way (see PLAY).
    int32_t PRIORITY = 0;
    /// Seconds to fade in from silence to VOLUME along FADEEASING; 0 starts
    /// with the ordinary ramp.
    float FADEIN = 0.0f;
    /// The curve of the fade-in.
    EFFECT::EASING FADEEASING = EFFECT::EASING::LINEAR;
};

/// A handle to a playing voice, as PLAY returns it. It names its voice until
/// the voice ends (its sound ran out, it was stopped, or it gave way to
/// another) and nothing after: a handle is never reused. A default VOICE
/// names no voice; every call on a handle that names none does nothing.
class VOICE {
public:
    constexpr VOICE() noexcept = default;
    /// A handle from its number (0: none).
    constexpr explicit VOICE(uint32_t VALUE) noexcept : NUMBER(VALUE) {}

    /// The handle's number; 0 for none.
    [[nodiscard]] constexpr uint32_t ID() const noexcept { return NUMBER; }
    /// TRUE while the voice exists, paused or not. The end of a voice is
    /// seen within one pull of the output after it happens.
    [[nodiscard]] BOOLEAN PLAYING() const;
    /// TRUE while the voice is paused (by PAUSE, not by its group).
    [[nodiscard]] BOOLEAN PAUSED() const;

    /// The volume last set, or the target of the last fade.
    [[nodiscard]] float VOLUME() const;
    /// Moves the volume to V over RAMPFRAMES.
    void VOLUME(float V);
    /// The pan last set.
    [[nodiscard]] float PAN() const;
    /// Moves the pan to P (-1 to +1) over RAMPFRAMES.
    void PAN(float P);
    /// The rate factor last set.
    [[nodiscard]] float PITCH() const;
    /// Sets the rate factor from the next pull on (sounds only).
    void PITCH(float FACTOR);

    /// Ramps the voice down and holds it where it is; FALSE when the handle
    /// names no voice.
    BOOLEAN PAUSE();
    /// Ramps a paused voice back up from where it was held.
    BOOLEAN RESUME();
    /// Ramps the voice down over RAMPFRAMES and ends it.
    BOOLEAN STOP();
    /// Moves the volume from where it is to TARGET over SECONDS along EASING.
    BOOLEAN FADE(float TARGET, float SECONDS, EFFECT::EASING EASING = EFFECT::EASING::LINEAR);
    /// Fades to silence over SECONDS along EASING and ends the voice.
    BOOLEAN FADEOUT(float SECONDS, EFFECT::EASING EASING = EFFECT::EASING::LINEAR);

    /// Two handles are equal when they name the same voice (or both none).
    friend constexpr bool operator==(VOICE A, VOICE B) noexcept { return A.NUMBER == B.NUMBER; }

private:
    uint32_t NUMBER = 0;
};

// ---- The output -------------------------------------------------------------------

/// Opens the platform's sound output at MIXRATE in stereo with FRAMES per
/// pull (BLOCKFRAMES when 0 or below). TRUE when it is open (at once when it
/// already was); FALSE when the machine has no sound device, and the game
/// then runs silently: PLAY gives empty handles and STATUS says why. The
/// first PLAY opens the output by itself; a failed attempt is not retried
/// until OPEN is called.
BOOLEAN OPEN(int32_t FRAMES = BLOCKFRAMES);
/// Ends every voice at once and closes the output.
void CLOSE();
/// TRUE while the output is open.
[[nodiscard]] BOOLEAN ISOPEN();
/// One line on the output: its format when open, why there is none when it
/// could not be opened (the line to show a player), empty before the first
/// attempt.
[[nodiscard]] std::string STATUS();

// ---- Groups and master --------------------------------------------------------------

/// The master volume (0 to MAXVOLUME, 1 by default).
[[nodiscard]] float MASTERVOLUME();
/// Moves the master volume to V over RAMPFRAMES.
void MASTERVOLUME(float V);
/// A group's volume (0 to MAXVOLUME, 1 by default); 0 for a number outside
/// 1 to GROUPS.
[[nodiscard]] float GROUPVOLUME(GROUP G);
/// Moves a group's volume to V over RAMPFRAMES; a number outside 1 to
/// GROUPS is ignored.
void GROUPVOLUME(GROUP G, float V);
/// Pauses every voice of the group, those started later included, until
/// RESUMEGROUP; voices paused by themselves stay paused after it.
void PAUSEGROUP(GROUP G);
/// Ramps the group's voices back up from where PAUSEGROUP held them.
void RESUMEGROUP(GROUP G);
/// TRUE between PAUSEGROUP and RESUMEGROUP.
[[nodiscard]] BOOLEAN GROUPPAUSED(GROUP G);
/// Stops every voice of the group (with the ramp).
void STOPGROUP(GROUP G);
/// Stops every voice (with the ramp).
void STOPALL();
/// Voices that exist now, stopping ones included.
[[nodiscard]] int32_t VOICECOUNT();

}  // namespace ORVEX::AUDIO
