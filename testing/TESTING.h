/// \file
/// Golden-frame tests for games: run a game on the headless backend for a
/// number of turns under a scripted input stream and a fixed clock, and
/// compare chosen frames bit for bit with PNG files kept next to the tests.
/// Link Orvex::testing (it brings Orvex::platform_headless with it).
///
///     TEST(MyGame, TitleAndFirstJump) {
///         ORVEX::TESTING::GOLDENRUN RUN;
///         RUN.GOLDENDIR = "tests/golden";
///         RUN.SECONDSPERTURN = 1.0 / 60;
///         RUN.INPUT.MOUSEMOVE(10, 320, 200).KEY(40, ORVEX::ENGINE::INPUTEVENT::KEYPRESS, 57, ' ');
///         RUN.FRAMES = {{1, "title"}, {90, "first-jump"}};
///         const auto RESULT = ORVEX::TESTING::RUNGOLDEN(RUN, [] { MYGAME_MAIN(); });
///         EXPECT_TRUE(RESULT.PASSED) << RESULT.MESSAGE;
///     }
///
/// New or changed pictures are written as golden files by running the test
/// with the environment variable ORVEX_UPDATE_GOLDEN=1 (or RUN.UPDATE = true);
/// look at them before committing them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../platform/headless/HEADLESS.h"
#include "../engine/PLATFORM.h"

namespace ORVEX::TESTING {

/// Input events by turn. An event for turn T is queued when turn T − 1 ends
/// (turn 1's before the game starts) and the engine takes one queued event
/// per turn, so with an empty queue it reaches the game in turn T; events
/// already waiting (several for one turn, or the moves that the engine's
/// own pointer warps cause when the first screen is shown) go first.
class INPUTSCRIPT {
public:
    /// Any event record as it stands.
    INPUTSCRIPT& EVENT(int64_t TURN, const ENGINE::EVENT& E);
    /// KIND is KEYPRESS, KEYRELEASE or KEYREPEAT; SCANCODE a PC set-1 code.
    INPUTSCRIPT& KEY(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t SCANCODE, int32_t ASCII = 0);
    /// A move to (X, Y); DX and DY are measured from the previous move.
    INPUTSCRIPT& MOUSEMOVE(int64_t TURN, int32_t X, int32_t Y);
    /// KIND is MOUSEBUTTONPRESS, MOUSEBUTTONRELEASE or MOUSEBUTTONDOUBLECLICK;
    /// BUTTON 1 left, 2 right, 3 middle.
    INPUTSCRIPT& MOUSEBUTTON(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t BUTTON);
    /// KIND is MOUSEWHEEL or MOUSEHWHEEL; POSITION the wheel's new position.
    INPUTSCRIPT& WHEEL(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t POSITION);
    /// A window event (WINDOWCLOSE ends the game as the close button does).
    INPUTSCRIPT& WINDOW(int64_t TURN, ENGINE::WINDOWEVENT KIND);
    /// A named key (SCANCODE and PREFIX as a keyboard sends them).
    INPUTSCRIPT& KEY(int64_t TURN, ENGINE::INPUTEVENT KIND, INPUT::KEY NAMEDKEY, int32_t ASCII = 0);
    ///@{
    /// Typed text and an input method's composition (see HEADLESS::PUSHTEXT);
    /// they reach the game only while it has text entry on.
    INPUTSCRIPT& TEXT(int64_t TURN, const std::string& UTF8);
    INPUTSCRIPT& COMPOSITION(int64_t TURN, const std::string& UTF8, int32_t CARET = 0, int32_t SELECTION = 0);
    ///@}
    ///@{
    /// Pad events (see HEADLESS::PUSHPAD…); they reach the game only while it has pads on.
    INPUTSCRIPT& PADCONNECT(int64_t TURN, int32_t PAD, int32_t FEATURES = INPUT::PADFEATURERUMBLE);
    INPUTSCRIPT& PADDISCONNECT(int64_t TURN, int32_t PAD);
    INPUTSCRIPT& PADBUTTON(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t PAD, INPUT::PADBUTTON BUTTON);
    INPUTSCRIPT& PADAXIS(int64_t TURN, int32_t PAD, INPUT::PADAXIS AXIS, int32_t VALUE);
    ///@}

