// The bitmap record and DRAWTO: the mode table, the visibility shortcut,
// sizes, targets, identity, ownership.
#include <gtest/gtest.h>

#include "SHAREDDATA.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
namespace H = ORVEX::HEADLESS;

namespace {

void SCREENMODE() { gfx_set_mode(64, 48, 32, 1, 0, 0); }

std::vector<uint32_t> PIXELS(const BITMAP& B) {
    std::vector<uint32_t> OUT;
    for (int32_t Y = 0; Y < static_cast<int32_t>(B.HEIGHT()); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(B.WIDTH()); ++X) OUT.push_back(B.PIXEL({X, Y}));
    }
    return OUT;
}

// Pixels from a fixed generator, with the mask colour and the alphas that
// tell the raster codes apart mixed in.
BITMAP MIXED(int32_t W, int32_t H, uint32_t SEED) {
    BITMAP B(W, H, 0, 32);
    uint32_t S = SEED;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            S = S * 1664525u + 1013904223u;
            uint32_t V = S ^ (S >> 13);
            if ((X + Y) % 5 == 0) V = (V & 0xFF000000u) | 0xFF00FFu;
            if ((X + Y) % 7 == 1) V &= 0x00FFFFFFu;
            B.PIXEL({X, Y}, V);
        }
    }
    return B;
}

struct COUNTING {
    int32_t CALLS = 0;
};
uint32_t COUNT(uint32_t SRC, uint32_t DEST, void* PARAM) {
    ++static_cast<COUNTING*>(PARAM)->CALLS;
    return SRC ^ DEST ^ 0x01010101u;
}

}  // namespace

// Each mode is one gfx_put with the code, alpha and callback of its row.
TEST(BitmapDraw, EveryModeIsItsPlatformCall) {
    SCREENMODE();
    struct ROW {
        int32_t CODE, ALPHA;
        BLENDPROC PROC;
    };
    const ROW PLATFORMROWS[] = {{1, -1, nullptr}, {2, -1, nullptr}, {0, -1, nullptr}, {3, -1, nullptr},
                                {4, -1, nullptr}, {5, -1, nullptr}, {6, -1, nullptr}, {7, 255, nullptr}};
    const BLENDPROC BLENDS[] = {
        BLENDER::TRANSPARENT, BLENDER::NORMAL,        BLENDER::MULTIPLY,  BLENDER::SCREEN,    BLENDER::DARKEN,
        BLENDER::LIGHTEN,     BLENDER::DIFFERENCE,    BLENDER::EXCLUSION, BLENDER::NEGATION,  BLENDER::INTERPOLATION,
        BLENDER::STAMP,       BLENDER::AVERAGE,       BLENDER::OVERLAY,   BLENDER::HARDLIGHT, BLENDER::SOFTLIGHT,
        BLENDER::COLORDODGE,  BLENDER::INVCOLORDODGE, BLENDER::SOFTDODGE, BLENDER::COLORBURN, BLENDER::INVCOLORBURN,
        BLENDER::SOFTBURN,    BLENDER::REFLECT,       BLENDER::GLOW,      BLENDER::FREEZE,    BLENDER::HEAT,
        BLENDER::ADDITIVE,    BLENDER::SUBTRACTIVE,   BLENDER::RED,       BLENDER::GREEN,     BLENDER::BLUE,
    };
    const BITMAP SRC = MIXED(12, 6, 1);
    const BITMAP BACK = MIXED(12, 6, 2);
    std::set<std::vector<uint32_t>> RESULTS;
    for (int32_t METHOD = 0; METHOD <= 38; ++METHOD) {
        SCOPED_TRACE(METHOD);
        BITMAP DRAWN = BACK;
        BITMAP WANT = BACK;
        COUNTING VIADRAWTO, DIRECT;
        SRC.DRAWTO(DRAWN, 0, 0, 0, 0, 0, 0, static_cast<RASTEROP>(METHOD), COUNT, &VIADRAWTO);
        int32_t BPP = 4;
        const ROW R = METHOD < 8 ? PLATFORMROWS[METHOD] : METHOD < 38 ? ROW{8, -1, BLENDS[METHOD - 8]} : ROW{8, -1, COUNT};
        void* PARAM = METHOD < 8 ? nullptr : METHOD < 38 ? static_cast<void*>(&BPP) : &DIRECT;
        gfx_put(WANT.HANDLE(), 0, 0, SRC.HANDLE(), 0, 0, 11, 5, R.CODE, R.ALPHA, R.PROC, PARAM);
        EXPECT_EQ(PIXELS(DRAWN), PIXELS(WANT));
        // the caller's callback and parameter serve CUSTOM only, mask colour included
        EXPECT_EQ(VIADRAWTO.CALLS, METHOD == 38 ? 72 : 0);
        RESULTS.insert(PIXELS(DRAWN));
    }
    EXPECT_EQ(RESULTS.size(), 39u);  // no two modes alike on these pixels, so no row can stand in for another
}

