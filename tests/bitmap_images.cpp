// Making, copying, cropping, pixels and opacity of bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
using MATH::POINT;

namespace {

void SCREENMODE() { gfx_set_mode(64, 48, 32, 1, 0, 0); }

// A W x H bitmap whose pixel (x, y) is PATTERN(x, y): every pixel different,
// alpha included, so that any shift or mix-up shows.
uint32_t PATTERN(int32_t X, int32_t Y) {
    return static_cast<uint32_t>((40 + X * 7 + Y) << 24 | X << 16 | Y << 8 | (X ^ Y));
}
BITMAP PATTERNED(int32_t W, int32_t H) {
    BITMAP B(W, H, 0, 32);
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) B.PIXEL({X, Y}, PATTERN(X, Y));
    }
    return B;
}

// The pixels of B equal those of the source rectangle (X, Y) of a PATTERNED
// image of SW x SH, 0x00FF00FF where the rectangle leaves the source.
void EXPECTWINDOW(const BITMAP& B, int32_t SW, int32_t SH, int32_t X, int32_t Y) {
    for (int32_t PY = 0; PY < static_cast<int32_t>(B.HEIGHT()); ++PY) {
        for (int32_t PX = 0; PX < static_cast<int32_t>(B.WIDTH()); ++PX) {
            const int32_t SX = X + PX, SY = Y + PY;
            const uint32_t WANT = SX < SW && SY < SH ? PATTERN(SX, SY) : 0x00FF00FFu;
            ASSERT_EQ(B.PIXEL({PX, PY}), WANT) << "at " << PX << "," << PY;
        }
    }
}

std::vector<uint8_t> ALPHAS(const BITMAP& B) {
    std::vector<uint8_t> OUT;
    for (int32_t Y = 0; Y < static_cast<int32_t>(B.HEIGHT()); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(B.WIDTH()); ++X) OUT.push_back(B.PIXELALPHA({X, Y}));
    }
    return OUT;
}

// A one-row bitmap holding the given alpha values (colour 0x123456).
BITMAP WITHALPHAS(const std::vector<uint8_t>& VALUES) {
    BITMAP B(static_cast<int32_t>(VALUES.size()), 1, 0, 32);
    for (size_t I = 0; I < VALUES.size(); ++I) {
        B.PIXEL({static_cast<int32_t>(I), 0}, uint32_t{VALUES[I]} << 24 | 0x123456u);
    }
    return B;
}

}  // namespace

TEST(BitmapCreate, SizesDepthsAndRefusals) {
    SCREENMODE();
    BITMAP B;
    ASSERT_EQ(B.CREATE(100, 50, 0xFF000000u, 32), BOOLEAN::TRUE);
    EXPECT_EQ(B.WIDTH(), 100u);
    EXPECT_EQ(B.HEIGHT(), 50u);
    EXPECT_EQ(B.BPP(), 4);
    EXPECT_EQ(B.PITCH(), 400u);
    EXPECT_EQ(B.PIXEL({0, 0}), 0xFF000000u);
    EXPECT_EQ(B.PIXEL({99, 49}), 0xFF000000u);

    struct CASE {
        int32_t W, H, DEPTH;
        BOOLEAN OK;
        int32_t BPP;
    };
    const CASE CASES[] = {
        {3, 2, 0, BOOLEAN::TRUE, 4},    // the screen's depth
        {3, 2, -8, BOOLEAN::TRUE, 4},   // below 0 too
        {3, 2, 24, BOOLEAN::TRUE, 3},
        {3, 2, 12, BOOLEAN::FALSE, 0},  // no such depth
        {0, 50, 32, BOOLEAN::FALSE, 0},
        {50, -1, 32, BOOLEAN::FALSE, 0},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H << " at " << C.DEPTH);
        BITMAP D(2, 2, 0xFFFFFFFFu, 32);
        D.PRESERVEALPHACHANNEL();
        EXPECT_EQ(D.CREATE(C.W, C.H, 0x11223344u, C.DEPTH), C.OK);
        EXPECT_EQ(D.ALPHACHANNEL(), nullptr);
        if (C.OK == BOOLEAN::TRUE) {
            EXPECT_EQ(D.BPP(), C.BPP);
            EXPECT_EQ(D.PITCH(), PLATFORM::IMAGEPITCH(static_cast<uint64_t>(C.W), static_cast<uint64_t>(C.BPP)));
        } else {
            EXPECT_EQ(D.HANDLE(), nullptr);
        }
    }
}

