// Seeded random blits through gfx_put and BITMAP::DRAWTO, each compared pixel
// by pixel with a plain model of the clipping and raster rules written here
// from the documented behaviour (not from the engine's own loops). Targets sit
// inside larger blocks with guard bytes before the header and after the last
// row, and every row's padding is checked too, so a write one pixel too far is
// caught even where the sanitizers are not running.
//
// Every case is built from its own number alone, so a failure names a case
// that can be re-run by itself. Each run prints one checksum of all the
// resulting pixels: a change in behaviour shows as a changed checksum.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include "BLENDTABLE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace ORVEX;
using ORVEX::GRAPHICS::BITMAP;
using ORVEX::GRAPHICS::RASTEROP;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Half a million cases per path, a million in all; half that under the
// sanitizers, which are a few times slower.
constexpr uint32_t CASES = SANITIZED ? 250000 : 500000;

constexpr int32_t SCREENW = 48;
constexpr int32_t SCREENH = 40;

// SplitMix64: a one-word state, so any case can be rebuilt from its number.
class RNG {
public:
    explicit RNG(uint64_t SEED) : S(SEED) {}
    uint64_t NEXT() {
        uint64_t Z = (S += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }
    // LO to HI inclusive
    int32_t RANGE(int32_t LO, int32_t HI) {
        const uint64_t SPAN = static_cast<uint64_t>(int64_t{HI} - LO) + 1;
        return static_cast<int32_t>(LO + static_cast<int64_t>(NEXT() % SPAN));
    }
    bool ONEIN(uint32_t N) { return NEXT() % N == 0; }
    template <size_t N>
    int32_t PICK(const int32_t (&VALUES)[N]) {
        return VALUES[NEXT() % N];
    }

private:
    uint64_t S;
};

// Pixels with plenty of the cases the raster codes treat specially: the mask
// colour with any alpha, and alpha 0 and 255.
uint32_t RANDOMPIXEL(RNG& R) {
    const uint64_t BITS = R.NEXT();
    uint32_t V = static_cast<uint32_t>(BITS);
    switch ((BITS >> 32) % 8) {
        case 0: V = (V & 0xFF000000u) | 0xFF00FFu; break;
        case 1: V &= 0x00FFFFFFu; break;
        case 2: V |= 0xFF000000u; break;
        default: break;
    }
    return V;
}

// Pixel load and store of 1 to 4 bytes, little-endian.
uint32_t LOAD(const uint8_t* P, int32_t BPP) {
    uint32_t V = 0;
    switch (BPP) {
        case 4: std::memcpy(&V, P, 4); break;
        case 3: std::memcpy(&V, P, 3); break;
        case 2: std::memcpy(&V, P, 2); break;
        default: std::memcpy(&V, P, 1); break;
    }
    return V;
}

void STORE(uint8_t* P, int32_t BPP, uint32_t V) {
    switch (BPP) {
        case 4: std::memcpy(P, &V, 4); break;
        case 3: std::memcpy(P, &V, 3); break;
        case 2: std::memcpy(P, &V, 2); break;
        default: std::memcpy(P, &V, 1); break;
    }
}

// ---- Guarded image buffers --------------------------------------------------------

constexpr size_t FRONTGUARD = 96;  // the pixels then start 128 bytes in, on a 64-byte boundary
constexpr size_t BACKGUARD = 64;
constexpr uint8_t GUARDBYTE = 0xA5;
constexpr std::align_val_t BLOCKALIGN{64};

// An image buffer in the platform layout, built by hand inside a larger block.
// The guards and every row's padding hold GUARDBYTE.
class GUARDED {
public:
    GUARDED(int32_t W, int32_t H, int32_t BPP, RNG& R) {
        const uint32_t PITCH = (static_cast<uint32_t>(W * BPP) + 15u) & ~15u;
        SIZE = FRONTGUARD + sizeof(gfx_image) + static_cast<size_t>(PITCH) * static_cast<size_t>(H) + BACKGUARD;
        BLOCK = static_cast<uint8_t*>(::operator new(SIZE, BLOCKALIGN));
        std::memset(BLOCK, GUARDBYTE, SIZE);
        IMG = reinterpret_cast<gfx_image*>(BLOCK + FRONTGUARD);
        *IMG = gfx_image{7u, BPP, static_cast<uint32_t>(W), static_cast<uint32_t>(H), PITCH, {}};
        HEADER = *IMG;
        for (int32_t Y = 0; Y < H; ++Y) {
            uint8_t* ROW = PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y));
            for (int32_t X = 0; X < W; ++X) STORE(ROW + X * BPP, BPP, RANDOMPIXEL(R));
        }
    }
    GUARDED(const GUARDED&) = delete;
    GUARDED& operator=(const GUARDED&) = delete;
    ~GUARDED() { ::operator delete(BLOCK, BLOCKALIGN); }

    [[nodiscard]] gfx_image* IMAGE() const { return IMG; }

    // Offset in the block of the first byte outside the pixels that changed,
    // or -1: the guards, the header and every row's padding must stay as they
    // were.
    [[nodiscard]] ptrdiff_t FIRSTSTRAYWRITE() const {
        const auto STRAY = [this](size_t FROM, size_t TO) -> ptrdiff_t {
            for (size_t I = FROM; I < TO; ++I) {
                if (BLOCK[I] != GUARDBYTE) return static_cast<ptrdiff_t>(I);
            }
            return -1;
        };
        if (const ptrdiff_t AT = STRAY(0, FRONTGUARD); AT >= 0) return AT;
        if (std::memcmp(IMG, &HEADER, sizeof HEADER) != 0) return static_cast<ptrdiff_t>(FRONTGUARD);
        const size_t ROWBYTES = static_cast<size_t>(IMG->width) * static_cast<size_t>(IMG->bpp);
        for (uint32_t Y = 0; Y < IMG->height; ++Y) {
            const size_t ROW = static_cast<size_t>(PLATFORM::IMAGEROW(IMG, Y) - BLOCK);
            if (const ptrdiff_t AT = STRAY(ROW + ROWBYTES, ROW + IMG->pitch); AT >= 0) return AT;
        }
        return STRAY(SIZE - BACKGUARD, SIZE);
    }

