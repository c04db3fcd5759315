/// \file
/// Vertical stripes: 10-pixel bands of the incoming picture enter from the
/// top (odd bands) and from the bottom (even bands).
#pragma once

#include <cstdint>
#include <memory>

#include "../EFFECTS/EFFECTS.h"
#include "../GRAPHICS/BITMAP.h"
#include "../TYPES.h"

namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT {

/// The effect's animation while it runs, null otherwise.
extern std::unique_ptr<EFFECT::ANIMATION> ANIM;
/// Number of bands, one per 10 columns of the screen (the last may be thinner).
extern int32_t NUMSTRIPES;

/// Creates and plays the effect's animation.
void INIT(EFFECT::EASING EASING, float DURATION);
/// Asks for a repaint; TRUE, and the animation released, once it has ended.
BOOLEAN ONFRAME(float FELAPSED);
/// Draws the current state of the effect into DEST (empty: the screen).
void ONPAINT(GRAPHICS::BITMAP& DEST);

}  // namespace ORVEX::ENGINE::TRANSITION::VSTRIPESEFFECT
