// Golden-frame testing of a small scripted game: stored frames match, a
// changed picture fails with the first differing pixel and leaves the actual
// frame and a difference image, and updating writes the frames of the turns
// asked for. Run with ORVEX_UPDATE_GOLDEN=1 to rewrite tests/golden/*.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>
#include <orvex/TESTING.h>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;
namespace T = ORVEX::TESTING;
namespace fs = std::filesystem;

namespace {

// The path lies in the source tree, so a run that updates rewrites the very files that later runs
// compare with.
const std::string GOLDENDIR = ORVEX_SOURCE_DIR "/tests/golden";

// Gives each test a directory name of its own: the process id and test name keep parallel runs
// apart. Leftovers are removed but the directory is not created, so a test can take its absence as
// proof that nothing was written.
fs::path SCRATCH() {
    const fs::path DIR = fs::temp_directory_path() /
                         ("orvex-golden-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(DIR);
    return DIR;
}

// Goes through IMAGEROW because rows may be padded, and copies with memcpy so the row needs no
// alignment. Nothing checks the range: X and Y must lie inside a non-null image of four bytes a
// pixel.
uint32_t PIXELAT(const gfx_image* IMG, uint32_t X, uint32_t Y) {
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, 4);
    return V;
}
void SETPIXEL(gfx_image* IMG, uint32_t X, uint32_t Y, uint32_t V) {
    std::memcpy(PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, &V, 4);
}

struct IMAGEFREE {
    void operator()(gfx_image* I) const noexcept { gfx_image_destroy(I); }
};
using IMAGE = std::unique_ptr<gfx_image, IMAGEFREE>;
// The caller owns the image. Tests that read its pixels assert first that it is not null.
IMAGE LOAD(const fs::path& FILE) { return IMAGE(GRAPHICS::png_load(FILE.string().c_str(), 2)); }

// ---- The scripted game: a ball over a gradient, put down by the pointer,
// falling under gravity and jumping on Space.

constexpr int32_t W = 80;
constexpr int32_t H = 60;
BITMAP BACKGROUND;
BITMAP BALL;
// BALLGAME does not reset these, so the stored frames fit only a game that begins from these
// values.
double BX = 40.0, BY = 20.0, VY = 0.0;
std::vector<std::pair<uint32_t, uint32_t>> WRONGPIXELS;  // a fault put into the picture

void BALLSHOW() {
    BACKGROUND.CREATE(W, H, 0, 32);
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            // Both products stay within one byte (79 * 3 = 237, 59 * 4 = 236), so no channel
            // spills into its neighbour.
            BACKGROUND.PIXEL({X, Y}, 0xFF000000u | uint32_t(X * 3) << 16 | uint32_t(Y * 4) << 8 | 0x60u);
        }
    }
    BALL.CREATE(9, 9, 0, 32);
    for (int32_t Y = 0; Y < 9; ++Y) {
        for (int32_t X = 0; X < 9; ++X) {
            // Squared distance from the centre (4, 4). Up to 9 is opaque and up to 18 is the
            // half-transparent rim: (4, 0) gives 16 and is rim, while the corner (0, 0) gives 32
            // and stays clear.
            const int32_t R2 = (X - 4) * (X - 4) + (Y - 4) * (Y - 4);
            BALL.PIXEL({X, Y}, R2 <= 9 ? 0xFFE04020u : R2 <= 18 ? 0x80E04020u : 0u);
        }
    }
}

// Takes one step per call: input first, then speed, then position from the new speed. The stored
// frames depend on this order. A jump sets VY to -60, which gravity makes -58 in the same 1/60 s
// step, so the ball rises by about 0.97 pixels.
void BALLFRAME(float DT, INPUTEVENT KIND, EVENT& E) {
    if (KIND == INPUTEVENT::MOUSEMOVE) {
        BX = E.X;
        BY = E.Y;
        VY = 0.0;
    }
    if (KIND == INPUTEVENT::KEYPRESS && E.SCANCODE == 57) VY = -60.0;
    VY += 120.0 * DT;
    BY += VY * DT;
    // The ball reaches 4 pixels below its centre, so a centre at 55 puts its lowest row on 59, the
    // last one. Each bounce keeps half the speed.
    if (BY > H - 5) {
        BY = H - 5;
        VY = -VY * 0.5;
    }
    REPAINT();
}

