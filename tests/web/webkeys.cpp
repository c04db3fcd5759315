// The web backend's keyboard translation: DOM key codes to PC set-1 scan
// codes (checked against the set-1 codes of a PC keyboard), every key the
// SDL backend can report reachable from the browser, and the same character
// codes as the SDL backend for a US layout.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "../../platform/common/HIDKEYS.h"
#include "../../platform/web/WEBKEYS.h"
#ifdef ORVEX_WITH_SDLKEYS
#include "../../platform/sdl/SDLKEYS.h"
#endif

using ORVEX::WEBBACKEND::KEYASCII;
using ORVEX::WEBBACKEND::SET1PREFIX;
using ORVEX::WEBBACKEND::SET1SCANCODE;

// The set-1 code of a HID usage, through the table every backend shares.
int32_t SET1OFUSAGE(int32_t USAGE) { return ORVEX::INPUT::SCANCODEOF(ORVEX::PLATFORM::KEYOFHIDUSAGE(USAGE)); }
using ORVEX::WEBBACKEND::USBUSAGE;

// Every KeyboardEvent.code of a PC keyboard that has a set-1 code.
const char* const DOMCODES =
    "Escape Digit1 Digit2 Digit3 Digit4 Digit5 Digit6 Digit7 Digit8 Digit9 Digit0 Minus Equal Backspace Tab "
    "KeyQ KeyW KeyE KeyR KeyT KeyY KeyU KeyI KeyO KeyP BracketLeft BracketRight Enter ControlLeft "
    "KeyA KeyS KeyD KeyF KeyG KeyH KeyJ KeyK KeyL Semicolon Quote Backquote ShiftLeft Backslash IntlHash "
    "KeyZ KeyX KeyC KeyV KeyB KeyN KeyM Comma Period Slash ShiftRight NumpadMultiply AltLeft Space CapsLock "
    "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 NumLock ScrollLock Numpad7 Numpad8 Numpad9 NumpadSubtract "
    "Numpad4 Numpad5 Numpad6 NumpadAdd Numpad1 Numpad2 Numpad3 Numpad0 NumpadDecimal IntlBackslash "
    "NumpadEnter ControlRight NumpadDivide AltRight Home ArrowUp PageUp ArrowLeft ArrowRight End ArrowDown "
    "PageDown Insert Delete MetaLeft MetaRight ContextMenu";

TEST(WebKeys, ScanCodesOfAPcKeyboard) {
    const struct {
        const char* CODE;
        int32_t SET1;
    } CASES[] = {
        {"Escape", 1},       {"Digit1", 2},        {"Digit0", 11},        {"Backspace", 14},   {"KeyQ", 16},
        {"KeyP", 25},        {"Enter", 28},        {"KeyA", 30},          {"KeyL", 38},        {"Quote", 40},
        {"Backquote", 41},   {"ShiftLeft", 42},    {"Backslash", 43},     {"KeyZ", 44},        {"KeyM", 50},
        {"Slash", 53},       {"ShiftRight", 54},   {"Space", 57},         {"CapsLock", 58},    {"F1", 59},
        {"F10", 68},         {"F11", 87},          {"F12", 88},           {"NumLock", 69},     {"Numpad7", 71},
        {"Numpad5", 76},     {"Numpad3", 81},      {"Numpad0", 82},       {"NumpadDecimal", 83},
        {"IntlBackslash", 86},
        // E0-prefixed keys report the code after the prefix
        {"NumpadEnter", 28}, {"ControlRight", 29}, {"NumpadDivide", 53},  {"AltRight", 56},    {"Home", 71},
        {"ArrowUp", 72},     {"PageUp", 73},       {"ArrowLeft", 75},     {"ArrowRight", 77},  {"End", 79},
        {"ArrowDown", 80},   {"PageDown", 81},     {"Insert", 82},        {"Delete", 83},      {"MetaLeft", 91},
        {"MetaRight", 92},   {"ContextMenu", 93},
        // no set-1 code, or no key at all
        {"", 0},             {"Key", 0},           {"KeyAA", 0},          {"Keya", 0},         {"F13", 0},
        {"F0", 0},           {"Numpad", 0},        {"AudioVolumeUp", 0},  {"Unidentified", 0},
    };
    for (const auto& C : CASES) EXPECT_EQ(SET1SCANCODE(C.CODE), C.SET1) << '"' << C.CODE << '"';
    for (const char* CODE : {"NumpadEnter", "ControlRight", "NumpadDivide", "AltRight", "Home", "ArrowUp", "PageUp",
                             "ArrowLeft", "ArrowRight", "End", "ArrowDown", "PageDown", "Insert", "Delete",
                             "MetaLeft", "MetaRight", "ContextMenu"}) {
        EXPECT_EQ(SET1PREFIX(CODE), 0xE0) << CODE;
    }
    for (const char* CODE : {"Enter", "ControlLeft", "Slash", "AltLeft", "Numpad7", "Numpad8", "Numpad0", "KeyA"}) {
        EXPECT_EQ(SET1PREFIX(CODE), 0) << CODE;
    }
}

