// RESIZE against pixman's scaling transforms and SDL2's bilinear stretch.
// SIZE names the source; the items are the pixels of the resized picture.
// RESIZE makes its new image on every call, as it must; the peers write into
// a destination made once.
#include <ORVEX.h>
#include <SDL.h>
#include <pixman.h>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::RESIZEMETHOD;

// One way of scaling. With 2 / 1 a 640 x 480 source becomes 1280 x 960, with 1 / 2 it becomes 320
// x 240.
struct SCALECASE {
    const char* NAME;
    int32_t NUM, DEN;  // the new size is NUM / DEN of the old
    bool BILINEAR;
};

// Must run after the loop, when the iteration count is final. The product is taken in 64 bits,
// since pixels times iterations soon outgrow 32.
void COUNTOUTPUT(benchmark::State& STATE, int64_t W, int64_t H) {
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * W * H);
}

void ENGINEBENCH(benchmark::State& STATE, const PICTURESIZE& S, const SCALECASE& C) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    // Multiplying before dividing matters in whole numbers: 640 * 1 / 2 is 320, whereas 1 / 2
    // taken first would be 0.
    const int32_t w = S.W * C.NUM / C.DEN, h = S.H * C.NUM / C.DEN;
    BITMAP bmp;
    for (auto _ : STATE) {
        // RESIZE changes the bitmap itself, so each pass needs the source back. Without the copy
        // the second pass would resize a picture that already has the target size. The clock
        // stands still meanwhile.
        STATE.PauseTiming();
        bmp.COPY(src.get(), 0, 0, 0, 0);
        STATE.ResumeTiming();
        bmp.RESIZE(w, h, C.BILINEAR ? RESIZEMETHOD::SCALEBILINEAR : RESIZEMETHOD::SCALE);
        benchmark::ClobberMemory();
    }
    // Checked once after the loop, so that the test costs no measured time.
    if (bmp.WIDTH() != static_cast<uint32_t>(w)) STATE.SkipWithError("RESIZE gave another size");
    COUNTOUTPUT(STATE, w, h);
}

// The image is a view of the engine's rows, so the picture must outlive it; the stride is in
// bytes.
pixman_image_t* PIXMANIMAGE(gfx_image* IMG) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(IMG->width), static_cast<int>(IMG->height),
                                    reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, 0)),
                                    static_cast<int>(IMG->pitch));
}

void PIXMANBENCH(benchmark::State& STATE, const PICTURESIZE& S, const SCALECASE& C) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    const int32_t w = S.W * C.NUM / C.DEN, h = S.H * C.NUM / C.DEN;
    IMAGE dst(gfx_image_create(w, h, 0, 32, 0));
    pixman_image_t* from = PIXMANIMAGE(src.get());
    pixman_image_t* to = PIXMANIMAGE(dst.get());
    // the transform maps destination pixels to source pixels
    pixman_transform_t t;
    // In 16.16 fixed point 1 is 65536. Doubling gives 65536 / 2 = 32768, half a source pixel per
    // destination pixel; halving gives 131072, two source pixels.
    pixman_transform_init_scale(&t, pixman_int_to_fixed(C.DEN) / C.NUM, pixman_int_to_fixed(C.DEN) / C.NUM);
    pixman_image_set_transform(from, &t);
    pixman_image_set_filter(from, C.BILINEAR ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // bilinear reads past the last row and column: pad there instead of fading to transparent
    if (C.BILINEAR) pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    for (auto _ : STATE) {
        // The SRC operator overwrites the destination, so the cost of scaling is not mixed with
        // blending.
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(to);
    pixman_image_unref(from);
    COUNTOUTPUT(STATE, w, h);
}

void SDLBENCH(benchmark::State& STATE, const PICTURESIZE& S, const SCALECASE& C) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    const int32_t w = S.W * C.NUM / C.DEN, h = S.H * C.NUM / C.DEN;
    IMAGE dst(gfx_image_create(w, h, 0, 32, 0));
    auto surface = [](gfx_image* IMG) {
        return SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(IMG, 0), static_cast<int>(IMG->width),
                                                  static_cast<int>(IMG->height), 32, static_cast<int>(IMG->pitch),
                                                  SDL_PIXELFORMAT_ARGB8888);
    };
    SDL_Surface* from = surface(src.get());
    SDL_Surface* to = surface(dst.get());
    for (auto _ : STATE) {
        // The linear stretch needs 32-bit surfaces of one format, which the shared lambda above
        // provides.
        if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
            STATE.SkipWithError(SDL_GetError());
            // Leaves the loop rather than the function, so that both surfaces are still freed.
            break;
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
    COUNTOUTPUT(STATE, w, h);
}

}  // namespace

void ADDRESIZE() {
    // Static because the bodies below hold references to these entries and run after this function
    // has returned; the size is copied instead.
    static const SCALECASE CASES[] = {
        {"resize_nearest_up", 2, 1, false},
        {"resize_nearest_down", 1, 2, false},
        {"resize_bilinear", 2, 1, true},
    };
    for (const PICTURESIZE& s : SIZES) {
        for (const SCALECASE& c : CASES) {
            ADD(c.NAME, s, "orvex", [s, &c](benchmark::State& STATE) { ENGINEBENCH(STATE, s, c); });
            ADD(c.NAME, s, "pixman", [s, &c](benchmark::State& STATE) { PIXMANBENCH(STATE, s, c); });
            // The stretch used here is linear, so SDL2 has no row in the nearest cases.
            if (c.BILINEAR) ADD(c.NAME, s, "sdl", [s, &c](benchmark::State& STATE) { SDLBENCH(STATE, s, c); });
        }
    }
}

}  // namespace ORVEXBENCH
