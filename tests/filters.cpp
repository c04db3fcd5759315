// Pixel filters: the colour filters on chosen pixels and against exact
// references, pixel moves, refusals, and APPLYFILTER's dispatch.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include "TESTIMAGES.h"

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
using ORVEX::COLOR::RGBTRIPLE;
using ORVEX::MATH::POINT;

namespace {

// Nothing is masked, so an argument above 255 would spill into the channel above it. ARGB(0x12,
// 10, 20, 30) gives 0x120A141E.
constexpr uint32_t ARGB(uint32_t A, uint32_t R, uint32_t G, uint32_t B) { return A << 24 | R << 16 | G << 8 | B; }

using Filters = ORVEXTEST::WITHSCREEN;
using ORVEXTEST::AT;
using ORVEXTEST::MAKE;
using ORVEXTEST::RANDOMIMAGE;

// Flattens header and pixel rows into one vector, so comparing two results also compares size,
// pitch and any row padding. The bitmap must hold an image, because the handle is dereferenced at
// once.
std::vector<uint8_t> BYTES(const BITMAP& B) {
    const gfx_image* IMG = B.HANDLE();
    const auto* P = reinterpret_cast<const uint8_t*>(IMG);
    // Rows are pitch bytes apart, which may exceed width times pixel size. The cast comes before
    // the product so that it is computed in size_t.
    return {P, P + sizeof(gfx_image) + static_cast<size_t>(IMG->pitch) * IMG->height};
}

// Nearest integer of NUM / DEN (DEN > 0, NUM >= 0), halves to even.
int64_t ROUNDEVEN(int64_t NUM, int64_t DEN) {
    // The remainder is doubled and compared with DEN, which avoids fractions. For 59500 / 1000, Q
    // is 59 and TWICE is 1000, a tie with Q odd, so the result is 60; 126500 / 1000 is also a tie
    // but stays at the even 126.
    const int64_t Q = NUM / DEN;
    const int64_t TWICE = 2 * (NUM - Q * DEN);
    return TWICE > DEN || (TWICE == DEN && Q % 2 == 1) ? Q + 1 : Q;
}

}  // namespace

