// Transformed sprites against an independent per-pixel inverse mapping
// written here (long double, straight from the rules in SPRITES.h), exact
// quarter turns and mirrors, modes and opacity, bad input, sprite sheets and
// frame animations on the headless clock.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "AREA.h"
#include "TESTIMAGES.h"

using namespace ORVEX;
using GRAPHICS::BITMAP;
using GRAPHICS::RASTEROP;
using MATH::POINTF;
using SPRITES::SAMPLING;
using SPRITES::SPRITE;

namespace {

using Sprites = ORVEXTEST::WITHSCREEN;
using ORVEXTEST::AT;

constexpr int32_t W = 64, H = 48;
using LD = long double;

// Where a frame goes: its pivot (PX, PY), in texels, lands on (X, Y) after scaling by SX and SY
// and turning by ANGLE degrees. A negative scale mirrors. Scales must not be zero, because INVERSE
// divides by them.
struct PLACEMENT {
    double X, Y, ANGLE, SX, SY, PX, PY;
};

/// Where the centre of target pixel (X, Y) reads the frame.
void INVERSE(const PLACEMENT& P, int32_t X, int32_t Y, LD& U, LD& V) {
    // The arc cosine of -1 is pi in long double precision.
    const LD A = static_cast<LD>(P.ANGLE) * std::acos(-1.0L) / 180;
    LD C = std::cos(A), S = std::sin(A);
    // The remainder is exact, so 180, -90 and 720 qualify while 359.9 does not. Without the
    // rounding, the cosine of 90 degrees would be a tiny non-zero number and shift the reads
    // slightly.
    if (std::fmod(P.ANGLE, 90.0) == 0.0) {  // the rule's exact quarter turns
        C = std::round(C);
        S = std::round(S);
    }
    // Half a pixel is added because the rule samples at the pixel's centre, not at its corner.
    const LD DX = X + 0.5L - P.X, DY = Y + 0.5L - P.Y;
    // Undoes the placement backwards: move, turn back, then divide by the scale. With a turn of
    // 90, position (30, 20), scale 1 and pivot 0, pixel (29, 20) has DX -0.5 and DY 0.5, giving U
    // = 0.5 and V = 0.5, the centre of texel (0, 0).
    U = P.PX + (C * DX + S * DY) / P.SX;
    V = P.PY + (-S * DX + C * DY) / P.SY;
}

// True when V lies within EPS of an integer on either side; the tests use it to skip values where
// a tiny rounding error would pick another texel or weight.
bool NEARWHOLE(LD V, LD EPS = 1e-6L) { return std::abs(V - std::round(V)) < EPS; }

// Sets everything but the position, which the caller passes to DRAWTO.
SPRITE PLACED(const BITMAP& IMG, const PLACEMENT& P, SAMPLING F, RASTEROP M) {
    SPRITE S(IMG);
    S.PIVOT({P.PX, P.PY});
    S.ANGLE(P.ANGLE);
    S.SCALEX(P.SX);
    S.SCALEY(P.SY);
    S.FILTER(F);
    S.METHOD(M);
    return S;
}

std::vector<PLACEMENT> PLACEMENTS(uint32_t SEED, int32_t COUNT) {
    std::mt19937 R(SEED);
    // Exact quarter turns, general angles, and two angles close to a full or zero turn that must
    // not be treated as exact.
    const double ANGLES[] = {0, 90, 180, 270, -90, 33.7, -12.25, 145, 359.9, 1e-3};
    // Enlarging, shrinking and mirroring factors; the two axes are picked independently, so a
    // frame may be stretched or mirrored along just one.
    const double SCALES[] = {1, 2.5, -1.5, 0.37, 3.25, -0.8, 1.9};
    std::vector<PLACEMENT> OUT;
    for (int32_t I = 0; I < COUNT; ++I) {
        // Braces evaluate their elements from left to right, so the random numbers go to the same
        // fields with every compiler. In a plain function call the order would be open.
        OUT.push_back({(R() % 6400) / 100.0, (R() % 4800) / 100.0, ANGLES[R() % 10], SCALES[R() % 7],
                       SCALES[R() % 7], (R() % 1300) / 100.0, (R() % 900) / 100.0});
    }
    return OUT;
}

TEST_F(Sprites, NearestTakesTheTexelUnderEachCentre) {
    const BITMAP IMG = ORVEXTEST::RANDOMIMAGE(13, 9, 3);
    int64_t COMPARED = 0;
    for (const PLACEMENT& P : PLACEMENTS(1, 300)) {
        // The background value shows which pixels the sprite left alone; PSET should store the
        // texel unchanged, alpha included, so whole pixels are compared.
        BITMAP B(W, H, 0x01020304u, 32);
        PLACED(IMG, P, SAMPLING::NEAREST, RASTEROP::PSET).DRAWTO(B, P.X, P.Y);
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                LD U = 0, V = 0;
                INVERSE(P, X, Y, U, V);
                if (NEARWHOLE(U) || NEARWHOLE(V)) continue;  // on a texel's edge: either side is right
                const bool IN = U > 0 && U < 13 && V > 0 && V < 9;
                // The cast truncates, which equals rounding down here because IN has already ruled
                // out negative coordinates.
                const uint32_t WANT = IN ? AT(IMG, static_cast<int32_t>(U), static_cast<int32_t>(V)) : 0x01020304u;
                ASSERT_EQ(AT(B, X, Y), WANT) << "angle " << P.ANGLE << " scale " << P.SX << "," << P.SY << " pixel ("
                                             << X << ", " << Y << ")";
                ++COMPARED;
            }
        }
    }
    // At most 300 * 64 * 48 = 921600 pixels could be compared; the floor guards against the edge
    // rule skipping too many.
    EXPECT_GT(COMPARED, 500000);
}

