// The blit: every raster code on hand-worked pixels, gfx_put's clipping, and
// the fast loops held to the one-pixel-at-a-time reference over seeded
// random blits (every code, blend mode, size, offset and pixel depth).
#include <ORVEX.h>
#include <gtest/gtest.h>
#include <orvex/HEADLESS.h>

#include "EVERYISA.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// the kernels behind the blit are internal to the engine
#include "../engine/GRAPHICS/BLENDMODES.h"
#include "../engine/GRAPHICS/RASTER.h"

using namespace ORVEX;
namespace RASTER = ORVEX::GRAPHICS::RASTER;

namespace {

// A screen mode (image operations need one) and owned images.
class Blit : public ::testing::Test {
protected:
    void SetUp() override {
        HEADLESS::RESET();
        gfx_set_mode(64, 48, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
    }
    void TearDown() override {
        for (gfx_image* img : IMAGES) gfx_image_destroy(img);
    }
    gfx_image* IMAGE(int32_t W, int32_t H, uint32_t FILL, int32_t BITS = 32) {
        gfx_image* img = gfx_image_create(W, H, FILL, BITS, 0);
        EXPECT_NE(img, nullptr);
        IMAGES.push_back(img);
        return img;
    }
    std::vector<gfx_image*> IMAGES;
};

uint32_t PIXEL(const gfx_image* IMG, uint32_t X, uint32_t Y) {
    uint32_t v = 0;
    std::memcpy(&v, PLATFORM::IMAGEROW(IMG, Y) + X * static_cast<uint32_t>(IMG->bpp), static_cast<size_t>(IMG->bpp));
    return v;
}

void SETPIXEL(gfx_image* IMG, uint32_t X, uint32_t Y, uint32_t V) {
    std::memcpy(PLATFORM::IMAGEROW(IMG, Y) + X * static_cast<uint32_t>(IMG->bpp), &V, static_cast<size_t>(IMG->bpp));
}

// Flips the bits the parameter names, so the test sees both that every pixel
// was visited and that the parameter came through.
uint32_t XORWITHPARAM(uint32_t S, uint32_t D, void* P) { return S ^ D ^ *static_cast<uint32_t*>(P); }

}  // namespace

// ---- Raster codes on chosen pixels ------------------------------------------------------

TEST_F(Blit, EveryCodeOnChosenPixels) {
    struct CASE {
        int32_t CODE;
        int32_t ALPHA;
        uint32_t SRC, DST, WANT;
        const char* WHY;
    };
    const CASE CASES[] = {
        {0, -1, 0x80123456u, 0xFF000000u, 0x00123456u, "copy with the alpha byte cleared"},
        {0, -1, 0x12FF00FFu, 0xAABBCCDDu, 0xAABBCCDDu, "mask colour skipped whatever its alpha"},
        {0, -1, 0xFFFF00FEu, 0xAABBCCDDu, 0x00FF00FEu, "one off the mask colour is drawn"},
        {1, -1, 0x12FF00FFu, 0xAABBCCDDu, 0x12FF00FFu, "copy, mask colour included"},
        {2, -1, 0x12345678u, 0xAABBCCDDu, 0xEDCBA987u, "NOT s"},
        {3, -1, 0x12345678u, 0xF0F0F0F0u, 0x10305070u, "AND"},
        {4, -1, 0x12345678u, 0xF0F0F0F0u, 0xF2F4F6F8u, "OR"},
        {5, -1, 0x12345678u, 0xF0F0F0F0u, 0xE2C4A688u, "XOR"},
        {6, -1, 0x00FFFFFFu, 0x10203040u, 0x10203040u, "alpha 0 leaves the target"},
        // (0 - 255) * 255 / 256 = -254.004 truncates to -254, not -255
        {6, -1, 0xFFFF0000u, 0x0000FF64u, 0xFEFE0101u, "alpha 255 is 255/256, truncated toward zero"},
        // blue: 3 + (0 - 3) * 128 / 256 = 3 - 1; alpha: 255 - 63
        {6, -1, 0x80C80A00u, 0xFF646E03u, 0xC0963C02u, "alpha 128 on all four channels"},
        {6, -1, 0xFFFF00FFu, 0x00000000u, 0xFEFE00FEu, "mask colour blended like any other"},
        {7, 255, 0xFFFF8001u, 0x0AC86432u, 0xFFFFE332u, "add saturates at 255; 1 * 255 / 256 adds 0"},
        {7, 128, 0x64646464u, 0x00000000u, 0x32323232u, "add at half strength"},
        {7, 0, 0xFFFFFFFEu, 0x01020304u, 0x01020304u, "add at alpha 0 adds nothing"},
        {7, 255, 0xFFFF00FFu, 0x01020304u, 0x01020304u, "add skips the mask colour"},
        {9, 0, 0xFFFFFFFEu, 0x10203040u, 0x10203040u, "alpha 0 draws nothing"},
        {9, 255, 0x80112233u, 0xFFFFFFFFu, 0x80112233u, "alpha 255 is the source on all four channels"},
        {9, 127, 0x80C80A00u, 0xFF646E03u, 0xC0963C02u, "alpha 127 mixes by 128/256"},
        {9, 255, 0x00FF00FFu, 0x01020304u, 0x01020304u, "mask colour skipped"},
        {9, 300, 0x80112233u, 0xFFFFFFFFu, 0x80112233u, "alpha above 255 counts as 255"},
    };
    // Nine copies of each pixel in a row, so that the vector loops and their
    // tails both see it.
    constexpr int32_t N = 9;
    gfx_image* src = IMAGE(N, 1, 0);
    gfx_image* dst = IMAGE(N, 1, 0);
    for (const CASE& C : CASES) {
        for (uint32_t x = 0; x < N; ++x) {
            SETPIXEL(src, x, 0, C.SRC);
            SETPIXEL(dst, x, 0, C.DST);
        }
        ASSERT_EQ(gfx_put(dst, 0, 0, src, 0, 0, N - 1, 0, C.CODE, C.ALPHA, nullptr, nullptr), 1) << C.WHY;
        for (uint32_t x = 0; x < N; ++x) {
            EXPECT_EQ(PIXEL(dst, x, 0), C.WANT) << "code " << C.CODE << ": " << C.WHY << " (pixel " << x << ")";
        }
    }
}

TEST_F(Blit, CallbackSeesEveryPixelAndItsParameter) {
    gfx_image* src = IMAGE(10, 2, 0xFFFF00FFu);  // the mask colour is not skipped under code 8
    gfx_image* dst = IMAGE(10, 2, 0x01020304u);
    uint32_t flip = 0x80808080u;
    ASSERT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 9, 1, 8, -1, XORWITHPARAM, &flip), 1);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(PIXEL(dst, x, y), 0xFFFF00FFu ^ 0x01020304u ^ 0x80808080u);
    }
    EXPECT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 9, 1, 8, -1, nullptr, nullptr), 0) << "code 8 without a callback";
}

