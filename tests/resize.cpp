// Resize: nearest-neighbour and bilinear sampling against a plain reference
// of the rules, the described examples, the other methods, and failures.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include "TESTIMAGES.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
using ORVEX::MATH::POINT;

namespace {

// Checks BITMAP::RESIZE by comparing pixels with expected values. Two reference functions work out
// a single target pixel straight from the source, and EXPECTMATCHES resizes a copy and holds every
// pixel against them. Small tables worked by hand pin the rounding separately, so a mistake shared
// by the references and RESIZE would still show. The remaining tests cover per-axis methods,
// opacity, 24-bit images and failures. FILL is the value expected wherever a method leaves a
// target pixel without a source.
constexpr uint32_t FILL = 0x00FF00FFu;

using Resize = ORVEXTEST::WITHSCREEN;
using ORVEXTEST::AT;
using ORVEXTEST::MAKE;
using ORVEXTEST::RANDOMIMAGE;

// Pixel (x, y) holds its own coordinates, so a result shows where it came from.
uint32_t TAG(int32_t X, int32_t Y) { return 0xFF000000u | static_cast<uint32_t>(X) << 12 | static_cast<uint32_t>(Y); }

// ---- The rules, one pixel at a time, in plain double arithmetic ----------------------

uint32_t NEARESTREF(const BITMAP& S, int32_t W, int32_t H, int32_t X, int32_t Y) {
    // Source pixels per target pixel. Going from 10 columns to 5 the factor is 2, so target column
    // 4 reads source column 8.
    const double FX = static_cast<double>(S.WIDTH()) / W;
    const double FY = static_cast<double>(S.HEIGHT()) / H;
    // nearbyint follows the current rounding mode, by default halves to even: 0.5 gives 0, 1.5
    // gives 2 and 2.5 gives 2. std::round would give 1 and 3 for the first and last, and the
    // expected columns would no longer match.
    auto SX = static_cast<int32_t>(std::nearbyint(X * FX));
    auto SY = static_cast<int32_t>(std::nearbyint(Y * FY));
    SX = std::min(SX, static_cast<int32_t>(S.WIDTH()) - 1);  // one past the last column stands for it
    SY = std::min(SY, static_cast<int32_t>(S.HEIGHT()) - 1);
    return AT(S, SX, SY);
}

// Blends the four source pixels around the target's position, first along the two rows and then
// between them. Each channel is handled alone, alpha included, with no premultiplying.
uint32_t BILINEARREF(const BITMAP& S, int32_t W, int32_t H, int32_t X, int32_t Y) {
    const int32_t SW = static_cast<int32_t>(S.WIDTH()), SH = static_cast<int32_t>(S.HEIGHT());
    const double FACTORX = static_cast<double>(SW) / W, FACTORY = static_cast<double>(SH) / H;
    const double FX = X * FACTORX, FY = Y * FACTORY;
    const auto FLOORX = static_cast<int32_t>(std::floor(FX)), FLOORY = static_cast<int32_t>(std::floor(FY));
    // At the last column or row the neighbour is the pixel itself. From 2 columns to 4, target 3
    // falls on 1.5, where floor and ceiling are both 1, so the blend returns that pixel unchanged.
    const int32_t CEILX = std::min(FLOORX + 1, SW - 1), CEILY = std::min(FLOORY + 1, SH - 1);
    const double FRACX = FX - FLOORX, MX = 1 - FRACX;
    const double FRACY = FY - FLOORY, MY = 1 - FRACY;
    const uint32_t C1 = AT(S, FLOORX, FLOORY), C2 = AT(S, CEILX, FLOORY);
    const uint32_t C3 = AT(S, FLOORX, CEILY), C4 = AT(S, CEILX, CEILY);
    uint32_t OUT = 0;
    for (int SHIFT = 0; SHIFT < 32; SHIFT += 8) {
        const auto CH = [SHIFT](uint32_t P) { return static_cast<double>(P >> SHIFT & 0xFFu); };
        // Rounding to a byte here, before the vertical blend, is part of the rule: keeping the
        // fraction changes some results by one.
        const auto B1 = static_cast<uint8_t>(std::nearbyint(CH(C1) * MX + CH(C2) * FRACX));
        const auto B2 = static_cast<uint8_t>(std::nearbyint(CH(C3) * MX + CH(C4) * FRACX));
        // The weights MY and FRACY add up to 1, so the sum stays within 0 to 255 and cannot spill
        // into the next channel.
        OUT |= static_cast<uint32_t>(std::nearbyint(B1 * MY + B2 * FRACY)) << SHIFT;
    }
    return OUT;
}

void EXPECTMATCHES(const BITMAP& SOURCE, int32_t W, int32_t H, RESIZEMETHOD METHOD) {
    SCOPED_TRACE(std::to_string(SOURCE.WIDTH()) + "x" + std::to_string(SOURCE.HEIGHT()) + " -> " +
                 std::to_string(W) + "x" + std::to_string(H) + " method " +
                 std::to_string(static_cast<int32_t>(METHOD)));
    // RESIZE changes the bitmap it is called on, so a copy is resized and SOURCE stays intact for
    // the references to read.
    BITMAP B = SOURCE;
    B.RESIZE(W, H, METHOD);
    // The sizes are asserted before any pixel is read, since the loops below index by W and H. A
    // failed ASSERT leaves only this helper, so the caller goes on to its next size.
    ASSERT_EQ(B.WIDTH(), static_cast<uint32_t>(W));
    ASSERT_EQ(B.HEIGHT(), static_cast<uint32_t>(H));
    // Every method other than SCALEBILINEAR is compared with the nearest rule, so pass only SCALE
    // or SCALEBILINEAR.
    const bool BILINEAR = METHOD == RESIZEMETHOD::SCALEBILINEAR;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const uint32_t WANT = BILINEAR ? BILINEARREF(SOURCE, W, H, X, Y) : NEARESTREF(SOURCE, W, H, X, Y);
            ASSERT_EQ(AT(B, X, Y), WANT) << "at " << X << "," << Y;
        }
    }
}

}  // namespace