TEST_F(Sprites, QuarterTurnsAndMirrorsMovePixelsExactly) {
    const BITMAP IMG = ORVEXTEST::RANDOMIMAGE(7, 5, 8);
    // TO gives the offset from the sprite's position to the target pixel of a texel; for enlarged
    // frames it names the top left pixel of the texel's block.
    struct CASE {
        double ANGLE, SX, SY;
        std::function<std::pair<int32_t, int32_t>(int32_t, int32_t)> TO;  // texel -> target offset
    };
    // The -1 terms come from turning a whole square and not a point: at 90 degrees the texel row
    // from J to J + 1 lands on x from -J - 1 to -J, so its pixel is -J - 1. The last case also
    // checks that two full turns change nothing, with texel (1, 1) starting at offset (2, 3).
    const CASE CASES[] = {
        {0, 1, 1, [](int32_t I, int32_t J) { return std::pair{I, J}; }},
        {90, 1, 1, [](int32_t I, int32_t J) { return std::pair{-J - 1, I}; }},
        {180, 1, 1, [](int32_t I, int32_t J) { return std::pair{-I - 1, -J - 1}; }},
        {-90, 1, 1, [](int32_t I, int32_t J) { return std::pair{J, -I - 1}; }},
        {0, -1, 1, [](int32_t I, int32_t J) { return std::pair{-I - 1, J}; }},
        {0, 1, -1, [](int32_t I, int32_t J) { return std::pair{I, -J - 1}; }},
        {720, 2, 3, [](int32_t I, int32_t J) { return std::pair{2 * I, 3 * J}; }},
    };
    for (const CASE& K : CASES) {
        BITMAP B(W, H, 0, 32);
        SPRITE S = PLACED(IMG, {30, 20, K.ANGLE, K.SX, K.SY, 0, 0}, SAMPLING::NEAREST, RASTEROP::PSET);
        S.DRAWTO(B, 30.0, 20.0);
        // Counts the pixels that are no longer zero, which works as long as no texel of the image
        // is itself zero.
        int32_t DRAWN = 0;
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) DRAWN += AT(B, X, Y) != 0u;
        }
        for (int32_t J = 0; J < 5; ++J) {
            for (int32_t I = 0; I < 7; ++I) {
                const auto [DX, DY] = K.TO(I, J);
                EXPECT_EQ(AT(B, 30 + DX, 20 + DY), AT(IMG, I, J)) << "angle " << K.ANGLE << " texel " << I << "," << J;
            }
        }
        // The texel checks cannot see stray pixels; the count can. The 7 x 5 frame covers 35
        // pixels, or 35 * 6 = 210 at scale 2 by 3.
        EXPECT_EQ(DRAWN, static_cast<int32_t>(35 * std::abs(K.SX * K.SY))) << "angle " << K.ANGLE;
    }
}

