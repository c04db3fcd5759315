// The SDL2 backend on SDL's dummy video driver: key translation, the screen,
// presentation, the event queue and the pointer.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <set>
#include <vector>

#include "../../engine/PLATFORM.h"
#include "../../platform/sdl/SDLKEYS.h"

namespace {

using ORVEX::ENGINE::EVENT;
using ORVEX::SDLBACKEND::KEYASCII;
using ORVEX::SDLBACKEND::SET1SCANCODE;
using WORDS = std::array<int32_t, 5>;

// Copies the first 20 bytes of the event, so EVENT must be at least five 32-bit words long.
// Comparing the words at once also checks the ones a kind does not use: callers clear the event
// before polling, and a stray value left in a spare word shows up as a mismatch.
WORDS WORDSOF(const EVENT& E) {
    WORDS W{};
    std::memcpy(W.data(), &E, sizeof W);
    return W;
}

// Takes every event that is waiting (those the window's opening made).
void DRAIN() {
    // The loop ends on the first poll that returns 0, so a backend that kept producing events of
    // its own would hang here.
    EVENT E{};
    while (gfx_poll_event(&E)) {
    }
}

// The window is looked up through SDL by trying the IDs 1 to 63 and taking the first that exists.
// The result is null when no window is open, and a window with a higher ID would not be found.
SDL_Window* THEWINDOW() {
    for (Uint32 ID = 1; ID < 64; ++ID) {
        if (SDL_Window* W = SDL_GetWindowFromID(ID)) return W;
    }
    return nullptr;
}

// Reads four bytes per pixel, so the surface must have a 32-bit format. Rows are stepped by the
// pitch in bytes, and the top byte is masked off so that colours compare equal whatever the alpha
// byte holds.
uint32_t SURFACEPIXEL(SDL_Surface* S, int X, int Y) {
    uint32_t V = 0;
    std::memcpy(&V, static_cast<const uint8_t*>(S->pixels) + Y * S->pitch + X * 4, 4);
    return V & 0xFFFFFFu;
}

// Needs a mode to be set, since the screen image is used without a null check. Rows are fetched
// one at a time because the pitch can exceed the width: 61 pixels take 244 bytes in a row of 256.
void FILLSCREEN(uint32_t (*COLOUR)(uint32_t X, uint32_t Y)) {
    gfx_image* IMG = gfx_screen_buffer();
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        auto* ROW = reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, Y));
        for (uint32_t X = 0; X < IMG->width; ++X) ROW[X] = COLOUR(X, Y);
    }
}

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// value on error. A failed ASSERT leaves this helper but not the calling test, which carries on
// and fails again at its polls.
void PUSH(SDL_Event E) { ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError(); }

// The modifiers travel inside the event, so a test can claim Shift or Alt without pressing that
// key first. A nonzero REPEAT marks a key-down made by holding the key.
SDL_Event KEY(Uint32 TYPE, SDL_Scancode CODE, SDL_Keycode SYM, Uint16 MOD, Uint8 REPEAT = 0) {
    SDL_Event E{};
    E.key.type = TYPE;
    E.key.state = TYPE == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    E.key.repeat = REPEAT;
    E.key.keysym.scancode = CODE;
    E.key.keysym.sym = SYM;
    E.key.keysym.mod = MOD;
    return E;
}
// The relative fields stay 0 on purpose: the movement a test expects has to be worked out by the
// backend from the previous position, not read from SDL.
SDL_Event MOTION(Sint32 X, Sint32 Y) {
    SDL_Event E{};
    E.motion.type = SDL_MOUSEMOTION;
    E.motion.x = X;
    E.motion.y = Y;
    return E;
}
// CLICKS is SDL's count of successive clicks; 2 marks the second press of a double click, which
// the event test expects as a kind of its own.
SDL_Event BUTTON(Uint32 TYPE, Uint8 WHICH, Uint8 CLICKS) {
    SDL_Event E{};
    E.button.type = TYPE;
    E.button.button = WHICH;
    E.button.state = TYPE == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    E.button.clicks = CLICKS;
    return E;
}
// With SDL_MOUSEWHEEL_FLIPPED the amounts have the opposite sign, so a flipped -2 has to count as
// +2.
SDL_Event WHEEL(Sint32 X, Sint32 Y, Uint32 DIRECTION = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event E{};
    E.wheel.type = SDL_MOUSEWHEEL;
    E.wheel.x = X;
    E.wheel.y = Y;
    E.wheel.direction = DIRECTION;
    return E;
}
SDL_Event WINDOW(SDL_WindowEventID WHAT) {
    SDL_Event E{};
    E.window.type = SDL_WINDOWEVENT;
    E.window.event = WHAT;
    return E;
}
SDL_Event OFTYPE(Uint32 TYPE) {
    SDL_Event E{};
    E.type = TYPE;
    return E;
}

}  // namespace

