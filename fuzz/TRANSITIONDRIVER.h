// Turns bytes into paints of the seven transition effects: the outgoing and
// incoming pictures at any size and depth (or none), a screen of any size (or
// none), a target that is the screen, a bitmap of its own, or one of the two
// pictures themselves, any direction, and animation values from the easing
// curves at any time or set to anything a curve could return (overshoots,
// the 32-bit limits, infinities, NaN). The fuzz target fuzz_transitions runs
// it, and tests/reliability_transitions.cpp replays the inputs kept under
// tests/data/regress/ (named transitions-*) through it.
#pragma once

#include <orvex/HEADLESS.h>

#include "DRIVERS.h"

namespace ORVEX::FUZZ {

namespace DETAIL {

// The operations of one effect, as the transition machinery calls them.
struct EFFECTCALLS {
    void (*INIT)(EFFECT::EASING, float);
    BOOLEAN (*ONFRAME)(float);
    void (*ONPAINT)(GRAPHICS::BITMAP&);
    std::unique_ptr<EFFECT::ANIMATION>* ANIM;
};

inline const EFFECTCALLS& EFFECTFOR(uint8_t SEL) {
    using namespace ENGINE::TRANSITION;
    static const EFFECTCALLS ALL[] = {
        {FADEEFFECT::INIT, FADEEFFECT::ONFRAME, FADEEFFECT::ONPAINT, &FADEEFFECT::ANIM},
        {SLIDEINEFFECT::INIT, SLIDEINEFFECT::ONFRAME, SLIDEINEFFECT::ONPAINT, &SLIDEINEFFECT::ANIM},
        {SLIDEOUTEFFECT::INIT, SLIDEOUTEFFECT::ONFRAME, SLIDEOUTEFFECT::ONPAINT, &SLIDEOUTEFFECT::ANIM},
        {ZOOMINEFFECT::INIT, ZOOMINEFFECT::ONFRAME, ZOOMINEFFECT::ONPAINT, &ZOOMINEFFECT::ANIM},
        {ZOOMOUTEFFECT::INIT, ZOOMOUTEFFECT::ONFRAME, ZOOMOUTEFFECT::ONPAINT, &ZOOMOUTEFFECT::ANIM},
        {HSTRIPESEFFECT::INIT, HSTRIPESEFFECT::ONFRAME, HSTRIPESEFFECT::ONPAINT, &HSTRIPESEFFECT::ANIM},
        {VSTRIPESEFFECT::INIT, VSTRIPESEFFECT::ONFRAME, VSTRIPESEFFECT::ONPAINT, &VSTRIPESEFFECT::ANIM},
    };
    return ALL[SEL % std::size(ALL)];
}

// A value an animation may hold: near the screen, a fraction, an overshoot
// far past it, or one no curve should give.
inline double ANIMVALUE(BYTES& B) {
    static constexpr double ODD[] = {std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     2147483647.5,
                                     -2147483648.5,
                                     4294967296.0,
                                     -0.5,
                                     0.5,
                                     255.5,
                                     1e-300};
    const uint8_t SEL = B.U8();
    if (SEL < 160) return static_cast<double>(static_cast<int16_t>(B.U16()) % 700) + B.U8() / 256.0;
    if (SEL < 224) return static_cast<double>(COORD(B));
    return ODD[SEL % std::size(ODD)];
}

inline float DURATION(BYTES& B) {
    static constexpr float ODD[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), 1e-30f, 1e30f};
    const uint8_t SEL = B.U8();
    if (SEL < 224) return static_cast<float>(SEL) / 64.0f;
    return ODD[SEL % std::size(ODD)];
}

// A picture for OLDBITMAP or NEWBITMAP: empty, of the screen's size, or any
// size, at any depth, with any opacity and perhaps a saved alpha channel.
inline void PICTURE(BYTES& B, GRAPHICS::BITMAP& BMP, int32_t SW, int32_t SH) {
    BMP.DESTROY();
    const uint8_t SHAPE = B.U8() % 8;
    if (SHAPE == 0) return;
    const int32_t W = SHAPE < 5 ? SW : SIZEVALUE(B);
    const int32_t H = SHAPE < 5 ? SH : SIZEVALUE(B);
    const uint32_t CLR = B.U32();
    BMP.CREATE(W, H, CLR, SHAPE < 4 ? 32 : DEPTH(B));
    if (!BMP.HANDLE()) return;
    // a few pixels of the mask colour, which the effects leave out
    for (int I = B.U8() % 4; I > 0; --I) {
        const MATH::POINT PT{static_cast<int32_t>(B.U16() % BMP.WIDTH()), static_cast<int32_t>(B.U16() % BMP.HEIGHT())};
        BMP.PIXEL(PT, 0xFFFF00FFu);
    }
    if (B.U8() % 4 == 0) BMP.PRESERVEALPHACHANNEL();
    if (B.U8() % 2) BMP.ALPHA(B.U8());
}

}  // namespace DETAIL

