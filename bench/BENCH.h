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
/// Where the threads are measured.
inline constexpr PICTURESIZE LARGESIZES[] = {{1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};
/// What a resolution costs (tools/bench --scaling).
inline constexpr PICTURESIZE SCALESIZES[] = {{320, 240, "320x240"},     {640, 480, "640x480"},
                                             {1280, 720, "1280x720"},   {1920, 1080, "1920x1080"},
                                             {2560, 1440, "2560x1440"}, {3840, 2160, "3840x2160"}};

/// How the engine runs a measurement: on how many threads, and on which
/// build of its loops (BEST: the best the processor runs).
struct SETTING {
    int32_t THREADS = 1;
    enum class BUILD { BEST, PORTABLE, AVX2 } ON = BUILD::BEST;
};

/// Registers CASE/SIZE/WHO with pixels per second (W x H per iteration),
/// the engine on one thread and its best loops.
void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO,
         std::function<void(benchmark::State&)> BODY);
/// The same with the engine run as SET says.
void ADD(const std::string& CASE, const PICTURESIZE& SIZE, const std::string& WHO, SETTING SET,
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
void ADDTHREADS();  // the large operations on 1, 2 and 4 threads, and the scaling table
void ADDSHAPES();
void ADDTEXT();
void ADDAUDIO();
void ADDLOOP();  // last: it runs the engine's main loop, once per process

}  // namespace ORVEXBENCH
