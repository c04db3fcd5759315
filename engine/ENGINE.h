/// \file
/// Engine core: lifecycle and main loop, game screens, the software cursor
/// with hit testing, and display resolutions.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "EFFECTS/EASING.h"
#include "EVENT/EVENT.h"
#include "GRAPHICS/BITMAP.h"
#include "MATH/MATH.h"
#include "PLATFORM.h"
#include "TYPES.h"

namespace ORVEX::ENGINE {

/// The animation SHOW plays between the outgoing and the incoming screen.
enum class TRANSITIONEFFECT : int32_t {
    NONE = 0,
    FADE = 1,
    SLIDEIN = 2,
    SLIDEOUT = 3,
    ZOOMIN = 4,
    ZOOMOUT = 5,
    HORISONTALSTRIPES = 6,
    VERTICALSTRIPES = 7,
};

/// Where a sliding screen comes from (slide effects only).
enum class TRANSITIONDIRECTION : int32_t {
    FROMLEFT = 0,
    FROMRIGHT = 1,
    FROMTOP = 2,
    FROMBOTTOM = 3,
    FROMTOPLEFT = 4,
    FROMTOPRIGHT = 5,
    FROMBOTTOMLEFT = 6,
    FROMBOTTOMRIGHT = 7,
};

/// How MOUSEOVEROBJECT decides that a pixel is hit.
enum class TESTTYPE : int32_t {
    ALPHAVALUE = 0,  // the pixel's alpha is above VALUE
    TRANSCOLOR = 1,  // the pixel differs from VALUE in any of its 32 bits
};

/// A screen size in pixels.
struct RESOLUTION {
    int32_t WIDTH = 0;   ///< columns
    int32_t HEIGHT = 0;  ///< rows
};
/// "800x600"; negative values keep their sign: "-1x0".
[[nodiscard]] std::string to_string(const RESOLUTION& RES);
/// Writes to_string(RES).
std::ostream& operator<<(std::ostream& OUT, const RESOLUTION& RES);

/// A list of resolutions that owns its entries.
class RESOLUTIONLIST {
public:
    /// Appends (W, H).
    void ADD(int32_t W, int32_t H);
    /// The number of entries.
    [[nodiscard]] int32_t COUNT() const noexcept { return static_cast<int32_t>(ENTRIES.size()); }
    /// The entries, or null while the list is empty.
    [[nodiscard]] const RESOLUTION* LIST() const noexcept { return ENTRIES.empty() ? nullptr : ENTRIES.data(); }
    /// Entry I, counted from 0; throws std::out_of_range outside the list.
    [[nodiscard]] const RESOLUTION& operator[](int32_t I) const { return ENTRIES.at(static_cast<size_t>(I)); }

private:
    std::vector<RESOLUTION> ENTRIES;
};

/// The full-screen resolutions the display offers at 32 bits, in the
/// platform's order.
[[nodiscard]] RESOLUTIONLIST SUPPORTEDRESOLUTIONS();

// ---- Events ------------------------------------------------------------------

/// A screen is about to be left for screen NEWSCREEN (-1 at shutdown); a
/// handler sets CANCEL to TRUE to stay (ignored at shutdown).
using ONHIDEEVENT = EVENTOBJECT<int32_t, BOOLEAN&>;
/// Paint the screen into DEST (an empty DEST stands for the screen itself).
using ONPAINTEVENT = EVENTOBJECT<GRAPHICS::BITMAP&>;
/// One loop turn: the seconds since the previous turn, this turn's input kind
/// (NONE without input) and its event record.
using ONFRAMEEVENT = EVENTOBJECT<float, INPUTEVENT, EVENT&>;
/// The game is asked to end; a handler sets CANCEL to TRUE to refuse.
using ONSHUTDOWNEVENT = EVENTOBJECT<BOOLEAN&>;

/// Raised by INITIALIZE, last, after a successful first call.
extern __SIMPLE_EVENT ONINITIALIZE;
/// Raised by SHUTDOWN first; a handler may set CANCEL to refuse.
extern ONSHUTDOWNEVENT ONSHUTDOWN;
/// Raised by SHUTDOWN after the active screen's ONHIDE.
extern __SIMPLE_EVENT ONDESTROY;
/// Raised by START just before the loop.
extern __SIMPLE_EVENT ONSTART;
extern __SIMPLE_EVENT ONMOUSEENTER;  ///< The pointer entered the window.
extern __SIMPLE_EVENT ONMOUSELEAVE;  ///< The pointer left the window.
extern __SIMPLE_EVENT ONFOCUS;       ///< The window got the keyboard focus.
extern __SIMPLE_EVENT ONBLUR;        ///< The window lost the keyboard focus.
/// Raised by INITIALIZE just before ONINITIALIZE.
extern __SIMPLE_EVENT ONBEFOREINITIALIZE;

// ---- State -------------------------------------------------------------------

extern RESOLUTION SCREENRESOLUTION;  ///< The size INITIALIZE opened the screen at.
extern BOOLEAN INITIALIZED;          ///< TRUE once INITIALIZE has opened the screen.
extern BOOLEAN STARTED;              ///< TRUE once the main loop has started.
extern BOOLEAN GAMELOOPRUNNING;      ///< TRUE while the main loop runs.
extern BOOLEAN REPAINTNEEDED;        ///< TRUE when the next turn paints (REPAINT sets it).

extern BOOLEAN MOUSECURSORVISIBLE;           ///< TRUE while the cursor is shown (SHOWCURSOR, HIDECURSOR).
extern GRAPHICS::BITMAP* MOUSECURSORBITMAP;  ///< The software cursor (SETCURSOR); null for the system pointer.
extern MATH::POINT MOUSECURSORHOTSPOT;       ///< Where the cursor picture is drawn from the pointer.
extern MATH::POINT MOUSECURSORPOSITION;      ///< The pointer position the cursor was last drawn at.
extern BOOLEAN MOUSECURSORINSIDEWINDOW;      ///< TRUE between the window's mouse-enter and mouse-leave.

// ---- Lifecycle and main loop -----------------------------------------------

/// Opens a W x H 32-bit screen (FS: full screen; FLAGS: platform window
/// flags), hides the system pointer, seeds the random generator and raises
/// ONBEFOREINITIALIZE and ONINITIALIZE. A game runs inside its ONINITIALIZE
/// handler, so this returns when the game has ended. TRUE at once when
/// already initialised; FALSE when the platform gives no screen.
BOOLEAN INITIALIZE(int32_t W, int32_t H, BOOLEAN FS, int32_t FLAGS);
/// INITIALIZE(RES.WIDTH, RES.HEIGHT, FS, FLAGS).
BOOLEAN INITIALIZE(const RESOLUTION& RES, BOOLEAN FS, int32_t FLAGS);
/// Runs the main loop until SHUTDOWN; does nothing without an active screen
/// or when the loop has run before.
void START();
/// Asks for the active screen to be painted in the next loop turn.
void REPAINT();
/// Shows the cursor: the software cursor from the next repaint, or else the
/// system pointer.
void SHOWCURSOR();
/// Hides the cursor, the software one from the next repaint.
void HIDECURSOR();
/// Raises ONSHUTDOWN, then (unless a handler cancelled and FORCE is FALSE)
/// the active screen's ONHIDE and ONDESTROY, and stops the loop at the end of
/// the current turn. FALSE when cancelled.
BOOLEAN SHUTDOWN(BOOLEAN FORCE);

// ---- Game screens --------------------------------------------------------------

/// The four events of one game screen.
struct GAMESCREENEVENTS {
    __SIMPLE_EVENT ONSHOW;  ///< The screen is being shown (before its first paint).
    ONHIDEEVENT ONHIDE;     ///< The screen is about to be left.
    ONPAINTEVENT ONPAINT;   ///< The screen is painted (REPAINT asks for it).
    ONFRAMEEVENT ONFRAME;   ///< Every loop turn while the screen is active.
};

/// The screens by number. Records stay where they are when screens are
/// added, so a screen's events may be used while new screens are created.
class GAMESCREENARRAY {
public:
#if defined(__cpp_lib_constexpr_vector)
    constexpr GAMESCREENARRAY() noexcept = default;
#else
    GAMESCREENARRAY() noexcept = default;  // older libraries (the web build's) have no constexpr vector
#endif
    GAMESCREENARRAY(const GAMESCREENARRAY&) = delete;
    GAMESCREENARRAY& operator=(const GAMESCREENARRAY&) = delete;

