/// \file
/// Pixel filters: change a block of 32-bit pixels in place.
///
/// Every filter takes the block's first (top-left) pixel, its width and height
/// in pixels, the bytes per pixel, the bytes from one row to the next and a
/// setting read through PARAM; BITMAP::APPLYFILTER runs one over a whole image.
/// The filters work on 32-bit pixels only (bytes blue, green, red, alpha) and
/// leave blocks of any other depth, empty blocks and a missing setting alone.
/// The colour filters never change the alpha byte; PIXELOFFSET and FLIP move
/// whole pixels, alpha included.
#pragma once

#include <cstdint>

#include "BITMAP.h"

namespace ORVEX::GRAPHICS::FILTER {

/// Each of red, green and blue becomes 255 minus itself. PARAM is ignored.
void INVERT(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// Red, green and blue become the nearest integer (halves to even) to
/// 0.299 red + 0.587 green + 0.114 blue. PARAM is ignored.
void GRAYSCALE(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// PARAM: int32_t brightness, taken within -100 to 100, added to each of red,
/// green and blue, the sums clamped to 0..255.
void BRIGHTNESS(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// PARAM: int32_t contrast c, taken within -100 to 100. Each channel v
/// becomes (v / 255 - 0.5) * ((c + 100) / 100)^2 * 255 + 127.5, clamped and
/// rounded halves to even: c = 0 keeps the image, c = -100 turns it to 128.
void CONTRAST(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// PARAM: const COLOR::RGBTRIPLE*; its red, green and blue are added to the
/// pixels' channels, the sums clamped to 0..255. Its alpha is ignored.
void COLOROFFSET(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// PARAM: const MATH::POINT[W * H], row by row: pixel (x, y) takes the colour
/// the block held at the point at index y * W + x before the call. A point
/// outside the block leaves its pixel as it was. Needs a W * H scratch copy;
/// when that cannot be allocated the block is left as it was.
void PIXELOFFSET(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);
/// PARAM: int32_t mode; bit 0 mirrors left to right, bit 1 top to bottom,
/// other bits are ignored (3 is a half turn). Works in place.
void FLIP(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);

}  // namespace ORVEX::GRAPHICS::FILTER
