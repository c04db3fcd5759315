// The text example's frames against stored pictures: the title screen as it
// opens, with the prompt blinked off, and with the score counting after
// Space. The pictures hold Debian's fonts as this FreeType and HarfBuzz draw
// them: without the fonts the example draws its built-in fallbacks and the
// test skips. ORVEX_UPDATE_GOLDEN=1 rewrites the pictures after a deliberate
// change.
#include <gtest/gtest.h>

#include <orvex/TESTING.h>

#include <filesystem>

#define main TEXTEXAMPLE_MAIN
#include "main.cpp"
#undef main

TEST(TextExample, TitlePromptAndScore) {
    for (const char* FONT : {HEADINGFONT, BODYFONT, DEVANAGARIFONT}) {
        if (!std::filesystem::exists(FONT)) GTEST_SKIP() << "font not found: " << FONT;
    }
    ORVEX::TESTING::GOLDENRUN RUN;
    RUN.GOLDENDIR = ORVEX_EXAMPLE_DIR "/golden";
    RUN.SECONDSPERTURN = 1.0 / 60;
    RUN.INPUT.KEY(60, ORVEX::ENGINE::INPUTEVENT::KEYPRESS, 57, ' ');
    RUN.FRAMES = {{2, "title"}, {40, "prompt-off"}, {120, "counting"}};
    const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { TEXTEXAMPLE_MAIN(); });
    EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
}
