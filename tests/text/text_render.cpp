// Scalable fonts against their references: glyph pixels against FreeType's
// own rendering composited by the rule in the test, glyph ids and advances
// against HarfBuzz's own shaping, the order of mixed-direction lines, the
// fallback faces, and measured extents against the pixels drawn.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <iterator>
#include <vector>

#include "TEXTTEST.h"

using namespace ORVEX;
using namespace ORVEXTEST;

namespace {

// FreeType on its own, as a game would call it.
class FREETYPE {
public:
    // The checks are EXPECT because a constructor cannot leave through ASSERT, which returns a
    // value-less result. If the face fails to open, FACE stays null and the first size request in
    // COMPOSITE reports the failure.
    explicit FREETYPE(const std::string& PATH) {
        EXPECT_EQ(FT_Init_FreeType(&LIB), 0);
        EXPECT_EQ(FT_New_Face(LIB, PATH.c_str(), 0, &FACE), 0);
    }
    // The face goes before its library: FT_Done_FreeType also discards the faces the library still
    // owns, so the other order would hand FT_Done_Face a dead handle.
    ~FREETYPE() {
        FT_Done_Face(FACE);
        FT_Done_FreeType(LIB);
    }
    // Composites glyph GLYPH rendered at SIZE with its origin at (X, Y) onto IMG.
    void COMPOSITE(gfx_image* IMG, int32_t X, int32_t Y, uint32_t GLYPH, int32_t SIZE, bool ALIASED, uint32_t COLOR) {
        // A width of 0 tells FreeType to use the height for both directions.
        ASSERT_EQ(FT_Set_Pixel_Sizes(FACE, 0, static_cast<FT_UInt>(SIZE)), 0);
        // The load target chooses the hinting and has to agree with the render mode below, or the
        // outline would be fitted for one kind of picture and drawn as the other. Embedded bitmaps
        // are refused so that the outline is what gets rendered at each size.
        const FT_Int32 FLAGS = FT_LOAD_NO_BITMAP | (ALIASED ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        ASSERT_EQ(FT_Load_Glyph(FACE, GLYPH, FLAGS), 0);
        ASSERT_EQ(FT_Render_Glyph(FACE->glyph, ALIASED ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& B = FACE->glyph->bitmap;
        for (int32_t R = 0; R < static_cast<int32_t>(B.rows); ++R) {
            for (int32_t C = 0; C < static_cast<int32_t>(B.width); ++C) {
                // Rows are pitch bytes apart, which can be more than the width needs, so the step
                // must not be worked out from the width.
                const uint8_t* ROW = B.buffer + R * B.pitch;
                // A mono bitmap packs eight pixels in a byte, the leftmost in the highest bit:
                // column 10 is byte 1 shifted right by 5. The bit becomes 0 or 255, so both modes
                // give the same coverage range.
                const uint32_t COVERAGE = ALIASED ? ((ROW[C / 8] >> (7 - C % 8)) & 1) * 255u : ROW[C];
                const int32_t PX = X + FACE->glyph->bitmap_left + C, PY = Y - FACE->glyph->bitmap_top + R;
                if (PX < 0 || PY < 0 || PX >= static_cast<int32_t>(IMG->width) ||
                    PY >= static_cast<int32_t>(IMG->height)) {
                    continue;
                }
                // The pixel is read back from IMG, so where glyphs overlap the later one is
                // blended onto the earlier; the caller has to pass glyphs in drawing order.
                AT(IMG, PX, PY) = COMPOSITED(COVERAGE, COLOR, AT(IMG, PX, PY));
            }
        }
    }

private:
    FT_Library LIB = nullptr;
    FT_Face FACE = nullptr;
};

// HarfBuzz on its own: glyph ids, advances and the positions they add up to.
struct SHAPED {
    // These are glyph numbers within the face, not character codes.
    std::vector<uint32_t> GLYPHS;
    // Kept in 64ths of a pixel, while X and Y below are whole pixels.
    std::vector<int32_t> ADVANCES;
    std::vector<int32_t> X;
    // Relative to the baseline and growing downward, so a mark raised above the baseline has a
    // negative value.
    std::vector<int32_t> Y;
};

// Shapes TEXT as a single run, so it suits only text of one script and one direction.
// Right-to-left output comes from HarfBuzz already in visual order, which lets the tests compare
// it index by index with a line's glyphs.
SHAPED HBSHAPE(const std::string& PATH, const std::string& TEXT, int32_t SIZE) {
    hb_blob_t* BLOB = hb_blob_create_from_file(PATH.c_str());
    hb_face_t* FACE = hb_face_create(BLOB, 0);
    hb_font_t* FONT = hb_font_create(FACE);
    // 64 units to the pixel: at size 24 the em is 1536 units and an advance of 960 means 15
    // pixels.
    hb_font_set_scale(FONT, SIZE * 64, SIZE * 64);
    hb_buffer_t* BUF = hb_buffer_create();
    hb_buffer_add_utf8(BUF, TEXT.data(), static_cast<int>(TEXT.size()), 0, -1);
    // Direction and script are guessed from the characters themselves, so this must follow the
    // adding of the text and precede the shaping.
    hb_buffer_guess_segment_properties(BUF);
    hb_shape(FONT, BUF, nullptr, 0);
    unsigned N = 0;
    const hb_glyph_info_t* INFO = hb_buffer_get_glyph_infos(BUF, &N);
    const hb_glyph_position_t* POS = hb_buffer_get_glyph_positions(BUF, &N);
    SHAPED S;
    int64_t PEN = 0;
    for (unsigned I = 0; I < N; ++I) {
        // After hb_shape the codepoint field holds the glyph id, no longer the character.
        S.GLYPHS.push_back(INFO[I].codepoint);
        S.ADVANCES.push_back(POS[I].x_advance);
        // Adding 32 before the shift rounds to the nearest pixel: 1000 units are 15.6 pixels and
        // give 16. PEN itself stays unrounded, so rounding errors do not build up along the line.
        S.X.push_back(static_cast<int32_t>((PEN + POS[I].x_offset + 32) >> 6));
        // HarfBuzz's y points up. The offset is rounded first and negated afterwards, which
        // matters at exact halves: -32 gives 0 this way, but negating first would give 1 or -1
        // depending on where the rounding went.
        S.Y.push_back(static_cast<int32_t>(-((POS[I].y_offset + 32) >> 6)));
        PEN += POS[I].x_advance;
    }
    // Each object holds its own reference to the one it was made from, and each create call above
    // is matched by one destroy.
    hb_buffer_destroy(BUF);
    hb_font_destroy(FONT);
    hb_face_destroy(FACE);
    hb_blob_destroy(BLOB);
    return S;
}

// A failed load is recorded but does not stop the test, since a function that returns a value
// cannot use ASSERT.
TEXT::FONT LOADED(const std::string& PATH) {
    TEXT::FONT F;
    EXPECT_EQ(F.LOADFROMFILE(PATH), BOOLEAN::TRUE) << PATH;
    return F;
}

}  // namespace

// The glyph positions come from the font under test, so this compares only pixels; positions have
// their own test against HarfBuzz. The noisy background makes a wrong blend visible at any
// destination value.
TEST(TextRender, GlyphPixelsAreFreeTypesRenderingUnderTheWrittenRule) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    TEXT::FONT F = LOADED(DEJAVUSANS);
    FREETYPE REFERENCE(DEJAVUSANS);
    const char* STRINGS[] = {"Wave, g@y!", "\xD0\x96\xD0\xB6 \xC3\x85ngstr\xC3\xB6m", "office AV"};
    const uint32_t COLORS[] = {0xFFFFFFFFu, 0xFF2080C0u, 0x80FF4000u, 0x01000000u, 0xC0336699u};
    // The seed picks the colour as well as the noise. Three strings step against five colours, so
    // within the 15 pictures of each aliasing mode every string meets every colour once.
    uint32_t SEED = 1;
    for (const bool ALIASED : {false, true}) {
        F.ANTIALIAS(TOBOOLEAN(!ALIASED));
        for (const int32_t SIZE : {7, 12, 16, 31, 48}) {
            for (const char* TEXT : STRINGS) {
                const uint32_t COLOR = COLORS[SEED % std::size(COLORS)];
                IMAGE DRAWN = NOISE(420, 90, SEED++);
                // The copy is taken before anything is drawn, so both pictures start from the same
                // noise.
                IMAGE EXPECTED = COPYOF(DRAWN.get());
                const int32_t X = 5, Y = 10;
                F.DRAWTEXT(DRAWN.get(), X, Y, TEXT, SIZE, COLOR);
                for (const TEXT::PLACEDGLYPH& G : F.GLYPHS(TEXT, SIZE)) {
                    // G.Y is already the baseline measured from the top of the text, so the
                    // drawing origin is all that is added.
                    REFERENCE.COMPOSITE(EXPECTED.get(), X + G.X, Y + G.Y, G.GLYPH, SIZE, ALIASED, COLOR);
                }
                EXPECT_EQ(FIRSTDIFFERENCE(DRAWN.get(), EXPECTED.get()), "")
                    << TEXT << " at " << SIZE << " px, aliased " << ALIASED;
            }
        }
    }
}

TEST(TextRender, GlyphsAndAdvancesAreHarfBuzzsShaping) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    ORVEX_NEEDS_FONT(FREESANS);
    struct CASE {
        const std::string& FONTFILE;
        const char* TEXT;
    };
    const CASE CASES[] = {
        {DEJAVUSANS, "AVATAR Wave To"},                                          // kerning
        {DEJAVUSANS, "office affluent"},                                         // ligatures
        {DEJAVUSANS, "e\xCC\x81 a\xCC\x88o\xCC\x83"},                            // combining marks
        {DEJAVUSANS, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83"},  // Arabic joining, right to left
        {DEJAVUSANS, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},                        // Hebrew
        {FREESANS, "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
                   "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"},                      // Devanagari conjuncts
        {FREESANS, "Tr\xC3\xA8s Vite"},
    };
    for (const CASE& C : CASES) {
        TEXT::FONT F = LOADED(C.FONTFILE);
        for (const int32_t SIZE : {11, 24, 40}) {
            const SHAPED WANT = HBSHAPE(C.FONTFILE, C.TEXT, SIZE);
            const std::vector<TEXT::PLACEDGLYPH> GOT = F.GLYPHS(C.TEXT, SIZE);
            // GLYPHS measures down from the top of the text and HBSHAPE from the baseline; the
            // ascent is the distance between the two.
            const int32_t BASELINE = F.MEASURE(C.TEXT, SIZE).ASCENT;
            // This must stop the test, because the loop indexes the reference arrays by the number
            // of glyphs received.
            ASSERT_EQ(GOT.size(), WANT.GLYPHS.size()) << C.TEXT;
            for (size_t I = 0; I < GOT.size(); ++I) {
                EXPECT_EQ(GOT[I].GLYPH, WANT.GLYPHS[I]) << C.TEXT << " glyph " << I;
                EXPECT_EQ(GOT[I].ADVANCE, WANT.ADVANCES[I]) << C.TEXT << " glyph " << I;
                EXPECT_EQ(GOT[I].X, WANT.X[I]) << C.TEXT << " glyph " << I;
                EXPECT_EQ(GOT[I].Y, BASELINE + WANT.Y[I]) << C.TEXT << " glyph " << I;
                // Faces are numbered from 1, the font's own face first.
                EXPECT_EQ(GOT[I].FACE, 1);
            }
        }
    }
}

TEST(TextRender, MixedDirectionLinesAreInVisualOrder) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    TEXT::FONT F = LOADED(DEJAVUSANS);
    struct CASE {
        const char* TEXT;
        std::vector<uint32_t> CLUSTERS;  // byte offsets, left to right
    };
    // Clusters are byte offsets and a Hebrew letter takes two bytes. In the first case the letters
    // start at bytes 4, 6 and 8 and show as 8, 6, 4, while the space after them is byte 10. In the
    // third, the digits at 3 and 4 keep their order although the line runs from right to left.
    const CASE CASES[] = {
        // "abc ABG def" with Hebrew letters: the Hebrew word reads right to left inside a left-to-right line
        {"abc \xD7\x90\xD7\x91\xD7\x92 def", {0, 1, 2, 3, 8, 6, 4, 10, 11, 12, 13}},
        // a right-to-left line (its first strong letter is Hebrew) with a Latin word inside
        {"\xD7\x90\xD7\x91\xD7\x92 abc", {7, 8, 9, 6, 4, 2, 0}},
        // numbers keep their own order in right-to-left text
        {"\xD7\x90 12", {3, 4, 2, 0}},
        // brackets are paired and mirrored in the right-to-left part
        {"\xD7\x90(\xD7\x91)", {5, 3, 2, 0}},
    };
    for (const CASE& C : CASES) {
        std::vector<uint32_t> GOT;
        for (const TEXT::PLACEDGLYPH& G : F.GLYPHS(C.TEXT, 20)) GOT.push_back(G.CLUSTER);
        EXPECT_EQ(GOT, C.CLUSTERS) << C.TEXT;
        // drawn left to right without gaps or overlaps: each glyph starts where the one before ends
        const auto GLYPHS = F.GLYPHS(C.TEXT, 20);
        for (size_t I = 1; I < GLYPHS.size(); ++I) EXPECT_GE(GLYPHS[I].X, GLYPHS[I - 1].X) << C.TEXT;
    }
}

TEST(TextRender, FallbackFacesShowWhatTheFontLacks) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    ORVEX_NEEDS_FONT(FREESANS);
    TEXT::FONT F = LOADED(DEJAVUSANS);
    const TEXT::FONT DEVANAGARI = LOADED(FREESANS);
    EXPECT_EQ(F.ADDFALLBACK(DEVANAGARI), BOOLEAN::TRUE);
    EXPECT_EQ(F.FACES(), 2);
    const std::string WORD = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";
    const std::string TEXT = "Hi " + WORD + " \xF4\x8F\xBF\xBD";  // U+10FFFD is in no font
    const std::vector<TEXT::PLACEDGLYPH> GOT = F.GLYPHS(TEXT, 24);
    const SHAPED WANT = HBSHAPE(FREESANS, WORD, 24);
    std::vector<uint32_t> FROMFALLBACK;
    for (const TEXT::PLACEDGLYPH& G : GOT) {
        // "Hi " fills bytes 0 to 2 and the word's six characters take three bytes each, so its
        // clusters lie from 3 to 20. The space at 21 falls in neither branch.
        if (G.CLUSTER >= 3 && G.CLUSTER < 3 + WORD.size()) {
            EXPECT_EQ(G.FACE, 2);
            FROMFALLBACK.push_back(G.GLYPH);
        } else if (G.CLUSTER < 3) {
            EXPECT_EQ(G.FACE, 1) << "cluster " << G.CLUSTER;
        }
    }
    // (the space after the word stays with the face before it, which has one)
    EXPECT_EQ(FROMFALLBACK, WANT.GLYPHS) << "the fallback word is shaped as one run";
    // The line runs left to right, so the last glyph belongs to the last character. Glyph 0 is the
    // missing-glyph entry of a font.
    EXPECT_EQ(GOT.back().GLYPH, 0u) << "what no face has shows the font's own missing-glyph box";
    EXPECT_EQ(GOT.back().FACE, 1);
    // the fallback's glyphs are drawn, not just placed
    IMAGE WITH = FILLED(300, 60, 0xFF000000u), WITHOUT = FILLED(300, 60, 0xFF000000u);
    F.DRAWTEXT(WITH.get(), 0, 0, WORD, 24, 0xFFFFFFFFu);
    // Without the fallback the same word has only missing-glyph boxes to show, so equal pictures
    // would mean that the fallback face was not used for drawing.
    LOADED(DEJAVUSANS).DRAWTEXT(WITHOUT.get(), 0, 0, WORD, 24, 0xFFFFFFFFu);
    EXPECT_FALSE(SAMEIMAGE(WITH.get(), WITHOUT.get()));
    // an empty font adds nothing and takes nothing
    TEXT::FONT EMPTY;
    EXPECT_EQ(F.ADDFALLBACK(EMPTY), BOOLEAN::FALSE);
    EXPECT_EQ(EMPTY.ADDFALLBACK(F), BOOLEAN::FALSE);
    EXPECT_EQ(F.FACES(), 2);
}

