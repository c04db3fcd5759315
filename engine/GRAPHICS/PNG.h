// PNG decoding into 32-bit image buffers.
#pragma once

#include <cstdint>

#include "../PLATFORM.h"

namespace ORVEX::GRAPHICS {

/// Decodes a PNG file into a new 32-bit image buffer (release it with
/// gfx_image_destroy), or returns null when it cannot be read or decoded.
/// LAYOUT must be 2 (the platform's pixel layout).
[[nodiscard]] gfx_image* png_load(const char* FILENAME, int32_t LAYOUT);
/// The same for SIZE bytes of PNG data at MEM.
[[nodiscard]] gfx_image* png_load_mem(const void* MEM, int32_t SIZE, int32_t LAYOUT);

}  // namespace ORVEX::GRAPHICS
