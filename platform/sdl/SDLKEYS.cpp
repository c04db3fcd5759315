#include "SDLKEYS.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <utility>

namespace ORVEX::SDLBACKEND {

namespace {

constexpr std::pair<SDL_Scancode, uint8_t> SET1CODES[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    // E0-prefixed keys: the code after the prefix
    {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_HOME, 71}, {SDL_SCANCODE_UP, 72}, {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75}, {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_END, 79}, {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92}, {SDL_SCANCODE_APPLICATION, 93},
};

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> SET1TABLE = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> TABLE{};
    for (const auto& [FROM, TO] : SET1CODES) TABLE[FROM] = TO;
    return TABLE;
}();

// What Shift makes of the unshifted characters of a US keyboard.
constexpr std::array<char, 128> USSHIFT = [] {
    std::array<char, 128> TABLE{};
    for (int C = 0; C < 128; ++C) TABLE[C] = static_cast<char>(C);
    for (int C = 'a'; C <= 'z'; ++C) TABLE[C] = static_cast<char>(C - 'a' + 'A');
    constexpr const char* PLAIN = "1234567890-=[]\\;',./`";
    constexpr const char* SHIFTED = "!@#$%^&*()_+{}|:\"<>?~";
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

int32_t SET1SCANCODE(int32_t SDLSCANCODE) noexcept {
    if (SDLSCANCODE < 0 || SDLSCANCODE >= static_cast<int32_t>(SET1TABLE.size())) return 0;
    return SET1TABLE[static_cast<size_t>(SDLSCANCODE)];
}

int32_t KEYASCII(int32_t SDLKEYCODE, bool SHIFT, bool CAPSLOCK, bool NUMLOCK) noexcept {
    switch (SDLKEYCODE) {
        case SDLK_RETURN: return '\r';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_TAB: return '\t';
        case SDLK_ESCAPE: return 27;
        default: break;
    }
    for (const KEYPADKEY& K : KEYPAD) {
        if (K.KEY == SDLKEYCODE) return !K.NEEDSNUMLOCK || NUMLOCK ? K.CHARACTER : 0;
    }
    if (SDLKEYCODE < ' ' || SDLKEYCODE > '~') return 0;
    const bool LETTER = SDLKEYCODE >= 'a' && SDLKEYCODE <= 'z';
    const bool SHIFTED = LETTER ? SHIFT != CAPSLOCK : SHIFT;
    return SHIFTED ? USSHIFT[static_cast<size_t>(SDLKEYCODE)] : SDLKEYCODE;
}

}  // namespace ORVEX::SDLBACKEND
