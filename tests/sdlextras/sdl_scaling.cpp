// Window scaling of the SDL2 backend on SDL's dummy video driver: a
// resizable, integer-scaled window with the pointer in screen pixels, and
// full screen and back to the former window.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <ORVEX.h>
#include <orvex/SDLPLATFORM.h>


namespace {

using ORVEX::ENGINE::EVENT;
namespace P = ORVEX::SDLPLATFORM;

// Drives the scaled window from both sides: it paints a known pattern into the game's screen,
// presents it and reads the window surface back, then sends window coordinates in and checks the
// screen pixels that come out. PATTERN gives the expected colour in either direction. After each
// change of window size or mode the tests call DRAIN, so that the backend handles SDL's window
// events before anything is drawn or measured.
SDL_Window* THEWINDOW() {
    // SDL numbers windows from 1, and a window made later gets a higher ID, so the search goes
    // past the first.
    for (Uint32 ID = 1; ID < 64; ++ID) {
        if (SDL_Window* W = SDL_GetWindowFromID(ID)) return W;
    }
    return nullptr;
}

void DRAIN() {
    EVENT E{};
    while (gfx_poll_event(&E)) {
    }
}

// Expects 4-byte pixels. The top byte is masked off, so PATTERN values need the same mask before
// they are compared.
uint32_t SURFACEPIXEL(SDL_Surface* S, int X, int Y) {
    uint32_t V = 0;
    std::memcpy(&V, static_cast<const uint8_t*>(S->pixels) + Y * S->pitch + X * 4, 4);
    return V & 0xFFFFFFu;
}

// X and Y each have a byte of their own, so no two pixels of a 64x48 screen are alike and a shift
// by a single pixel shows. (10, 5) gives 0xFF0A054B, the last byte being 10 * 7 + 5 = 75.
uint32_t PATTERN(uint32_t X, uint32_t Y) { return 0xFF000000u | X << 16 | Y << 8 | ((X * 7 + Y) & 0xFF); }

void FILLSCREEN() {
    gfx_image* IMG = gfx_screen_buffer();
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        auto* ROW = reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, Y));
        for (uint32_t X = 0; X < IMG->width; ++X) ROW[X] = PATTERN(X, Y);
    }
}

void PUSHMOTION(int X, int Y) {
    SDL_Event E{};
    E.motion.type = SDL_MOUSEMOTION;
    E.motion.x = X;
    E.motion.y = Y;
    ASSERT_EQ(SDL_PushEvent(&E), 1);
}

// Skips events of other types. With no move queued it records a failure but still returns, so the
// caller's own checks run on an event that is not a move.
EVENT NEXTMOVE() {
    EVENT E{};
    while (gfx_poll_event(&E)) {
        if (E.TYPE == 4) return E;
    }
    ADD_FAILURE() << "no move";
    return E;
}

}  // namespace

