// The thirty blend modes: the opacity frame, every mode's channel formula,
// the cosine table, the inline kernels behind the callbacks, and DRAWTO.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include "../engine/GRAPHICS/BLENDMODES.h"
#include "../engine/GRAPHICS/RASTER.h"
#include "EVERYISA.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
namespace B = ORVEX::GRAPHICS::BLENDER;

namespace {

// Packs by shifting alone, without masking, so each argument has to stay within 0..255; a larger
// one would spill into the byte above it. ARGB(26, 255, 0, 0) gives 0x1AFF0000, with the alpha on
// top.
constexpr uint32_t ARGB(uint32_t A, uint32_t R, uint32_t G, uint32_t BL) { return A << 24 | R << 16 | G << 8 | BL; }

// The mode numbers run without a gap from TRANSPARENT at 8 to BLUE at 37, and mode minus FIRST is
// the index into both tables below. The last test expects the neighbours 7 and 38 to be refused.
constexpr int32_t FIRST = 8;
constexpr int32_t LAST = 37;
constexpr int32_t MODECOUNT = LAST - FIRST + 1;

// Has to keep the order of CALLBACKS. The names go into failure messages, so a swapped pair would
// fail no test but would blame the wrong mode. The size is fixed, so a forgotten entry leaves a
// null pointer at the end rather than a compile error.
const char* const NAMES[MODECOUNT] = {
    "TRANSPARENT", "NORMAL",   "MULTIPLY",  "SCREEN",        "DARKEN",    "LIGHTEN",     "DIFFERENCE", "EXCLUSION",
    "NEGATION",    "INTERPOLATION", "STAMP", "AVERAGE",      "OVERLAY",   "HARDLIGHT",   "SOFTLIGHT",  "COLORDODGE",
    "INVCOLORDODGE", "SOFTDODGE", "COLORBURN", "INVCOLORBURN", "SOFTBURN", "REFLECT",    "GLOW",       "FREEZE",
    "HEAT",        "ADDITIVE", "SUBTRACTIVE", "RED",         "GREEN",     "BLUE",
};

// Entry i has to be the callback of mode i + FIRST. A swap is caught by KernelsBehindTheCallbacks,
// which maps each address back to its number; a missing entry would leave a null callback at the
// end.
const BLENDPROC CALLBACKS[MODECOUNT] = {
    B::TRANSPARENT, B::NORMAL,    B::MULTIPLY,  B::SCREEN,       B::DARKEN,   B::LIGHTEN, B::DIFFERENCE, B::EXCLUSION,
    B::NEGATION,    B::INTERPOLATION, B::STAMP, B::AVERAGE,      B::OVERLAY,  B::HARDLIGHT, B::SOFTLIGHT, B::COLORDODGE,
    B::INVCOLORDODGE, B::SOFTDODGE, B::COLORBURN, B::INVCOLORBURN, B::SOFTBURN, B::REFLECT, B::GLOW,     B::FREEZE,
    B::HEAT,        B::ADDITIVE,  B::SUBTRACTIVE, B::RED,        B::GREEN,    B::BLUE,
};

// Makes no range check: a mode outside 8..37 would index past the table.
BLENDPROC CALLBACK(RASTEROP MODE) { return CALLBACKS[static_cast<int32_t>(MODE) - FIRST]; }

// The callback takes the pixel size through a pointer. Here it points to this function's own
// parameter, so it is valid just for the duration of the call.
uint32_t CALL(RASTEROP MODE, uint32_t SRC, uint32_t DEST, int32_t BPP) {
    return CALLBACK(MODE)(SRC, DEST, &BPP);
}

// ---- An independent reference, written straight from the formulas -------------------------
// Plain integer division, double-precision dodge quotients, a single-
// precision opacity and a double-precision mix rounded half to even.

int32_t COSINE(int32_t I) {
    // Adding 0.5 before floor rounds to the nearest integer. The curve rises from 0 at I = 0
    // through 64 at 128 to 128 at 255, so the sum of two entries reaches 256 at most.
    return static_cast<int32_t>(std::floor(64.0 - 64.0 * std::cos(I * std::numbers::pi / 255.0) + 0.5));
}

// Returns the raw result, which can leave 0..255 on either side: STAMP of 0 over 0 gives -256,
// ADDITIVE of 200 over 100 gives 300. REFERENCE clamps it. S and D must be 0..255, which keeps
// divisors such as 256 - S and D + 1 at 1 or more. SHIFT matters to RED, GREEN and BLUE alone.
int32_t REFCHANNEL(int32_t MODE, int32_t S, int32_t D, int32_t SHIFT) {
    switch (static_cast<RASTEROP>(MODE)) {
        case RASTEROP::NORMAL: return S;
        // The division by 256 rather than 255 is part of the expected result: 255 times 255 gives
        // 65026 / 256 = 254, so white over white loses one step. SCREEN has the mirrored effect,
        // and black over black gives 1.
        case RASTEROP::MULTIPLY: return (D * S + 1) / 256;
        case RASTEROP::SCREEN: return 255 - ((255 - D) * (255 - S) + 1) / 256;
        case RASTEROP::DARKEN: return std::min(D, S);
        case RASTEROP::LIGHTEN: return std::max(D, S);
        case RASTEROP::DIFFERENCE: return std::abs(D - S);
        case RASTEROP::EXCLUSION: return D + S - (D * S + 1) / 128;
        // Folds the sum back at 255: 100 and 200 overshoot by 45, which gives 210.
        case RASTEROP::NEGATION: return 255 - std::abs(255 - D - S);
        case RASTEROP::INTERPOLATION: return COSINE(D) + COSINE(S);
        case RASTEROP::STAMP: return D + 2 * S - 256;
        case RASTEROP::AVERAGE: return (D + S + 1) / 2;
        // The target picks the branch here, the source in HARDLIGHT, which is otherwise the same
        // formula. With D = 100 and S = 200 the lower branch gives 20001 / 128 = 156, while
        // HARDLIGHT takes its upper branch for the same pair and gives 189.
        case RASTEROP::OVERLAY: return D < 128 ? (D * S + 1) / 128 : 255 - ((255 - D) * (255 - S) + 1) / 128;
        case RASTEROP::HARDLIGHT: return S < 128 ? (S * D + 1) / 128 : 255 - ((255 - S) * (255 - D) + 1) / 128;
        case RASTEROP::SOFTLIGHT: {
            const int32_t M = (D * S + 1) / 256;
            // K is the SCREEN result minus the MULTIPLY result, plus one, and D then sets how much
            // of that gap is added to M. For D = 100 and S = 200, M is 78 and K is 256 - 33 - 78 =
            // 145, so the result is 78 + 14500 / 256 = 134.
            const int32_t K = 256 - ((255 - D) * (255 - S) + 1) / 256 - M;
            return M + (D * K) / 256;
        }
        case RASTEROP::COLORDODGE:
            // Rounds to nearest, unlike the truncating integer divisions of the other modes. The
            // quotient is capped at 255 before the conversion. With S = 255 the divisor is 1, so D
            // = 0 stays 0 and D = 1 already reaches 256 and is capped.
            return static_cast<int32_t>(std::nearbyint(std::min(D * 256.0 / (256 - S), 255.0)));
        case RASTEROP::INVCOLORDODGE:
            return static_cast<int32_t>(std::nearbyint(std::min(S * 256.0 / (256 - D), 255.0)));
        // The branches meet around the middle: below a sum of 256 the quotient stays under 128,
        // from 256 on the result is at least 128. D = 100 and S = 200 give 255 - 7040 / 101 = 186.
        case RASTEROP::SOFTDODGE: return D + S < 256 ? (D * 128) / (256 - S) : 255 - ((255 - S) * 128) / (D + 1);
        // With S = 0 the divisor is 1, so D = 254 already gives -1, which is clamped to 0 later,
        // and D = 255 alone stays at 255.
        case RASTEROP::COLORBURN: return 255 - ((255 - D) * 256) / (S + 1);
        case RASTEROP::INVCOLORBURN: return 255 - ((255 - S) * 256) / (D + 1);
        case RASTEROP::SOFTBURN: return D + S < 256 ? (S * 128) / (256 - D) : 255 - ((255 - D) * 128) / (S + 1);
        case RASTEROP::REFLECT: return D * D / (256 - S);
        case RASTEROP::GLOW: return S * S / (256 - D);
        // The square is formed before the division, and the order matters because integer division
        // truncates. D = 100 and S = 200 give 255 - 24025 / 201 = 136.
        case RASTEROP::FREEZE: return 255 - (255 - D) * (255 - D) / (S + 1);
        case RASTEROP::HEAT: return 255 - (255 - S) * (255 - S) / (D + 1);
        case RASTEROP::ADDITIVE: return S + D;
        case RASTEROP::SUBTRACTIVE: return S + D - 256;
        case RASTEROP::RED: return SHIFT == 16 ? S : D;
        case RASTEROP::GREEN: return SHIFT == 8 ? S : D;
        case RASTEROP::BLUE: return SHIFT == 0 ? S : D;
        // REFERENCE handles TRANSPARENT before it gets here, so this is reached by a mode that has
        // no case above. It fails the test instead of comparing against a made-up value.
        default: ADD_FAILURE() << "no channel formula for mode " << MODE; return 0;
    }
}

// Builds the expected pixel: opacity test, channel formula, clamp, mix, and the source's alpha on
// top. The opacity test and the mix apply at 4 bytes per pixel alone; at other sizes the clamped
// channel result is stored as it is.
uint32_t REFERENCE(int32_t MODE, uint32_t SRC, uint32_t DEST, int32_t BPP) {
    if (MODE == static_cast<int32_t>(RASTEROP::TRANSPARENT)) return DEST;
    const float ALPHA = static_cast<float>(SRC >> 24) / 255.0f;
    // The threshold falls between alpha 25 (about 0.098) and 26 (about 0.102). Below it the whole
    // target is returned, before the source's alpha is put into OUT.
    if (BPP == 4 && ALPHA < 0.1) return DEST;
    uint32_t OUT = SRC & 0xFF000000u;
    for (int32_t SHIFT : {16, 8, 0}) {
        const auto S = static_cast<int32_t>((SRC >> SHIFT) & 0xFFu);
        const auto D = static_cast<int32_t>((DEST >> SHIFT) & 0xFFu);
        // The clamp has to come before the mix. An ADDITIVE sum of 300 left unclamped would pull a
        // half-opaque pixel too far up.
        double C = std::clamp(REFCHANNEL(MODE, S, D, SHIFT), 0, 255);
        // At alpha 128, source 255 over target 0 gives 128, and source 0 over target 255 gives
        // 127. Skipping the mix at full opacity leaves the channel result untouched.
        if (BPP == 4 && ALPHA < 1) C = std::nearbyint((1.0 - ALPHA) * D + static_cast<double>(ALPHA) * C);
        OUT |= static_cast<uint32_t>(C) << SHIFT;
    }
    return OUT;
}

}  // namespace

