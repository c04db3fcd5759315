#include "ENGINE.h"

#include <algorithm>
#include <sstream>

#include "INPUT/INPUT.h"
#include "TRANSITIONS/TRANSITIONS.h"

namespace ORVEX::EFFECT {
void ANIMATION_START();
void ANIMATION_END();
}  // namespace ORVEX::EFFECT

namespace ORVEX::ENGINE {

using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;

// The events are constant-initialised, so they exist before any module's or
// game's start-up code attaches to them, and are destroyed after every
// dynamically initialised global (the game's bitmaps included).
constinit __SIMPLE_EVENT ONINITIALIZE;
constinit ONSHUTDOWNEVENT ONSHUTDOWN;
constinit __SIMPLE_EVENT ONDESTROY;
constinit __SIMPLE_EVENT ONSTART;
constinit __SIMPLE_EVENT ONMOUSEENTER;
constinit __SIMPLE_EVENT ONMOUSELEAVE;
constinit __SIMPLE_EVENT ONFOCUS;
constinit __SIMPLE_EVENT ONBLUR;
constinit __SIMPLE_EVENT ONBEFOREINITIALIZE;

RESOLUTION SCREENRESOLUTION{0, 0};
BOOLEAN INITIALIZED = BOOLEAN::FALSE;
BOOLEAN STARTED = BOOLEAN::FALSE;
BOOLEAN GAMELOOPRUNNING = BOOLEAN::FALSE;
BOOLEAN REPAINTNEEDED = BOOLEAN::FALSE;

BOOLEAN MOUSECURSORVISIBLE = BOOLEAN::FALSE;
BITMAP* MOUSECURSORBITMAP = nullptr;
MATH::POINT MOUSECURSORHOTSPOT{0, 0};
MATH::POINT MOUSECURSORPOSITION{0, 0};
BOOLEAN MOUSECURSORINSIDEWINDOW = BOOLEAN::FALSE;

#if defined(__cpp_lib_constexpr_vector)
constinit
#endif
    GAMESCREENARRAY GAMESCREENS;
int32_t SCREENCOUNT = 0;
int32_t ACTIVEGAMESCREEN = -1;

namespace {

// Wires the engine's own modules into the lifecycle before the entry point
// runs, and runs their shut-down hooks after it has returned. Living here
// keeps them linked into every game.
struct MODULEHOOKS {
    MODULEHOOKS() {
        EFFECT::ANIMATION_START();
        TRANSITION::TRANSITIONS_START();
    }
    ~MODULEHOOKS() { EFFECT::ANIMATION_END(); }
    MODULEHOOKS(const MODULEHOOKS&) = delete;
    MODULEHOOKS& operator=(const MODULEHOOKS&) = delete;
};
const MODULEHOOKS HOOKS;

// A pointer position moved by D, held at the 32-bit limits: a recording or a
// pushed event may carry any position, and every point past the limits lies
// off every screen all the same.
int32_t MOVEDBY(int32_t P, int32_t D) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{P} + D, INT32_MIN, INT32_MAX));
}

bool ISSCREEN(int32_t SCR) noexcept { return SCR >= 0 && SCR < SCREENCOUNT; }

GAMESCREENEVENTS& ACTIVE() { return GAMESCREENS[ACTIVEGAMESCREEN]; }

bool CURSORDRAWN() noexcept {
    return ISTRUE(MOUSECURSORVISIBLE) && MOUSECURSORBITMAP != nullptr;
}

void SETCURSORVISIBLE(BOOLEAN VISIBLE, int32_t SYSTEMCURSOR) {
    MOUSECURSORVISIBLE = VISIBLE;
    if (MOUSECURSORBITMAP) return;  // the software cursor appears at the next repaint
    gfx_get_mouse(&MOUSECURSORPOSITION.X, &MOUSECURSORPOSITION.Y, nullptr, nullptr, nullptr);
    gfx_set_mouse(MOUSECURSORPOSITION.X, MOUSECURSORPOSITION.Y, SYSTEMCURSOR, -1);
}