TEST_F(Filters, ColourFiltersOnChosenPixels) {
    // Settings travel as void pointers, so they are named variables that outlive the table. At
    // contrast 50 the factor is 1.5 squared, 2.25: level 100 gives (100 - 127.5) * 2.25 + 127.5 =
    // 65.625, expected as 66, while level 200 gives 290.625 and clamps to 255.
    int32_t B50 = 50, B500 = 500, BM500 = -500, C0 = 0, CM100 = -100, C50 = 50, C1000 = 1000;
    // Offsets may be negative and the sums clamp: 20 - 30 becomes 0, 220 + 60 becomes 255, and 100
    // - 30 is plainly 70.
    RGBTRIPLE OFFSET(-30, 60, -30, 0);
    const struct {
        const char* NAME;
        BITMAPFILTER FILTER;
        void* PARAM;
        uint32_t IN, OUT;
    } CASES[] = {
        {"invert", BITMAPFILTER::INVERT, nullptr, ARGB(0x12, 10, 20, 30), ARGB(0x12, 245, 235, 225)},
        {"gray red", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(0x12, 255, 0, 0), ARGB(0x12, 76, 76, 76)},
        {"gray green", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(0, 0, 255, 0), ARGB(0, 150, 150, 150)},
        {"gray blue", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(255, 0, 0, 255), ARGB(255, 29, 29, 29)},
        {"gray white", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(255, 255, 255, 255), ARGB(255, 255, 255, 255)},
        {"gray keeps gray", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(9, 77, 77, 77), ARGB(9, 77, 77, 77)},
        // exactly 59.5, where left-to-right double arithmetic gives 59.4999...
        {"gray exact half", BITMAPFILTER::GRAYSCALE, nullptr, ARGB(9, 0, 80, 110), ARGB(9, 60, 60, 60)},
        {"brightness 50", BITMAPFILTER::BRIGHTNESS, &B50, ARGB(7, 250, 100, 0), ARGB(7, 255, 150, 50)},
        {"brightness 500 acts as 100", BITMAPFILTER::BRIGHTNESS, &B500, ARGB(7, 10, 200, 0), ARGB(7, 110, 255, 100)},
        {"brightness -500 acts as -100", BITMAPFILTER::BRIGHTNESS, &BM500, ARGB(7, 150, 50, 255),
         ARGB(7, 50, 0, 155)},
        {"contrast 0", BITMAPFILTER::CONTRAST, &C0, ARGB(3, 1, 128, 254), ARGB(3, 1, 128, 254)},
        // v is exactly 127.5 for every channel, whose even neighbour is 128
        {"contrast -100", BITMAPFILTER::CONTRAST, &CM100, ARGB(3, 0, 77, 255), ARGB(3, 128, 128, 128)},
        {"contrast 50", BITMAPFILTER::CONTRAST, &C50, ARGB(3, 100, 127, 200), ARGB(3, 66, 126, 255)},
        {"contrast 50 black", BITMAPFILTER::CONTRAST, &C50, ARGB(3, 0, 0, 0), ARGB(3, 0, 0, 0)},
        // factor 4: 17.5 -> 18 and 125.5 -> 126
        {"contrast 1000 acts as 100", BITMAPFILTER::CONTRAST, &C1000, ARGB(3, 100, 127, 160), ARGB(3, 18, 126, 255)},
        {"colour offset", BITMAPFILTER::COLOROFFSET, &OFFSET, ARGB(200, 20, 220, 100), ARGB(200, 0, 255, 70)},
        {"red channel", BITMAPFILTER::REDCHANNEL, nullptr, ARGB(99, 10, 20, 30), ARGB(99, 10, 0, 0)},
        {"green channel", BITMAPFILTER::GREENCHANNEL, nullptr, ARGB(99, 10, 20, 30), ARGB(99, 0, 20, 0)},
        {"blue channel", BITMAPFILTER::BLUECHANNEL, nullptr, ARGB(99, 10, 20, 30), ARGB(99, 0, 0, 30)},
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(C.NAME);
        // wide enough for the vector loops and an odd tail
        BITMAP B = MAKE(37, 3, [&](int32_t, int32_t) { return C.IN; });
        B.APPLYFILTER(C.FILTER, C.PARAM, nullptr);
        // Mismatches are counted over all 111 pixels, so a broken filter reports once per case,
        // and a fault in just the vector part or just the tail still shows.
        int32_t WRONG = 0;
        for (int32_t Y = 0; Y < 3; ++Y)
            for (int32_t X = 0; X < 37; ++X) WRONG += AT(B, X, Y) != C.OUT;
        EXPECT_EQ(WRONG, 0) << std::hex << "first pixel 0x" << AT(B, 0, 0) << ", expected 0x" << C.OUT;
    }
}

TEST_F(Filters, GrayscaleRoundsEveryColourExactly) {
    // every colour once: 256 images of 256 x 256, red fixed per image
    for (uint32_t R = 0; R < 256; ++R) {
        // Green follows the row and blue the column. Alpha repeats the column, so the same images
        // also show that alpha survives.
        BITMAP B = MAKE(256, 256, [R](int32_t X, int32_t Y) {
            return ARGB(static_cast<uint32_t>(X), R, static_cast<uint32_t>(Y), static_cast<uint32_t>(X));
        });
        B.APPLYFILTER(BITMAPFILTER::GRAYSCALE, nullptr, nullptr);
        for (int32_t Y = 0; Y < 256; ++Y) {
            for (int32_t X = 0; X < 256; ++X) {
                // The weights add up to 1000, so the sum stays a whole number of thousandths and
                // the reference has no floating-point error. Red 0, green 80, blue 110 gives 46960
                // + 12540 = 59500, a tie that rounds to 60.
                const auto GRAY = static_cast<uint32_t>(ROUNDEVEN(299 * R + 587 * Y + 114 * X, 1000));
                const uint32_t WANT = ARGB(static_cast<uint32_t>(X), GRAY, GRAY, GRAY);
                // A plain comparison keeps the assertion machinery out of nearly 17 million
                // passing pixels; FAIL leaves the test at the first wrong one.
                if (AT(B, X, Y) != WANT) {
                    FAIL() << "rgb " << R << "," << Y << "," << X << ": got 0x" << std::hex << AT(B, X, Y);
                }
            }
        }
    }
}

