// Sound: a ball bounces in a box. Every impact plays a bounce whose volume
// follows how hard the ball hit and whose pan follows where it hit; two music
// tracks loop underneath and cross-fade every eight seconds (or on Space).
//
//     Space  cross-fade to the other track now
//     M      music on and off (the MUSIC group's volume)
//     P      pause and resume the effects (the EFFECTS group)
//     Esc    quit
//
// The sounds are made by tools/make-example-sounds.cpp when the example is
// built; run it with `cmake --build --preset release --target run_example_sound`.
// Without a sound device the game runs silently and says so in one line.
#include <ORVEX.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef ORVEX_EXAMPLE_HEADLESS
#include <orvex/HEADLESS.h>
#endif

using namespace ORVEX;

namespace {

constexpr int32_t WIDTH = 320;
constexpr int32_t HEIGHT = 240;
constexpr int32_t RADIUS = 10;

AUDIO::SOUND BOUNCE;
AUDIO::MUSIC CALM, CHASE;
AUDIO::VOICE TRACK;  // the music playing now
bool CALMNOW = true;
double SINCESWITCH = 0.0;

GRAPHICS::BITMAP BACKGROUND, BALLIMAGE;
struct {
    double X = 60, Y = 40, VX = 150, VY = 0;
} BALL;

int64_t BOUNCES = 0;
int64_t CROSSFADES = 0;

// ---- Sound -----------------------------------------------------------------------------

// An impact at SPEED pixels per second where the ball is now.
void IMPACT(double SPEED) {
    const auto VOLUME = static_cast<float>(std::clamp(SPEED / 450.0, 0.05, 1.0));
    const auto PAN = static_cast<float>(BALL.X / WIDTH * 2.0 - 1.0);
    BOUNCE.PLAY({.VOLUME = VOLUME, .PAN = PAN, .PITCH = 0.9f + 0.2f * VOLUME});
    ++BOUNCES;
}

void SWITCHMUSIC() {
    TRACK = AUDIO::CROSSFADE(TRACK, CALMNOW ? CHASE : CALM, 2.0f, EFFECT::EASING::EASEINOUT);
    CALMNOW = !CALMNOW;
    SINCESWITCH = 0.0;
    ++CROSSFADES;
}

// ---- The game ----------------------------------------------------------------------------

void MOVE(double DT) {
    BALL.VY += 700.0 * DT;  // gravity
    BALL.X += BALL.VX * DT;
    BALL.Y += BALL.VY * DT;
    if (BALL.X < RADIUS || BALL.X > WIDTH - RADIUS) {
        BALL.X = std::clamp(BALL.X, double{RADIUS}, double{WIDTH - RADIUS});
        IMPACT(std::fabs(BALL.VX));
        BALL.VX = -BALL.VX * 0.9;
    }
    if (BALL.Y > HEIGHT - RADIUS) {
        BALL.Y = HEIGHT - RADIUS;
        if (BALL.VY > 40.0) IMPACT(BALL.VY);
        BALL.VY = -BALL.VY * 0.8;
        // a ball that has come to rest is thrown up again
        if (std::fabs(BALL.VY) < 60.0) {
            BALL.VY = -380.0 - 120.0 * sys_random(1);
            BALL.VX = (sys_random(1) < 0.5 ? -1.0 : 1.0) * (90.0 + 160.0 * sys_random(1));
        }
    }
}

void MAIN_ONFRAME(float ELAPSED, ENGINE::INPUTEVENT KIND, ENGINE::EVENT& E) {
    const double DT = std::min(static_cast<double>(ELAPSED), 0.05);
    MOVE(DT);
    SINCESWITCH += DT;
    if (SINCESWITCH > 8.0) SWITCHMUSIC();
    if (KIND == ENGINE::INPUTEVENT::KEYPRESS) {
        switch (E.SCANCODE) {
            case 1: ENGINE::SHUTDOWN(BOOLEAN::FALSE); break;  // Esc
            case 57: SWITCHMUSIC(); break;                       // Space
            case 50:                                             // M
                AUDIO::GROUPVOLUME(AUDIO::GROUP::MUSIC, AUDIO::GROUPVOLUME(AUDIO::GROUP::MUSIC) > 0 ? 0.0f : 1.0f);
                break;
            case 25:  // P
                if (ISTRUE(AUDIO::GROUPPAUSED(AUDIO::GROUP::EFFECTS))) {
                    AUDIO::RESUMEGROUP(AUDIO::GROUP::EFFECTS);
                } else {
                    AUDIO::PAUSEGROUP(AUDIO::GROUP::EFFECTS);
                }
                break;
            default: break;
        }
    }
    ENGINE::REPAINT();
}

void MAIN_ONPAINT(GRAPHICS::BITMAP& DEST) {
    BACKGROUND.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, GRAPHICS::RASTEROP::PSET);
    BALLIMAGE.DRAWTO(DEST, static_cast<int32_t>(BALL.X) - RADIUS, static_cast<int32_t>(BALL.Y) - RADIUS, 0, 0, 0, 0,
                     GRAPHICS::RASTEROP::ALPHA);
}

