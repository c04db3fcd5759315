// What the web backend (Orvex::platform_web, built with Emscripten) offers
// beyond the platform interface. Needs no Emscripten header. The window flags
// are the SDL backend's, with the same meaning in a page:
//
//     // the page's window follows the browser window, pixel art at whole multiples
//     ORVEX::ENGINE::INITIALIZE(320, 200, ORVEX::BOOLEAN::FALSE,
//                               ORVEX::WEBPLATFORM::RESIZABLE | ORVEX::WEBPLATFORM::INTEGERSCALING);
//
// The window is the element around the page's canvas. Without RESIZABLE it
// is the screen's size in page pixels; with it, it fills what the page gives
// it. Either way the picture is placed in the window's device pixels as the
// SDL backend places it (platform/common/SCALING.h), between black bands,
// and pointer positions are in the game's screen pixels. Full screen (flag 1,
// Alt+Enter unless flag 4, or TOGGLEFULLSCREEN) is the browser's full-screen
// mode for that element; browsers grant it only in answer to the user, so
// flag 1 takes effect at the first key or button press on the page.
//
// The loop's 1 ms sleep yields to the browser, which runs its own events and
// draws; the game's code runs unchanged. A picture goes out at most once per
// animation frame, and only when it changed.
#pragma once

#include <cstdint>
#include <string>

namespace ORVEX::WEBPLATFORM {

// ---- Window flags (INITIALIZE's FLAGS; 1 full screen and 4 no Alt+Enter are the engine's) ----

/// The window fills the element the page puts it in, following its size; the
/// picture is scaled to the largest size of its own shape that fits.
inline constexpr int32_t RESIZABLE = 8;
/// Scale only by whole factors (1x, 2x, 3x…); a window too small for 1x shows
/// the picture shrunk to fit.
inline constexpr int32_t INTEGERSCALING = 16;

// ---- Calls ----

/// Asks the browser to switch between the page and full screen, as Alt+Enter
/// does (but also when flag 4 keeps the user from it). The switch happens
/// when the browser grants it, which it does only shortly after a key or
/// button press; false without a screen mode or a full-screen API.
bool TOGGLEFULLSCREEN();
/// True while the window covers the display.
[[nodiscard]] bool ISFULLSCREEN();

/// Records the session to FILE in the page's memory file system, as
/// ORVEX::SDLPLATFORM::RECORD does (docs/REPLAY.md). A page that sets
/// Module.orvexRecord before the game starts has the session recorded to
/// RECORDINGFILE from the first platform call on. False when the file
/// cannot be created.
bool RECORD(const std::string& FILE);
/// Ends the recording and closes its file; false when some of it could not be written.
bool STOPRECORDING();
/// Where a recording that the page asked for is written.
inline constexpr const char* RECORDINGFILE = "/orvex-session.orvexrec";

}  // namespace ORVEX::WEBPLATFORM