// Runs first so that, in a run of the whole program, nothing has filled the
// table before.
TEST(BlendCosineTable, FirstInterpolationFillsItBeforeComputing) {
    // The flag belongs to the whole process and nothing here resets it, so this needs a run in
    // definition order; shuffled or repeated in one process, the test would find the table already
    // filled.
    ASSERT_EQ(B::COSINETABLEINITIALIZED, BOOLEAN::FALSE);
    // One pixel covers three sums: 64 + 64 = 128 in red, 0 + 0 in green, and 128 + 128 = 256 in
    // blue, which is clamped to 255.
    EXPECT_EQ(CALL(RASTEROP::INTERPOLATION, ARGB(255, 128, 0, 255), ARGB(255, 128, 0, 255), 4), ARGB(255, 128, 0, 255));
    EXPECT_EQ(B::COSINETABLEINITIALIZED, BOOLEAN::TRUE);

    struct ENTRY { int32_t FROM, TO, VALUE; };
    // Ranges include both ends. They pin the places where rounding changes: entry 10 is about 0.49
    // and rounds to 0, entry 11 is about 0.59 and rounds to 1, and the upper end mirrors this at
    // 244 and 245.
    const ENTRY ENTRIES[] = {{0, 10, 0},     {11, 11, 1},     {32, 32, 5},     {64, 64, 19},
                             {96, 96, 40},   {127, 128, 64},  {160, 160, 89},  {191, 191, 109},
                             {224, 224, 123}, {244, 244, 127}, {245, 255, 128}};
    for (const ENTRY& E : ENTRIES) {
        for (int32_t I = E.FROM; I <= E.TO; ++I) EXPECT_EQ(B::COSINETABLE[I], E.VALUE) << "entry " << I;
    }
    for (int32_t I = 1; I < 256; ++I) EXPECT_LE(B::COSINETABLE[I - 1], B::COSINETABLE[I]) << "entry " << I;

    B::INITIALIZECOSINETABLE();  // again: the same values
    for (int32_t I = 0; I < 256; ++I) EXPECT_EQ(B::COSINETABLE[I], COSINE(I)) << "entry " << I;
}

