// The web backend: the screen is a 32-bit gfx_image in WebAssembly memory;
// at most once per animation frame gfx_unlock converts it to the canvas's
// RGBA order and, when it changed, puts it on the canvas. Input comes from
// the page's DOM events (WEBBRIDGE.cpp queues them), translated into the
// engine's EVENT records one event per poll, with the SDL backend's scan
// codes, character codes, buttons and wheel positions. The clock is
// performance.now(); sys_sleep yields to the browser through Asyncify, so the
// engine's blocking loop runs as it is. Sound is mixed on the clock's
// readings and played through Web Audio (WEBAUDIO.cpp).
//
// Double clicks: a press that the browser counts as the second (fourth, …)
// click of a run comes out as MOUSEBUTTONPRESS followed by
// MOUSEBUTTONDOUBLECLICK, as on SDL. The pointer cannot be moved by a page:
// gfx_set_mouse only changes the position the game is told (with a move
// event, as a window system reports a warp), and clip is kept but confines
// nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../../engine/PLATFORM.h"
#include "../../engine/LASTING.h"
#include "../common/BACKEND.h"
#include "../common/RANDOM.h"
#include "../common/REPLAY.h"
#include "../common/SCALING.h"
#include "../common/TEXTEVENTS.h"
#include "../../engine/INPUT/CODES.h"
#include "WEBAUDIO.h"
#include "WEBBRIDGE.h"
#include "WEBKEYS.h"
#include "WEBPLATFORM.h"

namespace ORVEX::WEBBACKEND {

static_assert(offsetof(RAWEVENT, CODE) == 20 && offsetof(RAWEVENT, KEY) == 52, "the bridge writes these offsets");
static_assert(sizeof(WINDOWBOX) == 12, "the bridge writes three words");
static_assert(sizeof(WEBPAD) == 36 && INPUT::PADAXES == 6, "the bridge writes nine words per pad");

namespace {

using ENGINE::EVENT;
using ENGINE::INPUTEVENT;
using ENGINE::WINDOWEVENT;

constexpr int32_t FULLSCREENFLAG = 1;
constexpr int32_t NOSWITCHFLAG = 4;

struct STATE {
    bool HOOKED = false;  // the exit hook is registered
    bool CLOSED = false;  // the exit hook has run
    bool ATTACHED = false;
    PLATFORM::IMAGEOWNER SCREEN;
    std::unique_ptr<uint32_t[]> RGBA;  // the screen as last put on the canvas
    bool STALE = true;           // the canvas does not show RGBA
    std::string TITLE;
    std::string MODEERROR;  // why the last mode gave no screen
    int32_t FLAGS = 0;
    bool WANTFULLSCREEN = false;  // flag 1, waiting for the user's first press
    bool SWALLOWENTER = false;    // the release of an Alt+Enter that switched
    PLATFORM::WINDOWMAPPING MAPPING;

    int32_t LASTMOVEX = 0;
    int32_t LASTMOVEY = 0;
    int32_t WHEELZ = 0;
    int32_t WHEELW = 0;
    int32_t POINTERX = 0;
    int32_t POINTERY = 0;
    int32_t BUTTONS = 0;
    int32_t WHEEL = 0;
    int32_t CLIP = 0;

    bool TEXTON = false;
    bool PADSON = false;
    std::array<WEBPAD, WEBPADSLOTS> PADS{};     // each slot as last reported to the game
    std::array<int32_t, WEBPADSLOTS> PADNUMBER{};  // the engine's number of the pad in a slot, 0 for none
    int32_t NEXTPADSLOT = 0;                    // where the next look at the pads starts
    double PADSLOOKEDAT = -1e9;                 // performance.now() of the last look