void MAKEPICTURES() {
    BACKGROUND.CREATE(WIDTH, HEIGHT, 0xFF1C2434u, 32);
    BALLIMAGE.CREATE(2 * RADIUS, 2 * RADIUS, 0x00000000u, 32);
    for (int32_t Y = 0; Y < 2 * RADIUS; ++Y) {
        for (int32_t X = 0; X < 2 * RADIUS; ++X) {
            const double DX = X + 0.5 - RADIUS, DY = Y + 0.5 - RADIUS;
            if (DX * DX + DY * DY <= RADIUS * RADIUS) BALLIMAGE.PIXEL({X, Y}, 0xFFF0A030u);
        }
    }
}

void GAME_ONINITIALIZE() {
    MAKEPICTURES();
    if (!ISTRUE(BOUNCE.LOADFROMFILE("sounds/bounce.wav")) || !ISTRUE(CALM.OPENFILE("sounds/calm.ogg")) ||
        !ISTRUE(CHASE.OPENFILE("sounds/chase.ogg"))) {
        std::fprintf(stderr, "the sounds are missing: build the example's sounds first\n");
    }
    if (!ISTRUE(AUDIO::OPEN())) std::fprintf(stderr, "%s\n", AUDIO::STATUS().c_str());
    TRACK = CALM.PLAY({.VOLUME = 0.7f, .LOOP = BOOLEAN::TRUE, .GROUP = AUDIO::GROUP::MUSIC});
    const int32_t SCREEN = ENGINE::NEWGAMESCREEN();
    ENGINE::GAMESCREENS[SCREEN].ONFRAME += MAIN_ONFRAME;
    ENGINE::GAMESCREENS[SCREEN].ONPAINT += MAIN_ONPAINT;
    ENGINE::SHOW(SCREEN);
}

#ifdef ORVEX_EXAMPLE_HEADLESS
// The headless run: 12 s of game time, Space pressed after 3 s, and then a
// look at what was heard (ORVEX_EXAMPLE_SOUND_WAV=file.wav keeps it to listen to).
bool HEARDENOUGH() {
    const std::vector<float> OUT = HEADLESS::AUDIOSAMPLES();
    double ENERGY = 0.0, PEAK = 0.0;
    for (const float S : OUT) {
        ENERGY += static_cast<double>(S) * S;
        PEAK = std::max(PEAK, std::fabs(static_cast<double>(S)));
    }
    const double RMS = OUT.empty() ? 0.0 : std::sqrt(ENERGY / static_cast<double>(OUT.size()));
    std::printf("%lld bounces, %lld cross-fades, %.1f s of sound at %.3f RMS, peak %.3f\n",
                static_cast<long long>(BOUNCES), static_cast<long long>(CROSSFADES),
                static_cast<double>(OUT.size()) / 2 / AUDIO::MIXRATE, RMS, PEAK);
    if (const char* KEEP = std::getenv("ORVEX_EXAMPLE_SOUND_WAV")) {
        AUDIO::SAVEWAV(KEEP, OUT.data(), static_cast<int64_t>(OUT.size() / 2), 2, AUDIO::MIXRATE);
    }
    return BOUNCES >= 5 && CROSSFADES >= 2 && RMS > 0.01 && ISTRUE(TRACK.PLAYING());
}
#endif

}  // namespace

int main() {
#ifdef ORVEX_EXAMPLE_HEADLESS
    HEADLESS::CLOSEAFTER(12000);  // 1 ms per turn
    HEADLESS::ONPRESENT([](int64_t TURN) {
        if (TURN == 3000) HEADLESS::PUSHKEY(ENGINE::INPUTEVENT::KEYPRESS, 57, ' ');
    });
#endif
    ENGINE::ONINITIALIZE += GAME_ONINITIALIZE;
    gfx_set_title("Orvex: sound");
    if (!ISTRUE(ENGINE::INITIALIZE(WIDTH, HEIGHT, BOOLEAN::FALSE, 0))) {
        std::fprintf(stderr, "sound: no window (%s)\n", gfx_error());
        return 1;
    }
#ifdef ORVEX_EXAMPLE_HEADLESS
    return HEARDENOUGH() ? 0 : 1;
#else
    return 0;
#endif
}