TEST_F(Blit, BlendModeCallbacksThroughGfxPut) {
    // The blit recognises BLENDER's callbacks and runs their kernels inline:
    // the described examples must still come out.
    struct CASE {
        gfx_blend_proc MODE;
        uint32_t SRC, DST, WANT;
    };
    const CASE CASES[] = {
        {GRAPHICS::BLENDER::NORMAL, 0x80FF0000u, 0xFF0000FFu, 0x8080007Fu},
        {GRAPHICS::BLENDER::NORMAL, 0x19FFFFFFu, 0x12345678u, 0x12345678u},  // alpha 25: target whole
        {GRAPHICS::BLENDER::NORMAL, 0xFFFF00FFu, 0xFF000000u, 0xFFFF00FFu},  // magenta is not skipped
        {GRAPHICS::BLENDER::MULTIPLY, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFEFEFEu},
        {GRAPHICS::BLENDER::RED, 0x80FF0000u, 0xFF00FF00u, 0x8080FF00u},
        {GRAPHICS::BLENDER::INTERPOLATION, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {GRAPHICS::BLENDER::TRANSPARENT, 0xFFFFFFFFu, 0x12345678u, 0x12345678u},
    };
    int32_t bpp = 4;
    gfx_image* src = IMAGE(11, 1, 0);
    gfx_image* dst = IMAGE(11, 1, 0);
    for (const CASE& C : CASES) {
        for (uint32_t x = 0; x < 11; ++x) {
            SETPIXEL(src, x, 0, C.SRC);
            SETPIXEL(dst, x, 0, C.DST);
        }
        ASSERT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 10, 0, 8, -1, C.MODE, &bpp), 1);
        for (uint32_t x = 0; x < 11; ++x) EXPECT_EQ(PIXEL(dst, x, 0), C.WANT) << std::hex << C.SRC << " over " << C.DST;
    }
}