    PLATFORM::PENDINGEVENTS PENDING;
    std::vector<uint32_t> MODES;
    size_t NEXTMODE = 0;
    PLATFORM::RANDOMGENERATOR RANDOM;
    REPLAY::WRITER RECORDER;
    double LASTREADING = 0.0;  // the clock as the game last read it
};

void RELEASE();

// Built on first use and never destroyed, so that a platform call from some
// other global's destructor still finds it; the exit hook lets go of the page.
STATE& S() {
    static STATE& ST = []() -> STATE& {
        STATE& FIRST = LASTING<STATE>();
        (void)BRIDGELINKED();
        FIRST.HOOKED = std::atexit(RELEASE) == 0;
        // a page that asks for a recording gets one from the first call on
        if (orvex_web_record_requested()) FIRST.RECORDER.OPEN(WEBPLATFORM::RECORDINGFILE);
        return FIRST;
    }();
    return ST;
}

void RELEASE() {
    auto& ST = S();
    ST.CLOSED = true;
    ST.RECORDER.CLOSE();
    ST.SCREEN.reset();
    ST.RGBA.reset();
    std::vector<uint32_t>().swap(ST.MODES);
    orvex_web_detach();
}

PLATFORM::SCALEMODE SCALING() {
    return S().FLAGS & WEBPLATFORM::INTEGERSCALING ? PLATFORM::SCALEMODE::INTEGER : PLATFORM::SCALEMODE::FIT;
}

bool ISFULLSCREEN() {
    WINDOWBOX BOX;
    orvex_web_layout(&BOX);
    return BOX.FULLSCREEN != 0;
}

// The picture's place in the window as the page now lays it out; the window
// is measured in device pixels, which are both the pointer's units and the
// output's.
void UPDATEVIEW() {
    auto& ST = S();
    if (!ST.SCREEN) return;
    WINDOWBOX BOX;
    orvex_web_layout(&BOX);
    const auto W = static_cast<int32_t>(ST.SCREEN->width);
    const auto H = static_cast<int32_t>(ST.SCREEN->height);
    ST.MAPPING = PLATFORM::MAPWINDOW(W, H, BOX.W, BOX.H, BOX.W, BOX.H, SCALING());
    const PLATFORM::VIEWRECT& V = ST.MAPPING.VIEW;
    orvex_web_place(V.X, V.Y, V.W, V.H);
    ST.STALE = true;
}

std::pair<int32_t, int32_t> TOSCREEN(int32_t X, int32_t Y) { return PLATFORM::TOSCREEN(S(), X, Y); }

bool SWITCHFULLSCREEN() {
    if (!S().SCREEN) return false;
    return orvex_web_fullscreen(ISFULLSCREEN() ? 0 : 1) != 0;
}

// ---- Presentation ----------------------------------------------------------------

// The screen's pixels (0xAARRGGBB words) in the canvas's byte order R, G, B,
// A, with alpha 255 since the page shows no transparency; true when
// anything differs from what RGBA held.
bool CONVERT(const gfx_image* IMG, uint32_t* __restrict OUT) {
    uint32_t DIFF = 0;
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        const auto* __restrict ROW = reinterpret_cast<const uint32_t*>(PLATFORM::IMAGEROW(IMG, Y));
        uint32_t* __restrict TO = OUT + static_cast<size_t>(Y) * IMG->width;
        for (uint32_t X = 0; X < IMG->width; ++X) {
            const uint32_t P = ROW[X];
            const uint32_t V = 0xFF000000u | (P & 0x0000FF00u) | ((P >> 16) & 0xFFu) | ((P & 0xFFu) << 16);
            DIFF |= TO[X] ^ V;
            TO[X] = V;
        }
    }
    return DIFF != 0;
}

void PRESENT() {
    auto& ST = S();
    if (!ST.SCREEN || !orvex_web_frame_due()) return;
    const gfx_image* IMG = ST.SCREEN.get();
    const bool CHANGED = CONVERT(IMG, ST.RGBA.get());
    if (!CHANGED && !ST.STALE) return;
    orvex_web_present(ST.RGBA.get(), static_cast<int32_t>(IMG->width), static_cast<int32_t>(IMG->height));
    ST.STALE = false;
}

// ---- Events ------------------------------------------------------------------------

using PLATFORM::MAKE;
using PLATFORM::PADEVENT;

// The engine's button of a DOM MouseEvent.button.
int32_t ENGINEBUTTON(int32_t DOMBUTTON) {
    constexpr int32_t BUTTONS[] = {1, 3, 2, 4, 5};  // left, middle, right, back, forward
    return DOMBUTTON >= 0 && DOMBUTTON < 5 ? BUTTONS[DOMBUTTON] : 0;
}

void TRANSLATEKEY(const RAWEVENT& R) {
    auto& ST = S();
    const bool DOWN = R.KIND == static_cast<int32_t>(RAWKIND::KEYDOWN);
    const int32_t CODE = SET1SCANCODE(R.CODE);
    if (std::string_view(R.CODE) == "Enter" && !(ST.FLAGS & NOSWITCHFLAG)) {
        // Alt+Enter belongs to the platform: it switches modes and the game never sees it
        if (DOWN && (R.B & RAWALT)) {
            if (!R.A) SWITCHFULLSCREEN();
            ST.SWALLOWENTER = true;
            return;
        }
        if (!DOWN && std::exchange(ST.SWALLOWENTER, false)) return;
    }
    const int32_t CHARACTER = KEYASCII(R.KEY);
    if (CODE == 0 && CHARACTER == 0) return;  // nothing the engine could report
    EVENT E = MAKE(!DOWN ? INPUTEVENT::KEYRELEASE : R.A ? INPUTEVENT::KEYREPEAT : INPUTEVENT::KEYPRESS);
    E.SCANCODE = CODE;
    E.ASCII = CHARACTER;
    E.PREFIX = SET1PREFIX(R.CODE);
    ST.PENDING.PUSH(E);
}

void PUSHPENDING(const EVENT& E) { S().PENDING.PUSH(E); }

void PUSHMOVE(int32_t X, int32_t Y) {
    auto& ST = S();
    EVENT E = MAKE(INPUTEVENT::MOUSEMOVE);
    E.X = X;
    E.Y = Y;
    E.DX = static_cast<int32_t>(int64_t{X} - ST.LASTMOVEX);
    E.DY = static_cast<int32_t>(int64_t{Y} - ST.LASTMOVEY);
    ST.LASTMOVEX = X;
    ST.LASTMOVEY = Y;
    ST.PENDING.PUSH(E);
}

void TRANSLATEBUTTON(const RAWEVENT& R) {
    PLATFORM::PUSHBUTTON(S(), ENGINEBUTTON(R.A), R.KIND == static_cast<int32_t>(RAWKIND::BUTTONDOWN), R.B);
}

void TRANSLATEWHEEL(const RAWEVENT& R) { PLATFORM::PUSHWHEEL(S(), R.A, R.B); }

void TRANSLATE(const RAWEVENT& R) {
    auto& ST = S();
    const auto KIND = static_cast<RAWKIND>(R.KIND);
    const bool PRESS = KIND == RAWKIND::KEYDOWN || KIND == RAWKIND::BUTTONDOWN;
    if (PRESS && std::exchange(ST.WANTFULLSCREEN, false)) orvex_web_fullscreen(1);  // the user's first press
    switch (KIND) {
        case RAWKIND::KEYDOWN:
        case RAWKIND::KEYUP: TRANSLATEKEY(R); break;
        case RAWKIND::MOVE: {
            const auto [X, Y] = TOSCREEN(R.A, R.B);
            PUSHMOVE(X, Y);
            break;
        }
        case RAWKIND::BUTTONDOWN:
        case RAWKIND::BUTTONUP: TRANSLATEBUTTON(R); break;
        case RAWKIND::WHEEL: TRANSLATEWHEEL(R); break;
        case RAWKIND::ENTER:
        case RAWKIND::LEAVE: {
            EVENT E = MAKE(KIND == RAWKIND::ENTER ? WINDOWEVENT::WINDOWMOUSEENTER : WINDOWEVENT::WINDOWMOUSELEAVE);
            E.X = ST.LASTMOVEX;
            E.Y = ST.LASTMOVEY;
            ST.PENDING.PUSH(E);
            break;
        }
        case RAWKIND::FOCUS: ST.PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWFOCUS)); break;
        case RAWKIND::BLUR: ST.PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWBLUR)); break;
        case RAWKIND::LAYOUT: UPDATEVIEW(); break;
        case RAWKIND::TEXT:
            if (ST.TEXTON) PLATFORM::TEXTINPUTEVENTS(R.KEY, PUSHPENDING);
            break;
        default: break;
    }
}

