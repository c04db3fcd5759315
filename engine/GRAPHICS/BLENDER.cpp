// The blend callbacks, one per mode of ORVEX_BLENDMODES: each reads the
// source's bytes per pixel from its parameter and runs the mode's kernel from
// BLENDMODES.h.
#include "BLENDER.h"

#include <cmath>
#include <numbers>

#include "../MATH/MATH.h"
#include "BLENDMODES.h"

namespace ORVEX::GRAPHICS::BLENDER {

uint8_t COSINETABLE[256];
BOOLEAN COSINETABLEINITIALIZED = BOOLEAN::FALSE;

void INITIALIZECOSINETABLE() {
    COSINETABLEINITIALIZED = BOOLEAN::TRUE;
    for (int32_t I = 0; I < 256; ++I) {
        // 0..128, where ROUND's halves-up is the rounding wanted
        COSINETABLE[I] = static_cast<uint8_t>(MATH::ROUND(64.0 - 64.0 * std::cos(I * std::numbers::pi / 255.0)));
    }
}

namespace {

int32_t BYTESPERPIXEL(const void* PARAMETER) noexcept { return *static_cast<const int32_t*>(PARAMETER); }

// Mode MODE's callback: TRANSPARENT reads no parameter, INTERPOLATION fills
// its table first.
template <int32_t MODE>
uint32_t MODECALLBACK(uint32_t SRC, uint32_t DEST, void* PARAMETER) {
    if constexpr (MODE == FIRSTBLENDMODE) {
        (void)PARAMETER;
        return BLENDMODE_TRANSPARENT(SRC, DEST, 0);
    } else {
        PREPAREBLENDKERNEL(MODE);
        return BLENDMODEKERNEL<MODE>(SRC, DEST, BYTESPERPIXEL(PARAMETER));
    }
}

}  // namespace

#define ORVEX_BLENDMODE_CALLBACK(NAME, KIND)                      \
    uint32_t NAME(uint32_t SRC, uint32_t DEST, void* PARAMETER) { \
        return MODECALLBACK<static_cast<int32_t>(RASTEROP::NAME)>(SRC, DEST, PARAMETER); \
    }
ORVEX_BLENDMODES(ORVEX_BLENDMODE_CALLBACK)
#undef ORVEX_BLENDMODE_CALLBACK

}  // namespace ORVEX::GRAPHICS::BLENDER
