// The benchmark program: the engine and its peers on the same pictures in
// the same run. Registration is explicit so that the main-loop benchmark,
// which can run only once per process, comes last.
#include <orvex/HEADLESS.h>

#include "../engine/GRAPHICS/CPU.h"

#include <chrono>
#include <cstring>

#include "BENCH.h"

namespace ORVEXBENCH {

using ORVEX::PLATFORM::IMAGEPIXELS;

namespace {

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
    ORVEX::GRAPHICS::THREADS(1);  // one core, unless a measurement says otherwise
    ORVEX::HEADLESS::RESET();
    ORVEXBENCH::ADDRASTER();
    ORVEXBENCH::ADDBLENDS();
    ORVEXBENCH::ADDIMAGEOPS();
    ORVEXBENCH::ADDRESIZE();
    ORVEXBENCH::ADDPNG();
    ORVEXBENCH::ADDTRANSITIONS();
    ORVEXBENCH::ADDTHREADS();
    ORVEXBENCH::ADDSHAPES();
    ORVEXBENCH::ADDTEXT();
    ORVEXBENCH::ADDAUDIO();
    ORVEXBENCH::ADDLOOP();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ORVEXBENCH::WARMUP();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