// ---- Game pads -----------------------------------------------------------------------

// What changed on the pad in SLOT since the game last heard of it, as
// events: a new pad is numbered and reported with its held buttons and
// moved axes, a lost one is reported gone.
void PADCHANGES(size_t SLOT, const WEBPAD& NOW) {
    auto& ST = S();
    WEBPAD& WAS = ST.PADS[SLOT];
    int32_t& NUMBER = ST.PADNUMBER[SLOT];
    if (NOW.CONNECTED && !NUMBER) {
        for (int32_t N = 1; N <= INPUT::MAXPADS && !NUMBER; ++N) {
            if (std::find(ST.PADNUMBER.begin(), ST.PADNUMBER.end(), N) == ST.PADNUMBER.end()) NUMBER = N;
        }
        if (!NUMBER) return;  // every number is taken
        WAS = WEBPAD{};
        ST.PENDING.PUSH(PADEVENT(INPUTEVENT::PADCONNECT, NUMBER, 0, NOW.FEATURES));
    } else if (!NOW.CONNECTED && NUMBER) {
        ST.PENDING.PUSH(PADEVENT(INPUTEVENT::PADDISCONNECT, NUMBER, 0, 0));
        NUMBER = 0;
        WAS = WEBPAD{};
        return;
    }
    if (!NUMBER) return;
    for (int32_t B = 1; B <= INPUT::PADBUTTONS; ++B) {
        const int32_t BIT = 1 << (B - 1);
        if ((WAS.BUTTONS ^ NOW.BUTTONS) & BIT) {
            ST.PENDING.PUSH(PADEVENT(NOW.BUTTONS & BIT ? INPUTEVENT::PADBUTTONPRESS : INPUTEVENT::PADBUTTONRELEASE,
                                     NUMBER, B, 0));
        }
    }
    for (int32_t A = 0; A < INPUT::PADAXES; ++A) {
        if (WAS.AXES[A] != NOW.AXES[A]) ST.PENDING.PUSH(PADEVENT(INPUTEVENT::PADAXISMOTION, NUMBER, A + 1, NOW.AXES[A]));
    }
    WAS = NOW;
}

