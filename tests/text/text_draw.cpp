// Drawing: clipping at every edge and at the ends of the 32-bit range, the
// targets text is drawn on, labels made by RENDERTEXT, the glyph cache's
// bound, and what copies of a font share.
#include <orvex/HEADLESS.h>

#include <climits>

#include "TEXTTEST.h"

using namespace ORVEX;
using namespace ORVEXTEST;

namespace {

// The fonts every test here runs with: the built-in designs always, DejaVu Sans when installed.
std::vector<TEXT::FONT> FONTS() {
    std::vector<TEXT::FONT> ALL(2);
    ALL[0].LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
    ALL[1].LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    TEXT::FONT SCALABLE;
    if (SCALABLE.LOADFROMFILE(DEJAVUSANS) == BOOLEAN::TRUE) ALL.push_back(SCALABLE);
    return ALL;
}

const TEXT::TEXTLAYOUT BLOCK{70, TEXT::ALIGN::RIGHT, 2};
const char* const WORDS = "Wing jag\nquiet zone";

}  // namespace

TEST(TextDraw, ClippedDrawingIsAWindowOfTheUnclippedOne) {
    for (const TEXT::FONT& F : FONTS()) {
        const int32_t SIZE = 24;
        IMAGE FULL = NOISE(260, 220, 3);
        const IMAGE BACKGROUND = COPYOF(FULL.get());
        const int32_t OX = 100, OY = 90;  // where the small target's corner sits in the large one
        for (int32_t X = -95; X <= 45; X += 7) {
            for (int32_t Y = -85; Y <= 45; Y += 13) {
                // the large target, at the same place relative to the window, gets everything
                IMAGE LARGE = COPYOF(BACKGROUND.get());
                F.DRAWTEXT(LARGE.get(), OX + X, OY + Y, WORDS, SIZE, 0xE0FFC040u, BLOCK);
                IMAGE SMALL = FILLED(40, 30, 0);
                for (int32_t SY = 0; SY < 30; ++SY) {
                    for (int32_t SX = 0; SX < 40; ++SX) AT(SMALL.get(), SX, SY) = AT(BACKGROUND.get(), OX + SX, OY + SY);
                }
                F.DRAWTEXT(SMALL.get(), X, Y, WORDS, SIZE, 0xE0FFC040u, BLOCK);
                for (int32_t SY = 0; SY < 30; ++SY) {
                    for (int32_t SX = 0; SX < 40; ++SX) {
                        ASSERT_EQ(AT(SMALL.get(), SX, SY), AT(LARGE.get(), OX + SX, OY + SY))
                            << "drawn at " << X << "," << Y << ", pixel " << SX << "," << SY;
                    }
                }
            }
        }
    }
}

TEST(TextDraw, PositionsAtTheEndsOfTheRangeDrawNothingAndNeverFail) {
    const int32_t FAR[] = {INT32_MIN, INT32_MIN + 1, -(1 << 30), -70000, 70000, 1 << 30, INT32_MAX - 8, INT32_MAX};
    for (const TEXT::FONT& F : FONTS()) {
        const IMAGE BEFORE = NOISE(64, 48, 9);
        IMAGE IMG = COPYOF(BEFORE.get());
        for (const int32_t X : FAR) {
            for (const int32_t Y : {INT32_MIN, -5, 10, INT32_MAX}) {
                F.DRAWTEXT(IMG.get(), X, Y, WORDS, 40, 0xFFFFFFFFu, BLOCK);
                F.DRAWTEXT(IMG.get(), Y, X, WORDS, TEXT::MAXTEXTSIZE, 0xFFFFFFFFu);
            }
        }
        EXPECT_TRUE(SAMEIMAGE(IMG.get(), BEFORE.get()));
        // and a huge wrap width or spacing is as safe as a huge position
        F.DRAWTEXT(IMG.get(), 0, 0, WORDS, 30, 0xFFFFFFFFu, {INT32_MAX, TEXT::ALIGN::CENTER, INT32_MAX});
        F.DRAWTEXT(IMG.get(), 0, 0, WORDS, 30, 0xFFFFFFFFu, {INT32_MAX, TEXT::ALIGN::RIGHT, INT32_MIN});
        const TEXT::TEXTMETRICS M = F.MEASURE(WORDS, 30, {1, TEXT::ALIGN::CENTER, INT32_MIN});
        EXPECT_GE(M.HEIGHT, 0);
    }
}

