// Shared pieces of the text tests: the Debian fonts they use, images to draw
// on, and the compositing rule written independently of the engine's code.
#pragma once

#include <ORVEX.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace ORVEXTEST {

inline const std::string DEJAVUSANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string FREESANS = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";

struct IMAGEDELETER {
    void operator()(gfx_image* P) const noexcept { ORVEX::PLATFORM::FREEIMAGE(P); }
};
using IMAGE = std::unique_ptr<gfx_image, IMAGEDELETER>;

inline uint32_t& AT(gfx_image* IMG, int32_t X, int32_t Y) {
    return reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)))[X];
}
inline uint32_t AT(const gfx_image* IMG, int32_t X, int32_t Y) {
    return reinterpret_cast<const uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)))[X];
}

/// A 32-bit image filled with FILL.
inline IMAGE FILLED(int32_t W, int32_t H, uint32_t FILL) {
    IMAGE IMG(ORVEX::PLATFORM::ALLOCIMAGE(W, H, 4));
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) AT(IMG.get(), X, Y) = FILL;
    }
    return IMG;
}

/// A 32-bit image of random pixels, alpha included.
inline IMAGE NOISE(int32_t W, int32_t H, uint32_t SEED) {
    IMAGE IMG = FILLED(W, H, 0);
    std::mt19937 R(SEED);
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) AT(IMG.get(), X, Y) = static_cast<uint32_t>(R());
    }
    return IMG;
}

inline IMAGE COPYOF(const gfx_image* SRC) {
    IMAGE IMG = FILLED(static_cast<int32_t>(SRC->width), static_cast<int32_t>(SRC->height), 0);
    for (uint32_t Y = 0; Y < SRC->height; ++Y) {
        for (uint32_t X = 0; X < SRC->width; ++X) {
            AT(IMG.get(), static_cast<int32_t>(X), static_cast<int32_t>(Y)) =
                AT(SRC, static_cast<int32_t>(X), static_cast<int32_t>(Y));
        }
    }
    return IMG;
}

/// Round to nearest of N / 255, in exact rational arithmetic.
inline uint32_t NEAREST255(uint32_t N) { return (2 * N + 255) / 510; }

/// The compositing rule: coverage C of COLOR over pixel D.
inline uint32_t COMPOSITED(uint32_t C, uint32_t COLOR, uint32_t D) {
    const uint32_t W = NEAREST255(C * (COLOR >> 24));
    uint32_t OUT = 0;
    for (int SHIFT = 0; SHIFT < 32; SHIFT += 8) {
        const uint32_t S = SHIFT == 24 ? 255u : (COLOR >> SHIFT) & 0xFFu;
        const uint32_t T = (D >> SHIFT) & 0xFFu;
        OUT |= NEAREST255(S * W + T * (255 - W)) << SHIFT;
    }
    return OUT;
}

/// Bounding box of the pixels that differ from BACKGROUND; W = 0 when none.
inline ORVEX::MATH::RECT INKBOX(const gfx_image* IMG, uint32_t BACKGROUND) {
    int32_t X0 = INT32_MAX, Y0 = INT32_MAX, X1 = INT32_MIN, Y1 = INT32_MIN;
    for (int32_t Y = 0; Y < static_cast<int32_t>(IMG->height); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(IMG->width); ++X) {
            if (AT(IMG, X, Y) == BACKGROUND) continue;
            X0 = std::min(X0, X);
            Y0 = std::min(Y0, Y);
            X1 = std::max(X1, X);
            Y1 = std::max(Y1, Y);
        }
    }
    if (X1 < X0) return {};
    return {X0, Y0, X1 - X0 + 1, Y1 - Y0 + 1};
}

/// The first pixel where two images of the same size differ, as text; empty when none does.
inline std::string FIRSTDIFFERENCE(const gfx_image* A, const gfx_image* B) {
    if (A->width != B->width || A->height != B->height) return "sizes differ";
    for (int32_t Y = 0; Y < static_cast<int32_t>(A->height); ++Y) {
        for (int32_t X = 0; X < static_cast<int32_t>(A->width); ++X) {
            if (AT(A, X, Y) != AT(B, X, Y)) {
                char LINE[96];
                std::snprintf(LINE, sizeof LINE, "(%d, %d): %08X, expected %08X", X, Y, AT(A, X, Y), AT(B, X, Y));
                return LINE;
            }
        }
    }
    return {};
}

inline bool SAMEIMAGE(const gfx_image* A, const gfx_image* B) { return FIRSTDIFFERENCE(A, B).empty(); }

inline bool SAMERECT(const ORVEX::MATH::RECT& A, const ORVEX::MATH::RECT& B) {
    return A.X == B.X && A.Y == B.Y && A.W == B.W && A.H == B.H;
}

}  // namespace ORVEXTEST

/// Skips the current test, saying which font is missing.
#define ORVEX_NEEDS_FONT(PATH)                                             \
    do {                                                                   \
        if (!std::filesystem::exists(PATH)) {                              \
            GTEST_SKIP() << "font not found: " << (PATH);                  \
        }                                                                  \
    } while (0)
