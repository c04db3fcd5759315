// The game of the real-window recording test: recorded with the SDL backend
// (sdl_extras.cpp) and played back with the headless one
// (replay_sdl_session.cpp), the same code on both. Its picture depends on
// everything a recording must carry: the real clock's elapsed times, the
// seed the engine takes from that clock, and the pointer and keys.
#pragma once

#include <cstdint>
#include <cstring>

#include <ORVEX.h>

#include <orvex/SDLPLATFORM.h>

namespace SESSIONGAME {

using namespace ORVEX;
using namespace ORVEX::ENGINE;

constexpr int32_t W = 96;
constexpr int32_t H = 64;

/// Called at the start of every turn's frame handler when set (the recording
/// side pushes its window-system events from here).
inline void (*ONTURN)(int64_t TURN) = nullptr;

inline int64_t TURN = 0;
inline double TOTAL = 0.0;
inline uint32_t COLOUR = 0xFF3050A0u;

inline void FILL(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint32_t V) {
    gfx_image* S = gfx_screen_buffer();
    for (int32_t Y = Y0 < 0 ? 0 : Y0; Y < (Y1 > H ? H : Y1); ++Y) {
        for (int32_t X = X0 < 0 ? 0 : X0; X < (X1 > W ? W : X1); ++X) {
            std::memcpy(PLATFORM::IMAGEROW(S, static_cast<uint32_t>(Y)) + size_t(X) * 4, &V, 4);
        }
    }
}

inline void FRAME(float ELAPSED, INPUTEVENT KIND, EVENT&) {
    ++TURN;
    if (ONTURN) ONTURN(TURN);
    TOTAL += ELAPSED;
    if (KIND == INPUTEVENT::KEYPRESS) COLOUR = 0xFF000000u | static_cast<uint32_t>(sys_random(1) * 0xFFFFFF);
    int32_t PX = 0, PY = 0;
    gfx_get_mouse(&PX, &PY, nullptr, nullptr, nullptr);
    FILL(0, 0, W, H, 0xFF000000u | static_cast<uint32_t>(sys_random(1) * 255));
    FILL(PX - 2, PY - 2, PX + 3, PY + 3, COLOUR);
    // the elapsed time in microseconds, bit by bit along the top row
    const auto MICROS = static_cast<uint64_t>(TOTAL * 1e6);
    for (int32_t B = 0; B < 40; ++B) FILL(B, 0, B + 1, 1, (MICROS >> B & 1) ? 0xFFFFFFFFu : 0xFF000000u);
}

/// The game's entry point.
inline void RUN() {
    ONINITIALIZE += [] {
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONFRAME += FRAME;
        SHOW(SCR);
    };
    // the scaling flags mean nothing to the headless backend, and are replayed as they are
    INITIALIZE(W, H, BOOLEAN::FALSE, SDLPLATFORM::RESIZABLE | SDLPLATFORM::INTEGERSCALING);
}

}  // namespace SESSIONGAME