TEST(BlendModes, DescribedExamples) {
    struct CASE {
        RASTEROP MODE;
        uint32_t SRC, DEST;
        int32_t BPP;
        uint32_t EXPECTED;
    };
    const uint32_t BLACK = ARGB(255, 0, 0, 0);
    // The expected values are literals rather than calls to REFERENCE, so a mistake shared by the
    // reference and the engine would still show. SUBTRACTIVE, for example: 100 + 100 - 256 clamps
    // to 0, 200 + 100 - 256 is 44, 255 + 100 - 256 is 99.
    const CASE CASES[] = {
        // opacity 25/255 is below 0.1: the target comes back whole, its alpha included
        {RASTEROP::NORMAL, ARGB(25, 255, 255, 255), ARGB(18, 52, 86, 120), 4, ARGB(18, 52, 86, 120)},
        {RASTEROP::ADDITIVE, ARGB(25, 255, 255, 255), ARGB(18, 52, 86, 120), 4, ARGB(18, 52, 86, 120)},
        {RASTEROP::STAMP, ARGB(0, 1, 2, 3), ARGB(7, 200, 100, 50), 4, ARGB(7, 200, 100, 50)},
        {RASTEROP::NORMAL, ARGB(26, 255, 255, 255), ARGB(18, 0, 0, 0), 4, ARGB(26, 26, 26, 26)},
        // the result carries the source's alpha, not the target's
        {RASTEROP::NORMAL, ARGB(128, 255, 0, 0), ARGB(255, 0, 0, 255), 4, ARGB(128, 128, 0, 127)},
        // alpha 255 skips the mix
        {RASTEROP::MULTIPLY, ARGB(255, 255, 255, 255), ARGB(255, 255, 255, 255), 4, ARGB(255, 254, 254, 254)},
        {RASTEROP::SCREEN, BLACK, BLACK, 4, ARGB(255, 1, 1, 1)},
        {RASTEROP::AVERAGE, ARGB(255, 0, 255, 0), ARGB(255, 255, 0, 0), 4, ARGB(255, 128, 128, 0)},
        {RASTEROP::DIFFERENCE, ARGB(255, 10, 250, 0), ARGB(255, 250, 10, 0), 4, ARGB(255, 240, 240, 0)},
        {RASTEROP::INTERPOLATION, ARGB(255, 255, 128, 0), ARGB(255, 255, 128, 0), 4, ARGB(255, 255, 128, 0)},
        {RASTEROP::STAMP, BLACK, BLACK, 4, BLACK},
        {RASTEROP::SUBTRACTIVE, ARGB(255, 100, 200, 255), ARGB(255, 100, 100, 100), 4, ARGB(255, 0, 44, 99)},
        // the dodge and burn ends: s = 255 (dodge) and s = 0 (burn)
        {RASTEROP::COLORDODGE, ARGB(255, 255, 255, 255), ARGB(255, 0, 1, 255), 4, ARGB(255, 0, 255, 255)},
        {RASTEROP::COLORDODGE, ARGB(255, 255, 255, 255), ARGB(255, 2, 128, 254), 4, ARGB(255, 255, 255, 255)},
        {RASTEROP::COLORBURN, BLACK, ARGB(255, 0, 254, 255), 4, ARGB(255, 0, 0, 255)},
        {RASTEROP::COLORBURN, BLACK, ARGB(255, 1, 128, 253), 4, BLACK},
        // channel selection: red mixed at 128/255, green and blue the target's
        {RASTEROP::RED, ARGB(128, 255, 0, 0), ARGB(255, 0, 255, 0), 4, ARGB(128, 128, 255, 0)},
        {RASTEROP::GREEN, ARGB(255, 1, 2, 3), ARGB(9, 10, 20, 30), 4, ARGB(255, 10, 2, 30)},
        {RASTEROP::BLUE, ARGB(255, 1, 2, 3), ARGB(9, 10, 20, 30), 4, ARGB(255, 10, 20, 3)},
        // the mask colour is a colour like any other
        {RASTEROP::NORMAL, ARGB(255, 255, 0, 255), BLACK, 4, ARGB(255, 255, 0, 255)},
        // other sizes: no opacity test, no mix, the source's top byte
        {RASTEROP::NORMAL, ARGB(0, 255, 0, 0), ARGB(255, 0, 0, 255), 3, ARGB(0, 255, 0, 0)},
        {RASTEROP::MULTIPLY, ARGB(0, 255, 128, 2), ARGB(77, 255, 255, 255), 3, ARGB(0, 254, 127, 1)},
        {RASTEROP::RED, ARGB(12, 200, 100, 50), ARGB(99, 1, 2, 3), 2, ARGB(12, 200, 2, 3)},
        {RASTEROP::ADDITIVE, ARGB(0, 200, 100, 50), ARGB(255, 100, 100, 100), 1, ARGB(0, 255, 200, 150)},
        {RASTEROP::TRANSPARENT, ARGB(255, 1, 2, 3), ARGB(4, 5, 6, 7), 4, ARGB(4, 5, 6, 7)},
        {RASTEROP::TRANSPARENT, ARGB(0, 1, 2, 3), ARGB(4, 5, 6, 7), 3, ARGB(4, 5, 6, 7)},
    };
    for (const CASE& C : CASES) {
        EXPECT_EQ(CALL(C.MODE, C.SRC, C.DEST, C.BPP), C.EXPECTED)
            << NAMES[static_cast<int32_t>(C.MODE) - FIRST] << " of " << std::hex << C.SRC << " over " << C.DEST
            << ", bytes per pixel " << C.BPP;
    }
}

