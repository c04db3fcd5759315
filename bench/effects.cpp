// Whole-picture operations against memcpy of the same picture: the filters
// of APPLYFILTER, ALPHA (set) with a preserved channel, and one painted turn
// of the screen transitions, half-way through.
#include <ORVEX.h>

#include <cstring>
#include <functional>
#include <string>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::BITMAPFILTER;
namespace TRANSITION = ORVEX::ENGINE::TRANSITION;

// Copies the buffer in one call, row padding included. That relies on both pictures having the
// same pitch, which follows from their equal size. The clobber makes the compiler treat the copy
// as used, so it cannot drop it.
void MEMCPYPICTURE(benchmark::State& STATE, const PICTURESIZE& S) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    IMAGE dst = TARGETPICTURE(S.W, S.H);
    const size_t bytes = size_t{src->pitch} * src->height;
    for (auto _ : STATE) {
        std::memcpy(ORVEX::PLATFORM::IMAGEPIXELS(dst.get()), ORVEX::PLATFORM::IMAGEPIXELS(src.get()), bytes);
        benchmark::ClobberMemory();
    }
    COUNTPIXELS(STATE, S);
}

// S is captured by value because the body runs long after registration.
void ADDPEER(const std::string& CASE, const PICTURESIZE& S) {
    ADD(CASE, S, "memcpy", [S](benchmark::State& STATE) { MEMCPYPICTURE(STATE, S); });
}

// ---- Filters ----

struct FILTERCASE {
    const char* NAME;
    BITMAPFILTER FILTER;
    int32_t SETTING;  // what PARAM points to, where the filter takes an integer
};

// The bitmap is not restored between turns, since a restore would be timed with the filter.
void FILTERBENCH(benchmark::State& STATE, const PICTURESIZE& S, const FILTERCASE& F) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    BITMAP bmp(src.get());
    int32_t setting = F.SETTING;
    ORVEX::COLOR::RGBTRIPLE offset(30, -20, 10);
    // COLOROFFSET takes a colour triple; the other filters get a pointer to the integer, which is
    // 0 where the table has no setting. Both live on this stack frame, so the pointer holds for
    // the whole loop.
    void* param = F.FILTER == BITMAPFILTER::COLOROFFSET ? static_cast<void*>(&offset) : &setting;
    for (auto _ : STATE) {
        bmp.APPLYFILTER(F.FILTER, param, nullptr);
        benchmark::ClobberMemory();
    }
    COUNTPIXELS(STATE, S);
}

// ---- Fade: ALPHA (set) rescales the alpha bytes from the preserved channel ----

void FADEBENCH(benchmark::State& STATE, const PICTURESIZE& S) {
    IMAGE src = SOURCEPICTURE(S.W, S.H);
    BITMAP bmp(src.get());
    // This has to come before the first ALPHA: each turn then scales the original alpha instead of
    // the result of the turn before, which would wear down towards 0.
    bmp.PRESERVEALPHACHANNEL();
    uint8_t alpha = 0;
    for (auto _ : STATE) {
        // The byte wraps: 37, 74 and so on to 222, then 259 becomes 3. As 37 is odd, all 256
        // opacities come up before one repeats.
        alpha = static_cast<uint8_t>(alpha + 37);  // a new opacity every turn, as a fade has
        bmp.ALPHA(alpha);
        benchmark::ClobberMemory();
    }
    COUNTPIXELS(STATE, S);
}

// ---- Transitions ----

struct EFFECTCASE {
    const char* NAME;
    void (*INIT)(ORVEX::EFFECT::EASING, float);
    void (*PAINT)(BITMAP&);
    // Points to the engine's owning pointer and not to the animation, which does not exist until
    // INIT has run.
    std::unique_ptr<ORVEX::EFFECT::ANIMATION>* ANIM;
};