// ---- Bilinear: the rule, step by step ----

uint32_t ROUNDDIV255(uint32_t V) { return (V + 127) / 255; }

TEST_F(Sprites, BilinearMixesPremultipliedTexelsByTheRule) {
    const int32_t FW = 11, FH = 8;
    const BITMAP IMG = ORVEXTEST::RANDOMIMAGE(FW, FH, 5);
    const uint32_t BACKGROUND = 0xFF3060A0u;
    int64_t COMPARED = 0;
    for (const PLACEMENT& P : PLACEMENTS(2, 200)) {
        BITMAP B(W, H, BACKGROUND, 32);
        SPRITE S = PLACED(IMG, P, SAMPLING::BILINEAR, RASTEROP::ALPHA);
        // An opacity below 255 makes the test cover how opacity and edge coverage combine.
        S.OPACITY(200);
        S.DRAWTO(B, P.X, P.Y);
        // the placed frame, for the coverage
        const LD A = static_cast<LD>(P.ANGLE) * std::acos(-1.0L) / 180;
        LD C = std::cos(A), SN = std::sin(A);
        if (std::fmod(P.ANGLE, 90.0) == 0.0) {
            C = std::round(C);
            SN = std::round(SN);
        }
        std::vector<ORVEXTEST::CORNER> QUAD;
        // The corners go round the frame in order, so they form a proper quadrilateral. A single
        // negative scale reverses the direction, and the area function is relied on for both
        // directions.
        for (const auto& [FX, FY] : {std::pair{0, 0}, {FW, 0}, {FW, FH}, {0, FH}}) {
            // The forward placement, scale then turn then move, the opposite of INVERSE.
            const LD DX = P.SX * (FX - P.PX), DY = P.SY * (FY - P.PY);
            QUAD.push_back({P.X + C * DX - SN * DY, P.Y + SN * DX + C * DY});
        }
        for (int32_t Y = 0; Y < H; ++Y) {
            for (int32_t X = 0; X < W; ++X) {
                const LD AREA = ORVEXTEST::CLIPPEDAREA(QUAD, X, Y) * 255;
                LD U = 0, V = 0;
                INVERSE(P, X, Y, U, V);
                // Texel centres lie at half coordinates. After the shift a whole number means a
                // centre, and the fraction is the distance towards the next texel.
                U -= 0.5L;
                V -= 0.5L;
                // Weights are counted in 256ths and later cut to whole numbers: U = 3.2 mixes
                // texels 3 and 4 with a weight of 51 for texel 4, from 51.2.
                const LD FU = (U - std::floor(U)) * 256, FV = (V - std::floor(V)) * 256;
                // leave out the pixels where a rounding of the rule is a near tie
                if (NEARWHOLE(FU, 1e-4L) || NEARWHOLE(FV, 1e-4L) || std::abs(AREA - std::floor(AREA) - 0.5L) < 1e-6L) {
                    continue;
                }
                const auto LEVEL = static_cast<uint32_t>(std::lround(AREA));
                uint32_t WANT = BACKGROUND;
                // Pixels the frame does not touch keep the background exactly.
                if (LEVEL > 0) {
                    // Rounding down matters left of the first centre: -0.3 belongs between texels
                    // -1 and 0, while a plain cast would give 0.
                    const auto IU = static_cast<int32_t>(std::floor(U)), IV = static_cast<int32_t>(std::floor(V));
                    const auto WX = static_cast<uint32_t>(FU), WY = static_cast<uint32_t>(FV);
                    const auto TEX = [&](int32_t I, int32_t J) {
                        // Neighbours outside the frame repeat its border texels, so soft edges
                        // come from the coverage alone and not from mixing with transparency.
                        return AT(IMG, std::clamp(I, 0, FW - 1), std::clamp(J, 0, FH - 1));
                    };
                    const uint32_t T[4] = {TEX(IU, IV), TEX(IU + 1, IV), TEX(IU, IV + 1), TEX(IU + 1, IV + 1)};
                    // Opacity and coverage become one factor before touching the colour: 200 at
                    // level 128 gives 25600 / 255, rounded to 100.
                    const uint32_t K = ROUNDDIV255(200 * LEVEL);
                    uint32_t MIX[4];
                    for (int32_t CH = 0; CH < 4; ++CH) {
                        uint32_t PM[4];
                        for (int32_t Q = 0; Q < 4; ++Q) {
                            const uint32_t ALPHA = T[Q] >> 24, VAL = T[Q] >> (8 * CH) & 0xFFu;
                            // Colours are multiplied by their alpha before mixing, so the hidden
                            // colour of a transparent texel does not bleed into its neighbours.
                            PM[Q] = CH == 3 ? ALPHA : ROUNDDIV255(VAL * ALPHA);
                        }
                        // The order of the steps is part of the rule, since each one rounds: first
                        // along both rows, then between them, then the factor. Adding 128 before
                        // the shift rounds to nearest.
                        const uint32_t TOP = ((256 - WX) * PM[0] + WX * PM[1] + 128) >> 8;
                        const uint32_t BOT = ((256 - WX) * PM[2] + WX * PM[3] + 128) >> 8;
                        MIX[CH] = ROUNDDIV255((((256 - WY) * TOP + WY * BOT + 128) >> 8) * K);
                    }
                    WANT = 0;
                    for (int32_t CH = 0; CH < 4; ++CH) {
                        const uint32_t D = BACKGROUND >> (8 * CH) & 0xFFu;
                        // A premultiplied colour is at most its alpha, so the sum of both parts
                        // stays within 255 and cannot carry into the next channel. Over the opaque
                        // background the resulting alpha is 255 again.
                        WANT |= (MIX[CH] + ROUNDDIV255(D * (255 - MIX[3]))) << (8 * CH);
                    }
                }
                ASSERT_EQ(AT(B, X, Y), WANT) << "angle " << P.ANGLE << " scale " << P.SX << "," << P.SY << " pixel ("
                                             << X << ", " << Y << ")";
                ++COMPARED;
            }
        }
    }
    EXPECT_GT(COMPARED, 300000);
}

