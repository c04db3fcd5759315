// The SDL backend on a real (virtual) display: a frame's present against a
// bare SDL program updating its window surface with the same change, and a
// whole demo-like frame (background, ball, present) on 1, 2 and 4 threads.
// Run by tools/bench under Xvfb; measurements are named CASE/SIZE/WHO as in
// orvex_bench, items are pixels presented (frames for the frame rows).
//
// Each present waits, untimed, for a display refresh first: the backend
// sends a frame out at most once per refresh.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <ORVEX.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::RASTEROP;
using CLOCK = std::chrono::steady_clock;

struct SIZE {
    int32_t W;
    int32_t H;
    const char* NAME;
};
constexpr SIZE SIZES[] = {{640, 480, "640x480"}, {1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};

// What changes between two frames: a sprite moving over a still background
// (the background repainted whole, as the demo does), or every pixel.
enum class CHANGE { SPRITE, FULL };

void WAITREFRESH() { std::this_thread::sleep_for(std::chrono::microseconds(17500)); }

// Frame N of the picture into rows of 32-bit pixels: a gradient background
// (shifted by N pixels when every pixel changes) and a 64 x 64 block that
// moves by 9 pixels a frame.
void PAINT(uint8_t* PIXELS, size_t PITCH, int32_t W, int32_t H, int32_t N, CHANGE C) {
    const int32_t SHIFT = C == CHANGE::FULL ? N : 0;
    for (int32_t Y = 0; Y < H; ++Y) {
        auto* ROW = reinterpret_cast<uint32_t*>(PIXELS + static_cast<size_t>(Y) * PITCH);
        for (int32_t X = 0; X < W; ++X) {
            ROW[X] = 0xFF000000u | static_cast<uint32_t>((X + SHIFT) & 0xFF) << 16 | static_cast<uint32_t>(Y & 0xFF) << 8 |
                     0x40u;
        }
    }
    const int32_t BX = (N * 9) % (W - 64), BY = (N * 5) % (H - 64);
    for (int32_t Y = BY; Y < BY + 64; ++Y) {
        auto* ROW = reinterpret_cast<uint32_t*>(PIXELS + static_cast<size_t>(Y) * PITCH);
        for (int32_t X = BX; X < BX + 64; ++X) ROW[X] = 0xFFFFD030u;
    }
}

double SECONDSSINCE(CLOCK::time_point T0) { return std::chrono::duration<double>(CLOCK::now() - T0).count(); }

void ORVEXPRESENT(benchmark::State& STATE, SIZE S, CHANGE C) {
    gfx_set_mode(S.W, S.H, 32, 1, 0, 0);
    gfx_image* SCREEN = gfx_screen_buffer();
    if (!SCREEN) {
        STATE.SkipWithError("no window (is there a display?)");
        return;
    }
    int32_t N = 0;
    PAINT(ORVEX::PLATFORM::IMAGEROW(SCREEN, 0), SCREEN->pitch, S.W, S.H, N++, C);
    gfx_lock();
    gfx_unlock(-1, -1);  // the first frame after a new mode goes out whole
    for (auto _ : STATE) {
        PAINT(ORVEX::PLATFORM::IMAGEROW(SCREEN, 0), SCREEN->pitch, S.W, S.H, N++, C);
        WAITREFRESH();
        const auto T0 = CLOCK::now();
        gfx_lock();
        gfx_unlock(-1, -1);
        STATE.SetIterationTime(SECONDSSINCE(T0));
    }
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * S.W * S.H);
}

