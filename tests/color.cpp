// Colour triples: packing, HSL <-> RGB conversions with their rounding, and
// the companions each triple owns.
#include <gtest/gtest.h>

#include <ORVEX.h>

#include <string>
#include <type_traits>

using ORVEX::COLOR::HSLTRIPLE;
using ORVEX::COLOR::HUE2RGB;
using ORVEX::COLOR::RGBTRIPLE;

namespace {

struct RGB {
    int32_t R, G, B;
};
struct HSL {
    int32_t H, S, L;
};

std::string TEXT(const HSL& C) {
    return std::to_string(C.H) + "," + std::to_string(C.S) + "," + std::to_string(C.L);
}

void EXPECTRGB(const RGBTRIPLE& T, RGB E, int32_t ALPHA) {
    EXPECT_EQ(T.RED(), E.R);
    EXPECT_EQ(T.GREEN(), E.G);
    EXPECT_EQ(T.BLUE(), E.B);
    EXPECT_EQ(T.ALPHA(), ALPHA);
}

void EXPECTHSL(const HSLTRIPLE& T, HSL E) {
    EXPECT_EQ(T.HUE(), E.H);
    EXPECT_EQ(T.SATITURATION(), E.S);
    EXPECT_EQ(T.LIGHTNESS(), E.L);
}

}  // namespace

TEST(Color, PackingKeepsEveryChannel) {
    const RGBTRIPLE BLACK;
    EXPECTRGB(BLACK, {0, 0, 0}, 255);
    EXPECT_EQ(BLACK.VALUE(), 0xFF000000u);
    EXPECT_EQ(HSLTRIPLE(0, 0, 0).VALUE(), 0xFF000000u);

    RGBTRIPLE T;
    T.VALUE(0x80FF4020u);
    EXPECTRGB(T, {255, 64, 32}, 128);
    EXPECT_EQ(T.VALUE(), 0x80FF4020u);

    // offsets are carried unclamped; packing does not mask them
    const RGBTRIPLE OFFSET(0, -255, -255, 255);
    EXPECTRGB(OFFSET, {0, -255, -255}, 255);
    EXPECT_EQ(RGBTRIPLE(0, 0, 256, 0).VALUE(), 0x00000100u);
}

TEST(Color, FromHslMatchesKnownColours) {
    const struct {
        HSL IN;
        RGB OUT;
    } CASES[] = {
        {{0, 100, 50}, {255, 0, 0}},     {{120, 100, 50}, {0, 255, 0}},  {{240, 100, 50}, {0, 0, 255}},
        {{60, 100, 50}, {255, 255, 0}},  {{210, 50, 40}, {51, 102, 153}}, {{360, 100, 50}, {255, 0, 0}},
        {{77, 60, 0}, {0, 0, 0}},        {{300, 40, 100}, {255, 255, 255}},
        // grey: lightness / 100 * 255 rounded half to even (127.5 -> 128, 76.5 -> 76)
        {{0, 0, 50}, {128, 128, 128}},   {{200, 0, 30}, {76, 76, 76}},   {{0, 0, 10}, {26, 26, 26}},
        {{0, 0, 90}, {230, 230, 230}},
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(TEXT(C.IN));
        RGBTRIPLE T(1, 2, 3, 77);
        T.FROMHSL(C.IN.H, C.IN.S, C.IN.L);
        EXPECTRGB(T, C.OUT, 77);  // alpha is never touched
    }
}

TEST(Color, FromRgbMatchesKnownColours) {
    const struct {
        RGB IN;
        HSL OUT;
    } CASES[] = {
        {{255, 0, 0}, {0, 100, 50}},   {{0, 255, 0}, {120, 100, 50}},     {{0, 0, 255}, {240, 100, 50}},
        {{51, 102, 153}, {210, 50, 40}}, {{10, 20, 30}, {210, 50, 8}},    {{128, 128, 128}, {0, 0, 50}},
        {{255, 255, 255}, {0, 0, 100}}, {{0, 0, 0}, {0, 0, 0}},
        {{255, 0, 1}, {360, 100, 50}},  // just short of a full turn rounds up to 360
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(TEXT(C.OUT));
        HSLTRIPLE T(5, 5, 5);
        T.FROMRGB(C.IN.R, C.IN.G, C.IN.B);
        EXPECTHSL(T, C.OUT);
    }
}

TEST(Color, HueToRgbBranches) {
    const struct {
        float H, OUT;
    } CASES[] = {
        {0.1f, 0.6f},    // rising edge: 6 * H
        {-0.875f, 0.75f},  // one turn added: 0.125
        {0.3f, 1.0f},    // plateau at V2
        {1.2f, 1.0f},    // one turn taken off
        {0.5f, 1.0f},    // falling edge starts at V2
        {0.9f, 0.0f},    // V1
    };
    for (const auto& C : CASES) {
        SCOPED_TRACE(C.H);
        EXPECT_EQ(HUE2RGB(0.0f, 1.0f, C.H), C.OUT);
    }
}

