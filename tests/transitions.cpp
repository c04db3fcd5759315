// Screen transitions on a small headless screen. Each effect's paint is held
// to a plain model of its rule (whole background first, then the moving
// picture, the zoom one gfx_put per pixel), for chosen animation values and
// for every painted turn of real transitions; then the main loop around it:
// which screen gets which events, the cursor, the pointer, the bitmaps.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using ORVEX::EFFECT::ANIMATION;
using ORVEX::EFFECT::EASING;
using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::RASTEROP;
namespace HL = ORVEX::HEADLESS;
namespace T = ORVEX::ENGINE::TRANSITION;

namespace {

// Odd sizes: the last stripes are thinner, the centre is not on a pixel.
constexpr int32_t W = 37;
constexpr int32_t H = 23;

using PIXELS = std::vector<uint32_t>;

PIXELS PIXELSOF(const gfx_image* IMG) {
    PIXELS OUT;
    const auto BPP = static_cast<uint32_t>(IMG->bpp);
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        for (uint32_t X = 0; X < IMG->width; ++X) {
            uint32_t V = 0;
            std::memcpy(&V, ROW + X * BPP, BPP);
            OUT.push_back(V);
        }
    }
    return OUT;
}

// A picture with every alpha from 0 to 255 and (when asked) some mask-colour
// pixels; red stays below 0x80 so that a red cursor stands out.
BITMAP PATTERN(uint32_t SEED, bool MASK = false, int32_t DEPTH = 32) {
    BITMAP B;
    EXPECT_EQ(B.CREATE(W, H, 0, DEPTH), BOOLEAN::TRUE);
    gfx_image* IMG = B.HANDLE();
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        for (uint32_t X = 0; X < IMG->width; ++X) {
            uint32_t V = (X * 73856093u) ^ (Y * 19349663u) ^ (SEED * 83492791u);
            V = (V ^ (V >> 13)) * 0x5bd1e995u;
            V = (V & 0xFF7FFFFFu) ^ (V >> 24);
            if (MASK && (X + 3 * Y) % 11 == 0) V = (V & 0xFF000000u) | 0xFF00FFu;
            std::memcpy(ROW + X * static_cast<uint32_t>(IMG->bpp), &V, static_cast<size_t>(IMG->bpp));
        }
    }
    return B;
}

int32_t NEAREST(double V) { return static_cast<int32_t>(std::nearbyint(V)); }

// The rule of each effect, drawn the plain way into REF, which holds what
// was on the screen before the paint.
void RULE(TRANSITIONEFFECT E, const std::vector<double>& V, BITMAP& REF, const BITMAP& OLD, const BITMAP& NEW) {
    const auto ZOOM = [&](const BITMAP& BG, const BITMAP& S) {
        BG.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
        const double FX = W / V[2];
        const double FY = H / V[3];
        for (int32_t X = 0; X <= NEAREST(V[2] - 1); ++X) {
            for (int32_t Y = 0; Y <= NEAREST(V[3] - 1); ++Y) {
                const auto SX = static_cast<int32_t>(std::floor(X * FX));
                const auto SY = static_cast<int32_t>(std::floor(Y * FY));
                gfx_put(REF.HANDLE(), static_cast<float>(V[0] + X), static_cast<float>(V[1] + Y), S.HANDLE(), SX, SY,
                        SX, SY, 1, 0, nullptr, nullptr);
            }
        }
    };
    switch (E) {
        case TRANSITIONEFFECT::FADE: {
            OLD.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
            const int32_t A = std::clamp(NEAREST(V[0]), 0, 255);
            gfx_put(REF.HANDLE(), 0, 0, NEW.HANDLE(), 0, 0, W - 1, H - 1, 9, A, nullptr, nullptr);
            break;
        }
        case TRANSITIONEFFECT::SLIDEIN:
            OLD.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
            NEW.DRAWTO(REF, NEAREST(V[0]), NEAREST(V[1]), 0, 0, 0, 0, RASTEROP::PSET);
            break;
        case TRANSITIONEFFECT::SLIDEOUT:
            NEW.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
            OLD.DRAWTO(REF, NEAREST(V[0]), NEAREST(V[1]), 0, 0, 0, 0, RASTEROP::PSET);
            break;
        case TRANSITIONEFFECT::ZOOMIN: ZOOM(OLD, NEW); break;
        case TRANSITIONEFFECT::ZOOMOUT: ZOOM(NEW, OLD); break;
        case TRANSITIONEFFECT::HORISONTALSTRIPES:
            OLD.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
            for (int32_t I = 0; I < (H + 9) / 10; ++I) {
                const float X = static_cast<float>(I % 2 ? V[0] : -V[0]);
                gfx_put(REF.HANDLE(), X, 10.0f * I, NEW.HANDLE(), 0, 10 * I, W - 1, 10 * I + 9, 1, 0, nullptr, nullptr);
            }
            break;
        case TRANSITIONEFFECT::VERTICALSTRIPES:
            OLD.DRAWTO(REF, 0, 0, 0, 0, 0, 0, RASTEROP::ALPHA);
            for (int32_t I = 0; I < (W + 9) / 10; ++I) {
                const float Y = static_cast<float>(I % 2 ? V[0] : -V[0]);
                gfx_put(REF.HANDLE(), 10.0f * I, Y, NEW.HANDLE(), 10 * I, 0, 10 * I + 9, H - 1, 1, 0, nullptr, nullptr);
            }
            break;
        default: FAIL() << "no such effect";
    }
}

