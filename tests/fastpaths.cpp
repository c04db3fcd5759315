// Fast paths held to their plain definitions over seeded random inputs: the
// opacity change from a saved alpha channel, the contrast filter, and the
// vertical-stripes and fade paints.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TESTIMAGES.h"

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
using ORVEX::MATH::POINT;

namespace {

void SCREENMODE() {
    HEADLESS::RESET();
    gfx_set_mode(64, 64, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
}

using ORVEXTEST::AT;

// What an effect's paint step leaves in DEST, a copy of BEFORE: painted into
// the bitmap, or onto the screen (showing BEFORE) and read back from there.
template <typename PAINT>
BITMAP PAINTED(PAINT ONPAINT, const BITMAP& BEFORE, bool ONSCREEN, int32_t W, int32_t H) {
    BITMAP DEST = BEFORE;
    if (ONSCREEN) {
        BEFORE.DRAWTO(nullptr, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
        BITMAP SCREEN;
        ONPAINT(SCREEN);
        DEST.COPY(gfx_screen_buffer(), 0, 0, W, H);
    } else {
        ONPAINT(DEST);
    }
    return DEST;
}

// The alpha ALPHA(A) gives a pixel whose saved alpha is SAVED: the product
// with the single-precision factor, rounded half to even.
uint32_t SCALED(uint32_t SAVED, uint8_t A) {
    const float F = static_cast<float>(A / 255.0);
    return static_cast<uint32_t>(std::nearbyint(static_cast<double>(SAVED) * static_cast<double>(F)));
}

BITMAP RANDOMIMAGE(int32_t W, int32_t H, std::mt19937& GEN) {
    BITMAP B(W, H, 0, 32);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) B.PIXEL(POINT{X, Y}, static_cast<uint32_t>(GEN()));
    return B;
}

}  // namespace

TEST(FastPaths, FadeFromSavedChannelMatchesTheRuleForEveryOpacityAndAlpha) {
    SCREENMODE();
    // alpha x + 16 y: all 256 saved values, colours that must stay
    BITMAP B(16, 16, 0, 32);
    for (int32_t Y = 0; Y < 16; ++Y)
        for (int32_t X = 0; X < 16; ++X) B.PIXEL(POINT{X, Y}, static_cast<uint32_t>(X + 16 * Y) << 24 | 0xA5C3E1u);
    B.PRESERVEALPHACHANNEL();
    for (int32_t A = 0; A < 256; ++A) {
        B.ALPHA(static_cast<uint8_t>(A));
        for (int32_t Y = 0; Y < 16; ++Y) {
            for (int32_t X = 0; X < 16; ++X) {
                const auto SAVED = static_cast<uint32_t>(X + 16 * Y);
                const uint32_t WANT = SCALED(SAVED, static_cast<uint8_t>(A)) << 24 | 0xA5C3E1u;
                if (AT(B, X, Y) != WANT) FAIL() << "opacity " << A << ", saved alpha " << SAVED << ": " << AT(B, X, Y);
            }
        }
    }
}

// Random sizes and random opacities, with the moves that carry the saved
// channel along (flips, pixel offsets, copies and moves of the bitmap) in
// between; a model of the channel, kept by (x, y), says what every alpha
// must be, and the colour bytes must never change.
TEST(FastPaths, FadeFromSavedChannelFollowsMovedPixels) {
    SCREENMODE();
    std::mt19937 GEN(20261222);
    for (int32_t ROUND = 0; ROUND < 60; ++ROUND) {
        const int32_t W = 1 + static_cast<int32_t>(GEN() % 70);
        const int32_t H = 1 + static_cast<int32_t>(GEN() % 40);
        SCOPED_TRACE("round " + std::to_string(ROUND) + ", " + std::to_string(W) + " x " + std::to_string(H));
        BITMAP B = RANDOMIMAGE(W, H, GEN);
        std::vector<uint8_t> SAVED(static_cast<size_t>(W) * H);  // at y * W + x
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                SAVED[static_cast<size_t>(Y) * W + X] = static_cast<uint8_t>(AT(B, X, Y) >> 24);
            }
        }
        B.PRESERVEALPHACHANNEL();
        for (int32_t STEP = 0; STEP < 8; ++STEP) {
            switch (GEN() % 4) {
                case 0: {
                    int32_t MODE = static_cast<int32_t>(GEN() % 4);
                    B.APPLYFILTER(BITMAPFILTER::FLIP, &MODE, nullptr);
                    std::vector<uint8_t> NEXT(SAVED.size());
                    for (int32_t Y = 0; Y < H; ++Y) {
                        for (int32_t X = 0; X < W; ++X) {
                            const int32_t FX = MODE & 1 ? W - 1 - X : X;
                            const int32_t FY = MODE & 2 ? H - 1 - Y : Y;
                            NEXT[static_cast<size_t>(Y) * W + X] = SAVED[static_cast<size_t>(FY) * W + FX];
                        }
                    }
                    SAVED = NEXT;
                    break;
                }
                case 1: {
                    // some points outside the image: those pixels stay
                    std::vector<POINT> FROM(SAVED.size());
                    for (POINT& P : FROM) {
                        P = POINT{static_cast<int32_t>(GEN() % (W + 2)) - 1, static_cast<int32_t>(GEN() % (H + 2)) - 1};
                    }
                    B.APPLYFILTER(BITMAPFILTER::PIXELOFFSET, FROM.data(), nullptr);
                    std::vector<uint8_t> NEXT = SAVED;
                    for (size_t I = 0; I < FROM.size(); ++I) {
                        const POINT P = FROM[I];
                        if (P.X < 0 || P.X >= W || P.Y < 0 || P.Y >= H) continue;
                        NEXT[I] = SAVED[static_cast<size_t>(P.Y) * W + P.X];
                    }
                    SAVED = NEXT;
                    break;
                }
                case 2: {
                    const BITMAP COPY = B;
                    B = COPY;
                    break;
                }
                default: {
                    BITMAP MOVED(std::move(B));
                    B = std::move(MOVED);
                    break;
                }
            }
            ASSERT_NE(B.ALPHACHANNEL(), nullptr);
            for (int32_t Y = 0; Y < H; ++Y) {
                for (int32_t X = 0; X < W; ++X) {
                    ASSERT_EQ(B.ALPHACHANNEL()[static_cast<size_t>(X) * H + Y], SAVED[static_cast<size_t>(Y) * W + X]);
                }
            }
            const BITMAP BEFORE = B;
            const auto A = static_cast<uint8_t>(GEN() % 4 == 0 ? (GEN() % 2) * 255 : GEN() % 256);
            B.ALPHA(A);
            for (int32_t Y = 0; Y < H; ++Y) {
                for (int32_t X = 0; X < W; ++X) {
                    const uint32_t WANT =
                        (AT(BEFORE, X, Y) & 0xFFFFFFu) | SCALED(SAVED[static_cast<size_t>(Y) * W + X], A) << 24;
                    ASSERT_EQ(AT(B, X, Y), WANT) << "opacity " << int{A} << " at " << X << ", " << Y;
                }
            }
        }
    }
}