// Turns one platform event into this turn's input kind, or into a global event.
INPUTEVENT TAKEEVENT(const EVENT& RECORD) {
    INPUT::DETAIL::TAKE(RECORD);
    switch (RECORD.TYPE) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 14:
        case 15: case 16: case 17: case 18: case 19: case 20: case 21: {
            const auto KIND = static_cast<INPUTEVENT>(RECORD.TYPE);
            if (KIND == INPUTEVENT::MOUSEMOVE && CURSORDRAWN()) {
                REPAINTNEEDED = BOOLEAN::TRUE;
                MOUSECURSORPOSITION = {RECORD.X, RECORD.Y};
            }
            return KIND;
        }
        case static_cast<int32_t>(WINDOWEVENT::WINDOWMOUSEENTER):
            ONMOUSEENTER.RAISE();
            MOUSECURSORINSIDEWINDOW = BOOLEAN::TRUE;
            break;
        case static_cast<int32_t>(WINDOWEVENT::WINDOWMOUSELEAVE):
            ONMOUSELEAVE.RAISE();
            MOUSECURSORINSIDEWINDOW = BOOLEAN::FALSE;
            if (CURSORDRAWN()) {
                REPAINTNEEDED = BOOLEAN::TRUE;
                MOUSECURSORPOSITION = {RECORD.X, RECORD.Y};
            }
            break;
        case static_cast<int32_t>(WINDOWEVENT::WINDOWFOCUS): ONFOCUS.RAISE(); break;
        case static_cast<int32_t>(WINDOWEVENT::WINDOWBLUR): ONBLUR.RAISE(); break;
        case static_cast<int32_t>(WINDOWEVENT::WINDOWCLOSE): SHUTDOWN(BOOLEAN::FALSE); break;
        default: break;
    }
    return INPUTEVENT::NONE;
}

void PAINT(BITMAP& SCREEN, INPUTEVENT KIND) {
    // a paint handler that gave the screen bitmap an image of its own would
    // otherwise keep every later paint off the screen
    if (SCREEN.HANDLE()) SCREEN.DESTROY();
    ACTIVE().ONPAINT.RAISE(SCREEN);
    if ((KIND == INPUTEVENT::MOUSEMOVE || KIND == INPUTEVENT::NONE) && CURSORDRAWN() &&
        ISTRUE(MOUSECURSORINSIDEWINDOW)) {
        MOUSECURSORBITMAP->DRAWTO(nullptr, MOVEDBY(MOUSECURSORPOSITION.X, MOUSECURSORHOTSPOT.X),
                                  MOVEDBY(MOUSECURSORPOSITION.Y, MOUSECURSORHOTSPOT.Y), 0, 0, 0, 0, RASTEROP::ALPHA);
    }
    REPAINTNEEDED = BOOLEAN::FALSE;
}

}  // namespace

// ---- Lifecycle ---------------------------------------------------------------------

BOOLEAN INITIALIZE(int32_t W, int32_t H, BOOLEAN FS, int32_t FLAGS) {
    if (ISTRUE(INITIALIZED)) return BOOLEAN::TRUE;
    gfx_set_mode(W, H, 32, 1, ISTRUE(FS) ? (FLAGS | 1) : FLAGS, 0);
    if (!gfx_screen_buffer()) return BOOLEAN::FALSE;
    SCREENRESOLUTION = {W, H};
    HIDECURSOR();
    sys_randomize(sys_timer(), 0);
    INITIALIZED = BOOLEAN::TRUE;
    ONBEFOREINITIALIZE.RAISE();
    ONINITIALIZE.RAISE();
    return BOOLEAN::TRUE;
}

BOOLEAN INITIALIZE(const RESOLUTION& RES, BOOLEAN FS, int32_t FLAGS) {
    return INITIALIZE(RES.WIDTH, RES.HEIGHT, FS, FLAGS);
}

