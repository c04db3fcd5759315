// Shapes and sprites: a ship from a sprite sheet turns and fires at drifting
// rocks, under a health bar with rounded corners.
//
//   Left / Right   turn the ship (it turns slowly by itself otherwise)
//   Escape         quit
//
// Nothing is loaded from files: the ship's four frames (its flame growing
// and shrinking) are drawn with shapes into one bitmap at start, which then
// serves as the sprite sheet. Every frame then paints the whole scene:
// anti-aliased rocks, bullets with additive trails, the turned ship, and
// the health bar and the gun's cool-down as a pie slice.
#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

using namespace ORVEX;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;
using SHAPES::CANVAS;

namespace {

constexpr int32_t SCREENW = 640, SCREENH = 480;
constexpr int32_t FRAMESIZE = 48;  // one frame of the ship's sheet
constexpr double PI = std::numbers::pi;
constexpr double FIREEVERY = 0.25;  // seconds between shots

struct BULLET {
    double X, Y, VX, VY, LIFE;
};
struct ROCK {
    double X, Y, VX, VY, R, ANGLE, SPIN;
    double SHAPE[8];  // the radius of each corner, times R
};

int32_t MAINSCREEN = 0;
BITMAP SHEETIMAGE;
SPRITES::SPRITESHEET SHEET;
SPRITES::SPRITE SHIP;
SPRITES::FRAMEANIMATION FLAME;
std::vector<BULLET> BULLETS;
std::vector<ROCK> ROCKS;
double HEADING = -90.0;  // degrees, clockwise from the right
int32_t TURNING = 0;     // -1 left, +1 right, 0 on its own
double HEALTH = 1.0;
double COOLDOWN = 0.0;
uint32_t SEED = 20240601u;

double RANDOM() {  // the game's own generator, so that every run is the same
    SEED = SEED * 1664525u + 1013904223u;
    return (SEED >> 8) / 16777216.0;
}

// ---- The sprite sheet, drawn with shapes ----

void DRAWSHIPFRAME(CANVAS& C, int32_t FRAME) {
    const double X = FRAME * FRAMESIZE, Y = 0;  // the ship points right, centred in its frame
    const double FLAMELENGTH[] = {6, 11, 16, 11};
    C.ANTIALIAS(BOOLEAN::TRUE);
    // the flame first, added so that it glows
    C.METHOD(RASTEROP::ADD);
    C.COLOR(0xFFFF9020u);
    const MATH::POINTF FIRE[] = {{X + 12, Y + 19}, {X + 12 - FLAMELENGTH[FRAME], Y + 24}, {X + 12, Y + 29}};
    C.FILLPOLYGON(FIRE, 3);
    C.METHOD(RASTEROP::ALPHA);
    const MATH::POINTF HULL[] = {{X + 42, Y + 24}, {X + 14, Y + 10}, {X + 19, Y + 24}, {X + 14, Y + 38}};
    C.COLOR(0xFF7F8FA8u);
    C.FILLPOLYGON(HULL, 4);
    C.COLOR(0xFFE8F0FFu);
    C.THICKNESS(1.5);
    C.JOIN(SHAPES::LINEJOIN::ROUND);
    C.POLYGON(HULL, 4);
    C.COLOR(0xFF40C0FFu);
    C.FILLELLIPSE(X + 29, Y + 24, 5.0, 3.0);
}

void MAKESHEET() {
    SHEETIMAGE.CREATE(4 * FRAMESIZE, FRAMESIZE, 0x00000000u, 32);
    CANVAS C(SHEETIMAGE);
    for (int32_t F = 0; F < 4; ++F) DRAWSHIPFRAME(C, F);
    SHEET.IMAGE(SHEETIMAGE);
    SHEET.GRID(FRAMESIZE, FRAMESIZE);
    SHIP.FRAME(SHEET, 1);
    SHIP.PIVOT({FRAMESIZE / 2.0, FRAMESIZE / 2.0});
    SHIP.FILTER(SPRITES::SAMPLING::BILINEAR);
    SHIP.SCALE(1.25);
    FLAME.RANGE(1, 4);
    FLAME.PLAY(0.4, EFFECT::EASING::LINEAR, BOOLEAN::TRUE);
}

ROCK NEWROCK() {
    ROCK R{};
    const bool SIDE = RANDOM() < 0.5;
    R.X = SIDE ? -40 : RANDOM() * SCREENW;
    R.Y = SIDE ? RANDOM() * SCREENH : -40;
    const double A = RANDOM() * 2 * PI;
    R.VX = 40 * std::cos(A);
    R.VY = 40 * std::sin(A);
    R.R = 18 + 22 * RANDOM();
    R.SPIN = 60 * (RANDOM() - 0.5);
    for (double& S : R.SHAPE) S = 0.7 + 0.3 * RANDOM();
    return R;
}

void WRAP(double& X, double& Y, double MARGIN) {
    if (X < -MARGIN) X += SCREENW + 2 * MARGIN;
    if (X > SCREENW + MARGIN) X -= SCREENW + 2 * MARGIN;
    if (Y < -MARGIN) Y += SCREENH + 2 * MARGIN;
    if (Y > SCREENH + MARGIN) Y -= SCREENH + 2 * MARGIN;
}

// ---- The turn ----

void STEP(double DT) {
    HEADING += (TURNING ? TURNING * 180.0 : 25.0) * DT;
    COOLDOWN -= DT;
    if (COOLDOWN <= 0) {
        COOLDOWN += FIREEVERY;
        const double A = HEADING * PI / 180;
        BULLETS.push_back({SCREENW / 2 + 26 * std::cos(A), SCREENH / 2 + 26 * std::sin(A), 320 * std::cos(A),
                           320 * std::sin(A), 1.6});
    }
    for (BULLET& B : BULLETS) {
        B.X += B.VX * DT;
        B.Y += B.VY * DT;
        B.LIFE -= DT;
    }
    std::erase_if(BULLETS, [](const BULLET& B) { return B.LIFE <= 0; });
    HEALTH = std::max(0.0, HEALTH - 0.04 * DT);
    for (ROCK& R : ROCKS) {
        R.X += R.VX * DT;
        R.Y += R.VY * DT;
        R.ANGLE += R.SPIN * DT;
        WRAP(R.X, R.Y, 50);
        for (BULLET& B : BULLETS) {
            if (B.LIFE > 0 && std::hypot(B.X - R.X, B.Y - R.Y) < R.R) {
                B.LIFE = 0;
                R.R -= 5;
                HEALTH = std::min(1.0, HEALTH + 0.03);
            }
        }
        if (R.R < 10) R = NEWROCK();
    }
}

// ---- Painting ----

void PAINTROCK(CANVAS& C, const ROCK& R) {
    MATH::POINTF P[8];
    for (int32_t I = 0; I < 8; ++I) {
        const double A = (R.ANGLE + I * 45) * PI / 180;
        P[I] = {R.X + R.R * R.SHAPE[I] * std::cos(A), R.Y + R.R * R.SHAPE[I] * std::sin(A)};
    }
    C.COLOR(0xFF5A4A40u);
    C.FILLPOLYGON(P, 8);
    C.COLOR(0xFFA89080u);
    C.THICKNESS(2.0);
    C.POLYGON(P, 8);
}

void PAINTHUD(CANVAS& C) {
    // the health bar: a dark trough, the filled part, a light rim
    C.COLOR(0xC0202830u);
    C.FILLROUNDRECTANGLE(20.0, 20.0, 204.0, 18.0, 9.0);
    const auto GREEN = static_cast<uint32_t>(200 * HEALTH + 40), RED = static_cast<uint32_t>(220 * (1 - HEALTH) + 30);
    C.COLOR(0xFF000000u | RED << 16 | GREEN << 8 | 0x40u);
    if (HEALTH > 0) C.FILLROUNDRECTANGLE(22.0, 22.0, 200.0 * HEALTH, 14.0, 7.0);
    C.COLOR(0xFFE0E8F0u);
    C.THICKNESS(2.0);
    C.ROUNDRECTANGLE(20.0, 20.0, 204.0, 18.0, 9.0);
    // the gun's cool-down, a slice filling up
    C.COLOR(0x60FFFFFFu);
    C.FILLCIRCLE(250.0, 29.0, 9.0);
    C.COLOR(0xFFFFD040u);
    C.FILLPIE(250.0, 29.0, 9.0, 9.0, -90.0, 360.0 * (1.0 - COOLDOWN / FIREEVERY));
}

void MAIN_ONPAINT(BITMAP& DEST) {
    CANVAS C(DEST);
    C.COLOR(0xFF0A0E1Cu);
    C.FILLRECTANGLE(0, 0, SCREENW, SCREENH);
    C.ANTIALIAS(BOOLEAN::TRUE);
    // a planet with a ring, behind everything
    C.COLOR(0xFF283C78u);
    C.FILLCIRCLE(520.5, 380.25, 70.0);
    C.COLOR(0x90A0B8F0u);
    C.THICKNESS(4.0);
    C.ELLIPSE(520.5, 380.25, 110.0, 24.0);
    for (const ROCK& R : ROCKS) PAINTROCK(C, R);
    // bullets: glowing trails added to the picture, then the shots
    C.METHOD(RASTEROP::ADD);
    C.CAP(SHAPES::LINECAP::ROUND);
    C.THICKNESS(3.0);
    C.COLOR(0xFF603010u);
    for (const BULLET& B : BULLETS) C.LINE(B.X, B.Y, B.X - B.VX * 0.05, B.Y - B.VY * 0.05);
    C.METHOD(RASTEROP::ALPHA);
    C.COLOR(0xFFFFE080u);
    for (const BULLET& B : BULLETS) C.FILLCIRCLE(B.X, B.Y, 2.5);
    SHIP.FRAME(SHEET, FLAME.FRAME());
    SHIP.ANGLE(HEADING);
    SHIP.DRAWTO(DEST, SCREENW / 2.0, SCREENH / 2.0);
    PAINTHUD(C);
}

void MAIN_ONFRAME(float ELAPSED, ENGINE::INPUTEVENT KIND, ENGINE::EVENT& E) {
    using ENGINE::INPUTEVENT;
    if (KIND == INPUTEVENT::KEYPRESS || KIND == INPUTEVENT::KEYRELEASE) {
        const bool DOWN = KIND == INPUTEVENT::KEYPRESS;
        if (E.SCANCODE == 1 && DOWN) (void)ENGINE::SHUTDOWN(BOOLEAN::FALSE);  // Escape
        if (E.SCANCODE == 75) TURNING = DOWN ? -1 : 0;                         // Left
        if (E.SCANCODE == 77) TURNING = DOWN ? 1 : 0;                          // Right
    }
    STEP(std::min(static_cast<double>(ELAPSED), 0.1));
    ENGINE::REPAINT();
}

void GAME_ONINITIALIZE() {
    MAKESHEET();
    for (int32_t I = 0; I < 6; ++I) ROCKS.push_back(NEWROCK());
    MAINSCREEN = ENGINE::NEWGAMESCREEN();
    ENGINE::GAMESCREENS[MAINSCREEN].ONPAINT += MAIN_ONPAINT;
    ENGINE::GAMESCREENS[MAINSCREEN].ONFRAME += MAIN_ONFRAME;
    ENGINE::SHOW(MAINSCREEN, ENGINE::TRANSITIONEFFECT::NONE, ENGINE::TRANSITIONDIRECTION::FROMLEFT,
                 EFFECT::EASING::LINEAR, 0.0f);
}

}  // namespace

int main() {
    ENGINE::ONINITIALIZE += GAME_ONINITIALIZE;
    gfx_set_title("Orvex shapes and sprites");
    if (!ISTRUE(ENGINE::INITIALIZE(SCREENW, SCREENH, BOOLEAN::FALSE, 0))) {
        std::fprintf(stderr, "shapes: no window (%s)\n", gfx_error());
        return 1;
    }
    return 0;
}
