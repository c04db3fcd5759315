/// \file
/// Image buffers and the blit: the record every image is, its memory, and the
/// functions that make, release and combine images. They need nothing from a
/// window, so they are the same for every backend and ship with the engine
/// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

/// An image buffer: this 32-byte header, then `height` rows of `pitch` bytes.
/// Pixel (x, y) starts at byte 32 + y * pitch + x * bpp of the buffer.
struct gfx_image {
    uint32_t type;         ///< always 7
    int32_t bpp;           ///< bytes per pixel: 1, 2, 3 or 4
    uint32_t width;        ///< pixels in a row
    uint32_t height;       ///< rows
    uint32_t pitch;        ///< bytes a row takes: width * bpp rounded up to a multiple of 16
    uint8_t reserved[12];  ///< 0
};
static_assert(sizeof(gfx_image) == 32, "the image header is 32 bytes");

/// Blend callback of raster code 8: (source pixel, target pixel, parameter) -> new target pixel.
using gfx_blend_proc = uint32_t (*)(uint32_t src, uint32_t dest, void* param);

namespace ORVEX::PLATFORM {

///@{
/// Largest width or height of an image buffer, and largest buffer in bytes.
/// Larger requests are refused before anything is allocated.
inline constexpr uint32_t MAXIMAGEDIMENSION = 32768;
inline constexpr uint64_t MAXIMAGEBYTES = uint64_t{1} << 30;
///@}

/// Row length in bytes for a width and bytes per pixel (rounded up to 16).
[[nodiscard]] constexpr uint64_t IMAGEPITCH(uint64_t width, uint64_t bpp) noexcept {
    return (width * bpp + 15u) & ~uint64_t{15};
}

///@{
/// The first byte of the pixels (row 0), just after the header.
[[nodiscard]] inline uint8_t* IMAGEPIXELS(gfx_image* img) noexcept {
    return reinterpret_cast<uint8_t*>(img) + sizeof(gfx_image);
}
[[nodiscard]] inline const uint8_t* IMAGEPIXELS(const gfx_image* img) noexcept {
    return reinterpret_cast<const uint8_t*>(img) + sizeof(gfx_image);
}
///@}
///@{
/// The first byte of row y.
[[nodiscard]] inline uint8_t* IMAGEROW(gfx_image* img, uint32_t y) noexcept {
    return IMAGEPIXELS(img) + static_cast<size_t>(y) * img->pitch;
}
[[nodiscard]] inline const uint8_t* IMAGEROW(const gfx_image* img, uint32_t y) noexcept {
    return IMAGEPIXELS(img) + static_cast<size_t>(y) * img->pitch;
}
///@}

/// Buffers are allocated 64-byte aligned with the pixels, not the header, on
/// the alignment, so that row 0 suits wide vector loads. The 32 bytes before
/// the header are padding.
inline constexpr size_t IMAGEALIGN = 64;

/// Allocates an uninitialised image buffer, or returns null when the size is
/// not positive, the bytes per pixel is not 1 to 4, the size is beyond the
/// limits above or memory is short. Release it with FREEIMAGE.
[[nodiscard]] inline gfx_image* ALLOCIMAGE(int64_t width, int64_t height, int32_t bpp) noexcept {
    if (width < 1 || height < 1 || bpp < 1 || bpp > 4) return nullptr;
    if (width > MAXIMAGEDIMENSION || height > MAXIMAGEDIMENSION) return nullptr;
    const uint64_t pitch = IMAGEPITCH(static_cast<uint64_t>(width), static_cast<uint64_t>(bpp));
    const uint64_t bytes = pitch * static_cast<uint64_t>(height);
    if (bytes > MAXIMAGEBYTES) return nullptr;
    void* block = ::operator new(static_cast<size_t>(bytes) + 2 * sizeof(gfx_image), std::align_val_t{IMAGEALIGN},
                                 std::nothrow);
    if (!block) return nullptr;
    auto* img = reinterpret_cast<gfx_image*>(static_cast<uint8_t*>(block) + sizeof(gfx_image));
    *img = gfx_image{7u, bpp, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                     static_cast<uint32_t>(pitch), {}};
    return img;
}

/// Releases a buffer from ALLOCIMAGE; null does nothing.
inline void FREEIMAGE(gfx_image* img) noexcept {
    if (!img) return;
    ::operator delete(reinterpret_cast<uint8_t*>(img) - sizeof(gfx_image), std::align_val_t{IMAGEALIGN});
}

}  // namespace ORVEX::PLATFORM

// ---- Images and the blit ---------------------------------------------------

/// A new image filled with `fill`; `bits` per pixel (8, 16, 24 or 32; 0 or
/// below means the screen's). Null when no screen mode is set, a size is
/// below 1, the depth is unsupported or the image would be too large.
gfx_image* gfx_image_create(int32_t width, int32_t height, uint32_t fill, int32_t bits, int32_t flags);
/// Releases an image buffer; null is accepted.
void gfx_image_destroy(gfx_image* image);
/// Combines the source rectangle with inclusive corners (x1, y1)-(x2, y2),
/// ordered and clipped to the source, into `target` (null: the screen) with
/// its top-left at (x, y), clipped to the target. The position is taken to
/// the pixel grid by rounding down (floor), so 2.7 lands on pixel 2 and -0.5
/// on pixel -1. Returns 1 when the blit was carried out (even if clipping
/// left nothing to draw), 0 when it was refused: no screen mode, a null
/// source, differing bytes per pixel, an unknown raster code, or a code that
/// needs 32-bit pixels (0, 6, 7, 9) on other depths.
///
/// Raster codes on 32-bit pixels (s source, d target, per channel on all four):
///   0  s with its alpha byte cleared; mask-colour pixels (low 24 bits 0xFF00FF) skipped
///   1  s              2  NOT s
///   3  d AND s        4  d OR s        5  d XOR s
///   6  d + (s - d) * a / 256, a = alpha of s
///   7  mask colour skipped; d + s * alpha / 256, saturating at 255
///   8  callback(s, d, param) for every pixel, mask colour included
///   9  mask colour skipped; d + (s - d) * (alpha + 1) / 256
/// Quotients truncate toward zero. On 8, 16 and 24-bit images codes 1 to 5 and
/// 8 work on the whole pixel value.
int32_t gfx_put(gfx_image* target, float x, float y, const gfx_image* source, int32_t x1, int32_t y1, int32_t x2,
                int32_t y2, int32_t code, int32_t alpha, gfx_blend_proc callback, void* param);