    /// Queues the events of TURN.
    void QUEUE(int64_t TURN) const;

private:
    struct ITEM {
        int64_t TURN;
        std::function<void()> PUSH;
    };
    std::vector<ITEM> ITEMS;
};

/// A frame to compare: the picture presented at the end of TURN (1, 2, …)
/// against GOLDENDIR/NAME.png.
struct GOLDENFRAME {
    int64_t TURN = 0;  ///< the turn whose picture is compared
    std::string NAME;  ///< the golden file's name, without .png
};

/// A golden-frame run of a game: how long, with what input, which frames.
struct GOLDENRUN {
    /// Turns to run; the game is then shut down (SHUTDOWN(TRUE)) at the end
    /// of that turn. 0 runs to the last frame of FRAMES.
    int64_t TURNS = 0;
    /// Length of every loop turn on the clock the game reads; the loop's own
    /// 1 ms sleep is part of it, so values below 0.001 mean 0.001.
    double SECONDSPERTURN = 0.001;
    INPUTSCRIPT INPUT;                ///< the input, turn by turn
    std::vector<GOLDENFRAME> FRAMES;  ///< the frames to compare
    /// Folder of the golden files.
    std::string GOLDENDIR = ".";
    /// Where a failing frame leaves NAME.actual.png and NAME.diff.png
    /// (created when needed).
    std::string OUTPUTDIR = "golden-output";
    /// Write the frames to GOLDENDIR instead of comparing them. Also on when
    /// the environment variable ORVEX_UPDATE_GOLDEN is set to anything but
    /// an empty string or "0".
    bool UPDATE = false;
    /// When not empty, the whole run's sound (every sample the headless
    /// output mixed) is compared with GOLDENDIR/SOUND.wav (see CHECKSOUND).
    std::string SOUND;
    /// How far apart two samples may be and still count as equal (0: every
    /// bit; 1/32768 for a golden file of 16-bit samples).
    float SOUNDTOLERANCE = 0.0f;
};

/// How two images differ.
struct DIFFERENCE {
    bool SAMESIZE = true;  ///< both images exist, are 32-bit and of one size
    /// Pixels whose 32 bits differ (alpha counts); 0 when the sizes differ.
    int64_t COUNT = 0;
    ///@{
    /// The first differing pixel in row order (-1, -1 when none), and its
    /// two values.
    int32_t X = -1;
    int32_t Y = -1;
    uint32_t EXPECTED = 0;
    uint32_t ACTUAL = 0;
    ///@}
    /// The images are equal.
    [[nodiscard]] bool SAME() const noexcept { return SAMESIZE && COUNT == 0; }
};

/// Compares two 32-bit images pixel by pixel; images of another depth, or a
/// null one, count as differing in size.
[[nodiscard]] DIFFERENCE COMPAREIMAGES(const gfx_image* ACTUAL, const gfx_image* EXPECTED);

/// What happened to one frame.
struct FRAMERESULT {
    GOLDENFRAME FRAME;     ///< the frame asked for
    bool PASSED = false;   ///< it matched its golden file (or the file was written)
    DIFFERENCE DIFF;       ///< how it differed
    /// Files written for it: the golden file (UPDATE), or the actual frame and
    /// the difference image (a failure); empty when none.
    std::vector<std::string> WRITTEN;
    /// One line saying what went wrong, empty when it passed.
    std::string MESSAGE;
};

/// How a run's sound differs from the sound expected.
struct SOUNDDIFFERENCE {
    bool SAMELENGTH = true;  ///< both hold the same number of samples
    /// Samples further apart than the tolerance, over the length both have.
    int64_t COUNT = 0;
    ///@{
    /// The first such sample: its frame and channel (-1 when none), and its
    /// two values.
    int64_t FRAME = -1;
    int32_t CHANNEL = -1;
    float EXPECTED = 0.0f;
    float ACTUAL = 0.0f;
    ///@}
    /// The largest difference between two samples.
    float LARGEST = 0.0f;
    /// The sounds are equal (within the tolerance).
    [[nodiscard]] bool SAME() const noexcept { return SAMELENGTH && COUNT == 0; }
};

/// Compares two runs of interleaved stereo samples: samples more than
/// TOLERANCE apart differ (a NaN always does), and so do runs of different
/// lengths.
[[nodiscard]] SOUNDDIFFERENCE COMPARESOUND(const std::vector<float>& ACTUAL, const std::vector<float>& EXPECTED,
                                           float TOLERANCE = 0.0f);

/// What happened to a run's sound.
struct SOUNDRESULT {
    bool PASSED = false;   ///< it matched its golden file (or the file was written)
    SOUNDDIFFERENCE DIFF;  ///< how it differed
    /// Files written for it: the golden file (UPDATE) or the actual sound (a
    /// failure); empty when none.
    std::vector<std::string> WRITTEN;
    /// One line saying what went wrong, empty when it passed.
    std::string MESSAGE;
};

/// Compares SAMPLES (stereo at AUDIO::MIXRATE, as HEADLESS::AUDIOSAMPLES
/// gives them) with RUN.GOLDENDIR/NAME.wav within RUN.SOUNDTOLERANCE, or
/// writes them there as a 32-bit float WAV file when updating. The golden
/// file may be any 48000 Hz stereo WAV, Ogg or FLAC file the sound loaders
/// read; its samples are compared as they are, never converted. On a
/// difference or a missing golden file, writes RUN.OUTPUTDIR/NAME.actual.wav.
[[nodiscard]] SOUNDRESULT CHECKSOUND(const std::vector<float>& SAMPLES, const std::string& NAME, const GOLDENRUN& RUN);

/// What a golden-frame run found.
struct GOLDENRESULT {
    bool PASSED = false;  ///< every frame passed and nothing else went wrong
    /// The failing frames' lines (and anything else that went wrong), one per
    /// line; the golden files written when updating.
    std::string MESSAGE;
    std::vector<FRAMERESULT> FRAMES;  ///< each frame's result, in the order asked for
    SOUNDRESULT SOUND;                ///< the sound's result, when RUN.SOUND asked for one
    /// Turns the game ran.
    int64_t TURNSRUN = 0;
};

/// Compares FRAME with RUN.GOLDENDIR/WHICH.NAME.png, or writes it there when
/// updating. On a difference or a missing golden file, writes
/// RUN.OUTPUTDIR/NAME.actual.png and (when the sizes agree)
/// RUN.OUTPUTDIR/NAME.diff.png: the golden picture dimmed to grey with every
/// differing pixel in full red. A NAME may contain folders ("level1/start").
[[nodiscard]] FRAMERESULT CHECKFRAME(const gfx_image* FRAME, const GOLDENFRAME& WHICH, const GOLDENRUN& RUN);

/// Runs GAME (a function that calls ORVEX::ENGINE::INITIALIZE, as a game's
/// entry point does) on a fresh headless backend (HEADLESS::RESET) under
/// RUN's input and clock, takes the frames RUN asks for and checks each, and
/// then the sound when RUN.SOUND names a golden file.
/// A game runs once per process, so each call belongs in a test of its own.
[[nodiscard]] GOLDENRESULT RUNGOLDEN(const GOLDENRUN& RUN, const std::function<void()>& GAME);

}  // namespace ORVEX::TESTING
