/// \file
/// Text: the built-in font, TrueType and OpenType fonts, layout, measuring
/// and drawing onto the screen or any 32-bit bitmap.
///
/// Scalable fonts are read by FreeType and shaped by HarfBuzz (kerning,
/// ligatures, combining marks, Arabic joining, Indic conjuncts, as the font
/// says); the order of right-to-left and mixed-direction text comes from
/// FriBiDi (the Unicode bidirectional algorithm, paragraph direction from the
/// first strong character), because HarfBuzz by itself shapes one direction
/// at a time and does not reorder a mixed line.
///
/// Text is UTF-8. A byte sequence that is not UTF-8 shows U+FFFD, one for
/// each maximal ill-formed part, and nothing past the end of the text is ever
/// read. Line feeds, carriage returns, CR LF, U+2028 and U+2029 end lines;
/// tabs count as spaces; other control characters show U+FFFD. Only the
/// first 16 MiB of a text are laid out.
///
/// Compositing: a glyph's coverage c (0 to 255: FreeType's anti-aliased
/// grey level, or 0 and 255 in the aliased mode and for the built-in font)
/// and the colour 0xAARRGGBB give the pixel's weight
///     w = (c * AA + 127) / 255                (integer division)
/// and every channel of the target pixel d, alpha included, becomes
///     (s * w + d * (255 - w) + 127) / 255
/// where s is RR, GG or BB for the colour channels and 255 for alpha. (The
/// quotients are exact roundings to nearest: no case lies halfway.) Full
/// coverage in an opaque colour therefore gives exactly the colour, no
/// coverage leaves the pixel alone, and an opaque target stays opaque.
/// Glyphs are composited one after another in the order of PLACEDGLYPH.
///
/// Positions are whole pixels. Glyph origins come from HarfBuzz's positions
/// in 1/64 pixel, rounded to nearest per glyph; glyph images are FreeType's,
/// loaded with FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT and rendered with
/// FT_RENDER_MODE_NORMAL (anti-aliased), or FT_LOAD_TARGET_MONO and
/// FT_RENDER_MODE_MONO (aliased).
///
/// A FONT and its copies share their faces and glyph caches: use them from
/// one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../GRAPHICS/BITMAP.h"
#include "../MATH/MATH.h"
#include "../PLATFORM.h"
#include "../TYPES.h"

namespace ORVEX::TEXT {

/// The two designs of the built-in font: printable ASCII and U+00A0 to
/// U+00FF (and U+FFFD for everything else), monospaced, 8 pixels wide.
enum class BUILTINFONT : int32_t {
    SMALL = 8,  ///< 8 x 8 cells: ascent 7, descent 1
    TALL = 16,  ///< 8 x 16 cells: ascent 12, descent 4
};

/// Where each line of a block sits in its width.
enum class ALIGN : int32_t {
    LEFT = 0,
    CENTER = 1,  ///< the space left over is split, the odd pixel going right
    RIGHT = 2,
};

/// Largest text size in pixels; sizes above it, and below 1, draw and measure nothing.
inline constexpr int32_t MAXTEXTSIZE = 2048;

/// Glyph cache bound of a newly loaded face, in bytes.
inline constexpr uint32_t DEFAULTCACHELIMIT = 4u << 20;

/// How a block of text is broken into lines and placed.
struct TEXTLAYOUT {
    /// Width in pixels to wrap at; 0 or below keeps each line whole. Lines
    /// break after spaces and between ideographs; a word wider than the
    /// width is broken between its characters (never inside a cluster).
    /// Spaces at a wrap are not drawn and take no width.
    int32_t WIDTH = 0;
    /// Placement of every line in WIDTH (in the widest line's width when WIDTH is 0).
    ALIGN ALIGNMENT = ALIGN::LEFT;
    /// Pixels added to the font's line height between baselines (may be negative).
    int32_t LINESPACING = 0;
};

/// The size of a block of text as laid out. Drawing at (X, Y) puts the top
/// of the first line (ASCENT above its baseline) at Y.
struct TEXTMETRICS {
    /// Advance width of the widest line, in pixels.
    int32_t WIDTH = 0;
    /// ASCENT + DESCENT + (LINES - 1) * (LINEHEIGHT + LINESPACING); 0 for no lines.
    int32_t HEIGHT = 0;
    /// Pixels above the baseline (the font's ascender at this size, rounded up).
    int32_t ASCENT = 0;
    /// Pixels below the baseline (the font's descender, rounded up).
    int32_t DESCENT = 0;
    /// The font's baseline-to-baseline distance at this size, spacing not included.
    int32_t LINEHEIGHT = 0;
    /// Lines laid out; 0 for empty text, and a trailing line break starts one more.
    int32_t LINES = 0;
    /// Bounding box of the pixels the text covers, relative to (X, Y); all 0 when none.
    MATH::RECT INK;
};

/// One glyph of laid-out text, in drawing order.
struct PLACEDGLYPH {
    /// The face it comes from: 1 the font's own, 2 and on its fallbacks in the order added.
    int32_t FACE = 0;
    /// Glyph index in that face (the character code for the built-in font).
    uint32_t GLYPH = 0;
    /// Its origin's distance right of the drawing position, in pixels.
    int32_t X = 0;
    /// Its origin's distance below the drawing position (the baseline), in pixels.
    int32_t Y = 0;
    /// Its advance in 1/64 pixel, as the shaper gave it.
    int32_t ADVANCE = 0;
    /// Byte offset in the text of the first character it shows.
    uint32_t CLUSTER = 0;
};

/// A font: the built-in design or a TrueType/OpenType face, with fallback
/// faces searched, in order, for characters it lacks. An empty font (never
/// loaded, or its load failed) draws and measures nothing.
class FONT {
public:
    /// An empty font.
    FONT() noexcept;
    ///@{
    /// A copy shares the faces and their glyph caches, and has its own
    /// settings and fallback list; a move takes the font over and leaves
    /// the source empty.
    FONT(const FONT& OTHER);
    FONT(FONT&& OTHER) noexcept;
    FONT& operator=(const FONT& OTHER);
    FONT& operator=(FONT&& OTHER) noexcept;
    ///@}
    ~FONT();

