// The end of a turn control, deferred while one of its handlers is under way.
#include "game/rules/TurnControl.h"

#include "framework/bus/Application.h"

namespace rules {

void TurnControl::Close(std::unique_ptr<TurnControl> control) {
    if (!control) return;
    TurnControl* closing = control.release();
    closing->closed = true;
    if (closing->depth == 0) {
        delete closing;
        return;
    }
    // Standing until its handlers return, it hears nothing more, and nothing queued for it is delivered.
    closing->DetachFromBus();
    if (GlobalApplication) GlobalApplication->ForgetTasksOf(closing);
}

}  // namespace rules
