/*
 * Turns the engine's input events into a lasting picture of keys, mouse, text entry and game pads
 * that a game can query. DETAIL::TAKE files an event into the one STATE object behind S(), and the
 * query functions only read from it. Presses and releases are stamped with a turn number, so
 * "pressed now" is a comparison with the current turn and needs no resetting. DETAIL::NEWTURN
 * therefore has to run before the events of a turn are taken. Text events count only between
 * STARTTEXTINPUT and STOPTEXTINPUT, and pad events only while GAMEPADS is on.
 */
#include "INPUT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace ORVEX::INPUT {

namespace {

using ENGINE::EVENT;
using ENGINE::INPUTEVENT;
using ENGINE::WINDOWEVENT;

// A key or button: held or not, and the turns of its last press and release.
struct BUTTONSTATE {
    bool HELD = false;
    // TURN starts at 0 and only grows, so -1 matches no turn: a button never touched is neither
    // pressed nor released, even before the first NEWTURN.
    int64_t PRESSED = -1;
    int64_t RELEASED = -1;
};

// One pad's state. Buttons and axes are numbered from 1, so the arrays have one more element than
// there are values and element 0 stays unused.
struct PADSTATE {
    bool CONNECTED = false;
    int32_t FEATURES = 0;
    std::array<BUTTONSTATE, PADBUTTONS + 1> BUTTONS{};  // by PADBUTTON value
    std::array<int32_t, PADAXES + 1> AXES{};            // by PADAXIS value
};

// Keys by code: set-1 codes 0-255, then the E0-prefixed ones.
constexpr size_t KEYSLOTS = 512;
// A composition that never ends (a broken event stream) stops growing here.
constexpr size_t MAXCOMPOSITION = 4096;

// Everything the query functions answer from. PADS also leaves element 0 unused, because pad
// numbers start at 1.
struct STATE {
    int64_t TURN = 0;
    std::array<BUTTONSTATE, KEYSLOTS> KEYS{};
    std::array<BUTTONSTATE, 32> MOUSE{};  // by button number
    MATH::POINT POINTER{0, 0};
    bool TEXTON = false;
    std::string TYPED;
    TEXTCOMPOSITION COMPOSITION;
    std::string PARTS;  // a composition whose last part has not come yet
    bool PADSON = false;
    std::array<PADSTATE, MAXPADS + 1> PADS{};  // by pad number
    // Fractions of full travel, by PADAXIS value: the four stick axes, then the two triggers.
    std::array<float, PADAXES + 1> DEADZONES{0.0f, 0.24f, 0.24f, 0.24f, 0.24f, 0.12f, 0.12f};
};

// A function-local static is built on first use, so a call made during the start-up of another
// source file finds it ready.
STATE& S() {
    static STATE STATEOBJECT;
    return STATEOBJECT;
}

// The slot of a key, or KEYSLOTS for a value that names none.
size_t KEYSLOT(KEY K) noexcept {
    // The cast turns negative values into large ones, which fall through to KEYSLOTS. LEFT
    // (0xE04B) gets slot 256 + 75 = 331 while KEYPAD4 gets 75, so the two are held apart. The
    // second test on V refuses values such as 0x1E04B, whose low 16 bits alone look right. UNKNOWN
    // is a valid slot, 0, shared by the keys that have no code.
    const auto V = static_cast<uint32_t>(K);
    if (V <= 0xFFu) return V;
    if ((V & 0xFF00u) == 0xE000u && V <= 0xE0FFu) return 256 + (V & 0xFFu);
    return KEYSLOTS;
}

void PRESS(BUTTONSTATE& B) noexcept {
    B.HELD = true;
    B.PRESSED = S().TURN;
}
void RELEASE(BUTTONSTATE& B) noexcept {
    B.HELD = false;
    B.RELEASED = S().TURN;
}
// Lets go of a held key or button, as its release would.
void LETGO(BUTTONSTATE& B) noexcept {
    // Without the test, losing the focus would stamp a release on every key, and KEYRELEASED would
    // report keys nobody had touched.
    if (B.HELD) RELEASE(B);
}

BOOLEAN HELD(const BUTTONSTATE& B) noexcept { return TOBOOLEAN(B.HELD); }
// A press and a release within one turn make both this and RELEASEDNOW true while HELD is already
// false, so a quick tap is not lost to a game that looks once a turn.
BOOLEAN PRESSEDNOW(const BUTTONSTATE& B) noexcept { return TOBOOLEAN(B.PRESSED == S().TURN); }
BOOLEAN RELEASEDNOW(const BUTTONSTATE& B) noexcept { return TOBOOLEAN(B.RELEASED == S().TURN); }

const BUTTONSTATE* KEYSTATE(KEY K) noexcept {
    const size_t SLOT = KEYSLOT(K);
    return SLOT < KEYSLOTS ? &S().KEYS[SLOT] : nullptr;
}
// Null for a number outside 1 to 31; negative numbers become large in the unsigned cast and fail
// the same test.
const BUTTONSTATE* MOUSESTATE(MOUSEBUTTON B) noexcept {
    const auto I = static_cast<uint32_t>(B);
    return I >= 1 && I < S().MOUSE.size() ? &S().MOUSE[I] : nullptr;
}
PADSTATE* PADOF(int32_t PAD) noexcept { return PAD >= 1 && PAD <= MAXPADS ? &S().PADS[static_cast<size_t>(PAD)] : nullptr; }
const BUTTONSTATE* PADBUTTONSTATE(int32_t PAD, PADBUTTON B) noexcept {
    const PADSTATE* P = PADOF(PAD);
    const auto I = static_cast<uint32_t>(B);
    return P && I >= 1 && I <= PADBUTTONS ? &P->BUTTONS[I] : nullptr;
}
// Subtracting 1 as unsigned lets one comparison check both ends: 0 wraps to the largest value and
// fails, 6 becomes 5 and passes, 7 becomes 6 and fails.
bool ISAXIS(PADAXIS A) noexcept { return static_cast<uint32_t>(A) - 1u < static_cast<uint32_t>(PADAXES); }

// Applies a state test to a looked-up button; a null pointer, meaning a key, button or pad out of
// range, answers FALSE.
template <typename PREDICATE, typename T>
BOOLEAN ASK(PREDICATE P, const T* STATE) noexcept {
    return STATE ? P(*STATE) : BOOLEAN::FALSE;
}

// The bytes of a text event, up to its first NUL.
std::string_view TEXTOF(const EVENT& E) noexcept {
    // Text that fills the whole array has no NUL, hence the fallback to its full size. The view
    // points into E and must not outlive it.
    const void* END = std::memchr(E.TEXT, 0, sizeof E.TEXT);
    return {E.TEXT, END ? static_cast<size_t>(static_cast<const char*>(END) - E.TEXT) : sizeof E.TEXT};
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): the two bytes C3 A9
// count as one.
int32_t CHARACTERS(const std::string& TEXT) noexcept {
    int32_t N = 0;
    for (const char C : TEXT) N += (static_cast<unsigned char>(C) & 0xC0u) != 0x80u;
    return N;
}

// Gathers the parts of a composition in PARTS and publishes them together with the last one, so
// COMPOSITION() never shows half a text. Caret and selection come from the last part's EDIT word.
void TAKECOMPOSITION(const EVENT& E) {
    auto& ST = S();
    const std::string_view PART = TEXTOF(E);
    if (ST.PARTS.size() + PART.size() <= MAXCOMPOSITION) ST.PARTS += PART;
    if (E.EDIT & EDITMORE) return;
    ST.COMPOSITION.TEXT = std::move(ST.PARTS);
    // A moved-from string has unspecified contents, so it is emptied before the next composition
    // is appended to it.
    ST.PARTS.clear();
    const int32_t LENGTH = CHARACTERS(ST.COMPOSITION.TEXT);
    // Both numbers are cut to the text held: with 5 characters, a caret of 3 and a selection of 4,
    // the selection becomes 2.
    const int32_t CARET = std::min(E.EDIT & EDITCARETMASK, LENGTH);
    ST.COMPOSITION.CARET = CARET;
    ST.COMPOSITION.SELECTION = std::min((E.EDIT >> EDITSELECTIONSHIFT) & EDITCARETMASK, LENGTH - CARET);
}

// Held buttons are let go rather than wiped, so PADBUTTONRELEASED still reports them in this turn.
void DISCONNECT(PADSTATE& P) noexcept {
    for (BUTTONSTATE& B : P.BUTTONS) LETGO(B);
    P.AXES.fill(0);
    P.CONNECTED = false;
    P.FEATURES = 0;
}

void TAKEPAD(const EVENT& E) noexcept {
    PADSTATE* P = PADOF(E.PAD);
    if (!P) return;
    const auto KIND = static_cast<INPUTEVENT>(E.TYPE);
    if (KIND == INPUTEVENT::PADCONNECT) {
        // Clears what an earlier pad of the same number left behind, should no disconnect have
        // come in between.
        DISCONNECT(*P);
        P->CONNECTED = true;
        P->FEATURES = E.VALUE;
        return;
    }
    if (!P->CONNECTED) return;  // nothing is known of a pad before it connects
    const auto CONTROL = static_cast<uint32_t>(E.CONTROL);
    switch (KIND) {
        case INPUTEVENT::PADDISCONNECT: DISCONNECT(*P); break;
        case INPUTEVENT::PADBUTTONPRESS:
            if (CONTROL >= 1 && CONTROL <= PADBUTTONS) PRESS(P->BUTTONS[CONTROL]);
            break;
        case INPUTEVENT::PADBUTTONRELEASE:
            if (CONTROL >= 1 && CONTROL <= PADBUTTONS) RELEASE(P->BUTTONS[CONTROL]);
            break;
        case INPUTEVENT::PADAXISMOTION:
            if (CONTROL >= 1 && CONTROL <= PADAXES) P->AXES[CONTROL] = std::clamp(E.VALUE, -32768, 32767);
            break;
        default: break;
    }
}

// A key let go while another window has the focus may send no release here and would stay held.
// Pads are left as they are.
void LOSEFOCUS() noexcept {
    for (BUTTONSTATE& B : S().KEYS) LETGO(B);
    for (BUTTONSTATE& B : S().MOUSE) LETGO(B);
}

struct KEYNAMEENTRY {
    KEY K;
    const char* NAME;
};
constexpr KEYNAMEENTRY KEYNAMES[] = {
    {KEY::ESCAPE, "Escape"}, {KEY::DIGIT1, "1"}, {KEY::DIGIT2, "2"}, {KEY::DIGIT3, "3"}, {KEY::DIGIT4, "4"},
    {KEY::DIGIT5, "5"}, {KEY::DIGIT6, "6"}, {KEY::DIGIT7, "7"}, {KEY::DIGIT8, "8"}, {KEY::DIGIT9, "9"},
    {KEY::DIGIT0, "0"}, {KEY::MINUS, "-"}, {KEY::EQUALS, "="}, {KEY::BACKSPACE, "Backspace"}, {KEY::TAB, "Tab"},
    {KEY::Q, "Q"}, {KEY::W, "W"}, {KEY::E, "E"}, {KEY::R, "R"}, {KEY::T, "T"}, {KEY::Y, "Y"}, {KEY::U, "U"},
    {KEY::I, "I"}, {KEY::O, "O"}, {KEY::P, "P"}, {KEY::LEFTBRACKET, "["}, {KEY::RIGHTBRACKET, "]"},
    {KEY::ENTER, "Enter"}, {KEY::LEFTCTRL, "Left Ctrl"}, {KEY::A, "A"}, {KEY::S, "S"}, {KEY::D, "D"},
    {KEY::F, "F"}, {KEY::G, "G"}, {KEY::H, "H"}, {KEY::J, "J"}, {KEY::K, "K"}, {KEY::L, "L"},
    {KEY::SEMICOLON, ";"}, {KEY::APOSTROPHE, "'"}, {KEY::GRAVE, "`"}, {KEY::LEFTSHIFT, "Left Shift"},
    {KEY::BACKSLASH, "\\"}, {KEY::Z, "Z"}, {KEY::X, "X"}, {KEY::C, "C"}, {KEY::V, "V"}, {KEY::B, "B"},
    {KEY::N, "N"}, {KEY::M, "M"}, {KEY::COMMA, ","}, {KEY::PERIOD, "."}, {KEY::SLASH, "/"},
    {KEY::RIGHTSHIFT, "Right Shift"}, {KEY::KEYPADMULTIPLY, "Keypad *"}, {KEY::LEFTALT, "Left Alt"},
    {KEY::SPACE, "Space"}, {KEY::CAPSLOCK, "Caps Lock"}, {KEY::F1, "F1"}, {KEY::F2, "F2"}, {KEY::F3, "F3"},
    {KEY::F4, "F4"}, {KEY::F5, "F5"}, {KEY::F6, "F6"}, {KEY::F7, "F7"}, {KEY::F8, "F8"}, {KEY::F9, "F9"},
    {KEY::F10, "F10"}, {KEY::NUMLOCK, "Num Lock"}, {KEY::SCROLLLOCK, "Scroll Lock"}, {KEY::KEYPAD7, "Keypad 7"},
    {KEY::KEYPAD8, "Keypad 8"}, {KEY::KEYPAD9, "Keypad 9"}, {KEY::KEYPADMINUS, "Keypad -"},
    {KEY::KEYPAD4, "Keypad 4"}, {KEY::KEYPAD5, "Keypad 5"}, {KEY::KEYPAD6, "Keypad 6"},
    {KEY::KEYPADPLUS, "Keypad +"}, {KEY::KEYPAD1, "Keypad 1"}, {KEY::KEYPAD2, "Keypad 2"},
    {KEY::KEYPAD3, "Keypad 3"}, {KEY::KEYPAD0, "Keypad 0"}, {KEY::KEYPADPERIOD, "Keypad ."},
    {KEY::NONUSBACKSLASH, "ISO \\"}, {KEY::F11, "F11"}, {KEY::F12, "F12"}, {KEY::KEYPADENTER, "Keypad Enter"},
    {KEY::RIGHTCTRL, "Right Ctrl"}, {KEY::KEYPADDIVIDE, "Keypad /"}, {KEY::RIGHTALT, "Right Alt"},
    {KEY::HOME, "Home"}, {KEY::UP, "Up"}, {KEY::PAGEUP, "Page Up"}, {KEY::LEFT, "Left"}, {KEY::RIGHT, "Right"},
    {KEY::END, "End"}, {KEY::DOWN, "Down"}, {KEY::PAGEDOWN, "Page Down"}, {KEY::INSERT, "Insert"},
    {KEY::DEL, "Delete"}, {KEY::LEFTGUI, "Left GUI"}, {KEY::RIGHTGUI, "Right GUI"}, {KEY::MENU, "Menu"},
};

}  // namespace