TEST_F(Filters, ContrastRoundsEveryLevelExactly) {
    // The formula as written, in exact fractions:
    // (v / 255 - 1/2) * ((c + 100) / 100)^2 * 255 + 255 / 2
    //   = ((2v - 255) * (c + 100)^2 * 255 * 2 + 255 * 5100000) / (2 * 5100000)
    BITMAP B = MAKE(256, 1, [](int32_t X, int32_t) {
        // Green runs down while red and blue run up, so the three channels each meet all 256
        // levels and a mix-up of green with a neighbour would show.
        const auto V = static_cast<uint32_t>(X);
        return ARGB(V, V, 255 - V, V);
    });
    const std::vector<uint8_t> ORIGINAL = BYTES(B);
    for (int32_t C = -100; C <= 100; ++C) {
        // The filter works in place, so the untouched image is put back before each setting;
        // otherwise contrasts would pile up. The copy includes the header and fits because the
        // size of the image stays the same.
        std::memcpy(B.HANDLE(), ORIGINAL.data(), ORIGINAL.size());
        int32_t SETTING = C;
        B.APPLYFILTER(BITMAPFILTER::CONTRAST, &SETTING, nullptr);
        // Level 100 at contrast 50: F is 22500, NUM is -55 * 22500 * 510 + 1300500000 = 669375000,
        // and dividing by 10200000 gives 65.625, so 66.
        const auto EXPECTED = [C](int64_t V) -> uint32_t {
            const int64_t F = (C + 100) * (C + 100);
            const int64_t NUM = (2 * V - 255) * F * 255 * 2 + 255 * 5100000LL;
            const int64_t DEN = 2 * 5100000LL;
            // Clamping has to come first, since ROUNDEVEN needs a numerator of at least zero. The
            // exact ends 0 and 255 * DEN pass through it unchanged.
            if (NUM < 0) return 0;
            if (NUM > 255 * DEN) return 255;
            return static_cast<uint32_t>(ROUNDEVEN(NUM, DEN));
        };
        for (int32_t X = 0; X < 256; ++X) {
            const uint32_t WANT = ARGB(static_cast<uint32_t>(X), EXPECTED(X), EXPECTED(255 - X), EXPECTED(X));
            if (AT(B, X, 0) != WANT) FAIL() << "contrast " << C << ", level " << X << std::hex << ": 0x" << AT(B, X, 0);
        }
    }
}

TEST_F(Filters, ColourFiltersKeepAlphaAndInvertIsItsOwnInverse) {
    int32_t BRIGHT = -37, CONTRAST = 63;
    // An offset of 500 is beyond the byte range, so a carry out of red would land in alpha and be
    // caught below.
    RGBTRIPLE OFFSET(500, -7, 12, 0);
    const struct {
        BITMAPFILTER FILTER;
        void* PARAM;
    } CASES[] = {{BITMAPFILTER::INVERT, nullptr},     {BITMAPFILTER::GRAYSCALE, nullptr},
                 {BITMAPFILTER::BRIGHTNESS, &BRIGHT}, {BITMAPFILTER::CONTRAST, &CONTRAST},
                 {BITMAPFILTER::COLOROFFSET, &OFFSET}, {BITMAPFILTER::REDCHANNEL, nullptr},
                 {BITMAPFILTER::GREENCHANNEL, nullptr}, {BITMAPFILTER::BLUECHANNEL, nullptr}};
    // The odd width leaves a tail after any vector-sized groups, and random alphas make a
    // disturbed alpha byte likely to show.
    const BITMAP ORIGINAL = RANDOMIMAGE(41, 13, 5);
    for (const auto& C : CASES) {
        SCOPED_TRACE(static_cast<int32_t>(C.FILTER));
        BITMAP B = ORIGINAL;
        B.APPLYFILTER(C.FILTER, C.PARAM, nullptr);
        for (int32_t Y = 0; Y < 13; ++Y)
            for (int32_t X = 0; X < 41; ++X) ASSERT_EQ(AT(B, X, Y) >> 24, AT(ORIGINAL, X, Y) >> 24);
    }
    BITMAP TWICE = ORIGINAL;
    TWICE.APPLYFILTER(BITMAPFILTER::INVERT, nullptr, nullptr);
    TWICE.APPLYFILTER(BITMAPFILTER::INVERT, nullptr, nullptr);
    // Inverting twice maps v to 255 - (255 - v) = v without loss. Comparing whole images also
    // covers the header and row padding.
    EXPECT_EQ(BYTES(TWICE), BYTES(ORIGINAL));
}