TEST(BitmapDraw, MethodsOutsideTheTableDrawNothing) {
    SCREENMODE();
    const BITMAP SRC(4, 4, 0xFF112233u, 32);
    BITMAP TARGET(4, 4, 0xFF000000u, 32);
    for (int32_t METHOD : {39, -1, 1000, INT32_MIN}) {
        COUNTING C;
        SRC.DRAWTO(TARGET, 0, 0, 0, 0, 0, 0, static_cast<RASTEROP>(METHOD), COUNT, &C);
        EXPECT_EQ(TARGET.PIXEL({0, 0}), 0xFF000000u) << METHOD;
        EXPECT_EQ(C.CALLS, 0) << METHOD;
    }
    COUNTING C;
    SRC.DRAWTO(TARGET, 0, 0, 0, 0, 0, 0, RASTEROP::CUSTOM, nullptr, &C);  // CUSTOM without a callback
    EXPECT_EQ(TARGET.PIXEL({0, 0}), 0xFF000000u);
}

// A 32-bit bitmap faded below 4 without a saved channel is skipped in every
// mode; with a channel, or at 4, or at another depth, it is drawn.
TEST(BitmapDraw, VisibilityShortcut) {
    SCREENMODE();
    for (int32_t ALPHA = 0; ALPHA <= 4; ++ALPHA) {
        for (bool CHANNEL : {false, true}) {
            for (RASTEROP METHOD : {RASTEROP::PSET, RASTEROP::CUSTOM, RASTEROP::XOR}) {
                SCOPED_TRACE(::testing::Message() << "alpha " << ALPHA << (CHANNEL ? " with channel" : "") << " mode "
                                                  << static_cast<int32_t>(METHOD));
                BITMAP SRC(3, 3, 0xFF4080C0u, 32);
                if (CHANNEL) SRC.PRESERVEALPHACHANNEL();
                SRC.ALPHA(static_cast<uint8_t>(ALPHA));
                BITMAP TARGET(3, 3, 0xFF000000u, 32);
                COUNTING C;
                SRC.DRAWTO(TARGET, 0, 0, 0, 0, 0, 0, METHOD, COUNT, &C);
                const bool DRAWN = CHANNEL || ALPHA >= 4;
                EXPECT_EQ(TARGET.PIXEL({2, 2}) != 0xFF000000u, DRAWN);
                if (METHOD == RASTEROP::CUSTOM) {
                    EXPECT_EQ(C.CALLS, DRAWN ? 9 : 0);
                }
            }
        }
    }
    BITMAP DEEP(3, 3, 0x4080C0u, 24);
    DEEP.ALPHA(0);
    BITMAP DEEPTARGET(3, 3, 0, 24);
    DEEP.DRAWTO(DEEPTARGET, 0, 0, 0, 0, 0, 0, RASTEROP::PSET);
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEPIXELS(DEEPTARGET.HANDLE()), 3);
    EXPECT_EQ(V, 0x4080C0u);
}

// W or H below 1 means the full width or height from (SRCX, SRCY); a smaller
// W draws exactly that many columns.
TEST(BitmapDraw, SourceRectangleSizes) {
    SCREENMODE();
    const BITMAP SRC = MIXED(20, 6, 3);
    struct CASE {
        int32_t W, H, WANTW, WANTH;
    };
    const CASE CASES[] = {{0, 0, 17, 5}, {-5, -1, 17, 5}, {10, 0, 10, 5}, {10, 2, 10, 2}, {0, 3, 17, 3}, {1, 1, 1, 1}};
    constexpr int32_t DX = 2, DY = 1, SX = 3, SY = 1;
    for (const CASE& C : CASES) {
        SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H);
        BITMAP TARGET(30, 10, 0xFF000000u, 32);
        SRC.DRAWTO(TARGET, DX, DY, SX, SY, C.W, C.H, RASTEROP::PSET);
        for (int32_t Y = 0; Y < 10; ++Y) {
            for (int32_t X = 0; X < 30; ++X) {
                const bool INSIDE = X >= DX && X < DX + C.WANTW && Y >= DY && Y < DY + C.WANTH;
                const uint32_t WANT = INSIDE ? SRC.PIXEL({X - DX + SX, Y - DY + SY}) : 0xFF000000u;
                ASSERT_EQ(TARGET.PIXEL({X, Y}), WANT) << X << "," << Y;
            }
        }
    }
}

TEST(BitmapDraw, EmptyOrNullTargetIsTheScreen) {
    SCREENMODE();
    const BITMAP SRC(2, 2, 0xFF00FF00u, 32);
    BITMAP SCREEN;
    SRC.DRAWTO(SCREEN, 5, 6, 0, 0, 0, 0, RASTEROP::PSET);
    SRC.DRAWTO(nullptr, 20, 30, 0, 0, 0, 0, RASTEROP::PSET);
    EXPECT_EQ(H::SCREENPIXEL(5, 6), 0xFF00FF00u);
    EXPECT_EQ(H::SCREENPIXEL(6, 7), 0xFF00FF00u);
    EXPECT_EQ(H::SCREENPIXEL(7, 8), 0u);
    EXPECT_EQ(H::SCREENPIXEL(21, 31), 0xFF00FF00u);
    EXPECT_EQ(SCREEN.HANDLE(), nullptr);
}

