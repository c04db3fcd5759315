// Shared pieces of the benchmark program: the picture sizes, the test
// pictures, and the naming of every measurement as CASE/SIZE/WHO, where WHO
// is "orvex" for the engine and the peer's name otherwise. tools/bench reads
// items_per_second (pixels, or turns of the loop) of each pair and divides.
#pragma once

#include <PLATFORM.h>
#include <benchmark/benchmark.h>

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

struct IMAGEDELETER {
    void operator()(gfx_image* P) const noexcept { gfx_image_destroy(P); }
};
using IMAGE = std::unique_ptr<gfx_image, IMAGEDELETER>;

/// Opens the headless screen once: image buffers need a screen mode.
void NEEDSCREEN();

/// What a source picture holds. RANDOM: colour gradients with noise, and
/// alpha that is 0 on a fifth of the pixels, 255 on another fifth and
/// anything between on the rest, pixel by pixel; one pixel in sixteen is the
/// mask colour (the worst case for loops that branch per pixel). SPRITES:
/// the same colours in 64 x 64 tiles each holding a round sprite: opaque
/// inside, a few pixels of soft edge, and transparent mask-colour pixels
/// around it, in runs as game pictures have them.
enum class CONTENT { RANDOM, SPRITES };

/// A source picture; the same seed gives the same picture.
IMAGE SOURCEPICTURE(int32_t W, int32_t H, uint32_t SEED = 1, CONTENT C = CONTENT::RANDOM);
/// A destination picture: opaque, different gradients and noise.
IMAGE TARGETPICTURE(int32_t W, int32_t H, uint32_t SEED = 2);

/// Pixels of the image, as uint32_t (rows are IMAGE->pitch bytes apart).
uint32_t* ROW(gfx_image* IMG, int32_t Y);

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
void ADDLOOP();  // last: it runs the engine's main loop, once per process

}  // namespace ORVEXBENCH
