// Placing the screen's picture in a window of another size and mapping the
// pointer between window and screen, as the window backend does when its
// window is resized, full screen or on a high-DPI display.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../platform/common/SCALING.h"

using namespace ORVEX::PLATFORM;

TEST(Scaling, PictureIsPlacedByShapeOrByWholeFactors) {
    struct CASE {
        int32_t SW, SH, OUTW, OUTH;
        SCALEMODE MODE;
        VIEWRECT WANT;
    };
    const CASE CASES[] = {
        {320, 200, 320, 200, SCALEMODE::FIT, {0, 0, 320, 200}},
        {320, 200, 320, 200, SCALEMODE::INTEGER, {0, 0, 320, 200}},
        {640, 400, 1024, 768, SCALEMODE::FIT, {0, 64, 1024, 640}},       // bands above and below
        {640, 480, 1920, 1080, SCALEMODE::FIT, {240, 0, 1440, 1080}},    // bands left and right
        {640, 480, 1920, 1080, SCALEMODE::INTEGER, {320, 60, 1280, 960}},  // 2x, not 2.25x
        {64, 48, 200, 150, SCALEMODE::INTEGER, {4, 3, 192, 144}},
        {64, 48, 200, 300, SCALEMODE::INTEGER, {4, 78, 192, 144}},       // the narrower side decides
        {640, 480, 400, 300, SCALEMODE::INTEGER, {0, 0, 400, 300}},      // not even 1x: shrunk to fit
        {640, 480, 0, 0, SCALEMODE::FIT, {0, 0, 640, 480}},              // minimised window
    };
    for (const CASE& C : CASES) {
        const VIEWRECT V = PLACEPICTURE(C.SW, C.SH, C.OUTW, C.OUTH, C.MODE);
        EXPECT_EQ(V, C.WANT) << C.SW << "x" << C.SH << " in " << C.OUTW << "x" << C.OUTH << ": got " << V.X << ","
                             << V.Y << " " << V.W << "x" << V.H;
    }
}

TEST(Scaling, PointerMapsIntoScreenPixelsAndBack) {
    struct CASE {
        const char* WHAT;
        WINDOWMAPPING M;
    };
    const CASE CASES[] = {
        {"unscaled", MAPWINDOW(320, 200, 320, 200, 320, 200, SCALEMODE::FIT)},
        {"integer 3x letterboxed", MAPWINDOW(64, 48, 200, 150, 200, 150, SCALEMODE::INTEGER)},
        {"fit 1.6x", MAPWINDOW(640, 400, 1024, 768, 1024, 768, SCALEMODE::FIT)},
        {"fit 1.17x, both bands", MAPWINDOW(300, 170, 353, 300, 353, 300, SCALEMODE::FIT)},
        // high DPI: pointer positions in points, the picture drawn in pixels
        {"high DPI, 1.5 points a pixel", MAPWINDOW(64, 48, 101, 75, 202, 150, SCALEMODE::INTEGER)},
        {"high DPI, picture at an odd pixel", MAPWINDOW(64, 48, 65, 49, 130, 98, SCALEMODE::INTEGER)},
        {"high DPI 1.5x", MAPWINDOW(640, 480, 1280, 720, 1920, 1080, SCALEMODE::FIT)},
        {"high DPI, 1 point per pixel", MAPWINDOW(320, 240, 320, 240, 640, 480, SCALEMODE::INTEGER)},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.WHAT);
        const WINDOWMAPPING& M = C.M;
        // every screen pixel spans at least one window unit here, so a warp
        // to a pixel is reported back as that pixel
        for (int32_t X = 0; X < M.SCREENW; ++X) {
            const auto [WX, WY] = SCREENTOWINDOW(M, X, M.SCREENH - 1 - X % M.SCREENH);
            ASSERT_EQ(WINDOWTOSCREEN(M, WX, WY), std::pair(X, M.SCREENH - 1 - X % M.SCREENH)) << "pixel " << X;
            ASSERT_TRUE(WX >= 0 && WX < M.WINDOWW && WY >= 0 && WY < M.WINDOWH);
        }
        // across the window the screen positions never run backwards, start
        // at or before 0 and end at or after the last pixel: nothing is skipped
        // at the edges
        int32_t LAST = WINDOWTOSCREEN(M, 0, 0).first;
        EXPECT_LE(LAST, 0);
        for (int32_t WX = 1; WX < M.WINDOWW; ++WX) {
            const int32_t X = WINDOWTOSCREEN(M, WX, 0).first;
            ASSERT_GE(X, LAST);
            ASSERT_LE(X - LAST, 1) << "a screen column no unit reaches";
            LAST = X;
        }
        EXPECT_GE(LAST, M.SCREENW - 1);
    }
}

TEST(Scaling, BandsAndFarPositionsLieOutsideTheScreen) {
    const WINDOWMAPPING M = MAPWINDOW(64, 48, 200, 150, 200, 150, SCALEMODE::INTEGER);  // picture at (4, 3), 3x
    EXPECT_EQ(WINDOWTOSCREEN(M, 4, 3), std::pair(0, 0));
    EXPECT_EQ(WINDOWTOSCREEN(M, 3, 2), std::pair(-1, -1));
    EXPECT_EQ(WINDOWTOSCREEN(M, 4 + 3 * 10 + 2, 3 + 3 * 5), std::pair(10, 5));
    EXPECT_EQ(WINDOWTOSCREEN(M, 196, 147), std::pair(64, 48));
    EXPECT_EQ(SCREENTOWINDOW(M, 10, 5), std::pair(4 + 3 * 10 + 1, 3 + 3 * 5 + 1));  // the middle of the 3x3 block
    // a pointer captured far outside, or a warp far off, neither overflows
    // nor wraps round to the other side
    EXPECT_LT(WINDOWTOSCREEN(M, INT32_MIN, INT32_MIN).first, -1000);
    EXPECT_GT(WINDOWTOSCREEN(M, INT32_MAX, INT32_MAX).second, 1000);
    EXPECT_GT(SCREENTOWINDOW(M, INT32_MAX, 0).first, 1000);
}