TEST_F(Blit, OtherPixelDepths) {
    // Codes 1 to 5 and 8 work on the whole pixel value; 0, 6, 7 and 9 need 32 bits.
    struct CASE {
        int32_t BITS, CODE;
        uint32_t SRC, DST, WANT;
    };
    const CASE CASES[] = {
        {8, 1, 0xA5u, 0x11u, 0xA5u},
        {8, 2, 0xA5u, 0x11u, 0x5Au},
        {16, 2, 0x1234u, 0u, 0xEDCBu},
        {16, 3, 0x1234u, 0xF0F0u, 0x1030u},
        {24, 4, 0x123456u, 0xF0F0F0u, 0xF2F4F6u},
        {24, 5, 0x123456u, 0xF0F0F0u, 0xE2C4A6u},
    };
    for (const CASE& C : CASES) {
        gfx_image* src = IMAGE(7, 2, C.SRC, C.BITS);
        gfx_image* dst = IMAGE(7, 2, C.DST, C.BITS);
        ASSERT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 6, 1, C.CODE, -1, nullptr, nullptr), 1);
        for (uint32_t x = 0; x < 7; ++x) EXPECT_EQ(PIXEL(dst, x, 1), C.WANT) << C.BITS << "-bit code " << C.CODE;
        // the row padding and the pixels' neighbours are untouched
        EXPECT_EQ(PLATFORM::IMAGEROW(dst, 0)[7 * (C.BITS / 8)], 0u);
    }
    gfx_image* src24 = IMAGE(3, 1, 0x010203u, 24);
    gfx_image* dst24 = IMAGE(3, 1, 0x000000u, 24);
    uint32_t flip = 0xFFFFFFFFu;
    ASSERT_EQ(gfx_put(dst24, 0, 0, src24, 0, 0, 2, 0, 8, -1, XORWITHPARAM, &flip), 1);
    EXPECT_EQ(PIXEL(dst24, 2, 0), 0xFEFDFCu) << "only the three low bytes are stored";
    for (int32_t code : {0, 6, 7, 9}) {
        EXPECT_EQ(gfx_put(dst24, 0, 0, src24, 0, 0, 2, 0, code, 255, nullptr, nullptr), 0) << "code " << code;
    }
    EXPECT_EQ(PIXEL(dst24, 2, 0), 0xFEFDFCu);
}

// ---- Clipping ----------------------------------------------------------------------------