TEST(WebKeys, EveryKeyWithASet1CodeHasItsDomCode) {
    std::set<int32_t> FROMDOM;
    std::istringstream NAMES(DOMCODES);
    for (std::string NAME; NAMES >> NAME;) {
        const int32_t USAGE = USBUSAGE(NAME);
        EXPECT_NE(SET1OFUSAGE(USAGE), 0) << NAME;
        FROMDOM.insert(USAGE);
    }
    for (int32_t USAGE = 0; USAGE < 0x100; ++USAGE) {
        if (SET1OFUSAGE(USAGE) != 0) {
            EXPECT_TRUE(FROMDOM.count(USAGE)) << "usage " << USAGE;
        }
    }
}

TEST(WebKeys, CharacterCodesOfNamedKeys) {
    EXPECT_EQ(KEYASCII("Enter"), 13);
    EXPECT_EQ(KEYASCII("Backspace"), 8);
    EXPECT_EQ(KEYASCII("Tab"), 9);
    EXPECT_EQ(KEYASCII("Escape"), 27);
    EXPECT_EQ(KEYASCII(" "), 32);
    for (const char* KEY : {"ArrowUp", "F1", "Shift", "Dead", "é", "€", "", "Unidentified"}) {
        EXPECT_EQ(KEYASCII(KEY), 0) << KEY;
    }
}

#ifdef ORVEX_WITH_SDLKEYS
// On a US layout the browser's `key` is what the SDL backend makes of the
// unshifted key and the modifiers.
TEST(WebKeys, SameCharactersAsTheSdlBackend) {
    const std::string PLAIN = "`1234567890-=[]\\;',./abcdefghijklmnopqrstuvwxyz ";
    const std::string SHIFTED = "~!@#$%^&*()_+{}|:\"<>?ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    ASSERT_EQ(PLAIN.size(), SHIFTED.size());
    for (size_t I = 0; I < PLAIN.size(); ++I) {
        const int32_t KEYCODE = static_cast<unsigned char>(PLAIN[I]);
        const bool LETTER = PLAIN[I] >= 'a' && PLAIN[I] <= 'z';
        for (const bool SHIFT : {false, true}) {
            for (const bool CAPS : {false, true}) {
                // the browser applies Caps Lock to letters only
                const bool UPPER = LETTER ? SHIFT != CAPS : SHIFT;
                const std::string KEY(1, UPPER ? SHIFTED[I] : PLAIN[I]);
                EXPECT_EQ(KEYASCII(KEY), ORVEX::SDLBACKEND::KEYASCII(KEYCODE, SHIFT, CAPS, true))
                    << "key '" << PLAIN[I] << "' shift " << SHIFT << " caps " << CAPS;
            }
        }
    }
    // Enter, Backspace, Tab and Escape: SDL's key codes are their characters
    for (const auto& [KEY, SDLKEY] : {std::pair{"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Escape", 27}}) {
        EXPECT_EQ(KEYASCII(KEY), ORVEX::SDLBACKEND::KEYASCII(SDLKEY, false, false, true)) << KEY;
    }
}
#endif
