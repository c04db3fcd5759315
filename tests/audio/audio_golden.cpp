// Golden sound: CHECKSOUND against WAV files written by libsndfile (an
// independent writer) from the mixer's model, exact and within a tolerance;
// then a game's whole run through RUNGOLDEN, written once and compared after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <orvex/HEADLESS.h>
#include <orvex/TESTING.h>
#include <ORVEX.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SOUNDFILES.h"
#include "SOUNDMODEL.h"

using namespace ORVEX;
namespace T = ORVEX::TESTING;
namespace fs = std::filesystem;

namespace {

// The path holds the process id, so parallel test processes don't share files. A forked child
// would get a different directory here, which is why the tests call this once and hand DIR to the
// functions that run in a child.
fs::path WORKDIR(const std::string& NAME) {
    const fs::path DIR = fs::temp_directory_path() / ("orvex-golden-sound-" + std::to_string(::getpid())) / NAME;
    fs::create_directories(DIR);
    return DIR;
}

void PUTFILE(const fs::path& FILE, const std::vector<uint8_t>& BYTES) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any check reads it.
    std::ofstream(FILE, std::ios::binary).write(reinterpret_cast<const char*>(BYTES.data()), static_cast<std::streamsize>(BYTES.size()));
}

// What the mixer must make of a sound started at frame 0, by the model.
std::vector<float> MODELLED(const AUDIO::SOUND& S, float VOLUME, float PAN, int64_t FRAMES) {
    ORVEXTEST::SOUNDMODEL MODEL;
    MODEL.START(0, S, VOLUME, PAN);
    MODEL.RUNTO(FRAMES);
    return MODEL.OUT;
}

// 3000 mono frames are fewer than the 8 * 512 = 4096 the first test compares, so that comparison
// also covers the sound's end and the silence after it.
AUDIO::SOUND TONE() {
    const std::vector<float> S = ORVEXTEST::SIGNAL(3000, 1, AUDIO::MIXRATE, 700.0, 0.6f);
    AUDIO::SOUND OUT;
    OUT.CREATE(S.data(), 3000, 1);
    return OUT;
}

