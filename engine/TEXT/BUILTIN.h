// The built-in font's glyphs (internal; not part of the umbrella include).
#pragma once

#include <cstdint>

#include "FONT.h"

namespace ORVEX::TEXT::BUILTIN {

/// The cell of a design: 8 columns, HEIGHT rows, ASCENT of them above the baseline.
struct CELL {
    int32_t HEIGHT;
    int32_t ASCENT;
};

[[nodiscard]] CELL CELLOF(BUILTINFONT DESIGN) noexcept;

/// Whether the designs draw CP: printable ASCII, U+00A0 to U+00FF and U+FFFD.
[[nodiscard]] bool HASGLYPH(char32_t CP) noexcept;

/// The rows of CP's glyph (one byte a row, the top bit the left column), or
/// of U+FFFD when the designs do not draw CP.
[[nodiscard]] const uint8_t* GLYPHROWS(BUILTINFONT DESIGN, char32_t CP) noexcept;

}  // namespace ORVEX::TEXT::BUILTIN
