// The SDL2 window backend: the screen is a 32-bit gfx_image in memory that
// gfx_unlock copies to the window; input comes from SDL's event queue,
// translated into the engine's EVENT record one event per poll.
//
// Presentation: an SDL window surface without the accelerated texture
// framebuffer is the fast path (on an X server a 640x480 frame goes out in
// about 0.2 ms, against 1.5 ms and more through the 2D renderer); where the
// video driver offers no window surface the renderer with a streaming
// texture takes over. Neither waits for vertical sync: the loop turns about
// every millisecond and takes one event per turn, so a blocking present
// would hold input back. Instead a frame goes out at most once per display
// refresh, and only when the picture changed since the last one. When the
// window surface shows the screen pixel for pixel, it is itself the record
// of the last frame: each screen row is compared with the surface's row and
// copied only when it differs, and the window is told to update only the
// rows that changed. (The game may write into the screen buffer itself, so
// the rows are compared rather than taken from the drawing calls.)
//
// Full screen (flag 1, or Alt+Enter unless flag 4) switches the display to
// its closest mode; when that mode is larger than the screen the picture is
// scaled to fit inside black bands, and pointer positions stay in screen
// pixels. Alt+Enter itself never reaches the game.
//
// Scaling (SDLPLATFORM.h): flag 8 makes the window resizable with the
// picture scaled to fit, flag 16 scales by whole factors only; with either,
// full screen covers the desktop at its own resolution instead of switching
// modes. The window is high-DPI aware: the picture is placed in the output's
// pixels and pointer positions, which come in window units (points), are
// mapped through the same placement (platform/common/SCALING.h), so what the
// game is told and what it sees agree to the pixel.
//
// Mouse double click: a press that SDL counts as the second (fourth, …) click
// of a run comes out as MOUSEBUTTONPRESS followed by MOUSEBUTTONDOUBLECLICK,
// so press and release always pair up. Wheel positions Z and W are running
// sums of SDL's wheel steps: Z grows when the wheel turns away from the user,
// W when it turns right. A run of consecutive pointer moves in SDL's queue is
// taken as one move to the last position (DX, DY cover the whole run), so a
// fast mouse cannot pile up events faster than the loop takes them.
//
// Text entry (SDL_StartTextInput) and game controllers are off until the
// game turns them on. Typed text and an input method's composition come out
// in parts of 12 bytes, one event each (platform/common/TEXTEVENTS.h). Pads
// take numbers 1 to 8 in the order they connect; a run of axis motions in
// SDL's queue comes out as one motion per axis, the last one, for the same
// reason as the pointer's moves.
//
// The pointer's place when a mode is set is the system's own (its global
// position seen from the window), not SDL's record of it, which stays at
// (0, 0) until SDL has seen the pointer over the window.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../engine/PLATFORM.h"
#include "../../engine/LASTING.h"
#include "../common/BACKEND.h"
#include "../common/RANDOM.h"
#include "../common/REPLAY.h"
#include "../common/SCALING.h"
#include "../common/TEXTEVENTS.h"
#include "SDLKEYS.h"
#include "SDLPLATFORM.h"

namespace ORVEX::SDLBACKEND {

namespace {

using ENGINE::EVENT;
using ENGINE::INPUTEVENT;
using ENGINE::WINDOWEVENT;

constexpr int32_t FULLSCREENFLAG = 1;
constexpr int32_t NOSWITCHFLAG = 4;
constexpr int32_t SCALINGFLAGS = SDLPLATFORM::RESIZABLE | SDLPLATFORM::INTEGERSCALING;

using PLATFORM::IMAGEDELETER;

using PLATFORM::PENDINGEVENTS;

struct STATE {
    bool VIDEO = false;   // SDL's video subsystem is up
    bool HOOKED = false;  // the exit hook is registered
    bool CLOSED = false;  // the exit hook has run; no new window after that
    SDL_Window* WINDOW = nullptr;
    SDL_Renderer* RENDERER = nullptr;  // only when the window has no surface
    SDL_Texture* TEXTURE = nullptr;
    std::unique_ptr<gfx_image, IMAGEDELETER> SCREEN;
    std::string TITLE;
    std::string MODEERROR;   // why the last mode gave no window
    std::string VIDEOERROR;  // why SDL's video did not come up
    int32_t FLAGS = 0;
    bool FULLSCREEN = false;
    int WINDOWX = SDL_WINDOWPOS_CENTERED;  // where the window was before full screen
    int WINDOWY = SDL_WINDOWPOS_CENTERED;
    int WINDOWW = 0;  // and its size
    int WINDOWH = 0;
    bool SWALLOWENTER = false;  // the release of an Alt+Enter that switched modes
    PLATFORM::WINDOWMAPPING MAPPING;  // the picture in the window, for the pointer

    // Presentation
    std::vector<uint8_t> LASTFRAME;  // the screen's pixels as last presented, where the surface cannot tell
    std::vector<SDL_Rect> CHANGED;   // the rows a present updates
    bool STALE = true;               // the window does not show the last frame
    bool CHECKED = false;
    uint64_t LASTCHECK = 0;  // performance counter at the last look at the screen
    uint64_t INTERVAL = 0;   // performance counter ticks per display refresh

    // Pointer as the translated events have it (DX, DY, enter and leave)
    int32_t LASTMOVEX = 0;
    int32_t LASTMOVEY = 0;
    int32_t WHEELZ = 0;
    int32_t WHEELW = 0;
    // Pointer as the events taken so far leave it (gfx_get_mouse)
    int32_t POINTERX = 0;
    int32_t POINTERY = 0;
    int32_t BUTTONS = 0;
    int32_t WHEEL = 0;
    int32_t CURSOR = -1;  // 1 shown, 0 hidden, -1 as SDL has it
    int32_t CLIP = 0;

    bool TEXTON = false;  // text entry
    bool PADSON = false;  // SDL's game controller subsystem is up
    std::array<SDL_GameController*, INPUT::MAXPADS + 1> PADS{};  // by pad number

