// The software cursor and hit testing: SETCURSOR, MOUSEOVEROBJECT, the
// cursor drawn by the main loop, and the system pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;
namespace H = ORVEX::HEADLESS;

TEST(Cursor, SetCursorSetsImageAndHotspotOnly) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    BITMAP IMAGE(2, 2, 0xFFFFFFFFu, 32);
    const int64_t WARPS = H::WARPS();
    SETCURSOR(&IMAGE, 5, 7);
    EXPECT_EQ(MOUSECURSORBITMAP, &IMAGE);
    EXPECT_EQ(MOUSECURSORHOTSPOT.X, 5);
    EXPECT_EQ(MOUSECURSORHOTSPOT.Y, 7);
    EXPECT_EQ(MOUSECURSORVISIBLE, BOOLEAN::FALSE);
    EXPECT_EQ(REPAINTNEEDED, BOOLEAN::FALSE);
    EXPECT_EQ(H::WARPS(), WARPS);  // the system pointer is not touched
    SETCURSOR(nullptr, 9, 9);
    EXPECT_EQ(MOUSECURSORBITMAP, nullptr);
    EXPECT_EQ(MOUSECURSORHOTSPOT.X, 5);  // a null cursor keeps the former hotspot
    EXPECT_EQ(MOUSECURSORHOTSPOT.Y, 7);
}

// The cursor stands for the recorded position plus the hotspot (only while a
// cursor image is set); the hit area includes its right and bottom edges; a
// point outside the object's image is never a hit.
TEST(Cursor, MouseOverObject) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    BITMAP OBJ(10, 8, 0x00000000u, 32);
    OBJ.PIXEL({0, 0}, 0x1F000000u);  // alpha 31
    OBJ.PIXEL({1, 0}, 0x1E000000u);  // alpha 30
    OBJ.PIXEL({9, 7}, 0xFF000000u);  // bottom-right corner, opaque
    OBJ.PIXEL({2, 0}, 0x00FF00FFu);  // the mask colour, clear
    OBJ.PIXEL({3, 0}, 0xFFFF00FFu);  // the mask colour, opaque
    OBJ.PIXEL({5, 5}, 0xFF000000u);
    BITMAP CURSORIMAGE(1, 1, 0, 32);
    const BITMAP EMPTY;
    using MATH::RECT;
    const RECT AREA{20, 30, 9, 7};  // exactly the object: 10 x 8 pixels
    struct CASE {
        const char* WHY;
        int32_t MX, MY;
        bool SOFTWARE;  // a cursor image with hotspot (5, 5) is set
        RECT R;
        TESTTYPE MODE;
        uint32_t VALUE;
        bool HIT;
        const BITMAP* TARGET = nullptr;
    };
    const CASE CASES[] = {
        {"alpha 31 over 30", 20, 30, false, AREA, TESTTYPE::ALPHAVALUE, 30, true},
        {"alpha 30 is not over 30", 21, 30, false, AREA, TESTTYPE::ALPHAVALUE, 30, false},
        {"nothing is over 255", 29, 37, false, AREA, TESTTYPE::ALPHAVALUE, 255, false},
        {"bottom-right edge is inside", 29, 37, false, AREA, TESTTYPE::ALPHAVALUE, 254, true},
        {"right of the edge", 30, 37, false, AREA, TESTTYPE::ALPHAVALUE, 0, false},
        {"below the edge", 29, 38, false, AREA, TESTTYPE::ALPHAVALUE, 0, false},
        {"left of the area", 19, 30, false, AREA, TESTTYPE::ALPHAVALUE, 0, false},
        {"above the area", 20, 29, false, AREA, TESTTYPE::ALPHAVALUE, 0, false},
        {"equal to the colour", 22, 30, false, AREA, TESTTYPE::TRANSCOLOR, 0x00FF00FFu, false},
        {"differs only in alpha", 23, 30, false, AREA, TESTTYPE::TRANSCOLOR, 0x00FF00FFu, true},
        {"unknown mode tests the colour", 22, 30, false, AREA, static_cast<TESTTYPE>(7), 0x00FF00FFu, false},
        {"hotspot added", 20, 30, true, AREA, TESTTYPE::ALPHAVALUE, 254, true},  // (25, 35): pixel (5, 5)
        {"hotspot ignored without image", 20, 30, false, AREA, TESTTYPE::ALPHAVALUE, 254, false},
        {"area larger than the image", 35, 30, false, {20, 30, 30, 20}, TESTTYPE::TRANSCOLOR, 0x12345678u, false},
        {"area larger, inside the image", 25, 35, false, {20, 30, 30, 20}, TESTTYPE::ALPHAVALUE, 0, true},
        {"empty object", 20, 30, false, AREA, TESTTYPE::TRANSCOLOR, 0x12345678u, false, &EMPTY},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.WHY);
        MOUSECURSORPOSITION = {C.MX, C.MY};
        SETCURSOR(C.SOFTWARE ? &CURSORIMAGE : nullptr, 5, 5);
        EXPECT_EQ(ISTRUE(MOUSEOVEROBJECT(C.TARGET ? *C.TARGET : OBJ, C.R, C.MODE, C.VALUE)), C.HIT);
    }
}

