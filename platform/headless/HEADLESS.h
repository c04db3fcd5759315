/// \file
/// The headless platform: the screen lives in memory, events come from a queue
/// the program fills, and time is a clock the program drives. Link
/// Orvex::platform_headless instead of Orvex::platform_sdl to run a game (or
/// its tests) without a display; every run with the same inputs gives the
/// same frames.
///
/// Typical test of a game:
///
///     ORVEX::HEADLESS::ONPRESENT([](int64_t TURN) {
///         if (TURN == 1) ORVEX::HEADLESS::PUSHMOUSEMOVE(100, 80);
///         if (TURN == 60) ORVEX::HEADLESS::PUSHWINDOW(ORVEX::ENGINE::WINDOWEVENT::WINDOWCLOSE);
///     });
///     ORVEX::ENGINE::INITIALIZE(640, 480, ORVEX::BOOLEAN::FALSE, 0);  // runs the game
///     EXPECT_EQ(ORVEX::HEADLESS::SCREENPIXEL(100, 80), 0xFF00FF00u);
///
/// The clock starts at 0 and moves only when the engine sleeps (sys_sleep
/// advances it by the time asked for) or when the program calls ADVANCE, so
/// every loop turn is exactly 1 ms long unless a test says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../engine/INPUT/CODES.h"
#include "../../engine/PLATFORM.h"