struct EFFECTOPS {
    void (*INIT)(EASING, float);
    void (*ONPAINT)(BITMAP&);
    std::unique_ptr<ANIMATION>* ANIM;
};

EFFECTOPS OPSOF(TRANSITIONEFFECT E) {
    switch (E) {
        case TRANSITIONEFFECT::FADE: return {T::FADEEFFECT::INIT, T::FADEEFFECT::ONPAINT, &T::FADEEFFECT::ANIM};
        case TRANSITIONEFFECT::SLIDEIN:
            return {T::SLIDEINEFFECT::INIT, T::SLIDEINEFFECT::ONPAINT, &T::SLIDEINEFFECT::ANIM};
        case TRANSITIONEFFECT::SLIDEOUT:
            return {T::SLIDEOUTEFFECT::INIT, T::SLIDEOUTEFFECT::ONPAINT, &T::SLIDEOUTEFFECT::ANIM};
        case TRANSITIONEFFECT::ZOOMIN: return {T::ZOOMINEFFECT::INIT, T::ZOOMINEFFECT::ONPAINT, &T::ZOOMINEFFECT::ANIM};
        case TRANSITIONEFFECT::ZOOMOUT:
            return {T::ZOOMOUTEFFECT::INIT, T::ZOOMOUTEFFECT::ONPAINT, &T::ZOOMOUTEFFECT::ANIM};
        case TRANSITIONEFFECT::HORISONTALSTRIPES:
            return {T::HSTRIPESEFFECT::INIT, T::HSTRIPESEFFECT::ONPAINT, &T::HSTRIPESEFFECT::ANIM};
        case TRANSITIONEFFECT::VERTICALSTRIPES:
            return {T::VSTRIPESEFFECT::INIT, T::VSTRIPESEFFECT::ONPAINT, &T::VSTRIPESEFFECT::ANIM};
        default: return {nullptr, nullptr, nullptr};
    }
}

std::vector<double> VALUESOF(const ANIMATION& A) {
    std::vector<double> V;
    for (int32_t I = 1; I <= A.NUMVALUES(); ++I) V.push_back(A.VALUE(I));
    return V;
}

// Differences between two pictures, with the first one spelled out.
std::string DIFF(const PIXELS& GOT, const PIXELS& WANT) {
    if (GOT.size() != WANT.size()) return "sizes differ";
    size_t COUNT = 0;
    std::string FIRST;
    for (size_t I = 0; I < GOT.size(); ++I) {
        if (GOT[I] == WANT[I]) continue;
        if (COUNT++ == 0) {
            char TEXT[96];
            std::snprintf(TEXT, sizeof TEXT, " first at (%zu, %zu): %08x, want %08x", I % W, I / W, GOT[I], WANT[I]);
            FIRST = TEXT;
        }
    }
    return COUNT ? std::to_string(COUNT) + " pixels differ;" + FIRST : "";
}

// Sets up a W x H headless screen and the transition pictures.
void SCREENANDPICTURES(int32_t DEPTH = 32) {
    gfx_set_mode(W, H, 32, 1, 0, 0);
    SCREENRESOLUTION = {W, H};
    T::OLDBITMAP = PATTERN(1, false, DEPTH);
    T::NEWBITMAP = PATTERN(2, true, DEPTH);
}

struct PAINTCASE {
    TRANSITIONEFFECT E;
    std::vector<double> V;
};