// One look at the pads: the first slot, from where the last look stopped,
// whose pad changed (at most 28 events, which the pending queue holds).
// Browsers sample pads a few hundred times a second, so a look comes at most
// every 2 ms; the loop turning faster would only find the same state again.
void LOOKATPADS() {
    auto& ST = S();
    const double NOWMS = orvex_web_now();
    if (NOWMS - ST.PADSLOOKEDAT < 2.0) return;
    ST.PADSLOOKEDAT = NOWMS;
    std::array<WEBPAD, WEBPADSLOTS> NOW{};
    orvex_web_pads(NOW.data());
    for (int32_t I = 0; I < WEBPADSLOTS; ++I) {
        const auto SLOT = static_cast<size_t>((ST.NEXTPADSLOT + I) % WEBPADSLOTS);
        const WEBPAD& P = NOW[SLOT];
        const WEBPAD& WAS = ST.PADS[SLOT];
        const bool CHANGED = (P.CONNECTED != 0) != (ST.PADNUMBER[SLOT] != 0) || P.BUTTONS != WAS.BUTTONS ||
                             !std::equal(std::begin(P.AXES), std::end(P.AXES), std::begin(WAS.AXES));
        if (!CHANGED) continue;
        PADCHANGES(SLOT, P);
        ST.NEXTPADSLOT = static_cast<int32_t>(SLOT + 1) % WEBPADSLOTS;
        return;
    }
}

void FORGETPADS() {
    auto& ST = S();
    ST.PADS = {};
    ST.PADNUMBER = {};
    ST.PADSLOOKEDAT = -1e9;  // the next poll looks at once
}

void APPLY(const EVENT& E) { PLATFORM::APPLYTOPOINTER(S(), E); }

}  // namespace

}  // namespace ORVEX::WEBBACKEND

// ---- The platform functions --------------------------------------------------------

using ORVEX::WEBBACKEND::S;