TEST(BitmapCopy, RectanglesInsideAndPastTheSource) {
    SCREENMODE();
    const BITMAP SRC = PATTERNED(20, 12);
    struct CASE {
        int32_t X, Y, W, H;
        uint32_t WANTW, WANTH;
    };
    const CASE CASES[] = {
        {0, 0, 0, 0, 20, 12},     // the whole source
        {3, 2, 5, 4, 5, 4},       // inside
        {15, 9, 10, 6, 10, 6},    // past the right and bottom edges
        {5, 0, 0, 0, 20, 12},     // full size from column 5: the last five columns uncovered
        {0, 0, -4, 3, 20, 3},     // negative W: the full width
        {30, 30, 4, 4, 4, 4},     // wholly outside
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(::testing::Message() << C.X << "," << C.Y << "," << C.W << "," << C.H);
        BITMAP FROMBITMAP;
        ASSERT_EQ(FROMBITMAP.COPY(SRC, C.X, C.Y, C.W, C.H), BOOLEAN::TRUE);
        const BITMAP FROMHANDLE(SRC.HANDLE(), C.X, C.Y, C.W, C.H);
        for (const BITMAP* B : {static_cast<const BITMAP*>(&FROMBITMAP), &FROMHANDLE}) {
            ASSERT_NE(B->HANDLE(), SRC.HANDLE());
            ASSERT_EQ(B->WIDTH(), C.WANTW);
            ASSERT_EQ(B->HEIGHT(), C.WANTH);
            EXPECTWINDOW(*B, 20, 12, C.X, C.Y);
        }
    }
}

