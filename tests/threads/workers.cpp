// The worker pool: bands cover every row once, large work is shared among
// threads and small work is not, and every pixel operation that shares its
// rows gives, over seeded random pictures, byte for byte what it gives on
// one thread: every raster code and blend mode, the filters, resizing,
// opacity and the transitions' paints.
#include <ORVEX.h>
#include <gtest/gtest.h>
#include <orvex/HEADLESS.h>

#include "EVERYISA.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

// internal: the pool's own way in
#include "../../engine/GRAPHICS/WORKERS.h"

using namespace ORVEX;
using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::BITMAPFILTER;
using ORVEX::GRAPHICS::RASTEROP;
using ORVEX::GRAPHICS::RESIZEMETHOD;
namespace WORKERS = ORVEX::GRAPHICS::WORKERS;
namespace T = ORVEX::ENGINE::TRANSITION;

namespace {

// Threads as asked and every operation split, however small, for a test's
// length.
class SHARED : public ::testing::Test {
protected:
    void SetUp() override {
        HEADLESS::RESET();
        gfx_set_mode(96, 64, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
        // A threshold of 1 lets even tiny pictures be split among threads. The call hands back the
        // previous threshold, kept for TearDown.
        FORMER = WORKERS::MINPIXELS(1);
    }
    // Threshold and thread count belong to the whole process, so they are put back for the tests
    // that follow; the count is set to 4 whatever the test left behind.
    void TearDown() override {
        WORKERS::MINPIXELS(FORMER);
        GRAPHICS::THREADS(4);
    }
    int64_t FORMER = 0;
};

// Copies whole rows, pitch included, so a stray write into padding at the end of a row counts as a
// difference too. The product is formed in size_t to keep it from overflowing a narrower type.
std::vector<uint8_t> BYTESOF(const gfx_image* IMG) {
    const auto* P = PLATFORM::IMAGEPIXELS(IMG);
    return {P, P + static_cast<size_t>(IMG->pitch) * IMG->height};
}

// Pixels of every kind the kernels tell apart: random, transparent, opaque,
// the mask colour, and copies of a neighbour (where s == d).
BITMAP PICTURE(int32_t W, int32_t H, std::mt19937& R, int32_t DEPTH = 32) {
    BITMAP B(W, H, 0, DEPTH);
    gfx_image* IMG = B.HANDLE();
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        for (uint32_t X = 0; X < IMG->width; ++X) {
            uint32_t V = static_cast<uint32_t>(R());
            // Three of the eight outcomes force a special kind of pixel; the other five leave the
            // random value as it is.
            switch (R() % 8) {
                case 0: V &= 0x00FFFFFFu; break;
                case 1: V |= 0xFF000000u; break;
                // The top byte stays random, so the mask colour turns up with many alpha values.
                case 2: V = (V & 0xFF000000u) | 0xFF00FFu; break;
                default: break;
            }
            // Copies just the bytes one pixel occupies, so a shallower depth does not spill into
            // the next pixel or past the end of the row.
            std::memcpy(ROW + X * static_cast<uint32_t>(IMG->bpp), &V, static_cast<size_t>(IMG->bpp));
        }
    }
    return B;
}

// RUNIT (which returns the bytes it made) on one thread and on four must
// give the same bytes.
template <class OP>
void SAMEONANYTHREADS(OP RUNIT, const std::string& WHAT) {
    // The single-thread result is the reference. RUNIT is called twice and must rebuild its
    // starting picture each time, or the second run would work on the output of the first. The
    // thread count is left at 4.
    GRAPHICS::THREADS(1);
    const std::vector<uint8_t> ONE = RUNIT();
    GRAPHICS::THREADS(4);
    const std::vector<uint8_t> FOUR = RUNIT();
    // Equal sizes are needed before the search below, which uses one index for both vectors.
    ASSERT_EQ(ONE.size(), FOUR.size()) << WHAT;
    if (ONE != FOUR) {
        // The vectors are equally long and known to differ, so the search stops before their end.
        size_t AT = 0;
        while (ONE[AT] == FOUR[AT]) ++AT;
        // FAIL leaves only this helper; the calling test goes on to its next case.
        FAIL() << WHAT << ": first difference at byte " << AT;
    }
}

// The vector behind P is changed without a lock, so this callback is correct only when its calls
// come one after another.
uint32_t ORDERED(uint32_t S, uint32_t D, void* P) {
    // a caller's own callback may count on being called pixel after pixel
    auto& SEEN = *static_cast<std::vector<std::thread::id>*>(P);
    SEEN.push_back(std::this_thread::get_id());
    // The pixel's own call is already counted, so the first pixel gets turn 1. Putting the turn
    // into the result lets the test read the calling order back from the picture.
    return (S & 0xF0F0F0F0u) + (D >> 1) + static_cast<uint32_t>(SEEN.size());
}

}  // namespace

