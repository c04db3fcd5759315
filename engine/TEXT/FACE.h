// One face of a font: the built-in design, or a TrueType/OpenType face read
// by FreeType and shaped by HarfBuzz, with its glyph cache (internal; not
// part of the umbrella include).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FONT.h"
#include "GLYPHCACHE.h"

namespace ORVEX::TEXT {

/// Line metrics of a face at one size, in pixels, and how far from its
/// origin any glyph's ink can reach (from the face's bounding box, with room
/// for hinting): a glyph whose reach misses the target is not rendered.
struct SIZEMETRICS {
    int32_t ASCENT = 0;
    int32_t DESCENT = 0;
    int32_t LINEHEIGHT = 0;
    int32_t REACHLEFT = 0;  // ink starts no further left than this (usually negative)
    int32_t REACHRIGHT = 0;
    int32_t REACHUP = 0;    // above the baseline
    int32_t REACHDOWN = 0;  // below it
};

/// A glyph as shaped: advance and offsets in 1/64 pixel (offsets upward
/// positive, as HarfBuzz gives them), CLUSTER the index of its first
/// character in the shaped code points.
struct SHAPEDGLYPH {
    uint32_t GLYPH = 0;
    uint32_t CLUSTER = 0;
    int32_t ADVANCE = 0;
    int32_t XOFFSET = 0;
    int32_t YOFFSET = 0;
};

class FACE {
public:
    /// A scalable face from font data (kept by the face), or null.
    static std::shared_ptr<FACE> OPEN(std::vector<uint8_t>&& DATA, int32_t INDEX);
    static std::shared_ptr<FACE> BUILTINFACE(BUILTINFONT DESIGN);
    ~FACE();
    FACE(const FACE&) = delete;
    FACE& operator=(const FACE&) = delete;

    [[nodiscard]] bool HASCHAR(char32_t CP) const noexcept;
    /// The size glyphs are made at: SIZE itself, or for the built-in font
    /// its cell height times the whole scale SIZE asks for.
    [[nodiscard]] int32_t DRAWNSIZE(int32_t SIZE) const noexcept;
    [[nodiscard]] SIZEMETRICS METRICS(int32_t SIZE);
    /// Shapes TEXT[START, START + LEN), the rest of TEXT being context, and
    /// appends the glyphs in visual order (right to left when RTL).
    void SHAPE(const std::vector<char32_t>& TEXT, size_t START, size_t LEN, bool RTL, uint32_t SCRIPT, int32_t SIZE,
               std::vector<SHAPEDGLYPH>& OUT);
    /// The glyph's coverage in the cache, rendered on first use (a glyph
    /// that cannot be rendered is kept as one without ink, and the text goes
    /// on without it). Valid while the cache's GENERATION stays, and at
    /// least until the next call.
    GLYPHCACHE::ENTRY* GLYPH(int32_t SIZE, uint32_t ID, bool ALIASED);

    GLYPHCACHE CACHE;

private:
    struct SCALABLE;  // FreeType and HarfBuzz objects (TEXT/FACE.cpp)
    FACE() = default;
    void REACH(SIZEMETRICS& M, int32_t SIZE) const noexcept;
    [[nodiscard]] bool RENDERSCALABLE(int32_t SIZE, uint32_t ID, bool ALIASED, GLYPHMASK& SHAPE,
                                      std::vector<uint8_t>& PIXELS);
    void RENDERBUILTIN(int32_t SIZE, uint32_t ID, GLYPHMASK& SHAPE, std::vector<uint8_t>& PIXELS) const;

    std::unique_ptr<SCALABLE> FT;
    BUILTINFONT DESIGN = BUILTINFONT::TALL;
};

}  // namespace ORVEX::TEXT
