// Shared pieces of the benchmark program: the picture sizes, the test
// pictures, and the naming of every measurement as CASE/SIZE/WHO, where WHO
// is "orvex" for the engine and the peer's name otherwise. tools/bench reads
// items_per_second (pixels, or turns of the loop) of each pair and divides.
#pragma once

#include <ORVEX.h>
#include <benchmark/benchmark.h>

#include "PICTURES.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ORVEXBENCH {

struct PICTURESIZE {
    int32_t W;
    int32_t H;
    const char* NAME;
};

inline constexpr PICTURESIZE SIZES[] = {{640, 480, "640x480"}, {1920, 1080, "1920x1080"}};

/// Registers CASE/SIZE/WHO with pixels per second (W x H per iteration).
void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO,
         std::function<void(benchmark::State&)> BODY);

/// Sets the items processed of a picture-sized benchmark.
void COUNTPIXELS(benchmark::State& STATE, const PICTURESIZE& SIZE);

// The groups, registered in this order by main.
void ADDRASTER();
void ADDBLENDS();
void ADDIMAGEOPS();
void ADDRESIZE();
void ADDPNG();
void ADDTRANSITIONS();
void ADDSHAPES();
void ADDTEXT();
void ADDAUDIO();
void ADDLOOP();  // last: it runs the engine's main loop, once per process

}  // namespace ORVEXBENCH