TEST_F(Filters, FlipMirrorsByMode) {
    // the described examples
    BITMAP ROW = MAKE(3, 1, [](int32_t X, int32_t) { return 0xA0u + static_cast<uint32_t>(X); });
    // Bit 0 of the mode mirrors left to right and bit 1 top to bottom, so 3 does both, which is a
    // half turn.
    int32_t MODE = 1;
    ROW.APPLYFILTER(BITMAPFILTER::FLIP, &MODE, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{AT(ROW, 0, 0), AT(ROW, 1, 0), AT(ROW, 2, 0)}),
              (std::vector<uint32_t>{0xA2u, 0xA1u, 0xA0u}));
    BITMAP SQUARE = MAKE(2, 2, [](int32_t X, int32_t Y) { return static_cast<uint32_t>(10 * Y + X); });
    MODE = 3;
    SQUARE.APPLYFILTER(BITMAPFILTER::FLIP, &MODE, nullptr);
    EXPECT_EQ(AT(SQUARE, 0, 0), 11u);
    EXPECT_EQ(AT(SQUARE, 1, 1), 0u);
    EXPECT_EQ(AT(SQUARE, 1, 0), 10u);
    EXPECT_EQ(AT(SQUARE, 0, 1), 1u);

    // every mode, including ignored bits, on shapes with odd and even sides
    const struct {
        int32_t W, H;
    } SIZES[] = {{3, 1}, {1, 3}, {2, 2}, {5, 4}, {37, 9}, {1, 1}};
    for (const auto& S : SIZES) {
        const BITMAP ORIGINAL = RANDOMIMAGE(S.W, S.H, 9);
        // Modes 4 to 7 repeat 0 to 3 with an extra bit that must have no effect: 5 has to act as
        // 1.
        for (int32_t M = 0; M <= 7; ++M) {
            SCOPED_TRACE(std::to_string(S.W) + "x" + std::to_string(S.H) + " mode " + std::to_string(M));
            BITMAP B = ORIGINAL;
            int32_t SETTING = M;
            B.APPLYFILTER(BITMAPFILTER::FLIP, &SETTING, nullptr);
            for (int32_t Y = 0; Y < S.H; ++Y) {
                for (int32_t X = 0; X < S.W; ++X) {
                    // A mirror is its own inverse, so the same expression gives the source of a
                    // target pixel. With a side of 1 it yields 0, and the pixel stays in place.
                    const int32_t FX = (M & 1) ? S.W - 1 - X : X;
                    const int32_t FY = (M & 2) ? S.H - 1 - Y : Y;
                    ASSERT_EQ(AT(B, X, Y), AT(ORIGINAL, FX, FY)) << X << "," << Y;
                }
            }
        }
    }
}

TEST_F(Filters, PixelOffsetTakesColoursFromTheOldImage) {
    const int32_t W = 5, H = 3;
    const BITMAP ORIGINAL = RANDOMIMAGE(W, H, 3);

    // One entry per pixel, row by row, says where that pixel takes its colour from. With all
    // entries at the origin, the whole image takes the first pixel's colour.
    std::vector<POINT> ORIGIN(W * H, POINT{0, 0});
    BITMAP B = ORIGINAL;
    B.APPLYFILTER(BITMAPFILTER::PIXELOFFSET, ORIGIN.data(), nullptr);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) EXPECT_EQ(AT(B, X, Y), AT(ORIGINAL, 0, 0));

    // a shift reads every source before it is overwritten
    std::vector<POINT> SHIFT;
    // The wrap at the row's end is what exposes in-place reading: column 4 takes from column 0,
    // which a left-to-right pass has already overwritten with the colour of column 1.
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) SHIFT.push_back(POINT{(X + 1) % W, Y});
    B = ORIGINAL;
    B.APPLYFILTER(BITMAPFILTER::PIXELOFFSET, SHIFT.data(), nullptr);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) EXPECT_EQ(AT(B, X, Y), AT(ORIGINAL, (X + 1) % W, Y));

    // entries outside the image leave their pixel alone
    std::vector<POINT> OUTSIDE(W * H, POINT{4, 2});
    // With W = 5, entries 0 to 4 are the whole top row. They step just past each of the four
    // edges, then to the extremes of int32_t; the remaining entries name the last valid pixel, (4,
    // 2).
    OUTSIDE[0] = POINT{-1, 0};
    OUTSIDE[1] = POINT{W, 0};
    OUTSIDE[2] = POINT{0, H};
    OUTSIDE[3] = POINT{0, -1};
    OUTSIDE[4] = POINT{INT32_MIN, INT32_MAX};
    B = ORIGINAL;
    B.APPLYFILTER(BITMAPFILTER::PIXELOFFSET, OUTSIDE.data(), nullptr);
    for (int32_t X = 0; X < W; ++X) EXPECT_EQ(AT(B, X, 0), AT(ORIGINAL, X, 0)) << X;
    EXPECT_EQ(AT(B, 2, 1), AT(ORIGINAL, 4, 2));
}