// ---- The cursor drawn by the main loop --------------------------------------------

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t RED = 0xFFFF0000u;
// opaque red drawn over black with the ALPHA raster code: 255 x 255 / 256
constexpr uint32_t REDOVERBLACK = 0xFFFE0000u;
BITMAP BACKGROUND;
BITMAP ARROW;  // 3 x 3 red with a clear centre pixel
std::vector<std::string> FAILURES;
bool FINISHED = false;

void EXPECTAT(int64_t TURN, int32_t X, int32_t Y, uint32_t WANT) {
    const uint32_t GOT = H::SCREENPIXEL(X, Y);
    if (GOT != WANT) {
        FAILURES.push_back("turn " + std::to_string(TURN) + " pixel (" + std::to_string(X) + ", " + std::to_string(Y) +
                           "): " + std::to_string(GOT) + ", want " + std::to_string(WANT));
    }
}

void EXPECTCURSORAT(int64_t TURN, int32_t X, int32_t Y) {
    EXPECTAT(TURN, X, Y, REDOVERBLACK);
    EXPECTAT(TURN, X + 2, Y + 2, REDOVERBLACK);
    EXPECTAT(TURN, X + 1, Y + 1, BLACK);  // drawn with its own alpha: the clear pixel shows the picture
    EXPECTAT(TURN, X - 1, Y - 1, BLACK);
    EXPECTAT(TURN, X + 3, Y + 3, BLACK);
}

}  // namespace