// ---- Keys ----------------------------------------------------------------------------

KEY KEYOF(const EVENT& E) noexcept {
    switch (static_cast<INPUTEVENT>(E.TYPE)) {
        case INPUTEVENT::KEYPRESS:
        case INPUTEVENT::KEYRELEASE:
        case INPUTEVENT::KEYREPEAT: return KEYFROM(E.SCANCODE, E.PREFIX);
        default: return KEY::UNKNOWN;
    }
}

BOOLEAN KEYDOWN(KEY K) noexcept { return ASK(HELD, KEYSTATE(K)); }
BOOLEAN KEYPRESSED(KEY K) noexcept { return ASK(PRESSEDNOW, KEYSTATE(K)); }
BOOLEAN KEYRELEASED(KEY K) noexcept { return ASK(RELEASEDNOW, KEYSTATE(K)); }

// Searches the table in order; a key without an entry, UNKNOWN among them, gives an empty string
// and not null.
const char* KEYNAME(KEY K) noexcept {
    for (const KEYNAMEENTRY& E : KEYNAMES) {
        if (E.K == K) return E.NAME;
    }
    return "";
}

int32_t MODIFIERS() noexcept {
    // KEYSLOT's result goes unchecked as an index because the keys passed below all have valid
    // slots.
    const auto ANY = [](KEY A, KEY B) { return S().KEYS[KEYSLOT(A)].HELD || S().KEYS[KEYSLOT(B)].HELD; };
    int32_t BITS = 0;
    if (ANY(KEY::LEFTSHIFT, KEY::RIGHTSHIFT)) BITS |= static_cast<int32_t>(MODIFIER::SHIFT);
    if (ANY(KEY::LEFTCTRL, KEY::RIGHTCTRL)) BITS |= static_cast<int32_t>(MODIFIER::CTRL);
    if (ANY(KEY::LEFTALT, KEY::RIGHTALT)) BITS |= static_cast<int32_t>(MODIFIER::ALT);
    if (ANY(KEY::LEFTGUI, KEY::RIGHTGUI)) BITS |= static_cast<int32_t>(MODIFIER::GUI);
    return BITS;
}

