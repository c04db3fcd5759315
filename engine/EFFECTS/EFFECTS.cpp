#include "EFFECTS.h"

#include <algorithm>
#include <cstdlib>

#include "../ENGINE.h"
#include "../EVENT/EVENT.h"

namespace ORVEX::EFFECT {

ANIMATION** ANIMLIST = nullptr;
int32_t LISTCOUNT = 0;
int32_t LISTSIZE = 0;

namespace {

// The frame walk in progress: the next entry to visit and the end of the
// entries that were listed when it began. REMOVEANIMATION moves both when
// it shifts entries beneath them, so the walk neither skips nor repeats one.
bool WALKING = false;
int32_t WALKNEXT = 0;
int32_t WALKEND = 0;

}  // namespace

// ---- The list -------------------------------------------------------------------

int32_t ADDANIMATION(ANIMATION* ANIM) {
    if (!ANIM) return -1;
    if (const int32_t AT = ANIM->LISTINDEX(); AT >= 0) return AT;
    if (LISTCOUNT == LISTSIZE) {
        void* GROWN = std::realloc(ANIMLIST, sizeof(ANIMATION*) * static_cast<size_t>(LISTSIZE + 5));
        if (!GROWN) DETAIL::FATALOUTOFMEMORY();
        ANIMLIST = static_cast<ANIMATION**>(GROWN);
        LISTSIZE += 5;
    }
    ANIMLIST[LISTCOUNT] = ANIM;
    ANIM->QUEUEINDEX = LISTCOUNT;
    return LISTCOUNT++;
}

void REMOVEANIMATION(int32_t INDEX) {
    if (INDEX < 0 || INDEX >= LISTCOUNT) return;
    --LISTCOUNT;
    for (int32_t I = INDEX; I < LISTCOUNT; ++I) {
        ANIMLIST[I] = ANIMLIST[I + 1];
        ANIMLIST[I]->QUEUEINDEX = I;
    }
    if (WALKING) {
        if (INDEX < WALKNEXT) --WALKNEXT;
        if (INDEX < WALKEND) --WALKEND;
    }
}

// ---- ANIMATION ----------------------------------------------------------------

namespace {

// N values of 0, or the engine's fatal "out of memory". calloc leaves the
// pages of a large block untouched until a value on them is used.
double* ZEROVALUES(int32_t N) {
    void* P = std::calloc(static_cast<size_t>(std::max(N, 1)), sizeof(double));
    if (!P) DETAIL::FATALOUTOFMEMORY();
    return static_cast<double*>(P);
}

}  // namespace

ANIMATION::ANIMATION(int32_t NUMVALUES)
    : DSTART(ZEROVALUES(NUMVALUES)),
      DEND(ZEROVALUES(NUMVALUES)),
      DCURRENT(ZEROVALUES(NUMVALUES)),
      INUMVALUES(std::max(NUMVALUES, 1)) {}

ANIMATION::~ANIMATION() { REMOVEANIMATION(LISTINDEX()); }

int32_t ANIMATION::LISTINDEX() const noexcept {
    // compares addresses only: the entry may name an animation that is gone
    const bool LISTED = QUEUEINDEX >= 0 && QUEUEINDEX < LISTCOUNT && ANIMLIST[QUEUEINDEX] == this;
    return LISTED ? QUEUEINDEX : -1;
}

double ANIMATION::STARTVALUE(int32_t INDEX) const noexcept { return HAS(INDEX) ? DSTART[INDEX - 1] : 0.0; }
void ANIMATION::STARTVALUE(int32_t INDEX, double NEWVALUE) noexcept {
    if (HAS(INDEX)) DSTART[INDEX - 1] = NEWVALUE;
}
double ANIMATION::ENDVALUE(int32_t INDEX) const noexcept { return HAS(INDEX) ? DEND[INDEX - 1] : 0.0; }
void ANIMATION::ENDVALUE(int32_t INDEX, double NEWVALUE) noexcept {
    if (HAS(INDEX)) DEND[INDEX - 1] = NEWVALUE;
}
double ANIMATION::VALUE(int32_t INDEX) const noexcept { return HAS(INDEX) ? DCURRENT[INDEX - 1] : 0.0; }
void ANIMATION::VALUE(int32_t INDEX, double NEWVALUE) noexcept {
    if (HAS(INDEX)) DCURRENT[INDEX - 1] = NEWVALUE;
}

void ANIMATION::PLAY(double DURATION, EASING E) { PLAY(DURATION, EASINGFUNC::CURVE(E)); }

void ANIMATION::PLAY(double DURATION, EASINGPROC CURVE) {
    std::copy(DSTART.get(), DSTART.get() + INUMVALUES, DCURRENT.get());
    PEASING = CURVE ? CURVE : EASINGFUNC::LINEAR;
    TIMESTART = sys_timer();
    D = DURATION;
    ONTARGET = BOOLEAN::FALSE;
    QUEUEINDEX = ADDANIMATION(this);
}

void ANIMATION::ONFRAME() {
    if (LISTINDEX() < 0) return;
    // "not less than": a duration that is not a number ends at once too
    if (!(sys_timer() - TIMESTART < D)) {
        REMOVEANIMATION(QUEUEINDEX);
        ONTARGET = BOOLEAN::TRUE;
        std::copy(DEND.get(), DEND.get() + INUMVALUES, DCURRENT.get());
        return;
    }
    T = sys_timer() - TIMESTART;
    for (int32_t I = 0; I < INUMVALUES; ++I) {
        B = DSTART[I];
        C = DEND[I] - DSTART[I];
        DCURRENT[I] = PEASING(DCURRENT[I], T, D, B, C);
    }
}

// ---- Engine wiring --------------------------------------------------------------

void ANIMATION_ONFRAME(float, ENGINE::INPUTEVENT, ENGINE::EVENT&) {
    if (WALKING) return;  // a curve of the game's own must not start a walk inside the walk
    struct WALK {
        WALK() noexcept { WALKING = true; }
        ~WALK() { WALKING = false; }  // also when a game's curve throws
        WALK(const WALK&) = delete;
        WALK& operator=(const WALK&) = delete;
    } const GUARD;
    WALKNEXT = 0;
    WALKEND = LISTCOUNT;
    while (WALKNEXT < WALKEND) ANIMLIST[WALKNEXT++]->ONFRAME();
}

void ENGINE_ONSTART() {
    for (int32_t SCR = 0; SCR < ENGINE::SCREENCOUNT; ++SCR) ENGINE::GAMESCREENS[SCR].ONFRAME += ANIMATION_ONFRAME;
}

void ANIMATION_START() { ENGINE::ONSTART += ENGINE_ONSTART; }

void ANIMATION_END() {
    std::free(ANIMLIST);
    ANIMLIST = nullptr;
    LISTCOUNT = 0;
    LISTSIZE = 0;
}

}  // namespace ORVEX::EFFECT