// Several keys share a code, because the number alone does not tell an extended key from its older
// twin: the Up arrow and keypad 8 both give 72, and both Control keys give 29. The entries -1 and
// SDL_NUM_SCANCODES lie just outside SDL's range at either end and must give 0 as well.
TEST(SdlKeys, Set1ScanCodes) {
    const std::pair<int32_t, int32_t> CASES[] = {
        {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_1, 2},         {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},   {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_P, 25},      {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},      {SDL_SCANCODE_L, 38},        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_Z, 44},      {SDL_SCANCODE_M, 50},        {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_LALT, 56},     {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},    {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_UP, 72},
        {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_LEFT, 75},     {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_END, 79},    {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},   {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_RCTRL, 29},  {SDL_SCANCODE_RALT, 56},
        // no set-1 code, or not a scan code at all
        {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_MUTE, 0},      {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& [FROM, TO] : CASES) EXPECT_EQ(SET1SCANCODE(FROM), TO) << "SDL scan code " << FROM;
}

// Caps Lock acts on letters alone, so 1 stays '1' under it, and Shift with Caps Lock cancels out
// to 'a'. Keypad digits need Num Lock, while keypad plus and Enter do not. A result of 0 means
// that the key has no character.
TEST(SdlKeys, CharacterCodes) {
    struct CASE {
        SDL_Keycode KEY;
        bool SHIFT, CAPS, NUM;
        int32_t ASCII;
    };
    const CASE CASES[] = {
        {SDLK_a, false, false, false, 'a'},       {SDLK_a, true, false, false, 'A'},
        {SDLK_a, false, true, false, 'A'},        {SDLK_a, true, true, false, 'a'},
        {SDLK_1, true, false, false, '!'},        {SDLK_1, false, true, false, '1'},
        {SDLK_0, true, false, false, ')'},        {SDLK_SLASH, true, false, false, '?'},
        {SDLK_QUOTE, true, false, false, '"'},    {SDLK_BACKQUOTE, true, false, false, '~'},
        {SDLK_LEFTBRACKET, true, false, false, '{'}, {SDLK_SPACE, true, false, false, ' '},
        {SDLK_RETURN, false, false, false, 13},   {SDLK_BACKSPACE, false, false, false, 8},
        {SDLK_TAB, false, false, false, 9},       {SDLK_ESCAPE, false, false, false, 27},
        {SDLK_KP_5, false, false, true, '5'},     {SDLK_KP_5, false, false, false, 0},
        {SDLK_KP_PLUS, false, false, false, '+'}, {SDLK_KP_ENTER, false, false, false, 13},
        {SDLK_UP, false, false, false, 0},        {SDLK_F1, true, false, false, 0},
        {SDLK_DELETE, false, false, false, 0},    {SDLK_LSHIFT, true, false, false, 0},
        {0xE9, false, false, false, 0},  // a letter outside ASCII
    };
    for (const CASE& C : CASES) {
        EXPECT_EQ(KEYASCII(C.KEY, C.SHIFT, C.CAPS, C.NUM), C.ASCII)
            << "key " << C.KEY << " shift " << C.SHIFT << " caps " << C.CAPS << " num " << C.NUM;
    }
}