/// Up to eight paints of one effect from the bytes: the screen, the two
/// pictures, the target and the direction first, then for each paint the
/// clock's step or values set by hand, and sometimes a frame step that may
/// end the effect.
inline bool RUNTRANSITIONS(const uint8_t* DATA, size_t SIZE) {
    using namespace ENGINE::TRANSITION;
    BYTES B(DATA, SIZE);
    HEADLESS::RESET();
    const int32_t SW = 1 + B.U16() % 300, SH = 1 + B.U16() % 300;
    if (B.U8() % 16 != 0) gfx_set_mode(SW, SH, 32, 1, 0, 0);  // now and then no screen at all
    const ENGINE::RESOLUTION KEPT = ENGINE::SCREENRESOLUTION;
    // the size INITIALIZE recorded: the screen's, or now and then another
    // one (a game that set a mode of its own afterwards)
    ENGINE::SCREENRESOLUTION = {SW, SH};
    if (B.U8() % 8 == 0) ENGINE::SCREENRESOLUTION = {B.U16() % 401, B.U16() % 401};
    DETAIL::PICTURE(B, OLDBITMAP, SW, SH);
    DETAIL::PICTURE(B, NEWBITMAP, SW, SH);
    // the target: the screen (an empty bitmap), a bitmap of its own, or one of the pictures
    GRAPHICS::BITMAP OWN;
    const uint8_t TARGET = B.U8() % 8;
    if (TARGET == 5) {
        const int32_t W = SIZEVALUE(B), H = SIZEVALUE(B);
        const uint32_t CLR = B.U32();
        OWN.CREATE(W, H, CLR, DETAIL::DEPTH(B));
    }
    GRAPHICS::BITMAP& DEST = TARGET == 6 ? OLDBITMAP : TARGET == 7 ? NEWBITMAP : OWN;
    DIRECTION = static_cast<ENGINE::TRANSITIONDIRECTION>(B.U8() % 16 == 0 ? B.I32() : B.U8() % 9);
    const DETAIL::EFFECTCALLS& EFFECT = DETAIL::EFFECTFOR(B.U8());
    const auto EASING = static_cast<EFFECT::EASING>(B.U8() % 16 == 0 ? B.I32() : B.U8() % 17);
    EFFECT.INIT(EASING, DETAIL::DURATION(B));
    bool GOOD = true;
    for (int PAINT = 0; PAINT < 8 && !B.EMPTY() && *EFFECT.ANIM; ++PAINT) {
        EFFECT::ANIMATION& ANIM = **EFFECT.ANIM;
        const uint8_t HOW = B.U8();
        if (HOW % 2) {
            HEADLESS::ADVANCE(static_cast<double>(B.U8()) / 200.0);
            ANIM.ONFRAME();  // the curve's own values at the new time
        } else {
            for (int32_t I = 1; I <= ANIM.NUMVALUES(); ++I) ANIM.VALUE(I, DETAIL::ANIMVALUE(B));
        }
        EFFECT.ONPAINT(DEST);
        if (HOW & 4) EFFECT.ONFRAME(0.016f);  // may end the effect and release its animation
        GOOD &= CONSISTENT(OLDBITMAP) && CONSISTENT(NEWBITMAP) && CONSISTENT(OWN);
        volatile uint32_t KEEP = TOUCH(gfx_screen_buffer());
        (void)KEEP;
    }
    EFFECT.ANIM->reset();
    OLDBITMAP.DESTROY();
    NEWBITMAP.DESTROY();
    ENGINE::SCREENRESOLUTION = KEPT;
    HEADLESS::RESET();
    return GOOD;
}

}  // namespace ORVEX::FUZZ