namespace {

void SETMODE(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags) {
    namespace B = ORVEX::WEBBACKEND;
    auto& ST = S();
    ST.SCREEN.reset();
    ST.PENDING.CLEAR();
    ST.SWALLOWENTER = false;
    ST.FLAGS = flags;
    ST.MODEERROR.clear();
    if (ST.CLOSED) {
        ST.MODEERROR = "the platform has shut down";
        return;
    }
    const char* WHY = nullptr;
    ORVEX::PLATFORM::IMAGEOWNER IMG = ORVEX::PLATFORM::NEWSCREEN(width, height, depth, pages, WHY);
    if (!IMG) {
        ST.MODEERROR = WHY;
        return;
    }
    if (!orvex_web_attach(width, height)) {
        ST.MODEERROR = "the page has no canvas to draw on";
        return;
    }
    const size_t PIXELS = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<uint32_t[]> RGBA(new (std::nothrow) uint32_t[PIXELS]);
    if (!RGBA) {
        ST.MODEERROR = "not enough memory for the canvas's pixels";
        return;
    }
    std::fill_n(RGBA.get(), PIXELS, 0xFF000000u);
    ST.SCREEN = std::move(IMG);
    ST.RGBA = std::move(RGBA);
    ST.ATTACHED = true;
    orvex_web_window(width, height, (flags & ORVEX::WEBPLATFORM::RESIZABLE) != 0);
    if (!ST.TITLE.empty()) orvex_web_title(ST.TITLE.c_str());
    B::UPDATEVIEW();
    ST.WANTFULLSCREEN = (flags & B::FULLSCREENFLAG) != 0 && !B::ISFULLSCREEN();
    // the page cannot tell where the pointer is before it moves
    ST.LASTMOVEX = ST.POINTERX = 0;
    ST.LASTMOVEY = ST.POINTERY = 0;
}

}  // namespace

void gfx_set_mode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t /*refresh*/) {
    auto& ST = S();
    SETMODE(width, height, depth, pages, flags);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.MODE({width, height, flags, ST.POINTERX, ST.POINTERY});
}

gfx_image* gfx_screen_buffer() { return S().SCREEN.get(); }

const char* gfx_error() { return S().MODEERROR.c_str(); }

void gfx_set_title(const char* text) {
    auto& ST = S();
    if (ST.CLOSED) return;
    ST.TITLE = text ? text : "";
    if (ST.ATTACHED) orvex_web_title(ST.TITLE.c_str());
}

void gfx_lock() {}

void gfx_unlock(int32_t, int32_t) {
    auto& ST = S();
    if (ST.SCREEN && ST.RECORDER.ISOPEN()) ST.RECORDER.FRAME(ORVEX::REPLAY::FRAMEHASH(ST.SCREEN.get()));
    ORVEX::WEBBACKEND::PRESENT();
}

int32_t gfx_poll_event(ORVEX::ENGINE::EVENT* event) {
    namespace B = ORVEX::WEBBACKEND;
    auto& ST = S();
    if (!event) return 0;
    ORVEX::ENGINE::EVENT TAKEN{};
    const auto TAKE = [&] {
        bool GOT = ST.PENDING.POP(TAKEN);
        // text parts left over when the game stopped text entry are not handed out
        while (GOT && !ORVEX::PLATFORM::DELIVERABLE(TAKEN, ST.TEXTON, ST.PADSON)) GOT = ST.PENDING.POP(TAKEN);
        return GOT;
    };
    bool GOT = TAKE();
    B::RAWEVENT RAW;
    // raw events the engine has no kind for are skipped until one translates
    while (!GOT && ST.ATTACHED && orvex_web_take(&RAW)) {
        RAW.CODE[sizeof RAW.CODE - 1] = 0;
        RAW.KEY[sizeof RAW.KEY - 1] = 0;
        B::TRANSLATE(RAW);
        GOT = TAKE();
    }
    if (!GOT && ST.PADSON) {
        B::LOOKATPADS();
        GOT = TAKE();
    }
    if (!GOT) return 0;
    B::APPLY(TAKEN);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.EVENT(TAKEN);
    *event = TAKEN;
    return 1;
}

uint32_t gfx_list_modes(int32_t depth) {
    auto& ST = S();
    if (depth == 32) {
        // a page cannot change the display's mode: its own size is the one full-screen mode
        ST.MODES.clear();
        ST.NEXTMODE = 0;
        int32_t W = 0;
        int32_t H = 0;
        orvex_web_display(&W, &H);
        if (W > 0 && H > 0 && W <= 0xFFFF && H <= 0xFFFF) {
            ST.MODES.push_back(static_cast<uint32_t>(W) << 16 | static_cast<uint32_t>(H));
        }
    } else if (depth != 0) {
        return 0;
    }
    return ST.NEXTMODE < ST.MODES.size() ? ST.MODES[ST.NEXTMODE++] : 0;
}

void gfx_get_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
    ORVEX::PLATFORM::REPORTPOINTER(S(), x, y, wheel, buttons, clip);
}