void START() {
    if (ISTRUE(STARTED) || ACTIVEGAMESCREEN < 0) return;
    BITMAP SCREEN;  // empty: stands for the screen
    double FELAPSED = 0.0;
    double FTIMER = sys_timer();
    EVENT RECORD{};
    INPUT::DETAIL::STARTLOOP();
    STARTED = BOOLEAN::TRUE;
    ONSTART.RAISE();
    GAMELOOPRUNNING = BOOLEAN::TRUE;
    gfx_lock();
    do {
        FELAPSED = sys_timer() - FTIMER;
        FTIMER = sys_timer();
        INPUT::DETAIL::NEWTURN();
        const INPUTEVENT KIND = gfx_poll_event(&RECORD) ? TAKEEVENT(RECORD) : INPUTEVENT::NONE;
        if (ISTRUE(REPAINTNEEDED)) PAINT(SCREEN, KIND);
        ACTIVE().ONFRAME.RAISE(static_cast<float>(FELAPSED), KIND, RECORD);
        gfx_unlock(-1, -1);
        sys_sleep(1, 1);
        gfx_lock();
    } while (ISTRUE(GAMELOOPRUNNING));
    gfx_unlock(-1, -1);
}

void REPAINT() { REPAINTNEEDED = BOOLEAN::TRUE; }

void SHOWCURSOR() { SETCURSORVISIBLE(BOOLEAN::TRUE, 1); }

void HIDECURSOR() { SETCURSORVISIBLE(BOOLEAN::FALSE, 0); }

BOOLEAN SHUTDOWN(BOOLEAN FORCE) {
    BOOLEAN CANCEL = BOOLEAN::FALSE;
    ONSHUTDOWN.RAISE(CANCEL);
    if (ISTRUE(~FORCE & CANCEL)) return BOOLEAN::FALSE;
    if (ISSCREEN(ACTIVEGAMESCREEN)) {
        BOOLEAN IGNORED = BOOLEAN::FALSE;
        ACTIVE().ONHIDE.RAISE(-1, IGNORED);
    }
    ONDESTROY.RAISE();
    GAMELOOPRUNNING = BOOLEAN::FALSE;
    return BOOLEAN::TRUE;
}

// ---- Game screens ------------------------------------------------------------------

int32_t GAMESCREENARRAY::ADD() {
    RECORDS.push_back(std::make_unique<GAMESCREENEVENTS>());
    return static_cast<int32_t>(RECORDS.size()) - 1;
}

int32_t NEWGAMESCREEN() {
    GAMESCREENS.ADD();
    return SCREENCOUNT++;
}

namespace DETAIL {
void NUDGEPOINTER() {
    int32_t X = 0;
    int32_t Y = 0;
    gfx_get_mouse(&X, &Y, nullptr, nullptr, nullptr);
    gfx_set_mouse(MOVEDBY(X, 1), MOVEDBY(Y, 1), -1, -1);
    gfx_set_mouse(MOVEDBY(X, -1), MOVEDBY(Y, -1), -1, -1);
}
}  // namespace DETAIL

namespace {

// Asks the active screen whether it may be left for SCR.
bool HIDEACCEPTED(int32_t SCR) {
    BOOLEAN CANCEL = BOOLEAN::FALSE;
    ACTIVE().ONHIDE.RAISE(SCR, CANCEL);
    return CANCEL == BOOLEAN::FALSE;
}

// The outgoing and incoming screens' pictures, opaque black to begin with.
bool MAKEPICTURES() {
    const RESOLUTION& R = SCREENRESOLUTION;
    return ISTRUE(TRANSITION::OLDBITMAP.CREATE(R.WIDTH, R.HEIGHT, 0xFF000000u, 32)) &&
           ISTRUE(TRANSITION::NEWBITMAP.CREATE(R.WIDTH, R.HEIGHT, 0xFF000000u, 32));
}

}  // namespace

