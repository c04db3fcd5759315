/*
 * Translates the strings of a browser key event into the numbers an engine key event carries. The
 * physical key's code string becomes a USB HID usage, by arithmetic for the regular runs of keys
 * and by a table search for the rest, and that usage then gives both the scan code and its prefix.
 * The character code takes a separate path from the key string, so the keyboard layout changes the
 * character but not the scan code. No state is kept, so calls may come in any order.
 */
#include "WEBKEYS.h"

#include <utility>

#include "../common/HIDKEYS.h"

namespace ORVEX::WEBBACKEND {

namespace {

// Keyboard HID usages of the keys outside the runs USBUSAGE works out.
enum USAGE : int32_t {
    // HID puts the digit 0 after 9, not before 1: DIGIT0 is DIGIT1 + 9, and KP0 is KP1 + 9. That
    // is why USBUSAGE tests both zeros apart from the runs.
    A = 0x04, DIGIT1 = 0x1E, DIGIT0 = 0x27, F1 = 0x3A, KP1 = 0x59, KP0 = 0x62,
};

// KeyboardEvent.code names of the keys outside those runs, with their usages.
constexpr std::pair<std::string_view, int32_t> NAMED[] = {
    {"Enter", 0x28}, {"Escape", 0x29}, {"Backspace", 0x2A}, {"Tab", 0x2B}, {"Space", 0x2C}, {"Minus", 0x2D},
    {"Equal", 0x2E}, {"BracketLeft", 0x2F}, {"BracketRight", 0x30}, {"Backslash", 0x31}, {"IntlHash", 0x32},
    {"Semicolon", 0x33}, {"Quote", 0x34}, {"Backquote", 0x35}, {"Comma", 0x36}, {"Period", 0x37},
    {"Slash", 0x38}, {"CapsLock", 0x39}, {"ScrollLock", 0x47}, {"Insert", 0x49}, {"Home", 0x4A},
    {"PageUp", 0x4B}, {"Delete", 0x4C}, {"End", 0x4D}, {"PageDown", 0x4E}, {"ArrowRight", 0x4F},
    {"ArrowLeft", 0x50}, {"ArrowDown", 0x51}, {"ArrowUp", 0x52}, {"NumLock", 0x53}, {"NumpadDivide", 0x54},
    {"NumpadMultiply", 0x55}, {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57}, {"NumpadEnter", 0x58},
    {"NumpadDecimal", 0x63}, {"IntlBackslash", 0x64}, {"ContextMenu", 0x65}, {"ControlLeft", 0xE0},
    {"ShiftLeft", 0xE1}, {"AltLeft", 0xE2}, {"MetaLeft", 0xE3}, {"ControlRight", 0xE4}, {"ShiftRight", 0xE5},
    {"AltRight", 0xE6}, {"MetaRight", 0xE7},
    // older names some browsers still send for the GUI keys
    {"OSLeft", 0xE3}, {"OSRight", 0xE7},
};

// "PREFIX" followed by one character from FIRST to LAST: its offset, or -1.
int32_t RUNOFFSET(std::string_view CODE, std::string_view PREFIX, char FIRST, char LAST) noexcept {
    // The exact length keeps longer names that share a prefix, such as "NumpadAdd", out of the run
    // and leaves them to NAMED.
    if (CODE.size() != PREFIX.size() + 1 || CODE.substr(0, PREFIX.size()) != PREFIX) return -1;
    const char C = CODE.back();
    return C >= FIRST && C <= LAST ? C - FIRST : -1;
}

// "F1" to "F12": the number, or 0.
int32_t FUNCTIONKEY(std::string_view CODE) noexcept {
    // A leading zero fails here, and "F13" and above fail the last test, so both give 0.
    if (CODE.size() < 2 || CODE.size() > 3 || CODE[0] != 'F' || CODE[1] < '1' || CODE[1] > '9') return 0;
    if (CODE.size() == 2) return CODE[1] - '0';
    return CODE[1] == '1' && CODE[2] >= '0' && CODE[2] <= '2' ? 10 + (CODE[2] - '0') : 0;
}

}  // namespace

int32_t USBUSAGE(std::string_view CODE) noexcept {
    if (const int32_t I = RUNOFFSET(CODE, "Key", 'A', 'Z'); I >= 0) return A + I;
    if (const int32_t I = RUNOFFSET(CODE, "Digit", '1', '9'); I >= 0) return DIGIT1 + I;
    if (CODE == "Digit0") return DIGIT0;
    if (const int32_t I = RUNOFFSET(CODE, "Numpad", '1', '9'); I >= 0) return KP1 + I;
    if (CODE == "Numpad0") return KP0;
    // N counts from 1, hence the - 1: "F12" gives 0x3A + 12 - 1 = 0x45.
    if (const int32_t N = FUNCTIONKEY(CODE); N > 0) return F1 + N - 1;
    for (const auto& [NAME, USAGE] : NAMED) {
        if (NAME == CODE) return USAGE;
    }
    return 0;
}

int32_t SET1SCANCODE(std::string_view CODE) noexcept {
    return INPUT::SCANCODEOF(PLATFORM::KEYOFHIDUSAGE(USBUSAGE(CODE)));
}

int32_t SET1PREFIX(std::string_view CODE) noexcept { return INPUT::PREFIXOF(PLATFORM::KEYOFHIDUSAGE(USBUSAGE(CODE))); }

int32_t KEYASCII(std::string_view KEY) noexcept {
    if (KEY == "Enter") return '\r';
    if (KEY == "Backspace") return '\b';
    if (KEY == "Tab") return '\t';
    if (KEY == "Escape") return 27;
    // Names such as "ArrowUp" stop here, and so do letters outside ASCII, which take at least two
    // bytes in UTF-8.
    if (KEY.size() != 1) return 0;
    const auto C = static_cast<unsigned char>(KEY[0]);
    return C >= ' ' && C <= '~' ? C : 0;
}

}  // namespace ORVEX::WEBBACKEND