TEST(SdlBackend, ScreenIsA32BitImageOfTheModeSize) {
    gfx_set_mode(320, 200, 32, 1, 0, 0);
    gfx_image* IMG = gfx_screen_buffer();
    ASSERT_NE(IMG, nullptr) << SDL_GetError();
    EXPECT_EQ(IMG->type, 7u);
    EXPECT_EQ(IMG->bpp, 4);
    EXPECT_EQ(IMG->width, 320u);
    EXPECT_EQ(IMG->height, 200u);
    EXPECT_EQ(IMG->pitch, 1280u);
    const uint8_t* PIXELS = ORVEX::PLATFORM::IMAGEPIXELS(IMG);
    EXPECT_TRUE(std::all_of(PIXELS, PIXELS + 1280 * 200, [](uint8_t B) { return B == 0; })) << "starts black";

    // a new mode on the open window; 101 pixels of 4 bytes round up to 416
    gfx_set_mode(101, 50, 32, 1, 0, 0);
    // The image is asked for again after the mode change; the pointer from the former mode must
    // not be used any more.
    IMG = gfx_screen_buffer();
    ASSERT_NE(IMG, nullptr);
    EXPECT_EQ(IMG->width, 101u);
    EXPECT_EQ(IMG->pitch, 416u);
    int W = 0;
    int H = 0;
    SDL_GetWindowSize(THEWINDOW(), &W, &H);
    EXPECT_EQ(W, 101);
    EXPECT_EQ(H, 50);
}

TEST(SdlBackend, RefusedModesLeaveNoScreen) {
    struct CASE {
        int32_t W, H, DEPTH, PAGES;
    };
    // Every row breaks one condition and keeps the others valid: the depth, the page count, a zero
    // width, a negative height, and a width that is too large.
    const CASE CASES[] = {{320, 200, 16, 1}, {320, 200, 32, 2}, {0, 200, 32, 1}, {320, -1, 32, 1}, {40000, 10, 32, 1}};
    for (const CASE& C : CASES) {
        // A good mode comes first in each round, so the missing screen and the error text
        // afterwards must come from the refusal and cannot be left over from the round before.
        gfx_set_mode(320, 200, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        EXPECT_STREQ(gfx_error(), "");
        gfx_set_mode(C.W, C.H, C.DEPTH, C.PAGES, 0, 0);
        EXPECT_EQ(gfx_screen_buffer(), nullptr) << C.W << "x" << C.H << " depth " << C.DEPTH << " pages " << C.PAGES;
        EXPECT_STRNE(gfx_error(), "") << "a refusal says why";
        // nothing else breaks without a screen
        EVENT E{};
        gfx_lock();
        gfx_unlock(-1, -1);
        EXPECT_EQ(gfx_poll_event(&E), 0);
        gfx_set_mouse(5, 5, 1, -1);
    }
}

TEST(SdlBackend, UnlockShowsTheScreenInTheWindow) {
    // 61 pixels: rows of 244 bytes in a pitch of 256
    gfx_set_mode(61, 47, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    // memory order B, G, R, A: the word 0xAARRGGBB
    FILLSCREEN([](uint32_t X, uint32_t Y) { return 0x80000000u | X << 16 | Y << 8 | (X ^ Y); });
    gfx_lock();
    gfx_unlock(-1, -1);
    SDL_Surface* OUT = SDL_GetWindowSurface(THEWINDOW());
    ASSERT_NE(OUT, nullptr);
    ASSERT_EQ(OUT->format->BytesPerPixel, 4);
    // The four corners and one inner point: mixing up the width and the pitch, or losing the last
    // row or column, shows at the far corners first.
    for (const auto& [X, Y] : {std::pair{0, 0}, {60, 0}, {0, 46}, {60, 46}, {17, 29}}) {
        // Both coordinates stay below 256, so each fills its own channel without spilling over:
        // (17, 29) gives 0x111D0C, where 0x0C is 17 ^ 29. The 0x80 written as alpha is absent here
        // because SURFACEPIXEL masks it off.
        const uint32_t WANT = static_cast<uint32_t>(X << 16 | Y << 8 | (X ^ Y));
        EXPECT_EQ(SURFACEPIXEL(OUT, X, Y), WANT) << X << "," << Y;
    }
}

// The window surface keeps the last frame and only rows that differ from it
// are copied: pixels written straight into the screen buffer, a row here and
// there, must all reach the window, at the next refresh at the latest.
TEST(SdlBackend, UnlockShowsEveryChangedRowAndNothingElseChanges) {
    gfx_set_mode(61, 47, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    FILLSCREEN([](uint32_t X, uint32_t Y) { return X << 16 | Y << 8 | (X ^ Y); });
    gfx_lock();
    gfx_unlock(-1, -1);
    // This pointer is used again after later presents. That works because the window keeps its
    // size; SDL makes a window surface invalid when its window is resized.
    SDL_Surface* OUT = SDL_GetWindowSurface(THEWINDOW());
    ASSERT_NE(OUT, nullptr);
    gfx_image* IMG = gfx_screen_buffer();
    // Compares the whole surface with the screen as it is at the time of the call, and stops at
    // the first difference so that the failure names that pixel.
    const auto SAMEASSCREEN = [&] {
        for (int Y = 0; Y < 47; ++Y) {
            for (int X = 0; X < 61; ++X) {
                const uint32_t WANT = reinterpret_cast<const uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, Y))[X];
                if (SURFACEPIXEL(OUT, X, Y) != (WANT & 0xFFFFFFu)) return ::testing::AssertionFailure() << X << "," << Y;
            }
        }
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(SAMEASSCREEN());
    // The first and last rows, two pairs of neighbours and gaps between them, so both runs of
    // changed rows and single ones have to be found.
    for (const int ROW : {0, 3, 4, 30, 31, 46}) {
        auto* P = reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(ROW)));
        // ROW is below 61, so the changed column equals the row number and moves along the line.
        // Together with the write to column 60, the last one, this catches a comparison that
        // covers just part of a row.
        P[ROW % 61] = 0x00ABCDEFu;
        P[60] = 0x00123456u;
    }
    // one refresh later the throttle lets the next present out
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    gfx_lock();
    gfx_unlock(-1, -1);
    EXPECT_TRUE(SAMEASSCREEN());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    gfx_lock();
    gfx_unlock(-1, -1);  // nothing changed
    EXPECT_TRUE(SAMEASSCREEN());
}

