#include "HEADLESS.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include "RANDOM.h"

namespace ORVEX::HEADLESS {

namespace {

using ENGINE::EVENT;
using ENGINE::INPUTEVENT;
using ENGINE::WINDOWEVENT;

struct IMAGEDELETER {
    void operator()(gfx_image* IMG) const noexcept { PLATFORM::FREEIMAGE(IMG); }
};

const std::vector<std::pair<int32_t, int32_t>> DEFAULTMODES = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};

struct STATE {
    std::unique_ptr<gfx_image, IMAGEDELETER> SCREEN;
    std::deque<EVENT> QUEUE;
    bool WARPEVENTS = true;
    double CLOCK = 0.0;
    bool REALCLOCK = false;
    std::chrono::steady_clock::time_point EPOCH = std::chrono::steady_clock::now();
    std::function<void(int64_t)> PRESENTHOOK;
    int64_t PRESENTS = 0;
    int64_t CLOSEAFTER = 100000;
    bool CLOSEQUEUED = false;
    bool LOCKED = false;
    std::string TITLE;
    int32_t MODEFLAGS = 0;
    bool FAILNEXTMODE = false;
    std::vector<std::pair<int32_t, int32_t>> MODES = DEFAULTMODES;
    size_t NEXTMODE = 0;
    int32_t POINTERX = 0;
    int32_t POINTERY = 0;
    int32_t BUTTONS = 0;
    int32_t WHEEL = 0;
    bool CURSORVISIBLE = false;
    int64_t WARPS = 0;
    double SEED = 0.0;
    PLATFORM::RANDOMGENERATOR RANDOM;
};

// The backend's whole state. A function-local static is built on first use
// and holds no other global's lifetime.
STATE& S() {
    static STATE STATEOBJECT;
    return STATEOBJECT;
}

// Position the next queued move starts from.
std::pair<int32_t, int32_t> LASTQUEUEDPOSITION() {
    for (auto IT = S().QUEUE.rbegin(); IT != S().QUEUE.rend(); ++IT) {
        if (IT->TYPE == static_cast<int32_t>(INPUTEVENT::MOUSEMOVE)) return {IT->X, IT->Y};
    }
    return {S().POINTERX, S().POINTERY};
}

int32_t BUTTONBIT(int32_t BUTTON) { return BUTTON >= 1 && BUTTON <= 31 ? 1 << (BUTTON - 1) : 0; }

// What taking an event does to the pointer the platform reports.
void APPLY(const EVENT& E) {
    switch (E.TYPE) {
        case static_cast<int32_t>(INPUTEVENT::MOUSEMOVE):
            S().POINTERX = E.X;
            S().POINTERY = E.Y;
            break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONPRESS): S().BUTTONS |= BUTTONBIT(E.BUTTON); break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEBUTTONRELEASE): S().BUTTONS &= ~BUTTONBIT(E.BUTTON); break;
        case static_cast<int32_t>(INPUTEVENT::MOUSEWHEEL): S().WHEEL = E.Z; break;
        default: break;
    }
}

}  // namespace

void RESET() { S() = STATE{}; }

void PUSHEVENT(const ENGINE::EVENT& EVENT) { S().QUEUE.push_back(EVENT); }

void PUSHKEY(ENGINE::INPUTEVENT KIND, int32_t SCANCODE, int32_t ASCII) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.SCANCODE = SCANCODE;
    E.ASCII = ASCII;
    PUSHEVENT(E);
}

void PUSHMOUSEMOVE(int32_t X, int32_t Y) {
    const auto [FROMX, FROMY] = LASTQUEUEDPOSITION();
    EVENT E{};
    E.TYPE = static_cast<int32_t>(INPUTEVENT::MOUSEMOVE);
    E.X = X;
    E.Y = Y;
    E.DX = static_cast<int32_t>(static_cast<int64_t>(X) - FROMX);
    E.DY = static_cast<int32_t>(static_cast<int64_t>(Y) - FROMY);
    PUSHEVENT(E);
}

void PUSHMOUSEBUTTON(ENGINE::INPUTEVENT KIND, int32_t BUTTON) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.BUTTON = BUTTON;
    PUSHEVENT(E);
}

void PUSHWHEEL(ENGINE::INPUTEVENT KIND, int32_t POSITION) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.Z = POSITION;
    PUSHEVENT(E);
}

void PUSHWINDOW(ENGINE::WINDOWEVENT KIND) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    if (KIND == WINDOWEVENT::WINDOWMOUSELEAVE || KIND == WINDOWEVENT::WINDOWMOUSEENTER) {
        const auto [X, Y] = LASTQUEUEDPOSITION();
        E.X = X;
        E.Y = Y;
    }
    PUSHEVENT(E);
}

size_t QUEUED() { return S().QUEUE.size(); }
void WARPEVENTS(bool ON) { S().WARPEVENTS = ON; }

double TIME() { return sys_timer(); }
void ADVANCE(double SECONDS) { S().CLOCK += SECONDS; }
void REALCLOCK(bool ON) {
    S().REALCLOCK = ON;
    S().EPOCH = std::chrono::steady_clock::now();
}
void ONPRESENT(std::function<void(int64_t)> HOOK) { S().PRESENTHOOK = std::move(HOOK); }
int64_t PRESENTS() { return S().PRESENTS; }
void CLOSEAFTER(int64_t TURNS) { S().CLOSEAFTER = TURNS; }

