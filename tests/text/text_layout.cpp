// Layout with the built-in font, whose fixed 8-pixel advance makes every
// expected line easy to write down: wrapping, alignment, line spacing, line
// ends and UTF-8 decoding, and the built-in glyphs themselves.
#include <map>
#include <set>
#include <vector>

#include "TEXTTEST.h"

using namespace ORVEX;
using namespace ORVEXTEST;

namespace {

TEXT::FONT BUILTIN(TEXT::BUILTINFONT DESIGN) {
    TEXT::FONT F;
    EXPECT_EQ(F.LOADBUILTIN(DESIGN), BOOLEAN::TRUE);
    return F;
}

size_t UTF8LENGTH(unsigned char LEAD) { return LEAD < 0x80 ? 1 : LEAD < 0xE0 ? 2 : LEAD < 0xF0 ? 3 : 4; }

// The text of each line as drawn, left to right, rebuilt from the glyphs' clusters.
std::vector<std::string> LINESOF(const TEXT::FONT& F, const std::string& TEXT, const TEXT::TEXTLAYOUT& LAYOUT) {
    std::map<int32_t, std::string> BYBASELINE;
    for (const TEXT::PLACEDGLYPH& G : F.GLYPHS(TEXT, 8, LAYOUT)) {
        BYBASELINE[G.Y] += TEXT.substr(G.CLUSTER, UTF8LENGTH(static_cast<unsigned char>(TEXT[G.CLUSTER])));
    }
    std::vector<std::string> LINES;
    for (auto& [Y, LINE] : BYBASELINE) LINES.push_back(LINE);
    return LINES;
}

}  // namespace

TEST(TextLayout, WrapsAtWordBoundaries) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::SMALL);  // 8 pixels a character
    struct CASE {
        const char* TEXT;
        int32_t WIDTH;
        std::vector<std::string> LINES;
    };
    const CASE CASES[] = {
        {"the quick brown fox", 80, {"the quick", "brown fox"}},
        {"the quick brown fox", 72, {"the quick", "brown fox"}},  // a line exactly as wide as the box fits
        {"the quick brown fox", 64, {"the", "quick", "brown", "fox"}},
        {"the quick brown fox", 0, {"the quick brown fox"}},
        {"abcdefghij", 32, {"abcd", "efgh", "ij"}},          // a word wider than the box breaks
        {"to abcdefghij", 32, {"to", "abcd", "efgh", "ij"}},
        {"a  b", 8, {"a", "b"}},                              // the spaces at a wrap take no room
        {"  indented text", 80, {"  indented", "text"}},      // leading spaces stay
        {"x", 1, {"x"}},                                      // one character wider than the box stays whole
        {"one\ntwo\r\nthree\rfour", 0, {"one", "two", "three", "four"}},
        {"wrap me\nand me too", 48, {"wrap", "me", "and me", "too"}},
        {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94", 16,  // ideographs break anywhere
         {"\xE4\xB8\x80\xE4\xBA\x8C", "\xE4\xB8\x89\xE5\x9B\x9B", "\xE4\xBA\x94"}},
        {"\xE4\xB8\x80\xE4\xBA\x8C\xE3\x80\x81\xE4\xB8\x89", 16,  // but not before a closing comma
         {"\xE4\xB8\x80", "\xE4\xBA\x8C\xE3\x80\x81", "\xE4\xB8\x89"}},
    };
    for (const CASE& C : CASES) {
        EXPECT_EQ(LINESOF(F, C.TEXT, {C.WIDTH}), C.LINES) << C.TEXT << " at " << C.WIDTH;
        EXPECT_EQ(F.MEASURE(C.TEXT, 8, {C.WIDTH}).LINES, static_cast<int32_t>(C.LINES.size())) << C.TEXT;
    }
}

TEST(TextLayout, LineEndsCountLines) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::SMALL);
    struct CASE {
        const char* TEXT;
        int32_t LINES;
        int32_t WIDTH;
    };
    const CASE CASES[] = {{"", 0, 0}, {"a", 1, 8}, {"end\n", 2, 24}, {"\n\n", 3, 0}, {"a\r\nb", 2, 8},
                          {"ab\xE2\x80\xA8" "c", 2, 16}, {"tab\there", 1, 64}};
    for (const CASE& C : CASES) {
        const TEXT::TEXTMETRICS M = F.MEASURE(C.TEXT, 8);
        EXPECT_EQ(M.LINES, C.LINES) << C.TEXT;
        EXPECT_EQ(M.WIDTH, C.WIDTH) << C.TEXT;
        EXPECT_EQ(M.HEIGHT, C.LINES == 0 ? 0 : 8 * C.LINES) << C.TEXT;
    }
}