TEST(TextDraw, OnlyThirtyTwoBitTargetsAndSizesInRangeAreDrawnOn) {
    TEXT::FONT F;
    F.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    gfx_image* BYTES = PLATFORM::ALLOCIMAGE(40, 20, 1);
    std::fill(PLATFORM::IMAGEPIXELS(BYTES), PLATFORM::IMAGEPIXELS(BYTES) + size_t{BYTES->pitch} * 20, uint8_t{7});
    F.DRAWTEXT(BYTES, 0, 0, "abc", 16, 0xFFFFFFFFu);
    for (size_t I = 0; I < size_t{BYTES->pitch} * 20; ++I) ASSERT_EQ(PLATFORM::IMAGEPIXELS(BYTES)[I], 7);
    PLATFORM::FREEIMAGE(BYTES);
    IMAGE IMG = FILLED(40, 20, 0);
    for (const int32_t SIZE : {0, -16, TEXT::MAXTEXTSIZE + 1, INT32_MAX}) {
        F.DRAWTEXT(IMG.get(), 0, 0, "abc", SIZE, 0xFFFFFFFFu);
        EXPECT_EQ(F.MEASURE("abc", SIZE).WIDTH, 0);
        EXPECT_TRUE(F.GLYPHS("abc", SIZE).empty());
    }
    F.DRAWTEXT(IMG.get(), 0, 0, "abc", 16, 0x00FFFFFFu);  // no alpha, nothing to see
    EXPECT_EQ(INKBOX(IMG.get(), 0).W, 0);
    // an empty font draws and measures nothing
    const TEXT::FONT EMPTY;
    EMPTY.DRAWTEXT(IMG.get(), 0, 0, "abc", 16, 0xFFFFFFFFu);
    EXPECT_EQ(INKBOX(IMG.get(), 0).W, 0);
    EXPECT_EQ(EMPTY.MEASURE("abc", 16).LINES, 0);
    EXPECT_EQ(EMPTY.LOADED(), BOOLEAN::FALSE);
    EXPECT_EQ(EMPTY.FACES(), 0);
}

