// Screen transitions: the transition screen and the control of a running effect.
#pragma once

#include <cstdint>

#include "../ENGINE.h"

namespace ORVEX::ENGINE::TRANSITION {

/// Number of the transition screen, created while ONBEFOREINITIALIZE is raised.
extern int32_t TRANSITIONSCREEN;
/// The screen that becomes active when the running transition ends.
extern int32_t NEWSCREEN;
/// Pictures of the outgoing and the incoming screen.
extern GRAPHICS::BITMAP OLDBITMAP;
extern GRAPHICS::BITMAP NEWBITMAP;
extern TRANSITIONDIRECTION DIRECTION;
/// Frame and paint steps of the running effect.
extern BOOLEAN (*TRANSFRAMEPROC)(float FELAPSED);
extern void (*TRANSPAINTPROC)(GRAPHICS::BITMAP& DEST);
/// The cursor visibility saved while a transition runs.
extern BOOLEAN CURSORVISIBLE;

/// Starts the effect between OLDBITMAP and NEWBITMAP and makes the
/// transition screen active; starts the main loop when it is not running.
void MAKETRANSITION(TRANSITIONEFFECT TRANSMETHOD, TRANSITIONDIRECTION TRANSDIR, EFFECT::EASING EASING, float DURATION);
void TRANSITION_ONFRAME(float FELAPSED, INPUTEVENT EINPUTEVENT, EVENT& EVENTDATA);
void TRANSITION_ONPAINT(GRAPHICS::BITMAP& DEST);
/// Handler of ONBEFOREINITIALIZE: creates and wires the transition screen.
void ENGINE_ONINITIALIZE();
/// Start-up hook: attaches ENGINE_ONINITIALIZE to ONBEFOREINITIALIZE.
void TRANSITIONS_START();

}  // namespace ORVEX::ENGINE::TRANSITION