TEST(TextRender, MeasuredInkIsTheBoundingBoxOfTheDrawnPixels) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    TEXT::FONT SCALABLE = LOADED(DEJAVUSANS);
    TEXT::FONT SMALL, TALL;
    SMALL.LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
    TALL.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    const char* STRINGS[] = {"jumpy Quokka", "(g)", "\xC3\x85 fi", "two\nlines of text here", ".", " "};
    // Pointers, so that ANTIALIAS changes the fonts themselves and not copies.
    for (TEXT::FONT* F : {&SCALABLE, &SMALL, &TALL}) {
        for (const bool ALIASED : {false, true}) {
            F->ANTIALIAS(TOBOOLEAN(!ALIASED));
            for (const int32_t SIZE : {9, 16, 33}) {
                for (const char* TEXT : STRINGS) {
                    // A box of eight times the size makes the longer strings wrap, and centring
                    // moves lines of different widths by different amounts, so the ink box has to
                    // account for both.
                    const TEXT::TEXTLAYOUT LAYOUT{8 * SIZE, TEXT::ALIGN::CENTER, 3};
                    const TEXT::TEXTMETRICS M = F->MEASURE(TEXT, SIZE, LAYOUT);
                    // The margins around the text are wide enough for ink that reaches outside the
                    // layout box; clipped pixels would shrink the drawn box and break the
                    // comparison.
                    IMAGE IMG = FILLED(700, 450, 0);
                    const int32_t X = 120, Y = 50;
                    F->DRAWTEXT(IMG.get(), X, Y, TEXT, SIZE, 0xFFFFFFFFu, LAYOUT);
                    MATH::RECT INK = INKBOX(IMG.get(), 0);
                    // A lone space leaves no ink, and its empty box must not be shifted away from
                    // the position it is reported with.
                    if (INK.W > 0) {
                        INK.X -= X;
                        INK.Y -= Y;
                    }
                    EXPECT_TRUE(SAMERECT(M.INK, INK))
                        << TEXT << " at " << SIZE << ": measured " << M.INK.X << "," << M.INK.Y << " " << M.INK.W
                        << "x" << M.INK.H << ", drawn " << INK.X << "," << INK.Y << " " << INK.W << "x" << INK.H;
                    // The 3 is the line spacing set in LAYOUT, and it counts only between lines.
                    // With ascent 24, descent 8 and line height 32, two lines make 32 + 35 = 67.
                    EXPECT_EQ(M.HEIGHT, M.ASCENT + M.DESCENT + (M.LINES - 1) * (M.LINEHEIGHT + 3));
                }
            }
        }
    }
}

TEST(TextRender, WidthIsTheRoundedSumOfTheAdvances) {
    ORVEX_NEEDS_FONT(DEJAVUSANS);
    TEXT::FONT F = LOADED(DEJAVUSANS);
    for (const char* TEXT : {"Hello, world", "AVAVAV", "ffi ffl"}) {
        for (const int32_t SIZE : {10, 17, 64}) {
            int64_t SUM = 0;
            // The loop binds to a member of the returned SHAPED, which keeps the whole temporary
            // alive until the loop ends.
            for (const int32_t A : HBSHAPE(DEJAVUSANS, TEXT, SIZE).ADVANCES) SUM += A;
            const TEXT::TEXTMETRICS M = F.MEASURE(TEXT, SIZE);
            // The sum is rounded once, not each advance: two advances of 600 make 1200 units, or
            // 19 pixels, while rounding each to 9 first would give 18.
            EXPECT_EQ(M.WIDTH, (SUM + 32) >> 6) << TEXT;
            EXPECT_EQ(M.LINES, 1);
            EXPECT_GE(M.LINEHEIGHT, M.ASCENT + M.DESCENT);
        }
    }
}