private:
    uint8_t* BLOCK = nullptr;
    size_t SIZE = 0;
    gfx_image* IMG = nullptr;
    gfx_image HEADER{};
};

// ---- The model -------------------------------------------------------------------

// The pixels of an image as plain values, row by row.
struct PIXELS {
    int32_t W = 0, H = 0, BPP = 4;
    std::vector<uint32_t> V;
    uint32_t& AT(int32_t X, int32_t Y) { return V[static_cast<size_t>(Y) * W + X]; }
    uint32_t AT(int32_t X, int32_t Y) const { return V[static_cast<size_t>(Y) * W + X]; }
};

PIXELS READ(const gfx_image* IMG) {
    PIXELS P{static_cast<int32_t>(IMG->width), static_cast<int32_t>(IMG->height), IMG->bpp, {}};
    P.V.resize(static_cast<size_t>(P.W) * P.H);
    for (int32_t Y = 0; Y < P.H; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y));
        if (P.BPP == 4) {
            std::memcpy(&P.AT(0, Y), ROW, static_cast<size_t>(P.W) * 4);
            continue;
        }
        for (int32_t X = 0; X < P.W; ++X) P.AT(X, Y) = LOAD(ROW + X * P.BPP, P.BPP);
    }
    return P;
}

uint32_t CH(uint32_t V, int I) { return (V >> (8 * I)) & 0xFFu; }

bool ISMASK(uint32_t S) { return (S & 0xFFFFFFu) == 0xFF00FFu; }

// One call of gfx_put as the rules describe it.
struct PUT {
    int32_t CODE = 1;
    int32_t ALPHA = -1;
    gfx_blend_proc CALLBACK = nullptr;
    void* PARAM = nullptr;
    bool NULLSOURCE = false;
    double X = 0, Y = 0;                  // target position
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // source corners, inclusive, any order
};