TEST(BitmapCopy, SourcesThatGiveNothing) {
    SCREENMODE();
    BITMAP B = PATTERNED(4, 4);
    B.PRESERVEALPHACHANNEL();
    EXPECT_EQ(B.COPY(nullptr, 0, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(B.HANDLE(), nullptr);
    EXPECT_EQ(B.ALPHACHANNEL(), nullptr);
    const BITMAP EMPTY;
    B = PATTERNED(4, 4);
    EXPECT_EQ(B.COPY(EMPTY, 0, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(B.HANDLE(), nullptr);
    EXPECT_EQ(BITMAP(static_cast<const gfx_image*>(nullptr)).HANDLE(), nullptr);
}

// A copy of a bitmap's own image works; the new buffer takes the depth the
// bitmap had before, and a copy between depths keeps the fill.
TEST(BitmapCopy, FromItselfAndAcrossDepths) {
    SCREENMODE();
    BITMAP B = PATTERNED(10, 6);
    ASSERT_EQ(B.COPY(B, 2, 1, 4, 4), BOOLEAN::TRUE);
    EXPECT_EQ(B.WIDTH(), 4u);
    EXPECTWINDOW(B, 10, 6, 2, 1);

    const BITMAP SRC = PATTERNED(3, 3);
    BITMAP DEEP(5, 5, 0, 24);
    ASSERT_EQ(DEEP.COPY(SRC, 0, 0, 0, 0), BOOLEAN::TRUE);
    EXPECT_EQ(DEEP.BPP(), 3);
    uint32_t FIRST = 0;
    std::memcpy(&FIRST, PLATFORM::IMAGEPIXELS(DEEP.HANDLE()), 3);
    EXPECT_EQ(FIRST, 0xFF00FFu);  // the 24-bit fill: the platform refuses a 32-to-24-bit copy
}

// Without a screen mode the platform makes no buffers: the copy fails and the
// bitmap is empty rather than claiming a size it has no image for.
TEST(BitmapCopy, NoScreenModeFailsCleanly) {
    HEADLESS::RESET();
    BITMAP B;
    EXPECT_EQ(B.CREATE(4, 4, 0, 32), BOOLEAN::FALSE);
    gfx_image* RAW = PLATFORM::ALLOCIMAGE(4, 4, 4);
    ASSERT_NE(RAW, nullptr);
    EXPECT_EQ(B.COPY(RAW, 0, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(B.HANDLE(), nullptr);
    // deep copies and moves need no screen mode
    BITMAP OWNER;
    OWNER.HANDLE(RAW);
    OWNER.PIXEL({1, 1}, 0x12345678u);
    const BITMAP COPY = OWNER;
    EXPECT_EQ(COPY.PIXEL({1, 1}), 0x12345678u);
    // and a crop keeps the image it cannot replace
    OWNER.CROP(2, 2);
    EXPECT_EQ(OWNER.HANDLE(), RAW);
    EXPECT_EQ(OWNER.WIDTH(), 4u);
}

TEST(BitmapCrop, RectanglesBothFormsAndWhatIsKept) {
    SCREENMODE();
    struct CASE {
        int32_t X, Y, W, H;
        uint32_t WANTW, WANTH;
    };
    const CASE CASES[] = {
        {2, 3, 5, 4, 5, 4},
        {12, 5, 6, 6, 6, 6},   // past the right and bottom edges
        {0, 0, 0, 4, 16, 4},   // W below 1: the full width
        {4, 0, 0, 0, 16, 8},   // same size, shifted: the last four columns uncovered
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(::testing::Message() << C.X << "," << C.Y << "," << C.W << "," << C.H);
        BITMAP B = PATTERNED(16, 8);
        B.PRESERVEALPHACHANNEL();
        B.ALPHA(200);
        const BITMAP BEFORE = B;
        B.CROP(C.X, C.Y, C.W, C.H);
        ASSERT_NE(B.HANDLE(), nullptr);
        EXPECT_EQ(B.ALPHACHANNEL(), nullptr);  // it belonged to the former image
        EXPECT_EQ(B.ALPHA(), 200);
        ASSERT_EQ(B.WIDTH(), C.WANTW);
        ASSERT_EQ(B.HEIGHT(), C.WANTH);
        for (int32_t Y = 0; Y < static_cast<int32_t>(C.WANTH); ++Y) {
            for (int32_t X = 0; X < static_cast<int32_t>(C.WANTW); ++X) {
                const int32_t SX = C.X + X, SY = C.Y + Y;
                const uint32_t WANT = SX < 16 && SY < 8 ? BEFORE.PIXEL({SX, SY}) : 0x00FF00FFu;
                ASSERT_EQ(B.PIXEL({X, Y}), WANT) << X << "," << Y;
            }
        }
    }
    BITMAP TWO = PATTERNED(16, 8);
    TWO.CROP(3, 2);
    EXPECT_EQ(TWO.WIDTH(), 3u);
    EXPECT_EQ(TWO.HEIGHT(), 2u);
    EXPECTWINDOW(TWO, 16, 8, 0, 0);
}

// A bitmap faded out below visibility still crops to its own pixels.
TEST(BitmapCrop, FadedOutBitmapKeepsItsPixels) {
    SCREENMODE();
    BITMAP B(4, 4, 0xFF336699u, 32);
    B.ALPHA(0);
    ASSERT_EQ(B.PIXEL({0, 0}), 0x19336699u);  // 255 scaled by 25/255
    B.CROP(1, 1, 2, 2);
    EXPECT_EQ(B.PIXEL({0, 0}), 0x19336699u);
    EXPECT_EQ(B.PIXEL({1, 1}), 0x19336699u);
}

TEST(BitmapCrop, EmptyBitmapBecomesTheFill) {
    SCREENMODE();
    BITMAP B;
    B.CROP(0, 0);  // no size known: nothing to make
    EXPECT_EQ(B.HANDLE(), nullptr);
    B.CROP(3, 2);
    ASSERT_NE(B.HANDLE(), nullptr);
    EXPECT_EQ(B.BPP(), 4);  // the screen's depth
    EXPECT_EQ(B.PIXEL({2, 1}), 0x00FF00FFu);
}

TEST(BitmapPixels, ChannelsAndBounds) {
    SCREENMODE();
    BITMAP B(3, 2, 0, 32);
    B.PIXEL({2, 1}, 0x80112233u);
    EXPECT_EQ(B.PIXEL({2, 1}), 0x80112233u);
    EXPECT_EQ(B.PIXELALPHA({2, 1}), 0x80);
    EXPECT_EQ(B.PIXELRED({2, 1}), 0x11);
    EXPECT_EQ(B.PIXELGREEN({2, 1}), 0x22);
    EXPECT_EQ(B.PIXELBLUE({2, 1}), 0x33);
    const uint8_t* MEM = PLATFORM::IMAGEROW(B.HANDLE(), 1) + 2 * 4;
    EXPECT_EQ(MEM[0], 0x33);  // blue first in memory
    EXPECT_EQ(MEM[3], 0x80);
    // outside the image: reads 0, writes nothing (and touches no memory)
    for (const POINT P : {POINT{3, 0}, POINT{0, 2}, POINT{-1, 0}, POINT{0, -1}}) {
        B.PIXEL(P, 0xFFFFFFFFu);
        EXPECT_EQ(B.PIXEL(P), 0u);
    }
    EXPECT_EQ(B.PIXEL({0, 0}), 0u);
    EXPECT_EQ(BITMAP().PIXEL({0, 0}), 0u);
}

// The channel is column-major: pixel (x, y) at x * height + y.
TEST(BitmapAlpha, PreservedChannelLayoutAndRefusals) {
    SCREENMODE();
    BITMAP B = PATTERNED(5, 3);
    B.PRESERVEALPHACHANNEL();
    ASSERT_NE(B.ALPHACHANNEL(), nullptr);
    for (int32_t X = 0; X < 5; ++X) {
        for (int32_t Y = 0; Y < 3; ++Y) EXPECT_EQ(B.ALPHACHANNEL()[X * 3 + Y], PATTERN(X, Y) >> 24);
    }
    BITMAP DEEP(4, 4, 0x808080u, 24);
    DEEP.PRESERVEALPHACHANNEL();
    EXPECT_EQ(DEEP.ALPHACHANNEL(), nullptr);
    BITMAP EMPTY;
    EMPTY.PRESERVEALPHACHANNEL();
    EXPECT_EQ(EMPTY.ALPHACHANNEL(), nullptr);
}

TEST(BitmapAlpha, WithPreservedChannelIsExact) {
    SCREENMODE();
    BITMAP B = WITHALPHAS({0, 1, 5, 6, 77, 128, 200, 254, 255});
    const auto SAVED = ALPHAS(B);
    B.PRESERVEALPHACHANNEL();
    B.ALPHA(100);
    EXPECT_EQ(ALPHAS(B), (std::vector<uint8_t>{0, 0, 2, 2, 30, 50, 78, 100, 100}));
    B.ALPHA(37);
    B.ALPHA(255);
    EXPECT_EQ(ALPHAS(B), SAVED);
    B.ALPHA(0);
    EXPECT_EQ(ALPHAS(B), std::vector<uint8_t>(SAVED.size(), 0));
    EXPECT_EQ(B.PIXEL({4, 0}) & 0xFFFFFFu, 0x123456u);  // colours untouched
    B.ALPHA(255);
    EXPECT_EQ(ALPHAS(B), SAVED);
}

// Without a channel each call scales by max(new, 25) / max(old, 25), the
// factor rounded to single precision once, products rounded halves to even.
TEST(BitmapAlpha, WithoutChannelScalesByTheRatio) {
    SCREENMODE();
    struct CASE {
        const char* WHY;
        uint8_t FROM, TO;
        std::vector<uint8_t> BEFORE, AFTER;
    };
    const std::vector<CASE> CASES = {
        {"halves go to even", 100, 50, {9, 11, 13, 253, 255}, {4, 6, 6, 126, 128}},
        {"0 to 5 untouched", 255, 0, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 1}},
        {"255 to 0 is 25/255", 255, 0, {255, 128, 51}, {25, 13, 5}},
        {"0 to 255 is 255/25", 0, 255, {25, 6, 13}, {255, 61, 133}},
        {"no wrap past 255", 0, 255, {30, 200}, {255, 255}},
        {"below 25 both count as 25", 10, 20, {200, 7}, {200, 7}},
        {"same value changes nothing", 130, 130, {6, 77, 255}, {6, 77, 255}},
        // 13 x 25/26 is 12.5 exactly, but the single-precision factor makes it
        // 12.4999996 (two single-precision quotients would give 12.5000x);
        // 39 x 25/26 = 37.5 likewise falls to 37, where double gives 38
        {"one single-precision factor", 26, 25, {13, 39}, {12, 37}},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.WHY);
        BITMAP B = WITHALPHAS(std::vector<uint8_t>(C.BEFORE.size(), 255));
        B.ALPHA(C.FROM);  // the opacity before the call; the pixels are set afterwards
        for (size_t I = 0; I < C.BEFORE.size(); ++I) {
            B.PIXEL({static_cast<int32_t>(I), 0}, uint32_t{C.BEFORE[I]} << 24 | 0x123456u);
        }
        B.ALPHA(C.TO);
        EXPECT_EQ(ALPHAS(B), C.AFTER);
        EXPECT_EQ(B.ALPHA(), C.TO);
        EXPECT_EQ(B.PIXEL({0, 0}) & 0xFFFFFFu, 0x123456u);
    }
}

TEST(BitmapAlpha, RoundTripWithoutChannelAndOtherDepths) {
    SCREENMODE();
    BITMAP B = WITHALPHAS({255, 5, 0});
    B.ALPHA(0);
    EXPECT_EQ(ALPHAS(B), (std::vector<uint8_t>{25, 5, 0}));
    B.ALPHA(255);
    EXPECT_EQ(ALPHAS(B), (std::vector<uint8_t>{255, 5, 0}));

    BITMAP DEEP(2, 2, 0x808080u, 24);
    const std::vector<uint8_t> BYTES(PLATFORM::IMAGEPIXELS(DEEP.HANDLE()),
                                     PLATFORM::IMAGEPIXELS(DEEP.HANDLE()) + DEEP.PITCH() * 2);
    DEEP.ALPHA(10);
    EXPECT_EQ(DEEP.ALPHA(), 10);
    EXPECT_EQ(std::vector<uint8_t>(PLATFORM::IMAGEPIXELS(DEEP.HANDLE()),
                                   PLATFORM::IMAGEPIXELS(DEEP.HANDLE()) + DEEP.PITCH() * 2),
              BYTES);
    BITMAP EMPTY;
    EMPTY.ALPHA(7);
    EXPECT_EQ(EMPTY.ALPHA(), 7);
}
