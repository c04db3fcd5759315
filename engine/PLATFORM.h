/// \file
/// The graphics platform beneath the engine: window and screen, input queue,
/// pointer, clock, sleep and random numbers. Everything here comes from the
/// backend the game links (Orvex::platform_sdl for a real window,
/// Orvex::platform_headless for tests and tools). The screen is an image
/// buffer (GRAPHICS/IMAGE.h, which also holds the blit: the same for every
/// backend, in the engine library).
#pragma once

#include <cstdint>

#include "GRAPHICS/IMAGE.h"

namespace ORVEX::ENGINE {

// The groups of EVENT are anonymous structs, a widely supported extension
// that -Wpedantic would flag in every game that includes this header.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
/// The platform's input event record, filled by gfx_poll_event. TYPE comes
/// first; the other words are shared between the event kinds, each kind using
/// its own group.
struct EVENT {
    int32_t TYPE;  ///< an INPUTEVENT or WINDOWEVENT value
    union {
        struct {
            int32_t SCANCODE;  ///< key events: PC set-1 scan code (1 is Escape)
            int32_t ASCII;     ///< key events: character code, 0 when none
        };
        struct {
            int32_t X;   ///< mouse events: pointer x in window pixels
            int32_t Y;   ///< mouse events: pointer y
            int32_t DX;  ///< mouse move: change of x since the previous move
            int32_t DY;  ///< mouse move: change of y
        };
        int32_t BUTTON;  ///< button events: 1 left, 2 right, 3 middle
        int32_t Z;       ///< vertical wheel: wheel position
        int32_t W;       ///< horizontal wheel: wheel position
        struct {
            char TEXT[12];  ///< text events: UTF-8, whole characters, NUL-padded when shorter
            int32_t EDIT;   ///< TEXTEDITING: caret, selection and continuation (INPUT/CODES.h)
        };
        struct {
            int32_t PAD;      ///< pad events: the pad's number, 1 to 8
            int32_t CONTROL;  ///< pad buttons and axes: a PADBUTTON or PADAXIS value
            int32_t VALUE;    ///< axis position; PADCONNECT: the pad's features
        };
    };
    /// Key events: 0xE0 for the keys set 1 sends behind the E0 prefix (the
    /// arrows, keypad Enter…, which share their SCANCODE with other keys), else
    /// 0. Other events: 0.
    int32_t PREFIX;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

/// The kind of input a frame handler receives: the platform event kind, or NONE.
enum class INPUTEVENT : int32_t {
    NONE = -1,
    KEYPRESS = 1,
    KEYRELEASE = 2,
    KEYREPEAT = 3,
    MOUSEMOVE = 4,
    MOUSEBUTTONPRESS = 5,
    MOUSEBUTTONRELEASE = 6,
    MOUSEBUTTONDOUBLECLICK = 7,
    MOUSEWHEEL = 8,
    MOUSEHWHEEL = 14,
    // Text entry, while the game has started it (INPUT::STARTTEXTINPUT)
    TEXTINPUT = 15,    ///< TEXT holds typed text
    TEXTEDITING = 16,  ///< TEXT holds (a part of) an input method's composition
    // Game pads, while the game has turned them on (INPUT::GAMEPADS)
    PADCONNECT = 17,     ///< PAD was connected; VALUE holds its features
    PADDISCONNECT = 18,  ///< PAD was disconnected
    PADBUTTONPRESS = 19,
    PADBUTTONRELEASE = 20,
    PADAXISMOTION = 21,  ///< CONTROL moved to VALUE
};

/// Event kinds in EVENT::TYPE besides the input kinds 1 to 8 and 14 to 21.
enum class WINDOWEVENT : int32_t {
    WINDOWMOUSEENTER = 9,
    WINDOWMOUSELEAVE = 10,
    WINDOWFOCUS = 11,
    WINDOWBLUR = 12,
    WINDOWCLOSE = 13,
};

}  // namespace ORVEX::ENGINE

// ---- Screen and window (backend) -------------------------------------------

/// Opens the screen: depth must be 32 and pages 1. Flag 1 asks for full
/// screen, flag 4 keeps the user from switching between window and full
/// screen. Success is judged by gfx_screen_buffer().
void gfx_set_mode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t refresh);
/// Why the last gfx_set_mode gave no screen, one line of text; empty after a
/// success.
const char* gfx_error();
/// The screen as a 32-bit image buffer, or null while no mode is set.
gfx_image* gfx_screen_buffer();
/// Sets the window's title (UTF-8).
void gfx_set_title(const char* text);
///@{
/// The engine draws between gfx_lock and gfx_unlock; the unlock shows the
/// screen (start and end -1: all of it).
void gfx_lock();
void gfx_unlock(int32_t start, int32_t end);
///@}
/// Takes one queued event into *event and returns non-zero, or returns 0 when
/// the queue is empty. Never waits.
int32_t gfx_poll_event(ORVEX::ENGINE::EVENT* event);
/// Full-screen modes at 32 bits: gfx_list_modes(32) starts the list,
/// gfx_list_modes(0) continues it; each is width * 65536 + height, 0 ends it.
uint32_t gfx_list_modes(int32_t depth);