namespace ORVEX::HEADLESS {

/// Back to the state of a fresh process: no screen mode, empty queue, clock
/// at 0, pointer at (0, 0) and hidden, default mode list, no hooks, no sound
/// output.
void RESET();

// ---- Events ------------------------------------------------------------------

/// Queues an event as it stands; gfx_poll_event hands them out in order.
void PUSHEVENT(const ENGINE::EVENT& EVENT);
/// Key events: KIND is KEYPRESS, KEYRELEASE or KEYREPEAT; SCANCODE is a PC
/// set-1 scan code (1 Escape, 28 Enter, 57 Space…).
void PUSHKEY(ENGINE::INPUTEVENT KIND, int32_t SCANCODE, int32_t ASCII = 0);
/// A pointer move to (X, Y); DX and DY are measured from the position of the
/// previous queued move (or of the pointer when none is queued). The pointer
/// is at (X, Y) once the event has been taken.
void PUSHMOUSEMOVE(int32_t X, int32_t Y);
/// KIND is MOUSEBUTTONPRESS, MOUSEBUTTONRELEASE or MOUSEBUTTONDOUBLECLICK;
/// BUTTON 1 left, 2 right, 3 middle. Held buttons show in gfx_get_mouse.
void PUSHMOUSEBUTTON(ENGINE::INPUTEVENT KIND, int32_t BUTTON);
/// KIND is MOUSEWHEEL (vertical) or MOUSEHWHEEL; POSITION is the wheel's new position.
void PUSHWHEEL(ENGINE::INPUTEVENT KIND, int32_t POSITION);
/// A window event. WINDOWMOUSELEAVE carries the pointer's position.
void PUSHWINDOW(ENGINE::WINDOWEVENT KIND);
/// A key event for a named key: SCANCODE and PREFIX as a keyboard gives them,
/// so that KEY::LEFT and KEY::KEYPAD4 differ.
void PUSHKEY(ENGINE::INPUTEVENT KIND, INPUT::KEY NAMEDKEY, int32_t ASCII = 0);

// Text and pad events reach the game only while it has turned them on
// (text entry, game pads), as on a real window: those that come to the front
// of the queue while they are off are dropped.

/// Typed text (UTF-8) as TEXTINPUT events of at most 12 bytes each, cut
/// between characters; malformed bytes become U+FFFD.
void PUSHTEXT(const std::string& UTF8);
/// An input method's composition as TEXTEDITING events (as many as its
/// length needs); CARET and SELECTION count characters. An empty
/// composition ends one.
void PUSHCOMPOSITION(const std::string& UTF8, int32_t CARET = 0, int32_t SELECTION = 0);
/// Pad PAD (1 to 8) connected, with FEATURES (INPUT::PADFEATURERUMBLE…).
void PUSHPADCONNECT(int32_t PAD, int32_t FEATURES = INPUT::PADFEATURERUMBLE);
/// Pad PAD disconnected.
void PUSHPADDISCONNECT(int32_t PAD);
/// KIND is PADBUTTONPRESS or PADBUTTONRELEASE.
void PUSHPADBUTTON(ENGINE::INPUTEVENT KIND, int32_t PAD, INPUT::PADBUTTON BUTTON);
/// An axis moved to VALUE (-32768 to 32767; triggers 0 to 32767).
void PUSHPADAXIS(int32_t PAD, INPUT::PADAXIS AXIS, int32_t VALUE);
///@{
/// Whether text entry is on, and the area the game gave for it (X, Y, W, H).
[[nodiscard]] bool TEXTINPUTON();
[[nodiscard]] std::vector<int32_t> TEXTINPUTAREA();
///@}
/// Whether game pads are on.
[[nodiscard]] bool PADSON();
/// The last rumble the game asked of a pad, and how many it asked for.
struct RUMBLE {
    int32_t LOW = 0;           ///< the low-frequency motor's strength
    int32_t HIGH = 0;          ///< the high-frequency motor's strength
    int32_t MILLISECONDS = 0;  ///< how long
    int64_t REQUESTS = 0;      ///< rumbles asked of this pad so far
};
/// The last rumble the game asked of pad PAD.
[[nodiscard]] RUMBLE LASTRUMBLE(int32_t PAD);

/// Events still waiting in the queue.
[[nodiscard]] size_t QUEUED();
/// When on (the default), gfx_set_mouse queues a move to the new position,
/// as a real window system reports a warped pointer.
void WARPEVENTS(bool ON);

// ---- Clock and frames ----------------------------------------------------------

/// The current time in seconds.
[[nodiscard]] double TIME();
/// Moves the clock forward.
void ADVANCE(double SECONDS);
/// Use the process's monotonic clock and really sleep (benchmarks, demos);
/// off by default.
void REALCLOCK(bool ON);
/// Called at every gfx_unlock, the end of a loop turn, with the number of the
/// turn (1, 2, …). The screen holds that turn's picture while it runs.
void ONPRESENT(std::function<void(int64_t TURN)> HOOK);
/// Number of gfx_unlock calls since the mode was set.
[[nodiscard]] int64_t PRESENTS();
/// After this many presents a WINDOWCLOSE is queued once, ahead of any events
/// still waiting, so that a game that never ends by itself cannot hang a
/// test; 0 turns the guard off. Default 100000.
void CLOSEAFTER(int64_t TURNS);

// ---- Screen and window -----------------------------------------------------------

/// The screen (null until a mode is set).
[[nodiscard]] gfx_image* SCREEN();
/// Pixel (X, Y) of the screen, 0 outside it or without a mode.
[[nodiscard]] uint32_t SCREENPIXEL(int32_t X, int32_t Y);
/// True between gfx_lock and gfx_unlock.
[[nodiscard]] bool LOCKED();
/// The window title the game set (gfx_set_title).
[[nodiscard]] std::string TITLE();
/// Flags of the last gfx_set_mode.
[[nodiscard]] int32_t MODEFLAGS();
/// Makes the next gfx_set_mode fail, as a display without that mode would.
void FAILNEXTMODE();
/// The full-screen modes gfx_list_modes reports, in order. Default: 640x480,
/// 800x600, 1024x768, 1280x720, 1920x1080.
void SETMODES(std::vector<std::pair<int32_t, int32_t>> MODES);

// ---- Pointer -------------------------------------------------------------------------

/// Where the pointer is, as gfx_get_mouse reports it.
[[nodiscard]] std::pair<int32_t, int32_t> POINTER();
/// Whether the system pointer is shown (gfx_set_mouse cursor 1 / 0).
[[nodiscard]] bool SYSTEMCURSORVISIBLE();
/// Number of gfx_set_mouse calls.
[[nodiscard]] int64_t WARPS();

// ---- Random numbers ---------------------------------------------------------------------

/// The seed of the last sys_randomize.
[[nodiscard]] double SEED();

// ---- Sound output --------------------------------------------------------------------------
//
// The output is memory. Pulls follow the clock: block k (0, 1, …) of the
// output is mixed as soon as the clock reads at least (k + 1) × FRAMES / RATE
// seconds past the moment the output was opened, checked whenever the clock
// is read or moved (sys_timer, sys_sleep, ADVANCE). So a game's sound is as
// deterministic as its frames:
//
//     ORVEX::AUDIO::OPEN();                        // 48000 Hz stereo, 512-frame blocks
//     BOUNCE.PLAY();
//     ORVEX::HEADLESS::ADVANCE(0.1);               // mixes the first 9 blocks
//     std::vector<float> MIXED = ORVEX::HEADLESS::AUDIOSAMPLES();

/// Makes the next snd_open fail, as a machine without a sound device would.
void FAILNEXTAUDIO();
/// When on, the next snd_open pulls from a thread of its own, one block per
/// block's worth of real time, as a device does (for tests of threads); off
/// by default.
void AUDIOTHREAD(bool ON);
/// Whether mixed samples are kept for AUDIOSAMPLES (on by default; a long run
/// that does not look at them can turn it off).
void KEEPAUDIO(bool ON);
/// The samples kept since the output was opened (or since TAKEAUDIO),
/// interleaved as pulled.
[[nodiscard]] std::vector<float> AUDIOSAMPLES();
/// The kept samples, leaving none kept.
[[nodiscard]] std::vector<float> TAKEAUDIO();
/// Frames pulled since the output was opened, kept or not.
[[nodiscard]] int64_t AUDIOFRAMES();
/// Pulls BLOCKS blocks now, whatever the clock says (not with AUDIOTHREAD).
void PULLAUDIO(int64_t BLOCKS);

// ---- Recording and replay ---------------------------------------------------------------
//
// A recording holds what a game takes from the platform (screen modes, clock
// readings, seeds, the events it polls) turn by turn, with a hash of every
// presented frame and, here, of every block of sound mixed; docs/REPLAY.md
// describes the file. Sessions recorded with a
// real window (ORVEX::SDLPLATFORM::RECORD) or here play back here:
//
//     ORVEX::HEADLESS::REPLAY("bug-report.orvexrec");
//     ORVEX::ENGINE::INITIALIZE(640, 480, ORVEX::BOOLEAN::FALSE, 0);  // runs the game
//     const auto R = ORVEX::HEADLESS::REPLAYSTATUS();
//     EXPECT_FALSE(R.DIVERGED) << "turn " << R.TURN << ": " << R.REASON;

/// Starts writing the session to FILE, replacing it: from the next platform
/// call on, every mode set, clock reading, seed, event taken and presented
/// frame, the sound output opened and every block mixed on the clock. Start
/// before INITIALIZE; started later, the file begins with the current screen
/// mode and sound output. False when the file cannot be created.
bool RECORD(const std::string& FILE);
/// Ends the recording and closes its file (RESET and the end of the process
/// close it too). False when some part of it could not be written.
bool STOPRECORDING();
/// Plays FILE back from the next platform call on. Turn by turn, the game
/// gets the recorded clock readings, seeds and events (the queue of PUSH…
/// calls waits until the recording has run out), the pointer starts where
/// it started in the recorded session, and every presented frame is compared
/// with the recorded hash, and so is every block of sound when the recorded
/// one was mixed on the clock (a recording made here without AUDIOTHREAD;
/// a real device mixes on a clock of its own, and SDL recordings hold no
/// sound). A game that keeps running after the last recorded
/// turn is sent a WINDOWCLOSE. False, and no replay, when the file cannot be
/// read or is no recording; a file cut short (a crashed session) plays up to
/// its last complete record.
bool REPLAY(const std::string& FILE);

/// How a replay went so far.
struct REPLAYRESULT {
    /// The run left the recorded one: a frame hash differed, or the game asked
    /// for another mode or a different number of clock readings, seeds or
    /// events than the recorded turn holds, or mixed other sound or another
    /// number of sound blocks, or it ended early or ran on.
    bool DIVERGED = false;
    /// The first turn (1, 2, …) that differed; 0 when none did.
    int64_t TURN = 0;
    ///@{
    /// The recorded and the replayed frame hash of that turn (equal when the
    /// turn differed in something else).
    uint64_t RECORDEDHASH = 0;
    uint64_t PLAYEDHASH = 0;
    ///@}
    ///@{
    /// Presented frames in the recording and in the replay so far.
    int64_t RECORDEDTURNS = 0;
    int64_t PLAYEDTURNS = 0;
    ///@}
    /// What differed, in words; empty when nothing did.
    std::string REASON;
};
/// The replay's result; all zero when no replay was started.
[[nodiscard]] REPLAYRESULT REPLAYSTATUS();
/// The hash that recordings store for the screen as it is now (0 without a mode).
[[nodiscard]] uint64_t SCREENHASH();

}  // namespace ORVEX::HEADLESS
