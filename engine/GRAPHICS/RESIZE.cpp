// Placeholder until resizing lands.
#include "BITMAP.h"

namespace ORVEX::GRAPHICS {
void BITMAP::RESIZE(int32_t, int32_t, RESIZEMETHOD) {}
}  // namespace ORVEX::GRAPHICS