const PAINTCASE PAINTCASES[] = {
    // alpha: ends, halves to even, overshoot either way
    {TRANSITIONEFFECT::FADE, {0}},
    {TRANSITIONEFFECT::FADE, {127.5}},
    {TRANSITIONEFFECT::FADE, {128.5}},
    {TRANSITIONEFFECT::FADE, {255}},
    {TRANSITIONEFFECT::FADE, {290.2}},
    {TRANSITIONEFFECT::FADE, {-17}},
    // positions: off screen, corners, halves, partly in
    {TRANSITIONEFFECT::SLIDEIN, {W, H}},
    {TRANSITIONEFFECT::SLIDEIN, {-W, 0}},
    {TRANSITIONEFFECT::SLIDEIN, {-10.5, 3.5}},
    {TRANSITIONEFFECT::SLIDEIN, {0.5, -0.5}},
    {TRANSITIONEFFECT::SLIDEIN, {12, -30}},
    {TRANSITIONEFFECT::SLIDEIN, {0, 0}},
    {TRANSITIONEFFECT::SLIDEOUT, {0, 0}},
    {TRANSITIONEFFECT::SLIDEOUT, {-20.5, 7.25}},
    {TRANSITIONEFFECT::SLIDEOUT, {W, -H}},
    // rectangles: both ends, fractional, overshooting, tiny, negative, off screen
    {TRANSITIONEFFECT::ZOOMIN, {W / 2.0 - 1, H / 2.0 - 1, 2, 2}},
    {TRANSITIONEFFECT::ZOOMIN, {0, 0, W, H}},
    {TRANSITIONEFFECT::ZOOMIN, {3.3, 2.7, 20.6, 11.2}},
    {TRANSITIONEFFECT::ZOOMIN, {-4.5, -3.25, W * 1.2, H * 1.1}},
    {TRANSITIONEFFECT::ZOOMIN, {1.5, 0.5, W - 0.5, H + 0.5}},
    {TRANSITIONEFFECT::ZOOMIN, {17, 10, 0.5, 0.4}},
    {TRANSITIONEFFECT::ZOOMIN, {2.5, 1.5, 1.5, 2.5}},
    {TRANSITIONEFFECT::ZOOMIN, {2.99999999, -0.00000001, 20, 11}},  // positions go through float
    {TRANSITIONEFFECT::ZOOMOUT, {10, 8, -3, 5}},
    {TRANSITIONEFFECT::ZOOMOUT, {-100, 40, 50, 50}},
    {TRANSITIONEFFECT::ZOOMOUT, {30.9, 20.9, 80, 80}},
    {TRANSITIONEFFECT::ZOOMOUT, {5.75, 4.125, 6.5, 3.75}},
    // stripes: off, half-way, halves, overshoot, home
    {TRANSITIONEFFECT::HORISONTALSTRIPES, {-W}},
    {TRANSITIONEFFECT::HORISONTALSTRIPES, {-W / 2.0}},
    {TRANSITIONEFFECT::HORISONTALSTRIPES, {-13.5}},
    {TRANSITIONEFFECT::HORISONTALSTRIPES, {3.7}},
    {TRANSITIONEFFECT::HORISONTALSTRIPES, {0}},
    {TRANSITIONEFFECT::VERTICALSTRIPES, {-H}},
    {TRANSITIONEFFECT::VERTICALSTRIPES, {-6.5}},
    {TRANSITIONEFFECT::VERTICALSTRIPES, {2.2}},
    {TRANSITIONEFFECT::VERTICALSTRIPES, {0}},
};

}  // namespace