namespace {

// A channel after CONTRAST C (-100 to 100), from the formula in exact
// fractions: (v / 255 - 1/2) (c + 100)^2 / 10000 x 255 + 255 / 2 is
// N / 20000 with N = (2v - 255)(c + 100)^2 + 2550000, clamped to 0..255 and
// rounded half to even.
uint32_t CONTRASTED(uint32_t V, int32_t C) {
    const int64_t N = (2 * int64_t{V} - 255) * (C + 100) * (C + 100) + 2550000;
    if (N <= 0) return 0;
    if (N >= 255 * 20000) return 255;
    const int64_t Q = N / 20000;
    const int64_t TWICE = 2 * (N % 20000);
    return static_cast<uint32_t>(TWICE > 20000 || (TWICE == 20000 && Q % 2 == 1) ? Q + 1 : Q);
}

}  // namespace

// Widths around the vector width and random pixels, every setting once
// (settings past ±100 act as ±100); the alpha bytes must stay.
TEST(FastPaths, ContrastMatchesTheFormulaOnEveryPixel) {
    SCREENMODE();
    std::mt19937 GEN(4);
    for (int32_t SETTING = -110; SETTING <= 110; ++SETTING) {
        const int32_t W = 1 + static_cast<int32_t>(GEN() % 37);
        const int32_t H = 1 + static_cast<int32_t>(GEN() % 5);
        const BITMAP BEFORE = RANDOMIMAGE(W, H, GEN);
        BITMAP B = BEFORE;
        int32_t PARAM = SETTING;
        B.APPLYFILTER(BITMAPFILTER::CONTRAST, &PARAM, nullptr);
        const int32_t C = std::clamp(SETTING, -100, 100);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                const uint32_t P = AT(BEFORE, X, Y);
                const uint32_t WANT = (P & 0xFF000000u) | CONTRASTED(P >> 16 & 0xFFu, C) << 16 |
                                      CONTRASTED(P >> 8 & 0xFFu, C) << 8 | CONTRASTED(P & 0xFFu, C);
                ASSERT_EQ(AT(B, X, Y), WANT) << "setting " << SETTING << " at " << X << ", " << Y << " of " << W;
            }
        }
    }
}