void SHOW(int32_t SCR, TRANSITIONEFFECT TRANSMETHOD, TRANSITIONDIRECTION TRANSDIR, EFFECT::EASING EASING,
          float DURATION) {
    if (!ISSCREEN(SCR)) return;
    const bool FIRST = ACTIVEGAMESCREEN < 0;
    GAMESCREENS[SCR].ONSHOW.RAISE();
    // Without the two pictures the switch happens at once: an empty picture
    // would stand for the screen and the paint handlers would draw onto it.
    if (TRANSMETHOD != TRANSITIONEFFECT::NONE && MAKEPICTURES()) {
        using TRANSITION::NEWBITMAP;
        using TRANSITION::OLDBITMAP;
        if (!FIRST) {
            ACTIVE().ONPAINT.RAISE(OLDBITMAP);
            if (!HIDEACCEPTED(SCR)) return;
        }
        GAMESCREENS[SCR].ONPAINT.RAISE(NEWBITMAP);
        TRANSITION::NEWSCREEN = SCR;
        TRANSITION::MAKETRANSITION(TRANSMETHOD, TRANSDIR, EASING, DURATION);
        return;
    }
    if (!FIRST && !HIDEACCEPTED(SCR)) return;
    ACTIVEGAMESCREEN = SCR;
    REPAINT();
    DETAIL::NUDGEPOINTER();
    if (!ISTRUE(STARTED)) START();
}

// ---- Cursor and hit testing ----------------------------------------------------------

void SETCURSOR(BITMAP* CURSOR, int32_t X, int32_t Y) {
    MOUSECURSORBITMAP = CURSOR;
    if (CURSOR) MOUSECURSORHOTSPOT = {X, Y};
}

BOOLEAN MOUSEOVEROBJECT(const BITMAP& OBJ, const MATH::RECT& RECT, TESTTYPE MODE, uint32_t VALUE) {
    int64_t MX = MOUSECURSORPOSITION.X;
    int64_t MY = MOUSECURSORPOSITION.Y;
    if (MOUSECURSORBITMAP) {
        MX += MOUSECURSORHOTSPOT.X;
        MY += MOUSECURSORHOTSPOT.Y;
    }
    if (MX < RECT.X || MX > int64_t{RECT.X} + RECT.W || MY < RECT.Y || MY > int64_t{RECT.Y} + RECT.H) {
        return BOOLEAN::FALSE;
    }
    const int64_t PX = MX - RECT.X;
    const int64_t PY = MY - RECT.Y;
    // a hit area larger than the image has nothing to hit outside it
    if (!OBJ.HANDLE() || OBJ.BPP() != 4 || PX >= OBJ.WIDTH() || PY >= OBJ.HEIGHT()) return BOOLEAN::FALSE;
    const MATH::POINT P{static_cast<int32_t>(PX), static_cast<int32_t>(PY)};
    if (MODE == TESTTYPE::ALPHAVALUE) return TOBOOLEAN(OBJ.PIXELALPHA(P) > VALUE);
    return TOBOOLEAN(OBJ.PIXEL(P) != VALUE);
}

// ---- Display resolutions ---------------------------------------------------------------

std::string to_string(const RESOLUTION& RES) {
    return std::to_string(RES.WIDTH) + "x" + std::to_string(RES.HEIGHT);
}

std::ostream& operator<<(std::ostream& OUT, const RESOLUTION& RES) { return OUT << to_string(RES); }

void RESOLUTIONLIST::ADD(int32_t W, int32_t H) { ENTRIES.push_back({W, H}); }

RESOLUTIONLIST SUPPORTEDRESOLUTIONS() {
    RESOLUTIONLIST LIST;
    for (uint32_t M = gfx_list_modes(32); M != 0; M = gfx_list_modes(0)) {
        LIST.ADD(static_cast<int32_t>(M >> 16), static_cast<int32_t>(M & 0xFFFFu));
    }
    return LIST;
}

}  // namespace ORVEX::ENGINE
