/*
 * Runs a two-screen game: the player types a name, then walks a room picking up gems. RUN
 * registers ONINIT, which places the player and creates both screens. The name screen's frame
 * handler edits GAME.NAME and hands over through STARTPLAYING; after that PLAY_ONFRAME moves the
 * player, lets COLLECT take gems and asks for a repaint. The handlers share GAME, which painting
 * only reads. Both paint handlers call PAINTINTO before they draw, because FILL and TEXT write
 * straight into TARGET.
 */
#include "TOPDOWN.h"

#include <ORVEX.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using namespace ORVEX::INPUT;

namespace TOPDOWN {

namespace {

STATE GAME;
// Both ids stay -1 until ONINIT creates the screens.
int32_t NAMESCREEN = -1;
int32_t PLAYSCREEN = -1;

constexpr uint32_t BACKGROUND = 0xFF1A1C2Cu;
constexpr uint32_t INK = 0xFFF4F4F4u;
constexpr uint32_t COMPOSING = 0xFFFFCD75u;
constexpr uint32_t FLOOR = 0xFF333C57u;
constexpr uint32_t PLAYER = 0xFF38B764u;
constexpr uint32_t GEM = 0xFF41A6F6u;

// ---- Drawing: filled rectangles and a 3x5 font, straight into the pixels ----

// What a paint handler draws into: the screen, or the picture a transition
// is making of the screen (without this the fade would show black).
gfx_image* TARGET = nullptr;

// An empty DEST has no handle and stands for the screen itself.
void PAINTINTO(GRAPHICS::BITMAP& DEST) { TARGET = DEST.HANDLE() ? DEST.HANDLE() : gfx_screen_buffer(); }

// Clips the rectangle to TARGET, so callers may pass one that hangs over an edge. Pixels are
// overwritten, not blended, whatever the alpha in COLOUR.
void FILL(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t COLOUR) {
    const int32_t X0 = std::max(X, 0), Y0 = std::max(Y, 0);
    const int32_t X1 = std::min(X + W, static_cast<int32_t>(TARGET->width));
    const int32_t Y1 = std::min(Y + H, static_cast<int32_t>(TARGET->height));
    for (int32_t PY = Y0; PY < Y1; ++PY) {
        auto* ROW = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(TARGET, static_cast<uint32_t>(PY)));
        // A rectangle wholly off one side gives X1 below X0, for example X = -10 and W = 4 give 0
        // and -6. The max turns that into an empty range instead of a reversed one.
        std::fill(ROW + X0, ROW + std::max(X0, X1), COLOUR);
    }
}

// Rows of three pixels, top row in the highest bits.
constexpr uint16_t GLYPHS[] = {
    0b010'101'111'101'101, 0b110'101'110'101'110, 0b011'100'100'100'011, 0b110'101'101'101'110,  // A-D
    0b111'100'110'100'111, 0b111'100'110'100'100, 0b011'100'101'101'011, 0b101'101'111'101'101,  // E-H
    0b111'010'010'010'111, 0b001'001'001'101'010, 0b101'101'110'101'101, 0b100'100'100'100'111,  // I-L
    0b101'111'111'101'101, 0b110'101'101'101'101, 0b010'101'101'101'010, 0b110'101'110'100'100,  // M-P
    0b010'101'101'110'011, 0b110'101'110'101'101, 0b011'100'010'001'110, 0b111'010'010'010'010,  // Q-T
    0b101'101'101'101'111, 0b101'101'101'101'010, 0b101'101'111'111'101, 0b101'101'010'101'101,  // U-X
    0b101'101'010'010'010, 0b111'001'010'100'111,                                                // Y-Z
};
constexpr uint16_t DIGITS[] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b110'001'010'100'111, 0b110'001'010'001'110,
    0b101'101'111'001'001, 0b111'100'110'001'110, 0b011'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'110,
};

