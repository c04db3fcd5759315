// The graphics platform beneath the engine: window and screen, input queue,
// pointer, clock, sleep and random numbers. Everything here comes from the
// backend the game links (Orvex::platform_sdl for a real window,
// Orvex::platform_headless for tests and tools). The screen is an image
// buffer (GRAPHICS/IMAGE.h, which also holds the blit: the same for every
// backend, in the engine library).
#pragma once

#include <cstdint>

#include "GRAPHICS/IMAGE.h"

namespace ORVEX::ENGINE {

/// The platform's input event record, filled by gfx_poll_event. TYPE comes
/// first; the other words are shared between the event kinds, each kind using
/// its own group.
struct EVENT {
    int32_t TYPE;
    union {
        struct {
            int32_t SCANCODE;  // key events: PC set-1 scan code (1 is Escape)
            int32_t ASCII;     // key events: character code, 0 when none
        };
        struct {
            int32_t X;   // mouse events: pointer x in window pixels
            int32_t Y;   // mouse events: pointer y
            int32_t DX;  // mouse move: change of x since the previous move
            int32_t DY;  // mouse move: change of y
        };
        int32_t BUTTON;  // button events: 1 left, 2 right, 3 middle
        int32_t Z;       // vertical wheel: wheel position
        int32_t W;       // horizontal wheel: wheel position
    };
};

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
};

/// Event kinds in EVENT::TYPE besides the input kinds 1 to 8 and 14.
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
/// The screen as a 32-bit image buffer, or null while no mode is set.
gfx_image* gfx_screen_buffer();
void gfx_set_title(const char* text);
/// The engine draws between gfx_lock and gfx_unlock; the unlock shows the screen.
void gfx_lock();
void gfx_unlock(int32_t start, int32_t end);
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
