/// \file
/// The codes input events carry: named keys, mouse buttons, game pad buttons
/// and axes. Plain enumerations and constexpr helpers that every backend and
/// the engine share; nothing here calls anything.
#pragma once

#include <cstdint>

namespace ORVEX::INPUT {

/// A key by its place on the keyboard, named after a US layout: the PC
/// set-1 make code the key sends, with 0xE000 added for the keys set 1 sends
/// behind the E0 prefix (arrows, Home, End, Page Up/Down, Insert, Delete,
/// keypad Enter and /, right Ctrl and Alt, GUI and Menu). A key event's
/// SCANCODE is the code without the prefix, so Left and keypad 4 both give
/// 75 there; KEYOF(EVENT) tells them apart. docs/INPUT.md has the table.
enum class KEY : int32_t {
    UNKNOWN = 0,  ///< a key that has no set-1 code (its event may still carry a character)
    ESCAPE = 1,
    DIGIT1 = 2, DIGIT2 = 3, DIGIT3 = 4, DIGIT4 = 5, DIGIT5 = 6,
    DIGIT6 = 7, DIGIT7 = 8, DIGIT8 = 9, DIGIT9 = 10, DIGIT0 = 11,
    MINUS = 12, EQUALS = 13, BACKSPACE = 14, TAB = 15,
    Q = 16, W = 17, E = 18, R = 19, T = 20, Y = 21, U = 22, I = 23, O = 24, P = 25,
    LEFTBRACKET = 26, RIGHTBRACKET = 27, ENTER = 28, LEFTCTRL = 29,
    A = 30, S = 31, D = 32, F = 33, G = 34, H = 35, J = 36, K = 37, L = 38,
    SEMICOLON = 39, APOSTROPHE = 40, GRAVE = 41, LEFTSHIFT = 42,
    BACKSLASH = 43,  ///< also the ISO keyboard's # key beside Enter
    Z = 44, X = 45, C = 46, V = 47, B = 48, N = 49, M = 50,
    COMMA = 51, PERIOD = 52, SLASH = 53, RIGHTSHIFT = 54, KEYPADMULTIPLY = 55, LEFTALT = 56,
    SPACE = 57, CAPSLOCK = 58,
    F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
    NUMLOCK = 69, SCROLLLOCK = 70,
    KEYPAD7 = 71, KEYPAD8 = 72, KEYPAD9 = 73, KEYPADMINUS = 74,
    KEYPAD4 = 75, KEYPAD5 = 76, KEYPAD6 = 77, KEYPADPLUS = 78,
    KEYPAD1 = 79, KEYPAD2 = 80, KEYPAD3 = 81, KEYPAD0 = 82, KEYPADPERIOD = 83,
    NONUSBACKSLASH = 86,  ///< the ISO keyboard's extra key left of Z
    F11 = 87, F12 = 88,
    KEYPADENTER = 0xE01C, RIGHTCTRL = 0xE01D, KEYPADDIVIDE = 0xE035, RIGHTALT = 0xE038,
    HOME = 0xE047, UP = 0xE048, PAGEUP = 0xE049, LEFT = 0xE04B, RIGHT = 0xE04D,
    END = 0xE04F, DOWN = 0xE050, PAGEDOWN = 0xE051, INSERT = 0xE052,
    DEL = 0xE053,  ///< Delete (named so that no system header's DELETE macro can clash)
    LEFTGUI = 0xE05B, RIGHTGUI = 0xE05C, MENU = 0xE05D,
};

/// The set-1 code a key event's SCANCODE holds for K (the code without the E0 prefix).
[[nodiscard]] constexpr int32_t SCANCODEOF(KEY K) noexcept { return static_cast<int32_t>(K) & 0xFF; }
/// The value a key event's PREFIX holds for K: 0xE0 for E0-prefixed keys, else 0.
[[nodiscard]] constexpr int32_t PREFIXOF(KEY K) noexcept { return (static_cast<int32_t>(K) >> 8) & 0xFF; }
/// The key a SCANCODE and PREFIX pair names (they come from a key event).
[[nodiscard]] constexpr KEY KEYFROM(int32_t SCANCODE, int32_t PREFIX) noexcept {
    return static_cast<KEY>((PREFIX == 0xE0 ? 0xE000 : 0) | (SCANCODE & 0xFF));
}

/// A scan code compared with a named key: true when it is the key's code
/// without the prefix, so `E.SCANCODE == KEY::LEFT` holds for Left and for
/// keypad 4, exactly as `E.SCANCODE == 75` does. Compare KEYOF(E) with a KEY
/// to tell the two apart.
[[nodiscard]] constexpr bool operator==(int32_t SCANCODE, KEY K) noexcept { return SCANCODE == SCANCODEOF(K); }

/// Mouse buttons as button events carry them.
enum class MOUSEBUTTON : int32_t {
    LEFT = 1,
    RIGHT = 2,
    MIDDLE = 3,
    BACK = 4,     ///< the first side button
    FORWARD = 5,  ///< the second side button
};
/// `E.BUTTON == MOUSEBUTTON::LEFT`.
[[nodiscard]] constexpr bool operator==(int32_t BUTTON, MOUSEBUTTON B) noexcept {
    return BUTTON == static_cast<int32_t>(B);
}

/// Game pads are numbered from 1 to MAXPADS, each connected pad taking the
/// lowest free number and keeping it until it is disconnected.
inline constexpr int32_t MAXPADS = 8;

/// Game pad buttons by their place on a pad with the common layout (the
/// face buttons by compass point: SOUTH is the bottom one whatever its label).
enum class PADBUTTON : int32_t {
    SOUTH = 1, EAST = 2, WEST = 3, NORTH = 4,
    BACK = 5, GUIDE = 6, START = 7,
    LEFTSTICK = 8, RIGHTSTICK = 9, LEFTSHOULDER = 10, RIGHTSHOULDER = 11,
    DPADUP = 12, DPADDOWN = 13, DPADLEFT = 14, DPADRIGHT = 15,
    MISC = 16,  ///< share, capture or microphone button
    PADDLE1 = 17, PADDLE2 = 18, PADDLE3 = 19, PADDLE4 = 20,
    TOUCHPAD = 21,
};
/// Number of PADBUTTON values (they run from 1 to PADBUTTONS).
inline constexpr int32_t PADBUTTONS = 21;
/// `E.CONTROL == PADBUTTON::SOUTH`.
[[nodiscard]] constexpr bool operator==(int32_t CONTROL, PADBUTTON B) noexcept {
    return CONTROL == static_cast<int32_t>(B);
}

/// Game pad axes. Sticks report -32768 (left, up) to 32767 (right, down),
/// triggers 0 (released) to 32767 (fully pulled).
enum class PADAXIS : int32_t {
    LEFTX = 1, LEFTY = 2, RIGHTX = 3, RIGHTY = 4, LEFTTRIGGER = 5, RIGHTTRIGGER = 6,
};
/// Number of PADAXIS values (they run from 1 to PADAXES).
inline constexpr int32_t PADAXES = 6;
/// `E.CONTROL == PADAXIS::LEFTX`.
[[nodiscard]] constexpr bool operator==(int32_t CONTROL, PADAXIS A) noexcept {
    return CONTROL == static_cast<int32_t>(A);
}

/// Bits of a PADCONNECT event's VALUE: what the pad can do beyond buttons and axes.
inline constexpr int32_t PADFEATURERUMBLE = 1;

///@{
/// Bits of a TEXTEDITING event's EDIT word: the caret and the selected
/// length within the whole composition (in characters), and whether more
/// parts of the composition follow in the next events.
inline constexpr int32_t EDITCARETMASK = 0xFFF;
inline constexpr int32_t EDITSELECTIONSHIFT = 12;
inline constexpr int32_t EDITMORE = 1 << 24;
///@}
/// The EDIT word for a part of a composition (CARET and SELECTION limited to 0..4095).
[[nodiscard]] constexpr int32_t EDITWORD(int32_t CARET, int32_t SELECTION, bool MORE) noexcept {
    const auto LIMIT = [](int32_t V) { return V < 0 ? 0 : V > EDITCARETMASK ? EDITCARETMASK : V; };
    return LIMIT(CARET) | LIMIT(SELECTION) << EDITSELECTIONSHIFT | (MORE ? EDITMORE : 0);
}

/// Bytes of text one text event carries at most.
inline constexpr int32_t TEXTCHUNK = 12;

}  // namespace ORVEX::INPUT
