// Where the screen's picture lands in a window of another size, and how
// pointer positions map between the window and the screen's pixels. Pure
// integer arithmetic, so that the picture drawn and the positions reported
// agree exactly; the window backend uses it, and tests check it directly.
//
// Three sizes meet here: the screen (the game's pixels), the window in the
// units the window system reports pointer positions in (points, which on a
// high-DPI display are larger than pixels), and the output the picture is
// drawn into, in pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ORVEX::PLATFORM {

enum class SCALEMODE : int32_t {
    FIT = 0,      // the largest picture of the screen's shape that fits, centred
    INTEGER = 1,  // the largest whole multiple of the screen that fits, centred; FIT when not even 1x fits
};

/// A rectangle of the output, in pixels.
struct VIEWRECT {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    friend constexpr bool operator==(const VIEWRECT&, const VIEWRECT&) = default;
};

/// Where a SCREENW x SCREENH picture lands in an OUTW x OUTH output; the
/// rest of the output is the black band around it. Without a usable size
/// the picture stays at (0, 0) unscaled.
[[nodiscard]] constexpr VIEWRECT PLACEPICTURE(int32_t SCREENW, int32_t SCREENH, int32_t OUTW, int32_t OUTH,
                                              SCALEMODE MODE) noexcept {
    if (SCREENW <= 0 || SCREENH <= 0 || OUTW <= 0 || OUTH <= 0) return {0, 0, SCREENW, SCREENH};
    VIEWRECT V{0, 0, OUTW, OUTH};
    const int32_t FACTOR = std::min(OUTW / SCREENW, OUTH / SCREENH);
    if (MODE == SCALEMODE::INTEGER && FACTOR >= 1) {
        V.W = SCREENW * FACTOR;
        V.H = SCREENH * FACTOR;
    } else if (int64_t{OUTW} * SCREENH > int64_t{OUTH} * SCREENW) {
        V.W = std::max<int32_t>(1, static_cast<int32_t>(int64_t{SCREENW} * OUTH / SCREENH));
    } else {
        V.H = std::max<int32_t>(1, static_cast<int32_t>(int64_t{SCREENH} * OUTW / SCREENW));
    }
    V.X = (OUTW - V.W) / 2;
    V.Y = (OUTH - V.H) / 2;
    return V;
}

/// Everything the pointer mapping needs.
struct WINDOWMAPPING {
    int32_t SCREENW = 0, SCREENH = 0;  // the game's pixels
    int32_t WINDOWW = 0, WINDOWH = 0;  // the window, in pointer units
    int32_t OUTW = 0, OUTH = 0;        // the output, in pixels
    VIEWRECT VIEW;                     // the picture in the output
};

[[nodiscard]] constexpr WINDOWMAPPING MAPWINDOW(int32_t SCREENW, int32_t SCREENH, int32_t WINDOWW, int32_t WINDOWH,
                                                int32_t OUTW, int32_t OUTH, SCALEMODE MODE) noexcept {
    return {SCREENW, SCREENH, WINDOWW, WINDOWH, OUTW, OUTH, PLACEPICTURE(SCREENW, SCREENH, OUTW, OUTH, MODE)};
}

namespace DETAIL {

constexpr int64_t FLOORDIV(int64_t A, int64_t B) noexcept { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }
// Pointer positions far outside any window cannot overflow the products below.
constexpr int64_t LIMITED(int32_t V) noexcept { return std::clamp<int64_t>(V, -(int64_t{1} << 20), int64_t{1} << 20); }
constexpr bool USABLE(int32_t WINDOW, int32_t OUT, int32_t VIEW, int32_t SCREEN) noexcept {
    return WINDOW > 0 && OUT > 0 && VIEW > 0 && SCREEN > 0;
}

// One axis, window to screen: the screen pixel under the centre of window
// unit P (P + 1/2 units, times OUT / WINDOW pixels, less the picture's
// offset, times SCREEN / VIEW).
constexpr int32_t TOSCREEN(int32_t P, int32_t WINDOW, int32_t OUT, int32_t VIEWPOS, int32_t VIEW,
                           int32_t SCREEN) noexcept {
    if (!USABLE(WINDOW, OUT, VIEW, SCREEN)) return P;
    const int64_t NUM = ((2 * LIMITED(P) + 1) * OUT - 2 * int64_t{WINDOW} * VIEWPOS) * SCREEN;
    return static_cast<int32_t>(FLOORDIV(NUM, 2 * int64_t{WINDOW} * VIEW));
}

// One axis, screen to window: the window unit holding the centre of screen
// pixel S. Of two units that meet exactly there it takes the first, so that
// TOSCREEN gives S back whenever a screen pixel spans a unit or more.
constexpr int32_t TOWINDOW(int32_t S, int32_t WINDOW, int32_t OUT, int32_t VIEWPOS, int32_t VIEW,
                           int32_t SCREEN) noexcept {
    if (!USABLE(WINDOW, OUT, VIEW, SCREEN)) return S;
    const int64_t NUM = ((2 * LIMITED(S) + 1) * VIEW + 2 * int64_t{SCREEN} * VIEWPOS) * WINDOW;
    return static_cast<int32_t>(FLOORDIV(NUM - 1, 2 * int64_t{SCREEN} * OUT));
}

}  // namespace DETAIL

/// The screen pixel under a pointer at window position (X, Y). Positions over
/// the band around the picture lie outside the screen (negative, or at or
/// beyond its size), as a pointer held outside an unscaled window does.
[[nodiscard]] constexpr std::pair<int32_t, int32_t> WINDOWTOSCREEN(const WINDOWMAPPING& M, int32_t X,
                                                                   int32_t Y) noexcept {
    return {DETAIL::TOSCREEN(X, M.WINDOWW, M.OUTW, M.VIEW.X, M.VIEW.W, M.SCREENW),
            DETAIL::TOSCREEN(Y, M.WINDOWH, M.OUTH, M.VIEW.Y, M.VIEW.H, M.SCREENH)};
}

/// The window position to put the pointer at for screen pixel (X, Y).
[[nodiscard]] constexpr std::pair<int32_t, int32_t> SCREENTOWINDOW(const WINDOWMAPPING& M, int32_t X,
                                                                   int32_t Y) noexcept {
    return {DETAIL::TOWINDOW(X, M.WINDOWW, M.OUTW, M.VIEW.X, M.VIEW.W, M.SCREENW),
            DETAIL::TOWINDOW(Y, M.WINDOWH, M.OUTH, M.VIEW.Y, M.VIEW.H, M.SCREENH)};
}

}  // namespace ORVEX::PLATFORM
