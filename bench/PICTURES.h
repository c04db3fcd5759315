// The benchmarks' pictures, shared by the benchmark program and the page
// that runs its rows in a browser (bench/web): the same seed gives the same
// pixels on every platform.
#pragma once

#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

namespace ORVEXBENCH {

struct IMAGEDELETER {
    void operator()(gfx_image* P) const noexcept { gfx_image_destroy(P); }
};
using IMAGE = std::unique_ptr<gfx_image, IMAGEDELETER>;

/// Opens the headless screen once: image buffers need a screen mode.
inline void NEEDSCREEN() {
    if (gfx_screen_buffer()) return;
    gfx_set_mode(640, 480, 32, 1, 0, 0);
}

/// Pixels of the image, as uint32_t (rows are IMAGE->pitch bytes apart).
inline uint32_t* ROW(gfx_image* IMG, int32_t Y) {
    return reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)));
}

namespace DETAIL {

inline uint32_t CLAMPED(int32_t V) { return static_cast<uint32_t>(V < 0 ? 0 : (V > 255 ? 255 : V)); }

// Alpha of a pixel at (X, Y) of a tile of round sprites: 255 inside, 0
// outside, a ramp over the four pixels of the edge.
inline uint32_t SPRITEALPHA(int32_t X, int32_t Y) {
    const double R = std::hypot((X & 63) - 31.5, (Y & 63) - 31.5);
    return R <= 24 ? 255u : R >= 28 ? 0u : static_cast<uint32_t>((28 - R) * 63.75);
}

inline IMAGE PICTURE(int32_t W, int32_t H, uint32_t SEED, bool SOURCE, bool SPRITES) {
    NEEDSCREEN();
    IMAGE img(gfx_image_create(W, H, 0, 32, 0));
    std::mt19937 r(SEED);
    for (int32_t y = 0; y < H; ++y) {
        uint32_t* row = ROW(img.get(), y);
        for (int32_t x = 0; x < W; ++x) {
            if (SPRITES) {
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

}  // namespace DETAIL

/// What a source picture holds. RANDOM: colour gradients with noise, and
/// alpha that is 0 on a fifth of the pixels, 255 on another fifth and
/// anything between on the rest, pixel by pixel; one pixel in sixteen is the
/// mask colour (the worst case for loops that branch per pixel). SPRITES:
/// the same colours in 64 x 64 tiles each holding a round sprite: opaque
/// inside, a few pixels of soft edge, and transparent mask-colour pixels
/// around it, in runs as game pictures have them.
enum class CONTENT { RANDOM, SPRITES };

/// A source picture; the same seed gives the same picture.
inline IMAGE SOURCEPICTURE(int32_t W, int32_t H, uint32_t SEED = 1, CONTENT C = CONTENT::RANDOM) {
    return DETAIL::PICTURE(W, H, SEED, true, C == CONTENT::SPRITES);
}
/// A destination picture: opaque, different gradients and noise.
inline IMAGE TARGETPICTURE(int32_t W, int32_t H, uint32_t SEED = 2) {
    return DETAIL::PICTURE(W, H, SEED, false, false);
}

}  // namespace ORVEXBENCH