TEST_F(Filters, MovedPixelsTakeTheirSavedAlphaAlong) {
    // pixel (x, y) has alpha 10 x + y; the saved channel must move with it
    const int32_t W = 4, H = 3;
    // With H below 10 the values are all different, so an alpha identifies the pixel it came from.
    const auto ALPHAOF = [](int32_t X, int32_t Y) { return static_cast<uint32_t>(10 * X + Y); };
    BITMAP B = MAKE(W, H, [&](int32_t X, int32_t Y) { return ARGB(ALPHAOF(X, Y), 1, 2, 3); });
    // The channel must be saved after the alphas are set and before the moves, or there would be
    // nothing to carry along.
    B.PRESERVEALPHACHANNEL();
    int32_t MODE = 3;
    B.APPLYFILTER(BITMAPFILTER::FLIP, &MODE, nullptr);
    std::vector<POINT> SHIFT;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) SHIFT.push_back(POINT{(X + 1) % W, Y});
    B.APPLYFILTER(BITMAPFILTER::PIXELOFFSET, SHIFT.data(), nullptr);
    // This overwrites the pixels' own alphas with scaled ones. Full opacity has factor 1, so the
    // originals can return only from the saved channel, not from what the pixels now hold.
    B.ALPHA(100);
    B.ALPHA(255);  // the pixels' alpha comes back from the saved channel
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const int32_t SX = (X + 1) % W;  // shifted after the half turn
            // Pixel (0, 0) takes from (1, 0) of the turned image, which was (2, 2) at the start,
            // so its alpha must be 22.
            EXPECT_EQ(AT(B, X, Y) >> 24, ALPHAOF(W - 1 - SX, H - 1 - Y)) << X << "," << Y;
        }
    }
}

TEST_F(Filters, RefusedInputsChangeNothing) {
    int32_t SETTING = 50;
    RGBTRIPLE OFFSET(10, 10, 10);
    // Far more points than either small image has pixels, so a filter that wrongly ran would still
    // read within the vector.
    std::vector<POINT> ORIGIN(64 * 64, POINT{0, 0});
    // ALL and PARAMS run in parallel: the entry at one index is the setting for the filter at the
    // same index. Add to both or neither.
    const FILTERPROC ALL[] = {FILTER::INVERT,      FILTER::GRAYSCALE,   FILTER::BRIGHTNESS, FILTER::CONTRAST,
                              FILTER::COLOROFFSET, FILTER::PIXELOFFSET, FILTER::FLIP};
    void* const PARAMS[] = {nullptr, nullptr, &SETTING, &SETTING, &OFFSET, ORIGIN.data(), &SETTING};
    // the setting of each BITMAPFILTER value 0 to 12
    void* const SETTINGS[] = {nullptr, nullptr,  nullptr,       &SETTING, &SETTING, nullptr, nullptr,
                              nullptr, &OFFSET, ORIGIN.data(), &SETTING, nullptr,  nullptr};

    // images that are not 32-bit
    BITMAP DEEP(7, 5, 0x00123456u, 24);
    ASSERT_EQ(DEEP.BPP(), 3);
    const std::vector<uint8_t> BEFORE = BYTES(DEEP);
    for (int32_t F = 0; F <= 12; ++F) DEEP.APPLYFILTER(static_cast<BITMAPFILTER>(F), SETTINGS[F], nullptr);
    EXPECT_EQ(BYTES(DEEP), BEFORE);

    // NONE, values past the last filter, a missing setting or custom filter,
    // and empty blocks
    const BITMAP ORIGINAL = RANDOMIMAGE(6, 4, 1);
    BITMAP B = ORIGINAL;
    // A valid setting is passed here, so the filter number alone must cause the refusal. The next
    // loop does the reverse, with numbers in range and both pointers null.
    for (int32_t F : {0, 12, -1, 1000}) B.APPLYFILTER(static_cast<BITMAPFILTER>(F), &SETTING, nullptr);
    for (int32_t F : {3, 4, 8, 9, 10, 11}) B.APPLYFILTER(static_cast<BITMAPFILTER>(F), nullptr, nullptr);
    for (size_t I = 0; I < std::size(ALL); ++I) {
        // The three calls differ in one fault each: zero width, negative height, null pixels.
        // Settings are supplied where the filter takes one, so the block itself has to be refused.
        ALL[I](PLATFORM::IMAGEPIXELS(B.HANDLE()), 0, 4, 4, static_cast<int32_t>(B.PITCH()), PARAMS[I]);
        ALL[I](PLATFORM::IMAGEPIXELS(B.HANDLE()), 6, -1, 4, static_cast<int32_t>(B.PITCH()), PARAMS[I]);
        ALL[I](nullptr, 6, 4, 4, 32, PARAMS[I]);
    }
    EXPECT_EQ(BYTES(B), BYTES(ORIGINAL));

    // an empty bitmap is left alone
    BITMAP EMPTY;
    // A procedure is passed as well, so its absence cannot be why nothing happens. The null handle
    // afterwards shows that no image was created on the way.
    for (int32_t F = 0; F <= 12; ++F) EMPTY.APPLYFILTER(static_cast<BITMAPFILTER>(F), SETTINGS[F], FILTER::INVERT);
    EXPECT_EQ(EMPTY.HANDLE(), nullptr);
}

