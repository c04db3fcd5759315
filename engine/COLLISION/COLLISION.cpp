/*
 * Tests whether two axis-aligned boxes overlap, in integers or floats: on both axes, each must
 * start no later than the other ends. Touching edges and boxes of zero size therefore count.
 */
#include "COLLISION.h"

namespace ORVEX::ENGINE {

BOOLEAN COLLIDES(const MATH::RECT& BOX1, const MATH::RECT& BOX2) noexcept {
    if (BOX1.W < 0 || BOX1.H < 0 || BOX2.W < 0 || BOX2.H < 0) return BOOLEAN::FALSE;
    // 64-bit far edges: no overflow near the 32-bit limits
    const bool X = int64_t{BOX1.X} <= int64_t{BOX2.X} + BOX2.W && int64_t{BOX2.X} <= int64_t{BOX1.X} + BOX1.W;
    const bool Y = int64_t{BOX1.Y} <= int64_t{BOX2.Y} + BOX2.H && int64_t{BOX2.Y} <= int64_t{BOX1.Y} + BOX1.H;
    return TOBOOLEAN(X && Y);
}

BOOLEAN COLLIDES(const MATH::RECTF& B1, const MATH::RECTF& B2) noexcept {
    // Negated comparisons, so that a NaN size is refused along with a negative one.
    if (!(B1.W >= 0) || !(B1.H >= 0) || !(B2.W >= 0) || !(B2.H >= 0)) return BOOLEAN::FALSE;
    const bool X = B1.X <= B2.X + B2.W && B2.X <= B1.X + B1.W;
    const bool Y = B1.Y <= B2.Y + B2.H && B2.Y <= B1.Y + B1.H;
    return TOBOOLEAN(X && Y);
}

}  // namespace ORVEX::ENGINE