// Works through the engine's global transition state, so the order matters: resolution, pictures
// and direction are set before INIT, and the animation is fetched after it. The pictures are made
// at the measured size, not at that of the open screen.
void EFFECTBENCH(benchmark::State& STATE, const PICTURESIZE& S, const EFFECTCASE& E) {
    // the effects size themselves by the screen resolution and paint the two
    // screen-sized pictures; the target is a picture of the same size
    ORVEX::ENGINE::SCREENRESOLUTION = ORVEX::ENGINE::RESOLUTION{S.W, S.H};
    IMAGE oldpic = TARGETPICTURE(S.W, S.H, 3);
    IMAGE newpic = TARGETPICTURE(S.W, S.H, 4);
    IMAGE target = TARGETPICTURE(S.W, S.H, 5);
    TRANSITION::OLDBITMAP.COPY(oldpic.get(), 0, 0, 0, 0);
    TRANSITION::NEWBITMAP.COPY(newpic.get(), 0, 0, 0, 0);
    TRANSITION::DIRECTION = ORVEX::ENGINE::TRANSITIONDIRECTION::FROMLEFT;
    BITMAP dest(target.get());
    E.INIT(ORVEX::EFFECT::EASING::LINEAR, 1.0f);
    ORVEX::EFFECT::ANIMATION* anim = E.ANIM->get();
    if (!anim) {
        STATE.SkipWithError("the effect made no animation");
        return;
    }
    // Values are numbered from 1. Each is set midway, so one going from 0 to 640 stands at 320.
    // Nothing moves them in the timed loop, so each turn paints the same moment.
    for (int32_t i = 1; i <= anim->NUMVALUES(); ++i) anim->VALUE(i, (anim->STARTVALUE(i) + anim->ENDVALUE(i)) / 2);
    for (auto _ : STATE) {
        E.PAINT(dest);
        benchmark::ClobberMemory();
    }
    // The globals outlive this body, so the animation and both pictures are released here before
    // another effect or size uses them.
    E.ANIM->reset();
    TRANSITION::OLDBITMAP.DESTROY();
    TRANSITION::NEWBITMAP.DESTROY();
    COUNTPIXELS(STATE, S);
}

}  // namespace

void ADDIMAGEOPS() {
    // Static because the bodies hold references to its entries and run after this function has
    // returned.
    static const FILTERCASE FILTERS[] = {
        {"grayscale", BITMAPFILTER::GRAYSCALE, 0}, {"brightness", BITMAPFILTER::BRIGHTNESS, 20},
        {"contrast", BITMAPFILTER::CONTRAST, 30},  {"coloroffset", BITMAPFILTER::COLOROFFSET, 0},
        {"invertfilter", BITMAPFILTER::INVERT, 0}, {"flip", BITMAPFILTER::FLIP, 3},
    };
    for (const PICTURESIZE& s : SIZES) {
        for (const FILTERCASE& f : FILTERS) {
            ADD(f.NAME, s, "orvex", [s, &f](benchmark::State& STATE) { FILTERBENCH(STATE, s, f); });
            ADDPEER(f.NAME, s);
        }
        ADD("fade", s, "orvex", [s](benchmark::State& STATE) { FADEBENCH(STATE, s); });
        ADDPEER("fade", s);
    }
}

