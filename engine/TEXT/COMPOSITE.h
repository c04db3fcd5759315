// Glyph coverage onto 32-bit images by the rule written in FONT.h
// (internal; not part of the umbrella include).
#pragma once

#include <cstdint>

#include "../PLATFORM.h"
#include "GLYPHCACHE.h"

namespace ORVEX::TEXT::COMPOSITE {

/// Composites MASK in COLOR with its top-left at (X, Y) of the 32-bit
/// TARGET, clipped to it.
void BLENDMASK(gfx_image* TARGET, int64_t X, int64_t Y, const GLYPHMASK& MASK, uint32_t COLOR) noexcept;

/// The same rule on the alpha channel alone (s = 255), with the weight from
/// COLOR's alpha; red, green and blue stay. Builds RENDERTEXT's labels.
void COVERMASK(gfx_image* TARGET, int64_t X, int64_t Y, const GLYPHMASK& MASK, uint32_t COLOR) noexcept;

}  // namespace ORVEX::TEXT::COMPOSITE
