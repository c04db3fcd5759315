/// \file
/// Transformed sprites, sprite sheets and frame animations.
///
///     SPRITES::SPRITESHEET SHEET(SHIPS);          // SHIPS: a loaded BITMAP
///     SHEET.GRID(32, 32);                          // frames 1, 2, ... row by row
///     SPRITES::SPRITE SHIP;
///     SHIP.FRAME(SHEET, 1);                        // pivot at the frame's centre
///     SHIP.ANGLE(HEADING);                         // degrees, clockwise
///     SHIP.FILTER(SPRITES::SAMPLING::BILINEAR);
///     SHIP.DRAWTO(DEST, X, Y);                     // the pivot lands on (X, Y)
///
/// The rules, which the tests hold the drawing to:
///
/// Placement. The sprite is the FRAME rectangle of its image (a width or
/// height below 1 means the image's full width or height; the part outside
/// the image is cut off). Frame pixel (i, j) is the square [i, i + 1) x
/// [j, j + 1) of frame space, and PIVOT is a point of it. A frame point p is
/// put on the target at (X, Y) + R (SCALEX (p.x - PIVOT.x), SCALEY (p.y -
/// PIVOT.y)), where R turns clockwise on the screen by ANGLE degrees:
/// (x, y) -> (x cos a - y sin a, x sin a + y cos a). Negative scales mirror.
/// At multiples of 90 degrees cos and sin are exactly 0 and 1.
///
/// Inverse mapping. Target pixel (x, y) reads the frame at
///     u = PIVOT.x + ( c dx + s dy) / SCALEX
///     v = PIVOT.y + (-s dx + c dy) / SCALEY,   (dx, dy) = (x + 1/2 - X, y + 1/2 - Y),
/// held as fixed-point numbers with 32 fraction bits: U = U0 + x UX + y UY,
/// where UX = round(2^32 c / SCALEX), UY = round(2^32 s / SCALEX) and U0 is
/// u at pixel (0, 0), computed in double precision and rounded the same way
/// (V likewise); the sum is exact.
///
/// NEAREST (the default). The pixels whose centres lie inside the placed frame
/// (the aliased rule of SHAPES.h, so that sprites which tile the plane still
/// tile it on the target) take texel (floor U, floor V), clamped into the
/// frame. The source pixel is that texel with its alpha times OPACITY / 255,
/// rounded. With MASKED on, texels of the mask colour (low 24 bits 0xFF00FF)
/// leave their pixels as they are.
///
/// BILINEAR. Every pixel the placed frame covers (the anti-aliased rule of
/// SHAPES.h: its coverage level is the exact area, so the sprite's edges are
/// anti-aliased at any angle and scale) mixes the four texels around
/// (U - 1/2, V - 1/2), texels beyond the frame's edges repeating the edge ones.
/// Each texel is premultiplied (each colour channel c x a / 255, rounded; a
/// masked texel is 0), and each channel is mixed with the 8 fraction bits fx
/// and fy below the sample point, across and then down, rounding each time:
/// t = ((256 - fx) p00 + fx p10 + 128) >> 8, b the same of the lower pair, and
/// ((256 - fy) t + fy b + 128) >> 8. Every channel of the mix is then
/// multiplied by k / 255 and rounded, k = OPACITY x level / 255 rounded.
///
/// Modes. METHOD combines the source pixel with the target as in SHAPES.h:
/// PSET, ALPHA (the default; a premultiplied bilinear source puts each channel
/// at p + d x (255 - a) / 255, rounded), ADD and the thirty blend modes (which,
/// like PSET, take a bilinear source with its colour divided back by its
/// alpha: c x 255 / a, rounded). Other modes draw nothing.
///
/// Bad input. An empty image, an image or target that is not 32-bit, an empty
/// frame, a number that is not finite, or a scale whose size is below 2^-12
/// (0 included) draws nothing; a scale beyond 2^24 counts as 2^24 (with its
/// sign). The work done is that of the target pixels covered, whatever the
/// position.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../EFFECTS/EFFECTS.h"
#include "../GRAPHICS/BITMAP.h"
#include "../MATH/MATH.h"
#include "../PLATFORM.h"
#include "../TYPES.h"

namespace ORVEX::SPRITES {

/// How a transformed sprite reads its texels.
enum class SAMPLING : int32_t { NEAREST = 0, BILINEAR = 1 };

class SPRITESHEET;

/// A frame of a bitmap drawn rotated, scaled and mirrored about a pivot. The
/// sprite keeps a pointer to its image, which must outlive it.
class SPRITE {
public:
    /// A sprite without an image: draws nothing.
    SPRITE() noexcept = default;
    /// The whole of IMAGE, pivot at its centre.
    explicit SPRITE(const GRAPHICS::BITMAP& IMAGE) noexcept;
    /// The rectangle FRAMERECT of IMAGE, pivot at its centre.
    SPRITE(const GRAPHICS::BITMAP& IMAGE, const MATH::RECT& FRAMERECT) noexcept;

