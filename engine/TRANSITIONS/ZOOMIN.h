/// \file
/// Zoom in: the incoming picture grows from a 2 x 2 square at the centre to the full screen.
#pragma once

#include <cstdint>
#include <memory>

#include "../EFFECTS/EFFECTS.h"
#include "../GRAPHICS/BITMAP.h"
#include "../TYPES.h"

namespace ORVEX::ENGINE::TRANSITION::ZOOMINEFFECT {

/// The effect's animation while it runs, null otherwise.
extern std::unique_ptr<EFFECT::ANIMATION> ANIM;

/// Creates and plays the effect's animation.
void INIT(EFFECT::EASING EASING, float DURATION);
/// Asks for a repaint; TRUE, and the animation released, once it has ended.
BOOLEAN ONFRAME(float FELAPSED);
/// Draws the current state of the effect into DEST (empty: the screen).
void ONPAINT(GRAPHICS::BITMAP& DEST);

}  // namespace ORVEX::ENGINE::TRANSITION::ZOOMINEFFECT
