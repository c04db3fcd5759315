// The bouncing-ball demo: a tinted ball falls under gravity and bounces off
// the edges of a 640 x 480 window; the left mouse button picks it up, and
// letting go throws it. Escape or closing the window ends the demo.
//
// It reads images/cursor.png, images/background.png and images/ball.png from
// the working directory (run it from demo/). The game keeps its state in
// globals because the engine's handlers are plain functions.
#include <ORVEX.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

using namespace ORVEX;
using ORVEX::GRAPHICS::BITMAP;

// ---- State -----------------------------------------------------------------------------

/// The ball. RECT.X and RECT.Y are where the image's top-left pixel goes;
/// RECT.W and RECT.H are the size that is hit by the pointer and bounces,
/// smaller than the image, whose right and bottom edges hold only its shadow.
struct BALL {
    MATH::RECT RECT{0, 0, 0, 0};
    BITMAP IMAGE;
    BOOLEAN HOVERED = BOOLEAN::FALSE;
    BOOLEAN DRAGGING = BOOLEAN::FALSE;
    MATH::POINTF VELOCITY{0.0, 0.0};  // pixels per second, positive Y downwards

    BALL() = default;
    ~BALL() { IMAGE.DESTROY(); }
    BALL(const BALL&) = delete;
    BALL& operator=(const BALL&) = delete;
};

int32_t MAINSCREEN = 0;
BITMAP BMPCURSOR;
BITMAP BMPBACKGROUND;
BALL THEBALL;
float GRAVITY = 20.0f;     // added to the vertical speed on every simulated frame
float RESTITUTION = 0.7f;  // share of the speed kept by a bounce
float FRICTION = 0.9f;     // factor on the horizontal speed at every floor contact

namespace {

constexpr uint8_t RESTINGALPHA = 205;  // the ball's opacity while the pointer is elsewhere
constexpr uint8_t HOVERALPHA = 255;
constexpr uint32_t HITALPHA = 30;      // pixels this transparent or more do not count as the ball

// Nearest integer, halves to even, kept inside the 32-bit range so that a
// wild time step cannot overflow a coordinate.
int32_t NEAREST(double V) {
    if (std::isnan(V)) return 0;
    constexpr double LOW = std::numeric_limits<int32_t>::min();
    constexpr double HIGH = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::nearbyint(V), LOW, HIGH));
}

// Where a box of SIZE at POS comes to rest on a line of LENGTH pixels, which
// it may touch at either end but not leave. In 64 bits: a drag may move the
// ball by any 32-bit distance, and the sum must not wrap round.
int32_t INSIDE(int64_t POS, int32_t SIZE, int32_t LENGTH) {
    if (POS < 0) return 0;
    if (POS + SIZE > LENGTH) return LENGTH - SIZE;
    return static_cast<int32_t>(POS);
}

void MOVEWITHPOINTER(const ENGINE::EVENT& E) {
    const ENGINE::RESOLUTION& SCREEN = ENGINE::SCREENRESOLUTION;
    MATH::RECT& R = THEBALL.RECT;
    R.X = INSIDE(int64_t{R.X} + E.DX, R.W, SCREEN.WIDTH);
    R.Y = INSIDE(int64_t{R.Y} + E.DY, R.H, SCREEN.HEIGHT);
    // the last move sets the speed the ball is thrown with
    THEBALL.VELOCITY = {2.0 * E.DX, 2.0 * E.DY};
    ENGINE::REPAINT();
}

void UPDATEHOVER() {
    const BOOLEAN OVER = ENGINE::MOUSEOVEROBJECT(THEBALL.IMAGE, THEBALL.RECT, ENGINE::TESTTYPE::ALPHAVALUE, HITALPHA);
    if (ISTRUE(OVER) && !ISTRUE(THEBALL.HOVERED)) {
        THEBALL.HOVERED = BOOLEAN::TRUE;
        THEBALL.IMAGE.ALPHA(HOVERALPHA);
        ENGINE::REPAINT();
    } else if (!ISTRUE(OVER) && ISTRUE(THEBALL.HOVERED)) {
        THEBALL.HOVERED = BOOLEAN::FALSE;
        THEBALL.IMAGE.ALPHA(RESTINGALPHA);
        ENGINE::REPAINT();
    }
}

// One step of the free ball. Gravity is added once per frame, whatever the
// frame's length; the position moves by speed times the frame's length.
void SIMULATE(float FELAPSED) {
    const ENGINE::RESOLUTION& SCREEN = ENGINE::SCREENRESOLUTION;
    MATH::RECT& R = THEBALL.RECT;
    MATH::POINTF& V = THEBALL.VELOCITY;
    V.Y += GRAVITY;
    R.Y = NEAREST(R.Y + V.Y * FELAPSED);
    R.X = NEAREST(R.X + V.X * FELAPSED);
    // 64 bits: after a clock jump the position may stand at the 32-bit limit
    if (int64_t{R.Y} + R.H > SCREEN.HEIGHT) {  // floor
        R.Y = SCREEN.HEIGHT - R.H;
        V.Y = V.Y * -RESTITUTION;
        V.X = V.X * FRICTION;
    }
    // walls; there is no ceiling, a ball thrown high comes back down
    if (R.X < 0 || int64_t{R.X} + R.W > SCREEN.WIDTH) {
        R.X = R.X < 0 ? 0 : SCREEN.WIDTH - R.W;
        // a wall gives back twice the floor's share: the ball leaves it faster
        V.X = V.X * -RESTITUTION * 2.0;
    }
    ENGINE::REPAINT();
}

}  // namespace

// ---- Handlers ---------------------------------------------------------------------------