// ---- Pointer, clock, random (backend) --------------------------------------

/// Reads the pointer; any argument may be null. buttons: bit 0 left, 1 right, 2 middle.
void gfx_get_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip);
/// Moves the pointer; cursor 1 shows and 0 hides the system pointer; cursor
/// and clip -1 leave them as they are.
void gfx_set_mouse(int32_t x, int32_t y, int32_t cursor, int32_t clip);
/// Seconds from a monotonic clock.
double sys_timer();
/// Waits `milliseconds`; the second argument is accepted for compatibility.
void sys_sleep(int32_t milliseconds, int32_t flag);
/// Seeds the generator.
void sys_randomize(double seed, int32_t algorithm);
/// n > 0: the next number in [0, 1); n == 0: the previous number again.
double sys_random(int32_t n);

// ---- Text entry and game pads (backend) ------------------------------------

/// Starts (on 1) or stops (on 0) text entry. While it is on, typed text
/// comes as TEXTINPUT events and an input method's composition as
/// TEXTEDITING events; (x, y, w, h) is where the text is being typed, in
/// screen pixels, so that an input method can put its candidate list beside it.
void gfx_text_input(int32_t on, int32_t x, int32_t y, int32_t w, int32_t h);
/// Turns game pads on (1) or off (0). While they are on, every pad already
/// connected and each one connected later is reported by a PADCONNECT event,
/// followed by its buttons and axes; off, no pad event comes.
void gfx_pad_enable(int32_t on);
/// Runs the rumble motors of pad `pad` (low and high frequency, 0 to 65535)
/// for `milliseconds`; 0 stops them. Returns 1 when the request was sent.
int32_t gfx_pad_rumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds);

// ---- Sound output (backend) ------------------------------------------------
//
// One output at a time. The platform pulls the sound from the engine: it calls
// the pull function with a block of frames to fill, interleaved 32-bit floats
// (full scale is -1 to +1, left before right). With a device the calls come
// from a thread of the platform's own; the headless backend makes them from
// within the game's own calls that read or move its clock (sys_timer,
// sys_sleep, ADVANCE), so that every sample is deterministic, and so does
// the web backend, which has no threads, from within sys_timer.

/// Fills `frames` frames of `channels` floats each at `samples`; `param` is
/// snd_open's. Called with no platform lock held that the game could wait on;
/// it must not wait, lock or allocate itself when the platform calls it from
/// its own thread.
using snd_pull_proc = void (*)(float* samples, int32_t frames, void* param);

/// Opens the output at `rate` frames per second and `channels` (1 or 2), with
/// `frames` per pull asked for (0: the platform's choice), and starts pulling.
/// The pulls always get exactly this rate and channel count; the platform
/// converts when its device runs otherwise. Returns 1 when the output is
/// open, 0 when there is none (snd_error says why); an output already open is
/// closed first.
int32_t snd_open(int32_t rate, int32_t channels, int32_t frames, snd_pull_proc pull, void* param);
/// Closes the output. When it returns, the pull function is not running and
/// will not be called again. Closing a closed output does nothing.
void snd_close();
/// The open output: its rate, channels and frames per pull, and 1 in
/// `threaded` when pulls come from a thread of the platform's own (0 when
/// they come from within the game's calls). All 0 while no output is open.
/// Any argument may be null.
void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded);
/// Why the last snd_open failed, one line of text; empty after a success.
const char* snd_error();