// The first checks hold while no mode has been set, so this test needs a process in which no
// earlier test has left a screen open.
TEST(SdlBackend, NoModeNoWindowNothingBreaks) {
    EVENT E{};
    EXPECT_EQ(gfx_screen_buffer(), nullptr);
    EXPECT_EQ(gfx_poll_event(&E), 0);
    EXPECT_EQ(gfx_poll_event(nullptr), 0);
    EXPECT_EQ(gfx_list_modes(0), 0u) << "no list was started";
    gfx_set_title("before any window");
    gfx_lock();
    gfx_unlock(-1, -1);
    gfx_set_mouse(3, 4, 0, -1);
    // Starts at -1 to prove that the call writes the value. The position 3 asked for above is not
    // kept without a window, so 0 comes back, and the null arguments must be accepted.
    int32_t X = -1;
    gfx_get_mouse(&X, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(X, 0);
    // The title and the hidden pointer were requested before there was a window; the first mode
    // has to apply both.
    gfx_set_mode(32, 32, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(THEWINDOW()), "before any window");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the hidden pointer is applied when video starts";
}

TEST(SdlBackend, EventsComeOutTranslatedOnePerPoll) {
    gfx_set_mode(320, 200, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    DRAIN();
    int32_t X0 = 0;
    int32_t Y0 = 0;
    // The starting position is wherever the dummy driver left the pointer, so the first expected
    // move is written relative to it.
    gfx_get_mouse(&X0, &Y0, nullptr, nullptr, nullptr);

    PUSH(OFTYPE(SDL_USEREVENT));  // no engine kind: skipped
    PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT));
    PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 1));
    PUSH(KEY(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_NONE));
    PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE));
    PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE));  // nothing to report: skipped
    PUSH(MOTION(10, 20));
    PUSH(BUTTON(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1));
    PUSH(MOTION(13, 24));
    PUSH(MOTION(15, 18));  // joins the move before it
    PUSH(BUTTON(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1));
    PUSH(BUTTON(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2));
    PUSH(BUTTON(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1));
    PUSH(BUTTON(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1));
    PUSH(WHEEL(0, 2));
    PUSH(WHEEL(3, -1));
    PUSH(WHEEL(0, -2, SDL_MOUSEWHEEL_FLIPPED));
    PUSH(WINDOW(SDL_WINDOWEVENT_EXPOSED));  // no engine kind: skipped
    PUSH(WINDOW(SDL_WINDOWEVENT_ENTER));
    PUSH(WINDOW(SDL_WINDOWEVENT_LEAVE));
    PUSH(WINDOW(SDL_WINDOWEVENT_FOCUS_GAINED));
    PUSH(WINDOW(SDL_WINDOWEVENT_FOCUS_LOST));
    PUSH(WINDOW(SDL_WINDOWEVENT_CLOSE));
    PUSH(OFTYPE(SDL_QUIT));

    // The first word is the kind, and words not listed are 0. The joined move runs from (10, 20)
    // to (15, 18), hence 5 and -2, with no trace of (13, 24). The wheel word is a running
    // position: 0 + 2 = 2, then 2 - 1 = 1, then 1 + 2 = 3 for the flipped turn. One SDL wheel
    // event with both directions yields two events, 8 and 14. Closing the window and SDL_QUIT both
    // end as 13.
    const std::vector<WORDS> WANT = {
        {1, 30, 'A'},
        {3, 30, 'A'},
        {2, 30, 'a'},
        {1, 72, 0},
        {4, 10, 20, 10 - X0, 20 - Y0},
        {5, 1},
        {4, 15, 18, 5, -2},
        {6, 1},
        {5, 1},
        {7, 1},
        {5, 2},
        {6, 3},
        {8, 2},
        {8, 1},
        {14, 3},
        {8, 3},
        {9, 15, 18},
        {10, 15, 18},
        {11},
        {12},
        {13},
        {13},
    };
    for (size_t I = 0; I < WANT.size(); ++I) {
        // A fresh, zeroed event for each poll keeps words of the previous one from hiding in the
        // comparison.
        EVENT E{};
        ASSERT_EQ(gfx_poll_event(&E), 1) << "event " << I;
        EXPECT_EQ(WORDSOF(E), WANT[I]) << "event " << I;
    }
    EVENT E{};
    EXPECT_EQ(gfx_poll_event(&E), 0);
    EXPECT_EQ(gfx_poll_event(&E), 0) << "an empty queue stays empty";

    // The middle button was released without a press, which must not disturb the state of the two
    // that are still down.
    int32_t X = 0, Y = 0, WHEELPOS = 0, BUTTONS = 0;
    gfx_get_mouse(&X, &Y, &WHEELPOS, &BUTTONS, nullptr);
    EXPECT_EQ(std::pair(X, Y), std::pair(15, 18));
    EXPECT_EQ(WHEELPOS, 3);
    EXPECT_EQ(BUTTONS, 3) << "left and right held";
}

