/*
 * Runs a game on the headless backend under scripted input and a controlled clock, then checks its
 * pictures and sound against golden files. RUNGOLDEN installs a present hook that, turn by turn,
 * copies the wanted frames, advances the clock and queues the next turn's input, and it shuts the
 * game down after the last turn. Only when the game has returned are the copies passed to
 * CHECKFRAME and the mixed samples to CHECKSOUND. Both either rewrite the golden file or compare
 * with it, and on a mismatch they leave the actual output on disk and describe the first
 * difference.
 */
#include "TESTING.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "../engine/AUDIO/DECODE.h"
#include "../engine/AUDIO/SOUND.h"
#include "../engine/ENGINE.h"
#include "../engine/GRAPHICS/PNG.h"
#include "../engine/GRAPHICS/SCREENSHOT.h"

namespace ORVEX::TESTING {

namespace {

namespace fs = std::filesystem;

// Lets IMAGE own pictures from both ALLOCIMAGE and png_load, so the early returns below release
// them through the platform's own call.
struct IMAGEFREE {
    void operator()(gfx_image* IMG) const noexcept { PLATFORM::FREEIMAGE(IMG); }
};
using IMAGE = std::unique_ptr<gfx_image, IMAGEFREE>;

// Copies the four bytes instead of casting the row pointer, so the row needs no particular
// alignment. The caller must have checked that the image is 32-bit and that X and Y lie inside it.
uint32_t PIXELAT(const gfx_image* IMG, uint32_t X, uint32_t Y) noexcept {
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, 4);
    return V;
}

void SETPIXEL(gfx_image* IMG, uint32_t X, uint32_t Y, uint32_t V) noexcept {
    std::memcpy(PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, &V, 4);
}

// The null test comes first, so callers can pass the result of a failed load or a missing screen
// straight in.
bool IS32BIT(const gfx_image* IMG) noexcept { return IMG && IMG->bpp == 4 && IMG->width > 0 && IMG->height > 0; }

// A copy of the screen as it is now, padding zeroed.
IMAGE COPYOF(const gfx_image* IMG) {
    // A null result leaves the frame's slot in RUNGOLDEN empty, and the frame is then reported as
    // never presented.
    if (!IS32BIT(IMG)) return nullptr;
    IMAGE OUT(PLATFORM::ALLOCIMAGE(IMG->width, IMG->height, 4));
    if (!OUT) return nullptr;
    const size_t ROWBYTES = size_t{IMG->width} * 4;
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        uint8_t* ROW = PLATFORM::IMAGEROW(OUT.get(), Y);
        std::memcpy(ROW, PLATFORM::IMAGEROW(IMG, Y), ROWBYTES);
        // Rows may be longer than their pixels: pitch is the full row length and ROWBYTES only the
        // visible part.
        std::memset(ROW + ROWBYTES, 0, OUT->pitch - ROWBYTES);
    }
    return OUT;
}

// The golden picture dimmed to grey, every differing pixel in full red.
IMAGE DIFFIMAGE(const gfx_image* ACTUAL, const gfx_image* EXPECTED) {
    // The size comes from EXPECTED alone while ACTUAL is read at the same coordinates, so both
    // must be 32-bit and of one size. CHECKFRAME calls this only when SAMESIZE holds.
    IMAGE OUT(PLATFORM::ALLOCIMAGE(EXPECTED->width, EXPECTED->height, 4));
    if (!OUT) return nullptr;
    for (uint32_t Y = 0; Y < EXPECTED->height; ++Y) {
        for (uint32_t X = 0; X < EXPECTED->width; ++X) {
            const uint32_t E = PIXELAT(EXPECTED, X, Y);
            uint32_t V = 0xFFFF0000u;
            if (E == PIXELAT(ACTUAL, X, Y)) {
                // Dividing the sum by 6 halves the average brightness, and 32 lifts black off the
                // bottom: black gives 32 and white 765 / 6 + 32 = 159. Equal pixels therefore stay
                // a mid to dark grey on which the red stands out.
                const uint32_t GREY = ((E >> 16 & 0xFF) + (E >> 8 & 0xFF) + (E & 0xFF)) / 6 + 32;
                V = 0xFF000000u | GREY << 16 | GREY << 8 | GREY;
            }
            SETPIXEL(OUT.get(), X, Y, V);
        }
    }
    return OUT;
}