TEST_F(Filters, FiltersWorkOnABlockInsideAnImage) {
    // the 2 x 2 block at (1, 1) of a 5 x 4 image: only its pixels change
    const BITMAP ORIGINAL = RANDOMIMAGE(5, 4, 11);
    BITMAP B = ORIGINAL;
    // Row 1 plus 4 bytes is one 32-bit pixel in, at (1, 1). The block keeps the pitch of the whole
    // image, since that is the distance between its rows.
    uint8_t* BLOCK = PLATFORM::IMAGEROW(B.HANDLE(), 1) + 4;
    const auto PITCH = static_cast<int32_t>(B.PITCH());
    FILTER::INVERT(BLOCK, 2, 2, 4, PITCH, nullptr);
    int32_t MODE = 1;
    FILTER::FLIP(BLOCK, 2, 2, 4, PITCH, &MODE);
    for (int32_t Y = 0; Y < 4; ++Y) {
        for (int32_t X = 0; X < 5; ++X) {
            const bool INSIDE = X >= 1 && X <= 2 && Y >= 1 && Y <= 2;
            // Flipping inside the block swaps columns 1 and 2, hence 3 - X, and the XOR inverts
            // the colour bytes while leaving alpha. So (1, 1) must hold the inverted original of
            // (2, 1).
            const uint32_t WANT = INSIDE ? AT(ORIGINAL, 3 - X, Y) ^ 0x00FFFFFFu : AT(ORIGINAL, X, Y);
            EXPECT_EQ(AT(B, X, Y), WANT) << X << "," << Y;
        }
    }
}

TEST_F(Filters, CustomFilterGetsTheWholeImage) {
    struct SEEN {
        void* PIXELS = nullptr;
        int32_t W = 0, H = 0, BPP = 0, PITCH = 0, CALLS = 0;
    };
    // Static because a lambda that becomes a plain function pointer cannot capture, yet it can
    // still reach this record.
    static SEEN LAST;
    const FILTERPROC PROC = [](void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
        // The right-hand side is built before the assignment, so CALLS continues from the previous
        // count instead of restarting.
        LAST = {PIXELS, W, H, BPP, PITCH, LAST.CALLS + 1};
        // Writing the setting into the first pixel shows that PARAM arrives intact and that the
        // procedure works on the bitmap's own pixels.
        static_cast<uint32_t*>(PIXELS)[0] = *static_cast<uint32_t*>(PARAM);
    };
    BITMAP B(9, 7, 0, 32);
    uint32_t VALUE = 0xCAFEF00Du;
    B.APPLYFILTER(BITMAPFILTER::CUSTOM, &VALUE, PROC);
    EXPECT_EQ(LAST.CALLS, 1);
    EXPECT_EQ(LAST.PIXELS, PLATFORM::IMAGEPIXELS(B.HANDLE()));
    EXPECT_EQ(LAST.W, 9);
    EXPECT_EQ(LAST.H, 7);
    // The depth is passed in bytes per pixel, so a 32-bit image reports 4.
    EXPECT_EQ(LAST.BPP, 4);
    EXPECT_EQ(LAST.PITCH, static_cast<int32_t>(B.PITCH()));
    EXPECT_EQ(AT(B, 0, 0), VALUE);
    // the procedure is used with CUSTOM only
    B.APPLYFILTER(BITMAPFILTER::NONE, &VALUE, PROC);
    // The count would be 2 if NONE had run the procedure.
    EXPECT_EQ(LAST.CALLS, 1);
}