// Applies P to TARGET (the target's pixels before the call) from SOURCE;
// returns the number of target pixels the rectangle covers.
int64_t MODEL(PIXELS& TARGET, const PIXELS& SOURCE, const PUT& P) {
    if (P.NULLSOURCE || SOURCE.BPP != TARGET.BPP) return 0;
    if (P.CODE < 0 || P.CODE > 9) return 0;
    if (SOURCE.BPP != 4 && (P.CODE == 0 || P.CODE == 6 || P.CODE == 7 || P.CODE == 9)) return 0;
    if (P.CODE == 8 && !P.CALLBACK) return 0;
    const int32_t LEFT = std::max(std::min(P.X1, P.X2), 0);
    const int32_t RIGHT = std::min(std::max(P.X1, P.X2), SOURCE.W - 1);
    const int32_t TOP = std::max(std::min(P.Y1, P.Y2), 0);
    const int32_t BOTTOM = std::min(std::max(P.Y1, P.Y2), SOURCE.H - 1);
    const int64_t DX = static_cast<int64_t>(std::floor(P.X));
    const int64_t DY = static_cast<int64_t>(std::floor(P.Y));
    const uint32_t KEEP = SOURCE.BPP == 4 ? 0xFFFFFFFFu : (1u << (8 * SOURCE.BPP)) - 1u;
    int64_t COVERED = 0;
    for (int32_t SY = TOP; SY <= BOTTOM; ++SY) {
        for (int32_t SX = LEFT; SX <= RIGHT; ++SX) {
            const int64_t TX = DX + (SX - LEFT), TY = DY + (SY - TOP);
            if (TX < 0 || TY < 0 || TX >= TARGET.W || TY >= TARGET.H) continue;
            ++COVERED;
            const uint32_t S = SOURCE.AT(SX, SY);
            uint32_t& D = TARGET.AT(static_cast<int32_t>(TX), static_cast<int32_t>(TY));
            uint32_t OUT = 0;
            switch (P.CODE) {
                case 0:
                    if (ISMASK(S)) continue;
                    OUT = S & 0x00FFFFFFu;
                    break;
                case 1: OUT = S; break;
                case 2: OUT = ~S; break;
                case 3: OUT = D & S; break;
                case 4: OUT = D | S; break;
                case 5: OUT = D ^ S; break;
                case 6:
                case 9: {
                    if (P.CODE == 9 && ISMASK(S)) continue;
                    const int32_t A = P.CODE == 6 ? static_cast<int32_t>(CH(S, 3)) : P.ALPHA + 1;
                    for (int I = 0; I < 4; ++I) {
                        const int32_t SC = static_cast<int32_t>(CH(S, I)), DC = static_cast<int32_t>(CH(D, I));
                        OUT |= static_cast<uint32_t>(DC + (SC - DC) * A / 256) << (8 * I);
                    }
                    break;
                }
                case 7:
                    if (ISMASK(S)) continue;
                    for (int I = 0; I < 4; ++I) {
                        const int32_t V = static_cast<int32_t>(CH(D, I)) + static_cast<int32_t>(CH(S, I)) * P.ALPHA / 256;
                        OUT |= static_cast<uint32_t>(std::min(V, 255)) << (8 * I);
                    }
                    break;
                case 8: OUT = P.CALLBACK(S, D, P.PARAM); break;
                default: continue;
            }
            D = OUT & KEEP;
        }
    }
    return COVERED;
}

// ---- The callback of code 8 and CUSTOM -----------------------------------------------

// Counts its calls and mixes both pixels with a salt, so a wrong pixel, a
// wrong parameter or a missed or repeated call all show.
struct CALLCOUNTER {
    uint32_t SALT = 0;
    int64_t CALLS = 0;
};

uint32_t COUNTINGMIX(uint32_t S, uint32_t D, void* PARAM) {
    auto* C = static_cast<CALLCOUNTER*>(PARAM);
    ++C->CALLS;
    return (S * 2654435761u) ^ (D >> 3) ^ C->SALT;
}

// The model's own copy of the callback: same result, no counting.
uint32_t MODELMIX(uint32_t S, uint32_t D, void* PARAM) {
    return (S * 2654435761u) ^ (D >> 3) ^ static_cast<CALLCOUNTER*>(PARAM)->SALT;
}

// ---- Case parameters -------------------------------------------------------------------

int32_t RANDOMBPP(RNG& R) { return R.ONEIN(8) ? R.RANGE(1, 3) : 4; }

int32_t SIZE(RNG& R) { return R.ONEIN(16) ? 1 : R.RANGE(1, 64); }

// Somewhere in -128..128, with the edges and the origin more often than chance.
int32_t POSITION(RNG& R) {
    static constexpr int32_t EDGES[] = {-128, -64, -1, 0, 1, 63, 64, 128};
    return R.ONEIN(8) ? R.PICK(EDGES) : R.RANGE(-128, 128);
}

// A source coordinate: inside, just outside or far outside a 1..64 source.
int32_t SOURCECOORD(RNG& R) { return R.ONEIN(8) ? R.RANGE(-200, 200) : R.RANGE(-16, 72); }