BOOLEAN MODIFIERDOWN(MODIFIER M) noexcept {
    const auto BITS = static_cast<int32_t>(M);
    // All bits of a combined value must be held. Zero is refused first, since an empty mask would
    // otherwise always match.
    return TOBOOLEAN(BITS != 0 && (MODIFIERS() & BITS) == BITS);
}

// ---- Mouse -----------------------------------------------------------------------------

BOOLEAN MOUSEBUTTONDOWN(MOUSEBUTTON B) noexcept { return ASK(HELD, MOUSESTATE(B)); }
BOOLEAN MOUSEBUTTONPRESSED(MOUSEBUTTON B) noexcept { return ASK(PRESSEDNOW, MOUSESTATE(B)); }
BOOLEAN MOUSEBUTTONRELEASED(MOUSEBUTTON B) noexcept { return ASK(RELEASEDNOW, MOUSESTATE(B)); }
MATH::POINT POINTER() noexcept { return S().POINTER; }

// ---- Text entry ---------------------------------------------------------------------------

void STARTTEXTINPUT(const MATH::RECT& AREA) {
    S().TEXTON = true;
    gfx_text_input(1, AREA.X, AREA.Y, AREA.W, AREA.H);
}

// Drops an unfinished composition, but text already typed in this turn stays readable until
// NEWTURN clears it.
void STOPTEXTINPUT() {
    auto& ST = S();
    ST.TEXTON = false;
    ST.COMPOSITION = TEXTCOMPOSITION{};
    ST.PARTS.clear();
    gfx_text_input(0, 0, 0, 0, 0);
}