// Painted into a bitmap and onto the screen (an empty DEST), over a busy
// previous picture so that the ALPHA backgrounds show what they blend with.
TEST(TransitionPaint, EveryEffectMatchesItsRule) {
    SCREENANDPICTURES();
    const BITMAP BEFORE = PATTERN(3);
    for (const PAINTCASE& K : PAINTCASES) {
        SCOPED_TRACE("effect " + std::to_string(static_cast<int>(K.E)) + " at " + std::to_string(K.V[0]));
        const EFFECTOPS OPS = OPSOF(K.E);
        OPS.INIT(EASING::LINEAR, 1.0f);
        ASSERT_EQ((*OPS.ANIM)->NUMVALUES(), static_cast<int32_t>(K.V.size()));
        for (size_t I = 0; I < K.V.size(); ++I) (*OPS.ANIM)->VALUE(static_cast<int32_t>(I + 1), K.V[I]);

        BITMAP REF = BEFORE;
        RULE(K.E, K.V, REF, T::OLDBITMAP, T::NEWBITMAP);
        BITMAP DEST = BEFORE;
        OPS.ONPAINT(DEST);
        EXPECT_EQ(DIFF(PIXELSOF(DEST.HANDLE()), PIXELSOF(REF.HANDLE())), "") << "into a bitmap";

        BITMAP SCREEN;
        BEFORE.DRAWTO(SCREEN, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
        OPS.ONPAINT(SCREEN);
        EXPECT_EQ(DIFF(PIXELSOF(HL::SCREEN()), PIXELSOF(REF.HANDLE())), "") << "onto the screen";
        OPS.ANIM->reset();
    }
}

// Pictures of other depths take the plain gfx_put ways (the ALPHA
// background and the fade's blend need 32 bits and draw nothing there).
TEST(TransitionPaint, EveryEffectOnEightBitPictures) {
    SCREENANDPICTURES(8);
    const BITMAP BEFORE = PATTERN(3, false, 8);
    for (const PAINTCASE& K : PAINTCASES) {
        SCOPED_TRACE("effect " + std::to_string(static_cast<int>(K.E)) + " at " + std::to_string(K.V[0]));
        const EFFECTOPS OPS = OPSOF(K.E);
        OPS.INIT(EASING::LINEAR, 1.0f);
        for (size_t I = 0; I < K.V.size(); ++I) (*OPS.ANIM)->VALUE(static_cast<int32_t>(I + 1), K.V[I]);
        BITMAP REF = BEFORE;
        RULE(K.E, K.V, REF, T::OLDBITMAP, T::NEWBITMAP);
        BITMAP DEST = BEFORE;
        OPS.ONPAINT(DEST);
        EXPECT_EQ(DIFF(PIXELSOF(DEST.HANDLE()), PIXELSOF(REF.HANDLE())), "");
        OPS.ANIM->reset();
    }
}

// A few pictures spelled out, independent of the model above.
TEST(TransitionPaint, WhatTheEffectsShow) {
    SCREENANDPICTURES();
    const BITMAP& OLD = T::OLDBITMAP;
    const BITMAP& NEW = T::NEWBITMAP;
    BITMAP DEST(W, H, 0xFF123456u, 32);

    // stripes half-way: band 1 (rows 10-19) from the left, band 0 from the right
    T::HSTRIPESEFFECT::INIT(EASING::LINEAR, 1.0f);
    T::HSTRIPESEFFECT::ANIM->VALUE(1, -20);
    T::HSTRIPESEFFECT::ONPAINT(DEST);
    EXPECT_EQ(DEST.PIXEL({0, 12}), NEW.PIXEL({20, 12}));
    EXPECT_EQ(DEST.PIXEL({16, 12}), NEW.PIXEL({36, 12}));
    EXPECT_EQ(DEST.PIXEL({20, 3}), NEW.PIXEL({0, 3}));
    EXPECT_EQ(DEST.PIXEL({36, 22}), NEW.PIXEL({16, 22}));  // band 2: the last, 3 rows thick
    EXPECT_NE(DEST.PIXEL({17, 12}), NEW.PIXEL({37 - 20, 12}));  // not yet reached by band 1

    // the fade's end shows only the new picture, except where it has the mask colour
    T::FADEEFFECT::INIT(EASING::LINEAR, 1.0f);
    T::FADEEFFECT::ANIM->VALUE(1, 255);
    T::FADEEFFECT::ONPAINT(DEST);
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const uint32_t N = NEW.PIXEL({X, Y});
            ASSERT_EQ(DEST.PIXEL({X, Y}), (N & 0xFFFFFFu) == 0xFF00FFu ? OLD.PIXEL({X, Y}) : N) << X << "," << Y;
        }
    }
    // and its start only the old one
    T::FADEEFFECT::ANIM->VALUE(1, 0);
    T::FADEEFFECT::ONPAINT(DEST);
    EXPECT_EQ(PIXELSOF(DEST.HANDLE()), PIXELSOF(OLD.HANDLE()));

    // a slide from the bottom-right starts entirely off the screen
    TRANSITION::DIRECTION = TRANSITIONDIRECTION::FROMBOTTOMRIGHT;
    T::SLIDEINEFFECT::INIT(EASING::LINEAR, 1.0f);
    EXPECT_EQ(T::SLIDEINEFFECT::ANIM->VALUE(1), W);
    EXPECT_EQ(T::SLIDEINEFFECT::ANIM->VALUE(2), H);
    T::SLIDEINEFFECT::ONPAINT(DEST);
    EXPECT_EQ(PIXELSOF(DEST.HANDLE()), PIXELSOF(OLD.HANDLE()));

    // the zoom's end is the picture itself; its start a 2 x 2 block at the centre
    T::ZOOMINEFFECT::INIT(EASING::LINEAR, 1.0f);
    T::ZOOMINEFFECT::ONPAINT(DEST);
    EXPECT_EQ(DEST.PIXEL({17, 10}), NEW.PIXEL({0, 0}));  // (17.5, 10.5) lands on (17, 10)
    EXPECT_EQ(DEST.PIXEL({18, 11}), NEW.PIXEL({18, 11}));
    EXPECT_EQ(DEST.PIXEL({18, 10}), NEW.PIXEL({18, 0}));
    for (int32_t I = 1; I <= 4; ++I) T::ZOOMINEFFECT::ANIM->VALUE(I, T::ZOOMINEFFECT::ANIM->ENDVALUE(I));
    T::ZOOMINEFFECT::ONPAINT(DEST);
    EXPECT_EQ(PIXELSOF(DEST.HANDLE()), PIXELSOF(NEW.HANDLE()));
}