// ---- Modes, opacity, the mask colour ----

TEST_F(Sprites, OpacityMaskAndModesApplyToTheTexel) {
    // The left texel is partly transparent, the right one is the opaque magenta that masking
    // leaves out.
    const BITMAP IMG = ORVEXTEST::MAKE(2, 1, [](int32_t X, int32_t) { return X ? 0xFFFF00FFu : 0xC0408020u; });
    const uint32_t BACK = 0xFF102030u;
    // Draws the two texels unscaled at (1, 1) and returns the pixels they land on. SET runs last
    // before drawing, so each check changes just the setting it names.
    const auto DRAWN = [&](const std::function<void(SPRITE&)>& SET) {
        BITMAP B(4, 4, BACK, 32);
        SPRITE S(IMG);
        S.PIVOT({0, 0});
        SET(S);
        S.DRAWTO(B, 1.0, 1.0);
        return std::pair{AT(B, 1, 1), AT(B, 2, 1)};
    };
    // ALPHA with opacity 128: alpha 192 x 128 / 255 = 96, over the target
    const auto [P0, P1] = DRAWN([](SPRITE& S) { S.OPACITY(128); });
    // Straight-alpha mixing with one rounding, for an opaque target. For the first red value it
    // gives (16 * 159 + 64 * 96 + 127) / 255 = 34.
    const auto MIX = [](uint32_t D, uint32_t C, uint32_t A) { return (D * (255 - A) + C * A + 127) / 255; };
    EXPECT_EQ(P0, 0xFF000000u | MIX(0x10, 0x40, 96) << 16 | MIX(0x20, 0x80, 96) << 8 | MIX(0x30, 0x20, 96));
    EXPECT_EQ(P1, 0xFF000000u | MIX(0x10, 0xFF, 128) << 16 | MIX(0x20, 0x00, 128) << 8 | MIX(0x30, 0xFF, 128));
    // masked: magenta leaves the target, in every mode
    for (const RASTEROP M : {RASTEROP::ALPHA, RASTEROP::PSET, RASTEROP::ADD, RASTEROP::MULTIPLY}) {
        EXPECT_EQ(DRAWN([M](SPRITE& S) {
                      S.MASKED(BOOLEAN::TRUE);
                      S.METHOD(M);
                  }).second,
                  BACK);
    }
    // a blend mode is its callback on the texel
    int32_t BPP = 4;
    // With opacity left as it is, the drawn pixel must equal the callback's result for texel and
    // target, in that argument order.
    EXPECT_EQ(DRAWN([](SPRITE& S) { S.METHOD(RASTEROP::SCREEN); }).first,
              GRAPHICS::BLENDER::SCREEN(0xC0408020u, BACK, &BPP));
    // modes shapes do not draw with draw nothing
    for (const RASTEROP M : {RASTEROP::PRESET, RASTEROP::XOR, RASTEROP::CUSTOM, static_cast<RASTEROP>(-1)}) {
        EXPECT_EQ(DRAWN([M](SPRITE& S) { S.METHOD(M); }).first, BACK);
    }
}