TEST_F(Blit, ClippingToSourceAndTarget) {
    // A 4 x 3 source of distinct pixels onto a 6 x 5 target of zeros. Each case
    // names the rectangle expected on the target and where it comes from in
    // the source; every other target pixel must stay 0.
    struct CASE {
        float X, Y;
        int32_t X1, Y1, X2, Y2;
        int32_t TX, TY, W, H, SX, SY;  // W = 0: nothing drawn
        const char* WHY;
    };
    const CASE CASES[] = {
        {0, 0, 0, 0, 3, 2, 0, 0, 4, 3, 0, 0, "whole source"},
        {0, 0, 3, 2, 0, 0, 0, 0, 4, 3, 0, 0, "corners given the other way round"},
        {1, 1, 3, 0, 0, 2, 1, 1, 4, 3, 0, 0, "corners crossed"},
        {1.7f, 2.2f, 0, 0, 3, 2, 1, 2, 4, 3, 0, 0, "position floored"},
        {-1, -2, 0, 0, 3, 2, 0, 0, 3, 1, 1, 2, "negative position clips the source's top-left"},
        {-0.5f, 0, 0, 0, 3, 2, 0, 0, 3, 3, 1, 0, "-0.5 floors to -1"},
        {4, 3, 0, 0, 3, 2, 4, 3, 2, 2, 0, 0, "clipped at the target's right and bottom"},
        {5, 4, 0, 0, 3, 2, 5, 4, 1, 1, 0, 0, "one pixel left"},
        {2, 1, 2, 1, 10, 10, 2, 1, 2, 2, 2, 1, "rectangle past the source is clamped"},
        {3, 3, -2, -1, 1, 1, 3, 3, 2, 2, 0, 0, "rectangle before the source: the clamped part lands at the position"},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "single pixel"},
        {6, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, "right of the target"},
        {0, 5, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, "below the target"},
        {-4, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, "left of the target"},
        {0, -3, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, "above the target"},
        {0, 0, 5, 5, 8, 8, 0, 0, 0, 0, 0, 0, "rectangle outside the source"},
        {0, 0, -3, -3, -1, -1, 0, 0, 0, 0, 0, 0, "rectangle wholly negative"},
        {-3e9f, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, "position far outside"},
    };
    gfx_image* src = IMAGE(4, 3, 0);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 4; ++x) SETPIXEL(src, x, y, 0xFF000000u | y << 8 | (x + 1));
    }
    gfx_image* dst = IMAGE(6, 5, 0);
    for (const CASE& C : CASES) {
        std::memset(PLATFORM::IMAGEPIXELS(dst), 0, size_t{dst->pitch} * dst->height);
        ASSERT_EQ(gfx_put(dst, C.X, C.Y, src, C.X1, C.Y1, C.X2, C.Y2, 1, -1, nullptr, nullptr), 1) << C.WHY;
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                const bool inside = x >= C.TX && x < C.TX + C.W && y >= C.TY && y < C.TY + C.H;
                const uint32_t want =
                    inside ? PIXEL(src, static_cast<uint32_t>(C.SX + x - C.TX), static_cast<uint32_t>(C.SY + y - C.TY))
                           : 0u;
                EXPECT_EQ(PIXEL(dst, static_cast<uint32_t>(x), static_cast<uint32_t>(y)), want)
                    << C.WHY << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(Blit, RefusedBlitsDrawNothing) {
    gfx_image* src = IMAGE(4, 4, 0xFFFFFFFFu);
    gfx_image* dst = IMAGE(4, 4, 0x11111111u);
    gfx_image* dst16 = IMAGE(4, 4, 0x2222u, 16);
    EXPECT_EQ(gfx_put(dst, 0, 0, nullptr, 0, 0, 3, 3, 1, -1, nullptr, nullptr), 0) << "null source";
    EXPECT_EQ(gfx_put(dst16, 0, 0, src, 0, 0, 3, 3, 1, -1, nullptr, nullptr), 0) << "different bytes per pixel";
    EXPECT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 3, 3, 10, -1, nullptr, nullptr), 0) << "unknown code";
    EXPECT_EQ(gfx_put(dst, 0, 0, src, 0, 0, 3, 3, -1, -1, nullptr, nullptr), 0) << "negative code";
    EXPECT_EQ(PIXEL(dst, 0, 0), 0x11111111u);
    EXPECT_EQ(PIXEL(dst16, 3, 3), 0x2222u);
}

TEST_F(Blit, NullTargetIsTheScreen) {
    gfx_image* src = IMAGE(2, 2, 0xFF00FF00u);
    ASSERT_EQ(gfx_put(nullptr, 62, 46, src, 0, 0, 5, 5, 1, -1, nullptr, nullptr), 1);
    EXPECT_EQ(HEADLESS::SCREENPIXEL(63, 47), 0xFF00FF00u);
    EXPECT_EQ(HEADLESS::SCREENPIXEL(61, 47), 0u);
}

TEST(BlitWithoutScreen, DrawsNothing) {
    HEADLESS::RESET();
    alignas(16) std::array<uint8_t, 64> raw{};
    auto* img = reinterpret_cast<gfx_image*>(raw.data());
    *img = gfx_image{7u, 4, 2u, 1u, 16u, {}};  // a hand-made 2 x 1 buffer, as no image can be created
    EXPECT_EQ(gfx_put(img, 0, 0, img, 0, 0, 1, 0, 1, -1, nullptr, nullptr), 0);
}

