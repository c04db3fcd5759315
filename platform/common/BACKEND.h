// Pieces the backends share: owning a screen buffer, the translated events
// a window backend holds back, what taking an event does to the pointer
// state gfx_get_mouse reports, and which events reach the game.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../../engine/PLATFORM.h"

namespace ORVEX::PLATFORM {

struct IMAGEDELETER {
    void operator()(gfx_image* IMG) const noexcept { FREEIMAGE(IMG); }
};
using IMAGEOWNER = std::unique_ptr<gfx_image, IMAGEDELETER>;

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
