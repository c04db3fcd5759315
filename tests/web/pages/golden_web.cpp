// The demo's golden-frame run in the browser: the engine compiled to
// WebAssembly must draw the very pictures stored for the native test. Prints
// PASSED or the failing frames, and exits with 0 or 1.
#include <cstdio>

#define main ORVEX_DEMO_MAIN
#include "../../../demo/main.cpp"
#undef main

#include "../../demo/DEMOGOLDEN.h"

int main() {
    const auto RUN = DEMOGOLDENRUN("/golden", "/tmp/golden-output");
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { ORVEX_DEMO_MAIN(); });
    std::printf("%s %lld turns\n%s\n", RESULT.PASSED ? "PASSED" : "FAILED", static_cast<long long>(RESULT.TURNSRUN),
                RESULT.MESSAGE.c_str());
    return RESULT.PASSED ? 0 : 1;
}