// Takes a single byte. The lead byte of a multi-byte UTF-8 character matches no case and gets the
// solid block.
uint16_t GLYPH(uint32_t C) {
    if (C >= 'a' && C <= 'z') C -= 'a' - 'A';
    if (C >= 'A' && C <= 'Z') return GLYPHS[C - 'A'];
    if (C >= '0' && C <= '9') return DIGITS[C - '0'];
    switch (C) {
        case ' ': return 0;
        case '!': return 0b010'010'010'000'010;
        case '?': return 0b110'001'010'000'010;
        case '.': return 0b000'000'000'000'010;
        case '-': return 0b000'000'111'000'000;
        case ':': return 0b000'010'000'010'000;
        default: return 0b111'111'111'111'111;  // no glyph (other scripts): a block per character
    }
}

// Draws UTF-8 TEXT at 2x scale, a character every 8 pixels; returns the x after it.
int32_t TEXT(int32_t X, int32_t Y, const std::string& UTF8, uint32_t COLOUR) {
    for (size_t I = 0; I < UTF8.size(); ++I) {
        const auto C = static_cast<unsigned char>(UTF8[I]);
        if ((C & 0xC0u) == 0x80u) continue;  // inside a character
        const uint16_t BITS = GLYPH(C);
        for (int32_t BIT = 0; BIT < 15; ++BIT) {
            // Bit 14 is the top left pixel. BIT 7, for example, is column 1 of row 2 and lands 2
            // pixels right and 4 down.
            if (BITS >> (14 - BIT) & 1) FILL(X + BIT % 3 * 2, Y + BIT / 3 * 2, 2, 2, COLOUR);
        }
        // A glyph is 6 pixels wide at this scale, which leaves a gap of 2.
        X += 8;
    }
    return X;
}

// Counts the bytes that start a character by skipping those of the form 10xxxxxx, so a two-byte
// letter counts once.
size_t CHARACTERS(const std::string& UTF8) {
    return static_cast<size_t>(std::count_if(UTF8.begin(), UTF8.end(), [](char C) {
        return (static_cast<unsigned char>(C) & 0xC0u) != 0x80u;
    }));
}

// Removes the trailing continuation bytes and then the lead byte, so a multi-byte character is
// never cut in half. An empty string stays empty.
void DROPLASTCHARACTER(std::string& UTF8) {
    while (!UTF8.empty() && (static_cast<unsigned char>(UTF8.back()) & 0xC0u) == 0x80u) UTF8.pop_back();
    if (!UTF8.empty()) UTF8.pop_back();
}

// ---- The name screen ------------------------------------------------------------

constexpr MATH::RECT NAMEFIELD{40, 90, 240, 14};

void NAME_ONSHOW() { STARTTEXTINPUT(NAMEFIELD); }

void NAME_ONPAINT(GRAPHICS::BITMAP& DEST) {
    PAINTINTO(DEST);
    FILL(0, 0, SCREENW, SCREENH, BACKGROUND);
    TEXT(40, 60, "WHAT IS YOUR NAME?", INK);
    FILL(NAMEFIELD.X - 2, NAMEFIELD.Y - 2, NAMEFIELD.W, NAMEFIELD.H, FLOOR);
    const int32_t END = TEXT(NAMEFIELD.X, NAMEFIELD.Y, GAME.NAME, INK);
    // what an input method is composing goes where the text will land, underlined
    const TEXTCOMPOSITION& C = COMPOSITION();
    const int32_t AFTER = TEXT(END, NAMEFIELD.Y, C.TEXT, COMPOSING);
    // The 2 taken off is the gap after the last character, so the line ends with its glyph.
    if (AFTER > END) FILL(END, NAMEFIELD.Y + 11, AFTER - END - 2, 1, COMPOSING);
    // The caret moves in the same 8-pixel cells as TEXT, counted from the end of the name.
    FILL(END + C.CARET * 8, NAMEFIELD.Y - 1, 1, 12, INK);  // the caret
    TEXT(40, 130, "ENTER OR PAD A: START", INK);
}