TEST_F(Sprites, BadInputIsRefusedOrClamped) {
    const BITMAP IMG = ORVEXTEST::RANDOMIMAGE(8, 8, 1);
    // The trailing underscore keeps the name apart from the NAN macro of cmath.
    const double NAN_ = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();
    // SET may change the sprite or the position handed to DRAWTO; DRAWS tells whether at least one
    // pixel must change.
    struct CASE {
        const char* NAME;
        std::function<void(SPRITE&, double&, double&)> SET;
        bool DRAWS;
    };
    // Finite but extreme angles and enlargements still draw, while values that are not finite,
    // vanishing sizes and frames outside the image draw nothing. The last frame starts at
    // INT32_MIN and is INT32_MAX wide, so it ends at -1, just before the image.
    const CASE CASES[] = {
        {"plain", [](SPRITE&, double&, double&) {}, true},
        {"nan x", [&](SPRITE&, double& X, double&) { X = NAN_; }, false},
        {"inf y", [&](SPRITE&, double&, double& Y) { Y = -INF; }, false},
        {"nan angle", [&](SPRITE& S, double&, double&) { S.ANGLE(NAN_); }, false},
        {"inf angle", [&](SPRITE& S, double&, double&) { S.ANGLE(INF); }, false},
        {"huge angle", [](SPRITE& S, double&, double&) { S.ANGLE(1e300); }, true},
        {"zero scale", [](SPRITE& S, double&, double&) { S.SCALEX(0); }, false},
        {"tiny scale", [](SPRITE& S, double&, double&) { S.SCALE(1e-5); }, false},
        {"nan scale", [&](SPRITE& S, double&, double&) { S.SCALEY(NAN_); }, false},
        {"huge scale", [](SPRITE& S, double&, double&) { S.SCALE(1e30); }, true},
        {"nan pivot", [&](SPRITE& S, double&, double&) { S.PIVOT({NAN_, 0}); }, false},
        {"huge pivot", [](SPRITE& S, double&, double&) { S.PIVOT({1e300, -1e300}); }, false},
        {"far away", [](SPRITE&, double& X, double&) { X = 1e300; }, false},
        {"frame outside", [](SPRITE& S, double&, double&) { S.FRAME(MATH::RECT{100, 100, 8, 8}); }, false},
        {"frame huge", [](SPRITE& S, double&, double&) { S.FRAME(MATH::RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}); },
         false},
    };
    // Both filters go through every case, so neither can miss a check that the other one makes.
    for (const SAMPLING F : {SAMPLING::NEAREST, SAMPLING::BILINEAR}) {
        for (const CASE& K : CASES) {
            BITMAP B(W, H, 0x11223344u, 32);
            SPRITE S(IMG);
            S.FILTER(F);
            double X = 30, Y = 20;
            K.SET(S, X, Y);
            S.DRAWTO(B, X, Y);
            bool CHANGED = false;
            for (int32_t YY = 0; YY < H; ++YY) {
                for (int32_t XX = 0; XX < W; ++XX) CHANGED |= AT(B, XX, YY) != 0x11223344u;
            }
            EXPECT_EQ(CHANGED, K.DRAWS) << K.NAME;
        }
    }
    // no image, an empty image, targets of another depth
    BITMAP B(W, H, 0, 32), EMPTY, BYTES(8, 8, 0, 8);
    SPRITE().DRAWTO(B, 1.0, 1.0);
    SPRITE(EMPTY).DRAWTO(B, 1.0, 1.0);
    SPRITE(IMG).DRAWTO(BYTES, 1.0, 1.0);
    EXPECT_EQ(AT(B, 1, 1), 0u);
    EXPECT_EQ(PLATFORM::IMAGEROW(BYTES.HANDLE(), 0)[0], 0u);
}

