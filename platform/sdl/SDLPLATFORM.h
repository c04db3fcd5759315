/// \file
/// What the SDL2 window backend offers beyond the platform interface: window
/// flags for scaling, switching to and from full screen, and recording a
/// session. Needs no SDL header. The window flags are plain numbers that the
/// headless backend ignores, so a game that passes them still links and runs
/// headless; the functions exist only in Orvex::platform_sdl.
///
///     // a resizable window, pixel art kept crisp at whole multiples
///     ORVEX::ENGINE::INITIALIZE(320, 200, ORVEX::BOOLEAN::FALSE,
///                               ORVEX::SDLPLATFORM::RESIZABLE | ORVEX::SDLPLATFORM::INTEGERSCALING);
#pragma once

#include <cstdint>
#include <string>

namespace ORVEX::SDLPLATFORM {

// ---- Window flags (INITIALIZE's FLAGS; 1 full screen and 4 no Alt+Enter are the engine's) ----

/// The user may resize the window; the picture is scaled to the largest size
/// of its own shape that fits, centred between black bands.
inline constexpr int32_t RESIZABLE = 8;
/// Scale only by whole factors (1x, 2x, 3x…), centred between black bands,
/// in a resizable window and in full screen alike; a window too small for 1x
/// shows the picture shrunk to fit.
inline constexpr int32_t INTEGERSCALING = 16;

// Full screen with either flag covers the desktop at its own resolution and
// scales the picture; without them it switches the display to its mode
// closest to the screen. On high-DPI displays the picture is drawn in the
// display's pixels. Pointer positions (EVENT X, Y, DX, DY, gfx_get_mouse,
// gfx_set_mouse) are always in the game's screen pixels.

// ---- Calls ----

/// Switches between window and full screen, as Alt+Enter does (but also
/// when flag 4 keeps the user from it); the window comes back at its former
/// size and place. False without a window or when the display refuses.
bool TOGGLEFULLSCREEN();
/// True while the window covers the display.
[[nodiscard]] bool ISFULLSCREEN();

/// Records the session to FILE, replacing it, from the next platform call on:
/// every screen mode, clock reading, seed and event the game takes, and a
/// hash of each frame presented (docs/REPLAY.md). Start before INITIALIZE;
/// replay the file with ORVEX::HEADLESS::REPLAY. The file is flushed every
/// turn and closed at exit. False when it cannot be created.
bool RECORD(const std::string& FILE);
/// Ends the recording and closes its file; false when some of it could not be written.
bool STOPRECORDING();

}  // namespace ORVEX::SDLPLATFORM
