/*
 * Turns SDL key numbers into set-1 codes and ASCII characters, keeping no state, so results depend
 * only on the arguments. Scan codes go straight into the shared HID lookup, which relies on the
 * numbering asserted below. Characters come from the layout's key code instead, matched first as a
 * control key, then as a keypad key, then as printable ASCII.
 */
#include "SDLKEYS.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>

#include "../common/HIDKEYS.h"

namespace ORVEX::SDLBACKEND {

namespace {

// SDL's scan codes are the keyboard's USB HID usages.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_0 == 0x27 && SDL_SCANCODE_RETURN == 0x28 &&
                  SDL_SCANCODE_F12 == 0x45 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_PERIOD == 0x63 &&
                  SDL_SCANCODE_APPLICATION == 0x65 && SDL_SCANCODE_LCTRL == 0xE0 && SDL_SCANCODE_RGUI == 0xE7,
              "SDL scan codes follow the HID usage table");

// What Shift makes of the unshifted characters of a US keyboard.
constexpr std::array<char, 128> USSHIFT = [] {
    std::array<char, 128> TABLE{};
    // Space and other characters without a Shift partner keep this identity entry.
    for (int C = 0; C < 128; ++C) TABLE[C] = static_cast<char>(C);
    for (int C = 'a'; C <= 'z'; ++C) TABLE[C] = static_cast<char>(C - 'a' + 'A');
    constexpr const char* PLAIN = "1234567890-=[]\\;',./`";
    constexpr const char* SHIFTED = "!@#$%^&*()_+{}|:\"<>?~";
    // The strings pair by position, so they must keep equal length and order: index 1 turns '2'
    // into '@'.
    for (int I = 0; PLAIN[I] != 0; ++I) TABLE[static_cast<unsigned char>(PLAIN[I])] = SHIFTED[I];
    return TABLE;
}();

// Keypad keys: the character they type, and whether Num Lock is needed for it.
struct KEYPADKEY {
    SDL_Keycode KEY;
    char CHARACTER;
    bool NEEDSNUMLOCK;
};
constexpr KEYPADKEY KEYPAD[] = {
    {SDLK_KP_0, '0', true}, {SDLK_KP_1, '1', true}, {SDLK_KP_2, '2', true}, {SDLK_KP_3, '3', true},
    {SDLK_KP_4, '4', true}, {SDLK_KP_5, '5', true}, {SDLK_KP_6, '6', true}, {SDLK_KP_7, '7', true},
    {SDLK_KP_8, '8', true}, {SDLK_KP_9, '9', true}, {SDLK_KP_PERIOD, '.', true},
    {SDLK_KP_DIVIDE, '/', false}, {SDLK_KP_MULTIPLY, '*', false}, {SDLK_KP_MINUS, '-', false},
    {SDLK_KP_PLUS, '+', false}, {SDLK_KP_ENTER, '\r', false},
};

}  // namespace

int32_t SET1SCANCODE(int32_t SDLSCANCODE) noexcept { return INPUT::SCANCODEOF(PLATFORM::KEYOFHIDUSAGE(SDLSCANCODE)); }

int32_t SET1PREFIX(int32_t SDLSCANCODE) noexcept { return INPUT::PREFIXOF(PLATFORM::KEYOFHIDUSAGE(SDLSCANCODE)); }

int32_t KEYASCII(int32_t SDLKEYCODE, bool SHIFT, bool CAPSLOCK, bool NUMLOCK) noexcept {
    switch (SDLKEYCODE) {
        case SDLK_RETURN: return '\r';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_TAB: return '\t';
        case SDLK_ESCAPE: return 27;
        default: break;
    }
    // SDL's keypad codes lie far above '~', so the range check below would reject them if it came
    // first.
    for (const KEYPADKEY& K : KEYPAD) {
        if (K.KEY == SDLKEYCODE) return !K.NEEDSNUMLOCK || NUMLOCK ? K.CHARACTER : 0;
    }
    // This also keeps the table index within 0 to 127.
    if (SDLKEYCODE < ' ' || SDLKEYCODE > '~') return 0;
    const bool LETTER = SDLKEYCODE >= 'a' && SDLKEYCODE <= 'z';
    // Shift and Caps Lock cancel for letters: 'a' with both stays 'a', with either one becomes
    // 'A'. Caps Lock alone leaves '1' as '1'.
    const bool SHIFTED = LETTER ? SHIFT != CAPSLOCK : SHIFT;
    return SHIFTED ? USSHIFT[static_cast<size_t>(SDLKEYCODE)] : SDLKEYCODE;
}

}  // namespace ORVEX::SDLBACKEND