gfx_image* SCREEN() { return S().SCREEN.get(); }

uint32_t SCREENPIXEL(int32_t X, int32_t Y) {
    const gfx_image* IMG = S().SCREEN.get();
    if (!IMG || X < 0 || Y < 0 || static_cast<uint32_t>(X) >= IMG->width || static_cast<uint32_t>(Y) >= IMG->height) {
        return 0;
    }
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)) + static_cast<size_t>(X) * 4, 4);
    return V;
}

bool LOCKED() { return S().LOCKED; }
std::string TITLE() { return S().TITLE; }
int32_t MODEFLAGS() { return S().MODEFLAGS; }
void FAILNEXTMODE() { S().FAILNEXTMODE = true; }
void SETMODES(std::vector<std::pair<int32_t, int32_t>> MODES) {
    S().MODES = std::move(MODES);
    S().NEXTMODE = 0;
}

std::pair<int32_t, int32_t> POINTER() { return {S().POINTERX, S().POINTERY}; }
bool SYSTEMCURSORVISIBLE() { return S().CURSORVISIBLE; }
int64_t WARPS() { return S().WARPS; }
double SEED() { return S().SEED; }

}  // namespace ORVEX::HEADLESS

// ---- The platform functions --------------------------------------------------------

using ORVEX::HEADLESS::S;

void gfx_set_mode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t /*refresh*/) {
    auto& ST = S();
    ST.MODEFLAGS = flags;
    ST.SCREEN.reset();
    ST.PRESENTS = 0;
    ST.CLOSEQUEUED = false;
    if (std::exchange(ST.FAILNEXTMODE, false) || depth != 32 || pages != 1) return;
    gfx_image* IMG = ORVEX::PLATFORM::ALLOCIMAGE(width, height, 4);
    if (!IMG) return;
    std::memset(ORVEX::PLATFORM::IMAGEPIXELS(IMG), 0, static_cast<size_t>(IMG->pitch) * IMG->height);
    ST.SCREEN.reset(IMG);
}

gfx_image* gfx_screen_buffer() { return S().SCREEN.get(); }

void gfx_set_title(const char* text) { S().TITLE = text ? text : ""; }

void gfx_lock() { S().LOCKED = true; }

void gfx_unlock(int32_t, int32_t) {
    auto& ST = S();
    ST.LOCKED = false;
    if (!ST.SCREEN) return;
    ++ST.PRESENTS;
    if (ST.PRESENTHOOK) {
        // the hook may replace itself; run a copy
        auto HOOK = ST.PRESENTHOOK;
        HOOK(ST.PRESENTS);
    }
    if (ST.CLOSEAFTER > 0 && ST.PRESENTS >= ST.CLOSEAFTER && !ST.CLOSEQUEUED) {
        ST.CLOSEQUEUED = true;
        ORVEX::HEADLESS::PUSHWINDOW(ORVEX::ENGINE::WINDOWEVENT::WINDOWCLOSE);
    }
}

int32_t gfx_poll_event(ORVEX::ENGINE::EVENT* event) {
    auto& Q = S().QUEUE;
    if (Q.empty() || !event) return 0;
    *event = Q.front();
    Q.pop_front();
    ORVEX::HEADLESS::APPLY(*event);
    return 1;
}

uint32_t gfx_list_modes(int32_t depth) {
    auto& ST = S();
    if (depth == 32) {
        ST.NEXTMODE = 0;
    } else if (depth != 0) {
        return 0;
    }
    while (ST.NEXTMODE < ST.MODES.size()) {
        const auto [W, H] = ST.MODES[ST.NEXTMODE++];
        if (W > 0 && H > 0 && W <= 0xFFFF && H <= 0xFFFF) {
            return static_cast<uint32_t>(W) << 16 | static_cast<uint32_t>(H);
        }
    }
    return 0;
}

void gfx_get_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
    const auto& ST = S();
    if (x) *x = ST.POINTERX;
    if (y) *y = ST.POINTERY;
    if (wheel) *wheel = ST.WHEEL;
    if (buttons) *buttons = ST.BUTTONS;
    if (clip) *clip = 0;
}

void gfx_set_mouse(int32_t x, int32_t y, int32_t cursor, int32_t /*clip*/) {
    auto& ST = S();
    ++ST.WARPS;
    if (cursor == 0) ST.CURSORVISIBLE = false;
    if (cursor == 1) ST.CURSORVISIBLE = true;
    if (x == ST.POINTERX && y == ST.POINTERY) return;
    if (ST.WARPEVENTS) ORVEX::HEADLESS::PUSHMOUSEMOVE(x, y);
    ST.POINTERX = x;
    ST.POINTERY = y;
}

double sys_timer() {
    const auto& ST = S();
    if (ST.REALCLOCK) return std::chrono::duration<double>(std::chrono::steady_clock::now() - ST.EPOCH).count();
    return ST.CLOCK;
}

void sys_sleep(int32_t milliseconds, int32_t /*flag*/) {
    if (milliseconds <= 0) return;
    if (S().REALCLOCK) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    } else {
        S().CLOCK += milliseconds / 1000.0;
    }
}

void sys_randomize(double seed, int32_t /*algorithm*/) {
    S().SEED = seed;
    S().RANDOM.SEED(seed);
}

double sys_random(int32_t n) { return n == 0 ? S().RANDOM.PREVIOUS() : S().RANDOM.NEXT(); }
