// Keys by USB HID usage (keyboard page 7), the numbering that SDL's scan
// codes and the browser's KeyboardEvent.code both follow, translated into
// the engine's named keys. Pure and free of any backend's headers, so every
// backend shares one table.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "../../engine/INPUT/CODES.h"

namespace ORVEX::PLATFORM {

namespace DETAIL {

using INPUT::KEY;

constexpr std::pair<uint16_t, KEY> HIDUSAGES[] = {
    {0x04, KEY::A}, {0x05, KEY::B}, {0x06, KEY::C}, {0x07, KEY::D}, {0x08, KEY::E}, {0x09, KEY::F},
    {0x0A, KEY::G}, {0x0B, KEY::H}, {0x0C, KEY::I}, {0x0D, KEY::J}, {0x0E, KEY::K}, {0x0F, KEY::L},
    {0x10, KEY::M}, {0x11, KEY::N}, {0x12, KEY::O}, {0x13, KEY::P}, {0x14, KEY::Q}, {0x15, KEY::R},
    {0x16, KEY::S}, {0x17, KEY::T}, {0x18, KEY::U}, {0x19, KEY::V}, {0x1A, KEY::W}, {0x1B, KEY::X},
    {0x1C, KEY::Y}, {0x1D, KEY::Z},
    {0x1E, KEY::DIGIT1}, {0x1F, KEY::DIGIT2}, {0x20, KEY::DIGIT3}, {0x21, KEY::DIGIT4}, {0x22, KEY::DIGIT5},
    {0x23, KEY::DIGIT6}, {0x24, KEY::DIGIT7}, {0x25, KEY::DIGIT8}, {0x26, KEY::DIGIT9}, {0x27, KEY::DIGIT0},
    {0x28, KEY::ENTER}, {0x29, KEY::ESCAPE}, {0x2A, KEY::BACKSPACE}, {0x2B, KEY::TAB}, {0x2C, KEY::SPACE},
    {0x2D, KEY::MINUS}, {0x2E, KEY::EQUALS}, {0x2F, KEY::LEFTBRACKET}, {0x30, KEY::RIGHTBRACKET},
    {0x31, KEY::BACKSLASH}, {0x32, KEY::BACKSLASH},  // ISO # shares the ANSI backslash's code
    {0x33, KEY::SEMICOLON}, {0x34, KEY::APOSTROPHE}, {0x35, KEY::GRAVE}, {0x36, KEY::COMMA},
    {0x37, KEY::PERIOD}, {0x38, KEY::SLASH}, {0x39, KEY::CAPSLOCK},
    {0x3A, KEY::F1}, {0x3B, KEY::F2}, {0x3C, KEY::F3}, {0x3D, KEY::F4}, {0x3E, KEY::F5}, {0x3F, KEY::F6},
    {0x40, KEY::F7}, {0x41, KEY::F8}, {0x42, KEY::F9}, {0x43, KEY::F10}, {0x44, KEY::F11}, {0x45, KEY::F12},
    {0x47, KEY::SCROLLLOCK}, {0x49, KEY::INSERT}, {0x4A, KEY::HOME}, {0x4B, KEY::PAGEUP}, {0x4C, KEY::DEL},
    {0x4D, KEY::END}, {0x4E, KEY::PAGEDOWN}, {0x4F, KEY::RIGHT}, {0x50, KEY::LEFT}, {0x51, KEY::DOWN},
    {0x52, KEY::UP}, {0x53, KEY::NUMLOCK}, {0x54, KEY::KEYPADDIVIDE}, {0x55, KEY::KEYPADMULTIPLY},
    {0x56, KEY::KEYPADMINUS}, {0x57, KEY::KEYPADPLUS}, {0x58, KEY::KEYPADENTER},
    {0x59, KEY::KEYPAD1}, {0x5A, KEY::KEYPAD2}, {0x5B, KEY::KEYPAD3}, {0x5C, KEY::KEYPAD4},
    {0x5D, KEY::KEYPAD5}, {0x5E, KEY::KEYPAD6}, {0x5F, KEY::KEYPAD7}, {0x60, KEY::KEYPAD8},
    {0x61, KEY::KEYPAD9}, {0x62, KEY::KEYPAD0}, {0x63, KEY::KEYPADPERIOD}, {0x64, KEY::NONUSBACKSLASH},
    {0x65, KEY::MENU},
    {0xE0, KEY::LEFTCTRL}, {0xE1, KEY::LEFTSHIFT}, {0xE2, KEY::LEFTALT}, {0xE3, KEY::LEFTGUI},
    {0xE4, KEY::RIGHTCTRL}, {0xE5, KEY::RIGHTSHIFT}, {0xE6, KEY::RIGHTALT}, {0xE7, KEY::RIGHTGUI},
};

inline constexpr uint32_t HIDTABLESIZE = 0x100;

inline constexpr std::array<KEY, HIDTABLESIZE> HIDTABLE = [] {
    std::array<KEY, HIDTABLESIZE> TABLE{};
    for (const auto& [USAGE, K] : HIDUSAGES) TABLE[USAGE] = K;
    return TABLE;
}();

}  // namespace DETAIL

/// The named key of a keyboard HID usage; KEY::UNKNOWN for usages without a
/// set-1 code (Print Screen, Pause, media keys…) and for any other number.
[[nodiscard]] constexpr INPUT::KEY KEYOFHIDUSAGE(int32_t USAGE) noexcept {
    return USAGE >= 0 && static_cast<uint32_t>(USAGE) < DETAIL::HIDTABLESIZE ? DETAIL::HIDTABLE[static_cast<size_t>(USAGE)]
                                                                             : INPUT::KEY::UNKNOWN;
}

}  // namespace ORVEX::PLATFORM
