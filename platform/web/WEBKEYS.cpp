#include "WEBKEYS.h"

#include <utility>

#include "../common/KEYCODES.h"

namespace ORVEX::WEBBACKEND {

namespace {

using PLATFORM::USBKEY;

constexpr int32_t U(USBKEY K) noexcept { return static_cast<int32_t>(K); }

// KeyboardEvent.code names of the keys outside the runs USBUSAGE works out.
constexpr std::pair<std::string_view, USBKEY> NAMED[] = {
    {"Enter", USBKEY::ENTER}, {"Escape", USBKEY::ESCAPE}, {"Backspace", USBKEY::BACKSPACE}, {"Tab", USBKEY::TAB},
    {"Space", USBKEY::SPACE}, {"Minus", USBKEY::MINUS}, {"Equal", USBKEY::EQUAL},
    {"BracketLeft", USBKEY::BRACKETLEFT}, {"BracketRight", USBKEY::BRACKETRIGHT}, {"Backslash", USBKEY::BACKSLASH},
    {"IntlHash", USBKEY::NONUSHASH}, {"Semicolon", USBKEY::SEMICOLON}, {"Quote", USBKEY::QUOTE},
    {"Backquote", USBKEY::BACKQUOTE}, {"Comma", USBKEY::COMMA}, {"Period", USBKEY::PERIOD},
    {"Slash", USBKEY::SLASH}, {"CapsLock", USBKEY::CAPSLOCK}, {"ScrollLock", USBKEY::SCROLLLOCK},
    {"Insert", USBKEY::INSERT}, {"Home", USBKEY::HOME}, {"PageUp", USBKEY::PAGEUP}, {"Delete", USBKEY::DELETE},
    {"End", USBKEY::END}, {"PageDown", USBKEY::PAGEDOWN}, {"ArrowRight", USBKEY::RIGHT},
    {"ArrowLeft", USBKEY::LEFT}, {"ArrowDown", USBKEY::DOWN}, {"ArrowUp", USBKEY::UP},
    {"NumLock", USBKEY::NUMLOCK}, {"NumpadDivide", USBKEY::KPDIVIDE}, {"NumpadMultiply", USBKEY::KPMULTIPLY},
    {"NumpadSubtract", USBKEY::KPMINUS}, {"NumpadAdd", USBKEY::KPPLUS}, {"NumpadEnter", USBKEY::KPENTER},
    {"NumpadDecimal", USBKEY::KPPERIOD}, {"IntlBackslash", USBKEY::NONUSBACKSLASH},
    {"ContextMenu", USBKEY::APPLICATION}, {"ControlLeft", USBKEY::LEFTCTRL}, {"ShiftLeft", USBKEY::LEFTSHIFT},
    {"AltLeft", USBKEY::LEFTALT}, {"MetaLeft", USBKEY::LEFTGUI}, {"ControlRight", USBKEY::RIGHTCTRL},
    {"ShiftRight", USBKEY::RIGHTSHIFT}, {"AltRight", USBKEY::RIGHTALT}, {"MetaRight", USBKEY::RIGHTGUI},
    // older names some browsers still send for the GUI keys
    {"OSLeft", USBKEY::LEFTGUI}, {"OSRight", USBKEY::RIGHTGUI},
};

// "PREFIX" followed by one character from FIRST to LAST: its offset, or -1.
int32_t RUNOFFSET(std::string_view CODE, std::string_view PREFIX, char FIRST, char LAST) noexcept {
    if (CODE.size() != PREFIX.size() + 1 || CODE.substr(0, PREFIX.size()) != PREFIX) return -1;
    const char C = CODE.back();
    return C >= FIRST && C <= LAST ? C - FIRST : -1;
}

// "F1" to "F12": the number, or 0.
int32_t FUNCTIONKEY(std::string_view CODE) noexcept {
    if (CODE.size() < 2 || CODE.size() > 3 || CODE[0] != 'F' || CODE[1] < '1' || CODE[1] > '9') return 0;
    if (CODE.size() == 2) return CODE[1] - '0';
    return CODE[1] == '1' && CODE[2] >= '0' && CODE[2] <= '2' ? 10 + (CODE[2] - '0') : 0;
}

}  // namespace

int32_t USBUSAGE(std::string_view CODE) noexcept {
    if (const int32_t I = RUNOFFSET(CODE, "Key", 'A', 'Z'); I >= 0) return U(USBKEY::A) + I;
    if (const int32_t I = RUNOFFSET(CODE, "Digit", '1', '9'); I >= 0) return U(USBKEY::DIGIT1) + I;
    if (CODE == "Digit0") return U(USBKEY::DIGIT0);
    if (const int32_t I = RUNOFFSET(CODE, "Numpad", '1', '9'); I >= 0) return U(USBKEY::KP1) + I;
    if (CODE == "Numpad0") return U(USBKEY::KP0);
    if (const int32_t N = FUNCTIONKEY(CODE); N > 0) return U(USBKEY::F1) + N - 1;
    for (const auto& [NAME, KEY] : NAMED) {
        if (NAME == CODE) return U(KEY);
    }
    return 0;
}

int32_t SET1SCANCODE(std::string_view CODE) noexcept { return PLATFORM::SET1FROMUSB(USBUSAGE(CODE)); }

int32_t KEYASCII(std::string_view KEY) noexcept {
    if (KEY == "Enter") return '\r';
    if (KEY == "Backspace") return '\b';
    if (KEY == "Tab") return '\t';
    if (KEY == "Escape") return 27;
    if (KEY.size() != 1) return 0;
    const auto C = static_cast<unsigned char>(KEY[0]);
    return C >= ' ' && C <= '~' ? C : 0;
}

}  // namespace ORVEX::WEBBACKEND