    /// Loads face INDEX (0 for a single-face file) of a TrueType or OpenType
    /// file. FALSE, and an empty font, when the file cannot be read, is
    /// truncated or is not such a font; nothing is printed.
    BOOLEAN LOADFROMFILE(const std::string& FILENAME, int32_t INDEX = 0);
    /// Loads from SIZE bytes at MEM, which are copied.
    BOOLEAN LOADFROMMEMORY(const void* MEM, int32_t SIZE, int32_t INDEX = 0);
    /// Makes this the built-in font in one of its designs; never fails.
    BOOLEAN LOADBUILTIN(BUILTINFONT DESIGN);
    /// Empties the font, fallbacks included.
    void DESTROY() noexcept;
    /// TRUE when the font has a face.
    [[nodiscard]] BOOLEAN LOADED() const noexcept;

    /// Adds OTHER's faces (its own and its fallbacks) to the end of this
    /// font's fallback list. FALSE, with nothing changed, when either font
    /// is empty. Line metrics always come from the font's own face.
    BOOLEAN ADDFALLBACK(const FONT& OTHER);
    /// Number of faces: the font's own plus its fallbacks (0 when empty).
    [[nodiscard]] int32_t FACES() const noexcept;

    ///@{
    /// Anti-aliasing of scalable faces: TRUE (the default) for grey-level
    /// edges, FALSE for aliased, two-level glyphs (pixel-art fonts).
    [[nodiscard]] BOOLEAN ANTIALIAS() const noexcept;
    void ANTIALIAS(BOOLEAN ON) noexcept;
    ///@}

    ///@{
    /// Bound of each face's glyph cache in bytes (DEFAULTCACHELIMIT when
    /// loaded). Each cached glyph counts its coverage bytes (every row padded
    /// to a multiple of 8, and 8 more) plus 128; the least recently used
    /// glyphs go first, and a glyph larger than the whole bound is drawn
    /// without being kept. Setting it applies to every face of the font, and
    /// to fonts sharing them.
    [[nodiscard]] uint32_t CACHELIMIT() const noexcept;
    void CACHELIMIT(uint32_t BYTES) noexcept;
    ///@}
    /// Bytes the faces' glyph caches hold now, by the count above.
    [[nodiscard]] uint32_t CACHEBYTES() const noexcept;

    /// Draws TEXT at SIZE pixels (the em height; for the built-in font the
    /// cell height, rounded down to a whole multiple of its design, at least
    /// one) in COLOR with the top-left of its first line at (X, Y), onto
    /// DEST, or the screen when DEST is null. Only 32-bit targets are drawn
    /// on; pixels are clipped to the target, and any position is safe.
    void DRAWTEXT(gfx_image* DEST, int32_t X, int32_t Y, std::string_view TEXT, int32_t SIZE, uint32_t COLOR,
                  const TEXTLAYOUT& LAYOUT = {}) const;
    /// As above onto a bitmap; an empty DEST means the screen.
    void DRAWTEXT(GRAPHICS::BITMAP& DEST, int32_t X, int32_t Y, std::string_view TEXT, int32_t SIZE, uint32_t COLOR,
                  const TEXTLAYOUT& LAYOUT = {}) const;

    /// The size DRAWTEXT gives the same text; costs no drawing and makes
    /// the next draw of it cheaper.
    [[nodiscard]] TEXTMETRICS MEASURE(std::string_view TEXT, int32_t SIZE, const TEXTLAYOUT& LAYOUT = {}) const;

    /// Draws TEXT into a new 32-bit bitmap OUT holding the layout box
    /// (the wrap width, or WIDTH, by HEIGHT) and all its ink. Every pixel has
    /// COLOR's red, green and blue; its alpha is what the text covers, built
    /// by the compositing rule's alpha channel from 0. Drawing OUT at
    /// (X - ORIGIN.X, Y - ORIGIN.Y) with RASTEROP::ALPHA places the text
    /// where DRAWTEXT at (X, Y) would; ORIGIN (which may be null) is (0, 0)
    /// unless glyphs reach left of or above the box. Needs no screen mode.
    /// FALSE, and an empty OUT, for text that covers nothing, an empty font,
    /// or a bitmap too large to make.
    BOOLEAN RENDERTEXT(GRAPHICS::BITMAP& OUT, std::string_view TEXT, int32_t SIZE, uint32_t COLOR,
                       const TEXTLAYOUT& LAYOUT = {}, MATH::POINT* ORIGIN = nullptr) const;

    /// The glyphs DRAWTEXT draws for the text, in drawing order.
    [[nodiscard]] std::vector<PLACEDGLYPH> GLYPHS(std::string_view TEXT, int32_t SIZE,
                                                  const TEXTLAYOUT& LAYOUT = {}) const;

private:
    struct STATE;  // faces, settings and recent layouts (TEXT/FONT.cpp)
    std::unique_ptr<STATE> S;
};

}  // namespace ORVEX::TEXT