// One step of a 64-bit multiply-xorshift hash over 32-bit words.
uint64_t MIX(uint64_t H, uint32_t V) {
    H = (H ^ V) * 0x9E3779B97F4A7C15ull;
    return H ^ (H >> 29);
}

std::string DESCRIBE(uint32_t CASE, const PIXELS& T, const PIXELS& S, const PUT& P) {
    std::ostringstream OUT;
    OUT << "case " << CASE << ": target " << T.W << "x" << T.H << "x" << T.BPP << ", source " << S.W << "x" << S.H
        << "x" << S.BPP << (P.NULLSOURCE ? " (null)" : "") << ", code " << P.CODE << ", alpha " << P.ALPHA
        << ", at (" << P.X << ", " << P.Y << "), corners (" << P.X1 << ", " << P.Y1 << ")-(" << P.X2 << ", " << P.Y2
        << ")";
    return OUT.str();
}

// The first pixel of IMG that differs from the model, or "".
std::string FIRSTDIFFERENCE(const PIXELS& EXPECTED, const gfx_image* IMG) {
    const PIXELS GOT = READ(IMG);
    if (GOT.V == EXPECTED.V) return {};
    for (int32_t Y = 0; Y < EXPECTED.H; ++Y) {
        for (int32_t X = 0; X < EXPECTED.W; ++X) {
            if (GOT.AT(X, Y) == EXPECTED.AT(X, Y)) continue;
            std::ostringstream OUT;
            OUT << "pixel (" << X << ", " << Y << ") is 0x" << std::hex << GOT.AT(X, Y) << ", expected 0x"
                << EXPECTED.AT(X, Y);
            return OUT.str();
        }
    }
    return "size differs";
}

uint64_t HASHPIXELS(uint64_t H, const PIXELS& P) {
    for (const uint32_t V : P.V) H = MIX(H, V);
    return H;
}

class RandomBlits : public ::testing::Test {
protected:
    void SetUp() override {
        HEADLESS::RESET();
        gfx_set_mode(SCREENW, SCREENH, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
    }
    void TearDown() override { HEADLESS::RESET(); }
};

constexpr uint64_t PUTSEED = 0x5EED0001ull;
constexpr uint64_t DRAWSEED = 0x5EED0002ull;

}  // namespace

// gfx_put with every raster code and out-of-range ones, fractional positions,
// corners in any order, null sources, mixed depths, and blits of an image
// onto itself (which must read the image as it was before the call).
TEST_F(RandomBlits, PutMatchesTheModel) {
    static constexpr int32_t ODDCODES[] = {-1, 10, 11, 255, INT32_MIN, INT32_MAX};
    static constexpr double FRACTIONS[] = {0.0, 0.0, 0.25, 0.5, 0.75, 0.999};
    uint64_t CHECKSUM = 0xCBF29CE484222325ull;
    for (uint32_t CASE = 0; CASE < CASES; ++CASE) {
        RNG R(PUTSEED * 0x100000000ull + CASE);
        const int32_t BPP = RANDOMBPP(R);
        GUARDED TARGET(SIZE(R), SIZE(R), BPP, R);
        const bool ONTOITSELF = R.ONEIN(16);
        const int32_t SOURCEBPP = R.ONEIN(32) ? RANDOMBPP(R) : BPP;
        GUARDED OWNSOURCE(SIZE(R), SIZE(R), ONTOITSELF ? BPP : SOURCEBPP, R);
        const gfx_image* SOURCE = ONTOITSELF ? TARGET.IMAGE() : OWNSOURCE.IMAGE();

        PUT P;
        P.CODE = R.ONEIN(12) ? R.PICK(ODDCODES) : R.RANGE(0, 9);
        P.ALPHA = (P.CODE == 7 || P.CODE == 9) ? R.RANGE(0, 255) : R.RANGE(-300, 300);
        CALLCOUNTER COUNTER{static_cast<uint32_t>(R.NEXT()), 0};
        P.CALLBACK = R.ONEIN(64) ? nullptr : MODELMIX;
        P.PARAM = &COUNTER;
        P.NULLSOURCE = R.ONEIN(64);
        P.X = POSITION(R) + FRACTIONS[R.NEXT() % std::size(FRACTIONS)] * (R.ONEIN(2) ? 1 : -1);
        P.Y = POSITION(R) + FRACTIONS[R.NEXT() % std::size(FRACTIONS)] * (R.ONEIN(2) ? 1 : -1);
        P.X1 = SOURCECOORD(R);
        P.Y1 = SOURCECOORD(R);
        P.X2 = R.ONEIN(8) ? P.X1 : SOURCECOORD(R);
        P.Y2 = R.ONEIN(8) ? P.Y1 : SOURCECOORD(R);

        PIXELS EXPECTED = READ(TARGET.IMAGE());
        const PIXELS SOURCEBEFORE = READ(SOURCE);
        const int64_t COVERED = MODEL(EXPECTED, SOURCEBEFORE, P);

        gfx_put(TARGET.IMAGE(), static_cast<float>(P.X), static_cast<float>(P.Y), P.NULLSOURCE ? nullptr : SOURCE,
                P.X1, P.Y1, P.X2, P.Y2, P.CODE, P.ALPHA, P.CALLBACK ? COUNTINGMIX : nullptr, P.PARAM);

        const auto WHAT = [&] { return DESCRIBE(CASE, EXPECTED, SOURCEBEFORE, P); };
        ASSERT_EQ(FIRSTDIFFERENCE(EXPECTED, TARGET.IMAGE()), "") << WHAT();
        ASSERT_EQ(TARGET.FIRSTSTRAYWRITE(), -1) << WHAT() << ": write outside the pixels of the target";
        if (!ONTOITSELF) {
            ASSERT_EQ(OWNSOURCE.FIRSTSTRAYWRITE(), -1) << WHAT() << ": source buffer changed";
            ASSERT_TRUE(READ(SOURCE).V == SOURCEBEFORE.V) << WHAT() << ": source pixels changed";
        }
        const bool CALLED = P.CODE == 8 && P.CALLBACK && COVERED > 0;
        ASSERT_EQ(COUNTER.CALLS, CALLED ? COVERED : 0) << WHAT() << ": callback calls";
        CHECKSUM = HASHPIXELS(MIX(CHECKSUM, CASE), EXPECTED);
    }
    std::printf("gfx_put: %u random blits, checksum %016llx\n", CASES, static_cast<unsigned long long>(CHECKSUM));
}

