/// \file
/// Rectangle collision.
#pragma once

#include "../MATH/MATH.h"

namespace ORVEX::ENGINE {

///@{
/// TRUE when the two rectangles share at least one point. Edges are closed as
/// in RECT::HASPOINT, so rectangles that only touch collide; a rectangle with
/// a negative width or height covers nothing and collides with nothing.
[[nodiscard]] BOOLEAN COLLIDES(const MATH::RECT& BOX1, const MATH::RECT& BOX2) noexcept;
[[nodiscard]] BOOLEAN COLLIDES(const MATH::RECTF& B1, const MATH::RECTF& B2) noexcept;
///@}

}  // namespace ORVEX::ENGINE