TEST(SdlScaling, ResizedWindowShowsWholeMultiplesAndReportsScreenPixels) {
    gfx_set_mode(64, 48, 32, 1, P::RESIZABLE | P::INTEGERSCALING, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    SDL_Window* W = THEWINDOW();
    ASSERT_NE(W, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(W) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(SDL_GetWindowFlags(W) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    // 200 / 64 and 150 / 48 are both 3.125, cut to 3. The picture is then 192x144, which leaves
    // margins of (200 - 192) / 2 = 4 and (150 - 144) / 2 = 3.
    SDL_SetWindowSize(W, 200, 150);  // as a user dragging its corner would
    DRAIN();

    FILLSCREEN();
    gfx_unlock(-1, -1);
    SDL_Surface* OUT = SDL_GetWindowSurface(W);
    ASSERT_NE(OUT, nullptr);
    ASSERT_EQ(std::pair(OUT->w, OUT->h), std::pair(200, 150));
    // 3x (not 3.125x) at (4, 3), black around it, every screen pixel a 3x3 block
    EXPECT_EQ(SURFACEPIXEL(OUT, 3, 3), 0u);
    EXPECT_EQ(SURFACEPIXEL(OUT, 4, 2), 0u);
    // 196 = 4 + 192 is the first column right of the picture, and 147 = 3 + 144 below is the first
    // row under it.
    EXPECT_EQ(SURFACEPIXEL(OUT, 196, 100), 0u);
    EXPECT_EQ(SURFACEPIXEL(OUT, 100, 147), 0u);
    for (int Y = 0; Y < 144; ++Y) {
        for (int X = 0; X < 192; ++X) {
            ASSERT_EQ(SURFACEPIXEL(OUT, 4 + X, 3 + Y), PATTERN(X / 3, Y / 3) & 0xFFFFFFu) << X << "," << Y;
        }
    }

    // Window point (36, 18) is the last column of its block: (36 - 4) / 3 = 10 and (18 - 3) / 3 =
    // 5, rounded down.
    PUSHMOTION(4 + 3 * 10 + 2, 3 + 3 * 5);
    EVENT E = NEXTMOVE();
    EXPECT_EQ(std::pair(E.X, E.Y), std::pair(10, 5));
    PUSHMOTION(4 + 3 * 13, 3 + 3 * 9 + 2);
    E = NEXTMOVE();
    EXPECT_EQ(std::pair(E.X, E.Y), std::pair(13, 9));
    // Movement is in screen pixels too: 13 - 10 and 9 - 5, not the window's distance.
    EXPECT_EQ(std::pair(E.DX, E.DY), std::pair(3, 4));
    // a warp lands on the middle of the pixel's block and comes back as that pixel
    gfx_set_mouse(20, 30, -1, -1);
    E = NEXTMOVE();
    EXPECT_EQ(std::pair(E.X, E.Y), std::pair(20, 30));
    int32_t X = 0, Y = 0;
    gfx_get_mouse(&X, &Y, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::pair(X, Y), std::pair(20, 30));
}

TEST(SdlScaling, FullScreenAndBackRestoresTheWindowWhateverTheFlags) {
    // the dummy display is 1024x768
    for (const int32_t FLAGS : {0, P::RESIZABLE, 4}) {
        SCOPED_TRACE("flags " + std::to_string(FLAGS));
        gfx_set_mode(64, 48, 32, 1, FLAGS, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        SDL_Window* W = THEWINDOW();
        // A size and place of the test's own, so that coming back to them later cannot be mistaken
        // for a default.
        SDL_SetWindowSize(W, 300, 200);
        SDL_SetWindowPosition(W, 40, 30);
        DRAIN();
        EXPECT_FALSE(P::ISFULLSCREEN());

        ASSERT_TRUE(P::TOGGLEFULLSCREEN());  // flag 4 holds back the user, not the game
        EXPECT_TRUE(P::ISFULLSCREEN());
        // The desktop kind contains the plain full screen bit plus one more, so this mask tells
        // the two kinds apart.
        const Uint32 KIND = SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        EXPECT_EQ(KIND, FLAGS & P::RESIZABLE ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{SDL_WINDOW_FULLSCREEN});
        DRAIN();
        FILLSCREEN();
        gfx_unlock(-1, -1);
        SDL_Surface* OUT = SDL_GetWindowSurface(W);
        ASSERT_NE(OUT, nullptr);
        ASSERT_EQ(std::pair(OUT->w, OUT->h), std::pair(1024, 768));
        // 1024 / 64 and 768 / 48 are both 16, so the picture fills the display without margins.
        // The sample is taken well inside the block of (10, 5).
        EXPECT_EQ(SURFACEPIXEL(OUT, 16 * 10 + 7, 16 * 5 + 7), PATTERN(10, 5) & 0xFFFFFFu);  // 16x, same shape
        PUSHMOTION(16 * 10 + 15, 16 * 5);
        const EVENT E = NEXTMOVE();
        EXPECT_EQ(std::pair(E.X, E.Y), std::pair(10, 5));

        ASSERT_TRUE(P::TOGGLEFULLSCREEN());
        DRAIN();
        EXPECT_FALSE(P::ISFULLSCREEN());
        // Both kinds of full screen carry this bit, so one test covers them.
        EXPECT_EQ(SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN, 0u);
        int WW = 0, WH = 0, WX = 0, WY = 0;
        SDL_GetWindowSize(W, &WW, &WH);
        SDL_GetWindowPosition(W, &WX, &WY);
        EXPECT_EQ(std::pair(WW, WH), std::pair(300, 200));
        EXPECT_EQ(std::pair(WX, WY), std::pair(40, 30));
    }
}

// Needs a process in which no mode has been set, as the tests above leave their window open.
TEST(SdlScaling, FullScreenIsRefusedWithoutAWindow) {
    EXPECT_FALSE(P::TOGGLEFULLSCREEN());
    EXPECT_FALSE(P::ISFULLSCREEN());
}