// A bare SDL program: it draws straight into its window surface and updates
// the whole window each frame.
void SDLPRESENT(benchmark::State& STATE, SIZE S, CHANGE C) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        STATE.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* WINDOW = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, S.W, S.H, SDL_WINDOW_SHOWN);
    SDL_Surface* OUT = WINDOW ? SDL_GetWindowSurface(WINDOW) : nullptr;
    if (!OUT || OUT->format->BytesPerPixel != 4) {
        STATE.SkipWithError("no 32-bit window surface");
        if (WINDOW) SDL_DestroyWindow(WINDOW);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    int32_t N = 0;
    PAINT(static_cast<uint8_t*>(OUT->pixels), static_cast<size_t>(OUT->pitch), S.W, S.H, N++, C);
    SDL_UpdateWindowSurface(WINDOW);
    for (auto _ : STATE) {
        PAINT(static_cast<uint8_t*>(OUT->pixels), static_cast<size_t>(OUT->pitch), S.W, S.H, N++, C);
        WAITREFRESH();
        const auto T0 = CLOCK::now();
        SDL_UpdateWindowSurface(WINDOW);
        STATE.SetIterationTime(SECONDSSINCE(T0));
    }
    SDL_DestroyWindow(WINDOW);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * S.W * S.H);
}

// A ball of the demo's size: opaque in the middle, fading out to its edge.
BITMAP BALL() {
    BITMAP B(72, 74, 0, 32);
    for (int32_t Y = 0; Y < 74; ++Y) {
        for (int32_t X = 0; X < 72; ++X) {
            const double R = std::hypot(X - 35.5, Y - 36.5) / 36.0;
            const auto A = static_cast<uint32_t>(R >= 1 ? 0 : R < 0.8 ? 255 : (1 - R) * 1275);
            B.PIXEL({X, Y}, A << 24 | 0x00E04020u);
        }
    }
    return B;
}

// One turn of a demo-like game: the background drawn whole, the ball over
// it, the frame presented. Items are frames.
void DEMOFRAME(benchmark::State& STATE, SIZE S, int32_t THREADS) {
    ORVEX::GRAPHICS::THREADS(THREADS);
    gfx_set_mode(S.W, S.H, 32, 1, 0, 0);
    gfx_image* SCREEN = gfx_screen_buffer();
    if (!SCREEN) {
        STATE.SkipWithError("no window (is there a display?)");
        return;
    }
    BITMAP BACKGROUND(S.W, S.H, 0, 32);
    PAINT(ORVEX::PLATFORM::IMAGEROW(BACKGROUND.HANDLE(), 0), BACKGROUND.HANDLE()->pitch, S.W, S.H, 0, CHANGE::SPRITE);
    const BITMAP BALLPICTURE = BALL();
    BITMAP TARGET;  // empty: the screen
    int32_t N = 0;
    for (auto _ : STATE) {
        WAITREFRESH();
        const auto T0 = CLOCK::now();
        gfx_lock();
        BACKGROUND.DRAWTO(TARGET, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
        BALLPICTURE.DRAWTO(TARGET, (N * 11) % (S.W - 72), (N * 7) % (S.H - 74), 0, 0, 0, 0, RASTEROP::ALPHA);
        gfx_unlock(-1, -1);
        STATE.SetIterationTime(SECONDSSINCE(T0));
        ++N;
    }
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()));
}

void ADD(const std::string& NAME, void (*BODY)(benchmark::State&, SIZE, CHANGE), SIZE S, CHANGE C) {
    benchmark::RegisterBenchmark(NAME.c_str(), BODY, S, C)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    for (const SIZE& S : SIZES) {
        for (const CHANGE C : {CHANGE::SPRITE, CHANGE::FULL}) {
            const std::string CASE = C == CHANGE::SPRITE ? "present_sprite/" : "present_full/";
            ADD(CASE + S.NAME + "/orvex", ORVEXPRESENT, S, C);
            ADD(CASE + S.NAME + "/sdl", SDLPRESENT, S, C);
        }
        for (const int32_t T : {1, 2, 4}) {
            benchmark::RegisterBenchmark(("frame_" + std::to_string(T) + "t/" + S.NAME + "/orvex").c_str(), DEMOFRAME,
                                         S, T)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