TEST(Color, CompanionsFollowTheirOwner) {
    // FROMHSL keeps the values given as the companion, not a reconversion
    RGBTRIPLE T(0, 0, 0, 77);
    T.FROMHSL(210, 50, 40);
    EXPECTRGB(T, {51, 102, 153}, 77);
    HSLTRIPLE* H = T.TOHSL();
    ASSERT_NE(H, nullptr);
    EXPECTHSL(*H, {210, 50, 40});
    EXPECT_EQ(T.TOHSL(), H);
    T.RED(52);
    EXPECT_EQ(T.CACHEDHSL(), nullptr);  // any setter drops it

    // TOHSL converts, and the HSL companion holds an RGB copy of the owner
    RGBTRIPLE U(51, 102, 153, 9);
    const HSLTRIPLE* UH = U.TOHSL();
    EXPECTHSL(*UH, {210, 50, 40});
    ASSERT_NE(UH->CACHEDRGB(), nullptr);
    EXPECTRGB(*UH->CACHEDRGB(), {51, 102, 153}, 255);

    // VALUE (set) keeps the word whole in the companion, alpha included
    HSLTRIPLE V;
    V.VALUE(0x80FF4020u);
    EXPECTHSL(V, {9, 100, 56});
    EXPECT_EQ(V.VALUE(), 0x80FF4020u);
    V.HUE(9);
    const uint32_t FRESH = V.VALUE();
    EXPECT_EQ(FRESH >> 24, 0xFFu);
    RGBTRIPLE EXPECTED;
    EXPECTED.FROMHSL(9, 100, 56);
    EXPECT_EQ(FRESH, EXPECTED.VALUE());

    // every setter of either class drops the companion
    RGBTRIPLE W(1, 2, 3);
    const auto RGBSETTERS = {+[](RGBTRIPLE& X) { X.RED(1); }, +[](RGBTRIPLE& X) { X.GREEN(1); },
                             +[](RGBTRIPLE& X) { X.BLUE(1); }, +[](RGBTRIPLE& X) { X.ALPHA(1); },
                             +[](RGBTRIPLE& X) { X.VALUE(1u); }, +[](RGBTRIPLE& X) { X.DESTROYHSL(); }};
    for (auto SET : RGBSETTERS) {
        (void)W.TOHSL();
        SET(W);
        EXPECT_EQ(W.CACHEDHSL(), nullptr);
    }
    HSLTRIPLE Z(10, 20, 30);
    const auto HSLSETTERS = {+[](HSLTRIPLE& X) { X.HUE(1); }, +[](HSLTRIPLE& X) { X.SATITURATION(1); },
                             +[](HSLTRIPLE& X) { X.LIGHTNESS(1); }, +[](HSLTRIPLE& X) { X.DESTROYRGB(); }};
    for (auto SET : HSLSETTERS) {
        (void)Z.TORGB();
        SET(Z);
        EXPECT_EQ(Z.CACHEDRGB(), nullptr);
    }
}

TEST(Color, CopiesAreDeepAndChainsAreReleased) {
    static_assert(std::is_copy_constructible_v<RGBTRIPLE> && std::is_nothrow_move_constructible_v<RGBTRIPLE>);

    RGBTRIPLE A(0, 0, 0, 77);
    A.FROMHSL(210, 50, 40);
    RGBTRIPLE B = A;
    ASSERT_NE(B.CACHEDHSL(), nullptr);
    EXPECT_NE(B.CACHEDHSL(), A.CACHEDHSL());
    EXPECTHSL(*B.CACHEDHSL(), {210, 50, 40});  // the exact values travel with the copy
    A.RED(0);
    EXPECTRGB(B, {51, 102, 153}, 77);

    // assigning a triple from inside its own chain must not read freed memory
    RGBTRIPLE C(51, 102, 153, 9);
    C = *C.TOHSL()->TORGB();
    EXPECTRGB(C, {51, 102, 153}, 255);

    // three-level chains from both sides; the sanitizer build checks that
    // every object is released exactly once
    auto* R = new RGBTRIPLE(10, 20, 30);
    (void)R->TOHSL()->TORGB();
    delete R;
    auto* H = new HSLTRIPLE(210, 50, 40);
    (void)H->TORGB();
    delete H;
    auto* V = new HSLTRIPLE;
    (void)V->VALUE();
    delete V;
}
