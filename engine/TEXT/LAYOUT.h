// Text layout: UTF-8 to placed glyphs through bidirectional ordering, face
// choice, shaping and line breaking (internal; not part of the umbrella include).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FACE.h"
#include "FONT.h"

namespace ORVEX::TEXT {

/// Text laid out: the glyphs in drawing order and the block's size (INK is
/// left for the caller, who knows the rendering mode).
struct LAIDOUT {
    std::vector<PLACEDGLYPH> GLYPHS;
    TEXTMETRICS METRICS;
};

/// Only this much of a text is laid out.
inline constexpr size_t MAXTEXTBYTES = size_t{16} << 20;

/// Lays TEXT out at SIZE (1 to MAXTEXTSIZE) with FACES, the first of which
/// gives the line metrics and shows what no face has.
void LAYOUTTEXT(const std::vector<std::shared_ptr<FACE>>& FACES, std::string_view TEXT, int32_t SIZE,
                const TEXTLAYOUT& LAYOUT, LAIDOUT& OUT);

}  // namespace ORVEX::TEXT