TEST_F(SHARED, BandsCoverEveryRowOnceAndLargeWorkUsesSeveralThreads) {
    GRAPHICS::THREADS(4);
    // Heights below the thread count, one that does not divide evenly by four, and two large
    // enough to demand real sharing.
    for (const int32_t H : {1, 2, 3, 17, 1000, 4321}) {
        // Atomic counters, because bands on different threads raise them at the same time. A row
        // left out shows as 0 and a row in two bands as 2.
        std::vector<std::atomic<int32_t>> HITS(static_cast<size_t>(H));
        std::mutex M;
        std::set<std::thread::id> THREADSSEEN;
        std::atomic<int32_t> WIDEST{0};
        WORKERS::FORROWS(H, 4096, [&](int32_t Y0, int32_t Y1, int32_t BAND) {
            // ASSERT inside the lambda ends only this band. Its rows then stay uncounted, and the
            // check after the call fails as well.
            ASSERT_LE(0, Y0);
            ASSERT_LT(Y0, Y1);
            ASSERT_LE(Y1, H);
            ASSERT_LT(BAND, WORKERS::MOSTBANDS());
            for (int32_t Y = Y0; Y < Y1; ++Y) HITS[static_cast<size_t>(Y)].fetch_add(1);
            WIDEST = std::max(WIDEST.load(), Y1 - Y0);
            // A std::set cannot take insertions from several threads at once.
            const std::lock_guard<std::mutex> L(M);
            THREADSSEEN.insert(std::this_thread::get_id());
            // long enough for the others to take bands too
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        // Reading the counts here relies on FORROWS returning only after the last band is done;
        // the lambda also holds references to these locals.
        for (int32_t Y = 0; Y < H; ++Y) ASSERT_EQ(HITS[static_cast<size_t>(Y)].load(), 1) << "row " << Y << " of " << H;
        // Small heights may be finished by one thread before another wakes. Even for large ones
        // only two threads are asked for, since how many of the four get a band is up to the
        // scheduler.
        if (H >= 1000) {
            EXPECT_GE(THREADSSEEN.size(), 2u) << H << " rows";
        }
    }
}

TEST_F(SHARED, SmallWorkOneThreadAndWorkInsideABandStayOnTheCallingThread) {
    GRAPHICS::THREADS(4);
    // Far above 100 rows of 100, which make 10,000, so the work below has to stay in one piece.
    WORKERS::MINPIXELS(1 << 20);
    const auto SELF = std::this_thread::get_id();
    // A plain integer is enough because the lambda is expected to run on this thread alone.
    int32_t CALLS = 0;
    WORKERS::FORROWS(100, 100, [&](int32_t Y0, int32_t Y1) {
        EXPECT_EQ(std::this_thread::get_id(), SELF);
        EXPECT_EQ(Y0, 0);
        EXPECT_EQ(Y1, 100);
        ++CALLS;
    });
    EXPECT_EQ(CALLS, 1);
    // With the threshold back at 1 the inner call would be large enough to share, so only its
    // being inside a band keeps it on one thread.
    WORKERS::MINPIXELS(1);
    std::atomic<int32_t> INNER{0};
    WORKERS::FORROWS(64, 4096, [&](int32_t, int32_t) {
        // Taken in each outer band, since the bands themselves may be on different threads.
        const auto HERE = std::this_thread::get_id();
        WORKERS::FORROWS(64, 4096, [&](int32_t Y0, int32_t Y1) {
            EXPECT_EQ(std::this_thread::get_id(), HERE);
            INNER += Y1 - Y0;
        });
    });
    // The number of outer bands is not fixed, but each adds exactly 64: four bands give 256. A
    // remainder would mean that some inner rows were skipped or repeated.
    EXPECT_EQ(INNER.load() % 64, 0);  // every band ran the inner rows whole
    // Here neither threshold nor nesting holds the work back; the thread count of 1 alone has to.
    GRAPHICS::THREADS(1);
    WORKERS::FORROWS(64, 1 << 20, [&](int32_t Y0, int32_t Y1) {
        EXPECT_EQ(std::this_thread::get_id(), SELF);
        EXPECT_EQ(Y1 - Y0, 64);
    });
}

// With an argument THREADS sets the count, without one it reads the count. Zero and negative
// requests become 1, large ones 64, and values between are kept as given.
TEST_F(SHARED, ThreadCountIsClamped) {
    GRAPHICS::THREADS(0);
    EXPECT_EQ(GRAPHICS::THREADS(), 1);
    GRAPHICS::THREADS(-5);
    EXPECT_EQ(GRAPHICS::THREADS(), 1);
    GRAPHICS::THREADS(1000);
    EXPECT_EQ(GRAPHICS::THREADS(), 64);
    GRAPHICS::THREADS(3);
    EXPECT_EQ(GRAPHICS::THREADS(), 3);
}

TEST_F(SHARED, EveryRasterCodeAndBlendModeGivesWhatOneThreadGives) {
    // One generator serves all instruction sets, so each of them meets different pictures. Adding
    // or removing a draw anywhere changes every later case.
    std::mt19937 R(7177u);
    for (ORVEXTEST::CPU::ISA ISA : ORVEXTEST::EVERYISA()) {
        const ORVEXTEST::USINGISA ON(ISA);
        for (int32_t CASE = 0; CASE < 60; ++CASE) {
            // Two rows at least, so that there is something to divide. Draws made in separate
            // declarators happen in a fixed order; as arguments of one call their order would be
            // the compiler's choice, and the seed would not name the same case everywhere.
            const int32_t W = 1 + static_cast<int32_t>(R() % 150), H = 2 + static_cast<int32_t>(R() % 90);
            const BITMAP SRC = PICTURE(W, H, R);
            const BITMAP START = PICTURE(W + 7, H + 5, R);
            const int32_t CODE = static_cast<int32_t>(R() % 10);
            const int32_t ALPHA = static_cast<int32_t>(R() % 256);
            // Drawn for every case though only code 8 uses it, so the sequence of random values
            // does not depend on the code.
            const auto MODE = static_cast<RASTEROP>(R() % 39);
            // Offsets run from -2 to 6. Negative ones clip the source at the left and top, and a Y
            // of 6 pushes its last row past a target only five rows taller.
            const float X = static_cast<float>(R() % 9) - 2.0f, Y = static_cast<float>(R() % 9) - 2.0f;
            BITMAP DST;
            const auto DRAW = [&] {
                // Both runs must begin with the same target, because many modes read the pixels
                // they write to.
                DST = START;
                // Code 8 takes its mixing from a callback, which gfx_put is not given here, so it
                // goes through DRAWTO with one of the raster modes.
                if (CODE == 8) {
                    SRC.DRAWTO(DST, static_cast<int32_t>(X), static_cast<int32_t>(Y), 0, 0, 0, 0, MODE);
                } else {
                    // The source corner is inclusive, hence W - 1 and H - 1.
                    gfx_put(DST.HANDLE(), X, Y, SRC.HANDLE(), 0, 0, W - 1, H - 1, CODE, ALPHA, nullptr, nullptr);
                }
                return BYTESOF(DST.HANDLE());
            };
            SAMEONANYTHREADS(DRAW,
                             std::string(ORVEXTEST::CPU::NAME(ISA)) + " case " + std::to_string(CASE) + ", code " +
                                 std::to_string(CODE) + " mode " + std::to_string(static_cast<int>(MODE)));
        }
    }
}

TEST_F(SHARED, ACallersOwnCallbackIsCalledInOrderOnTheCallingThread) {
    GRAPHICS::THREADS(4);
    std::mt19937 R(5u);
    const BITMAP SRC = PICTURE(300, 200, R);
    const BITMAP START = PICTURE(300, 200, R);
    BITMAP DST = START;
    std::vector<std::thread::id> SEEN;
    // The picture is far over the threshold and four threads are allowed, so only the presence of
    // a caller's callback keeps this on one thread.
    gfx_put(DST.HANDLE(), 0, 0, SRC.HANDLE(), 0, 0, 299, 199, 8, 0, ORDERED, &SEEN);
    // One call for each pixel; this also has to hold before the turns below can be worked out from
    // positions.
    ASSERT_EQ(SEEN.size(), 300u * 200u);
    for (const auto& ID : SEEN) ASSERT_EQ(ID, std::this_thread::get_id());
    // each pixel's value holds its turn: row after row, left to right
    for (int32_t Y = 0; Y < 200; Y += 37) {
        for (int32_t X = 0; X < 300; X += 41) {
            // ORDERED counts its own call before using the count, hence the + 1: the pixel at X
            // 41, Y 37 has turn 37 * 300 + 41 + 1 = 11142.
            const uint32_t TURN = static_cast<uint32_t>(Y * 300 + X + 1);
            ASSERT_EQ(DST.PIXEL({X, Y}), (SRC.PIXEL({X, Y}) & 0xF0F0F0F0u) + (START.PIXEL({X, Y}) >> 1) + TURN);
        }
    }
}

TEST_F(SHARED, FiltersResizingAndOpacityGiveWhatOneThreadGives) {
    std::mt19937 R(99u);
    // The filters get these by address, so they have to outlive every run below.
    int32_t BRIGHT = 37, CONTRAST = -41, FLIPMODE = 3;
    COLOR::RGBTRIPLE OFFSET(-30, 200, 7, 255);
    for (ORVEXTEST::CPU::ISA ISA : ORVEXTEST::EVERYISA()) {
        const ORVEXTEST::USINGISA ON(ISA);
        for (int32_t CASE = 0; CASE < 12; ++CASE) {
            const int32_t W = 1 + static_cast<int32_t>(R() % 120), H = 2 + static_cast<int32_t>(R() % 80);
            const BITMAP START = PICTURE(W, H, R);
            const std::string WHERE = std::string(ORVEXTEST::CPU::NAME(ISA)) + " " + std::to_string(W) + "x" +
                                      std::to_string(H);
            const struct {
                BITMAPFILTER F;
                void* P;
            } FILTERS[] = {{BITMAPFILTER::INVERT, nullptr},     {BITMAPFILTER::GRAYSCALE, nullptr},
                           {BITMAPFILTER::BRIGHTNESS, &BRIGHT}, {BITMAPFILTER::CONTRAST, &CONTRAST},
                           {BITMAPFILTER::COLOROFFSET, &OFFSET}, {BITMAPFILTER::FLIP, &FLIPMODE}};
            for (const auto& F : FILTERS) {
                BITMAP B;
                const auto RUNIT = [&] {
                    // Filters work in place, so the picture is restored before each run.
                    B = START;
                    B.APPLYFILTER(F.F, F.P, nullptr);
                    return BYTESOF(B.HANDLE());
                };
                SAMEONANYTHREADS(RUNIT, WHERE + " filter " + std::to_string(static_cast<int>(F.F)));
            }
            for (const RESIZEMETHOD M : {RESIZEMETHOD::SCALE, RESIZEMETHOD::SCALEBILINEAR, RESIZEMETHOD::REPEAT}) {
                // The new size is drawn apart from the old one, so both shrinking and enlarging
                // occur, down to a single row that cannot be divided.
                const int32_t NW = 1 + static_cast<int32_t>(R() % 200), NH = 1 + static_cast<int32_t>(R() % 150);
                BITMAP B;
                const auto RUNIT = [&] {
                    // RESIZE changes the dimensions of B as well as its pixels; without this the
                    // second run would resize an already resized picture.
                    B = START;
                    B.RESIZE(NW, NH, M);
                    return BYTESOF(B.HANDLE());
                };
                SAMEONANYTHREADS(RUNIT, WHERE + " resize to " + std::to_string(NW) + "x" + std::to_string(NH));
            }
            const uint8_t OPACITY = static_cast<uint8_t>(R());
            for (const bool SAVED : {false, true}) {
                BITMAP B;
                const auto RUNIT = [&] {
                    B = START;
                    // Has to come before ALPHA, while the channel still holds the values of the
                    // picture.
                    if (SAVED) B.PRESERVEALPHACHANNEL();
                    B.ALPHA(OPACITY);
                    return BYTESOF(B.HANDLE());
                };
                SAMEONANYTHREADS(RUNIT, WHERE + " opacity");
            }
        }
    }
}

TEST_F(SHARED, TransitionPaintsGiveWhatOneThreadGives) {
    std::mt19937 R(31u);
    const struct {
        const char* NAME;
        void (*INIT)(EFFECT::EASING, float);
        void (*PAINT)(BITMAP&);
        // The address of the effect's own pointer, not of an animation, because INIT is what
        // creates the object and it does so anew for each case.
        std::unique_ptr<EFFECT::ANIMATION>* ANIM;
    } EFFECTS[] = {
        {"fade", T::FADEEFFECT::INIT, T::FADEEFFECT::ONPAINT, &T::FADEEFFECT::ANIM},
        {"vstripes", T::VSTRIPESEFFECT::INIT, T::VSTRIPESEFFECT::ONPAINT, &T::VSTRIPESEFFECT::ANIM},
        {"hstripes", T::HSTRIPESEFFECT::INIT, T::HSTRIPESEFFECT::ONPAINT, &T::HSTRIPESEFFECT::ANIM},
        {"zoomin", T::ZOOMINEFFECT::INIT, T::ZOOMINEFFECT::ONPAINT, &T::ZOOMINEFFECT::ANIM},
        {"slidein", T::SLIDEINEFFECT::INIT, T::SLIDEINEFFECT::ONPAINT, &T::SLIDEINEFFECT::ANIM},
    };
    for (ORVEXTEST::CPU::ISA ISA : ORVEXTEST::EVERYISA()) {
        const ORVEXTEST::USINGISA ON(ISA);
        for (const auto& E : EFFECTS) {
            for (int32_t CASE = 0; CASE < 8; ++CASE) {
                const int32_t W = 20 + static_cast<int32_t>(R() % 140), H = 10 + static_cast<int32_t>(R() % 90);
                // The resolution and both bitmaps are in place before INIT and PAINT run, as the
                // transition works from shared state and takes only the target as an argument.
                ENGINE::SCREENRESOLUTION = ENGINE::RESOLUTION{W, H};
                // The old picture may be up to two pixels wider than the screen and the new one up
                // to two taller, so the paints also meet bitmaps that do not match the target
                // exactly.
                T::OLDBITMAP = PICTURE(W + static_cast<int32_t>(R() % 3), H, R);
                T::NEWBITMAP = PICTURE(W, H + static_cast<int32_t>(R() % 3), R);
                if (R() % 3 == 0) T::OLDBITMAP.PRESERVEALPHACHANNEL();
                const BITMAP START = PICTURE(W, H, R);
                E.INIT(EFFECT::EASING::LINEAR, 1.0f);
                EFFECT::ANIMATION* ANIM = E.ANIM->get();
                ASSERT_NE(ANIM, nullptr);
                // From 0 to 1 in thousandths, both ends included.
                const double AT = static_cast<double>(R() % 1001) / 1000.0;
                // Values are numbered from 1. Each is set by hand to the same fraction of its way,
                // so both runs paint the same frame whatever the clock says: from 0 to 255 at 0.5
                // gives 127.5.
                for (int32_t I = 1; I <= ANIM->NUMVALUES(); ++I) {
                    ANIM->VALUE(I, ANIM->STARTVALUE(I) + (ANIM->ENDVALUE(I) - ANIM->STARTVALUE(I)) * AT);
                }
                BITMAP DEST;
                const auto RUNIT = [&] {
                    DEST = START;
                    E.PAINT(DEST);
                    return BYTESOF(DEST.HANDLE());
                };
                SAMEONANYTHREADS(RUNIT,
                                 std::string(ORVEXTEST::CPU::NAME(ISA)) + " " + E.NAME + " " + std::to_string(W) + "x" +
                                     std::to_string(H) + " at " + std::to_string(AT));
                // Ends the animation before the next case. ANIM points at nothing valid from here
                // on, so this must stay after both paints.
                E.ANIM->reset();
            }
        }
    }
    // These bitmaps outlive the test, so they are released here and not left for the tests that
    // follow.
    T::OLDBITMAP.DESTROY();
    T::NEWBITMAP.DESTROY();
}
