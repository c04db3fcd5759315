/// \file
/// Screen transitions: the transition screen and the control of a running effect.
///
/// SHOW with an effect paints the outgoing screen into OLDBITMAP and the
/// incoming one into NEWBITMAP and calls MAKETRANSITION, which makes the
/// transition screen (number 0) active. Its paint handler draws the effect and
/// its frame handler, when the effect's animation has ended, releases the
/// pictures and makes NEWSCREEN active.
#pragma once

#include <cstdint>

#include "../ENGINE.h"
#include "FADE.h"
#include "HSTRIPES.h"
#include "SLIDEIN.h"
#include "SLIDEOUT.h"
#include "VSTRIPES.h"
#include "ZOOMIN.h"
#include "ZOOMOUT.h"

namespace ORVEX::ENGINE::TRANSITION {

/// Number of the transition screen, created while ONBEFOREINITIALIZE is raised.
extern int32_t TRANSITIONSCREEN;
/// The screen that becomes active when the running transition ends; set by SHOW.
extern int32_t NEWSCREEN;
///@{
/// Pictures of the outgoing and the incoming screen, screen-sized while a
/// transition runs.
extern GRAPHICS::BITMAP OLDBITMAP;
extern GRAPHICS::BITMAP NEWBITMAP;
///@}
/// Direction of the running transition (slide effects only).
extern TRANSITIONDIRECTION DIRECTION;
///@{
/// Frame and paint steps of the running effect; null while none runs.
extern BOOLEAN (*TRANSFRAMEPROC)(float FELAPSED);
extern void (*TRANSPAINTPROC)(GRAPHICS::BITMAP& DEST);
///@}
/// The cursor visibility saved while a transition runs.
extern BOOLEAN CURSORVISIBLE;

/// Starts the effect between OLDBITMAP and NEWBITMAP, hides the cursor and
/// makes the transition screen active; starts the main loop when it has not
/// started (and then returns when the loop has ended). NONE, or a value
/// outside the enumeration, switches to NEWSCREEN at once instead.
void MAKETRANSITION(TRANSITIONEFFECT TRANSMETHOD, TRANSITIONDIRECTION TRANSDIR, EFFECT::EASING EASING, float DURATION);
/// Frame handler of the transition screen: steps the effect and, when it has
/// finished, gives the cursor back, nudges the pointer and shows NEWSCREEN.
void TRANSITION_ONFRAME(float FELAPSED, INPUTEVENT EINPUTEVENT, EVENT& EVENTDATA);
/// Paint handler of the transition screen: draws the running effect.
void TRANSITION_ONPAINT(GRAPHICS::BITMAP& DEST);
/// Handler of ONBEFOREINITIALIZE: creates and wires the transition screen.
void ENGINE_ONINITIALIZE();
/// Start-up hook: attaches ENGINE_ONINITIALIZE to ONBEFOREINITIALIZE.
void TRANSITIONS_START();

}  // namespace ORVEX::ENGINE::TRANSITION