TEST(TransitionPaint, StartAndEndValuesAndStripeCounts) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    SCREENRESOLUTION = {W, H};
    struct {
        TRANSITIONDIRECTION DIR;
        double X, Y;
    } const SLIDES[] = {
        {TRANSITIONDIRECTION::FROMLEFT, -W, 0},        {TRANSITIONDIRECTION::FROMRIGHT, W, 0},
        {TRANSITIONDIRECTION::FROMTOP, 0, -H},         {TRANSITIONDIRECTION::FROMBOTTOM, 0, H},
        {TRANSITIONDIRECTION::FROMTOPLEFT, -W, -H},    {TRANSITIONDIRECTION::FROMTOPRIGHT, W, -H},
        {TRANSITIONDIRECTION::FROMBOTTOMLEFT, -W, H},  {TRANSITIONDIRECTION::FROMBOTTOMRIGHT, W, H},
        {static_cast<TRANSITIONDIRECTION>(77), -W, 0},  // unknown: from the left
    };
    for (const auto& S : SLIDES) {
        TRANSITION::DIRECTION = S.DIR;
        T::SLIDEINEFFECT::INIT(EASING::LINEAR, 1.0f);
        T::SLIDEOUTEFFECT::INIT(EASING::LINEAR, 1.0f);
        const ANIMATION& IN = *T::SLIDEINEFFECT::ANIM;
        const ANIMATION& OUT = *T::SLIDEOUTEFFECT::ANIM;
        EXPECT_EQ(std::vector<double>({IN.STARTVALUE(1), IN.STARTVALUE(2), IN.ENDVALUE(1), IN.ENDVALUE(2)}),
                  std::vector<double>({S.X, S.Y, 0, 0}));
        EXPECT_EQ(std::vector<double>({OUT.STARTVALUE(1), OUT.STARTVALUE(2), OUT.ENDVALUE(1), OUT.ENDVALUE(2)}),
                  std::vector<double>({0, 0, -S.X, -S.Y}));
    }
    T::ZOOMINEFFECT::INIT(EASING::LINEAR, 1.0f);
    T::ZOOMOUTEFFECT::INIT(EASING::LINEAR, 1.0f);
    const std::vector<double> SMALL{17.5, 10.5, 2, 2};
    const std::vector<double> FULL{0, 0, W, H};
    for (int32_t I = 1; I <= 4; ++I) {
        const auto K = static_cast<size_t>(I - 1);
        EXPECT_EQ(T::ZOOMINEFFECT::ANIM->STARTVALUE(I), SMALL[K]);
        EXPECT_EQ(T::ZOOMINEFFECT::ANIM->ENDVALUE(I), FULL[K]);
        EXPECT_EQ(T::ZOOMOUTEFFECT::ANIM->STARTVALUE(I), FULL[K]);
        EXPECT_EQ(T::ZOOMOUTEFFECT::ANIM->ENDVALUE(I), SMALL[K]);
    }
    T::FADEEFFECT::INIT(EASING::LINEAR, 1.0f);
    EXPECT_EQ(T::FADEEFFECT::ANIM->ENDVALUE(), 255.0);

    // one stripe per 10 pixels, the last one thinner
    struct {
        int32_t SIZE, STRIPES;
    } const COUNTS[] = {{480, 48}, {605, 61}, {600, 60}, {1, 1}, {10, 1}, {11, 2}, {0, 0}};
    for (const auto& C : COUNTS) {
        SCREENRESOLUTION = {C.SIZE, C.SIZE};
        T::HSTRIPESEFFECT::INIT(EASING::LINEAR, 1.0f);
        T::VSTRIPESEFFECT::INIT(EASING::LINEAR, 1.0f);
        EXPECT_EQ(T::HSTRIPESEFFECT::NUMSTRIPES, C.STRIPES) << C.SIZE;
        EXPECT_EQ(T::VSTRIPESEFFECT::NUMSTRIPES, C.STRIPES) << C.SIZE;
        EXPECT_EQ(T::HSTRIPESEFFECT::ANIM->STARTVALUE(), -C.SIZE);
    }
}

