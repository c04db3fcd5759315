// Turns bytes into a recording and plays it back into a small game on the
// headless backend: the whole way from a file to the engine, through the
// replay reader, the main loop, screens, transitions, the cursor and hit
// tests, animations, event handlers that detach themselves, shutdown and its
// cancel. Whatever the recording holds (any mode and pointer position, clock
// readings that jump, run back, are infinite or NaN, any event with any
// words, any seed) reaches the game as a real session would bring it.
//
// The fuzz target fuzz_replay runs it, and tests/reliability_replay.cpp
// replays the inputs kept under tests/data/regress/ (named replay-*).
#pragma once

#include <orvex/HEADLESS.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../platform/common/REPLAY.h"
#include "DRIVERS.h"

namespace ORVEX::FUZZ {

namespace DETAIL::REPLAYGAME {

using namespace ENGINE;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;

constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;

// Made once per process: the engine has no way to take screens back.
int32_t MAIN = -1;
int32_t SECOND = -1;

// What one session of the game changes; put back before each.
struct STATE {
    BITMAP BACKGROUND;
    BITMAP SPRITE;
    BITMAP CURSOR;
    BITMAP SHOT;
    MATH::RECT BOX{0, 0, 0, 0};
    MATH::POINTF VELOCITY{0.0, 0.0};
    bool HOVERED = false;
    bool DRAGGING = false;
    int32_t LASTDX = 0;
    int32_t LASTDY = 0;
    int32_t CANCELS = 0;  // closes the game will refuse (Tab grants one): never more, so every session ends
    int32_t ONESHOTS = 0;  // one-shot handlers still attached to ONFOCUS
    RASTEROP METHOD = RASTEROP::ALPHA;
    std::unique_ptr<EFFECT::ANIMATION> PULSE;
};
inline STATE& G() {
    static STATE S;
    return S;
}

// Nearest integer held in the 32-bit range (NaN: 0), as a game must round a
// position that a wild time step moved.
inline int32_t NEAREST(double V) {
    if (!(V == V)) return 0;
    return static_cast<int32_t>(std::clamp(std::nearbyint(V), -2147483648.0, 2147483647.0));
}

// A box of SIZE at POS on a line of LENGTH: kept on it.
inline int32_t INSIDE(int64_t POS, int32_t SIZE, int32_t LENGTH) {
    return static_cast<int32_t>(std::clamp<int64_t>(POS, 0, std::max(0, LENGTH - SIZE)));
}

inline void ONESHOT() {
    --G().ONESHOTS;
    ONFOCUS -= ONESHOT;
}

inline void CANCELCLOSE(BOOLEAN& CANCEL) {
    if (G().CANCELS > 0) {
        --G().CANCELS;
        CANCEL = BOOLEAN::TRUE;
    }
}

inline void PAINT(BITMAP& DEST) {
    STATE& S = G();
    S.BACKGROUND.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
    const double DX = S.PULSE ? S.PULSE->VALUE(1) : 0.0;
    const double DY = S.PULSE ? S.PULSE->VALUE(2) : 0.0;
    S.SPRITE.DRAWTO(DEST, NEAREST(S.BOX.X + DX), NEAREST(S.BOX.Y + DY), 0, 0, 0, 0, S.METHOD);
}

// A key: Escape ends the game; F12 takes a screenshot into memory; space
// plays the sprite's animation; Tab lets the game refuse one more close;
// every other key shows the other screen with a transition its codes pick.
inline void KEY(const EVENT& E) {
    STATE& S = G();
    switch (E.SCANCODE) {
        case 1: (void)SHUTDOWN(BOOLEAN::FALSE); return;
        case 88: (void)GRAPHICS::TAKESCREENSHOT(S.SHOT); return;
        case 15: S.CANCELS = 1; return;
        case 57:
            S.PULSE->STARTVALUE(1, static_cast<double>(E.ASCII % 512));
            S.PULSE->ENDVALUE(2, static_cast<double>(E.ASCII / 512 % 512));
            S.PULSE->PLAY(static_cast<double>(E.ASCII & 0xFF) / 64.0, static_cast<EFFECT::EASING>(E.ASCII >> 24));
            return;
        default: break;
    }
    const auto METHOD = static_cast<TRANSITIONEFFECT>(static_cast<uint32_t>(E.SCANCODE) % 9);
    const auto DIR = static_cast<TRANSITIONDIRECTION>(static_cast<uint32_t>(E.ASCII) % 10);
    const auto CURVE = static_cast<EFFECT::EASING>(static_cast<uint32_t>(E.SCANCODE) / 9 % 18);
    const float DURATION = static_cast<float>(static_cast<uint32_t>(E.ASCII) / 10 % 64) / 64.0f;
    SHOW(ACTIVEGAMESCREEN == MAIN ? SECOND : MAIN, METHOD, DIR, CURVE, DURATION);
}

inline void FRAME(float FELAPSED, INPUTEVENT KIND, EVENT& E) {
    STATE& S = G();
    switch (KIND) {
        case INPUTEVENT::KEYPRESS: KEY(E); break;
        case INPUTEVENT::MOUSEMOVE:
            if (S.DRAGGING) {
                S.BOX.X = INSIDE(int64_t{S.BOX.X} + E.DX, S.BOX.W, WIDTH);
                S.BOX.Y = INSIDE(int64_t{S.BOX.Y} + E.DY, S.BOX.H, HEIGHT);
                S.LASTDX = E.DX;
                S.LASTDY = E.DY;
            } else {
                const auto MODE = static_cast<TESTTYPE>(E.Y & 1);
                S.HOVERED = ISTRUE(MOUSEOVEROBJECT(S.SPRITE, S.BOX, MODE, static_cast<uint32_t>(E.X)));
            }
            break;
        case INPUTEVENT::MOUSEBUTTONPRESS: S.DRAGGING = S.DRAGGING || (E.BUTTON == 1 && S.HOVERED); break;
        case INPUTEVENT::MOUSEBUTTONRELEASE:
            if (E.BUTTON == 1 && S.DRAGGING) {
                S.DRAGGING = false;
                S.VELOCITY = {2.0 * S.LASTDX, 2.0 * S.LASTDY};
            }
            break;
        case INPUTEVENT::MOUSEWHEEL: S.SPRITE.ALPHA(static_cast<uint8_t>(E.Z)); break;
        case INPUTEVENT::MOUSEHWHEEL: S.METHOD = static_cast<RASTEROP>(static_cast<uint32_t>(E.Z) % 40); break;
        default: break;
    }
    if (!S.DRAGGING) {
        // a free sprite drifts with its speed, whatever the frame's length
        S.BOX.X = INSIDE(NEAREST(S.BOX.X + S.VELOCITY.X * FELAPSED), S.BOX.W, WIDTH);
        S.BOX.Y = INSIDE(NEAREST(S.BOX.Y + S.VELOCITY.Y * FELAPSED), S.BOX.H, HEIGHT);
    }
    REPAINT();
}

// Window events attach and detach handlers of a global event while it may
// be raised: a one-shot handler on focus, and a blur that raises focus.
inline void ENTER() {
    ++G().ONESHOTS;
    ONFOCUS += ONESHOT;
}
inline void BLUR() { ONFOCUS.RAISE(); }

inline void MAKEPICTURES() {
    STATE& S = G();
    const uint32_t SHADE = static_cast<uint32_t>(MATH::RANDOM(0, 0xFFFFFF));
    S.BACKGROUND.CREATE(WIDTH, HEIGHT, 0xFF000000u | SHADE, 32);
    S.SPRITE.CREATE(16, 12, 0xC0FFFFFFu ^ SHADE, 32);
    S.SPRITE.PIXEL({3, 3}, 0x00FF00FFu);
    S.SPRITE.PIXEL({4, 4}, 0x10000000u);
    if (MATH::RANDOM(0, 1)) S.SPRITE.PRESERVEALPHACHANNEL();
    S.CURSOR.CREATE(3, 3, 0xFFFF0000u, 32);
    S.BOX = {MATH::RANDOM(0, WIDTH - 16), 0, 16, 12};
    S.PULSE = std::make_unique<EFFECT::ANIMATION>(2);
    const int32_t HOT = MATH::RANDOM(-8, 8);
    SETCURSOR(&S.CURSOR, HOT, HOT);
    SHOWCURSOR();
}

inline void GAMESTARTS() {
    if (MAIN < 0) {
        MAIN = NEWGAMESCREEN();
        SECOND = NEWGAMESCREEN();
        for (const int32_t SCR : {MAIN, SECOND}) {
            GAMESCREENS[SCR].ONPAINT += PAINT;
            GAMESCREENS[SCR].ONFRAME += FRAME;
        }
        ONMOUSEENTER += ENTER;
        ONBLUR += BLUR;
        ONSHUTDOWN += CANCELCLOSE;
    }
    MAKEPICTURES();
    // the seed the recording gives the game picks the opening
    const auto METHOD = static_cast<TRANSITIONEFFECT>(MATH::RANDOM(0, 8));
    const auto DIR = static_cast<TRANSITIONDIRECTION>(MATH::RANDOM(0, 8));
    SHOW(MAIN, METHOD, DIR, EFFECT::EASING::BACKOUT, 0.1f);
}

// The engine runs its lifecycle once per process; the fuzzer runs thousands
// of sessions in one. After a session this puts the engine's state back to
// the start by hand, with the screens the first session made kept.
inline void ENDSESSION() {
    STATE& S = G();
    if (ISTRUE(STARTED)) {
        // a transition still running ends as every transition ends
        TRANSITION::MAKETRANSITION(TRANSITIONEFFECT::NONE, TRANSITIONDIRECTION::FROMLEFT, EFFECT::EASING::LINEAR, 0);
    }
    for (int32_t SCR = 0; SCR < SCREENCOUNT; ++SCR) GAMESCREENS[SCR].ONFRAME -= EFFECT::ANIMATION_ONFRAME;
    for (; S.ONESHOTS > 0; --S.ONESHOTS) ONFOCUS -= ONESHOT;
    INITIALIZED = STARTED = GAMELOOPRUNNING = REPAINTNEEDED = BOOLEAN::FALSE;
    ACTIVEGAMESCREEN = -1;
    SETCURSOR(nullptr, 0, 0);
    MOUSECURSORHOTSPOT = MOUSECURSORPOSITION = {0, 0};
    MOUSECURSORVISIBLE = MOUSECURSORINSIDEWINDOW = BOOLEAN::FALSE;
    TRANSITION::NEWSCREEN = -1;
    TRANSITION::CURSORVISIBLE = BOOLEAN::FALSE;
    S = STATE{};
    HEADLESS::RESET();
}

// The file the bytes are played from: one per process, removed once opened.
inline const std::string& RECORDINGFILE() {
    static const std::string FILE =
        (std::filesystem::temp_directory_path() / ("orvex-fuzz-replay-" + std::to_string(::getpid()) + ".orvexrec"))
            .string();
    return FILE;
}

inline bool WRITE(const std::string& FILE, const uint8_t* DATA, size_t SIZE, bool HEADER) {
    std::FILE* OUT = std::fopen(FILE.c_str(), "wb");
    if (!OUT) return false;
    uint8_t HEAD[REPLAY::HEADERBYTES] = {};
    std::memcpy(HEAD, REPLAY::MAGIC, sizeof REPLAY::MAGIC);
    HEAD[8] = static_cast<uint8_t>(REPLAY::VERSION);
    bool OK = !HEADER || std::fwrite(HEAD, 1, sizeof HEAD, OUT) == sizeof HEAD;
    OK = OK && (SIZE == 0 || std::fwrite(DATA, 1, SIZE, OUT) == SIZE);
    return std::fclose(OUT) == 0 && OK;
}

}  // namespace DETAIL::REPLAYGAME

/// An input that begins with the recording magic's first byte ('O') is a
/// recording file as a whole; any other first byte is dropped and the rest
/// follows a valid header, as records. The recording is played into the
/// game until it ends: it is sent a close once the recording runs out, and
/// again 600 turns after the mode was set, and refuses one close at most.
inline bool RUNREPLAY(const uint8_t* DATA, size_t SIZE) {
    namespace GAME = DETAIL::REPLAYGAME;
    static bool WIRED = false;
    if (!WIRED) {
        WIRED = true;
        ENGINE::ONINITIALIZE += GAME::GAMESTARTS;
    }
    const bool WHOLE = SIZE > 0 && DATA[0] == static_cast<uint8_t>(REPLAY::MAGIC[0]);
    const std::string& FILE = GAME::RECORDINGFILE();
    HEADLESS::RESET();
    const size_t SKIP = !WHOLE && SIZE > 0 ? 1 : 0;
    if (!GAME::WRITE(FILE, DATA + SKIP, SIZE - SKIP, !WHOLE)) return true;
    const bool PLAYING = HEADLESS::REPLAY(FILE);
    std::remove(FILE.c_str());
    if (!PLAYING) return HEADLESS::REPLAYSTATUS().RECORDEDTURNS == 0;  // refused: no replay at all
    HEADLESS::CLOSEAFTER(600);
    const BOOLEAN RAN = ENGINE::INITIALIZE(GAME::WIDTH, GAME::HEIGHT, BOOLEAN::FALSE, 0);
    // the transition screen is made by the first INITIALIZE only: the others reuse it
    ENGINE::ONBEFOREINITIALIZE -= ENGINE::TRANSITION::ENGINE_ONINITIALIZE;
    const HEADLESS::REPLAYRESULT R = HEADLESS::REPLAYSTATUS();
    bool GOOD = ISTRUE(RAN) && !ISTRUE(ENGINE::GAMELOOPRUNNING);
    GOOD &= R.PLAYEDTURNS >= 1 && (R.DIVERGED ? R.TURN >= 1 : R.REASON.empty());
    const GAME::STATE& S = GAME::G();
    GOOD &= CONSISTENT(S.BACKGROUND) && CONSISTENT(S.SPRITE) && CONSISTENT(S.SHOT);
    GOOD &= S.BOX.X >= 0 && S.BOX.Y >= 0 && S.BOX.X <= GAME::WIDTH - S.BOX.W && S.BOX.Y <= GAME::HEIGHT - S.BOX.H;
    GAME::ENDSESSION();
    return GOOD;
}

}  // namespace ORVEX::FUZZ
