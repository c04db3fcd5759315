// Keyboard translation of the web backend: a DOM KeyboardEvent's `code` and
// `key` into the PC set-1 scan codes and character codes the engine's key
// events carry, the same as the SDL backend reports for the same key. Pure
// functions over strings, so they are testable without a browser.
#pragma once

#include <cstdint>
#include <string_view>

namespace ORVEX::WEBBACKEND {

/// The USB HID usage of a KeyboardEvent.code ("KeyA", "ArrowUp",
/// "NumpadEnter"…), 0 for codes without one.
[[nodiscard]] int32_t USBUSAGE(std::string_view CODE) noexcept;

/// The set-1 scan code of a KeyboardEvent.code, 0 for keys that have none.
/// Keys that set 1 marks with the E0 prefix report the code after it.
[[nodiscard]] int32_t SET1SCANCODE(std::string_view CODE) noexcept;
/// The PREFIX of a key event for a KeyboardEvent.code: 0xE0 for the keys set
/// 1 marks with the E0 prefix, else 0.
[[nodiscard]] int32_t SET1PREFIX(std::string_view CODE) noexcept;

/// The character code of a KeyboardEvent.key: the browser has already applied
/// the layout, Shift, Caps Lock and Num Lock, so a key that types one ASCII
/// character gives that character; "Enter" 13, "Backspace" 8, "Tab" 9,
/// "Escape" 27. Everything else (arrows, function keys, dead keys, letters
/// outside ASCII) gives 0. On a US layout this is what the SDL backend reports.
[[nodiscard]] int32_t KEYASCII(std::string_view KEY) noexcept;

}  // namespace ORVEX::WEBBACKEND