BOOLEAN TEXTINPUTACTIVE() noexcept { return TOBOOLEAN(S().TEXTON); }
// Refers to the live string, which grows as events are taken and is emptied by NEWTURN; a caller
// that needs the text for longer must copy it.
const std::string& TEXTTYPED() noexcept { return S().TYPED; }
const TEXTCOMPOSITION& COMPOSITION() noexcept { return S().COMPOSITION; }

// ---- Game pads ------------------------------------------------------------------------------

void GAMEPADS(BOOLEAN ON) {
    auto& ST = S();
    ST.PADSON = ISTRUE(ON);
    if (!ST.PADSON) {
        // TAKE ignores pad events from here on, so no later release or disconnect could clear
        // these states.
        for (PADSTATE& P : ST.PADS) DISCONNECT(P);
    }
    gfx_pad_enable(ST.PADSON ? 1 : 0);
}

BOOLEAN GAMEPADS() noexcept { return TOBOOLEAN(S().PADSON); }

BOOLEAN PADCONNECTED(int32_t PAD) noexcept {
    const PADSTATE* P = PADOF(PAD);
    return TOBOOLEAN(P && P->CONNECTED);
}

int32_t PADCOUNT() noexcept {
    int32_t N = 0;
    for (const PADSTATE& P : S().PADS) N += P.CONNECTED;
    return N;
}

