#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION {

int32_t TRANSITIONSCREEN = -1;
int32_t NEWSCREEN = -1;
GRAPHICS::BITMAP OLDBITMAP;
GRAPHICS::BITMAP NEWBITMAP;
TRANSITIONDIRECTION DIRECTION = TRANSITIONDIRECTION::FROMLEFT;
BOOLEAN (*TRANSFRAMEPROC)(float) = nullptr;
void (*TRANSPAINTPROC)(GRAPHICS::BITMAP&) = nullptr;
BOOLEAN CURSORVISIBLE = BOOLEAN::FALSE;

namespace {

// One effect's operations and the animation it owns while it runs.
struct EFFECTOPS {
    void (*INIT)(EFFECT::EASING, float);
    BOOLEAN (*ONFRAME)(float);
    void (*ONPAINT)(GRAPHICS::BITMAP&);
    std::unique_ptr<EFFECT::ANIMATION>* ANIM;
};

// The effect that is running, null while none is.
const EFFECTOPS* RUNNING = nullptr;

const EFFECTOPS* OPSFOR(TRANSITIONEFFECT METHOD) noexcept {
    static const EFFECTOPS FADE{FADEEFFECT::INIT, FADEEFFECT::ONFRAME, FADEEFFECT::ONPAINT, &FADEEFFECT::ANIM};
    static const EFFECTOPS SLIDEIN{SLIDEINEFFECT::INIT, SLIDEINEFFECT::ONFRAME, SLIDEINEFFECT::ONPAINT,
                                   &SLIDEINEFFECT::ANIM};
    static const EFFECTOPS SLIDEOUT{SLIDEOUTEFFECT::INIT, SLIDEOUTEFFECT::ONFRAME, SLIDEOUTEFFECT::ONPAINT,
                                    &SLIDEOUTEFFECT::ANIM};
    static const EFFECTOPS ZOOMIN{ZOOMINEFFECT::INIT, ZOOMINEFFECT::ONFRAME, ZOOMINEFFECT::ONPAINT,
                                  &ZOOMINEFFECT::ANIM};
    static const EFFECTOPS ZOOMOUT{ZOOMOUTEFFECT::INIT, ZOOMOUTEFFECT::ONFRAME, ZOOMOUTEFFECT::ONPAINT,
                                   &ZOOMOUTEFFECT::ANIM};
    static const EFFECTOPS HSTRIPES{HSTRIPESEFFECT::INIT, HSTRIPESEFFECT::ONFRAME, HSTRIPESEFFECT::ONPAINT,
                                    &HSTRIPESEFFECT::ANIM};
    static const EFFECTOPS VSTRIPES{VSTRIPESEFFECT::INIT, VSTRIPESEFFECT::ONFRAME, VSTRIPESEFFECT::ONPAINT,
                                    &VSTRIPESEFFECT::ANIM};
    switch (METHOD) {
        case TRANSITIONEFFECT::FADE: return &FADE;
        case TRANSITIONEFFECT::SLIDEIN: return &SLIDEIN;
        case TRANSITIONEFFECT::SLIDEOUT: return &SLIDEOUT;
        case TRANSITIONEFFECT::ZOOMIN: return &ZOOMIN;
        case TRANSITIONEFFECT::ZOOMOUT: return &ZOOMOUT;
        case TRANSITIONEFFECT::HORISONTALSTRIPES: return &HSTRIPES;
        case TRANSITIONEFFECT::VERTICALSTRIPES: return &VSTRIPES;
        default: return nullptr;
    }
}

// Forgets the running effect (its animation included) and gives the cursor back.
void STOPEFFECT() {
    if (!RUNNING) return;
    RUNNING->ANIM->reset();
    RUNNING = nullptr;
    TRANSFRAMEPROC = nullptr;
    TRANSPAINTPROC = nullptr;
    MOUSECURSORVISIBLE = CURSORVISIBLE;
}

// The end of every transition, and the whole of one without an effect:
// release the pictures and show the incoming screen.
void SWITCHTONEWSCREEN() {
    OLDBITMAP.DESTROY();
    NEWBITMAP.DESTROY();
    STOPEFFECT();
    DETAIL::NUDGEPOINTER();
    ACTIVEGAMESCREEN = NEWSCREEN;
    REPAINT();
}

}  // namespace

void MAKETRANSITION(TRANSITIONEFFECT TRANSMETHOD, TRANSITIONDIRECTION TRANSDIR, EFFECT::EASING EASING,
                    float DURATION) {
    const EFFECTOPS* OPS = OPSFOR(TRANSMETHOD);
    if (!OPS || TRANSITIONSCREEN < 0) {
        // no effect to play, or nowhere to play it: switch at once
        SWITCHTONEWSCREEN();
    } else {
        // A transition started while another runs replaces it; the cursor
        // state saved by the first one is the one to give back.
        if (RUNNING) {
            RUNNING->ANIM->reset();
        } else {
            CURSORVISIBLE = MOUSECURSORVISIBLE;
        }
        MOUSECURSORVISIBLE = BOOLEAN::FALSE;
        DIRECTION = TRANSDIR;
        OPS->INIT(EASING, DURATION);
        RUNNING = OPS;
        TRANSFRAMEPROC = OPS->ONFRAME;
        TRANSPAINTPROC = OPS->ONPAINT;
        ACTIVEGAMESCREEN = TRANSITIONSCREEN;
    }
    if (!ISTRUE(STARTED)) START();
}

void TRANSITION_ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (TRANSPAINTPROC) TRANSPAINTPROC(DEST);
}

void TRANSITION_ONFRAME(float FELAPSED, INPUTEVENT, EVENT&) {
    // the transition screen shown without a transition has nothing to do
    if (!TRANSFRAMEPROC || !ISTRUE(TRANSFRAMEPROC(FELAPSED))) return;
    SWITCHTONEWSCREEN();
}

void ENGINE_ONINITIALIZE() {
    TRANSITIONSCREEN = NEWGAMESCREEN();
    GAMESCREENS[TRANSITIONSCREEN].ONFRAME += TRANSITION_ONFRAME;
    GAMESCREENS[TRANSITIONSCREEN].ONPAINT += TRANSITION_ONPAINT;
}

void TRANSITIONS_START() { ONBEFOREINITIALIZE += ENGINE_ONINITIALIZE; }

}  // namespace ORVEX::ENGINE::TRANSITION
