// The benchmark rows that matter in a browser, as one program built twice:
// for WebAssembly (a page that prints the results) and natively (the same
// code, the reference the browser's speed is a share of). tools/web-bench
// runs both and prints the ratios. Each row is the best of five rounds of at
// least 50 ms; the output is one JSON line:
//
//     {"platform":"wasm","rows":[{"case":"alpha","size":"640x480","pixels_per_second":1.2e9},…]}
#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "../PICTURES.h"

namespace {

using namespace ORVEXBENCH;
using CLOCK = std::chrono::steady_clock;

struct SIZE {
    int32_t W;
    int32_t H;
    const char* NAME;
};
constexpr SIZE SIZES[] = {{640, 480, "640x480"}, {1920, 1080, "1920x1080"}};

// Pixels per second of BODY, which handles W x H pixels per call.
double MEASURE(const SIZE& S, const std::function<void()>& BODY) {
    double BEST = 0;
    for (int ROUND = 0; ROUND < 5; ++ROUND) {
        int64_t CALLS = 0;
        const auto START = CLOCK::now();
        auto NOW = START;
        do {
            BODY();
            ++CALLS;
            NOW = CLOCK::now();
        } while (NOW - START < std::chrono::milliseconds(50));
        const double SECONDS = std::chrono::duration<double>(NOW - START).count();
        BEST = std::max(BEST, static_cast<double>(CALLS) * S.W * S.H / SECONDS);
    }
    return BEST;
}

struct RASTERCASE {
    const char* NAME;
    int32_t CODE;
    int32_t ALPHA;
};
constexpr RASTERCASE RASTER[] = {{"copy", 1, 255},     {"invert", 2, 255}, {"xor", 5, 255},
                                 {"colorkey", 0, 255}, {"alpha", 6, 255},  {"add", 7, 255},
                                 {"constalpha", 9, 128}};

std::string ROWS;

void REPORT(const char* CASE, const SIZE& S, double RATE) {
    char LINE[160];
    std::snprintf(LINE, sizeof LINE, "%s{\"case\":\"%s\",\"size\":\"%s\",\"pixels_per_second\":%.4g}",
                  ROWS.empty() ? "" : ",", CASE, S.NAME, RATE);
    ROWS += LINE;
}

}  // namespace

int main() {
    ORVEX::HEADLESS::RESET();
    for (const SIZE& S : SIZES) {
        const IMAGE SRC = SOURCEPICTURE(S.W, S.H);
        const IMAGE DST = TARGETPICTURE(S.W, S.H);
        for (const RASTERCASE& R : RASTER) {
            REPORT(R.NAME, S, MEASURE(S, [&] {
                       gfx_put(DST.get(), 0, 0, SRC.get(), 0, 0, S.W - 1, S.H - 1, R.CODE, R.ALPHA, nullptr, nullptr);
                   }));
        }
        ORVEX::GRAPHICS::BITMAP FADED(SRC.get());
        FADED.PRESERVEALPHACHANNEL();
        uint8_t ALPHA = 0;
        REPORT("fade", S, MEASURE(S, [&] { FADED.ALPHA(ALPHA = static_cast<uint8_t>(ALPHA + 37)); }));
    }
#ifdef __EMSCRIPTEN__
    const char* PLATFORM = "wasm";
#else
    const char* PLATFORM = "native";
#endif
    std::printf("{\"platform\":\"%s\",\"rows\":[%s]}\n", PLATFORM, ROWS.c_str());
    return 0;
}