TEST(Cursor, LoopDrawsTheSoftwareCursorOnlyWhenItShould) {
    H::WARPEVENTS(false);
    ONINITIALIZE += [] {
        BACKGROUND.CREATE(320, 240, BLACK, 32);
        ARROW.CREATE(3, 3, RED, 32);
        ARROW.PIXEL({1, 1}, 0x00FFFFFFu);
        SETCURSOR(&ARROW, 5, 5);
        SHOWCURSOR();
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONPAINT += [](BITMAP& SCREEN) { BACKGROUND.DRAWTO(SCREEN, 0, 0, 0, 0, 0, 0, RASTEROP::PSET); };
        SHOW(SCR);
    };
    H::ONPRESENT([](int64_t TURN) {
        switch (TURN) {
            case 1:  // painted, but the pointer has not entered the window
                EXPECTAT(TURN, 5, 5, BLACK);
                H::PUSHMOUSEMOVE(100, 100);
                break;
            case 2:  // a move repaints, still outside
                EXPECTAT(TURN, 105, 105, BLACK);
                H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER);
                break;
            case 3:
                EXPECTAT(TURN, 105, 105, BLACK);
                EXPECT_EQ(REPAINTNEEDED, BOOLEAN::FALSE);  // entering alone asks for no paint
                H::PUSHMOUSEMOVE(100, 100);
                break;
            case 4:  // top-left pixel on the pointer plus the hotspot
                EXPECTCURSORAT(TURN, 105, 105);
                REPAINT();
                H::PUSHKEY(INPUTEVENT::KEYPRESS, 57, ' ');
                break;
            case 5:  // a key turn paints without the cursor
                EXPECTAT(TURN, 105, 105, BLACK);
                REPAINT();
                break;
            case 6:  // and a turn without input paints it again
                EXPECTCURSORAT(TURN, 105, 105);
                HIDECURSOR();
                H::PUSHMOUSEMOVE(200, 50);
                break;
            case 7:  // hidden: the position no longer follows and nothing is asked
                EXPECT_EQ(MOUSECURSORPOSITION.X, 100);
                EXPECT_EQ(MOUSECURSORPOSITION.Y, 100);
                EXPECT_EQ(REPAINTNEEDED, BOOLEAN::FALSE);
                REPAINT();
                break;
            case 8:
                EXPECTAT(TURN, 105, 105, BLACK);
                SHOWCURSOR();
                H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSELEAVE);
                break;
            case 9:  // leaving records where the pointer left and repaints without the cursor
                EXPECT_EQ(MOUSECURSORPOSITION.X, 200);
                EXPECT_EQ(MOUSECURSORPOSITION.Y, 50);
                EXPECT_EQ(MOUSECURSORINSIDEWINDOW, BOOLEAN::FALSE);
                EXPECTAT(TURN, 205, 55, BLACK);
                H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER);
                break;
            case 10: REPAINT(); break;
            case 11:
                EXPECTCURSORAT(TURN, 205, 55);
                EXPECT_FALSE(H::SYSTEMCURSORVISIBLE());  // never shown while a cursor image is set
                FINISHED = true;
                H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
                break;
            default: break;
        }
    });
    ASSERT_EQ(INITIALIZE(320, 240, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_TRUE(FINISHED);
    for (const std::string& F : FAILURES) ADD_FAILURE() << F;
}

// Without a cursor image the system pointer is used: INITIALIZE hides it,
// SHOWCURSOR shows it where it stands and records that place, and moves are
// not recorded.
TEST(Cursor, SystemPointer) {
    H::WARPEVENTS(false);
    gfx_set_mouse(40, 30, 1, -1);
    ASSERT_TRUE(H::SYSTEMCURSORVISIBLE());
    ONINITIALIZE += [] {
        EXPECT_FALSE(H::SYSTEMCURSORVISIBLE());
        EXPECT_EQ(MOUSECURSORVISIBLE, BOOLEAN::FALSE);
        SHOWCURSOR();
        EXPECT_TRUE(H::SYSTEMCURSORVISIBLE());
        EXPECT_EQ(MOUSECURSORVISIBLE, BOOLEAN::TRUE);
        EXPECT_EQ(MOUSECURSORPOSITION.X, 40);
        EXPECT_EQ(MOUSECURSORPOSITION.Y, 30);
        EXPECT_EQ(H::POINTER(), std::make_pair(40, 30));
        const int32_t SCR = NEWGAMESCREEN();
        SHOW(SCR);
    };
    H::ONPRESENT([](int64_t TURN) {
        if (TURN == 1) H::PUSHMOUSEMOVE(50, 60);
        if (TURN == 2) {
            EXPECT_EQ(MOUSECURSORPOSITION.X, 40);
            EXPECT_EQ(MOUSECURSORPOSITION.Y, 30);
            EXPECT_EQ(REPAINTNEEDED, BOOLEAN::FALSE);
            HIDECURSOR();  // reads the pointer and hides it
            EXPECT_FALSE(H::SYSTEMCURSORVISIBLE());
            EXPECT_EQ(MOUSECURSORPOSITION.X, 50);
            EXPECT_EQ(MOUSECURSORPOSITION.Y, 60);
            // with a cursor image set, showing changes only the flag
            static BITMAP IMAGE(1, 1, 0, 32);
            SETCURSOR(&IMAGE, 0, 0);
            SHOWCURSOR();
            EXPECT_FALSE(H::SYSTEMCURSORVISIBLE());
            EXPECT_EQ(MOUSECURSORVISIBLE, BOOLEAN::TRUE);
            H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
        }
    });
    ASSERT_EQ(INITIALIZE(320, 240, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
}

// ---- Pointer positions at the 32-bit limits ------------------------------------------
//
// A recording or a pushed event may put the pointer anywhere in 32 bits. The
// cursor's drawing point (pointer plus hotspot) and the pointer nudges of SHOW
// and of a transition's end stay at the limits instead of wrapping round to
// the other end of the range, where a wrapped cursor would show on screen.

namespace {

struct EXTREME {
    const char* NAME;
    int32_t AT;       // the pointer's position on both axes
    int32_t HOTSPOT;  // on both axes; wrapped, AT + HOTSPOT would land at (0, 0) or just above it
};
EXTREME LIMIT;
int32_t SECONDSCREEN = -1;

void PAINTBLACK(BITMAP& SCREEN) { BACKGROUND.DRAWTO(SCREEN, 0, 0, 0, 0, 0, 0, RASTEROP::PSET); }

}  // namespace

class CursorAtTheLimits : public testing::TestWithParam<EXTREME> {};

TEST_P(CursorAtTheLimits, IsHeldThereWhenDrawnAndNudged) {
    LIMIT = GetParam();
    gfx_set_mouse(LIMIT.AT, LIMIT.AT, -1, -1);  // queues a move there, as a recording would bring it
    ONINITIALIZE += [] {
        BACKGROUND.CREATE(320, 240, BLACK, 32);
        ARROW.CREATE(3, 3, RED, 32);
        SETCURSOR(&ARROW, LIMIT.HOTSPOT, LIMIT.HOTSPOT);
        SHOWCURSOR();
        const int32_t FIRST = NEWGAMESCREEN();
        SECONDSCREEN = NEWGAMESCREEN();
        GAMESCREENS[FIRST].ONPAINT += PAINTBLACK;
        GAMESCREENS[SECONDSCREEN].ONPAINT += PAINTBLACK;
        SHOW(FIRST);  // nudges the pointer: one pixel each way
    };
    H::ONPRESENT([](int64_t TURN) {
        // every move the nudges queued stays next to the limit
        const auto [X, Y] = H::POINTER();
        if (std::abs(int64_t{X} - LIMIT.AT) > 1 || std::abs(int64_t{Y} - LIMIT.AT) > 1) {
            FAILURES.push_back("turn " + std::to_string(TURN) + ": the pointer wrapped to " + std::to_string(X));
        }
        switch (TURN) {
            case 1: H::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER); break;
            case 5: H::PUSHMOUSEMOVE(LIMIT.AT, LIMIT.AT); break;
            case 6:
                EXPECTAT(TURN, 0, 0, BLACK);
                EXPECTAT(TURN, 1, 1, BLACK);
                SHOW(SECONDSCREEN, TRANSITIONEFFECT::FADE, TRANSITIONDIRECTION::FROMLEFT, EFFECT::EASING::LINEAR,
                     0.02f);
                break;
            case 40:
                EXPECT_EQ(ACTIVEGAMESCREEN, SECONDSCREEN);  // the transition has ended and nudged again
                H::PUSHMOUSEMOVE(LIMIT.AT, LIMIT.AT);
                break;
            case 41:
                EXPECTAT(TURN, 0, 0, BLACK);
                EXPECTAT(TURN, 1, 1, BLACK);
                FINISHED = true;
                H::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
                break;
            default: break;
        }
    });
    ASSERT_EQ(INITIALIZE(320, 240, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_TRUE(FINISHED);
    for (const std::string& F : FAILURES) ADD_FAILURE() << F;
}

INSTANTIATE_TEST_SUITE_P(Cursor, CursorAtTheLimits,
                         testing::Values(EXTREME{"Largest", INT32_MAX, INT32_MAX},
                                         EXTREME{"Smallest", INT32_MIN, INT32_MIN}),
                         [](const testing::TestParamInfo<EXTREME>& INFO) { return std::string(INFO.param.NAME); });