    /// Screen SCR's events; throws std::out_of_range for a number no screen has.
    GAMESCREENEVENTS& operator[](int32_t SCR) { return *RECORDS.at(static_cast<size_t>(SCR)); }
    /// The number of screens.
    [[nodiscard]] int32_t COUNT() const noexcept { return static_cast<int32_t>(RECORDS.size()); }
    /// Adds a screen without handlers and returns its number.
    int32_t ADD();

private:
    std::vector<std::unique_ptr<GAMESCREENEVENTS>> RECORDS;
};

extern GAMESCREENARRAY GAMESCREENS;  ///< Every screen's events, by number (NEWGAMESCREEN adds one).
extern int32_t SCREENCOUNT;          ///< The number of screens made.
extern int32_t ACTIVEGAMESCREEN;     ///< The screen shown now; -1 before the first SHOW.

/// Creates a screen and returns its number.
int32_t NEWGAMESCREEN();
/// Shows screen SCR, at once (TRANSMETHOD NONE) or through a transition. The
/// first SHOW starts the main loop and returns when it has ended. A number
/// that names no screen is ignored.
void SHOW(int32_t SCR, TRANSITIONEFFECT TRANSMETHOD = TRANSITIONEFFECT::NONE,
          TRANSITIONDIRECTION TRANSDIR = TRANSITIONDIRECTION::FROMLEFT, EFFECT::EASING EASING = EFFECT::EASING::LINEAR,
          float DURATION = 0.0f);

// ---- Cursor and hit testing ----------------------------------------------------

/// Replaces the system pointer by CURSOR (null: back to the system pointer)
/// drawn with its top-left at the pointer plus (X, Y). The engine does not own
/// CURSOR; keep it alive while it is set.
void SETCURSOR(GRAPHICS::BITMAP* CURSOR, int32_t X, int32_t Y);
/// TRUE when the point the cursor stands for lies in RECT (edges included)
/// and OBJ, drawn with its top-left at (RECT.X, RECT.Y), has a visible pixel
/// there: alpha above VALUE (ALPHAVALUE) or a pixel other than VALUE
/// (TRANSCOLOR). A point outside OBJ's image is never a hit.
[[nodiscard]] BOOLEAN MOUSEOVEROBJECT(const GRAPHICS::BITMAP& OBJ, const MATH::RECT& RECT, TESTTYPE MODE,
                                      uint32_t VALUE);

namespace DETAIL {
/// Moves the pointer to (x + 1, y + 1) and then to (x - 1, y - 1), so that it
/// ends one pixel up and left and the platform reports fresh moves.
void NUDGEPOINTER();
}  // namespace DETAIL

}  // namespace ORVEX::ENGINE