// ---- In the main loop -------------------------------------------------------------

namespace {

// A two-screen game: A is shown at once, and in its third frame it shows B
// through the transition under test. Everything is recorded per turn.
struct GAMELOG {
    int32_t A = -1, B = -1;
    BITMAP PA, PB;
    std::vector<int64_t> AFRAMES, BFRAMES;
    struct PAINT {
        int64_t TURN;
        std::vector<double> VALUES, ENDS;
        BOOLEAN CURSOR;
    };
    std::vector<PAINT> PAINTS;  // paints of the transition screen
    std::vector<PIXELS> SCREENS{PIXELS()};  // SCREENS[N]: the screen presented in turn N
    int64_t SHOWTURN = 0;
};
GAMELOG G;

struct LOOPCASE {
    TRANSITIONEFFECT E;
    TRANSITIONDIRECTION DIR;
    EASING EASE;
    float DURATION;
};
LOOPCASE RUNNING;

void PrintTo(const LOOPCASE& K, std::ostream* OUT) {
    *OUT << "effect " << static_cast<int>(K.E) << ", direction " << static_cast<int>(K.DIR) << ", easing "
         << static_cast<int>(K.EASE) << ", " << K.DURATION << " s";
}

int64_t TURN() { return HL::PRESENTS() + 1; }

void RUNTWOSCREENGAME(const LOOPCASE& K, bool FIRSTSCREEN = false) {
    RUNNING = K;
    HL::WARPEVENTS(false);
    static bool FIRST = false;
    FIRST = FIRSTSCREEN;
    HL::ONPRESENT([](int64_t N) {
        G.SCREENS.push_back(PIXELSOF(HL::SCREEN()));
        if (N == 200) HL::PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    });
    ONINITIALIZE += [] {
        G.PA = PATTERN(11);
        G.PB = PATTERN(12, true);
        G.A = NEWGAMESCREEN();
        G.B = NEWGAMESCREEN();
        GAMESCREENS[G.A].ONPAINT += [](BITMAP& DEST) { G.PA.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, RASTEROP::PSET); };
        GAMESCREENS[G.B].ONPAINT += [](BITMAP& DEST) { G.PB.DRAWTO(DEST, 0, 0, 0, 0, 0, 0, RASTEROP::PSET); };
        GAMESCREENS[G.A].ONFRAME += [](float, INPUTEVENT, EVENT&) {
            G.AFRAMES.push_back(TURN());
            if (G.AFRAMES.size() == 3) {
                G.SHOWTURN = TURN();
                SHOW(G.B, RUNNING.E, RUNNING.DIR, RUNNING.EASE, RUNNING.DURATION);
            }
        };
        GAMESCREENS[G.B].ONFRAME += [](float, INPUTEVENT, EVENT&) { G.BFRAMES.push_back(TURN()); };
        // after the transition's own paint handler
        GAMESCREENS[TRANSITION::TRANSITIONSCREEN].ONPAINT += [](BITMAP&) {
            const std::unique_ptr<ANIMATION>& ANIM = *OPSOF(RUNNING.E).ANIM;
            std::vector<double> ENDS;
            for (int32_t I = 1; ANIM && I <= ANIM->NUMVALUES(); ++I) ENDS.push_back(ANIM->ENDVALUE(I));
            G.PAINTS.push_back({TURN(), ANIM ? VALUESOF(*ANIM) : std::vector<double>{}, ENDS, MOUSECURSORVISIBLE});
        };
        if (FIRST) {
            SHOW(G.B, RUNNING.E, RUNNING.DIR, RUNNING.EASE, RUNNING.DURATION);
        } else {
            SHOW(G.A);
        }
    };
    ASSERT_EQ(INITIALIZE(W, H, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
}

// Every painted turn of the transition against the rule, with the values
// that paint used and the screen of the turn before it.
void EXPECTPAINTSFOLLOWTHERULE(const BITMAP& OLD, const BITMAP& NEW) {
    for (const GAMELOG::PAINT& P : G.PAINTS) {
        ASSERT_FALSE(P.VALUES.empty()) << "turn " << P.TURN;
        BITMAP REF(W, H, 0, 32);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                REF.PIXEL({X, Y}, G.SCREENS[static_cast<size_t>(P.TURN - 1)][static_cast<size_t>(Y * W + X)]);
            }
        }
        RULE(RUNNING.E, P.VALUES, REF, OLD, NEW);
        EXPECT_EQ(DIFF(G.SCREENS[static_cast<size_t>(P.TURN)], PIXELSOF(REF.HANDLE())), "") << "turn " << P.TURN;
    }
}