namespace {

namespace TR = ORVEX::ENGINE::TRANSITION;

BITMAP RANDOMSIZED(int32_t W, int32_t H, std::mt19937& GEN) { return RANDOMIMAGE(std::max(W, 1), std::max(H, 1), GEN); }

}  // namespace

// One painted turn of the vertical stripes at random positions, screen sizes
// (widths that cut the last band, or end on a band of either kind) and
// pictures of random alpha, held to its rule: the old picture drawn whole
// with ALPHA, then one gfx_put per band. The old picture is sometimes smaller
// or larger than the screen, or faded out, the new one narrower or wider;
// the target is sometimes the screen.
TEST(FastPaths, VerticalStripesMatchTheirRule) {
    std::mt19937 GEN(37);
    for (int32_t ROUND = 0; ROUND < 150; ++ROUND) {
        const int32_t W = 1 + static_cast<int32_t>(GEN() % 130);
        const int32_t H = 1 + static_cast<int32_t>(GEN() % 30);
        HEADLESS::RESET();
        gfx_set_mode(W, H, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        ENGINE::SCREENRESOLUTION = {W, H};
        const int32_t OLDW = GEN() % 4 == 0 ? W + static_cast<int32_t>(GEN() % 21) - 10 : W;
        const int32_t OLDH = GEN() % 4 == 0 ? H + static_cast<int32_t>(GEN() % 11) - 5 : H;
        TR::OLDBITMAP = RANDOMSIZED(OLDW, OLDH, GEN);
        if (GEN() % 10 == 0) TR::OLDBITMAP.ALPHA(static_cast<uint8_t>(GEN() % 4));
        const int32_t NEWW = GEN() % 4 == 0 ? W + static_cast<int32_t>(GEN() % 21) - 10 : W;
        TR::NEWBITMAP = RANDOMSIZED(NEWW, H, GEN);
        const BITMAP BEFORE = RANDOMIMAGE(W, H, GEN);
        // half-way most of the time, where each row holds one kind of band
        const double V = GEN() % 3 ? -H / 2.0 - static_cast<int32_t>(GEN() % 3)
                                   : -static_cast<double>(GEN() % (4 * H + 8)) / 4.0 + 1.0;
        SCOPED_TRACE("round " + std::to_string(ROUND) + ": " + std::to_string(W) + " x " + std::to_string(H) +
                     ", old " + std::to_string(OLDW) + " x " + std::to_string(OLDH) + ", new " + std::to_string(NEWW) +
                     " wide, at " + std::to_string(V));

        TR::VSTRIPESEFFECT::INIT(EFFECT::EASING::LINEAR, 1.0f);
        TR::VSTRIPESEFFECT::ANIM->VALUE(1, V);
        BITMAP REF = BEFORE;
        TR::OLDBITMAP.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
        for (int32_t I = 0; I < (W + 9) / 10; ++I) {
            gfx_put(REF.HANDLE(), 10.0f * I, static_cast<float>(I % 2 ? V : -V), TR::NEWBITMAP.HANDLE(), 10 * I, 0,
                    10 * I + 9, H - 1, 1, 0, nullptr, nullptr);
        }
        const bool ONSCREEN = GEN() % 4 == 0;
        const BITMAP DEST = PAINTED(TR::VSTRIPESEFFECT::ONPAINT, BEFORE, ONSCREEN, W, H);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) ASSERT_EQ(AT(DEST, X, Y), AT(REF, X, Y)) << "at " << X << ", " << Y;
        }
        TR::VSTRIPESEFFECT::ANIM.reset();
    }
    TR::OLDBITMAP.DESTROY();
    TR::NEWBITMAP.DESTROY();
}

namespace {

// A picture with some pixels of the mask colour (under any alpha) and some
// at the ends of the byte range, where the blend's differences are largest.
BITMAP FADEPICTURE(int32_t W, int32_t H, std::mt19937& GEN) {
    BITMAP B = RANDOMSIZED(W, H, GEN);
    for (int32_t Y = 0; Y < std::max(H, 1); ++Y) {
        for (int32_t X = 0; X < std::max(W, 1); ++X) {
            const uint32_t KIND = GEN() % 8;
            if (KIND == 0) B.PIXEL(POINT{X, Y}, (GEN() & 0xFF000000u) | 0x00FF00FFu);
            if (KIND == 1) B.PIXEL(POINT{X, Y}, GEN() % 2 ? 0xFFFFFFFFu : 0u);
        }
    }
    return B;
}

}  // namespace