// Fills in a default for an empty name and ends the text input that NAME_ONSHOW began, before the
// room fades in.
void STARTPLAYING() {
    if (GAME.NAME.empty()) GAME.NAME = "PLAYER";
    STOPTEXTINPUT();
    SHOW(PLAYSCREEN, TRANSITIONEFFECT::FADE, TRANSITIONDIRECTION::FROMLEFT, EFFECT::EASING::LINEAR, 0.3f);
}

void NAME_ONFRAME(float, INPUTEVENT KIND, EVENT& E) {
    for (const char* AT = TEXTTYPED().c_str(); *AT; ) {
        // one character at a time, so that the name stops at its length
        size_t N = 1;
        while ((static_cast<unsigned char>(AT[N]) & 0xC0u) == 0x80u) ++N;
        // Once the name is full, further characters are dropped, but AT still moves past them so
        // that the loop ends.
        if (CHARACTERS(GAME.NAME) < MAXNAME) GAME.NAME.append(AT, N);
        AT += N;
    }
    // Backspace and its repeats; while an input method composes, the keys are its own
    const bool BACK = (KIND == INPUTEVENT::KEYPRESS || KIND == INPUTEVENT::KEYREPEAT) && KEYOF(E) == KEY::BACKSPACE;
    if (BACK && COMPOSITION().TEXT.empty()) DROPLASTCHARACTER(GAME.NAME);
    if (KIND != INPUTEVENT::NONE) REPAINT();
    const bool ENTER = ISTRUE(KEYPRESSED(KEY::ENTER)) || ISTRUE(KEYPRESSED(KEY::KEYPADENTER)) ||
                       ISTRUE(PADBUTTONPRESSED(1, PADBUTTON::SOUTH));
    // During a composition neither Enter nor the pad button starts the game.
    if (ENTER && COMPOSITION().TEXT.empty()) STARTPLAYING();
}

// ---- The room ---------------------------------------------------------------------

struct GEMSPOT {
    // The top left corner of a gem that is drawn and tested as 6 x 6 pixels.
    int32_t X, Y;
    bool TAKEN;
};
std::array<GEMSPOT, 4> GEMSPOTS = {{{70, 102, false}, {60, 60, false}, {250, 40, false}, {200, 160, false}}};

constexpr int32_t TOP = 20;  // below the status bar

void PLAY_ONPAINT(GRAPHICS::BITMAP& DEST) {
    PAINTINTO(DEST);
    FILL(0, 0, SCREENW, TOP, BACKGROUND);
    FILL(0, TOP, SCREENW, SCREENH - TOP, FLOOR);
    const int32_t END = TEXT(4, 4, GAME.NAME, INK);
    TEXT(END + 8, 4, "GEMS " + std::to_string(GAME.GEMS), INK);
    // With one digit the text is 5 characters, 40 pixels, which leaves 4 free at the right edge.
    if (GAME.PADS > 0) TEXT(SCREENW - 44, 4, "PAD " + std::to_string(GAME.PADS), INK);
    for (const GEMSPOT& G : GEMSPOTS) {
        if (!G.TAKEN) FILL(G.X, G.Y, 6, 6, GEM);
    }
    FILL(static_cast<int32_t>(GAME.X), static_cast<int32_t>(GAME.Y), PLAYERSIZE, PLAYERSIZE, PLAYER);
    // The total comes from the array, so adding a gem spot also raises the goal.
    if (GAME.GEMS == static_cast<int32_t>(GEMSPOTS.size())) TEXT(110, 96, "WELL DONE!", INK);
}