    PENDINGEVENTS PENDING;
    std::vector<uint32_t> MODES;
    size_t NEXTMODE = 0;
    PLATFORM::RANDOMGENERATOR RANDOM;
    REPLAY::WRITER RECORDER;
};

// The backend's state, built on first use and never destroyed, so that a
// platform call from some other global's destructor still finds it; the exit
// hook releases SDL and the buffers it holds.
STATE& S() { return LASTING<STATE>(); }

void DROPRENDERER() {
    auto& ST = S();
    if (ST.TEXTURE) SDL_DestroyTexture(ST.TEXTURE);
    if (ST.RENDERER) SDL_DestroyRenderer(ST.RENDERER);
    ST.TEXTURE = nullptr;
    ST.RENDERER = nullptr;
}

void CLOSEWINDOW() {
    auto& ST = S();
    DROPRENDERER();
    if (ST.WINDOW) SDL_DestroyWindow(ST.WINDOW);
    ST.WINDOW = nullptr;
    ST.FULLSCREEN = false;
    ST.WINDOWX = ST.WINDOWY = SDL_WINDOWPOS_CENTERED;
}

// Calls into the window system that are under way. Xlib ends the process
// from inside such a call when the display's connection breaks; the exit
// hook must then leave the window system alone, or it waits forever on the
// dead connection.
int SYSTEMCALLS = 0;
struct SYSTEMCALL {
    SYSTEMCALL() noexcept { ++SYSTEMCALLS; }
    ~SYSTEMCALL() { --SYSTEMCALLS; }
    SYSTEMCALL(const SYSTEMCALL&) = delete;
    SYSTEMCALL& operator=(const SYSTEMCALL&) = delete;
};

void CLOSEPADS() {
    auto& ST = S();
    for (SDL_GameController*& PAD : ST.PADS) {
        if (PAD) SDL_GameControllerClose(PAD);
        PAD = nullptr;
    }
    if (ST.PADSON) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ST.PADSON = false;
}

void RELEASE() {
    if (SYSTEMCALLS > 0) return;
    auto& ST = S();
    ST.CLOSED = true;
    ST.RECORDER.CLOSE();
    CLOSEPADS();
    CLOSEWINDOW();
    ST.SCREEN.reset();
    std::vector<uint8_t>().swap(ST.LASTFRAME);
    std::vector<SDL_Rect>().swap(ST.CHANGED);
    std::vector<uint32_t>().swap(ST.MODES);
    std::string().swap(ST.TITLE);
    if (ST.VIDEO) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ST.VIDEO = false;
    SDL_Quit();
}

// An invisible video driver that nobody asked for by name.
bool INVISIBLEDRIVER() {
    const char* DRIVER = SDL_GetCurrentVideoDriver();
    if (!DRIVER) return true;
    const std::string NAME = DRIVER;
    if (NAME != "offscreen" && NAME != "dummy") return false;
    const char* ASKED = SDL_getenv("SDL_VIDEODRIVER");
    return !ASKED || NAME != ASKED;
}

// Whether a Wayland compositor could be reached at all, as libwayland looks
// for one: a socket handed over, an absolute socket path, or a runtime
// directory to find the socket in.
bool WAYLANDREACHABLE() {
    const char* DISPLAY = SDL_getenv("WAYLAND_DISPLAY");
    const char* RUNTIME = SDL_getenv("XDG_RUNTIME_DIR");
    return SDL_getenv("WAYLAND_SOCKET") || (DISPLAY && DISPLAY[0] == '/') || (RUNTIME && RUNTIME[0] == '/');
}

// SDL tries its drivers in turn, and libwayland prints a line to stderr when
// it has no runtime directory; so when nobody chose a driver and Wayland
// cannot be reached, it is left out of the list SDL tries.
void SKIPUNREACHABLEWAYLAND() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || WAYLANDREACHABLE()) return;
    std::string DRIVERS;
    for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
        const char* NAME = SDL_GetVideoDriver(I);
        if (!NAME || std::strcmp(NAME, "wayland") == 0) continue;
        if (!DRIVERS.empty()) DRIVERS += ',';
        DRIVERS += NAME;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, DRIVERS.c_str());
}

// Which display could not be reached, as the user set it up.
std::string UNREACHABLEDISPLAY() {
    for (const char* VARIABLE : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* NAME = SDL_getenv(VARIABLE);
        if (NAME && *NAME) return std::string("cannot reach the display \"") + NAME + "\"";
    }
    return "no display: DISPLAY and WAYLAND_DISPLAY are unset";
}