void gfx_set_mouse(int32_t x, int32_t y, int32_t cursor, int32_t clip) {
    auto& ST = S();
    if (cursor == 0 || cursor == 1) orvex_web_cursor(cursor);
    if (clip == 0 || clip == 1) ST.CLIP = clip;
    if (!ST.SCREEN || (x == ST.POINTERX && y == ST.POINTERY)) return;
    ST.POINTERX = x;
    ST.POINTERY = y;
    ORVEX::WEBBACKEND::PUSHMOVE(x, y);
}

void gfx_text_input(int32_t on, int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/) { S().TEXTON = on != 0; }

void gfx_pad_enable(int32_t on) {
    auto& ST = S();
    if (ST.CLOSED) return;
    ST.PADSON = on != 0;
    // pads are reported afresh every time they are turned on
    ORVEX::WEBBACKEND::FORGETPADS();
}

int32_t gfx_pad_rumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds) {
    const auto& NUMBERS = S().PADNUMBER;
    if (pad < 1 || pad > ORVEX::INPUT::MAXPADS) return 0;
    const auto SLOT = std::find(NUMBERS.begin(), NUMBERS.end(), pad);
    if (SLOT == NUMBERS.end()) return 0;
    const auto STRENGTH = [](int32_t V) { return std::clamp(V, 0, 65535); };
    return orvex_web_rumble(static_cast<int32_t>(SLOT - NUMBERS.begin()), STRENGTH(low), STRENGTH(high),
                            std::max(milliseconds, 0));
}

double sys_timer() {
    static const double EPOCH = orvex_web_now();
    const double NOW = (orvex_web_now() - EPOCH) / 1000.0;
    auto& ST = S();
    ST.LASTREADING = NOW;
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.TIMER(NOW);
    // sound is mixed on these readings only, so that a replay, which gets the
    // same readings, mixes the same blocks in the same turns
    ORVEX::WEBBACKEND::SOUNDCLOCK(NOW);
    return NOW;
}

void sys_sleep(int32_t milliseconds, int32_t /*flag*/) {
    if (milliseconds > 0) orvex_web_sleep(milliseconds);
}

void sys_randomize(double seed, int32_t /*algorithm*/) {
    auto& ST = S();
    ST.RANDOM.SEED(seed);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.SEED(seed);
}

double sys_random(int32_t n) { return n == 0 ? S().RANDOM.PREVIOUS() : S().RANDOM.NEXT(); }

// ---- Beyond the platform interface (WEBPLATFORM.h) ------------------------------------

namespace ORVEX::WEBPLATFORM {

bool TOGGLEFULLSCREEN() { return WEBBACKEND::SWITCHFULLSCREEN(); }

bool ISFULLSCREEN() { return WEBBACKEND::S().SCREEN && WEBBACKEND::ISFULLSCREEN(); }

bool RECORD(const std::string& FILE) {
    auto& ST = WEBBACKEND::S();
    if (ST.CLOSED || !ST.RECORDER.OPEN(FILE)) return false;
    if (ST.SCREEN) {
        ST.RECORDER.MODE({static_cast<int32_t>(ST.SCREEN->width), static_cast<int32_t>(ST.SCREEN->height), ST.FLAGS,
                          ST.POINTERX, ST.POINTERY});
    }
    int32_t RATE = 0, CHANNELS = 0, FRAMES = 0;
    snd_format(&RATE, &CHANNELS, &FRAMES, nullptr);
    if (RATE != 0) ST.RECORDER.SOUNDOPEN(RATE, CHANNELS, FRAMES, false);
    return true;
}

bool STOPRECORDING() { return WEBBACKEND::S().RECORDER.CLOSE(); }

}  // namespace ORVEX::WEBPLATFORM

// ---- What the sound output asks of the backend (WEBAUDIO.h) ---------------------------

namespace ORVEX::WEBBACKEND {

double LASTREADING() { return S().LASTREADING; }

void SOUNDOPENED(int32_t RATE, int32_t CHANNELS, int32_t FRAMES) {
    auto& ST = S();
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.SOUNDOPEN(RATE, CHANNELS, FRAMES, false);
}

void SOUNDMIXED(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS) {
    auto& ST = S();
    if (!ST.RECORDER.ISOPEN()) return;
    const auto N = static_cast<uint32_t>(FRAMES);
    ST.RECORDER.SOUNDBLOCK(REPLAY::SOUNDHASH(SAMPLES, N, static_cast<uint32_t>(CHANNELS)), N);
}

}  // namespace ORVEX::WEBBACKEND
