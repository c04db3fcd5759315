// The demo's golden-frame run: its script and the frames it compares. Shared
// by the native test (demo_golden.cpp) and the browser's (tests/web/pages),
// which must find the very same pixels.
#pragma once

#include <orvex/TESTING.h>

#include <string>

inline ORVEX::TESTING::GOLDENRUN DEMOGOLDENRUN(const std::string& GOLDENDIR, const std::string& OUTPUTDIR) {
    using ORVEX::ENGINE::INPUTEVENT;
    using ORVEX::ENGINE::WINDOWEVENT;
    ORVEX::TESTING::GOLDENRUN RUN;
    RUN.GOLDENDIR = GOLDENDIR;
    RUN.OUTPUTDIR = OUTPUTDIR;
    RUN.SECONDSPERTURN = 1.0 / 60;
    // The opening transition lasts 0.7 s (42 turns); the ball then falls from
    // the top centre. The pointer enters at turn 50 and grabs the ball while
    // it is still high up, then carries it to the left.
    RUN.INPUT.WINDOW(50, WINDOWEVENT::WINDOWMOUSEENTER)
        .MOUSEMOVE(51, 315, 60)
        .MOUSEMOVE(70, 320, 90)
        .MOUSEBUTTON(71, INPUTEVENT::MOUSEBUTTONPRESS, 1)
        .MOUSEMOVE(72, 250, 120)
        .MOUSEMOVE(73, 150, 200);
    RUN.FRAMES = {{20, "opening"}, {60, "falling"}, {80, "carried"}};
    return RUN;
}