bool VIDEOUP() {
    auto& ST = S();
    if (ST.VIDEO) return true;
    ST.VIDEOERROR.clear();
    if (ST.CLOSED) {
        ST.VIDEOERROR = "the platform has shut down";
        return false;
    }
    SDL_SetMainReady();
    // Normal priority: the user's SDL_* environment variables still win.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // One close request per click: without this SDL adds SDL_QUIT to the
    // window's close event, and a game that refused the first would be asked twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows: window sizes in scaled points and the picture in real pixels,
    // as on other high-DPI systems, instead of a blurred bitmap stretch.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // A composition of any length in one event, instead of one cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SKIPUNREACHABLEWAYLAND();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ST.VIDEOERROR = std::string("no video: ") + SDL_GetError();
        return false;
    }
    if (INVISIBLEDRIVER()) {
        // Without a display SDL falls back to drivers that show nothing; a
        // game would then run where nobody can see or close it.
        ST.VIDEOERROR = UNREACHABLEDISPLAY();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    ST.VIDEO = true;
    if (!ST.HOOKED) ST.HOOKED = std::atexit(RELEASE) == 0;
    if (ST.CURSOR >= 0) SDL_ShowCursor(ST.CURSOR ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

PLATFORM::SCALEMODE SCALING() {
    return S().FLAGS & SDLPLATFORM::INTEGERSCALING ? PLATFORM::SCALEMODE::INTEGER : PLATFORM::SCALEMODE::FIT;
}

// Where the screen lands in an OUTW x OUTH output (letterboxed when the sizes differ).
PLATFORM::VIEWRECT PLACE(int32_t SCREENW, int32_t SCREENH, int32_t OUTW, int32_t OUTH) {
    return PLATFORM::PLACEPICTURE(SCREENW, SCREENH, OUTW, OUTH, SCALING());
}

// The size of what the picture is drawn into, in pixels.
std::pair<int, int> OUTPUTSIZE() {
    auto& ST = S();
    int W = 0;
    int H = 0;
    if (ST.RENDERER) {
        SDL_GetRendererOutputSize(ST.RENDERER, &W, &H);
    } else if (SDL_Surface* OUT = SDL_GetWindowSurface(ST.WINDOW)) {
        W = OUT->w;
        H = OUT->h;
    }
    return {W, H};
}

void UPDATEVIEW() {
    auto& ST = S();
    if (!ST.WINDOW || !ST.SCREEN) return;
    int W = 0;
    int H = 0;
    SDL_GetWindowSize(ST.WINDOW, &W, &H);
    const auto [OUTW, OUTH] = OUTPUTSIZE();
    ST.MAPPING = PLATFORM::MAPWINDOW(static_cast<int32_t>(ST.SCREEN->width), static_cast<int32_t>(ST.SCREEN->height),
                                     W, H, OUTW, OUTH, SCALING());
}

// Keeps the pointer mapping on the output the picture was just drawn into.
void FOLLOWOUTPUT(int OUTW, int OUTH) {
    const auto& M = S().MAPPING;
    if (M.OUTW != OUTW || M.OUTH != OUTH) UPDATEVIEW();
}

// Window units to screen pixels and back.
std::pair<int32_t, int32_t> TOSCREEN(int32_t X, int32_t Y) { return PLATFORM::TOSCREEN(S(), X, Y); }
std::pair<int32_t, int32_t> TOWINDOW(int32_t X, int32_t Y) {
    const auto& ST = S();
    if (!ST.SCREEN) return {X, Y};
    return PLATFORM::SCREENTOWINDOW(ST.MAPPING, X, Y);
}

void UPDATEINTERVAL() {
    auto& ST = S();
    SDL_DisplayMode MODE{};
    const int DISPLAY = ST.WINDOW ? std::max(0, SDL_GetWindowDisplayIndex(ST.WINDOW)) : 0;
    int RATE = SDL_GetCurrentDisplayMode(DISPLAY, &MODE) == 0 ? MODE.refresh_rate : 0;
    if (RATE <= 0) RATE = 60;  // drivers that do not know (virtual displays)
    ST.INTERVAL = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(RATE);
}

// After the window's size or mode changed: it needs a fresh full picture.
void WINDOWCHANGED() {
    auto& ST = S();
    UPDATEVIEW();
    UPDATEINTERVAL();
    ST.STALE = true;
    ST.CHECKED = false;
}

bool MAKERENDERER() {
    auto& ST = S();
    DROPRENDERER();
    ST.RENDERER = SDL_CreateRenderer(ST.WINDOW, -1, 0);
    if (ST.RENDERER) {
        ST.TEXTURE = SDL_CreateTexture(ST.RENDERER, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       static_cast<int>(ST.SCREEN->width), static_cast<int>(ST.SCREEN->height));
    }
    if (!ST.TEXTURE) {
        DROPRENDERER();
        return false;
    }
    SDL_SetTextureBlendMode(ST.TEXTURE, SDL_BLENDMODE_NONE);
    return true;
}

// Chooses the presentation path for the window at the screen's current size.
bool PREPAREOUTPUT() {
    auto& ST = S();
    if (!ST.RENDERER && SDL_GetWindowSurface(ST.WINDOW)) return true;
    return MAKERENDERER();
}

// A scaled game covers the desktop as it is; others switch the display's mode.
Uint32 FULLSCREENKIND() {
    return S().FLAGS & SCALINGFLAGS ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{SDL_WINDOW_FULLSCREEN};
}

bool OPENWINDOW(int32_t W, int32_t H, bool FULLSCREEN) {
    auto& ST = S();
    const bool RESIZABLE = (ST.FLAGS & SDLPLATFORM::RESIZABLE) != 0;
    if (ST.WINDOW) {
        // a new mode for the open window
        if (ST.FULLSCREEN) SDL_SetWindowFullscreen(ST.WINDOW, 0);
        ST.FULLSCREEN = false;
        SDL_SetWindowResizable(ST.WINDOW, RESIZABLE ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(ST.WINDOW, W, H);
        SDL_SetWindowPosition(ST.WINDOW, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        if (FULLSCREEN && SDL_SetWindowFullscreen(ST.WINDOW, FULLSCREENKIND()) != 0) return false;
    } else {
        const Uint32 FLAGS = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI |
                             (RESIZABLE ? Uint32{SDL_WINDOW_RESIZABLE} : Uint32{0}) |
                             (FULLSCREEN ? FULLSCREENKIND() : Uint32{0});
        ST.WINDOW = SDL_CreateWindow(ST.TITLE.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, FLAGS);
        if (!ST.WINDOW) return false;
        // key events carry their characters; SDL's separate text input (and
        // an input method window) waits until the game starts text entry
        if (!ST.TEXTON) SDL_StopTextInput();
    }
    // the window a switch back from full screen returns to
    ST.WINDOWX = ST.WINDOWY = SDL_WINDOWPOS_CENTERED;
    ST.WINDOWW = W;
    ST.WINDOWH = H;
    ST.FULLSCREEN = FULLSCREEN;
    SDL_SetWindowMouseGrab(ST.WINDOW, ST.CLIP ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool SWITCHFULLSCREEN() {
    auto& ST = S();
    if (!ST.WINDOW || !ST.SCREEN) return false;
    if (!ST.FULLSCREEN) {
        SDL_GetWindowPosition(ST.WINDOW, &ST.WINDOWX, &ST.WINDOWY);
        SDL_GetWindowSize(ST.WINDOW, &ST.WINDOWW, &ST.WINDOWH);
        if (SDL_SetWindowFullscreen(ST.WINDOW, FULLSCREENKIND()) != 0) return false;
        ST.FULLSCREEN = true;
    } else {
        if (SDL_SetWindowFullscreen(ST.WINDOW, 0) != 0) return false;
        ST.FULLSCREEN = false;
        SDL_SetWindowSize(ST.WINDOW, ST.WINDOWW, ST.WINDOWH);
        SDL_SetWindowPosition(ST.WINDOW, ST.WINDOWX, ST.WINDOWY);
    }
    WINDOWCHANGED();
    return true;
}

// ---- Presentation ----------------------------------------------------------------

// The window surface holds the screen's pixels as they are, when its pixels
// have the screen's bytes and its size.
bool SHOWSASITIS(const SDL_Surface* OUT, const gfx_image* IMG) {
    const SDL_PixelFormat* F = OUT->format;
    return F->BytesPerPixel == 4 && F->Rmask == 0xFF0000u && F->Gmask == 0xFF00u && F->Bmask == 0xFFu &&
           OUT->w == static_cast<int>(IMG->width) && OUT->h == static_cast<int>(IMG->height);
}

// Copies the rows of the screen that differ from the surface's (all of them
// when the surface is stale) and gathers them into the spans of CHANGED.
// Spans a few rows apart are joined, so that the window system gets few
// rectangles to update.
void COPYCHANGEDROWS(SDL_Surface* OUT, const gfx_image* IMG, bool ALL) {
    auto& ST = S();
    constexpr int JOIN = 8;     // rows between spans worth one rectangle
    constexpr size_t MOST = 16;  // more spans than this make one rectangle over all of them
    ST.CHANGED.clear();
    const size_t BYTES = static_cast<size_t>(IMG->width) * 4;
    for (int Y = 0; Y < OUT->h; ++Y) {
        uint8_t* TO = static_cast<uint8_t*>(OUT->pixels) + static_cast<size_t>(Y) * static_cast<size_t>(OUT->pitch);
        const uint8_t* FROM = PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y));
        if (!ALL && std::memcmp(TO, FROM, BYTES) == 0) continue;
        std::memcpy(TO, FROM, BYTES);
        if (!ST.CHANGED.empty() && Y - (ST.CHANGED.back().y + ST.CHANGED.back().h) <= JOIN) {
            ST.CHANGED.back().h = Y + 1 - ST.CHANGED.back().y;
        } else {
            ST.CHANGED.push_back(SDL_Rect{0, Y, OUT->w, 1});
        }
    }
    if (ST.CHANGED.size() > MOST) {
        const int TOP = ST.CHANGED.front().y;
        ST.CHANGED.assign(1, SDL_Rect{0, TOP, OUT->w, ST.CHANGED.back().y + ST.CHANGED.back().h - TOP});
    }
}

// Where the window cannot tell what it shows (the screen scaled or
// converted into it, or drawn through the renderer): whether the screen is
// what went out last; when it is not, it is kept as the new last frame.
bool SAMEASLASTFRAME() {
    auto& ST = S();
    const size_t BYTES = static_cast<size_t>(ST.SCREEN->pitch) * ST.SCREEN->height;
    const uint8_t* PIXELS = PLATFORM::IMAGEPIXELS(ST.SCREEN.get());
    if (!ST.STALE && ST.LASTFRAME.size() == BYTES && std::memcmp(ST.LASTFRAME.data(), PIXELS, BYTES) == 0) return true;
    ST.LASTFRAME.assign(PIXELS, PIXELS + BYTES);
    return false;
}

// The screen is scaled into the window, or the window's pixels are laid out
// otherwise: the picture goes out whole, when it changed.
bool PRESENTCONVERTED(SDL_Surface* OUT, const gfx_image* IMG) {
    if (SAMEASLASTFRAME()) return true;
    const uint8_t* PIXELS = PLATFORM::IMAGEPIXELS(IMG);
    const int W = static_cast<int>(IMG->width);
    const int H = static_cast<int>(IMG->height);
    const SDL_PixelFormat* F = OUT->format;
    const bool SAMEPIXELS = F->BytesPerPixel == 4 && F->Rmask == 0xFF0000u && F->Gmask == 0xFF00u && F->Bmask == 0xFFu;
    // With the same colour bytes the screen passes for the window's format
    // (its alpha is not shown), which keeps SDL's scaler on its fast path.
    const Uint32 FORMAT = SAMEPIXELS ? F->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    SDL_Surface* FROM = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(PIXELS), W, H, 32,
                                                           static_cast<int>(IMG->pitch), FORMAT);
    if (!FROM) return false;
    SDL_SetSurfaceBlendMode(FROM, SDL_BLENDMODE_NONE);
    const PLATFORM::VIEWRECT V = PLACE(W, H, OUT->w, OUT->h);
    SDL_Rect TO{V.X, V.Y, V.W, V.H};
    // black bands around the picture
    const SDL_Rect BANDS[] = {{0, 0, OUT->w, V.Y},
                              {0, V.Y + V.H, OUT->w, OUT->h - V.Y - V.H},
                              {0, V.Y, V.X, V.H},
                              {V.X + V.W, V.Y, OUT->w - V.X - V.W, V.H}};
    SDL_FillRects(OUT, BANDS, 4, SDL_MapRGB(F, 0, 0, 0));
    const int RESULT =
        V.W == W && V.H == H ? SDL_BlitSurface(FROM, nullptr, OUT, &TO) : SDL_BlitScaled(FROM, nullptr, OUT, &TO);
    SDL_FreeSurface(FROM);
    return RESULT == 0 && SDL_UpdateWindowSurface(S().WINDOW) == 0;
}

bool PRESENTSURFACE() {
    auto& ST = S();
    SDL_Surface* OUT = SDL_GetWindowSurface(ST.WINDOW);
    if (!OUT) return false;
    FOLLOWOUTPUT(OUT->w, OUT->h);
    const gfx_image* IMG = ST.SCREEN.get();
    if (!SHOWSASITIS(OUT, IMG)) return PRESENTCONVERTED(OUT, IMG);
    std::vector<uint8_t>().swap(ST.LASTFRAME);  // the surface keeps the record now
    if (SDL_MUSTLOCK(OUT) && SDL_LockSurface(OUT) != 0) return false;
    COPYCHANGEDROWS(OUT, IMG, ST.STALE);
    if (SDL_MUSTLOCK(OUT)) SDL_UnlockSurface(OUT);
    if (ST.CHANGED.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(ST.WINDOW, ST.CHANGED.data(), static_cast<int>(ST.CHANGED.size())) == 0;
}

bool PRESENTTEXTURE() {
    auto& ST = S();
    const gfx_image* IMG = ST.SCREEN.get();
    if (SDL_UpdateTexture(ST.TEXTURE, nullptr, PLATFORM::IMAGEPIXELS(IMG), static_cast<int>(IMG->pitch)) != 0) {
        return false;
    }
    int OUTW = 0;
    int OUTH = 0;
    SDL_GetRendererOutputSize(ST.RENDERER, &OUTW, &OUTH);
    const PLATFORM::VIEWRECT V = PLACE(static_cast<int32_t>(IMG->width), static_cast<int32_t>(IMG->height), OUTW, OUTH);
    FOLLOWOUTPUT(OUTW, OUTH);
    const SDL_Rect TO{V.X, V.Y, V.W, V.H};
    SDL_SetRenderDrawColor(ST.RENDERER, 0, 0, 0, 255);
    SDL_RenderClear(ST.RENDERER);
    SDL_RenderCopy(ST.RENDERER, ST.TEXTURE, nullptr, &TO);
    SDL_RenderPresent(ST.RENDERER);
    return true;
}

bool PRESENTTEXTUREIFCHANGED() { return SAMEASLASTFRAME() || PRESENTTEXTURE(); }

void PRESENT() {
    auto& ST = S();
    if (!ST.SCREEN || !ST.WINDOW) return;
    const uint64_t NOW = SDL_GetPerformanceCounter();
    if (ST.CHECKED && NOW - ST.LASTCHECK < ST.INTERVAL) return;
    ST.CHECKED = true;
    ST.LASTCHECK = NOW;
    ST.STALE = !(ST.RENDERER ? PRESENTTEXTUREIFCHANGED() : PRESENTSURFACE());
}

// ---- Events ------------------------------------------------------------------------

using PLATFORM::MAKE;
using PLATFORM::PADEVENT;

int32_t ENGINEBUTTON(Uint8 BUTTON) {
    switch (BUTTON) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        case SDL_BUTTON_X1: return 4;
        case SDL_BUTTON_X2: return 5;
        default: return 0;
    }
}

void TRANSLATEKEY(const SDL_KeyboardEvent& K) {
    auto& ST = S();
    const bool DOWN = K.type == SDL_KEYDOWN;
    const Uint16 MOD = K.keysym.mod;
    if (K.keysym.scancode == SDL_SCANCODE_RETURN && !(ST.FLAGS & NOSWITCHFLAG)) {
        // Alt+Enter belongs to the platform: it switches modes and the game never sees it
        if (DOWN && (MOD & KMOD_ALT)) {
            if (!K.repeat) SWITCHFULLSCREEN();
            ST.SWALLOWENTER = true;
            return;
        }
        if (!DOWN && std::exchange(ST.SWALLOWENTER, false)) return;
    }
    const int32_t CODE = SET1SCANCODE(K.keysym.scancode);
    const int32_t CHARACTER = KEYASCII(K.keysym.sym, (MOD & KMOD_SHIFT) != 0, (MOD & KMOD_CAPS) != 0,
                                       (MOD & KMOD_NUM) != 0);
    if (CODE == 0 && CHARACTER == 0) return;  // nothing the engine could report
    EVENT E = MAKE(!DOWN ? INPUTEVENT::KEYRELEASE : K.repeat ? INPUTEVENT::KEYREPEAT : INPUTEVENT::KEYPRESS);
    E.SCANCODE = CODE;
    E.ASCII = CHARACTER;
    E.PREFIX = SET1PREFIX(K.keysym.scancode);
    ST.PENDING.PUSH(E);
}

void TRANSLATEMOTION(const SDL_MouseMotionEvent& M) {
    auto& ST = S();
    int32_t WX = M.x;
    int32_t WY = M.y;
    // take the rest of a run of moves with this one
    SDL_Event NEXT;
    while (SDL_PeepEvents(&NEXT, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           NEXT.type == SDL_MOUSEMOTION) {
        SDL_PeepEvents(&NEXT, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
        WX = NEXT.motion.x;
        WY = NEXT.motion.y;
    }
    const auto [X, Y] = TOSCREEN(WX, WY);
    EVENT E = MAKE(INPUTEVENT::MOUSEMOVE);
    E.X = X;
    E.Y = Y;
    E.DX = static_cast<int32_t>(int64_t{X} - ST.LASTMOVEX);
    E.DY = static_cast<int32_t>(int64_t{Y} - ST.LASTMOVEY);
    ST.LASTMOVEX = X;
    ST.LASTMOVEY = Y;
    ST.PENDING.PUSH(E);
}

void TRANSLATEBUTTON(const SDL_MouseButtonEvent& B) {
    PLATFORM::PUSHBUTTON(S(), ENGINEBUTTON(B.button), B.type == SDL_MOUSEBUTTONDOWN, B.clicks);
}

void TRANSLATEWHEEL(const SDL_MouseWheelEvent& W) {
    const int32_t SIGN = W.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    PLATFORM::PUSHWHEEL(S(), SIGN * W.y, SIGN * W.x);
}

void TRANSLATEWINDOW(const SDL_WindowEvent& W) {
    auto& ST = S();
    switch (W.event) {
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE: {
            EVENT E = MAKE(W.event == SDL_WINDOWEVENT_ENTER ? WINDOWEVENT::WINDOWMOUSEENTER
                                                            : WINDOWEVENT::WINDOWMOUSELEAVE);
            E.X = ST.LASTMOVEX;
            E.Y = ST.LASTMOVEY;
            ST.PENDING.PUSH(E);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED: ST.PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWFOCUS)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ST.PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWBLUR)); break;
        case SDL_WINDOWEVENT_CLOSE: ST.PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWCLOSE)); break;
        case SDL_WINDOWEVENT_EXPOSED: ST.STALE = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: WINDOWCHANGED(); break;
        default: break;
    }
}

// ---- Text and pads -----------------------------------------------------------------

void PUSHPENDING(const EVENT& E) { S().PENDING.PUSH(E); }

// The text of an SDL text event's fixed array, up to its NUL.
template <size_t N>
std::string_view BOUNDED(const char (&TEXT)[N]) {
    const void* END = std::memchr(TEXT, 0, N);
    return {TEXT, END ? static_cast<size_t>(static_cast<const char*>(END) - TEXT) : N};
}

void TRANSLATETEXT(const SDL_Event& E) {
    if (!S().TEXTON) return;
    if (E.type == SDL_TEXTINPUT) PLATFORM::TEXTINPUTEVENTS(BOUNDED(E.text.text), PUSHPENDING);
    if (E.type == SDL_TEXTEDITING) {
        PLATFORM::COMPOSITIONEVENTS(BOUNDED(E.edit.text), E.edit.start, E.edit.length, PUSHPENDING);
    }
    if (E.type == SDL_TEXTEDITING_EXT && E.editExt.text) {
        PLATFORM::COMPOSITIONEVENTS(E.editExt.text, E.editExt.start, E.editExt.length, PUSHPENDING);
    }
}

// The pad number of an SDL joystick instance, 0 when none has it.
int32_t PADNUMBER(SDL_JoystickID WHICH) {
    const auto& PADS = S().PADS;
    for (size_t I = 1; I < PADS.size(); ++I) {
        if (PADS[I] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(PADS[I])) == WHICH) {
            return static_cast<int32_t>(I);
        }
    }
    return 0;
}