namespace {

// Declared ahead because ADDTHREADS needs the lookup before the table of effects is defined.
const EFFECTCASE* EFFECTNAMED(const char* NAME);

// The scaling rows pick grayscale as entry 0, so it has to stay first.
const FILTERCASE THREADFILTERS[] = {
    {"grayscale", BITMAPFILTER::GRAYSCALE, 0}, {"brightness", BITMAPFILTER::BRIGHTNESS, 20},
    {"contrast", BITMAPFILTER::CONTRAST, 30},  {"coloroffset", BITMAPFILTER::COLOROFFSET, 0},
    {"invertfilter", BITMAPFILTER::INVERT, 0}, {"flip", BITMAPFILTER::FLIP, 3},
};

// A full-picture blit with a raster code or a blend mode (DRAWTO).
void BLITBENCH(benchmark::State& STATE, const PICTURESIZE& S, ORVEX::GRAPHICS::RASTEROP OP, CONTENT C) {
    // The target is not reset between turns, so a blend works on what the previous turn left
    // there.
    IMAGE src = SOURCEPICTURE(S.W, S.H, 1, C);
    IMAGE dst = TARGETPICTURE(S.W, S.H);
    BITMAP bmp(src.get());
    for (auto _ : STATE) {
        bmp.DRAWTO(dst.get(), 0, 0, 0, 0, 0, 0, OP, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    COUNTPIXELS(STATE, S);
}

using ORVEX::GRAPHICS::RASTEROP;

// One large operation on 4, 2 and 1 threads, and memcpy of the same
// picture on one core: CASE_threads/SIZE/orvex (4 threads), /2t, /1t, /memcpy.
void ON124(const std::string& CASE, const PICTURESIZE& S, const std::function<void(benchmark::State&)>& BODY) {
    // The suffix keeps these names apart from the rows that ADDIMAGEOPS and ADDTRANSITIONS
    // register for the same operation at 1920x1080.
    const std::string NAME = CASE + "_threads";
    ADD(NAME, S, "orvex", SETTING{4}, BODY);
    ADD(NAME, S, "2t", SETTING{2}, BODY);
    ADD(NAME, S, "1t", SETTING{1}, BODY);
    ADDPEER(NAME, S);
}

}  // namespace

void ADDTHREADS() {
    // Each name must match an entry of EFFECTS exactly: the lookup returns null for an unknown
    // one, and the body dereferences the result unchecked.
    const char* EFFECTNAMES[] = {"zoom", "stripes", "vstripes", "slide", "fade_transition"};
    for (const PICTURESIZE& s : LARGESIZES) {
        for (const char* e : EFFECTNAMES) {
            const EFFECTCASE* effect = EFFECTNAMED(e);
            ON124(e, s, [s, effect](benchmark::State& STATE) { EFFECTBENCH(STATE, s, *effect); });
        }
        for (const FILTERCASE& f : THREADFILTERS) {
            ON124(f.NAME, s, [s, &f](benchmark::State& STATE) { FILTERBENCH(STATE, s, f); });
        }
        ON124("alpha", s, [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::ALPHA, CONTENT::RANDOM); });
        ON124("blend_NORMAL", s,
              [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::NORMAL, CONTENT::RANDOM); });
        ON124("copy", s, [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::PSET, CONTENT::RANDOM); });
    }
    // what a resolution costs: scale_OP/SIZE/1t, 2t, 4t
    for (const PICTURESIZE& s : SCALESIZES) {
        // No peer is registered here; the rows are compared with each other across sizes and
        // thread counts.
        for (const int32_t t : {1, 2, 4}) {
            const std::string who = std::to_string(t) + "t";
            ADD("scale_copy", s, who, SETTING{t},
                [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::PSET, CONTENT::RANDOM); });
            // Sprites are used here where alpha_threads uses random pixels, so the two rates are
            // not directly comparable.
            ADD("scale_alpha", s, who, SETTING{t},
                [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::ALPHA, CONTENT::SPRITES); });
            ADD("scale_blend_NORMAL", s, who, SETTING{t},
                [s](benchmark::State& STATE) { BLITBENCH(STATE, s, RASTEROP::NORMAL, CONTENT::SPRITES); });
            ADD("scale_grayscale", s, who, SETTING{t},
                [s](benchmark::State& STATE) { FILTERBENCH(STATE, s, THREADFILTERS[0]); });
            ADD("scale_fade_transition", s, who, SETTING{t},
                [s](benchmark::State& STATE) { EFFECTBENCH(STATE, s, *EFFECTNAMED("fade_transition")); });
        }
    }
}

namespace {

// Holds the address of each ANIM, so the table stays right while INIT and the clean-up replace
// what it owns. The name fade_transition keeps clear of the fade case, which measures ALPHA.
const EFFECTCASE EFFECTS[] = {
        {"zoom", TRANSITION::ZOOMINEFFECT::INIT, TRANSITION::ZOOMINEFFECT::ONPAINT, &TRANSITION::ZOOMINEFFECT::ANIM},
        {"stripes", TRANSITION::HSTRIPESEFFECT::INIT, TRANSITION::HSTRIPESEFFECT::ONPAINT,
         &TRANSITION::HSTRIPESEFFECT::ANIM},
        {"vstripes", TRANSITION::VSTRIPESEFFECT::INIT, TRANSITION::VSTRIPESEFFECT::ONPAINT,
         &TRANSITION::VSTRIPESEFFECT::ANIM},
        {"slide", TRANSITION::SLIDEINEFFECT::INIT, TRANSITION::SLIDEINEFFECT::ONPAINT,
         &TRANSITION::SLIDEINEFFECT::ANIM},
        {"fade_transition", TRANSITION::FADEEFFECT::INIT, TRANSITION::FADEEFFECT::ONPAINT,
         &TRANSITION::FADEEFFECT::ANIM},
};

const EFFECTCASE* EFFECTNAMED(const char* NAME) {
    for (const EFFECTCASE& e : EFFECTS) {
        // Compared as strings, since comparing two char pointers would test addresses and not
        // text.
        if (std::string(e.NAME) == NAME) return &e;
    }
    return nullptr;
}

}  // namespace

void ADDTRANSITIONS() {
    for (const PICTURESIZE& s : SIZES) {
        for (const EFFECTCASE& e : EFFECTS) {
            // Holding a reference to e is fine because EFFECTS lives as long as the program; s is
            // copied.
            ADD(e.NAME, s, "orvex", [s, &e](benchmark::State& STATE) { EFFECTBENCH(STATE, s, e); });
            ADDPEER(e.NAME, s);
        }
    }
}

}  // namespace ORVEXBENCH