std::string HEX(uint32_t V) {
    char TEXT[16];
    std::snprintf(TEXT, sizeof TEXT, "0x%08X", V);
    return TEXT;
}

std::string SIZEOF(const gfx_image* IMG) {
    if (!IMG) return "missing";
    return std::to_string(IMG->width) + "x" + std::to_string(IMG->height) + (IMG->bpp == 4 ? "" : " (not 32-bit)");
}

// RUN.UPDATE wins over the environment. The variable counts as off when unset, empty or exactly
// "0"; other text, even "no", turns updating on.
bool UPDATING(const GOLDENRUN& RUN) {
    if (RUN.UPDATE) return true;
    const char* FLAG = std::getenv("ORVEX_UPDATE_GOLDEN");
    return FLAG && *FLAG && std::strcmp(FLAG, "0") != 0;
}

// Writes IMG to FILE, making the folders it needs.
bool WRITE(const gfx_image* IMG, const fs::path& FILE) {
    // With an error code, create_directories reports failure here instead of throwing, and the
    // caller sees an ordinary false. A file without a parent folder leaves EC clear.
    std::error_code EC;
    if (FILE.has_parent_path()) fs::create_directories(FILE.parent_path(), EC);
    return !EC && ISTRUE(GRAPHICS::SAVEPNG(IMG, FILE.string()));
}

std::string LABEL(const GOLDENFRAME& FRAME) {
    return "frame \"" + FRAME.NAME + "\" (turn " + std::to_string(FRAME.TURN) + "): ";
}

}  // namespace

// ---- Input script --------------------------------------------------------------------