class TransitionLoop : public ::testing::TestWithParam<LOOPCASE> {};

std::string LOOPNAME(const ::testing::TestParamInfo<LOOPCASE>& INFO) {
    static const char* const NAMES[] = {"none",   "fade",    "slidein",  "slideout",
                                        "zoomin", "zoomout", "hstripes", "vstripes"};
    return std::string(NAMES[static_cast<int>(INFO.param.E)]) + "_easing" +
           std::to_string(static_cast<int>(INFO.param.EASE));
}

}  // namespace

TEST_P(TransitionLoop, PlaysBetweenTheScreensAndHandsOver) {
    const LOOPCASE K = GetParam();
    RUNTWOSCREENGAME(K);
    // A got frames up to the one that showed B; nobody during the transition
    ASSERT_EQ(G.SHOWTURN, 3);
    EXPECT_EQ(G.AFRAMES, (std::vector<int64_t>{1, 2, 3}));
    ASSERT_FALSE(G.BFRAMES.empty());
    const int64_t FIRSTB = G.BFRAMES.front();
    for (size_t I = 0; I < G.BFRAMES.size(); ++I) EXPECT_EQ(G.BFRAMES[I], FIRSTB + static_cast<int64_t>(I));
    // the effect runs about its duration at 1 ms a turn, and paints every
    // turn from the one after the first step to the one before B takes over
    EXPECT_NEAR(static_cast<double>(FIRSTB - G.SHOWTURN), 1000.0 * K.DURATION + 2, 1.0);
    ASSERT_FALSE(G.PAINTS.empty());
    EXPECT_EQ(G.PAINTS.front().TURN, G.SHOWTURN + 2);
    EXPECT_EQ(G.PAINTS.back().TURN, FIRSTB - 1);
    EXPECT_EQ(static_cast<int64_t>(G.PAINTS.size()), FIRSTB - 1 - (G.SHOWTURN + 1));
    // the last painted turn shows the end values, all of them the rule's pictures
    EXPECT_EQ(G.PAINTS.back().VALUES, G.PAINTS.back().ENDS);
    EXPECTPAINTSFOLLOWTHERULE(G.PA, G.PB);
    // B is painted in the turn it takes over; the pictures are gone
    EXPECT_EQ(DIFF(G.SCREENS[static_cast<size_t>(FIRSTB)], PIXELSOF(G.PB.HANDLE())), "");
    EXPECT_EQ(ACTIVEGAMESCREEN, G.B);
    EXPECT_EQ(T::OLDBITMAP.HANDLE(), nullptr);
    EXPECT_EQ(T::NEWBITMAP.HANDLE(), nullptr);
    EXPECT_EQ(*OPSOF(K.E).ANIM, nullptr);
    EXPECT_EQ(EFFECT::LISTCOUNT, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, TransitionLoop,
    ::testing::Values(LOOPCASE{TRANSITIONEFFECT::FADE, TRANSITIONDIRECTION::FROMLEFT, EASING::LINEAR, 0.02f},
                      LOOPCASE{TRANSITIONEFFECT::FADE, TRANSITIONDIRECTION::FROMLEFT, EASING::ELASOUT, 0.02f},
                      LOOPCASE{TRANSITIONEFFECT::SLIDEIN, TRANSITIONDIRECTION::FROMBOTTOMRIGHT, EASING::EASEOUT, 0.02f},
                      LOOPCASE{TRANSITIONEFFECT::SLIDEOUT, TRANSITIONDIRECTION::FROMTOPRIGHT, EASING::BOUNCEOUT, 0.02f},
                      LOOPCASE{TRANSITIONEFFECT::ZOOMIN, TRANSITIONDIRECTION::FROMLEFT, EASING::BACKOUT, 0.03f},
                      LOOPCASE{TRANSITIONEFFECT::ZOOMOUT, TRANSITIONDIRECTION::FROMLEFT, EASING::ELASINOUT, 0.03f},
                      LOOPCASE{TRANSITIONEFFECT::HORISONTALSTRIPES, TRANSITIONDIRECTION::FROMLEFT, EASING::BACKOUT,
                               0.02f},
                      LOOPCASE{TRANSITIONEFFECT::VERTICALSTRIPES, TRANSITIONDIRECTION::FROMLEFT, EASING::EXPOINOUT,
                               0.02f}),
    LOOPNAME);

// The game's first screen slides in over black; with no time at all the
// effect still paints its final picture once.
class FirstScreen : public ::testing::TestWithParam<float> {};

TEST_P(FirstScreen, IsRevealedOverBlack) {
    const float DURATION = GetParam();
    RUNTWOSCREENGAME({TRANSITIONEFFECT::SLIDEIN, TRANSITIONDIRECTION::FROMBOTTOMRIGHT, EASING::LINEAR, DURATION}, true);
    EXPECT_TRUE(G.AFRAMES.empty());
    ASSERT_FALSE(G.PAINTS.empty());
    ASSERT_FALSE(G.BFRAMES.empty());
    // turn 1 steps the effect, turn 2 paints its first picture
    EXPECT_EQ(G.PAINTS.front().TURN, 2);
    EXPECT_EQ(G.PAINTS.back().TURN, G.BFRAMES.front() - 1);
    EXPECT_NEAR(static_cast<double>(G.BFRAMES.front()), 1000.0 * DURATION + 3, 1.0);
    const BITMAP BLACK(W, H, 0xFF000000u, 32);
    if (DURATION > 0) {
        // at its start the new screen stands at (W, H), wholly outside
        EXPECT_EQ(G.PAINTS.front().VALUES, (std::vector<double>{W, H}));
        EXPECT_EQ(G.SCREENS[2], PIXELSOF(BLACK.HANDLE()));
    }
    EXPECTPAINTSFOLLOWTHERULE(BLACK, G.PB);
    EXPECT_EQ(G.SCREENS[static_cast<size_t>(G.BFRAMES.front())], PIXELSOF(G.PB.HANDLE()));
}

INSTANTIATE_TEST_SUITE_P(Durations, FirstScreen, ::testing::Values(0.02f, 0.0f),
                         [](const ::testing::TestParamInfo<float>& INFO) {
                             return INFO.param > 0 ? std::string("timed") : std::string("instant");
                         });

// The software cursor is not drawn during a transition; afterwards it is as
// the game left it, and the pointer stands one pixel up and left.
class Cursor : public ::testing::TestWithParam<bool> {};

TEST_P(Cursor, IsHiddenDuringAndRestoredAfter) {
    static bool SHOWN = false;
    static BITMAP ARROW;
    SHOWN = GetParam();
    ONINITIALIZE += [] {
        ARROW.CREATE(3, 3, 0xFFFF0000u, 32);
        SETCURSOR(&ARROW, 0, 0);
        if (SHOWN) {
            SHOWCURSOR();
        } else {
            HIDECURSOR();
        }
        HL::PUSHWINDOW(WINDOWEVENT::WINDOWMOUSEENTER);
        HL::PUSHMOUSEMOVE(5, 6);
    };
    RUNTWOSCREENGAME({TRANSITIONEFFECT::FADE, TRANSITIONDIRECTION::FROMLEFT, EASING::LINEAR, 0.01f});
    ASSERT_FALSE(G.PAINTS.empty());
    for (const GAMELOG::PAINT& P : G.PAINTS) {
        EXPECT_EQ(P.CURSOR, BOOLEAN::FALSE) << P.TURN;
    }
    EXPECT_EQ(MOUSECURSORVISIBLE, TOBOOLEAN(SHOWN));
    // no cursor on the screen or in the pictures: what the rule gives from them is the screen
    EXPECTPAINTSFOLLOWTHERULE(G.PA, G.PB);
    // B's first paint has the cursor (blended in with ALPHA) only if it was shown
    const size_t AT = 6 * W + 5;
    EXPECT_EQ(G.SCREENS[static_cast<size_t>(G.BFRAMES.front())][AT] != PIXELSOF(G.PB.HANDLE())[AT], SHOWN);
    EXPECT_EQ(HL::POINTER(), std::make_pair(4, 5));
}

INSTANTIATE_TEST_SUITE_P(ShownOrNot, Cursor, ::testing::Bool());

// An effect the engine does not know switches at once, as SHOW without one does.
TEST(TransitionLoop, UnknownEffectSwitchesAtOnce) {
    RUNTWOSCREENGAME({static_cast<TRANSITIONEFFECT>(42), TRANSITIONDIRECTION::FROMLEFT, EASING::LINEAR, 1.0f});
    EXPECT_TRUE(G.PAINTS.empty());
    ASSERT_FALSE(G.BFRAMES.empty());
    EXPECT_EQ(G.BFRAMES.front(), G.SHOWTURN + 1);
    EXPECT_EQ(G.SCREENS[static_cast<size_t>(G.SHOWTURN + 1)], PIXELSOF(G.PB.HANDLE()));
    EXPECT_EQ(T::OLDBITMAP.HANDLE(), nullptr);
    EXPECT_EQ(T::NEWBITMAP.HANDLE(), nullptr);
    EXPECT_EQ(HL::POINTER(), std::make_pair(-2, -2));  // nudged by both SHOWs
}