BOOLEAN PADBUTTONDOWN(int32_t PAD, PADBUTTON B) noexcept { return ASK(HELD, PADBUTTONSTATE(PAD, B)); }
BOOLEAN PADBUTTONPRESSED(int32_t PAD, PADBUTTON B) noexcept { return ASK(PRESSEDNOW, PADBUTTONSTATE(PAD, B)); }
BOOLEAN PADBUTTONRELEASED(int32_t PAD, PADBUTTON B) noexcept { return ASK(RELEASEDNOW, PADBUTTONSTATE(PAD, B)); }

int32_t PADAXISRAW(int32_t PAD, PADAXIS A) noexcept {
    const PADSTATE* P = PADOF(PAD);
    return P && ISAXIS(A) ? P->AXES[static_cast<size_t>(A)] : 0;
}

float PADAXISVALUE(int32_t PAD, PADAXIS A) noexcept {
    if (!ISAXIS(A)) return 0.0f;
    // -32768 is raised to -32767 so that both directions end at exactly 1 in size.
    const double N = std::max(PADAXISRAW(PAD, A), -32767) / 32767.0;
    const double D = S().DEADZONES[static_cast<size_t>(A)];
    const double MAGNITUDE = std::fabs(N);
    if (MAGNITUDE <= D) return 0.0f;
    // Rescales what lies beyond the dead zone so that the value starts from 0 at its edge and
    // still reaches 1. A raw 16384 is about 0.5; with a dead zone of 0.24 that gives (0.5 - 0.24)
    // / 0.76, about 0.34. A dead zone of 1 has returned above, so the divisor is not zero here.
    return static_cast<float>(std::copysign((MAGNITUDE - D) / (1.0 - D), N));
}

float PADDEADZONE(PADAXIS A) noexcept { return ISAXIS(A) ? S().DEADZONES[static_cast<size_t>(A)] : 0.0f; }

void PADDEADZONE(PADAXIS A, float D) noexcept {
    if (!ISAXIS(A)) return;
    S().DEADZONES[static_cast<size_t>(A)] = D > 0.0f ? std::min(D, 1.0f) : 0.0f;  // NaN fails D > 0
}