// DRAWTO with every drawing mode and out-of-range ones, zero and negative
// sizes, faded bitmaps with and without a preserved alpha channel, onto
// guarded buffers and, now and then, onto the screen through an empty bitmap.
TEST_F(RandomBlits, DrawToMatchesTheModel) {
    static constexpr int32_t ODDMETHODS[] = {-1, 39, 40, 1000, INT32_MIN, INT32_MAX};
    static constexpr int32_t DEPTHS[] = {8, 16, 24};
    const auto& BLENDMODES = ORVEXTEST::BLENDCALLBACKS;
    uint64_t CHECKSUM = 0xCBF29CE484222325ull;
    for (uint32_t CASE = 0; CASE < CASES; ++CASE) {
        RNG R(DRAWSEED * 0x100000000ull + CASE);
        const int32_t DEPTH = R.ONEIN(8) ? R.PICK(DEPTHS) : 32;
        BITMAP SOURCE(SIZE(R), SIZE(R), 0u, DEPTH);
        ASSERT_NE(SOURCE.HANDLE(), nullptr);
        for (uint32_t Y = 0; Y < SOURCE.HEIGHT(); ++Y) {
            uint8_t* ROW = PLATFORM::IMAGEROW(SOURCE.HANDLE(), Y);
            for (uint32_t X = 0; X < SOURCE.WIDTH(); ++X) STORE(ROW + X * SOURCE.BPP(), SOURCE.BPP(), RANDOMPIXEL(R));
        }
        // Faded bitmaps: below 4 without a preserved channel nothing is drawn.
        if (R.ONEIN(16)) {
            if (R.ONEIN(2)) SOURCE.PRESERVEALPHACHANNEL();
            SOURCE.ALPHA(static_cast<uint8_t>(R.RANGE(0, 8)));
        }
        const bool FADEDOUT = SOURCE.BPP() == 4 && !SOURCE.ALPHACHANNEL() && SOURCE.ALPHA() < 4;

        const bool ONSCREEN = R.ONEIN(32);
        const int32_t TARGETBPP = R.ONEIN(32) ? RANDOMBPP(R) : SOURCE.BPP();
        GUARDED TARGET(SIZE(R), SIZE(R), ONSCREEN ? 4 : TARGETBPP, R);
        gfx_image* DEST = ONSCREEN ? gfx_screen_buffer() : TARGET.IMAGE();
        if (ONSCREEN) {
            for (int32_t Y = 0; Y < SCREENH; ++Y) {
                uint8_t* ROW = PLATFORM::IMAGEROW(DEST, static_cast<uint32_t>(Y));
                for (int32_t X = 0; X < SCREENW; ++X) STORE(ROW + X * 4, 4, RANDOMPIXEL(R));
            }
        }

        const int32_t METHOD = R.ONEIN(12) ? R.PICK(ODDMETHODS) : R.RANGE(0, 38);
        const int32_t DSTX = POSITION(R), DSTY = POSITION(R);
        const int32_t SRCX = SOURCECOORD(R), SRCY = SOURCECOORD(R);
        const int32_t W = R.ONEIN(4) ? R.RANGE(-3, 0) : R.RANGE(1, 72);
        const int32_t H = R.ONEIN(4) ? R.RANGE(-3, 0) : R.RANGE(1, 72);
        CALLCOUNTER COUNTER{static_cast<uint32_t>(R.NEXT()), 0};

        // What DRAWTO turns the call into, by its mode table.
        PUT P;
        P.X = DSTX;
        P.Y = DSTY;
        P.X1 = SRCX;
        P.Y1 = SRCY;
        P.X2 = SRCX + (W < 1 ? static_cast<int32_t>(SOURCE.WIDTH()) : W) - 1;
        P.Y2 = SRCY + (H < 1 ? static_cast<int32_t>(SOURCE.HEIGHT()) : H) - 1;
        int32_t SOURCEBPP = SOURCE.BPP();
        static constexpr int32_t CODES[] = {1, 2, 0, 3, 4, 5, 6, 7};
        if (METHOD < 0 || METHOD > 38 || FADEDOUT) {
            P.CODE = -1;  // nothing drawn
        } else if (METHOD < 8) {
            P.CODE = CODES[METHOD];
            P.ALPHA = METHOD == 7 ? 255 : -1;
        } else if (METHOD < 38) {
            P.CODE = 8;
            P.CALLBACK = BLENDMODES[METHOD - 8];
            P.PARAM = &SOURCEBPP;
        } else {
            P.CODE = 8;
            P.CALLBACK = MODELMIX;
            P.PARAM = &COUNTER;
        }

        PIXELS EXPECTED = READ(DEST);
        const PIXELS SOURCEBEFORE = READ(SOURCE.HANDLE());
        const int64_t COVERED = MODEL(EXPECTED, SOURCEBEFORE, P);

        if (ONSCREEN) {
            BITMAP SCREEN;
            SOURCE.DRAWTO(SCREEN, DSTX, DSTY, SRCX, SRCY, W, H, static_cast<RASTEROP>(METHOD), COUNTINGMIX, &COUNTER);
        } else {
            SOURCE.DRAWTO(DEST, DSTX, DSTY, SRCX, SRCY, W, H, static_cast<RASTEROP>(METHOD), COUNTINGMIX, &COUNTER);
        }

        const auto WHAT = [&] {
            std::ostringstream OUT;
            OUT << DESCRIBE(CASE, EXPECTED, SOURCEBEFORE, P) << "; DRAWTO mode " << METHOD << " at (" << DSTX << ", "
                << DSTY << ") from (" << SRCX << ", " << SRCY << ") size " << W << "x" << H << ", alpha "
                << int{SOURCE.ALPHA()} << (SOURCE.ALPHACHANNEL() ? " preserved" : "")
                << (ONSCREEN ? ", on screen" : "");
            return OUT.str();
        };
        ASSERT_EQ(FIRSTDIFFERENCE(EXPECTED, DEST), "") << WHAT();
        ASSERT_EQ(TARGET.FIRSTSTRAYWRITE(), -1) << WHAT() << ": write outside the pixels of the target";
        ASSERT_TRUE(READ(SOURCE.HANDLE()).V == SOURCEBEFORE.V) << WHAT() << ": source pixels changed";
        const bool CALLED = METHOD == 38 && P.CODE == 8 && COVERED > 0;
        ASSERT_EQ(COUNTER.CALLS, CALLED ? COVERED : 0) << WHAT() << ": callback calls";
        CHECKSUM = HASHPIXELS(MIX(CHECKSUM, CASE), EXPECTED);
    }
    std::printf("DRAWTO: %u random blits, checksum %016llx\n", CASES, static_cast<unsigned long long>(CHECKSUM));
}