// ---- Sheets and animations ----

TEST_F(Sprites, SheetsCutGridsAndNamedFrames) {
    const BITMAP IMG = ORVEXTEST::RANDOMIMAGE(45, 30, 2);
    SPRITES::SPRITESHEET SHEET(IMG);
    // Cells are 10 x 8 with a margin of 1 and gaps of 2. A fourth column would start at 37 and end
    // at 47, past the width of 45, and a fourth row would start at 31, past the height of 30.
    ASSERT_EQ(SHEET.GRID(10, 8, 1, 2), BOOLEAN::TRUE);
    ASSERT_EQ(SHEET.FRAMECOUNT(), 9);  // columns at 1, 13, 25; rows at 1, 11, 21
    const auto SAME = [](MATH::RECT A, MATH::RECT B) { return A.X == B.X && A.Y == B.Y && A.W == B.W && A.H == B.H; };
    // Frames are numbered from 1, row by row, so frame 6 is the third column of the second row.
    // Numbers outside 1 to 9 give an empty rectangle.
    EXPECT_TRUE(SAME(SHEET.FRAME(1), {1, 1, 10, 8}));
    EXPECT_TRUE(SAME(SHEET.FRAME(6), {25, 11, 10, 8}));
    EXPECT_TRUE(SAME(SHEET.FRAME(9), {25, 21, 10, 8}));
    EXPECT_TRUE(SAME(SHEET.FRAME(0), {0, 0, 0, 0}));
    EXPECT_TRUE(SAME(SHEET.FRAME(10), {0, 0, 0, 0}));
    // A refused grid also drops the frames of the one before it, which is why the added frames
    // below start again at 1.
    EXPECT_EQ(SHEET.GRID(0, 8), BOOLEAN::FALSE);
    EXPECT_EQ(SHEET.FRAMECOUNT(), 0);
    // One texel wider than the image, so not even one column fits.
    EXPECT_EQ(SHEET.GRID(46, 8), BOOLEAN::FALSE);
    EXPECT_EQ(SHEET.ADDFRAME({0, 0, 5, 5}, "ship"), 1);
    EXPECT_EQ(SHEET.ADDFRAME({5, 0, 5, 5}, "ship"), 2);  // the name stays with frame 1
    EXPECT_EQ(SHEET.ADDFRAME({40, 25, 6, 5}), 0);        // not inside the image
    // Position plus width exceeds 32 bits; a sum that wrapped round to -2 would seem to lie inside
    // the image.
    EXPECT_EQ(SHEET.ADDFRAME({INT32_MAX, 0, INT32_MAX, 5}), 0);
    EXPECT_EQ(SHEET.FRAMENUMBER("ship"), 1);
    EXPECT_EQ(SHEET.FRAMENUMBER("bullet"), 0);
    EXPECT_EQ(SPRITES::SPRITESHEET().ADDFRAME({0, 0, 1, 1}), 0);  // no image

    // frame 2 drawn by the sheet and by a sprite, against DRAWTO of its rectangle
    BITMAP A(20, 20, 0xFF000000u, 32), B(20, 20, 0xFF000000u, 32), C(20, 20, 0xFF000000u, 32);
    SHEET.DRAWFRAME(A, 2, 3, 4, RASTEROP::PSET);
    // The reference copies the 5 x 5 texels at (5, 0), the rectangle added as frame 2, to (3, 4).
    IMG.DRAWTO(B, 3, 4, 5, 0, 5, 5, RASTEROP::PSET);
    SPRITE S;
    S.FRAME(SHEET, 2);
    // With the pivot at the frame's corner, the sprite's position means the same as the top left
    // corner given to the other two calls.
    S.PIVOT({0, 0});
    S.METHOD(RASTEROP::PSET);
    S.DRAWTO(C, 3.0, 4.0);
    for (int32_t Y = 0; Y < 20; ++Y) {
        for (int32_t X = 0; X < 20; ++X) {
            EXPECT_EQ(AT(A, X, Y), AT(B, X, Y));
            EXPECT_EQ(AT(C, X, Y), AT(B, X, Y));
        }
    }
    SPRITE NONE;
    // A frame number the sheet does not have leaves the sprite without an image.
    NONE.FRAME(SHEET, 99);
    EXPECT_EQ(NONE.IMAGE(), nullptr);
}