// Equality is identity of the image buffer, -1 for true and 0 for false.
TEST(BitmapRecord, EqualityComparesBuffers) {
    SCREENMODE();
    const BITMAP E1, E2;
    const BITMAP A(2, 2, 0, 32);
    const BITMAP ACOPY = A;
    const std::string FILE = (ORVEXTEST::PNGSET() / "c6d8-n-32x32.png").string();
    const BITMAP L1(FILE), L2(FILE);
    const gfx_image* NUL = nullptr;
    EXPECT_EQ(E1 == NUL, -1);
    EXPECT_EQ(NUL == E1, -1);
    EXPECT_EQ(E1 != NUL, 0);
    EXPECT_EQ(E1 == E2, -1);
    EXPECT_EQ(A == A.HANDLE(), -1);
    EXPECT_EQ(A.HANDLE() == A, -1);
    EXPECT_EQ(A != A.HANDLE(), 0);
    EXPECT_EQ(A.HANDLE() != A, 0);
    EXPECT_EQ(A == E1, 0);
    EXPECT_EQ(A != E1, -1);
    EXPECT_EQ(A == NUL, 0);
    EXPECT_EQ(A == ACOPY, 0);  // same pixels, another buffer
    ASSERT_NE(L1.HANDLE(), nullptr);
    EXPECT_EQ(L1 == L2, 0);
    EXPECT_EQ(L1 != L2, -1);
}

TEST(BitmapRecord, DestroyKeepsTheSizesAndMayRepeat) {
    SCREENMODE();
    BITMAP B(7, 3, 0xFF000000u, 24);
    B.ALPHA(9);
    B.DESTROY();
    B.DESTROY();
    EXPECT_EQ(B.HANDLE(), nullptr);
    EXPECT_EQ(B.WIDTH(), 7u);
    EXPECT_EQ(B.HEIGHT(), 3u);
    EXPECT_EQ(B.BPP(), 3);
    EXPECT_EQ(B.PITCH(), 32u);
    EXPECT_EQ(B.ALPHA(), 9);
    const BITMAP FRESH;
    EXPECT_EQ(FRESH.BPP(), 0);
    EXPECT_EQ(FRESH.ALPHA(), 255);
    EXPECT_EQ(FRESH.WIDTH(), 0u);
}

// HANDLE (set) hands a buffer over: the bitmap reads its header, owns it from
// then on, and releases what it held before (the sanitizer run sees a leak).
TEST(BitmapRecord, HandleSetTakesOwnership) {
    SCREENMODE();
    BITMAP B(4, 4, 0xFF000000u, 32);
    B.PRESERVEALPHACHANNEL();
    B.ALPHA(50);
    gfx_image* DEEP = gfx_image_create(5, 3, 0x123456u, 24, 0);
    B.HANDLE(DEEP);
    EXPECT_EQ(B.HANDLE(), DEEP);
    EXPECT_EQ(B.WIDTH(), 5u);
    EXPECT_EQ(B.HEIGHT(), 3u);
    EXPECT_EQ(B.BPP(), 3);
    EXPECT_EQ(B.PITCH(), 16u);
    EXPECT_EQ(B.ALPHA(), 50);
    EXPECT_EQ(B.ALPHACHANNEL(), nullptr);  // it was the former image's
    B.HANDLE(DEEP);                         // the same buffer again: kept, not released
    EXPECT_EQ(B.HANDLE(), DEEP);
    B.HANDLE(gfx_image_create(2, 2, 0, 32, 0));
    EXPECT_EQ(B.BPP(), 4);
}

// Copies are deep, moves hand the buffer over.
TEST(BitmapRecord, CopyAndMove) {
    SCREENMODE();
    BITMAP A = MIXED(6, 4, 4);
    A.PRESERVEALPHACHANNEL();
    A.ALPHA(120);
    BITMAP C = A;
    ASSERT_NE(C.HANDLE(), nullptr);
    EXPECT_NE(C.HANDLE(), A.HANDLE());
    EXPECT_EQ(PIXELS(C), PIXELS(A));
    EXPECT_EQ(C.ALPHA(), 120);
    ASSERT_NE(C.ALPHACHANNEL(), nullptr);
    EXPECT_NE(C.ALPHACHANNEL(), A.ALPHACHANNEL());
    EXPECT_EQ(std::memcmp(C.ALPHACHANNEL(), A.ALPHACHANNEL(), 24), 0);
    C.PIXEL({0, 0}, 1);
    EXPECT_NE(A.PIXEL({0, 0}), 1u);

    const gfx_image* OWNED = A.HANDLE();
    BITMAP M = std::move(A);
    EXPECT_EQ(M.HANDLE(), OWNED);
    EXPECT_EQ(A.HANDLE(), nullptr);  // NOLINT: a moved-from bitmap is empty
    C = std::move(M);
    EXPECT_EQ(C.HANDLE(), OWNED);
    BITMAP& SELF = C;
    C = SELF;
    EXPECT_EQ(C.HANDLE(), OWNED);
    C = BITMAP();
    EXPECT_EQ(C.HANDLE(), nullptr);
}
