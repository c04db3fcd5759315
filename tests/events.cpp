// Event objects: order, duplicates, growth, cancel semantics, re-entrancy.
#include <gtest/gtest.h>

#include <ORVEX.h>

#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::ENGINE;

namespace {

std::string CALLS;
void A() { CALLS += 'a'; }
void B() { CALLS += 'b'; }
void C() { CALLS += 'c'; }

}  // namespace

TEST(Events, RaiseCallsHandlersInAttachOrderAndDetachKeepsOrder) {
    __SIMPLE_EVENT EV;
    CALLS.clear();
    EV.RAISE();  // no handlers: nothing happens
    EXPECT_EQ(CALLS, "");
    EV += A;
    EV.ATTACH(B);
    EV += C;
    EV.RAISE();
    EXPECT_EQ(CALLS, "abc");
    EV -= B;
    CALLS.clear();
    EV.RAISE();
    EXPECT_EQ(CALLS, "ac");
    EV.DEATTACH(B);  // not attached: no change
    CALLS.clear();
    EV.RAISE();
    EXPECT_EQ(CALLS, "ac");
}

TEST(Events, DuplicateHandlersAreCalledTwiceAndDetachedOneAtATime) {
    __SIMPLE_EVENT EV;
    EV += A;
    EV += B;
    EV += A;
    CALLS.clear();
    EV.RAISE();
    EXPECT_EQ(CALLS, "aba");
    EV -= A;  // removes the earlier entry
    CALLS.clear();
    EV.RAISE();
    EXPECT_EQ(CALLS, "ba");
}

TEST(Events, StorageGrowsByTwoAndNeverShrinks) {
    __SIMPLE_EVENT EV;
    EXPECT_EQ(EV.SIZE(), 0);
    EV += A;
    EXPECT_EQ(EV.SIZE(), 2);
    EV += B;
    EV += C;
    EXPECT_EQ(EV.COUNT(), 3);
    EXPECT_EQ(EV.SIZE(), 4);
    EV -= A;
    EV -= B;
    EV -= C;
    EXPECT_EQ(EV.COUNT(), 0);
    EXPECT_EQ(EV.SIZE(), 4);
    for (int I = 0; I < 100; ++I) {  // attach/detach cycles reuse the same storage
        EV += A;
        EV -= A;
    }
    EXPECT_EQ(EV.SIZE(), 4);
}

TEST(Events, EveryHandlerRunsAfterCancelAndTheRaiserSeesIt) {
    ONHIDEEVENT EV;
    static BOOLEAN SEENBYSECOND = BOOLEAN::FALSE;
    static int32_t SCREENSEEN = 0;
    EV += [](int32_t, BOOLEAN& CANCEL) { CANCEL = BOOLEAN::TRUE; };
    EV += [](int32_t NEWSCREEN, BOOLEAN& CANCEL) {
        SEENBYSECOND = CANCEL;
        SCREENSEEN = NEWSCREEN;
    };
    BOOLEAN CANCEL = BOOLEAN::FALSE;
    EV.RAISE(7, CANCEL);
    EXPECT_EQ(SEENBYSECOND, BOOLEAN::TRUE);
    EXPECT_EQ(SCREENSEEN, 7);
    EXPECT_EQ(CANCEL, BOOLEAN::TRUE);
}

TEST(Events, HandlersMayAttachDetachAndRaiseTheirOwnEvent) {
    // The game runs inside ONINITIALIZE's handler, so an event's own handler
    // using the same event must neither deadlock nor misbehave.
    static __SIMPLE_EVENT EV;
    static int DEPTH = 0;
    CALLS.clear();
    EV += [] {
        CALLS += 'x';
        EV += B;  // attached during the raise: not called by this raise
        if (DEPTH++ == 0) EV.RAISE();
    };
    EV.RAISE();
    // outer: x; inner raise sees x and the first B: x, b
    EXPECT_EQ(CALLS, "xxb");
    EXPECT_EQ(EV.COUNT(), 3);

    static __SIMPLE_EVENT EV2;
    CALLS.clear();
    EV2 += [] {
        CALLS += 'd';
        EV2 -= C;  // detached during the raise: not called any more
    };
    EV2 += C;
    EV2.RAISE();
    EXPECT_EQ(CALLS, "d");
}

namespace {

// Handlers of the detach-during-raise cases, on whichever event is current.
__SIMPLE_EVENT* CURRENT = nullptr;
void ONESHOT() {
    CALLS += 'o';
    *CURRENT -= ONESHOT;
}
void DROPSA() {
    CALLS += 'd';
    *CURRENT -= A;  // already called
}
void NESTED() {
    CALLS += 'n';
    *CURRENT -= NESTED;
    CURRENT->RAISE();  // the inner raise runs over the shifted array too
}

}  // namespace

TEST(Events, HandlersThatDetachThemselvesOrEarlierOnesLeaveNoLaterHandlerOut) {
    // Each case attaches its handlers in order and raises once; every handler
    // still attached when its turn comes runs exactly once per raise.
    struct CASE {
        const char* NAME;
        std::vector<void (*)()> HANDLERS;
        const char* CALLED;
        int32_t LEFT;
    };
    const CASE CASES[] = {
        {"one-shot first", {ONESHOT, A, B}, "oab", 2},
        {"one-shot in the middle", {A, ONESHOT, B, C}, "aobc", 3},
        {"two one-shots in a row", {ONESHOT, ONESHOT, A}, "ooa", 1},
        {"one-shot last", {A, ONESHOT}, "ao", 1},
        {"an earlier handler detached", {A, DROPSA, B, C}, "adbc", 3},
        {"self-detach, then a nested raise", {NESTED, A, B}, "nabab", 2},
    };
    for (const CASE& K : CASES) {
        __SIMPLE_EVENT EV;
        CURRENT = &EV;
        for (auto* H : K.HANDLERS) EV += H;
        CALLS.clear();
        EV.RAISE();
        EXPECT_EQ(CALLS, K.CALLED) << K.NAME;
        EXPECT_EQ(EV.COUNT(), K.LEFT) << K.NAME;
    }
    CURRENT = nullptr;
}