void BALLPAINT(BITMAP& SCREEN) {
    BACKGROUND.DRAWTO(SCREEN, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
    BALL.DRAWTO(SCREEN, static_cast<int32_t>(BX) - 4, static_cast<int32_t>(BY) - 4, 0, 0, 0, 0, RASTEROP::ALPHA);
    // Written straight into the screen buffer after both bitmaps are drawn, so neither can cover
    // the faults.
    for (const auto& [X, Y] : WRONGPIXELS) SETPIXEL(gfx_screen_buffer(), X, Y, 0x12345678u);
}

// The handlers are attached inside ONINITIALIZE, which therefore has to be filled before
// INITIALIZE is called.
void BALLGAME() {
    ONINITIALIZE += [] {
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONSHOW += BALLSHOW;
        GAMESCREENS[SCR].ONFRAME += BALLFRAME;
        GAMESCREENS[SCR].ONPAINT += BALLPAINT;
        SHOW(SCR);
    };
    INITIALIZE(W, H, BOOLEAN::FALSE, 0);
}

T::GOLDENRUN BALLRUN(const fs::path& OUTPUT) {
    T::GOLDENRUN RUN;
    RUN.GOLDENDIR = GOLDENDIR;
    RUN.OUTPUTDIR = OUTPUT.string();
    // A fixed step makes the physics independent of how fast the machine runs.
    RUN.SECONDSPERTURN = 1.0 / 60.0;
    // The first argument is the turn. The pointer puts the ball at (30, 15) on turn 20 and Space
    // comes on turn 60, so each later frame shows the effect of one input. By turn 40 the ball has
    // fallen 21 steps, to about 22.7.
    RUN.INPUT.MOUSEMOVE(20, 30, 15).KEY(60, INPUTEVENT::KEYPRESS, 57, ' ');
    RUN.FRAMES = {{1, "start"}, {40, "moved"}, {100, "jumped"}};
    return RUN;
}

}  // namespace

TEST(Golden, ScriptedGameMatchesItsGoldenFrames) {
    // The environment is left alone here, unlike in the tests that unset the variable, so this is
    // the test that rewrites the stored frames when an update is asked for.
    const fs::path OUT = SCRATCH();
    const T::GOLDENRESULT R = T::RUNGOLDEN(BALLRUN(OUT), BALLGAME);
    EXPECT_TRUE(R.PASSED) << R.MESSAGE;
    EXPECT_EQ(R.TURNSRUN, 100);
    ASSERT_EQ(R.FRAMES.size(), 3u);
    EXPECT_FALSE(fs::exists(OUT));  // nothing written when every frame matches
    // the three pictures really differ: a helper that compared the wrong
    // turn, or always the same one, would not pass
    const IMAGE START = LOAD(GOLDENDIR + "/start.png"), MOVED = LOAD(GOLDENDIR + "/moved.png"),
                JUMPED = LOAD(GOLDENDIR + "/jumped.png");
    EXPECT_FALSE(T::COMPAREIMAGES(START.get(), MOVED.get()).SAME());
    EXPECT_FALSE(T::COMPAREIMAGES(MOVED.get(), JUMPED.get()).SAME());
}

TEST(Golden, ChangedPictureFailsWithTheFirstDifferenceAndLeavesTheEvidence) {
    ::unsetenv("ORVEX_UPDATE_GOLDEN");  // a fault must never become the golden picture
    const fs::path OUT = SCRATCH();
    // Listed against row order and with the smaller X first, so reporting the first pixel listed,
    // or scanning by column, would fail below.
    WRONGPIXELS = {{5, 6}, {40, 2}};
    const T::GOLDENRESULT R = T::RUNGOLDEN(BALLRUN(OUT), BALLGAME);
    EXPECT_FALSE(R.PASSED);
    ASSERT_EQ(R.FRAMES.size(), 3u);
    // Every frame carries the fault; the middle one, \"moved\", stands for all three.
    const T::FRAMERESULT& F = R.FRAMES[1];
    EXPECT_FALSE(F.PASSED);
    EXPECT_EQ(F.DIFF.COUNT, 2);
    EXPECT_EQ(F.DIFF.X, 40);  // row order: (40, 2) comes before (5, 6)
    EXPECT_EQ(F.DIFF.Y, 2);
    EXPECT_EQ(F.DIFF.ACTUAL, 0x12345678u);
    const IMAGE GOLDEN = LOAD(GOLDENDIR + "/moved.png");
    ASSERT_TRUE(GOLDEN);
    EXPECT_EQ(F.DIFF.EXPECTED, PIXELAT(GOLDEN.get(), 40, 2));
    for (const char* PART : {"\"moved\" (turn 40)", "2 of 4800 pixels differ", "(40, 2)", "got 0x12345678",
                             "moved.actual.png", "moved.diff.png"}) {
        EXPECT_NE(F.MESSAGE.find(PART), std::string::npos) << PART << " missing from: " << F.MESSAGE;
    }
    EXPECT_NE(R.MESSAGE.find(F.MESSAGE), std::string::npos);

    // the actual frame is the golden one with the two faulty pixels; the
    // difference image is red exactly there
    const IMAGE ACTUAL = LOAD(OUT / "moved.actual.png");
    const IMAGE DIFF = LOAD(OUT / "moved.diff.png");
    ASSERT_TRUE(ACTUAL && DIFF);
    for (uint32_t Y = 0; Y < H; ++Y) {
        for (uint32_t X = 0; X < W; ++X) {
            const bool WRONG = (X == 5 && Y == 6) || (X == 40 && Y == 2);
            // ASSERT stops at the first bad pixel instead of reporting up to 4800 of them.
            ASSERT_EQ(PIXELAT(ACTUAL.get(), X, Y), WRONG ? 0x12345678u : PIXELAT(GOLDEN.get(), X, Y));
            ASSERT_EQ(PIXELAT(DIFF.get(), X, Y) == 0xFFFF0000u, WRONG) << X << "," << Y;
        }
    }
    fs::remove_all(OUT);
}

