// Event objects: order, duplicates, growth, cancel semantics, re-entrancy.
#include <gtest/gtest.h>

#include <ORVEX.h>

#include <string>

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