TEST_F(Blit, OntoItselfReadsTheSourceBeforeWriting) {
    // Overlapping source and target rectangles in one image give what two
    // distinct images would: a shifted copy, not a smear.
    gfx_image* img = IMAGE(6, 6, 0);
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) SETPIXEL(img, x, y, y * 10 + x);
    }
    ASSERT_EQ(gfx_put(img, 1, 1, img, 0, 0, 4, 4, 1, -1, nullptr, nullptr), 1);  // down and right
    for (uint32_t y = 1; y < 6; ++y) {
        for (uint32_t x = 1; x < 6; ++x) EXPECT_EQ(PIXEL(img, x, y), (y - 1) * 10 + (x - 1)) << x << "," << y;
    }
    EXPECT_EQ(PIXEL(img, 0, 3), 30u);
    ASSERT_EQ(gfx_put(img, 0, 0, img, 1, 1, 5, 5, 5, -1, nullptr, nullptr), 1);  // up and left, XOR
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            const uint32_t before = x == 0 || y == 0 ? y * 10 + x : (y - 1) * 10 + (x - 1);
            EXPECT_EQ(PIXEL(img, x, y), before ^ (y * 10 + x)) << x << "," << y;
        }
    }
}

// ---- The fast paths against the reference ------------------------------------------------------

namespace {

// A rectangle of pixels at an odd place in a larger block: a random start and
// padding at the end of every row, so that a loop writing past its row or
// reading outside shows in the compared block.
struct FIELD {
    std::vector<uint8_t> BYTES;
    size_t OFFSET = 0;
    size_t PITCH = 0;
    uint8_t* AT() { return BYTES.data() + OFFSET; }
};

struct PIXELMAKER {
    std::mt19937& R;
    uint32_t ANY() { return static_cast<uint32_t>(R()); }
    uint32_t ALPHA() {
        static constexpr uint32_t SPECIAL[] = {0, 255, 25, 26, 128, 254, 1};
        return R() % 3 == 0 ? SPECIAL[R() % std::size(SPECIAL)] : R() % 256;
    }
    // Mostly random, with the mask colour and copies of the target's channels
    // mixed in (s == d is the boundary of the signed arithmetic).
    uint32_t SOURCE(uint32_t DST) {
        const uint32_t pick = R() % 10;
        const uint32_t a = ALPHA() << 24;
        if (pick == 0) return a | RASTER::MASKCOLOR;
        if (pick == 1) return a | (DST & 0x00FFFFFFu);
        if (pick == 2) return DST ^ (1u << (R() % 32));
        return a | (ANY() & 0x00FFFFFFu);
    }
};

uint32_t CUSTOMBLEND(uint32_t S, uint32_t D, void* P) {
    // something no kernel does: a data-dependent mix with the parameter
    return (S & 0xF0F0F0F0u) + (D >> 1) + *static_cast<uint32_t*>(P) * (S & 7u);
}

}  // namespace