TEST(TextDraw, ANullOrEmptyTargetIsTheScreen) {
    HEADLESS::RESET();
    TEXT::FONT F;
    F.LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
    F.DRAWTEXT(nullptr, 0, 0, "no screen yet", 8, 0xFFFFFFFFu);  // no mode: nothing happens
    gfx_set_mode(160, 120, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    IMAGE EXPECTED = COPYOF(gfx_screen_buffer());
    F.DRAWTEXT(EXPECTED.get(), 10, 20, "Hi!", 16, 0xFF00FF00u);
    GRAPHICS::BITMAP SCREEN;
    F.DRAWTEXT(SCREEN, 10, 20, "Hi!", 16, 0xFF00FF00u);
    EXPECT_TRUE(SAMEIMAGE(gfx_screen_buffer(), EXPECTED.get()));
}

TEST(TextDraw, LabelsCarryTheCoverageInTheirAlpha) {
    for (const TEXT::FONT& F : FONTS()) {
        for (const uint32_t COLOR : {0xFFFFFFFFu, 0xFF3366CCu, 0x90FF8000u}) {
            GRAPHICS::BITMAP LABEL;
            MATH::POINT ORIGIN;
            ASSERT_EQ(F.RENDERTEXT(LABEL, WORDS, 26, COLOR, BLOCK, &ORIGIN), BOOLEAN::TRUE);
            const TEXT::TEXTMETRICS M = F.MEASURE(WORDS, 26, BLOCK);
            // the label holds the layout box and all the ink
            EXPECT_EQ(ORIGIN.X, std::max(0, -M.INK.X));
            EXPECT_EQ(ORIGIN.Y, std::max(0, -M.INK.Y));
            EXPECT_GE(static_cast<int32_t>(LABEL.WIDTH()), std::max(BLOCK.WIDTH, M.INK.X + M.INK.W) + ORIGIN.X);
            EXPECT_GE(static_cast<int32_t>(LABEL.HEIGHT()), std::max(M.HEIGHT, M.INK.Y + M.INK.H) + ORIGIN.Y);
            // drawn straight in white on black, each red byte is the weight the rule gives
            // a pixel, which is what the label's alpha must be
            const uint32_t WHITE = (COLOR & 0xFF000000u) | 0x00FFFFFFu;
            IMAGE DIRECT = FILLED(static_cast<int32_t>(LABEL.WIDTH()), static_cast<int32_t>(LABEL.HEIGHT()), 0);
            F.DRAWTEXT(DIRECT.get(), ORIGIN.X, ORIGIN.Y, WORDS, 26, WHITE, BLOCK);
            for (int32_t Y = 0; Y < static_cast<int32_t>(LABEL.HEIGHT()); ++Y) {
                for (int32_t X = 0; X < static_cast<int32_t>(LABEL.WIDTH()); ++X) {
                    const uint32_t P = LABEL.PIXEL({X, Y});
                    ASSERT_EQ(P & 0x00FFFFFFu, COLOR & 0x00FFFFFFu);
                    ASSERT_EQ(P >> 24, (AT(DIRECT.get(), X, Y) >> 16) & 0xFFu) << X << "," << Y;
                }
            }
        }
        GRAPHICS::BITMAP NONE(4, 4, 0, 32);
        EXPECT_EQ(F.RENDERTEXT(NONE, "   ", 20, 0xFFFFFFFFu), BOOLEAN::FALSE);
        EXPECT_EQ(NONE.HANDLE(), nullptr);
        EXPECT_EQ(F.RENDERTEXT(NONE, "", 20, 0xFFFFFFFFu), BOOLEAN::FALSE);
    }
}

TEST(TextDraw, TheGlyphCacheStaysWithinItsBoundUnderAFloodOfSizes) {
    for (TEXT::FONT& F : FONTS()) {
        EXPECT_EQ(F.CACHELIMIT(), TEXT::DEFAULTCACHELIMIT);
        const uint32_t LIMIT = 96 << 10;
        F.CACHELIMIT(LIMIT);
        IMAGE IMG = FILLED(300, 300, 0xFF000000u);
        for (int32_t SIZE = 1; SIZE <= 300; SIZE += 3) {
            F.DRAWTEXT(IMG.get(), 0, 0, "Cache me", SIZE, 0xFFFFFFFFu);
            ASSERT_LE(F.CACHEBYTES(), LIMIT) << "size " << SIZE;
        }
        EXPECT_GT(F.CACHEBYTES(), 0u);
        // what it draws after the flood is what a font with room for everything draws
        TEXT::FONT ROOMY = F;
        ROOMY.CACHELIMIT(TEXT::DEFAULTCACHELIMIT);
        // (a doubled letter: a glyph too large to keep serves the next letter too, and only it)
        for (const int32_t SIZE : {13, 200}) {
            IMAGE A = FILLED(300, 300, 0xFF000000u), B = FILLED(300, 300, 0xFF000000u);
            F.CACHELIMIT(0);  // nothing kept: every glyph drawn straight from the renderer
            F.DRAWTEXT(A.get(), 0, 0, "Look, cache me", SIZE, 0xFFFFFFFFu);
            EXPECT_EQ(F.CACHEBYTES(), 0u);
            F.CACHELIMIT(LIMIT);
            F.DRAWTEXT(B.get(), 0, 0, "Look, cache me", SIZE, 0xFFFFFFFFu);
            F.DRAWTEXT(B.get(), 0, 0, "Look, cache me", SIZE, 0x00FFFFFFu);
            EXPECT_TRUE(SAMEIMAGE(A.get(), B.get())) << "size " << SIZE;
        }
    }
}

TEST(TextDraw, CopiesShareFacesButNotTheirFallbackLists) {
    TEXT::FONT A;
    A.LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
    IMAGE IMG = FILLED(64, 16, 0);
    A.DRAWTEXT(IMG.get(), 0, 0, "shared", 8, 0xFFFFFFFFu);
    TEXT::FONT B = A;
    EXPECT_EQ(B.CACHEBYTES(), A.CACHEBYTES()) << "the copy sees the glyphs the original rendered";
    TEXT::FONT TALL;
    TALL.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    EXPECT_EQ(B.ADDFALLBACK(TALL), BOOLEAN::TRUE);
    EXPECT_EQ(B.FACES(), 2);
    EXPECT_EQ(A.FACES(), 1);
    B.ANTIALIAS(BOOLEAN::FALSE);
    EXPECT_EQ(A.ANTIALIAS(), BOOLEAN::TRUE);
    TEXT::FONT MOVED = std::move(B);
    EXPECT_EQ(MOVED.FACES(), 2);
    A = MOVED;
    EXPECT_EQ(A.FACES(), 2);
    A.DESTROY();
    EXPECT_EQ(A.LOADED(), BOOLEAN::FALSE);
    EXPECT_EQ(A.CACHEBYTES(), 0u);
    EXPECT_EQ(MOVED.ADDFALLBACK(MOVED), BOOLEAN::TRUE) << "a font may fall back on itself";
    EXPECT_EQ(MOVED.FACES(), 4);
}
