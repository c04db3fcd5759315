// What the seven effects share: their animation's life cycle, rounding, and
// drawing helpers that skip work the moving picture would paint over anyway.
// Their pixel loops are the raster codes' kernels (GRAPHICS/KERNELS.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "../EFFECTS/EFFECTS.h"
#include "../ENGINE.h"
#include "../GRAPHICS/BITMAP.h"
#include "../TYPES.h"

namespace ORVEX::ENGINE::TRANSITION::SUPPORT {

/// Start and end of one animated value.
struct SPAN {
    double FROM;
    double TO;
};

/// Replaces ANIM by a new animation of these values and plays it.
void STARTANIMATION(std::unique_ptr<EFFECT::ANIMATION>& ANIM, std::initializer_list<SPAN> VALUES,
                    EFFECT::EASING EASING, float DURATION);
/// The frame step of every effect: asks for a repaint and, once ANIM has
/// reached its target (or there is none), releases it and returns TRUE.
BOOLEAN STEP(std::unique_ptr<EFFECT::ANIMATION>& ANIM);

/// Nearest integer, halves to the even neighbour; clamped to the 32-bit
/// range, and 0 for a value that is not a number.
[[nodiscard]] int32_t ROUNDEVEN(double V) noexcept;

/// The pixel gfx_put lands a position on: floored, 0 for a value that is not
/// a number, kept within ±4e9.
[[nodiscard]] int64_t GRIDOF(float V) noexcept;

/// The buffer a drawing into DEST lands in: its own, or the screen's.
[[nodiscard]] gfx_image* TARGETOF(GRAPHICS::BITMAP& DEST) noexcept;

/// An offset in screen pixels.
struct OFFSET {
    double X, Y;
};

/// Where a picture sliding in from DIR starts, for a W x H screen (the slide
/// out moves its picture to the opposite); an unknown direction counts as
/// from the left.
[[nodiscard]] OFFSET SLIDESTART(TRANSITIONDIRECTION DIR, double W, double H) noexcept;

/// A half-open rectangle of target pixels [X0, X1) x [Y0, Y1).
struct AREA {
    int64_t X0, Y0, X1, Y1;
};

/// Draws BG whole at (0, 0) into DEST with METHOD, except for the part inside
/// COVERED, which the caller overwrites completely with plain copies.
void DRAWAROUND(const GRAPHICS::BITMAP& BG, GRAPHICS::BITMAP& DEST, GRAPHICS::RASTEROP METHOD, AREA COVERED);

/// Draws the part (X, Y, W, H) of BG into DEST at the same place, clipped to
/// the target's origin; nothing when no size is left (where DRAWTO would
/// take the full size).
void DRAWPART(const GRAPHICS::BITMAP& BG, GRAPHICS::BITMAP& DEST, GRAPHICS::RASTEROP METHOD, int64_t X, int64_t Y,
              int64_t W, int64_t H);

/// True when PICTURE drawn with PSET onto TARGET certainly copies every one
/// of its pixels that lands there, reading none that an earlier drawing
/// into TARGET has changed.
[[nodiscard]] bool COPIESWHOLE(const GRAPHICS::BITMAP& PICTURE, const gfx_image* TARGET) noexcept;

/// Thickness of a stripe of the stripe effects, in pixels.
inline constexpr int32_t STRIPETHICKNESS = 10;
/// Stripes needed to cover SIZE pixels: ceil(SIZE / 10), none for a size below 1.
[[nodiscard]] constexpr int32_t STRIPECOUNT(int32_t SIZE) noexcept {
    return SIZE > 0 ? SIZE / STRIPETHICKNESS + (SIZE % STRIPETHICKNESS != 0 ? 1 : 0) : 0;
}

/// One turn of a slide: MOVING drawn with its top-left at (X, Y) over STILL,
/// which is drawn only where MOVING does not cover it.
void PAINTSLIDE(const GRAPHICS::BITMAP& MOVING, const GRAPHICS::BITMAP& STILL, GRAPHICS::BITMAP& DEST, int32_t X,
                int32_t Y);

/// The zoom effects' paint: BG drawn with ALPHA, then PICTURE scaled by
/// nearest neighbour into the rectangle (X, Y, W, H), exactly as copying
/// source pixel (floor(I * FULLW / W), floor(J * FULLH / H)) to (X + I, Y + J)
/// one gfx_put at a time would, for I = 0 … round(W - 1), J = 0 … round(H - 1).
void PAINTZOOM(const GRAPHICS::BITMAP& BG, const GRAPHICS::BITMAP& PICTURE, GRAPHICS::BITMAP& DEST, double X,
               double Y, double W, double H, double FULLW, double FULLH);

}  // namespace ORVEX::ENGINE::TRANSITION::SUPPORT
