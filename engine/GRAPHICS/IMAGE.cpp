// Image buffers and the blit. They need nothing from a window, so every
// backend shares this one implementation.
#include "IMAGE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "../PLATFORM.h"
#include "RASTER.h"

using ORVEX::PLATFORM::ALLOCIMAGE;
using ORVEX::PLATFORM::FREEIMAGE;
using ORVEX::PLATFORM::IMAGEROW;

namespace {

void FILLIMAGE(gfx_image* img, uint32_t fill) noexcept {
    const uint32_t bpp = static_cast<uint32_t>(img->bpp);
    uint8_t pattern[4];
    std::memcpy(pattern, &fill, 4);  // little-endian: byte 0 is blue
    for (uint32_t y = 0; y < img->height; ++y) {
        uint8_t* row = IMAGEROW(img, y);
        if (bpp == 4) {
            auto* px = reinterpret_cast<uint32_t*>(row);
            std::fill(px, px + img->width, fill);
        } else {
            for (uint32_t x = 0; x < img->width; ++x) std::memcpy(row + x * bpp, pattern, bpp);
        }
        // the padding at the end of a row is zeroed so that whole rows can be
        // compared and hashed
        const uint32_t used = img->width * bpp;
        std::memset(row + used, 0, img->pitch - used);
    }
}

// Position to the pixel grid: floor, kept inside a range where the clipping
// arithmetic cannot overflow. NaN lands at 0.
int64_t TOGRID(float v) noexcept {
    if (!(v == v)) return 0;
    const double f = std::floor(static_cast<double>(v));
    constexpr double LIMIT = 4.0e9;
    return static_cast<int64_t>(std::clamp(f, -LIMIT, LIMIT));
}

}  // namespace

gfx_image* gfx_image_create(int32_t width, int32_t height, uint32_t fill, int32_t bits, int32_t /*flags*/) {
    const gfx_image* screen = gfx_screen_buffer();
    if (!screen) return nullptr;
    int32_t bpp = 0;
    if (bits <= 0) {
        bpp = screen->bpp;
    } else if (bits == 8 || bits == 16 || bits == 24 || bits == 32) {
        bpp = bits / 8;
    } else {
        return nullptr;
    }
    gfx_image* img = ALLOCIMAGE(width, height, bpp);
    if (img) FILLIMAGE(img, fill);
    return img;
}

void gfx_image_destroy(gfx_image* image) { FREEIMAGE(image); }

int32_t gfx_put(gfx_image* target, float x, float y, const gfx_image* source, int32_t x1, int32_t y1, int32_t x2,
                int32_t y2, int32_t code, int32_t alpha, gfx_blend_proc callback, void* param) {
    if (!gfx_screen_buffer() || !source) return 0;
    if (!target) target = gfx_screen_buffer();
    if (!target || target->bpp != source->bpp) return 0;
    if (code < 0 || code > 9) return 0;
    if (source->bpp != 4 && (code == 0 || code == 6 || code == 7 || code == 9)) return 0;
    if (code == 8 && !callback) return 0;

    // Order the corners and keep the part of the rectangle that lies in the
    // source; a rectangle wholly outside draws nothing.
    int64_t sx1 = std::min(x1, x2), sx2 = std::max(x1, x2);
    int64_t sy1 = std::min(y1, y2), sy2 = std::max(y1, y2);
    sx1 = std::max<int64_t>(sx1, 0);
    sy1 = std::max<int64_t>(sy1, 0);
    sx2 = std::min<int64_t>(sx2, int64_t{source->width} - 1);
    sy2 = std::min<int64_t>(sy2, int64_t{source->height} - 1);
    if (sx1 > sx2 || sy1 > sy2) return 1;

    // Clip the destination to the target, moving the source origin with it.
    int64_t dx = TOGRID(x), dy = TOGRID(y);
    int64_t w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    if (dx < 0) { sx1 -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy1 -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, int64_t{target->width} - dx);
    h = std::min<int64_t>(h, int64_t{target->height} - dy);
    if (w <= 0 || h <= 0) return 1;

    ORVEX::GRAPHICS::RASTER::BLIT blit{};
    blit.W = static_cast<int32_t>(w);
    blit.H = static_cast<int32_t>(h);
    blit.BPP = source->bpp;
    blit.DST = IMAGEROW(target, static_cast<uint32_t>(dy)) + dx * target->bpp;
    blit.DSTPITCH = target->pitch;
    blit.SRC = IMAGEROW(source, static_cast<uint32_t>(sy1)) + sx1 * source->bpp;
    blit.SRCPITCH = source->pitch;
    blit.CODE = code;
    blit.ALPHA = std::clamp(alpha, 0, 255);
    blit.CALLBACK = callback;
    blit.PARAM = param;

    // A blit of an image onto itself reads a snapshot of the source, so that
    // overlapping rectangles give the same result as distinct images.
    if (source == target) {
        gfx_image* copy = ALLOCIMAGE(w, h, source->bpp);
        if (!copy) return 0;
        for (int64_t row = 0; row < h; ++row) {
            std::memcpy(IMAGEROW(copy, static_cast<uint32_t>(row)), blit.SRC + row * blit.SRCPITCH,
                        static_cast<size_t>(w * source->bpp));
        }
        blit.SRC = IMAGEROW(copy, 0);
        blit.SRCPITCH = copy->pitch;
        ORVEX::GRAPHICS::RASTER::RUN(blit);
        FREEIMAGE(copy);
        return 1;
    }
    ORVEX::GRAPHICS::RASTER::RUN(blit);
    return 1;
}
