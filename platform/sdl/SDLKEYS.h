// Keyboard translation of the SDL backend: SDL's scan and key codes into the
// PC set-1 scan codes and character codes the engine's key events carry.
// Pure functions over plain integers, so they are testable without a window
// and this header needs no SDL header. The scan code table itself is shared
// by every backend (platform/common/HIDKEYS.h).
#pragma once

#include <cstdint>

namespace ORVEX::SDLBACKEND {

/// The PC set-1 scan code of an SDL scan code (an SDL_Scancode value), 0 for
/// keys that have none. Keys that set 1 marks with the E0 prefix (arrows,
/// Home, End, Page Up/Down, Insert, Delete, right Ctrl and Alt, keypad Enter
/// and /) report the code that follows the prefix, so Up and keypad 8 are
/// both 72.
[[nodiscard]] int32_t SET1SCANCODE(int32_t SDLSCANCODE) noexcept;
/// The PREFIX of a key event for an SDL scan code: 0xE0 for the keys set 1
/// marks with the E0 prefix, else 0.
[[nodiscard]] int32_t SET1PREFIX(int32_t SDLSCANCODE) noexcept;

/// The character code of a key: SDLKEYCODE is the SDL_Keycode of the key in
/// the user's layout, to which the Shift mapping of a US layout is applied
/// (Caps Lock swaps the case of letters; keypad digits and '.' type only with
/// Num Lock on). Enter 13, Backspace 8, Tab 9, Escape 27, Space 32. Keys
/// without an ASCII character (arrows, function keys, Delete, modifiers,
/// letters outside ASCII) give 0. Ctrl and Alt do not change the result.
[[nodiscard]] int32_t KEYASCII(int32_t SDLKEYCODE, bool SHIFT, bool CAPSLOCK, bool NUMLOCK) noexcept;

}  // namespace ORVEX::SDLBACKEND