// One painted turn of the fade at random screen sizes and alphas (both ends,
// halves, and curve values beyond either end), held to its rule: the old
// picture drawn whole with PSET, then the new one put with code 9 at the
// alpha rounded half to even and clamped to 0 to 255. The target is a bitmap
// of the screen's size or another, or the screen; now and then the old
// picture is faded out, has a saved channel, or the pictures differ in size.
TEST(FastPaths, FadeTransitionMatchesItsRule) {
    const double EDGES[] = {0.0, 255.0, 0.5, 1.5, 254.5, 255.5, 127.5, -0.5, -3.0, 300.0, -1e12, 1e12};
    std::mt19937 GEN(41);
    for (int32_t ROUND = 0; ROUND < 150; ++ROUND) {
        const int32_t W = 1 + static_cast<int32_t>(GEN() % 130);
        const int32_t H = 1 + static_cast<int32_t>(GEN() % 30);
        HEADLESS::RESET();
        gfx_set_mode(W, H, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        ENGINE::SCREENRESOLUTION = {W, H};
        const auto NEAR = [&GEN](int32_t V) { return GEN() % 6 == 0 ? V + static_cast<int32_t>(GEN() % 11) - 5 : V; };
        const int32_t OLDW = NEAR(W), OLDH = NEAR(H), NEWW = NEAR(W), NEWH = NEAR(H);
        TR::OLDBITMAP = FADEPICTURE(OLDW, OLDH, GEN);
        const uint32_t OLDKIND = GEN() % 10;
        if (OLDKIND == 0) TR::OLDBITMAP.ALPHA(static_cast<uint8_t>(GEN() % 4));
        if (OLDKIND == 1) {
            TR::OLDBITMAP.PRESERVEALPHACHANNEL();
            TR::OLDBITMAP.ALPHA(static_cast<uint8_t>(GEN() % 4));
        }
        TR::NEWBITMAP = FADEPICTURE(NEWW, NEWH, GEN);
        const bool ONSCREEN = GEN() % 4 == 0;
        const int32_t TW = ONSCREEN ? W : NEAR(W), TH = ONSCREEN ? H : NEAR(H);
        const BITMAP BEFORE = RANDOMSIZED(TW, TH, GEN);
        const double V = GEN() % 3 ? EDGES[GEN() % std::size(EDGES)] : static_cast<double>(GEN() % 1200) / 4.0 - 20.0;
        const int32_t A = V < 0 ? 0 : V > 255 ? 255 : static_cast<int32_t>(std::nearbyint(V));
        SCOPED_TRACE("round " + std::to_string(ROUND) + ": " + std::to_string(W) + " x " + std::to_string(H) +
                     ", old " + std::to_string(OLDW) + " x " + std::to_string(OLDH) + " kind " +
                     std::to_string(OLDKIND) + ", new " + std::to_string(NEWW) + " x " + std::to_string(NEWH) +
                     ", target " + std::to_string(TW) + " x " + std::to_string(TH) + (ONSCREEN ? " (screen)" : "") +
                     ", at " + std::to_string(V));

        TR::FADEEFFECT::INIT(EFFECT::EASING::LINEAR, 1.0f);
        TR::FADEEFFECT::ANIM->VALUE(1, V);
        BITMAP REF = BEFORE;
        TR::OLDBITMAP.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
        gfx_put(REF.HANDLE(), 0.0f, 0.0f, TR::NEWBITMAP.HANDLE(), 0, 0, NEWW - 1, NEWH - 1, 9, A, nullptr, nullptr);
        const BITMAP DEST = PAINTED(TR::FADEEFFECT::ONPAINT, BEFORE, ONSCREEN, W, H);
        for (int32_t Y = 0; Y < TH; ++Y) {
            for (int32_t X = 0; X < TW; ++X) ASSERT_EQ(AT(DEST, X, Y), AT(REF, X, Y)) << "at " << X << ", " << Y;
        }
        TR::FADEEFFECT::ANIM.reset();
    }
    TR::OLDBITMAP.DESTROY();
    TR::NEWBITMAP.DESTROY();
}
