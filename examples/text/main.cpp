// A title screen drawn with text: a shaped heading, a wrapped paragraph, a
// right-to-left line and lines in three more scripts from TrueType fonts,
// and a score counter and a blinking prompt in the built-in font. Space
// starts the score counting, Escape quits.
//
// The scalable fonts are Debian's (fonts-dejavu-core, fonts-freefont-ttf);
// without them every line is drawn with the built-in font instead.
#include <ORVEX.h>

#include <cstdio>

using namespace ORVEX;

namespace {

const char* const HEADINGFONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const BODYFONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const DEVANAGARIFONT = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";  // DejaVu has no Devanagari

const char* const PARAGRAPH =
    "Steer your raft down the fjord, fish the floating lanterns out of the water and keep clear of the "
    "whirlpools. Every lantern is worth ten points; a whole row of them doubles the score.";
// "Hello, world" in Arabic and Hebrew: a right-to-left line
const char* const RIGHTTOLEFT = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7"
                                "\xD9\x84\xD9\x85 \xE2\x80\x94 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                                "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
// Russian, Greek and Hindi greetings: Devanagari comes from the fallback face
const char* const GREETINGS = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\xB7 \xCE\x93\xCE\xB5\xCE\xB9"
                              "\xCE\xAC \xCF\x83\xCE\xBF\xCF\x85 \xC2\xB7 \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8"
                              "\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t GOLD = 0xFFFFD24Au;
constexpr uint32_t MIST = 0xFFBFD8F0u;
constexpr uint32_t SHADOW = 0x80000000u;

int32_t TITLESCREEN = 0;
GRAPHICS::BITMAP BACKGROUND;
GRAPHICS::BITMAP PROMPT;  // "PRESS SPACE", made once and blended like any image
TEXT::FONT HEADING, BODY, PIXELS;
bool COUNTING = false;
int32_t SCORE = 0;
float CLOCK = 0.0f;      // seconds the screen has been up
float COUNTDUE = 0.0f;   // seconds until the score next goes up

// A night-sky gradient, made once.
void MAKEBACKGROUND() {
    BACKGROUND.CREATE(WIDTH, HEIGHT, 0, 32);
    for (int32_t Y = 0; Y < HEIGHT; ++Y) {
        const auto R = static_cast<uint32_t>(10 + Y * 30 / HEIGHT);
        const auto G = static_cast<uint32_t>(20 + Y * 50 / HEIGHT);
        const auto B = static_cast<uint32_t>(60 + Y * 90 / HEIGHT);
        for (int32_t X = 0; X < WIDTH; ++X) BACKGROUND.PIXEL({X, Y}, 0xFF000000u | R << 16 | G << 8 | B);
    }
}

void LOADFONTS() {
    PIXELS.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    if (!ISTRUE(HEADING.LOADFROMFILE(HEADINGFONT))) HEADING.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    if (!ISTRUE(BODY.LOADFROMFILE(BODYFONT))) BODY.LOADBUILTIN(TEXT::BUILTINFONT::TALL);
    TEXT::FONT DEVANAGARI;
    if (ISTRUE(DEVANAGARI.LOADFROMFILE(DEVANAGARIFONT))) BODY.ADDFALLBACK(DEVANAGARI);
}

// ---- Screen events ---------------------------------------------------------------

void TITLE_ONPAINT(GRAPHICS::BITMAP& DEST) {
    BACKGROUND.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);

    const TEXT::TEXTLAYOUT CENTERED{WIDTH, TEXT::ALIGN::CENTER, 0};
    HEADING.DRAWTEXT(DEST, 3, 73, "Waves of Fire", 56, SHADOW, CENTERED);
    HEADING.DRAWTEXT(DEST, 0, 70, "Waves of Fire", 56, GOLD, CENTERED);

    const TEXT::TEXTLAYOUT BLOCK{520, TEXT::ALIGN::LEFT, 4};
    BODY.DRAWTEXT(DEST, 60, 160, PARAGRAPH, 17, MIST, BLOCK);
    const int32_t BELOW = 160 + BODY.MEASURE(PARAGRAPH, 17, BLOCK).HEIGHT + 24;
    BODY.DRAWTEXT(DEST, 60, BELOW, RIGHTTOLEFT, 22, WHITE, {520, TEXT::ALIGN::RIGHT, 0});
    BODY.DRAWTEXT(DEST, 0, BELOW + 40, GREETINGS, 20, MIST, CENTERED);

    char LINE[32];
    std::snprintf(LINE, sizeof LINE, "SCORE %06d", static_cast<int>(SCORE));
    PIXELS.DRAWTEXT(DEST, 16, 12, LINE, 32, WHITE);
    PIXELS.DRAWTEXT(DEST, 0, 12, "HI 012500", 32, GOLD, {WIDTH - 16, TEXT::ALIGN::RIGHT, 0});

    // the prompt blinks until Space is pressed
    if (!COUNTING && static_cast<int32_t>(CLOCK * 2.0f) % 2 == 0) {
        PROMPT.DRAWTO(DEST, (WIDTH - static_cast<int32_t>(PROMPT.WIDTH())) / 2, 410, 0, 0, 0, 0,
                      GRAPHICS::RASTEROP::ALPHA);
    }
}

void TITLE_ONFRAME(float ELAPSED, ENGINE::INPUTEVENT KIND, ENGINE::EVENT& E) {
    const bool SHOWN = static_cast<int32_t>(CLOCK * 2.0f) % 2 == 0;
    CLOCK += ELAPSED;
    if (SHOWN != (static_cast<int32_t>(CLOCK * 2.0f) % 2 == 0)) ENGINE::REPAINT();
    if (KIND == ENGINE::INPUTEVENT::KEYPRESS) {
        if (E.SCANCODE == 1) (void)ENGINE::SHUTDOWN(BOOLEAN::FALSE);  // Escape
        if (E.SCANCODE == 57 && !COUNTING) {                           // Space
            COUNTING = true;
            ENGINE::REPAINT();
        }
    }
    if (!COUNTING) return;
    COUNTDUE -= ELAPSED;
    while (COUNTDUE <= 0.0f) {  // ten points every tenth of a second
        SCORE += 10;
        COUNTDUE += 0.1f;
        ENGINE::REPAINT();
    }
}

// ---- Initialization ----------------------------------------------------------------

void GAME_ONINITIALIZE() {
    MAKEBACKGROUND();
    LOADFONTS();
    PIXELS.RENDERTEXT(PROMPT, "PRESS SPACE", 32, GOLD);
    TITLESCREEN = ENGINE::NEWGAMESCREEN();
    ENGINE::GAMESCREENS[TITLESCREEN].ONPAINT += TITLE_ONPAINT;
    ENGINE::GAMESCREENS[TITLESCREEN].ONFRAME += TITLE_ONFRAME;
    ENGINE::SHOW(TITLESCREEN);
}

}  // namespace

int main() {
    ENGINE::ONINITIALIZE += GAME_ONINITIALIZE;
    gfx_set_title("Orvex text example");
    const bool RAN = ENGINE::INITIALIZE(WIDTH, HEIGHT, BOOLEAN::FALSE, 0) == BOOLEAN::TRUE;
    if (!RAN) std::fprintf(stderr, "text: no window (%s)\n", gfx_error());
    // ---- De-initialization: the game has ended; release what it made
    BACKGROUND.DESTROY();
    PROMPT.DESTROY();
    HEADING.DESTROY();
    BODY.DESTROY();
    PIXELS.DESTROY();
    return RAN ? 0 : 1;
}
