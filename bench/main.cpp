// The benchmark program: the engine and its peers on the same pictures in
// the same run. Registration is explicit so that the main-loop benchmark,
// which can run only once per process, comes last.
#include <HEADLESS.h>

#include <chrono>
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

IMAGE PICTURE(int32_t W, int32_t H, uint32_t SEED, bool SOURCE) {
    NEEDSCREEN();
    IMAGE img(gfx_image_create(W, H, 0, 32, 0));
    std::mt19937 r(SEED);
    for (int32_t y = 0; y < H; ++y) {
        uint32_t* row = ROW(img.get(), y);
        for (int32_t x = 0; x < W; ++x) {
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

IMAGE SOURCEPICTURE(int32_t W, int32_t H, uint32_t SEED) { return PICTURE(W, H, SEED, true); }
IMAGE TARGETPICTURE(int32_t W, int32_t H, uint32_t SEED) { return PICTURE(W, H, SEED, false); }

uint32_t* ROW(gfx_image* IMG, int32_t Y) {
    return reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)));
}

void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO,
         std::function<void(benchmark::State&)> BODY) {
    benchmark::RegisterBenchmark((CASE + "/" + SIZE.NAME + "/" + WHO).c_str(), [BODY = std::move(BODY)](
                                                                                   benchmark::State& STATE) {
        BODY(STATE);
    })->Unit(benchmark::kMicrosecond);
}

void COUNTPIXELS(benchmark::State& STATE, const PICTURESIZE& SIZE) {
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * SIZE.W * SIZE.H);
}

}  // namespace ORVEXBENCH

int main(int argc, char** argv) {
    ORVEX::HEADLESS::RESET();
    ORVEXBENCH::ADDRASTER();
    ORVEXBENCH::ADDBLENDS();
    ORVEXBENCH::ADDIMAGEOPS();
    ORVEXBENCH::ADDRESIZE();
    ORVEXBENCH::ADDPNG();
    ORVEXBENCH::ADDTRANSITIONS();
    ORVEXBENCH::ADDSHAPES();
    ORVEXBENCH::ADDLOOP();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ORVEXBENCH::WARMUP();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