    /// The bitmap the frames come from (null when none).
    ///@{
    [[nodiscard]] const GRAPHICS::BITMAP* IMAGE() const noexcept { return PIMAGE; }
    void IMAGE(const GRAPHICS::BITMAP& BMP) noexcept { PIMAGE = &BMP; }
    ///@}
    /// The rectangle of the image drawn. Setting it keeps the pivot.
    ///@{
    [[nodiscard]] MATH::RECT FRAME() const noexcept { return RFRAME; }
    void FRAME(const MATH::RECT& R) noexcept { RFRAME = R; }
    ///@}
    /// Takes frame NUMBER of SHEET: its image and rectangle (an unknown
    /// number gives an empty frame, which draws nothing). Keeps the pivot.
    void FRAME(const SPRITESHEET& SHEET, int32_t NUMBER) noexcept;
    /// The point of the frame, in frame pixels, that lands on the drawing
    /// position and that rotation and scale turn about.
    ///@{
    [[nodiscard]] MATH::POINTF PIVOT() const noexcept { return PPIVOT; }
    void PIVOT(const MATH::POINTF& P) noexcept { PPIVOT = P; }
    ///@}
    /// Rotation in degrees, clockwise on the screen.
    ///@{
    [[nodiscard]] double ANGLE() const noexcept { return DANGLE; }
    void ANGLE(double DEGREES) noexcept { DANGLE = DEGREES; }
    ///@}
    /// Horizontal and vertical scale (negative: mirrored); both start at 1.
    ///@{
    [[nodiscard]] double SCALEX() const noexcept { return DSCALEX; }
    void SCALEX(double S) noexcept { DSCALEX = S; }
    [[nodiscard]] double SCALEY() const noexcept { return DSCALEY; }
    void SCALEY(double S) noexcept { DSCALEY = S; }
    ///@}
    /// Sets both scales.
    void SCALE(double S) noexcept { DSCALEX = DSCALEY = S; }
    /// Nearest texel or bilinear mix; starts as NEAREST.
    ///@{
    [[nodiscard]] SAMPLING FILTER() const noexcept { return EFILTER; }
    void FILTER(SAMPLING S) noexcept { EFILTER = S; }
    ///@}
    /// Opacity over the texels' own alpha, 0 to 255; starts at 255.
    ///@{
    [[nodiscard]] uint8_t OPACITY() const noexcept { return NOPACITY; }
    void OPACITY(uint8_t A) noexcept { NOPACITY = A; }
    ///@}
    /// The drawing mode; starts as ALPHA.
    ///@{
    [[nodiscard]] GRAPHICS::RASTEROP METHOD() const noexcept { return EMETHOD; }
    void METHOD(GRAPHICS::RASTEROP M) noexcept { EMETHOD = M; }
    ///@}
    /// Whether texels of the mask colour are transparent; starts FALSE.
    ///@{
    [[nodiscard]] BOOLEAN MASKED() const noexcept { return BMASKED; }
    void MASKED(BOOLEAN ON) noexcept { BMASKED = ON; }
    ///@}

    /// Draws the sprite with its pivot at (X, Y) onto DEST (null: the screen).
    void DRAWTO(gfx_image* DEST, double X, double Y) const;
    /// As above onto a bitmap; an empty DEST means the screen.
    void DRAWTO(GRAPHICS::BITMAP& DEST, double X, double Y) const;

private:
    const GRAPHICS::BITMAP* PIMAGE = nullptr;
    MATH::RECT RFRAME{0, 0, 0, 0};
    MATH::POINTF PPIVOT{0.0, 0.0};
    double DANGLE = 0.0;
    double DSCALEX = 1.0;
    double DSCALEY = 1.0;
    SAMPLING EFILTER = SAMPLING::NEAREST;
    uint8_t NOPACITY = 255;
    GRAPHICS::RASTEROP EMETHOD = GRAPHICS::RASTEROP::ALPHA;
    BOOLEAN BMASKED = BOOLEAN::FALSE;
};

/// A bitmap cut into numbered frames (from 1): a grid, or rectangles added
/// one by one, each optionally named. The sheet keeps a pointer to its
/// image, which must outlive it.
class SPRITESHEET {
public:
    /// A sheet without an image or frames.
    SPRITESHEET() noexcept = default;
    /// A sheet of IMAGE without frames yet.
    explicit SPRITESHEET(const GRAPHICS::BITMAP& IMAGE) noexcept : PIMAGE(&IMAGE) {}

