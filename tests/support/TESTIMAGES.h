// Small bitmaps made to order for the pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cstdint>
#include <functional>
#include <random>

namespace ORVEXTEST {

/// A fresh headless backend with a small screen, so that images can be made.
class WITHSCREEN : public ::testing::Test {
protected:
    void SetUp() override {
        ORVEX::HEADLESS::RESET();
        gfx_set_mode(64, 64, 32, 1, 0, 0);
        ASSERT_NE(gfx_screen_buffer(), nullptr);
    }
};

inline uint32_t AT(const ORVEX::GRAPHICS::BITMAP& B, int32_t X, int32_t Y) {
    return B.PIXEL(ORVEX::MATH::POINT{X, Y});
}

/// A W x H 32-bit bitmap whose pixel (x, y) is FN(x, y).
inline ORVEX::GRAPHICS::BITMAP MAKE(int32_t W, int32_t H, const std::function<uint32_t(int32_t, int32_t)>& FN) {
    ORVEX::GRAPHICS::BITMAP B(W, H, 0, 32);
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) B.PIXEL(ORVEX::MATH::POINT{X, Y}, FN(X, Y));
    }
    return B;
}

/// A W x H bitmap of seeded random pixels, alpha included.
inline ORVEX::GRAPHICS::BITMAP RANDOMIMAGE(int32_t W, int32_t H, uint32_t SEED) {
    std::mt19937 GEN(SEED);
    return MAKE(W, H, [&](int32_t, int32_t) { return static_cast<uint32_t>(GEN()); });
}

}  // namespace ORVEXTEST