TEST(GoldenSound, TheMixersOutputMatchesAGoldenFileWrittenElsewhere) {
    ORVEX::HEADLESS::RESET();
    ASSERT_TRUE(ISTRUE(AUDIO::OPEN(512)));
    const AUDIO::SOUND S = TONE();
    S.PLAY({.VOLUME = 0.8f, .PAN = 0.3f});
    ORVEX::HEADLESS::PULLAUDIO(8);
    const std::vector<float> MIXED = ORVEX::HEADLESS::AUDIOSAMPLES();
    const std::vector<float> WANT = MODELLED(S, 0.8f, 0.3f, 8 * 512);

    T::GOLDENRUN RUN;
    RUN.GOLDENDIR = WORKDIR("exact").string();
    RUN.OUTPUTDIR = RUN.GOLDENDIR + "/out";
    // A float WAV keeps the model's samples bit for bit, which is what lets the comparison run
    // without a tolerance.
    PUTFILE(fs::path(RUN.GOLDENDIR) / "tone.wav", ORVEXTEST::ENCODE(WANT, 2, AUDIO::MIXRATE, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const T::SOUNDRESULT SAME = T::CHECKSOUND(MIXED, "tone", RUN);
    EXPECT_TRUE(SAME.PASSED) << SAME.MESSAGE;
    EXPECT_TRUE(SAME.WRITTEN.empty());

    // the same as 16-bit samples: equal within one step of 16 bits
    PUTFILE(fs::path(RUN.GOLDENDIR) / "tone16.wav", ORVEXTEST::ENCODE(WANT, 2, AUDIO::MIXRATE, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    EXPECT_FALSE(T::CHECKSOUND(MIXED, "tone16", RUN).PASSED);
    // A 16-bit sample is a multiple of 1/32768. For example 0.1 is 3276.8 steps, and the step on
    // either side of it lies less than one step away.
    RUN.SOUNDTOLERANCE = 1.0f / 32768;
    EXPECT_TRUE(T::CHECKSOUND(MIXED, "tone16", RUN).PASSED);
    RUN.SOUNDTOLERANCE = 0.0f;

    // one sample off: found, reported and the actual sound written
    std::vector<float> OFF = MIXED;
    // Samples are interleaved, so index 2 * 1000 + 1 is the right channel (1) of frame 1000, the
    // place the report must name.
    OFF[2 * 1000 + 1] += 0.25f;
    const T::SOUNDRESULT DIFFERENT = T::CHECKSOUND(OFF, "tone", RUN);
    EXPECT_FALSE(DIFFERENT.PASSED);
    EXPECT_EQ(DIFFERENT.DIFF.COUNT, 1);
    EXPECT_EQ(DIFFERENT.DIFF.FRAME, 1000);
    EXPECT_EQ(DIFFERENT.DIFF.CHANNEL, 1);
    EXPECT_NE(DIFFERENT.MESSAGE.find("frame 1000"), std::string::npos) << DIFFERENT.MESSAGE;
    ASSERT_EQ(DIFFERENT.WRITTEN.size(), 1u);
    int CHANNELS = 0, RATE = 0;
    std::ifstream WRITTEN(DIFFERENT.WRITTEN[0], std::ios::binary);
    const std::vector<uint8_t> BYTES((std::istreambuf_iterator<char>(WRITTEN)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ORVEXTEST::DECODE(BYTES, &CHANNELS, &RATE), OFF);  // libsndfile reads what SAVEWAV wrote
    EXPECT_EQ(CHANNELS, 2);
    EXPECT_EQ(RATE, AUDIO::MIXRATE);

    // shorter, missing, of another rate
    EXPECT_FALSE(T::CHECKSOUND(std::vector<float>(MIXED.begin(), MIXED.end() - 2), "tone", RUN).DIFF.SAMELENGTH);
    EXPECT_NE(T::CHECKSOUND(MIXED, "nothing-here", RUN).MESSAGE.find("ORVEX_UPDATE_GOLDEN"), std::string::npos);
    // Only the rate in the header differs: ENCODE does not resample, so the samples are the same
    // as in tone.wav.
    PUTFILE(fs::path(RUN.GOLDENDIR) / "slow.wav", ORVEXTEST::ENCODE(WANT, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    EXPECT_NE(T::CHECKSOUND(MIXED, "slow", RUN).MESSAGE.find("not stereo at 48000 Hz"), std::string::npos);
    fs::remove_all(fs::path(RUN.GOLDENDIR).parent_path());
}

// A game that beeps at its start and on a key, by the turn it was pressed.
void BEEPINGGAME(float LOUDNESS) {
    // The handlers below capture nothing, so the sound and its loudness have to be static. L is
    // assigned apart from its initialiser because that runs on the first call only.
    static AUDIO::SOUND S = TONE();
    static float L = 1.0f;
    L = LOUDNESS;
    ENGINE::ONINITIALIZE += [] {
        S.PLAY({.VOLUME = 0.5f * L});
        const int32_t SCR = ENGINE::NEWGAMESCREEN();
        ENGINE::GAMESCREENS[SCR].ONFRAME += [](float, ENGINE::INPUTEVENT KIND, ENGINE::EVENT&) {
            if (KIND == ENGINE::INPUTEVENT::KEYPRESS) S.PLAY({.VOLUME = 0.7f * L, .PAN = -0.6f});
        };
        ENGINE::SHOW(SCR);
    };
    // The handler has to be added before this call, which runs the main loop and returns when the
    // run is over.
    ENGINE::INITIALIZE(32, 24, BOOLEAN::FALSE, 0);
}

T::GOLDENRUN BEEPRUN(const fs::path& DIR) {
    T::GOLDENRUN RUN;
    RUN.TURNS = 80;
    // The key falls halfway through the 80 turns, so the recording holds the start beep and a
    // later one that depends on the replayed input.
    RUN.INPUT.KEY(40, ENGINE::INPUTEVENT::KEYPRESS, 57, ' ');
    RUN.GOLDENDIR = DIR.string();
    RUN.OUTPUTDIR = (DIR / "out").string();
    RUN.SOUND = "beeps";
    return RUN;
}

void WRITEGOLDEN(const fs::path& DIR) {
    T::GOLDENRUN RUN = BEEPRUN(DIR);
    RUN.UPDATE = true;
    const T::GOLDENRESULT R = T::RUNGOLDEN(RUN, [] { BEEPINGGAME(1.0f); });
    // This ends the process, so it may only be called inside EXPECT_EXIT. Code 0 needs both a
    // passed run and exactly one written sound file.
    std::exit(R.PASSED && R.SOUND.WRITTEN.size() == 1 ? 0 : 1);
}

TEST(GoldenSound, AGamesRunIsComparedWithItsGoldenSound) {
    const fs::path DIR = WORKDIR("run");
    // The golden file is written in a child process, so the handlers and engine state of that run
    // do not reach the comparing run below; only the file on disk does.
    EXPECT_EXIT(WRITEGOLDEN(DIR), ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(DIR / "beeps.wav"));
    const T::GOLDENRESULT R = T::RUNGOLDEN(BEEPRUN(DIR), [] { BEEPINGGAME(1.0f); });
    EXPECT_TRUE(R.PASSED) << R.MESSAGE;
    EXPECT_TRUE(R.SOUND.PASSED);
    fs::remove_all(DIR.parent_path());
}

void LOUDERRUN(const fs::path& DIR) {
    // The start beep plays at 0.5 * 1.01 = 0.505 instead of 0.5. SIGNAL's sine is 0 at its first
    // sample, where both runs agree, so the check accepts a range of frames for the first
    // difference.
    const T::GOLDENRESULT R = T::RUNGOLDEN(BEEPRUN(DIR), [] { BEEPINGGAME(1.01f); });
    // the first sample of the start beep already differs; the file is left to listen to
    const bool OK = !R.PASSED && R.SOUND.DIFF.FRAME >= 0 && R.SOUND.DIFF.FRAME < 300 &&
                    fs::exists(DIR / "out" / "beeps.actual.wav") && R.MESSAGE.find("sound \"beeps\"") != std::string::npos;
    std::exit(OK ? 0 : 1);
}

TEST(GoldenSound, ALouderGameFailsItsGoldenSound) {
    const fs::path DIR = WORKDIR("louder");
    EXPECT_EXIT(WRITEGOLDEN(DIR), ::testing::ExitedWithCode(0), "");
    // This needs the beeps.wav that the child above has left in DIR.
    EXPECT_EXIT(LOUDERRUN(DIR), ::testing::ExitedWithCode(0), "");
    fs::remove_all(DIR.parent_path());
}

}  // namespace
