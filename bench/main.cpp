// The benchmark program: the engine and its peers on the same pictures in
// the same run. Registration is explicit so that the main-loop benchmark,
// which can run only once per process, comes last.
#include <HEADLESS.h>
#include <ORVEX.h>

#include <GRAPHICS/CPU.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "BENCH.h"

namespace ORVEXBENCH {

using ORVEX::PLATFORM::IMAGEPIXELS;

void NEEDSCREEN() {
    if (gfx_screen_buffer()) return;
    gfx_set_mode(640, 480, 32, 1, 0, 0);
}

namespace {

uint32_t CLAMPED(int32_t V) { return static_cast<uint32_t>(V < 0 ? 0 : (V > 255 ? 255 : V)); }

// Alpha of a pixel at (X, Y) of a tile of round sprites: 255 inside, 0
// outside, a ramp over the four pixels of the edge.
uint32_t SPRITEALPHA(int32_t X, int32_t Y) {
    const double R = std::hypot((X & 63) - 31.5, (Y & 63) - 31.5);
    return R <= 24 ? 255u : R >= 28 ? 0u : static_cast<uint32_t>((28 - R) * 63.75);
}

IMAGE PICTURE(int32_t W, int32_t H, uint32_t SEED, bool SOURCE, CONTENT C) {
    NEEDSCREEN();
    IMAGE img(gfx_image_create(W, H, 0, 32, 0));
    std::mt19937 r(SEED);
    for (int32_t y = 0; y < H; ++y) {
        uint32_t* row = ROW(img.get(), y);
        for (int32_t x = 0; x < W; ++x) {
            if (SOURCE && C == CONTENT::SPRITES) {
                const uint32_t a = SPRITEALPHA(x, y);
                const uint32_t colour = CLAMPED(x * 255 / W) << 16 | CLAMPED(y * 255 / H) << 8 | 0x55u;
                row[x] = a == 0 ? 0x00FF00FFu : (a << 24 | colour);
                continue;
            }
            const int32_t noise = static_cast<int32_t>(r() % 32) - 16;
            const uint32_t red = CLAMPED(x * 255 / W + noise);
            const uint32_t green = CLAMPED(y * 255 / H - noise);
            const uint32_t blue = CLAMPED(((x + y) * 255 / (W + H)) ^ (SOURCE ? 0x55 : 0xAA));
            uint32_t alpha = 255;
            if (SOURCE) {
                const uint32_t pick = r() % 10;
                alpha = pick < 2 ? 0u : (pick < 4 ? 255u : 1u + r() % 254u);
            }
            row[x] = alpha << 24 | red << 16 | green << 8 | blue;
            if (SOURCE && r() % 16 == 0) row[x] = alpha << 24 | 0xFF00FFu;
        }
    }
    return img;
}

// A few tenths of a second of memory traffic before the first measurement,
// so that the first benchmark does not pay for the processor leaving its
// idle clock.
void WARMUP() {
    IMAGE a = SOURCEPICTURE(1920, 1080), b = TARGETPICTURE(1920, 1080);
    const size_t bytes = size_t{a->pitch} * a->height;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        std::memcpy(IMAGEPIXELS(b.get()), IMAGEPIXELS(a.get()), bytes);
        benchmark::ClobberMemory();
    }
}

}  // namespace

IMAGE SOURCEPICTURE(int32_t W, int32_t H, uint32_t SEED, CONTENT C) { return PICTURE(W, H, SEED, true, C); }
IMAGE TARGETPICTURE(int32_t W, int32_t H, uint32_t SEED) { return PICTURE(W, H, SEED, false, CONTENT::RANDOM); }

uint32_t* ROW(gfx_image* IMG, int32_t Y) {
    return reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)));
}

void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO,
         std::function<void(benchmark::State&)> BODY) {
    ADD(CASE, SIZE, WHO, SETTING{}, std::move(BODY));
}

void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO, SETTING SET,
         std::function<void(benchmark::State&)> BODY) {
    namespace CPU = ORVEX::GRAPHICS::CPU;
    // a build the processor lacks has nothing to show
    if (SET.ON == SETTING::BUILD::AVX2 && CPU::DETECTED() < CPU::ISA::AVX2) return;
    benchmark::RegisterBenchmark((CASE + "/" + SIZE.NAME + "/" + WHO).c_str(), [SET, BODY = std::move(BODY)](
                                                                                   benchmark::State& STATE) {
        ORVEX::GRAPHICS::THREADS(SET.THREADS);
        CPU::USE(SET.ON == SETTING::BUILD::PORTABLE ? CPU::ISA::PORTABLE
                 : SET.ON == SETTING::BUILD::AVX2   ? CPU::ISA::AVX2
                                                    : CPU::ISA::AVX512);
        BODY(STATE);
        CPU::USE(CPU::ISA::AVX512);
        ORVEX::GRAPHICS::THREADS(1);
    })->Unit(benchmark::kMicrosecond);
}

void COUNTPIXELS(benchmark::State& STATE, const PICTURESIZE& SIZE) {
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * SIZE.W * SIZE.H);
}

}  // namespace ORVEXBENCH

int main(int argc, char** argv) {
    ORVEX::HEADLESS::RESET();
    ORVEX::GRAPHICS::THREADS(1);  // one core, unless a measurement says otherwise
    ORVEXBENCH::ADDRASTER();
    ORVEXBENCH::ADDBLENDS();
    ORVEXBENCH::ADDIMAGEOPS();
    ORVEXBENCH::ADDRESIZE();
    ORVEXBENCH::ADDPNG();
    ORVEXBENCH::ADDTRANSITIONS();
    ORVEXBENCH::ADDTHREADS();
    ORVEXBENCH::ADDLOOP();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ORVEXBENCH::WARMUP();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
