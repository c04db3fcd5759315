/// \file
/// Fade: the incoming picture blends in over the outgoing one with a rising constant alpha.
#pragma once

#include <cstdint>
#include <memory>

#include "../EFFECTS/EFFECTS.h"
#include "../GRAPHICS/BITMAP.h"
#include "../TYPES.h"

namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT {

/// The effect's animation while it runs, null otherwise.
extern std::unique_ptr<EFFECT::ANIMATION> ANIM;

/// Creates and plays the effect's animation.
void INIT(EFFECT::EASING EASING, float DURATION);
/// Asks for a repaint; TRUE, and the animation released, once it has ended.
BOOLEAN ONFRAME(float FELAPSED);
/// Draws the current state of the effect into DEST (empty: the screen).
void ONPAINT(GRAPHICS::BITMAP& DEST);

}  // namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT
