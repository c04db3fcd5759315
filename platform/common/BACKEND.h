// Pieces the backends share: owning a screen buffer, the translated events
// a window backend holds back, how the window backends turn buttons and
// wheels into events, what taking an event does to the pointer state
// gfx_get_mouse reports, and which events reach the game.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "../../engine/PLATFORM.h"
#include "SCALING.h"

namespace ORVEX::PLATFORM {

struct IMAGEDELETER {
    void operator()(gfx_image* IMG) const noexcept { FREEIMAGE(IMG); }
};
using IMAGEOWNER = std::unique_ptr<gfx_image, IMAGEDELETER>;

/// A black screen for gfx_set_mode, or null with the reason in WHY (null on
/// success): the checks every backend makes before it asks its display for
/// anything.
[[nodiscard]] inline IMAGEOWNER NEWSCREEN(int32_t W, int32_t H, int32_t DEPTH, int32_t PAGES, const char*& WHY) noexcept {
    WHY = nullptr;
    if (DEPTH != 32 || PAGES != 1) {
        WHY = "only a 32-bit screen of one page can be opened";
        return {};
    }
    if (W < 1 || H < 1 || static_cast<uint32_t>(W) > MAXIMAGEDIMENSION || static_cast<uint32_t>(H) > MAXIMAGEDIMENSION) {
        WHY = "a screen's width and height are each 1 to 32768 pixels";
        return {};
    }
    if (IMAGEPITCH(static_cast<uint64_t>(W), 4) * static_cast<uint64_t>(H) > MAXIMAGEBYTES) {
        WHY = "a screen takes at most 1 GiB";
        return {};
    }
    IMAGEOWNER IMG(ALLOCIMAGE(W, H, 4));
    if (!IMG) {
        WHY = "not enough memory for the screen";
        return {};
    }
    std::memset(IMAGEPIXELS(IMG.get()), 0, static_cast<size_t>(IMG->pitch) * IMG->height);
    return IMG;
}

/// Translated events not yet handed out: one system event can make several
/// (a composition up to 20 text events, a run of axis motions up to 12).
class PENDINGEVENTS {
public:
    void PUSH(const ENGINE::EVENT& E) noexcept {
        if (COUNT < ITEMS.size()) ITEMS[(HEAD + COUNT++) % ITEMS.size()] = E;
    }
    bool POP(ENGINE::EVENT& E) noexcept {
        if (COUNT == 0) return false;
        E = ITEMS[HEAD];
        HEAD = (HEAD + 1) % ITEMS.size();
        --COUNT;
        return true;
    }
    void CLEAR() noexcept { HEAD = COUNT = 0; }

private:
    std::array<ENGINE::EVENT, 32> ITEMS{};
    std::size_t HEAD = 0;
    std::size_t COUNT = 0;
};

/// An event of kind TYPE (an INPUTEVENT, a WINDOWEVENT or its number), every
/// other field zero.
template <typename KIND>
constexpr ENGINE::EVENT MAKE(KIND TYPE) noexcept {
    ENGINE::EVENT E{};
    E.TYPE = static_cast<int32_t>(TYPE);
    return E;
}

/// A pad event: pad number PAD, button or axis CONTROL, VALUE.
constexpr ENGINE::EVENT PADEVENT(ENGINE::INPUTEVENT KIND, int32_t PAD, int32_t CONTROL, int32_t VALUE) noexcept {
    ENGINE::EVENT E = MAKE(KIND);
    E.PAD = PAD;
    E.CONTROL = CONTROL;
    E.VALUE = VALUE;
    return E;
}

/// A press or release of engine button BUTTON (0: none, nothing happens),
/// CLICKS being the system's count of quick presses in a row: every second
/// press of such a run is also a double click.
template <typename STATE>
void PUSHBUTTON(STATE& ST, int32_t BUTTON, bool DOWN, int32_t CLICKS) noexcept {
    using ENGINE::INPUTEVENT;
    if (BUTTON == 0) return;
    ENGINE::EVENT E = MAKE(DOWN ? INPUTEVENT::MOUSEBUTTONPRESS : INPUTEVENT::MOUSEBUTTONRELEASE);
    E.BUTTON = BUTTON;
    ST.PENDING.PUSH(E);
    if (DOWN && CLICKS >= 2 && CLICKS % 2 == 0) {
        E.TYPE = static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONDOUBLECLICK);
        ST.PENDING.PUSH(E);
    }
}

/// Wheel steps, DOWN notches of the vertical wheel and RIGHT of the
/// horizontal one: each wheel's position moves by its steps and is sent
/// when it moved (ST has WHEELZ and WHEELW).
template <typename STATE>
void PUSHWHEEL(STATE& ST, int32_t DOWN, int32_t RIGHT) noexcept {
    using ENGINE::INPUTEVENT;
    // positions wrap round rather than overflow in a very long session
    const auto MOVED = [](int32_t P, int32_t STEPS) {
        return static_cast<int32_t>(static_cast<uint32_t>(P) + static_cast<uint32_t>(STEPS));
    };
    if (DOWN != 0) {
        ST.WHEELZ = MOVED(ST.WHEELZ, DOWN);
        ENGINE::EVENT E = MAKE(INPUTEVENT::MOUSEWHEEL);
        E.Z = ST.WHEELZ;
        ST.PENDING.PUSH(E);
    }
    if (RIGHT != 0) {
        ST.WHEELW = MOVED(ST.WHEELW, RIGHT);
        ENGINE::EVENT E = MAKE(INPUTEVENT::MOUSEHWHEEL);
        E.W = ST.WHEELW;
        ST.PENDING.PUSH(E);
    }
}

/// A window position in the game's pixels under the screen's scaling; as it
/// is while there is no screen.
template <typename STATE>
std::pair<int32_t, int32_t> TOSCREEN(const STATE& ST, int32_t X, int32_t Y) noexcept {
    if (!ST.SCREEN) return {X, Y};
    return WINDOWTOSCREEN(ST.MAPPING, X, Y);
}

/// What gfx_get_mouse reports: the pointer state kept from the events taken.
template <typename STATE>
void REPORTPOINTER(const STATE& ST, int32_t* X, int32_t* Y, int32_t* WHEEL, int32_t* BUTTONS, int32_t* CLIP) noexcept {
    if (X) *X = ST.POINTERX;
    if (Y) *Y = ST.POINTERY;
    if (WHEEL) *WHEEL = ST.WHEEL;
    if (BUTTONS) *BUTTONS = ST.BUTTONS;
    if (CLIP) *CLIP = ST.CLIP;
}

/// The bit of a button in gfx_get_mouse's button word (1 left → bit 0).
constexpr int32_t BUTTONBIT(int32_t BUTTON) noexcept {
    return BUTTON >= 1 && BUTTON <= 31 ? 1 << (BUTTON - 1) : 0;
}

/// Moves, presses, releases and the wheel update the pointer a backend
/// reports; ST has POINTERX, POINTERY, BUTTONS and WHEEL.
template <typename STATE>
void APPLYTOPOINTER(STATE& ST, const ENGINE::EVENT& E) noexcept {
    using ENGINE::INPUTEVENT;
    switch (E.TYPE) {
        case static_cast<int32_t>(INPUTEVENT::MOUSEMOVE):
            ST.POINTERX = E.X;
            ST.POINTERY = E.Y;
            break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONPRESS): ST.BUTTONS |= BUTTONBIT(E.BUTTON); break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONRELEASE): ST.BUTTONS &= ~BUTTONBIT(E.BUTTON); break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEWHEEL): ST.WHEEL = E.Z; break;
        default: break;
    }
}

/// Whether taking E reaches the game: text events only while text entry is
/// on, pad events only while pads are on, every other event always.
constexpr bool DELIVERABLE(const ENGINE::EVENT& E, bool TEXTON, bool PADSON) noexcept {
    using ENGINE::INPUTEVENT;
    switch (static_cast<INPUTEVENT>(E.TYPE)) {
        case INPUTEVENT::TEXTINPUT:
        case INPUTEVENT::TEXTEDITING: return TEXTON;
        case INPUTEVENT::PADCONNECT:
        case INPUTEVENT::PADDISCONNECT:
        case INPUTEVENT::PADBUTTONPRESS:
        case INPUTEVENT::PADBUTTONRELEASE:
        case INPUTEVENT::PADAXISMOTION: return PADSON;
        default: return true;
    }
}

}  // namespace ORVEX::PLATFORM