TEST(TextLayout, AlignsEachLineInTheBox) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::SMALL);
    struct CASE {
        int32_t WIDTH;
        TEXT::ALIGN ALIGNMENT;
        int32_t SHORTX;  // where "ab" starts
        int32_t LONGX;   // where "abc" starts
    };
    const CASE CASES[] = {
        {0, TEXT::ALIGN::LEFT, 0, 0},    {0, TEXT::ALIGN::RIGHT, 8, 0},   {0, TEXT::ALIGN::CENTER, 4, 0},
        {41, TEXT::ALIGN::LEFT, 0, 0},   {41, TEXT::ALIGN::RIGHT, 25, 17}, {41, TEXT::ALIGN::CENTER, 12, 8},
    };
    for (const CASE& C : CASES) {
        const auto GLYPHS = F.GLYPHS("ab\nabc", 8, {C.WIDTH, C.ALIGNMENT});
        ASSERT_EQ(GLYPHS.size(), 5u);
        EXPECT_EQ(GLYPHS[0].X, C.SHORTX) << C.WIDTH;
        EXPECT_EQ(GLYPHS[2].X, C.LONGX) << C.WIDTH;
        EXPECT_EQ(GLYPHS[3].X, C.LONGX + 8);
    }
}

TEST(TextLayout, LineSpacingMovesEachBaseline) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::TALL);
    for (const int32_t SPACING : {-5, 0, 7}) {
        const TEXT::TEXTLAYOUT LAYOUT{0, TEXT::ALIGN::LEFT, SPACING};
        const auto GLYPHS = F.GLYPHS("a\nb\nc", 32, LAYOUT);  // twice the 8 x 16 design
        ASSERT_EQ(GLYPHS.size(), 3u);
        for (int32_t LINE = 0; LINE < 3; ++LINE) EXPECT_EQ(GLYPHS[size_t(LINE)].Y, 24 + LINE * (32 + SPACING));
        const TEXT::TEXTMETRICS M = F.MEASURE("a\nb\nc", 32, LAYOUT);
        EXPECT_EQ(M.ASCENT, 24);
        EXPECT_EQ(M.DESCENT, 8);
        EXPECT_EQ(M.LINEHEIGHT, 32);
        EXPECT_EQ(M.HEIGHT, 32 + 2 * (32 + SPACING));
    }
}

TEST(TextLayout, IllFormedUtf8ShowsOneReplacementPerMaximalPart) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::SMALL);
    struct CASE {
        std::string BYTES;
        std::vector<uint32_t> GLYPHS;  // character codes of the built-in font's glyphs
        std::vector<uint32_t> CLUSTERS;
    };
    const uint32_t R = 0xFFFD;
    const CASE CASES[] = {
        {"\x80", {R}, {0}},
        {"\xC0\xAF", {R, R}, {0, 1}},                       // C0 starts nothing; AF is a lone continuation
        {"\xE0\x80\x80", {R, R, R}, {0, 1, 2}},             // overlong: E0 must be followed by A0 to BF
        {"\xED\xA0\x80", {R, R, R}, {0, 1, 2}},             // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}, {0, 1, 2, 3}},   // above U+10FFFF
        {"a\xE2\x82" "b", {'a', R, 'b'}, {0, 1, 3}},        // a sequence cut short is one part
        {"\xF0\x9F\x98", {R}, {0}},
        {"\xC3\xA9\xFF\xC3", {0xE9, R, R}, {0, 2, 3}},
        {std::string("a\0b", 3), {'a', R, 'b'}, {0, 1, 2}},  // control characters show the replacement
    };
    for (const CASE& C : CASES) {
        std::vector<uint32_t> GLYPHS, CLUSTERS;
        for (const TEXT::PLACEDGLYPH& G : F.GLYPHS(C.BYTES, 8)) {
            GLYPHS.push_back(G.GLYPH);
            CLUSTERS.push_back(G.CLUSTER);
        }
        EXPECT_EQ(GLYPHS, C.GLYPHS);
        EXPECT_EQ(CLUSTERS, C.CLUSTERS);
    }
    // the decoder stops at the end of the text: a cut sequence at the very end of a buffer
    const std::vector<char> BUFFER = {'o', 'k', '\xF0', '\x9F'};
    const std::string_view VIEW(BUFFER.data(), BUFFER.size());
    EXPECT_EQ(F.GLYPHS(VIEW, 8).size(), 3u);
    IMAGE IMG = FILLED(64, 16, 0);
    F.DRAWTEXT(IMG.get(), 0, 0, VIEW, 8, 0xFFFFFFFFu);
    EXPECT_GT(INKBOX(IMG.get(), 0).W, 0);
}

