// Placeholder until the decoder lands.
#include "PNG.h"

namespace ORVEX::GRAPHICS {
gfx_image* png_load(const char*, int32_t) { return nullptr; }
gfx_image* png_load_mem(const void*, int32_t, int32_t) { return nullptr; }
}  // namespace ORVEX::GRAPHICS