TEST(BlendModes, TransparentReadsNoParameter) {
    // The null parameter proves that the callback never reads the pixel size. The sources include
    // alpha 0 and alpha 25, and the target has to come back unchanged for each.
    for (uint32_t SRC : {0u, 0x19FFFFFFu, 0xFFFF00FFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(B::TRANSPARENT(SRC, 0x12345678u, nullptr), 0x12345678u);
    }
}

// Hand-worked channel results of every mode on two opaque pairs:
// source (200, 60, 255) over target (100, 220, 0), and (10, 128, 127) over (250, 128, 255).
TEST(BlendModes, EveryModeOnOpaquePixels) {
    struct CASE {
        RASTEROP MODE;
        uint32_t FIRSTRESULT, SECONDRESULT;  // red, green, blue as 0xRRGGBB
    };
    // Row order is free, since each row names its mode. MULTIPLY on the first pair: 20001 / 256 =
    // 78 (0x4E), 13201 / 256 = 51 (0x33), and 0 for blue.
    const CASE CASES[] = {
        {RASTEROP::TRANSPARENT, 0x64DC00, 0xFA80FF},  {RASTEROP::NORMAL, 0xC83CFF, 0x0A807F},
        {RASTEROP::MULTIPLY, 0x4E3300, 0x09407E},     {RASTEROP::SCREEN, 0xDEE5FF, 0xFBC0FF},
        {RASTEROP::DARKEN, 0x643C00, 0x0A807F},       {RASTEROP::LIGHTEN, 0xC8DCFF, 0xFA80FF},
        {RASTEROP::DIFFERENCE, 0x64A0FF, 0xF00080},   {RASTEROP::EXCLUSION, 0x90B1FF, 0xF18081},
        {RASTEROP::NEGATION, 0xD2E6FF, 0xFAFE80},     {RASTEROP::INTERPOLATION, 0x9D8B80, 0x8080C0},
        {RASTEROP::STAMP, 0xF454FE, 0x0E80FD},        {RASTEROP::AVERAGE, 0x968C80, 0x8280BF},
        {RASTEROP::OVERLAY, 0x9CCA00, 0xF681FF},      {RASTEROP::HARDLIGHT, 0xBD67FF, 0x1381FD},
        {RASTEROP::SOFTLIGHT, 0x86CC00, 0xF680FF},    {RASTEROP::COLORDODGE, 0xFFFF00, 0xFFFFFF},
        {RASTEROP::INVCOLORDODGE, 0xFFFFFF, 0xFFFFFF}, {RASTEROP::SOFTDODGE, 0xBA8F00, 0x8381BF},
        {RASTEROP::COLORBURN, 0x3A6D00, 0x8B03FF},    {RASTEROP::INVCOLORBURN, 0x741EFF, 0x06037F},
        {RASTEROP::SOFTBURN, 0x9DB67F, 0xC581FF},     {RASTEROP::REFLECT, 0xB2F600, 0xFE80FF},
        {RASTEROP::GLOW, 0xFF64FE, 0x1080FF},         {RASTEROP::FREEZE, 0x88EB01, 0xFD82FF},
        {RASTEROP::HEAT, 0xE253FF, 0x1082BF},         {RASTEROP::ADDITIVE, 0xFFFFFF, 0xFFFFFF},
        {RASTEROP::SUBTRACTIVE, 0x2C1800, 0x04007E},  {RASTEROP::RED, 0xC8DC00, 0x0A80FF},
        {RASTEROP::GREEN, 0x643C00, 0xFA80FF},        {RASTEROP::BLUE, 0x64DCFF, 0xFA807F},
    };
    // Checks the number of rows, not that each mode occurs once, so a duplicated row could hide a
    // missing mode.
    static_assert(std::size(CASES) == MODECOUNT);
    // Target alphas other than 255 make a result that kept the target's alpha by mistake visible.
    const uint32_t FIRSTDEST = ARGB(40, 100, 220, 0), SECONDDEST = ARGB(0, 250, 128, 255);
    for (const CASE& C : CASES) {
        const bool KEEPS = C.MODE == RASTEROP::TRANSPARENT;
        const char* NAME = NAMES[static_cast<int32_t>(C.MODE) - FIRST];
        // TRANSPARENT returns the target's own alpha; the other modes return the source's 255.
        const uint32_t FIRSTALPHA = KEEPS ? 40u << 24 : 0xFF000000u, SECONDALPHA = KEEPS ? 0u : 0xFF000000u;
        EXPECT_EQ(CALL(C.MODE, ARGB(255, 200, 60, 255), FIRSTDEST, 4), FIRSTALPHA | C.FIRSTRESULT) << NAME;
        EXPECT_EQ(CALL(C.MODE, ARGB(255, 10, 128, 127), SECONDDEST, 4), SECONDALPHA | C.SECONDRESULT) << NAME;
    }
}

// Every (source, target) channel pair, opaque over 4 bytes per pixel and
// transparent over 3, each pair on red and, swapped, on green.
TEST(BlendModes, EveryChannelPairFollowsTheFormulas) {
    for (int32_t MODE = FIRST; MODE <= LAST; ++MODE) {
        int32_t FAILURES = 0;
        // Five failures stop the next source value from starting, but the inner loop still
        // finishes its row. The limit on messages is therefore tested separately below.
        for (uint32_t S = 0; S < 256 && FAILURES < 5; ++S) {
            for (uint32_t D = 0; D < 256; ++D) {
                for (const int32_t BPP : {4, 3}) {
                    // Alpha 0 at 3 bytes per pixel is the telling case: if the opacity test ran
                    // there, the target would come back unchanged. Blue carries the inverted pair,
                    // 255 - S over 255 - D.
                    const uint32_t SRC = ARGB(BPP == 4 ? 255 : 0, S, D, 255 - S);
                    const uint32_t DEST = ARGB(0x5A, D, S, 255 - D);
                    // The callback takes a pointer to non-const, while BPP is a const loop
                    // variable. The cast holds as long as callbacks just read through it.
                    const uint32_t GOT = CALLBACKS[MODE - FIRST](SRC, DEST, const_cast<int32_t*>(&BPP));
                    const uint32_t WANT = REFERENCE(MODE, SRC, DEST, BPP);
                    if (GOT != WANT && ++FAILURES <= 5) {
                        ADD_FAILURE() << NAMES[MODE - FIRST] << " s " << S << " d " << D << " bytes per pixel " << BPP
                                      << ": " << std::hex << GOT << " want " << WANT;
                    }
                }
            }
        }
    }
}

// The loops a blit runs (the vector kernels, on every build this machine
// has) on every (source, target) channel pair, opaque and at alphas that
// mix, with the kernel's bytes per pixel 4 and 3. The rows are 241 pixels
// wide, so that every row ends in a part of a vector.
TEST(BlendModes, BlitLoopsGiveEveryChannelPairOnEveryBuild) {
    // 65536 / 241 is 271, so 272 rows hold 65552 pixels: every pair once, and the first 16 again
    // through the modulo below.
    constexpr int32_t W = 241, H = 65536 / W + 1;
    std::vector<uint32_t> SRC(size_t{W} * H), BEFORE(SRC.size());
    for (const bool OPAQUE : {true, false}) {
        for (size_t I = 0; I < SRC.size(); ++I) {
            const uint32_t S = I % 65536 / 256, D = I % 256;
            // 13 is odd, so along the 256 targets of one source value the alpha takes every value
            // from 0 to 255 once, on both sides of the opacity threshold.
            const uint32_t A = OPAQUE ? 255 : (S * 7 + D * 13) % 256;
            SRC[I] = ARGB(A, S, D, 255 - S);
            BEFORE[I] = ARGB((S + D) % 256, D, S, 255 - D);
        }
        // Starts one past FIRST, so TRANSPARENT does not take part in this test.
        for (int32_t MODE = FIRST + 1; MODE <= LAST; ++MODE) {
            for (int32_t BPP : {4, 3}) {
                for (const ORVEXTEST::CPU::ISA ISA : ORVEXTEST::EVERYISA()) {
                    // The blit writes in place, so each run needs a fresh copy, and BEFORE has to
                    // stay intact for the reference.
                    std::vector<uint32_t> OUT = BEFORE;
                    RASTER::BLIT BL{};
                    BL.DST = reinterpret_cast<uint8_t*>(OUT.data());
                    BL.SRC = reinterpret_cast<const uint8_t*>(SRC.data());
                    BL.DSTPITCH = BL.SRCPITCH = size_t{W} * 4;
                    BL.W = W;
                    BL.H = H;
                    // The buffers hold 4 bytes per pixel in both passes. The size of 4 or 3 under
                    // test reaches the kernel through PARAM alone, so the two values may differ.
                    BL.BPP = 4;
                    BL.CODE = 8;
                    BL.CALLBACK = CALLBACKS[MODE - FIRST];
                    // Points at the loop variable, which outlives the RUN call below.
                    BL.PARAM = &BPP;
                    {
                        // The inner block limits the chosen build to the blit itself; the
                        // comparison afterwards runs outside it.
                        const ORVEXTEST::USINGISA ON(ISA);
                        RASTER::RUN(BL);
                    }
                    int32_t FAILURES = 0;
                    for (size_t I = 0; I < OUT.size() && FAILURES < 5; ++I) {
                        const uint32_t WANT = REFERENCE(MODE, SRC[I], BEFORE[I], BPP);
                        if (OUT[I] != WANT && ++FAILURES <= 5) {
                            ADD_FAILURE() << NAMES[MODE - FIRST] << " on the " << ORVEXTEST::CPU::NAME(ISA)
                                          << " build, bytes per pixel " << BPP << ", " << std::hex << SRC[I]
                                          << " over " << BEFORE[I] << ": " << OUT[I] << " want " << WANT;
                        }
                    }
                }
            }
        }
    }
}

// The opacity test and mix for every source alpha, channel result and target
// channel (NORMAL's channel result is the source channel itself).
TEST(BlendModes, OpacityMixForEveryAlphaAndChannel) {
    int32_t FAILURES = 0;
    // Goes through all 16.7 million combinations. Green and blue test the inverted source and the
    // inverted target along the way, so channels that got mixed up would differ.
    for (uint32_t A = 0; A < 256; ++A) {
        for (uint32_t S = 0; S < 256; ++S) {
            for (uint32_t D = 0; D < 256; ++D) {
                const uint32_t SRC = ARGB(A, S, 255 - S, S);
                const uint32_t DEST = ARGB(0xC3, D, D, 255 - D);
                const uint32_t GOT = CALL(RASTEROP::NORMAL, SRC, DEST, 4);
                const uint32_t WANT = REFERENCE(static_cast<int32_t>(RASTEROP::NORMAL), SRC, DEST, 4);
                if (GOT != WANT && ++FAILURES <= 5) {
                    ADD_FAILURE() << "alpha " << A << " s " << S << " d " << D << ": " << std::hex << GOT << " want "
                                  << WANT;
                }
            }
        }
    }
    // Just the first five mismatches are printed, but the loops run on, so this reports the full
    // count.
    EXPECT_EQ(FAILURES, 0);
}

TEST(BlendModes, RandomPixelsInEveryMode) {
    // The fixed seed makes a failure repeatable. Changing the order or number of draws changes
    // every pixel after that point.
    std::mt19937 RNG(20240611);
    for (int32_t MODE = FIRST; MODE <= LAST; ++MODE) {
        int32_t FAILURES = 0;
        for (int32_t I = 0; I < 20000 && FAILURES < 5; ++I) {
            const uint32_t SRC = RNG(), DEST = RNG();
            // Every eighth pixel takes the next size in turn: I = 0 gives 1, 8 gives 2, 16 gives
            // 3, 24 gives 1 again.
            const int32_t BPP = I % 8 == 0 ? 1 + I / 8 % 3 : 4;  // now and then 1, 2 or 3
            const uint32_t GOT = CALL(static_cast<RASTEROP>(MODE), SRC, DEST, BPP);
            const uint32_t WANT = REFERENCE(MODE, SRC, DEST, BPP);
            if (GOT != WANT) {
                ++FAILURES;
                ADD_FAILURE() << NAMES[MODE - FIRST] << " of " << std::hex << SRC << " over " << DEST << std::dec
                              << ", bytes per pixel " << BPP << ": " << std::hex << GOT << " want " << WANT;
            }
        }
    }
}

// What a raster loop uses: the callback recognised by address, its kernel
// as a compile-time constant, and the cosine table prepared once.
TEST(BlendModes, KernelsBehindTheCallbacks) {
    EXPECT_EQ(B::BLENDMODEOF(nullptr), -1);
    EXPECT_EQ(B::BLENDMODEOF(&B::TRANSPARENT), FIRST);
    // For a number outside the range the call has to return false and must not invoke the function
    // it was given.
    EXPECT_FALSE(B::WITHBLENDKERNEL(38, [](auto) { ADD_FAILURE() << "mode 38 is no blend mode"; }));
    EXPECT_FALSE(B::WITHBLENDKERNEL(7, [](auto) { ADD_FAILURE() << "mode 7 is no blend mode"; }));

    std::mt19937 RNG(7);
    for (int32_t MODE = FIRST; MODE <= LAST; ++MODE) {
        EXPECT_EQ(B::BLENDMODEOF(CALLBACKS[MODE - FIRST]), MODE) << NAMES[MODE - FIRST];
        // Has to come before the kernel is used directly. The two arguments of the comparison
        // below may be evaluated in either order, so the callback cannot be relied on to have
        // filled the cosine table first.
        B::PREPAREBLENDKERNEL(MODE);
        int32_t CALLS = 0;
        // The kernel arrives as a type whose value member is the function, which is why it is
        // called through decltype. It takes the pixel size by value, the callback by pointer; both
        // must give the same pixel.
        EXPECT_TRUE(B::WITHBLENDKERNEL(MODE, [&](auto KERNEL) {
            ++CALLS;
            for (int32_t I = 0; I < 200; ++I) {
                const uint32_t SRC = RNG(), DEST = RNG();
                for (int32_t BPP : {4, 3}) {
                    EXPECT_EQ(decltype(KERNEL)::value(SRC, DEST, BPP), CALLBACKS[MODE - FIRST](SRC, DEST, &BPP))
                        << NAMES[MODE - FIRST];
                }
            }
        }));
        // Without this count, a WITHBLENDKERNEL that returned true but never invoked the lambda
        // would pass.
        EXPECT_EQ(CALLS, 1) << NAMES[MODE - FIRST];
    }
    EXPECT_EQ(B::COSINETABLEINITIALIZED, BOOLEAN::TRUE);
}

// ---- Through DRAWTO -------------------------------------------------------------------------

namespace {

// V starts at 0 because at 3 bytes per pixel just three bytes are copied, which leaves the alpha
// byte 0. Copying bytes also avoids an unaligned 32-bit read. X and Y are not checked against the
// bitmap's size.
uint32_t GETPIXEL(const BITMAP& BMP, int32_t X, int32_t Y) {
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(BMP.HANDLE(), static_cast<uint32_t>(Y)) + X * BMP.BPP(),
                static_cast<size_t>(BMP.BPP()));
    return V;
}

// The counterpart of GETPIXEL: at 3 bytes per pixel the top byte of V is dropped, and the
// neighbouring pixel is not touched.
void SETPIXEL(BITMAP& BMP, int32_t X, int32_t Y, uint32_t V) {
    std::memcpy(PLATFORM::IMAGEROW(BMP.HANDLE(), static_cast<uint32_t>(Y)) + X * BMP.BPP(), &V,
                static_cast<size_t>(BMP.BPP()));
}

// Random pixels whose alphas run through the ones that matter.
void FILL(BITMAP& BMP, std::mt19937& RNG) {
    // 25 and 26 lie on either side of the opacity threshold, 254 is the last alpha that mixes, and
    // 255 skips the mix.
    const uint32_t ALPHAS[] = {0, 25, 26, 127, 128, 254, 255};
    for (int32_t Y = 0; Y < static_cast<int32_t>(BMP.HEIGHT()); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(BMP.WIDTH()); ++X) {
            const uint32_t I = static_cast<uint32_t>(Y) * BMP.WIDTH() + static_cast<uint32_t>(X);
            // Even pixels walk through the list and odd ones draw at random, so pixel 4 takes
            // ALPHAS[2], which is 26. At 24 bits SETPIXEL drops this alpha.
            const uint32_t A = I % 2 ? RNG() & 0xFFu : ALPHAS[I / 2 % std::size(ALPHAS)];
            SETPIXEL(BMP, X, Y, A << 24 | (RNG() & 0xFFFFFFu));
        }
    }
}

}  // namespace

