// Keys by their USB HID usage (keyboard page 7) and the PC set-1 scan codes
// the engine's key events carry. Every backend names its keys through these
// usages: SDL's scan codes are the usages themselves, and a browser's
// KeyboardEvent.code names map to them one for one, so one table serves both
// and the two backends report the same code for the same key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ORVEX::PLATFORM {

/// USB HID keyboard usages (the ones with a set-1 code).
enum class USBKEY : int32_t {
    A = 0x04,  // B to Z follow: 0x05 … 0x1D
    Z = 0x1D,
    DIGIT1 = 0x1E,  // 2 to 9 follow, then 0 at 0x27
    DIGIT0 = 0x27,
    ENTER = 0x28, ESCAPE = 0x29, BACKSPACE = 0x2A, TAB = 0x2B, SPACE = 0x2C,
    MINUS = 0x2D, EQUAL = 0x2E, BRACKETLEFT = 0x2F, BRACKETRIGHT = 0x30, BACKSLASH = 0x31,
    NONUSHASH = 0x32, SEMICOLON = 0x33, QUOTE = 0x34, BACKQUOTE = 0x35, COMMA = 0x36, PERIOD = 0x37,
    SLASH = 0x38, CAPSLOCK = 0x39,
    F1 = 0x3A,  // F2 to F12 follow: 0x3B … 0x45
    F12 = 0x45,
    SCROLLLOCK = 0x47, INSERT = 0x49, HOME = 0x4A, PAGEUP = 0x4B, DELETE = 0x4C, END = 0x4D,
    PAGEDOWN = 0x4E, RIGHT = 0x4F, LEFT = 0x50, DOWN = 0x51, UP = 0x52, NUMLOCK = 0x53,
    KPDIVIDE = 0x54, KPMULTIPLY = 0x55, KPMINUS = 0x56, KPPLUS = 0x57, KPENTER = 0x58,
    KP1 = 0x59,  // keypad 2 to 9 follow, then keypad 0 at 0x62
    KP0 = 0x62,
    KPPERIOD = 0x63, NONUSBACKSLASH = 0x64, APPLICATION = 0x65,
    LEFTCTRL = 0xE0, LEFTSHIFT = 0xE1, LEFTALT = 0xE2, LEFTGUI = 0xE3,
    RIGHTCTRL = 0xE4, RIGHTSHIFT = 0xE5, RIGHTALT = 0xE6, RIGHTGUI = 0xE7,
};

namespace DETAIL {

constexpr int32_t U(USBKEY K) noexcept { return static_cast<int32_t>(K); }

// Set-1 codes of the usages that are not in a run (letters, digits, F1-F12
// and the keypad digits are filled in below). Keys that set 1 marks with the
// E0 prefix report the code that follows the prefix, so Up and keypad 8 are
// both 72.
constexpr std::pair<USBKEY, uint8_t> SET1CODES[] = {
    {USBKEY::ESCAPE, 1}, {USBKEY::MINUS, 12}, {USBKEY::EQUAL, 13}, {USBKEY::BACKSPACE, 14}, {USBKEY::TAB, 15},
    {USBKEY::BRACKETLEFT, 26}, {USBKEY::BRACKETRIGHT, 27}, {USBKEY::ENTER, 28}, {USBKEY::LEFTCTRL, 29},
    {USBKEY::SEMICOLON, 39}, {USBKEY::QUOTE, 40}, {USBKEY::BACKQUOTE, 41}, {USBKEY::LEFTSHIFT, 42},
    {USBKEY::BACKSLASH, 43}, {USBKEY::NONUSHASH, 43}, {USBKEY::COMMA, 51}, {USBKEY::PERIOD, 52},
    {USBKEY::SLASH, 53}, {USBKEY::RIGHTSHIFT, 54}, {USBKEY::KPMULTIPLY, 55}, {USBKEY::LEFTALT, 56},
    {USBKEY::SPACE, 57}, {USBKEY::CAPSLOCK, 58}, {USBKEY::NUMLOCK, 69}, {USBKEY::SCROLLLOCK, 70},
    {USBKEY::KPMINUS, 74}, {USBKEY::KPPLUS, 78}, {USBKEY::KPPERIOD, 83}, {USBKEY::NONUSBACKSLASH, 86},
    // E0-prefixed keys: the code after the prefix
    {USBKEY::KPENTER, 28}, {USBKEY::RIGHTCTRL, 29}, {USBKEY::KPDIVIDE, 53}, {USBKEY::RIGHTALT, 56},
    {USBKEY::HOME, 71}, {USBKEY::UP, 72}, {USBKEY::PAGEUP, 73}, {USBKEY::LEFT, 75}, {USBKEY::RIGHT, 77},
    {USBKEY::END, 79}, {USBKEY::DOWN, 80}, {USBKEY::PAGEDOWN, 81}, {USBKEY::INSERT, 82}, {USBKEY::DELETE, 83},
    {USBKEY::LEFTGUI, 91}, {USBKEY::RIGHTGUI, 92}, {USBKEY::APPLICATION, 93},
};

constexpr std::array<uint8_t, 256> SET1TABLE = [] {
    std::array<uint8_t, 256> TABLE{};
    constexpr const char* LETTERS = "qwertyuiopasdfghjklzxcvbnm";  // in the order of their set-1 codes
    constexpr uint8_t LETTERCODES[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (int I = 0; I < 26; ++I) TABLE[static_cast<std::size_t>(U(USBKEY::A) + (LETTERS[I] - 'a'))] = LETTERCODES[I];
    for (int I = 0; I < 10; ++I) TABLE[static_cast<std::size_t>(U(USBKEY::DIGIT1) + I)] = static_cast<uint8_t>(2 + I);
    for (int I = 0; I < 10; ++I) TABLE[static_cast<std::size_t>(U(USBKEY::F1) + I)] = static_cast<uint8_t>(59 + I);
    TABLE[static_cast<std::size_t>(U(USBKEY::F1) + 10)] = 87;
    TABLE[static_cast<std::size_t>(U(USBKEY::F12))] = 88;
    // keypad 1-9 and 0 in set 1: 79 80 81 / 75 76 77 / 71 72 73, 0 is 82
    constexpr uint8_t KEYPADCODES[] = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82};
    for (int I = 0; I < 10; ++I) TABLE[static_cast<std::size_t>(U(USBKEY::KP1) + I)] = KEYPADCODES[I];
    for (const auto& [KEY, CODE] : SET1CODES) TABLE[static_cast<std::size_t>(U(KEY))] = CODE;
    return TABLE;
}();

}  // namespace DETAIL

/// The PC set-1 scan code of a USB HID keyboard usage, 0 for keys that have none.
[[nodiscard]] constexpr int32_t SET1FROMUSB(int32_t USAGE) noexcept {
    if (USAGE < 0 || USAGE >= static_cast<int32_t>(DETAIL::SET1TABLE.size())) return 0;
    return DETAIL::SET1TABLE[static_cast<std::size_t>(USAGE)];
}

/// The largest usage with a set-1 code, for tables indexed by usage.
inline constexpr int32_t LASTUSBKEY = static_cast<int32_t>(USBKEY::RIGHTGUI);

}  // namespace ORVEX::PLATFORM
