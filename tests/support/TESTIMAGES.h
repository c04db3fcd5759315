// Small bitmaps made to order for the pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

namespace ORVEXTEST {

/// Owns an image a loader returned (null when it refused), and reads its
/// 32-bit pixels.
struct LOADEDIMAGE {
    explicit LOADEDIMAGE(gfx_image* I) : IMG(I) {}
    LOADEDIMAGE(const LOADEDIMAGE&) = delete;
    LOADEDIMAGE& operator=(const LOADEDIMAGE&) = delete;
    ~LOADEDIMAGE() { gfx_image_destroy(IMG); }
    uint32_t AT(uint32_t X, uint32_t Y) const {
        uint32_t V;
        std::memcpy(&V, ORVEX::PLATFORM::IMAGEROW(IMG, Y) + X * 4, 4);
        return V;
    }
    gfx_image* IMG;
};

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