// Each mode drawn at an offset, clipped on the right and at the bottom,
// gives in every covered pixel what its callback gives for the same pair,
// and leaves the rest alone. At 3 bytes per pixel only three bytes are
// stored.
TEST(BlendDrawTo, EveryModeGivesWhatItsCallbackGives) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    // Stops here if the mode was not set, before any bitmap is created.
    ASSERT_NE(HEADLESS::SCREEN(), nullptr);
    for (const int32_t DEPTH : {32, 24}) {
        const int32_t BPP = DEPTH / 8;
        // The callback returns a full 32-bit value, but a 24-bit target has nowhere to keep its
        // top byte, so that byte is masked off before comparing.
        const uint32_t KEEP = BPP == 4 ? 0xFFFFFFFFu : 0xFFFFFFu;
        std::mt19937 RNG(static_cast<uint32_t>(DEPTH));
        BITMAP SOURCE(19, 13, 0, DEPTH);
        BITMAP BEFORE(23, 17, 0, DEPTH);
        // The pixel helpers step by the bitmap's own size while the expected values use this BPP,
        // so a mismatch would make every later comparison meaningless.
        ASSERT_EQ(SOURCE.BPP(), BPP);
        ASSERT_EQ(BEFORE.BPP(), BPP);
        FILL(SOURCE, RNG);
        FILL(BEFORE, RNG);
        // The covered target area is columns 6..22 and rows 5..15. The last row, 16, lies below
        // the source's end and must stay as it was.
        constexpr int32_t DX = 6, DY = 5, SX = 1, SY = 2;  // 18 x 11 source pixels, 17 x 11 fit
        for (int32_t MODE = FIRST; MODE <= LAST; ++MODE) {
            // A new target for each mode, refilled from BEFORE, keeps one mode's result from
            // becoming the next one's input.
            BITMAP TARGET(23, 17, 0, DEPTH);
            ASSERT_EQ(TARGET.BPP(), BPP);
            for (int32_t Y = 0; Y < 17; ++Y) {
                for (int32_t X = 0; X < 23; ++X) SETPIXEL(TARGET, X, Y, GETPIXEL(BEFORE, X, Y));
            }
            SOURCE.DRAWTO(TARGET, DX, DY, SX, SY, 0, 0, static_cast<RASTEROP>(MODE));
            int32_t FAILURES = 0;
            for (int32_t Y = 0; Y < 17; ++Y) {
                for (int32_t X = 0; X < 23; ++X) {
                    const uint32_t D = GETPIXEL(BEFORE, X, Y);
                    // The right side needs no test: at X = 22 the source column is 17, still
                    // inside the width of 19. The rows do need one, since target row 16 would ask
                    // for source row 13.
                    const bool COVERED = X >= DX && Y >= DY && Y - DY + SY < 13;
                    int32_t P = BPP;
                    // Covered pixels are expected from the callback on the untouched source and
                    // target pair, all others from BEFORE. The comparison therefore also catches
                    // drawing outside the area.
                    const uint32_t WANT =
                        COVERED ? CALLBACKS[MODE - FIRST](GETPIXEL(SOURCE, X - DX + SX, Y - DY + SY), D, &P) & KEEP : D;
                    const uint32_t GOT = GETPIXEL(TARGET, X, Y);
                    if (GOT != WANT && ++FAILURES <= 3) {
                        ADD_FAILURE() << NAMES[MODE - FIRST] << " at " << DEPTH << " bits, pixel (" << X << ", " << Y
                                      << "): " << std::hex << GOT << " want " << WANT;
                    }
                }
            }
        }
    }
}