INPUTSCRIPT& INPUTSCRIPT::EVENT(int64_t TURN, const ENGINE::EVENT& E) {
    // Nothing reaches the backend yet: each of these methods stores a closure that QUEUE runs
    // later. E is captured by value because the caller's event may be gone by then. Returning
    // *this allows chained calls.
    ITEMS.push_back({TURN, [E] { HEADLESS::PUSHEVENT(E); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::KEY(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t SCANCODE, int32_t ASCII) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHKEY(KIND, SCANCODE, ASCII); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::MOUSEMOVE(int64_t TURN, int32_t X, int32_t Y) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHMOUSEMOVE(X, Y); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::MOUSEBUTTON(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t BUTTON) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHMOUSEBUTTON(KIND, BUTTON); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::WHEEL(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t POSITION) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHWHEEL(KIND, POSITION); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::WINDOW(int64_t TURN, ENGINE::WINDOWEVENT KIND) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHWINDOW(KIND); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::KEY(int64_t TURN, ENGINE::INPUTEVENT KIND, INPUT::KEY NAMEDKEY, int32_t ASCII) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHKEY(KIND, NAMEDKEY, ASCII); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::TEXT(int64_t TURN, const std::string& UTF8) {
    // The capture copies the string, so the script does not depend on the caller's text staying
    // alive.
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHTEXT(UTF8); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::COMPOSITION(int64_t TURN, const std::string& UTF8, int32_t CARET, int32_t SELECTION) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHCOMPOSITION(UTF8, CARET, SELECTION); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::PADCONNECT(int64_t TURN, int32_t PAD, int32_t FEATURES) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHPADCONNECT(PAD, FEATURES); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::PADDISCONNECT(int64_t TURN, int32_t PAD) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHPADDISCONNECT(PAD); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::PADBUTTON(int64_t TURN, ENGINE::INPUTEVENT KIND, int32_t PAD, INPUT::PADBUTTON BUTTON) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHPADBUTTON(KIND, PAD, BUTTON); }});
    return *this;
}

INPUTSCRIPT& INPUTSCRIPT::PADAXIS(int64_t TURN, int32_t PAD, INPUT::PADAXIS AXIS, int32_t VALUE) {
    ITEMS.push_back({TURN, [=] { HEADLESS::PUSHPADAXIS(PAD, AXIS, VALUE); }});
    return *this;
}

// Items stay in the list after being pushed, so a second call for the same turn would queue its
// events again. RUNGOLDEN calls this once per turn. Turns may be scripted in any order, since the
// whole list is scanned each time.
void INPUTSCRIPT::QUEUE(int64_t TURN) const {
    // in the order they were scripted
    for (const ITEM& I : ITEMS) {
        if (I.TURN == TURN) I.PUSH();
    }
}

// ---- Comparing -------------------------------------------------------------------------

DIFFERENCE COMPAREIMAGES(const gfx_image* ACTUAL, const gfx_image* EXPECTED) {
    DIFFERENCE D;
    if (!IS32BIT(ACTUAL) || !IS32BIT(EXPECTED) || ACTUAL->width != EXPECTED->width ||
        ACTUAL->height != EXPECTED->height) {
        // COUNT stays 0 here, yet SAME() is false because it also needs SAMESIZE.
        D.SAMESIZE = false;
        return D;
    }
    const size_t ROWBYTES = size_t{ACTUAL->width} * 4;
    for (uint32_t Y = 0; Y < ACTUAL->height; ++Y) {
        // Equal rows are skipped in one comparison, which keeps the usual passing case quick. Only
        // ROWBYTES are compared, so padding cannot cause a difference.
        if (std::memcmp(PLATFORM::IMAGEROW(ACTUAL, Y), PLATFORM::IMAGEROW(EXPECTED, Y), ROWBYTES) == 0) continue;
        for (uint32_t X = 0; X < ACTUAL->width; ++X) {
            const uint32_t A = PIXELAT(ACTUAL, X, Y);
            const uint32_t E = PIXELAT(EXPECTED, X, Y);
            if (A == E) continue;
            // The old value of COUNT is tested, so only the first differing pixel in row order is
            // recorded while the rest are just counted.
            if (D.COUNT++ == 0) {
                D.X = static_cast<int32_t>(X);
                D.Y = static_cast<int32_t>(Y);
                D.EXPECTED = E;
                D.ACTUAL = A;
            }
        }
    }
    return D;
}

FRAMERESULT CHECKFRAME(const gfx_image* FRAME, const GOLDENFRAME& WHICH, const GOLDENRUN& RUN) {
    FRAMERESULT R;
    R.FRAME = WHICH;
    const fs::path GOLDEN = fs::path(RUN.GOLDENDIR) / (WHICH.NAME + ".png");
    if (!IS32BIT(FRAME)) {
        R.MESSAGE = LABEL(WHICH) + "no 32-bit frame to compare";
        return R;
    }
    // Updating comes before the golden file is loaded, so a missing or outdated one is simply
    // written and nothing is compared.
    if (UPDATING(RUN)) {
        R.PASSED = WRITE(FRAME, GOLDEN);
        if (R.PASSED) R.WRITTEN.push_back(GOLDEN.string());
        R.MESSAGE = R.PASSED ? std::string() : LABEL(WHICH) + "could not write the golden file " + GOLDEN.string();
        return R;
    }

    // A file that cannot be loaded gives null, which COMPAREIMAGES reports as a size mismatch, so
    // a missing golden file takes the failure path below.
    const IMAGE EXPECTED(GRAPHICS::png_load(GOLDEN.string().c_str(), 2));
    R.DIFF = COMPAREIMAGES(FRAME, EXPECTED.get());
    R.PASSED = R.DIFF.SAME();
    if (R.PASSED) return R;

    const fs::path ACTUALFILE = fs::path(RUN.OUTPUTDIR) / (WHICH.NAME + ".actual.png");
    const fs::path DIFFFILE = fs::path(RUN.OUTPUTDIR) / (WHICH.NAME + ".diff.png");
    if (WRITE(FRAME, ACTUALFILE)) R.WRITTEN.push_back(ACTUALFILE.string());
    // SAMESIZE also proves that EXPECTED is not null, which DIFFIMAGE relies on.
    if (R.DIFF.SAMESIZE) {
        const IMAGE DIFFERENCES = DIFFIMAGE(FRAME, EXPECTED.get());
        if (DIFFERENCES && WRITE(DIFFERENCES.get(), DIFFFILE)) R.WRITTEN.push_back(DIFFFILE.string());
    }

    std::string WHAT;
    // The null case must be tested first: a missing golden file clears SAMESIZE too and would
    // otherwise be reported as a wrong size.
    if (!EXPECTED) {
        WHAT = "no readable golden file " + GOLDEN.string() + " (run with ORVEX_UPDATE_GOLDEN=1 to write it)";
    } else if (!R.DIFF.SAMESIZE) {
        WHAT = "the frame is " + SIZEOF(FRAME) + ", the golden file " + GOLDEN.string() + " " + SIZEOF(EXPECTED.get());
    } else {
        // Widening the width to 64 bits before multiplying keeps the pixel total from wrapping.
        WHAT = std::to_string(R.DIFF.COUNT) + " of " + std::to_string(uint64_t{FRAME->width} * FRAME->height) +
               " pixels differ from " + GOLDEN.string() + "; the first at (" + std::to_string(R.DIFF.X) + ", " +
               std::to_string(R.DIFF.Y) + "): expected " + HEX(R.DIFF.EXPECTED) + ", got " + HEX(R.DIFF.ACTUAL);
    }
    std::string FILES;
    // The first file is introduced by "; wrote " and a second by " and ", so two files read as one
    // phrase at the end of the message.
    for (const std::string& F : R.WRITTEN) FILES += (FILES.empty() ? "; wrote " : " and ") + F;
    R.MESSAGE = LABEL(WHICH) + WHAT + FILES;
    return R;
}

// ---- Sound ------------------------------------------------------------------------------

SOUNDDIFFERENCE COMPARESOUND(const std::vector<float>& ACTUAL, const std::vector<float>& EXPECTED, float TOLERANCE) {
    SOUNDDIFFERENCE D;
    D.SAMELENGTH = ACTUAL.size() == EXPECTED.size();
    // Runs of different lengths are still compared over the part they share, so the message can
    // tell a changed sound from one that is merely cut short or longer.
    const size_t N = std::min(ACTUAL.size(), EXPECTED.size());
    for (size_t I = 0; I < N; ++I) {
        const float GAP = std::fabs(ACTUAL[I] - EXPECTED[I]);
        // A NaN gap fails this comparison, so it is counted below but leaves LARGEST as it was.
        if (GAP > D.LARGEST) D.LARGEST = GAP;
        if (GAP <= TOLERANCE) continue;  // NaN fails this too
        if (D.COUNT++ == 0) {
            // Samples alternate left and right: index 7 is frame 3, channel 1, the right one.
            D.FRAME = static_cast<int64_t>(I / 2);
            D.CHANNEL = static_cast<int32_t>(I % 2);
            D.EXPECTED = EXPECTED[I];
            D.ACTUAL = ACTUAL[I];
        }
    }
    return D;
}

namespace {

// A golden sound file's own samples, unconverted; false when it is missing,
// unreadable, or not stereo at the mixer's rate.
bool READSOUND(const fs::path& FILE, std::vector<float>& OUT, std::string& WHY) {
    AUDIO::DETAIL::BYTESOURCE IN;
    AUDIO::DETAIL::PCM PCM;
    if (!IN.OPENFILE(FILE.string()) ||
        !AUDIO::DETAIL::DECODEALL(std::move(IN), AUDIO::MIXRATE, AUDIO::MAXSOUNDFRAMES, PCM)) {
        WHY = "no readable golden file " + FILE.string() + " (run with ORVEX_UPDATE_GOLDEN=1 to write it)";
        return false;
    }
    // COMPARESOUND pairs samples purely by index, so another rate or channel count would set
    // unrelated moments side by side. Such a file is refused, not resampled.
    if (PCM.RATE != AUDIO::MIXRATE || PCM.CHANNELS != AUDIO::MIXCHANNELS) {
        WHY = "the golden file " + FILE.string() + " is not stereo at " + std::to_string(AUDIO::MIXRATE) + " Hz";
        return false;
    }
    OUT = std::move(PCM.SAMPLES);
    return true;
}

bool WRITESOUND(const std::vector<float>& SAMPLES, const fs::path& FILE) {
    std::error_code EC;
    if (FILE.has_parent_path()) fs::create_directories(FILE.parent_path(), EC);
    // SAVEWAV takes a count of frames, and a stereo frame is two samples, hence the division by 2.
    return !EC && ISTRUE(AUDIO::SAVEWAV(FILE.string(), SAMPLES.data(), static_cast<int64_t>(SAMPLES.size() / 2), 2,
                                        AUDIO::MIXRATE));
}

}  // namespace

SOUNDRESULT CHECKSOUND(const std::vector<float>& SAMPLES, const std::string& NAME, const GOLDENRUN& RUN) {
    SOUNDRESULT R;
    const std::string LABEL = "sound \"" + NAME + "\": ";
    const fs::path GOLDEN = fs::path(RUN.GOLDENDIR) / (NAME + ".wav");
    // Silence from a run that was asked for sound is a failure, and it is caught before updating
    // so that an empty golden file is not written.
    if (SAMPLES.empty()) {
        R.MESSAGE = LABEL + "the run mixed no sound";
        return R;
    }
    if (UPDATING(RUN)) {
        R.PASSED = WRITESOUND(SAMPLES, GOLDEN);
        if (R.PASSED) R.WRITTEN.push_back(GOLDEN.string());
        R.MESSAGE = R.PASSED ? std::string() : LABEL + "could not write the golden file " + GOLDEN.string();
        return R;
    }
    std::vector<float> EXPECTED;
    std::string WHAT;
    // On failure WHAT already holds the reason from READSOUND, and control goes on to save the
    // actual sound, just as for a mismatch.
    if (READSOUND(GOLDEN, EXPECTED, WHAT)) {
        R.DIFF = COMPARESOUND(SAMPLES, EXPECTED, RUN.SOUNDTOLERANCE);
        R.PASSED = R.DIFF.SAME();
        if (R.PASSED) return R;
        // Converts frames to seconds for the message: at 48000 Hz, 72000 frames read as "1.500000
        // s".
        const auto SECONDS = [](int64_t FRAMES) { return std::to_string(static_cast<double>(FRAMES) / AUDIO::MIXRATE) + " s"; };
        if (R.DIFF.COUNT > 0) {
            char VALUES[96];
            // Nine significant digits are enough to tell any two different float values apart, so
            // a mismatch in the last bit still shows two different numbers.
            std::snprintf(VALUES, sizeof VALUES, "expected %.9g, got %.9g", static_cast<double>(R.DIFF.EXPECTED),
                          static_cast<double>(R.DIFF.ACTUAL));
            WHAT = std::to_string(R.DIFF.COUNT) + " of " + std::to_string(std::min(SAMPLES.size(), EXPECTED.size())) +
                   " samples differ from " + GOLDEN.string() + "; the first at frame " + std::to_string(R.DIFF.FRAME) +
                   " (" + SECONDS(R.DIFF.FRAME) + ", " + (R.DIFF.CHANNEL == 0 ? "left" : "right") + "): " + VALUES;
        }
        // Both kinds of difference can occur together, and this one is then appended after a
        // semicolon. As SAME() was false, at least one of the two has filled WHAT.
        if (!R.DIFF.SAMELENGTH) {
            WHAT += std::string(WHAT.empty() ? "" : "; ") + "the run mixed " + SECONDS(static_cast<int64_t>(SAMPLES.size() / 2)) +
                    ", the golden file " + GOLDEN.string() + " holds " + SECONDS(static_cast<int64_t>(EXPECTED.size() / 2));
        }
    }
    const fs::path ACTUALFILE = fs::path(RUN.OUTPUTDIR) / (NAME + ".actual.wav");
    if (WRITESOUND(SAMPLES, ACTUALFILE)) R.WRITTEN.push_back(ACTUALFILE.string());
    R.MESSAGE = LABEL + WHAT + (R.WRITTEN.empty() ? "" : "; wrote " + R.WRITTEN.front());
    return R;
}

// ---- Running a game --------------------------------------------------------------------

GOLDENRESULT RUNGOLDEN(const GOLDENRUN& RUN, const std::function<void()>& GAME) {
    GOLDENRESULT RESULT;
    int64_t LAST = RUN.TURNS;
    // Without a turn count the run lasts to the latest frame wanted, whatever order FRAMES is in:
    // turns 1 and 90 give 90. With no frames either, LAST stays 0, which no turn equals, so the
    // run lasts until the game ends by itself.
    if (LAST <= 0) {
        for (const GOLDENFRAME& F : RUN.FRAMES) LAST = std::max(LAST, F.TURN);
    }
    // For 1.0 / 60 this adds about 0.01567 s per turn. The default of 0.001 gives 0, and the hook
    // then leaves the clock alone.
    const double EXTRA = RUN.SECONDSPERTURN - 0.001;  // the loop sleeps the first millisecond itself
    std::vector<IMAGE> SHOTS(RUN.FRAMES.size());
    bool DONE = false;

    // The reset comes first so that turn 1's events go into the fresh backend. They are queued
    // here because the hook only ever queues for the turn after the one just presented.
    HEADLESS::RESET();
    RUN.INPUT.QUEUE(1);
    // Turns are counted here rather than taken from the hook's argument,
    // which starts again when the game sets a new screen mode.
    HEADLESS::ONPRESENT([&](int64_t) {
        // Pictures presented after the last turn, for instance while the game shuts down, must not
        // add to TURNSRUN or queue more input.
        if (DONE) return;
        const int64_t TURN = ++RESULT.TURNSRUN;
        for (size_t I = 0; I < RUN.FRAMES.size(); ++I) {
            // The picture is copied at once because later turns draw over the screen. Slots match
            // FRAMES by index, so two entries may name the same turn and each gets its own copy.
            if (RUN.FRAMES[I].TURN == TURN && !SHOTS[I]) SHOTS[I] = COPYOF(HEADLESS::SCREEN());
        }
        // The clock moves after the picture is taken and before the next input is queued, so those
        // events belong to the new turn's time.
        if (EXTRA > 0) HEADLESS::ADVANCE(EXTRA);
        if (TURN == LAST) {
            DONE = true;
            // The loop may already have been told to stop during this turn, in which case there is
            // nothing left to shut down.
            if (ISTRUE(ENGINE::GAMELOOPRUNNING)) ENGINE::SHUTDOWN(BOOLEAN::TRUE);
            return;
        }
        RUN.INPUT.QUEUE(TURN + 1);
    });
    // The hook refers to locals of this function, so it must be gone before they are. Being
    // declared after them, this object is destroyed first, and that holds even when GAME throws.
    struct UNHOOK {
        ~UNHOOK() { HEADLESS::ONPRESENT(nullptr); }
    } const UNHOOKATEXIT;
    GAME();

    // The files are read and written only now, after the game has returned. One failing frame
    // clears PASSED, but the remaining frames are still checked so that a single run reports them
    // all.
    RESULT.PASSED = true;
    for (size_t I = 0; I < RUN.FRAMES.size(); ++I) {
        FRAMERESULT F;
        if (SHOTS[I]) {
            F = CHECKFRAME(SHOTS[I].get(), RUN.FRAMES[I], RUN);
        } else {
            F.FRAME = RUN.FRAMES[I];
            F.MESSAGE = LABEL(F.FRAME) + "never presented: the game ran " + std::to_string(RESULT.TURNSRUN) + " turns";
        }
        RESULT.PASSED = RESULT.PASSED && F.PASSED;
        // A frame that passed by being written names its golden file, a failing one gives its
        // message, and one that matched adds no line.
        const std::string LINE = F.PASSED && !F.WRITTEN.empty() ? "wrote " + F.WRITTEN.front() : F.MESSAGE;
        if (!LINE.empty()) RESULT.MESSAGE += (RESULT.MESSAGE.empty() ? "" : "\n") + LINE;
        RESULT.FRAMES.push_back(std::move(F));
    }
    if (!RUN.SOUND.empty()) {
        // Reading the samples after GAME has returned gives the sound of the whole run, not just
        // up to the last frame compared.
        RESULT.SOUND = CHECKSOUND(HEADLESS::AUDIOSAMPLES(), RUN.SOUND, RUN);
        RESULT.PASSED = RESULT.PASSED && RESULT.SOUND.PASSED;
        const SOUNDRESULT& S = RESULT.SOUND;
        const std::string LINE = S.PASSED && !S.WRITTEN.empty() ? "wrote " + S.WRITTEN.front() : S.MESSAGE;
        if (!LINE.empty()) RESULT.MESSAGE += (RESULT.MESSAGE.empty() ? "" : "\n") + LINE;
    }
    return RESULT;
}

}  // namespace ORVEX::TESTING