TEST_F(Sprites, FrameAnimationsFollowTheClock) {
    SPRITES::FRAMEANIMATION ANIM;
    EXPECT_EQ(ANIM.FRAME(), 0);
    ANIM.FRAMES({3, 5, 7, 9});
    ANIM.PLAY(1.0, EFFECT::EASING::LINEAR);
    EXPECT_EQ(ANIM.PLAYING(), BOOLEAN::TRUE);
    // the value is 4 t: frame 3 below 1, 5 below 2, 7 below 3, then 9
    const std::pair<double, int32_t> ONCE[] = {{0.0, 3}, {0.3, 5}, {0.19, 5}, {0.2, 7}, {0.1, 9}, {0.5, 9}};
    for (const auto& [STEP, WANT] : ONCE) {
        HEADLESS::ADVANCE(STEP);
        EXPECT_EQ(ANIM.FRAME(), WANT) << "at " << HEADLESS::TIME();
    }
    EXPECT_EQ(ANIM.PLAYING(), BOOLEAN::FALSE);

    // A range may run downwards: the frames are 8, 7, 6, 5, with both ends included.
    ANIM.RANGE(8, 5);
    EXPECT_EQ(ANIM.COUNT(), 4);
    ANIM.PLAY(0.4, EFFECT::EASING::LINEAR, BOOLEAN::TRUE);
    // 0.35 of 0.4 seconds is 3.5 of the 4 frames, so the last one shows.
    HEADLESS::ADVANCE(0.35);
    EXPECT_EQ(ANIM.FRAME(), 5);
    HEADLESS::ADVANCE(0.1);  // the loop ends and starts again
    EXPECT_EQ(ANIM.FRAME(), 8);
    // Counted from the restart, 0.15 of 0.4 seconds is 1.5 of the 4 frames, which is the second
    // one.
    HEADLESS::ADVANCE(0.15);
    EXPECT_EQ(ANIM.FRAME(), 7);
    EXPECT_EQ(ANIM.PLAYING(), BOOLEAN::TRUE);
    // Stopping keeps the frame on show; it does not go back to the first or on to the last,
    // however far the clock moves.
    ANIM.STOP();
    HEADLESS::ADVANCE(0.2);
    EXPECT_EQ(ANIM.FRAME(), 7);
    EXPECT_EQ(ANIM.PLAYING(), BOOLEAN::FALSE);

    // curves that overshoot stay on the list's ends; huge ranges are refused
    ANIM.FRAMES({1, 2, 3});
    // This curve dips below zero at the start, which would point before the list if the position
    // were not held at its first entry.
    ANIM.PLAY(1.0, EFFECT::EASING::BACKIN);
    HEADLESS::ADVANCE(0.1);
    EXPECT_EQ(ANIM.FRAME(), 1);
    // The range would hold 2 to the power of 32 frames, more than the count can express. The
    // refusal empties the list, so the earlier frames do not remain either.
    ANIM.RANGE(INT32_MIN, INT32_MAX);
    EXPECT_EQ(ANIM.COUNT(), 0);
    EXPECT_EQ(ANIM.FRAME(), 0);
}

}  // namespace