TEST(TextLayout, BuiltinGlyphsAreDistinctAndInsideTheirCells) {
    for (const TEXT::BUILTINFONT DESIGN : {TEXT::BUILTINFONT::SMALL, TEXT::BUILTINFONT::TALL}) {
        const TEXT::FONT F = BUILTIN(DESIGN);
        const int32_t CELL = static_cast<int32_t>(DESIGN);
        std::map<std::vector<uint32_t>, uint32_t> SEEN;
        std::vector<uint32_t> CODES;
        for (uint32_t CP = 0x20; CP <= 0xFF; ++CP) {
            if (CP < 0x7F || CP >= 0xA0) CODES.push_back(CP);
        }
        CODES.push_back(0xFFFD);
        for (const uint32_t CP : CODES) {
            std::string TEXT;
            if (CP < 0x80) TEXT = std::string(1, static_cast<char>(CP));
            else if (CP < 0x800) TEXT = {static_cast<char>(0xC0 | CP >> 6), static_cast<char>(0x80 | (CP & 0x3F))};
            else TEXT = "\xEF\xBF\xBD";
            IMAGE IMG = FILLED(8, CELL, 0);
            F.DRAWTEXT(IMG.get(), 0, 0, TEXT, CELL, 0xFFFFFFFFu);
            const TEXT::TEXTMETRICS M = F.MEASURE(TEXT, CELL);
            EXPECT_EQ(M.WIDTH, 8);
            // all ink inside the cell: drawing on a larger image finds the same box
            IMAGE LARGE = FILLED(24, 3 * CELL, 0);
            F.DRAWTEXT(LARGE.get(), 8, CELL, TEXT, CELL, 0xFFFFFFFFu);
            MATH::RECT INSIDE = INKBOX(IMG.get(), 0), OUTSIDE = INKBOX(LARGE.get(), 0);
            if (OUTSIDE.W > 0) {
                OUTSIDE.X -= 8;
                OUTSIDE.Y -= CELL;
            }
            EXPECT_TRUE(SAMERECT(INSIDE, OUTSIDE)) << "U+" << std::hex << CP;
            const bool BLANK = CP == 0x20 || CP == 0xA0;
            EXPECT_EQ(INSIDE.W == 0, BLANK) << "U+" << std::hex << CP;
            std::vector<uint32_t> PIXELS;
            for (int32_t Y = 0; Y < CELL; ++Y) {
                for (int32_t X = 0; X < 8; ++X) PIXELS.push_back(AT(IMG.get(), X, Y));
            }
            // U+00A0 is a space and U+00AD a hyphen; every other glyph is its own
            const auto [IT, NEW] = SEEN.emplace(PIXELS, CP);
            const bool ALIAS = (CP == 0xA0 && IT->second == 0x20) || (CP == 0xAD && IT->second == '-');
            EXPECT_TRUE(NEW || ALIAS) << "U+" << std::hex << CP << " looks like U+" << IT->second;
        }
        // characters outside the designs show the replacement glyph
        EXPECT_EQ(F.GLYPHS("\xE2\x82\xAC", CELL).at(0).GLYPH, 0xFFFDu);
    }
}

TEST(TextLayout, BuiltinScalesAreWholeMultiplesOfTheDesign) {
    const TEXT::FONT F = BUILTIN(TEXT::BUILTINFONT::SMALL);
    const std::string TEXT = "Ag&\xC3\xBF";
    IMAGE ONCE = FILLED(32, 8, 0xFF000000u);
    F.DRAWTEXT(ONCE.get(), 0, 0, TEXT, 8, 0xFFFFFFFFu);
    for (const int32_t SCALE : {2, 3, 5}) {
        for (const int32_t SIZE : {8 * SCALE, 8 * SCALE + 7}) {  // sizes round down to a whole scale
            IMAGE SCALED = FILLED(32 * SCALE, 8 * SCALE, 0xFF000000u);
            F.DRAWTEXT(SCALED.get(), 0, 0, TEXT, SIZE, 0xFFFFFFFFu);
            IMAGE EXPECTED = FILLED(32 * SCALE, 8 * SCALE, 0);
            for (int32_t Y = 0; Y < 8 * SCALE; ++Y) {
                for (int32_t X = 0; X < 32 * SCALE; ++X) AT(EXPECTED.get(), X, Y) = AT(ONCE.get(), X / SCALE, Y / SCALE);
            }
            EXPECT_EQ(FIRSTDIFFERENCE(SCALED.get(), EXPECTED.get()), "") << "size " << SIZE;
        }
    }
    // below one cell the design is drawn at its own size
    EXPECT_EQ(F.MEASURE("abc", 3).WIDTH, 24);
}