    /// The bitmap the frames come from (null when none).
    [[nodiscard]] const GRAPHICS::BITMAP* IMAGE() const noexcept { return PIMAGE; }
    /// Changes the image; the frames stay as they are.
    void IMAGE(const GRAPHICS::BITMAP& BMP) noexcept { PIMAGE = &BMP; }

    /// Replaces the frames by a grid of W x H frames, left to right and top
    /// to bottom, MARGIN pixels in from the image's edges and SPACING pixels
    /// apart; only whole frames count. FALSE, and no frames, without an
    /// image, for W or H below 1, MARGIN or SPACING below 0, or when no frame
    /// fits.
    BOOLEAN GRID(int32_t W, int32_t H, int32_t MARGIN = 0, int32_t SPACING = 0);
    /// Adds a frame and returns its number, or 0 (nothing added) when there
    /// is no image or R is empty or not wholly inside it. A name already
    /// taken keeps naming its first frame.
    int32_t ADDFRAME(const MATH::RECT& R, const std::string& NAME = std::string());
    /// Drops every frame.
    void CLEAR() noexcept;

    /// Number of frames.
    [[nodiscard]] int32_t FRAMECOUNT() const noexcept { return static_cast<int32_t>(FRAMES.size()); }
    /// The rectangle of frame NUMBER; {0, 0, 0, 0} outside 1 to FRAMECOUNT.
    [[nodiscard]] MATH::RECT FRAME(int32_t NUMBER) const noexcept;
    /// The number of the frame called NAME, 0 when none is.
    [[nodiscard]] int32_t FRAMENUMBER(const std::string& NAME) const;

    /// Draws frame NUMBER untransformed, its top-left at (X, Y), with DRAWTO.
    void DRAWFRAME(GRAPHICS::BITMAP& DEST, int32_t NUMBER, int32_t X, int32_t Y,
                   GRAPHICS::RASTEROP METHOD = GRAPHICS::RASTEROP::ALPHA) const;

private:
    struct NAMED {
        std::string NAME;
        int32_t NUMBER;
    };
    const GRAPHICS::BITMAP* PIMAGE = nullptr;
    std::vector<MATH::RECT> FRAMES;
    std::vector<NAMED> NAMES;
};

/// Frame numbers over time: a list of numbers shown in turn while an
/// ANIMATION moves along an easing curve, once or in a loop.
///
///     SPRITES::FRAMEANIMATION FLAME;
///     FLAME.RANGE(5, 8);                                     // frames 5, 6, 7, 8
///     FLAME.PLAY(0.4, EFFECT::EASING::LINEAR, BOOLEAN::TRUE);
///     SHIP.FRAME(SHEET, FLAME.FRAME());                      // in the paint handler
///
/// The animation's value goes from 0 to the list's length; the frame shown
/// is the list entry at floor(value), kept inside the list (curves that
/// overshoot stay on the first or last entry). A loop starts again when the
/// value reaches its end.
class FRAMEANIMATION {
public:
    /// An empty list: FRAME is 0.
    FRAMEANIMATION() = default;

    /// Shows NUMBERS[0 .. COUNT) in turn; stops a playing animation.
    ///@{
    void FRAMES(const int32_t* NUMBERS, int32_t COUNT);
    void FRAMES(std::initializer_list<int32_t> NUMBERS);
    ///@}
    /// Shows FIRST to LAST one by one, upwards or downwards; a range of more
    /// than 65536 frames leaves the list empty.
    void RANGE(int32_t FIRST, int32_t LAST);
    /// Entries in the list.
    [[nodiscard]] int32_t COUNT() const noexcept { return static_cast<int32_t>(LIST.size()); }

    /// Plays the list over DURATION seconds along the curve E; with LOOP on
    /// it plays again whenever it ends.
    void PLAY(double DURATION, EFFECT::EASING E, BOOLEAN LOOP = BOOLEAN::FALSE);
    /// Stops on the frame shown now.
    void STOP() noexcept;
    /// TRUE while playing (a loop plays until STOP).
    [[nodiscard]] BOOLEAN PLAYING() const noexcept;
    /// The frame number to show now (0 for an empty list). Brings the
    /// animation up to the clock, and restarts a loop that has ended.
    [[nodiscard]] int32_t FRAME();

private:
    EFFECT::ANIMATION ANIM{1};
    std::vector<int32_t> LIST;
    double DDURATION = 0.0;
    EFFECT::EASING ECURVE = EFFECT::EASING::LINEAR;
    bool LOOPING = false;
};

}  // namespace ORVEX::SPRITES
