/// \file
/// Input state for frame and paint handlers: which keys, mouse buttons and
/// pad buttons are held or changed this turn, where the pointer is, the
/// modifiers, typed text and an input method's composition, and the pads'
/// axes. The engine keeps it from the events its loop takes, one per turn, so
/// it is the same on a real window, on the headless backend and in a replay.
///
///     void ONFRAME(float ELAPSED, INPUTEVENT, EVENT&) {
///         using namespace ORVEX::INPUT;
///         if (ISTRUE(KEYDOWN(KEY::LEFT)) || PADAXISVALUE(1, PADAXIS::LEFTX) < 0) X -= SPEED * ELAPSED;
///         if (ISTRUE(KEYPRESSED(KEY::SPACE)) || ISTRUE(PADBUTTONPRESSED(1, PADBUTTON::SOUTH))) JUMP();
///     }
///
/// "This turn" is the loop turn being run: a press is seen by the paint and
/// frame handlers of the turn that took it, and by none after. Since every
/// event has a turn of its own, a key pressed and released between two frames
/// is pressed in one turn and released in the next, never lost.
#pragma once

#include <cstdint>
#include <string>

#include "../MATH/MATH.h"
#include "../PLATFORM.h"
#include "../TYPES.h"
#include "CODES.h"

namespace ORVEX::INPUT {

// ---- Keys -------------------------------------------------------------------------

/// The exact key of a key event (Left and keypad 4 differ here); UNKNOWN for
/// other events.
[[nodiscard]] KEY KEYOF(const ENGINE::EVENT& E) noexcept;
/// TRUE while K is held.
[[nodiscard]] BOOLEAN KEYDOWN(KEY K) noexcept;
/// TRUE in the turn that took K's press (not its repeats).
[[nodiscard]] BOOLEAN KEYPRESSED(KEY K) noexcept;
/// TRUE in the turn that took K's release, or in which the window lost the
/// focus while K was held.
[[nodiscard]] BOOLEAN KEYRELEASED(KEY K) noexcept;
/// The key's name in English ("Left", "Keypad 4", "A"); "" for a value that names no key.
[[nodiscard]] const char* KEYNAME(KEY K) noexcept;

/// Modifier keys, as bits of MODIFIERS().
enum class MODIFIER : int32_t {
    NONE = 0,
    SHIFT = 1,  ///< either Shift
    CTRL = 2,   ///< either Ctrl
    ALT = 4,    ///< either Alt
    GUI = 8,    ///< either GUI (Windows, Command, Super) key
};
/// The modifiers held now, as MODIFIER bits; they follow the modifier keys' own events.
[[nodiscard]] int32_t MODIFIERS() noexcept;
/// TRUE while modifier M is held.
[[nodiscard]] BOOLEAN MODIFIERDOWN(MODIFIER M) noexcept;

// ---- Mouse ---------------------------------------------------------------------------

/// TRUE while button B is held.
[[nodiscard]] BOOLEAN MOUSEBUTTONDOWN(MOUSEBUTTON B) noexcept;
/// TRUE in the turn that took B's press.
[[nodiscard]] BOOLEAN MOUSEBUTTONPRESSED(MOUSEBUTTON B) noexcept;
/// TRUE in the turn that took B's release, or in which the window lost the focus while B was held.
[[nodiscard]] BOOLEAN MOUSEBUTTONRELEASED(MOUSEBUTTON B) noexcept;
/// The pointer in screen pixels, as the last move left it (where the
/// platform had it when the loop started, before any move).
[[nodiscard]] MATH::POINT POINTER() noexcept;

// ---- Text entry ----------------------------------------------------------------------

/// Starts text entry: from now on typed text arrives as TEXTINPUT events and
/// in TEXTTYPED, layout and input method included. AREA is where the text is
/// shown, in screen pixels; an input method puts its candidate list beside it.
/// Key events keep coming as before.
void STARTTEXTINPUT(const MATH::RECT& AREA = {});
/// Ends text entry and drops any composition.
void STOPTEXTINPUT();
/// TRUE between STARTTEXTINPUT and STOPTEXTINPUT.
[[nodiscard]] BOOLEAN TEXTINPUTACTIVE() noexcept;
/// The text typed in this turn (UTF-8; empty in most turns). Append it to
/// what the player is typing: `NAME += TEXTTYPED();`.
[[nodiscard]] const std::string& TEXTTYPED() noexcept;

/// What an input method is composing, not yet typed: show it where the text
/// goes, with the caret at CARET. Empty when no composition is under way.
struct TEXTCOMPOSITION {
    /// The composition, UTF-8.
    std::string TEXT;
    /// The caret, in characters from the start of TEXT (0 to the number of characters).
    int32_t CARET = 0;
    /// Characters from the caret on that the input method marks as selected.
    int32_t SELECTION = 0;
};
/// The composition as the latest complete TEXTEDITING events have it.
[[nodiscard]] const TEXTCOMPOSITION& COMPOSITION() noexcept;

// ---- Game pads -------------------------------------------------------------------------

/// Turns game pads on or off; off by default, so that a game without pad
/// handling takes no pad events. Turned on, the pads already connected are
/// reported by PADCONNECT events; turned off, every pad counts as disconnected.
void GAMEPADS(BOOLEAN ON);
/// TRUE while game pads are on.
[[nodiscard]] BOOLEAN GAMEPADS() noexcept;
/// TRUE while pad PAD (1 to MAXPADS) is connected.
[[nodiscard]] BOOLEAN PADCONNECTED(int32_t PAD) noexcept;
/// Number of pads connected.
[[nodiscard]] int32_t PADCOUNT() noexcept;
/// TRUE while button B of pad PAD is held.
[[nodiscard]] BOOLEAN PADBUTTONDOWN(int32_t PAD, PADBUTTON B) noexcept;
/// TRUE in the turn that took the press of button B of pad PAD.
[[nodiscard]] BOOLEAN PADBUTTONPRESSED(int32_t PAD, PADBUTTON B) noexcept;
/// TRUE in the turn that took the release of button B of pad PAD, or the pad's
/// disconnection while B was held.
[[nodiscard]] BOOLEAN PADBUTTONRELEASED(int32_t PAD, PADBUTTON B) noexcept;
/// The axis's last reported position: -32768 to 32767 (triggers 0 to 32767);
/// 0 for a pad that is not connected.
[[nodiscard]] int32_t PADAXISRAW(int32_t PAD, PADAXIS A) noexcept;
/// The axis's position from -1 to 1 (triggers 0 to 1) past its dead zone D:
/// with n = max(raw, -32767) / 32767, the result is 0 when |n| <= D and
/// sign(n) * (|n| - D) / (1 - D) otherwise, computed in double precision and
/// rounded to float. So the axis is 0 inside the dead zone, grows from 0
/// just past it and reaches exactly -1 and 1 at the ends.
[[nodiscard]] float PADAXISVALUE(int32_t PAD, PADAXIS A) noexcept;
/// The dead zone of axis A, as a fraction of its range: 0.24 for the
/// sticks and 0.12 for the triggers until the game sets another.
[[nodiscard]] float PADDEADZONE(PADAXIS A) noexcept;
/// Sets the dead zone of axis A on every pad; values are clamped to 0..1
/// (NaN counts as 0, and 1 keeps the axis at 0).
void PADDEADZONE(PADAXIS A, float D) noexcept;
/// TRUE when pad PAD is connected and has rumble motors.
[[nodiscard]] BOOLEAN PADHASRUMBLE(int32_t PAD) noexcept;
/// Runs pad PAD's rumble motors at strengths LOW and HIGH (0 to 1, low and
/// high frequency) for SECONDS (0 stops them; at most 60 s). FALSE, and
/// nothing sent, when the pad is not connected or has no rumble.
BOOLEAN PADRUMBLE(int32_t PAD, float LOW, float HIGH, float SECONDS);

namespace DETAIL {
/// The main loop's calls: a new turn begins, and the turn took event E.
void NEWTURN() noexcept;
void TAKE(const ENGINE::EVENT& E);
/// The loop starts: the pointer is where the platform has it.
void STARTLOOP();
}  // namespace DETAIL

}  // namespace ORVEX::INPUT