// The way the player wants to go on one axis, -1 to 1: keys, d-pad and the stick together.
double WANT(KEY LESS, KEY MORE, PADBUTTON PADLESS, PADBUTTON PADMORE, PADAXIS STICK) {
    double D = 0.0;
    if (ISTRUE(KEYDOWN(LESS)) || ISTRUE(PADBUTTONDOWN(1, PADLESS))) D -= 1.0;
    if (ISTRUE(KEYDOWN(MORE)) || ISTRUE(PADBUTTONDOWN(1, PADMORE))) D += 1.0;
    // Opposite keys cancel out. A key and the stick together are no faster than either at full:
    // 1.0 + 0.5 is cut to 1.0.
    return std::clamp(D + PADAXISVALUE(1, STICK), -1.0, 1.0);
}

void COLLECT() {
    for (GEMSPOT& G : GEMSPOTS) {
        // The two squares must overlap on both axes; sharing just an edge is not enough, as the
        // comparisons are strict.
        const bool TOUCHING = !G.TAKEN && GAME.X < G.X + 6 && G.X < GAME.X + PLAYERSIZE && GAME.Y < G.Y + 6 &&
                              G.Y < GAME.Y + PLAYERSIZE;
        if (!TOUCHING) continue;
        // Marks the gem so that later frames neither draw it nor count it again.
        G.TAKEN = true;
        ++GAME.GEMS;
        (void)PADRUMBLE(1, 0.3f, 0.6f, 0.15f);  // a pad without motors just stays still
    }
}

void PLAY_ONFRAME(float ELAPSED, INPUTEVENT, EVENT&) {
    if (ISTRUE(KEYPRESSED(KEY::ESCAPE)) || ISTRUE(PADBUTTONPRESSED(1, PADBUTTON::START))) {
        SHUTDOWN(BOOLEAN::FALSE);
        return;
    }
    GAME.PADS = PADCOUNT();
    // Scaling by the elapsed time keeps the walking speed independent of the frame rate.
    const double STEP = SPEED * ELAPSED;
    GAME.X = std::clamp(GAME.X + STEP * WANT(KEY::LEFT, KEY::RIGHT, PADBUTTON::DPADLEFT, PADBUTTON::DPADRIGHT,
                                             PADAXIS::LEFTX), 0.0, double{SCREENW - PLAYERSIZE});
    // The upper limit is TOP rather than 0, which keeps the player out of the status bar.
    GAME.Y = std::clamp(GAME.Y + STEP * WANT(KEY::UP, KEY::DOWN, PADBUTTON::DPADUP, PADBUTTON::DPADDOWN,
                                             PADAXIS::LEFTY), double{TOP}, double{SCREENH - PLAYERSIZE});
    // Runs after both axes have moved, so gems are tested against the position about to be
    // painted.
    COLLECT();
    REPAINT();
}

void ONINIT() {
    GAME.X = STARTX;
    GAME.Y = STARTY;
    GAMEPADS(BOOLEAN::TRUE);
    NAMESCREEN = NEWGAMESCREEN();
    GAMESCREENS[NAMESCREEN].ONSHOW += NAME_ONSHOW;
    GAMESCREENS[NAMESCREEN].ONPAINT += NAME_ONPAINT;
    GAMESCREENS[NAMESCREEN].ONFRAME += NAME_ONFRAME;
    PLAYSCREEN = NEWGAMESCREEN();
    GAMESCREENS[PLAYSCREEN].ONPAINT += PLAY_ONPAINT;
    GAMESCREENS[PLAYSCREEN].ONFRAME += PLAY_ONFRAME;
    SHOW(NAMESCREEN);
}

}  // namespace

// Refers to the live state, so values read through it change as the game runs.
const STATE& GAMESTATE() { return GAME; }

int RUN() {
    // Registered before INITIALIZE is called, since ONINIT is what creates and shows the screens.
    ONINITIALIZE += ONINIT;
    gfx_set_title("Orvex top-down example");
    if (!ISTRUE(INITIALIZE(SCREENW, SCREENH, BOOLEAN::FALSE, 0))) {
        std::fprintf(stderr, "topdown: no window (%s)\n", gfx_error());
        return 1;
    }
    return 0;
}

}  // namespace TOPDOWN
