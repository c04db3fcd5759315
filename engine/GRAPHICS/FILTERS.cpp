// Placeholder until the filters land.
#include "BITMAP.h"

namespace ORVEX::GRAPHICS {
void BITMAP::APPLYFILTER(BITMAPFILTER, void*, FILTERPROC) {}
}  // namespace ORVEX::GRAPHICS