TEST(Golden, MissingGoldenFilesAndFramesNeverReachedFail) {
    ::unsetenv("ORVEX_UPDATE_GOLDEN");
    const fs::path DIR = SCRATCH();
    T::GOLDENRUN RUN = BALLRUN(DIR / "out");
    RUN.GOLDENDIR = (DIR / "golden").string();
    // Closing at turn 50 leaves the frame of turn 500 unreachable, which must count as a failure
    // and not be skipped.
    RUN.INPUT.WINDOW(50, WINDOWEVENT::WINDOWCLOSE);  // the game ends itself
    RUN.FRAMES = {{1, "start"}, {500, "never"}};
    const T::GOLDENRESULT R = T::RUNGOLDEN(RUN, BALLGAME);
    EXPECT_FALSE(R.PASSED);
    ASSERT_EQ(R.FRAMES.size(), 2u);
    EXPECT_NE(R.FRAMES[0].MESSAGE.find("ORVEX_UPDATE_GOLDEN=1"), std::string::npos) << R.FRAMES[0].MESSAGE;
    // With no golden file the actual frame is still kept for inspection, but there is nothing to
    // make a difference image from.
    EXPECT_TRUE(fs::exists(DIR / "out" / "start.actual.png"));
    EXPECT_FALSE(fs::exists(DIR / "out" / "start.diff.png"));
    EXPECT_NE(R.FRAMES[1].MESSAGE.find("never presented"), std::string::npos) << R.FRAMES[1].MESSAGE;
    EXPECT_LT(R.TURNSRUN, 500);
    // Without the update variable, a missing golden is reported and never created.
    EXPECT_FALSE(fs::exists(DIR / "golden"));
    fs::remove_all(DIR);
}

namespace {
// A game that writes its turn, the input it got and the elapsed time into
// the first pixels, so that a frame tells which turn it is from.
int64_t TURNS = 0;
void COUNTINGFRAME(float DT, INPUTEVENT KIND, EVENT& E) {
    ++TURNS;
    gfx_image* S = gfx_screen_buffer();
    // The turn goes into the low bits under an opaque alpha, so turn 7 reads 0xFF000007.
    SETPIXEL(S, 0, 0, 0xFF000000u | static_cast<uint32_t>(TURNS));
    if (KIND == INPUTEVENT::KEYPRESS) SETPIXEL(S, 1, 0, 0xFF000000u | static_cast<uint32_t>(E.SCANCODE));
    // Adding a half rounds to the nearest millisecond, so a float just under 20 does not become
    // 19.
    SETPIXEL(S, 2, 0, 0xFF000000u | static_cast<uint32_t>(DT * 1000.0f + 0.5f));
}
}  // namespace