void PADADDED(int DEVICE) {
    auto& ST = S();
    const SDL_JoystickID WHICH = SDL_JoystickGetDeviceInstanceID(DEVICE);
    if (WHICH < 0 || PADNUMBER(WHICH) != 0) return;  // already open
    size_t FREE = 1;
    while (FREE < ST.PADS.size() && ST.PADS[FREE]) ++FREE;
    if (FREE == ST.PADS.size()) return;  // every number is taken
    SDL_GameController* PAD = SDL_GameControllerOpen(DEVICE);
    if (!PAD) return;
    ST.PADS[FREE] = PAD;
    const int32_t FEATURES = SDL_GameControllerHasRumble(PAD) ? INPUT::PADFEATURERUMBLE : 0;
    ST.PENDING.PUSH(PADEVENT(INPUTEVENT::PADCONNECT, static_cast<int32_t>(FREE), 0, FEATURES));
}

void PADREMOVED(SDL_JoystickID WHICH) {
    auto& ST = S();
    const int32_t PAD = PADNUMBER(WHICH);
    if (PAD == 0) return;
    SDL_GameControllerClose(ST.PADS[static_cast<size_t>(PAD)]);
    ST.PADS[static_cast<size_t>(PAD)] = nullptr;
    ST.PENDING.PUSH(PADEVENT(INPUTEVENT::PADDISCONNECT, PAD, 0, 0));
}