TEST(SdlBackend, AltEnterSwitchesFullScreenUnlessFlagFour) {
    for (const int32_t FLAGS : {0, 4}) {
        gfx_set_mode(320, 200, 32, 1, FLAGS, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        SDL_Window* W = THEWINDOW();
        DRAIN();
        PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
        // The release is pushed too, because swallowing the press alone would leave the game with
        // a key-up it never saw go down.
        PUSH(KEY(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
        PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b, KMOD_NONE));
        EVENT E{};
        std::vector<WORDS> GOT;
        while (gfx_poll_event(&E)) {
            // Kinds 1 to 3 are the key events; switching the display may add window or pointer
            // events, which do not matter here.
            if (E.TYPE <= 3) GOT.push_back(WORDSOF(E));
        }
        const bool SWITCHES = FLAGS == 0;
        if (SWITCHES) {
            EXPECT_EQ(GOT, (std::vector<WORDS>{{1, 48, 'b'}})) << "the game never sees Alt+Enter";
        } else {
            EXPECT_EQ(GOT, (std::vector<WORDS>{{1, 28, 13}, {2, 28, 13}, {1, 48, 'b'}}));
        }
        EXPECT_EQ((SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN) != 0, SWITCHES) << "flags " << FLAGS;

        // and back to the window at the screen's size
        PUSH(KEY(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT));
        // The switch happens while the key is being polled, so the queue has to be emptied before
        // the window is examined. With flag 4 the window never left its normal state, and the same
        // checks hold.
        DRAIN();
        EXPECT_EQ(SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN, 0u);
        int WW = 0;
        int WH = 0;
        SDL_GetWindowSize(W, &WW, &WH);
        EXPECT_EQ(std::pair(WW, WH), std::pair(320, 200));
    }
}

TEST(SdlBackend, FullScreenLetterboxesAndMapsThePointer) {
    // the dummy display is 1024x768: a 640x400 screen fills 1024x640 of it
    // with black bands of 64 rows above and below
    gfx_set_mode(640, 400, 32, 1, 1, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    SDL_Window* W = THEWINDOW();
    ASSERT_NE(SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN, 0u);
    // Red on the left half and blue on the right, so the samples below show horizontal placement
    // as well as the bands.
    FILLSCREEN([](uint32_t X, uint32_t) { return X < 320 ? 0xFFFF0000u : 0xFF0000FFu; });
    gfx_unlock(-1, -1);
    SDL_Surface* OUT = SDL_GetWindowSurface(W);
    ASSERT_NE(OUT, nullptr);
    ASSERT_EQ(std::pair(OUT->w, OUT->h), std::pair(1024, 768));
    // The scale is 1024 / 640 = 1.6, so the picture covers rows 64 to 703. Column 100 falls on
    // screen column 62, which is red, and column 900 on 562, which is blue; rows 10 and 704 lie in
    // the bands.
    EXPECT_EQ(SURFACEPIXEL(OUT, 100, 10), 0u);
    EXPECT_EQ(SURFACEPIXEL(OUT, 100, 64), 0xFF0000u);
    EXPECT_EQ(SURFACEPIXEL(OUT, 900, 703), 0x0000FFu);
    EXPECT_EQ(SURFACEPIXEL(OUT, 900, 704), 0u);

    DRAIN();
    PUSH(MOTION(512, 64));
    EVENT E{};
    ASSERT_EQ(gfx_poll_event(&E), 1);
    // 512 / 1.6 = 320, and window row 64 is the first row of the picture, so it becomes 0.
    EXPECT_EQ(std::pair(E.X, E.Y), std::pair(320, 0));
    PUSH(MOTION(0, 10));
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_LT(E.Y, 0) << "a pointer over the band is above the screen";
}

TEST(SdlBackend, SetMouseWarpsAndShowsOrHidesThePointer) {
    gfx_set_mode(320, 200, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    DRAIN();
    // The position is read back before any event is polled, so it must be up to date as soon as
    // the call returns.
    gfx_set_mouse(30, 40, 0, -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    int32_t X = 0;
    int32_t Y = 0;
    gfx_get_mouse(&X, &Y, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::pair(X, Y), std::pair(30, 40));
    // the warp reaches the queue as a move, as a real pointer's would
    EVENT E{};
    ASSERT_EQ(gfx_poll_event(&E), 1);
    EXPECT_EQ(E.TYPE, 4);
    EXPECT_EQ(std::pair(E.X, E.Y), std::pair(30, 40));
    gfx_set_mouse(30, 40, 1, -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    gfx_set_mouse(30, 40, -1, -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "-1 leaves it";
}

TEST(SdlBackend, ListModesEndsAndNamesEachSizeOnce) {
    std::vector<uint32_t> MODES;
    // Passing 32 starts the list and returns its first entry, 0 asks for the next, and a result of
    // 0 ends it. The limit of 1000 turns a list that never ends into a failure instead of a hang.
    for (uint32_t M = gfx_list_modes(32); M != 0 && MODES.size() < 1000; M = gfx_list_modes(0)) MODES.push_back(M);
    ASSERT_FALSE(MODES.empty());
    ASSERT_LT(MODES.size(), 1000u);
    EXPECT_EQ(std::set<uint32_t>(MODES.begin(), MODES.end()).size(), MODES.size());
    // Each entry packs the two dimensions into the halves of one word, and neither may be 0.
    for (const uint32_t M : MODES) EXPECT_TRUE(M >> 16 != 0 && (M & 0xFFFFu) != 0) << std::hex << M;
    EXPECT_EQ(gfx_list_modes(0), 0u) << "stays at the end";
    EXPECT_EQ(gfx_list_modes(32), MODES.front()) << "32 starts again";
    // Depth 16 offers no modes, which agrees with gfx_set_mode refusing it.
    EXPECT_EQ(gfx_list_modes(16), 0u);
}

TEST(SdlBackend, ClockSleepAndRandomNumbers) {
    const double T0 = sys_timer();
    sys_sleep(2, 1);
    // Just the lower bound is checked, since a busy machine may wake the thread much later.
    EXPECT_GE(sys_timer() - T0, 0.002);

    sys_randomize(42.0, 0);
    const double A = sys_random(1);
    EXPECT_EQ(sys_random(0), A) << "0 repeats the previous value";
    const double B = sys_random(1);
    // The range is half open: 0 may occur, 1 may not.
    EXPECT_TRUE(A >= 0.0 && A < 1.0 && B >= 0.0 && B < 1.0);
    EXPECT_NE(A, B);
    sys_randomize(42.0, 0);
    EXPECT_EQ(sys_random(1), A) << "a seed gives its sequence again";
}