void MAINSCREEN_ONSHOW() {
    // a picture that cannot be read leaves its bitmap empty and the demo runs on
    BMPCURSOR.LOADFROMFILE("images/cursor.png", 0, 0, 0, 0);
    BMPBACKGROUND.LOADFROMFILE("images/background.png", 0, 0, 0, 0);
    THEBALL.IMAGE.LOADFROMFILE("images/ball.png", 0, 0, 0, 0);

    COLOR::RGBTRIPLE TINT(-30, 60, -30, 255);
    THEBALL.IMAGE.APPLYFILTER(GRAPHICS::BITMAPFILTER::GRAYSCALE, nullptr, nullptr);
    THEBALL.IMAGE.APPLYFILTER(GRAPHICS::BITMAPFILTER::COLOROFFSET, &TINT, nullptr);
    // with the pixels final, save their alpha so that fading stays exact
    THEBALL.IMAGE.PRESERVEALPHACHANNEL();
    THEBALL.IMAGE.ALPHA(RESTINGALPHA);
    THEBALL.HOVERED = BOOLEAN::FALSE;

    const auto IMAGEW = static_cast<int32_t>(THEBALL.IMAGE.WIDTH());
    const auto IMAGEH = static_cast<int32_t>(THEBALL.IMAGE.HEIGHT());
    THEBALL.RECT.X = NEAREST((ENGINE::SCREENRESOLUTION.WIDTH - IMAGEW) / 2.0);
    THEBALL.RECT.Y = 0;
    THEBALL.RECT.W = IMAGEW - 7;
    THEBALL.RECT.H = IMAGEH - 9;

    ENGINE::SETCURSOR(&BMPCURSOR, 5, 5);
    ENGINE::SHOWCURSOR();
}

void MAINSCREEN_ONPAINT(BITMAP& DEST) {
    BMPBACKGROUND.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::ALPHA, nullptr, nullptr);
    THEBALL.IMAGE.DRAWTO(DEST, THEBALL.RECT.X, THEBALL.RECT.Y, 0, 0, 0, 0, GRAPHICS::RASTEROP::ALPHA, nullptr, nullptr);
}

void MAINSCREEN_ONFRAME(float FELAPSED, ENGINE::INPUTEVENT EINPUTEVENT, ENGINE::EVENT& EVENTDATA) {
    using ENGINE::INPUTEVENT;
    switch (EINPUTEVENT) {
        case INPUTEVENT::KEYPRESS:
            if (EVENTDATA.SCANCODE == 1) (void)ENGINE::SHUTDOWN(BOOLEAN::FALSE);  // Escape
            if (EVENTDATA.SCANCODE == 88) (void)GRAPHICS::SAVENUMBEREDSCREENSHOT("screenshot-");  // F12
            break;
        case INPUTEVENT::MOUSEMOVE:
            if (ISTRUE(THEBALL.DRAGGING)) {
                MOVEWITHPOINTER(EVENTDATA);
            } else {
                UPDATEHOVER();
            }
            break;
        case INPUTEVENT::MOUSEBUTTONPRESS:
            if (EVENTDATA.BUTTON == 1 && ISTRUE(THEBALL.HOVERED)) THEBALL.DRAGGING = BOOLEAN::TRUE;
            break;
        case INPUTEVENT::MOUSEBUTTONRELEASE:
            if (EVENTDATA.BUTTON == 1) THEBALL.DRAGGING = BOOLEAN::FALSE;  // thrown with the last drag speed
            break;
        default:
            break;
    }
    // The first test compares with the screen's width: in a window wider than
    // it is high it always holds, so a free ball is simulated on every frame.
    const bool MOVING = int64_t{THEBALL.RECT.Y} + THEBALL.RECT.H < ENGINE::SCREENRESOLUTION.WIDTH ||
                        THEBALL.VELOCITY.Y > 0 || THEBALL.VELOCITY.X > 0;
    if (!ISTRUE(THEBALL.DRAGGING) && MOVING) SIMULATE(FELAPSED);
}

void GAME_ONINITIALIZE() {
    MAINSCREEN = ENGINE::NEWGAMESCREEN();
    ENGINE::GAMESCREENEVENTS& SCREEN = ENGINE::GAMESCREENS[MAINSCREEN];
    SCREEN.ONSHOW += MAINSCREEN_ONSHOW;
    SCREEN.ONFRAME += MAINSCREEN_ONFRAME;
    SCREEN.ONPAINT += MAINSCREEN_ONPAINT;
    // the whole demo runs inside this call: it starts the main loop
    ENGINE::SHOW(MAINSCREEN, ENGINE::TRANSITIONEFFECT::HORISONTALSTRIPES, ENGINE::TRANSITIONDIRECTION::FROMLEFT,
                 EFFECT::EASING::BACKOUT, 0.7f);
}

// ---- Start-up ---------------------------------------------------------------------------

/// Start-up hook, run before the entry point: the game begins when the engine
/// has initialised.
void MODULE() { ENGINE::ONINITIALIZE += GAME_ONINITIALIZE; }

namespace {
const struct STARTUP {
    STARTUP() { MODULE(); }
} RUNMODULE;
}  // namespace

int main() {
    gfx_set_title("OrvexGameEngine demo");
    // flag 4: the user cannot switch the window to full screen
    if (!ISTRUE(ENGINE::INITIALIZE(640, 480, BOOLEAN::FALSE, 4))) {
        std::fprintf(stderr,
                     "OrvexGameEngine demo: cannot open a 640x480 window (%s); without a display, run it under a "
                     "virtual one: xvfb-run -a <this program>\n",
                     gfx_error());
    }
    return 1;  // the demo always ends with status 1
}