void PADBUTTON(const SDL_ControllerButtonEvent& B) {
    const int32_t PAD = PADNUMBER(B.which);
    if (PAD == 0 || B.button >= SDL_CONTROLLER_BUTTON_MAX) return;
    const INPUTEVENT KIND = B.type == SDL_CONTROLLERBUTTONDOWN ? INPUTEVENT::PADBUTTONPRESS : INPUTEVENT::PADBUTTONRELEASE;
    S().PENDING.PUSH(PADEVENT(KIND, PAD, B.button + 1, 0));
}

// Events that come with a pad's and that the backend has no use for: SDL's
// raw joystick events (its controller events are made from them, so they
// cannot be turned off), touchpads and motion sensors.
bool PADNOISE(Uint32 TYPE) {
    return (TYPE >= SDL_JOYAXISMOTION && TYPE <= SDL_JOYBATTERYUPDATED) ||
           (TYPE >= SDL_CONTROLLERTOUCHPADDOWN && TYPE <= SDL_CONTROLLERSENSORUPDATE);
}

// A run of axis motions in SDL's queue (the pads' other events in between
// set aside), as the last position of each axis
// in the order the axes first moved.
void PADAXES(const SDL_ControllerAxisEvent& FIRST) {
    struct MOTION {
        SDL_JoystickID WHICH;
        Uint8 AXIS;
        Sint16 VALUE;
    };
    std::array<MOTION, 12> RUN{};
    size_t N = 0;
    const auto TAKE = [&](const SDL_ControllerAxisEvent& A) {
        for (size_t I = 0; I < N; ++I) {
            if (RUN[I].WHICH == A.which && RUN[I].AXIS == A.axis) {
                RUN[I].VALUE = A.value;
                return true;
            }
        }
        if (N == RUN.size()) return false;
        RUN[N++] = {A.which, A.axis, A.value};
        return true;
    };
    TAKE(FIRST);
    SDL_Event NEXT;
    while (SDL_PeepEvents(&NEXT, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           (PADNOISE(NEXT.type) || (NEXT.type == SDL_CONTROLLERAXISMOTION && TAKE(NEXT.caxis)))) {
        SDL_PeepEvents(&NEXT, 1, SDL_GETEVENT, NEXT.type, NEXT.type);
    }
    for (size_t I = 0; I < N; ++I) {
        const int32_t PAD = PADNUMBER(RUN[I].WHICH);
        if (PAD == 0 || RUN[I].AXIS >= SDL_CONTROLLER_AXIS_MAX) continue;
        S().PENDING.PUSH(PADEVENT(INPUTEVENT::PADAXISMOTION, PAD, RUN[I].AXIS + 1, RUN[I].VALUE));
    }
}

void TRANSLATEPAD(const SDL_Event& E) {
    if (!S().PADSON) return;
    switch (E.type) {
        case SDL_CONTROLLERDEVICEADDED: PADADDED(E.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: PADREMOVED(E.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: PADBUTTON(E.cbutton); break;
        case SDL_CONTROLLERAXISMOTION: PADAXES(E.caxis); break;
        default: break;
    }
}

bool OPENPADS() {
    auto& ST = S();
    if (ST.PADSON) return true;
    // Face buttons by place (SOUTH is the bottom one on every pad), not by label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    ST.PADSON = true;
    if (!ST.HOOKED) ST.HOOKED = std::atexit(RELEASE) == 0;
    return true;
}

void TRANSLATE(const SDL_Event& E) {
    switch (E.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: TRANSLATEKEY(E.key); break;
        case SDL_MOUSEMOTION: TRANSLATEMOTION(E.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TRANSLATEBUTTON(E.button); break;
        case SDL_MOUSEWHEEL: TRANSLATEWHEEL(E.wheel); break;
        case SDL_WINDOWEVENT: TRANSLATEWINDOW(E.window); break;
        case SDL_QUIT: S().PENDING.PUSH(MAKE(WINDOWEVENT::WINDOWCLOSE)); break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: TRANSLATETEXT(E); break;
        case SDL_TEXTEDITING_EXT:
            TRANSLATETEXT(E);
            SDL_free(E.editExt.text);  // the event's taker owns it
            break;
        default: TRANSLATEPAD(E); break;
    }
}

// What taking an event does to the pointer gfx_get_mouse reports.
void APPLY(const EVENT& E) { PLATFORM::APPLYTOPOINTER(S(), E); }

// Video drivers whose global pointer position is the system's; on others
// SDL answers with its own record of the pointer over the window.
bool GLOBALPOINTER() {
    const char* DRIVER = SDL_GetCurrentVideoDriver();
    if (!DRIVER) return false;
    const std::string NAME = DRIVER;
    return NAME == "x11" || NAME == "windows" || NAME == "cocoa";
}

// Where the pointer is, in screen pixels, inside the window or not. The
// events pumped first let SDL see where a window manager has put the window.
std::pair<int32_t, int32_t> SYSTEMPOINTER() {
    auto& ST = S();
    int X = 0;
    int Y = 0;
    SDL_PumpEvents();
    if (ST.WINDOW && GLOBALPOINTER()) {
        int WX = 0;
        int WY = 0;
        SDL_GetGlobalMouseState(&X, &Y);
        SDL_GetWindowPosition(ST.WINDOW, &WX, &WY);
        X -= WX;
        Y -= WY;
    } else {
        SDL_GetMouseState(&X, &Y);
    }
    return TOSCREEN(X, Y);
}

}  // namespace

}  // namespace ORVEX::SDLBACKEND

// ---- The platform functions --------------------------------------------------------

using ORVEX::SDLBACKEND::S;

namespace {

void SETMODE(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags) {
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    ST.SCREEN.reset();
    ST.LASTFRAME.clear();
    ST.PENDING.CLEAR();
    ST.SWALLOWENTER = false;
    ST.FLAGS = flags;
    ST.MODEERROR.clear();
    const char* WHY = nullptr;
    ORVEX::PLATFORM::IMAGEOWNER IMG = ORVEX::PLATFORM::NEWSCREEN(width, height, depth, pages, WHY);
    if (!IMG || !B::VIDEOUP()) {
        ST.MODEERROR = WHY ? WHY : ST.VIDEOERROR;
        B::CLOSEWINDOW();
        return;
    }
    ST.SCREEN = std::move(IMG);
    if (!B::OPENWINDOW(width, height, (flags & B::FULLSCREENFLAG) != 0)) {
        ST.MODEERROR = std::string("cannot open the window: ") + SDL_GetError();
    } else if (!B::PREPAREOUTPUT()) {
        ST.MODEERROR = std::string("cannot draw into the window: ") + SDL_GetError();
    }
    if (!ST.MODEERROR.empty()) {
        B::CLOSEWINDOW();
        ST.SCREEN.reset();
        return;
    }
    B::WINDOWCHANGED();
    const auto [X, Y] = B::SYSTEMPOINTER();
    ST.LASTMOVEX = ST.POINTERX = X;
    ST.LASTMOVEY = ST.POINTERY = Y;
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
    if (ST.WINDOW) SDL_SetWindowTitle(ST.WINDOW, ST.TITLE.c_str());
}

void gfx_lock() {}

void gfx_unlock(int32_t, int32_t) {
    auto& ST = S();
    if (ST.SCREEN && ST.RECORDER.ISOPEN()) ST.RECORDER.FRAME(ORVEX::REPLAY::FRAMEHASH(ST.SCREEN.get()));
    const ORVEX::SDLBACKEND::SYSTEMCALL CALL;
    ORVEX::SDLBACKEND::PRESENT();
}

int32_t gfx_poll_event(ORVEX::ENGINE::EVENT* event) {
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    if (!event) return 0;
    ORVEX::ENGINE::EVENT TAKEN{};
    bool GOT = ST.PENDING.POP(TAKEN);
    // text parts left over when the game stopped text entry are not handed out
    while (GOT && !ORVEX::PLATFORM::DELIVERABLE(TAKEN, ST.TEXTON, ST.PADSON)) GOT = ST.PENDING.POP(TAKEN);
    if (!GOT && (ST.VIDEO || ST.PADSON)) {
        // one look at the system's queue per call; the loop drains only what is
        // there, skipping events the engine has no kind for
        const B::SYSTEMCALL CALL;
        SDL_PumpEvents();
        SDL_Event E;
        while (!GOT && SDL_PeepEvents(&E, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            B::TRANSLATE(E);
            GOT = ST.PENDING.POP(TAKEN);
        }
    }
    if (!GOT) return 0;
    B::APPLY(TAKEN);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.EVENT(TAKEN);
    *event = TAKEN;
    return 1;
}

uint32_t gfx_list_modes(int32_t depth) {
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    if (depth == 32) {
        ST.MODES.clear();
        ST.NEXTMODE = 0;
        if (!B::VIDEOUP()) return 0;
        const int DISPLAY = ST.WINDOW ? std::max(0, SDL_GetWindowDisplayIndex(ST.WINDOW)) : 0;
        const int COUNT = SDL_GetNumDisplayModes(DISPLAY);
        for (int I = 0; I < COUNT; ++I) {
            SDL_DisplayMode MODE{};
            if (SDL_GetDisplayMode(DISPLAY, I, &MODE) != 0) continue;
            const int BITS = SDL_BITSPERPIXEL(MODE.format);
            if (BITS != 24 && BITS != 32) continue;
            if (MODE.w <= 0 || MODE.h <= 0 || MODE.w > 0xFFFF || MODE.h > 0xFFFF) continue;
            const uint32_t CODE = static_cast<uint32_t>(MODE.w) << 16 | static_cast<uint32_t>(MODE.h);
            // one entry per size: SDL lists a size once per refresh rate and format
            if (std::find(ST.MODES.begin(), ST.MODES.end(), CODE) == ST.MODES.end()) ST.MODES.push_back(CODE);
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
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    if (cursor == 0 || cursor == 1) {
        ST.CURSOR = cursor;
        if (ST.VIDEO) SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    }
    if (clip == 0 || clip == 1) {
        ST.CLIP = clip;
        if (ST.WINDOW) SDL_SetWindowMouseGrab(ST.WINDOW, clip ? SDL_TRUE : SDL_FALSE);
    }
    if (!ST.WINDOW || !ST.SCREEN || (x == ST.POINTERX && y == ST.POINTERY)) return;
    const auto [WX, WY] = B::TOWINDOW(x, y);
    SDL_WarpMouseInWindow(ST.WINDOW, WX, WY);
    ST.POINTERX = x;
    ST.POINTERY = y;
}

void gfx_text_input(int32_t on, int32_t x, int32_t y, int32_t w, int32_t h) {
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    ST.TEXTON = on != 0;
    if (!ST.VIDEO) return;
    if (!ST.TEXTON) {
        SDL_StopTextInput();
        return;
    }
    // the area in window units, for the input method's candidate list
    const auto [X1, Y1] = B::TOWINDOW(x, y);
    const auto [X2, Y2] = B::TOWINDOW(x + std::max(w, 0), y + std::max(h, 0));
    SDL_Rect AREA{X1, Y1, X2 - X1, Y2 - Y1};
    SDL_SetTextInputRect(&AREA);
    SDL_StartTextInput();
}

void gfx_pad_enable(int32_t on) {
    namespace B = ORVEX::SDLBACKEND;
    auto& ST = S();
    if (ST.CLOSED) return;
    if (on == 0) {
        B::CLOSEPADS();
        return;
    }
    B::OPENPADS();
}

int32_t gfx_pad_rumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds) {
    auto& ST = S();
    if (pad < 1 || pad > ORVEX::INPUT::MAXPADS || !ST.PADS[static_cast<size_t>(pad)]) return 0;
    const auto STRENGTH = [](int32_t V) { return static_cast<Uint16>(std::clamp(V, 0, 65535)); };
    return SDL_GameControllerRumble(ST.PADS[static_cast<size_t>(pad)], STRENGTH(low), STRENGTH(high),
                                    static_cast<Uint32>(std::max(milliseconds, 0))) == 0
               ? 1
               : 0;
}

double sys_timer() {
    static const auto EPOCH = std::chrono::steady_clock::now();
    const double NOW = std::chrono::duration<double>(std::chrono::steady_clock::now() - EPOCH).count();
    auto& ST = S();
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.TIMER(NOW);
    return NOW;
}

void sys_sleep(int32_t milliseconds, int32_t /*flag*/) {
    // sleep_for resumes after signals, so nothing cuts the delay short
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void sys_randomize(double seed, int32_t /*algorithm*/) {
    auto& ST = S();
    ST.RANDOM.SEED(seed);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.SEED(seed);
}

double sys_random(int32_t n) { return n == 0 ? S().RANDOM.PREVIOUS() : S().RANDOM.NEXT(); }

// ---- Beyond the platform interface (SDLPLATFORM.h) ------------------------------------

namespace ORVEX::SDLPLATFORM {

bool TOGGLEFULLSCREEN() { return SDLBACKEND::SWITCHFULLSCREEN(); }

bool ISFULLSCREEN() { return SDLBACKEND::S().WINDOW && SDLBACKEND::S().FULLSCREEN; }

bool RECORD(const std::string& FILE) {
    auto& ST = SDLBACKEND::S();
    if (ST.CLOSED || !ST.RECORDER.OPEN(FILE)) return false;
    // the exit hook closes the file, even when the window never opened
    if (!ST.HOOKED) ST.HOOKED = std::atexit(SDLBACKEND::RELEASE) == 0;
    if (ST.SCREEN) {
        ST.RECORDER.MODE({static_cast<int32_t>(ST.SCREEN->width), static_cast<int32_t>(ST.SCREEN->height), ST.FLAGS,
                          ST.POINTERX, ST.POINTERY});
    }
    return true;
}

bool STOPRECORDING() { return SDLBACKEND::S().RECORDER.CLOSE(); }

}  // namespace ORVEX::SDLPLATFORM