TEST_F(Resize, NearestTakesTheRoundedSourceColumns) {
    const struct {
        int32_t FROM, TO;
        std::vector<int32_t> COLUMNS;
    } CASES[] = {
        {5, 10, {0, 0, 1, 2, 2, 2, 3, 4, 4, 4}},  // x * 0.5, halves to even
        {10, 5, {0, 2, 4, 6, 8}},
        {4, 8, {0, 0, 1, 2, 2, 2, 3, 3}},  // 7 * 0.5 = 3.5 rounds to 4, past the last column
        {3, 7, {0, 0, 1, 1, 2, 2, 2}},     // 6 * 3/7 = 2.57 rounds to 3, past the last column
        {1, 4, {0, 0, 0, 0}},
        {6, 6, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(std::to_string(C.FROM) + " -> " + std::to_string(C.TO));
        // the same mapping along both axes
        BITMAP B = MAKE(C.FROM, C.FROM, TAG);
        B.RESIZE(C.TO, C.TO, RESIZEMETHOD::SCALE);
        // Images are square in every case, so one column list serves as the row list too. From 5
        // to 10, target (3, 8) must hold the tag of source (2, 4).
        for (int32_t Y = 0; Y < C.TO; ++Y)
            for (int32_t X = 0; X < C.TO; ++X) ASSERT_EQ(AT(B, X, Y), TAG(C.COLUMNS[X], C.COLUMNS[Y]));
    }
}

TEST_F(Resize, BilinearBlendsBytesBeforeTheVerticalPass) {
    // black and white: black, 127.5 -> 128, white, white (the last column has no right neighbour)
    BITMAP B = MAKE(2, 1, [](int32_t X, int32_t) { return X ? 0xFFFFFFFFu : 0xFF000000u; });
    B.RESIZE(4, 1, RESIZEMETHOD::SCALEBILINEAR);
    EXPECT_EQ(AT(B, 0, 0), 0xFF000000u);
    // Alpha stays 0xFF because both neighbours are opaque: 255 * 0.5 + 255 * 0.5 = 255.
    EXPECT_EQ(AT(B, 1, 0), 0xFF808080u);
    EXPECT_EQ(AT(B, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(AT(B, 3, 0), 0xFFFFFFFFu);

    // 2 x 2 to 4 x 4, pixel (1, 1) halfway in both directions: the row
    // blends are bytes first, (0, 1) -> 0.5 -> 0 and (2, 3) -> 2.5 -> 2, and
    // then (0 + 2) / 2 = 1; blending unrounded would give 1.5 -> 2
    BITMAP S = MAKE(2, 2, [](int32_t X, int32_t Y) { return 0xFF000000u | static_cast<uint32_t>(2 * Y + X); });
    S.RESIZE(4, 4, RESIZEMETHOD::SCALEBILINEAR);
    EXPECT_EQ(AT(S, 1, 1), 0xFF000001u);
}

TEST_F(Resize, MatchesThePlainRulesForManySizes) {
    const struct {
        int32_t SW, SH, W, H;
    } SIZES[] = {
        {2, 2, 4, 4},    {8, 6, 16, 12},  {16, 12, 8, 6},   {5, 3, 10, 7},   {3, 7, 7, 3},   {7, 5, 3, 9},
        {1, 1, 9, 5},    {9, 5, 1, 1},    {40, 30, 77, 13}, {33, 17, 33, 17}, {1, 8, 300, 2}, {300, 2, 3, 40},
        {10, 10, 1000, 3},
    };
    for (const auto& S : SIZES) {
        // The seed comes from the target size, 4 * 31 + 4 = 128 for the first entry, so a failing
        // size is given the same seed on every run.
        const BITMAP SOURCE = RANDOMIMAGE(S.SW, S.SH, static_cast<uint32_t>(S.W * 31 + S.H));
        EXPECTMATCHES(SOURCE, S.W, S.H, RESIZEMETHOD::SCALE);
        EXPECTMATCHES(SOURCE, S.W, S.H, RESIZEMETHOD::SCALEBILINEAR);
    }
}

// With equal sizes the factor is 1, every position is a whole number and both fractions are 0, so
// neither method may alter a bit.
TEST_F(Resize, SameSizeIsIdentity) {
    const BITMAP SOURCE = RANDOMIMAGE(37, 11, 4);
    for (RESIZEMETHOD M : {RESIZEMETHOD::SCALE, RESIZEMETHOD::SCALEBILINEAR}) {
        BITMAP B = SOURCE;
        B.RESIZE(37, 11, M);
        for (int32_t Y = 0; Y < 11; ++Y)
            for (int32_t X = 0; X < 37; ++X) ASSERT_EQ(AT(B, X, Y), AT(SOURCE, X, Y));
    }
}

TEST_F(Resize, MethodsWithoutBothScaleFlagsWorkPerAxis) {
    // per axis: SCALE resamples, REPEAT tiles, neither keeps the old pixels in
    // place with the fill beyond them
    const BITMAP SOURCE = MAKE(3, 2, TAG);
    const auto KEEP = [](int32_t X, int32_t Y) { return X < 3 && Y < 2 ? TAG(X, Y) : FILL; };
    const struct {
        const char* NAME;
        // A plain integer, so that flags can be combined: 34 is 2 | 32, repeat along both axes.
        // 256 without a scale flag must act like 0.
        int32_t METHOD;
        std::function<uint32_t(int32_t, int32_t)> WANT;
    } CASES[] = {
        {"repeat", 34, [](int32_t X, int32_t Y) { return TAG(X % 3, Y % 2); }},
        {"repeat x", 2, [](int32_t X, int32_t Y) { return Y < 2 ? TAG(X % 3, Y) : FILL; }},
        {"repeat y", 32, [](int32_t X, int32_t Y) { return X < 3 ? TAG(X, Y % 2) : FILL; }},
        // 3 -> 7 columns by nearest: 0, 0, 1, 1, 2, 2, 2
        {"scale x", 4, [](int32_t X, int32_t Y) { return Y < 2 ? TAG(std::min(X / 2, 2), Y) : FILL; }},
        {"scale x, repeat y", 4 | 32, [](int32_t X, int32_t Y) { return TAG(std::min(X / 2, 2), Y % 2); }},
        {"none", 0, KEEP},
        {"bilinear alone", 256, KEEP},
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(C.NAME);
        BITMAP B = SOURCE;
        // The target is larger than 3 x 2 along both axes, so tiling, scaling and filling each
        // have pixels in which to show.
        B.RESIZE(7, 5, static_cast<RESIZEMETHOD>(C.METHOD));
        ASSERT_EQ(B.WIDTH(), 7u);
        ASSERT_EQ(B.HEIGHT(), 5u);
        for (int32_t Y = 0; Y < 5; ++Y)
            for (int32_t X = 0; X < 7; ++X) ASSERT_EQ(AT(B, X, Y), C.WANT(X, Y)) << X << "," << Y;
    }
    // shrinking without scaling cuts the image
    BITMAP B = SOURCE;
    B.RESIZE(2, 1, static_cast<RESIZEMETHOD>(0));
    EXPECT_EQ(AT(B, 0, 0), TAG(0, 0));
    EXPECT_EQ(AT(B, 1, 0), TAG(1, 0));
}

TEST_F(Resize, KeepsOpacityAndDropsTheSavedChannel) {
    BITMAP B = RANDOMIMAGE(6, 4, 2);
    B.PRESERVEALPHACHANNEL();
    B.ALPHA(100);
    // Makes sure there is a saved channel to lose; otherwise the null check after RESIZE would
    // prove nothing.
    ASSERT_NE(B.ALPHACHANNEL(), nullptr);
    B.RESIZE(12, 8, RESIZEMETHOD::SCALEBILINEAR);
    EXPECT_EQ(B.ALPHA(), 100);
    EXPECT_EQ(B.ALPHACHANNEL(), nullptr);
    EXPECT_EQ(B.BPP(), 4);
}

// Both methods must give the nearest result at 3 bytes per pixel; SCALEBILINEAR does not blend
// here. The pixels hold 1, 2, 11, 12, 21 and 22, each repeated over its three bytes, so a read
// that straddles two pixels shows up as a mismatch.
TEST_F(Resize, OtherDepthsAreScaledByWholePixels) {
    BITMAP B(3, 2, 0, 24);
    ASSERT_EQ(B.BPP(), 3);
    for (int32_t Y = 0; Y < 2; ++Y)
        for (int32_t X = 0; X < 3; ++X) std::memset(PLATFORM::IMAGEROW(B.HANDLE(), Y) + X * 3, 10 * X + Y + 1, 3);
    for (RESIZEMETHOD M : {RESIZEMETHOD::SCALE, RESIZEMETHOD::SCALEBILINEAR}) {
        BITMAP R = B;
        R.RESIZE(6, 4, M);
        ASSERT_EQ(R.BPP(), 3);
        for (int32_t Y = 0; Y < 4; ++Y) {
            for (int32_t X = 0; X < 6; ++X) {
                const uint8_t* P = PLATFORM::IMAGEROW(R.HANDLE(), Y) + X * 3;
                // 3 -> 6 and 2 -> 4 by nearest: 0, 0, 1, 2, 2, 2 and 0, 0, 1, 1
                const int32_t SX = std::vector<int32_t>{0, 0, 1, 2, 2, 2}[X];
                const int32_t SY = std::vector<int32_t>{0, 0, 1, 1}[Y];
                // Target (3, 3) comes from source (2, 1), so its three bytes must all be 10 * 2 +
                // 1 + 1 = 22.
                for (int32_t I = 0; I < 3; ++I) ASSERT_EQ(P[I], 10 * SX + SY + 1) << X << "," << Y;
            }
        }
    }
}

// A refused size does not keep the old picture: the handle is null afterwards, so a caller that
// needs the pixels must hold its own copy. One side of 40000 is refused even when the other is 1.
TEST_F(Resize, FailuresLeaveTheBitmapEmpty) {
    for (const auto& [W, H] : std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {10, 0}, {-1, 5}, {40000, 1}}) {
        BITMAP B = RANDOMIMAGE(4, 4, 1);
        B.RESIZE(W, H, RESIZEMETHOD::SCALE);
        EXPECT_EQ(B.HANDLE(), nullptr) << W << "x" << H;
    }
    // an empty bitmap has nothing to resample and stays as it is
    BITMAP EMPTY;
    EMPTY.RESIZE(10, 10, RESIZEMETHOD::SCALEBILINEAR);
    EXPECT_EQ(EMPTY.HANDLE(), nullptr);
    EXPECT_EQ(EMPTY.WIDTH(), 0u);
}

// Uses TEST rather than the WITHSCREEN fixture, because the missing screen is the condition under
// test.
TEST(ResizeWithoutScreen, FailsLikeEveryNewImage) {
    HEADLESS::RESET();
    BITMAP B;
    // The image is allocated directly through PLATFORM, which works without a screen. The check
    // that follows shows that the null handle at the end comes from RESIZE.
    B.HANDLE(PLATFORM::ALLOCIMAGE(4, 4, 4));
    ASSERT_NE(B.HANDLE(), nullptr);
    B.RESIZE(8, 8, RESIZEMETHOD::SCALE);
    EXPECT_EQ(B.HANDLE(), nullptr);
}