BOOLEAN PADHASRUMBLE(int32_t PAD) noexcept {
    const PADSTATE* P = PADOF(PAD);
    return TOBOOLEAN(P && P->CONNECTED && (P->FEATURES & PADFEATURERUMBLE));
}

// FALSE when the pad is not connected or cannot rumble; TRUE says only that the request was handed
// on.
BOOLEAN PADRUMBLE(int32_t PAD, float LOW, float HIGH, float SECONDS) {
    if (!ISTRUE(PADHASRUMBLE(PAD))) return BOOLEAN::FALSE;
    const auto STRENGTH = [](float V) {
        // Maps 0 to 1 onto 0 to 65535, so 0.5 gives 32768. Negative values and NaN fail V > 0 and
        // count as 0.
        return static_cast<int32_t>(std::lround((V > 0.0f ? std::min(V, 1.0f) : 0.0f) * 65535.0f));
    };
    // The same guard for the time, capped at a minute: 1.5 seconds become 1500 ms.
    const int32_t MS = static_cast<int32_t>(std::lround((SECONDS > 0.0f ? std::min(SECONDS, 60.0f) : 0.0f) * 1000.0f));
    gfx_pad_rumble(PAD, STRENGTH(LOW), STRENGTH(HIGH), MS);
    return BOOLEAN::TRUE;
}

// ---- The loop's side --------------------------------------------------------------------------

namespace DETAIL {

// Starts a turn: the stamps of the former one stop matching, which ends its "pressed" and
// "released" answers. Called after TAKE, it would hide the events just taken.
void NEWTURN() noexcept {
    ++S().TURN;
    S().TYPED.clear();
}

// Reads the pointer's position once, so that POINTER() is right before the first MOUSEMOVE
// arrives.
void STARTLOOP() { gfx_get_mouse(&S().POINTER.X, &S().POINTER.Y, nullptr, nullptr, nullptr); }

void TAKE(const EVENT& E) {
    auto& ST = S();
    // Switches on the plain number because input and window events, two separate enumerations,
    // share the TYPE field.
    switch (E.TYPE) {
        case static_cast<int32_t>(INPUTEVENT::KEYPRESS):
        case static_cast<int32_t>(INPUTEVENT::KEYREPEAT):
            // After a lost focus has let a key go, a repeat marks it held again without KEYPRESSED
            // becoming true.
            if (const size_t SLOT = KEYSLOT(KEYOF(E)); SLOT < KEYSLOTS) {
                if (E.TYPE == static_cast<int32_t>(INPUTEVENT::KEYPRESS)) {
                    PRESS(ST.KEYS[SLOT]);
                } else {
                    ST.KEYS[SLOT].HELD = true;  // a repeat is no new press
                }
            }
            break;
        case static_cast<int32_t>(INPUTEVENT::KEYRELEASE):
            if (const size_t SLOT = KEYSLOT(KEYOF(E)); SLOT < KEYSLOTS) RELEASE(ST.KEYS[SLOT]);
            break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEMOVE): ST.POINTER = {E.X, E.Y}; break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONPRESS):
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONRELEASE):
            if (E.BUTTON >= 1 && static_cast<size_t>(E.BUTTON) < ST.MOUSE.size()) {
                BUTTONSTATE& B = ST.MOUSE[static_cast<size_t>(E.BUTTON)];
                E.TYPE == static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONPRESS) ? PRESS(B) : RELEASE(B);
            }
            break;
        case static_cast<int32_t>(WINDOWEVENT::WINDOWBLUR): LOSEFOCUS(); break;
        case static_cast<int32_t>(INPUTEVENT::TEXTINPUT):
            if (ST.TEXTON) ST.TYPED += TEXTOF(E);
            break;
        case static_cast<int32_t>(INPUTEVENT::TEXTEDITING):
            if (ST.TEXTON) TAKECOMPOSITION(E);
            break;
        case static_cast<int32_t>(INPUTEVENT::PADCONNECT):
        case static_cast<int32_t>(INPUTEVENT::PADDISCONNECT):
        case static_cast<int32_t>(INPUTEVENT::PADBUTTONPRESS):
        case static_cast<int32_t>(INPUTEVENT::PADBUTTONRELEASE):
        case static_cast<int32_t>(INPUTEVENT::PADAXISMOTION):
            if (ST.PADSON) TAKEPAD(E);
            break;
        default: break;
    }
}

}  // namespace DETAIL

}  // namespace ORVEX::INPUT