TEST(Golden, UpdatingWritesTheFramesOfTheTurnsAskedFor) {
    ::setenv("ORVEX_UPDATE_GOLDEN", "1", 1);
    const fs::path DIR = SCRATCH();
    T::GOLDENRUN RUN;
    // The goldens go to the scratch directory, so this update cannot touch the stored frames.
    RUN.GOLDENDIR = DIR.string();
    RUN.SECONDSPERTURN = 0.02;
    RUN.INPUT.KEY(7, INPUTEVENT::KEYPRESS, 30, 'a');
    // The slash in the name asks for a subdirectory that does not exist yet, so writing has to
    // create it.
    RUN.FRAMES = {{1, "one"}, {7, "level/seven"}};
    const T::GOLDENRESULT R = T::RUNGOLDEN(RUN, [] {
        ONINITIALIZE += [] {
            const int32_t SCR = NEWGAMESCREEN();
            GAMESCREENS[SCR].ONFRAME += COUNTINGFRAME;
            SHOW(SCR);
        };
        INITIALIZE(8, 4, BOOLEAN::FALSE, 0);
    });
    EXPECT_TRUE(R.PASSED) << R.MESSAGE;
    EXPECT_EQ(TURNS, 7);  // shut down at the end of the last turn asked for
    EXPECT_NE(R.MESSAGE.find("wrote " + (DIR / "level" / "seven.png").string()), std::string::npos) << R.MESSAGE;
    const IMAGE ONE = LOAD(DIR / "one.png");
    const IMAGE SEVEN = LOAD(DIR / "level" / "seven.png");
    ASSERT_TRUE(ONE && SEVEN);
    EXPECT_EQ(PIXELAT(ONE.get(), 0, 0), 0xFF000001u);
    EXPECT_EQ(PIXELAT(SEVEN.get(), 0, 0), 0xFF000007u);
    EXPECT_EQ(PIXELAT(SEVEN.get(), 1, 0), 0xFF00001Eu);  // the key of turn 7 reached turn 7
    EXPECT_EQ(PIXELAT(SEVEN.get(), 2, 0), 0xFF000014u);  // 20 ms a turn
    fs::remove_all(DIR);
}

TEST(Golden, ImagesCompareOnAllThirtyTwoBitsOfVisiblePixels) {
    const auto MAKE = [](uint32_t W, uint32_t H, std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint32_t>> SET) {
        IMAGE I(PLATFORM::ALLOCIMAGE(W, H, 4));
        // Fills whole rows, padding included, so images of one size start out identical in every
        // byte.
        std::memset(PLATFORM::IMAGEPIXELS(I.get()), 0x5A, size_t{I->pitch} * H);
        for (uint32_t Y = 0; Y < H; ++Y) {
            for (uint32_t X = 0; X < W; ++X) SETPIXEL(I.get(), X, Y, 0xFF102030u);
        }
        for (const auto& [AT, V] : SET) SETPIXEL(I.get(), AT.first, AT.second, V);
        return I;
    };
    const IMAGE BASE = MAKE(5, 3, {});
    IMAGE PADDED = MAKE(5, 3, {});
    // Five pixels take 20 bytes, so index 20 is the first byte after them. This relies on the row
    // pitch being larger than 20.
    PLATFORM::IMAGEROW(PADDED.get(), 1)[5 * 4] ^= 0xFF;  // the padding after row 1 is no pixel
    struct CASE {
        const char* WHAT;
        IMAGE ACTUAL;
        bool SAMESIZE;
        int64_t COUNT;
        int32_t X, Y;
    };
    // A plain array, because IMAGE can only be moved and a vector's initializer list would copy. X
    // and Y are -1 where no pixel differs. The 3 by 5 image has 15 pixels like the base, so
    // comparing only the pixel count would miss the difference in size.
    CASE CASES[] = {
        {"equal", MAKE(5, 3, {}), true, 0, -1, -1},
        {"padding differs", std::move(PADDED), true, 0, -1, -1},
        {"alpha only", MAKE(5, 3, {{{2, 1}, 0xFE102030u}}), true, 1, 2, 1},
        {"two, first in row order", MAKE(5, 3, {{{0, 2}, 0u}, {{3, 0}, 0xFF102031u}}), true, 2, 3, 0},
        {"other size", MAKE(3, 5, {}), false, 0, -1, -1},
        {"null", nullptr, false, 0, -1, -1},
    };
    for (const CASE& C : CASES) {
        const T::DIFFERENCE D = T::COMPAREIMAGES(C.ACTUAL.get(), BASE.get());
        EXPECT_EQ(D.SAMESIZE, C.SAMESIZE) << C.WHAT;
        EXPECT_EQ(D.COUNT, C.COUNT) << C.WHAT;
        EXPECT_EQ(D.X, C.X) << C.WHAT;
        EXPECT_EQ(D.Y, C.Y) << C.WHAT;
        // Only these cases have a pixel to read; the others have -1 as position, and one has no
        // image at all.
        if (C.COUNT > 0) {
            EXPECT_EQ(D.EXPECTED, 0xFF102030u) << C.WHAT;
            EXPECT_EQ(D.ACTUAL, PIXELAT(C.ACTUAL.get(), static_cast<uint32_t>(C.X), static_cast<uint32_t>(C.Y)));
        }
    }
}