TEST(RasterPaths, MatchTheReferenceOnRandomBlits) {
    const std::vector<ORVEXTEST::CPU::ISA> paths = ORVEXTEST::EVERYISA();
    ASSERT_FALSE(paths.empty());
    ::testing::Test::RecordProperty("best_path", ORVEXTEST::CPU::NAME(paths.back()));

    const auto& callbacks = GRAPHICS::BLENDER::BLENDCALLBACKS;
    std::mt19937 r(20240611u);
    PIXELMAKER make{r};
    uint32_t customparam = 0x01010101u;
    int32_t kernelbpp = 4;

    constexpr int CASES = 4000;
    for (int n = 0; n < CASES; ++n) {
        // code 8 is drawn often: it carries the thirty modes and the custom callback
        const int32_t code = static_cast<int32_t>(r() % 14 < 10 ? r() % 10 : 8);
        const bool fourbytesonly = code == 0 || code == 6 || code == 7 || code == 9;
        const int32_t bpp = fourbytesonly || r() % 2 ? 4 : static_cast<int32_t>(1 + r() % 3);
        const int32_t w = static_cast<int32_t>(r() % 4 == 0 ? 1 + r() % 300 : 1 + r() % 40);
        const int32_t h = static_cast<int32_t>(1 + r() % (w > 60 ? 6 : 24));
        // 32-bit rows start on a pixel boundary (as every image's do) except now and then
        const size_t step = bpp == 4 && r() % 16 != 0 ? 4 : 1;

        RASTER::BLIT b{};
        b.W = w;
        b.H = h;
        b.BPP = bpp;
        b.CODE = code;
        static constexpr int32_t EDGEALPHAS[] = {0, 1, 127, 128, 254, 255};
        b.ALPHA = r() % 3 == 0 ? EDGEALPHAS[r() % std::size(EDGEALPHAS)] : static_cast<int32_t>(r() % 256);

        std::string mode = std::to_string(code);
        if (code == 8) {
            const size_t pick = r() % (std::size(callbacks) + 2);
            if (pick < std::size(callbacks)) {
                b.CALLBACK = callbacks[pick];
                // the parameter is the source's bytes per pixel, now and then another
                kernelbpp = r() % 8 == 0 ? static_cast<int32_t>(1 + r() % 4) : bpp;
                b.PARAM = &kernelbpp;
                mode += " blend mode " +
                        std::to_string(GRAPHICS::BLENDER::FIRSTBLENDMODE + static_cast<int32_t>(pick)) + " parameter " +
                        std::to_string(kernelbpp);
            } else {
                b.CALLBACK = CUSTOMBLEND;
                b.PARAM = &customparam;
                mode += " custom";
            }
        }

        const size_t row = static_cast<size_t>(w) * static_cast<size_t>(bpp);
        FIELD src, dst;
        for (FIELD* f : {&src, &dst}) {
            f->PITCH = row + step * (r() % 9);
            f->OFFSET = step * (r() % 16);
            f->BYTES.resize(f->OFFSET + f->PITCH * static_cast<size_t>(h) + 32);
        }
        for (size_t i = 0; i + 4 <= dst.BYTES.size(); i += 4) {
            const uint32_t d = make.ANY() | (r() % 4 == 0 ? 0xFF000000u : 0u);
            std::memcpy(&dst.BYTES[i], &d, 4);
        }
        for (size_t i = 0; i + 4 <= src.BYTES.size(); i += 4) {
            uint32_t d = make.ANY();
            if (i + 4 <= dst.BYTES.size()) std::memcpy(&d, &dst.BYTES[i], 4);
            const uint32_t s = make.SOURCE(d);
            std::memcpy(&src.BYTES[i], &s, 4);
        }
        b.SRC = src.AT();
        b.SRCPITCH = src.PITCH;
        b.DSTPITCH = dst.PITCH;

        std::vector<uint8_t> want = dst.BYTES;
        b.DST = want.data() + dst.OFFSET;
        RASTER::RUNREFERENCE(b);
        for (ORVEXTEST::CPU::ISA p : paths) {
            std::vector<uint8_t> got = dst.BYTES;
            b.DST = got.data() + dst.OFFSET;
            {
                const ORVEXTEST::USINGISA on(p);
                RASTER::RUN(b);
            }
            if (got != want) {
                size_t at = 0;
                while (got[at] == want[at]) ++at;
                FAIL() << "case " << n << ": " << ORVEXTEST::CPU::NAME(p) << " loops, code " << mode << ", alpha " << b.ALPHA
                       << ", " << w << " x " << h << " at " << bpp << " bytes per pixel"
                       << ", first difference at byte " << at << " of the target block (offset " << dst.OFFSET
                       << ", pitch " << dst.PITCH << ")";
            }
        }
    }
}

TEST(DispatchPoint, UsesAtMostWhatTheProcessorRuns) {
    namespace CPU = ORVEXTEST::CPU;
    const ORVEXTEST::USINGISA portable(CPU::ISA::PORTABLE);
    EXPECT_EQ(CPU::ACTIVE(), CPU::ISA::PORTABLE);
    CPU::USE(CPU::ISA::AVX512);
    EXPECT_LE(static_cast<int>(CPU::ACTIVE()), static_cast<int>(CPU::DETECTED()));
}

// ORVEX_CPU is read once, when a kernel first runs: each case runs in a
// fresh process of its own.
TEST(DispatchPoint, OrvexCpuCapsTheInstructionSet) {
    namespace CPU = ORVEXTEST::CPU;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int detected = static_cast<int>(CPU::DETECTED());
    const struct {
        const char* VALUE;
        int CAP;
    } cases[] = {{"portable", 0}, {"avx2", 1}, {"avx512", 2}, {"anything else", 2}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv("ORVEX_CPU", c.VALUE, 1);
                std::_Exit(static_cast<int>(CPU::ACTIVE()));
            },
            ::testing::ExitedWithCode(std::min(c.CAP, detected)), "")
            << "ORVEX_CPU=" << c.VALUE;
    }
}
