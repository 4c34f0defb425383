// The messages that windows and the frame exchange on the bus, declared once with their payloads (the
// toolbar's "Command" is among the framework's messages).
#pragma once

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

class ChildWindow;
VX_TYPE_NAME(ChildWindow);

namespace msg {

// A system key went down in a window; the toolbar hides its tip. Nobody's answer is used.
inline constexpr Message<NoData> SystemKeyPressed{"System Key Pressed"};
// The media control interface finished a command of the frame: the notification flags.
inline constexpr Message<short> MCINotify{"MCINotify"};
// An MDI child window is gone; the object is named, not used.
inline constexpr Message<ChildWindow*> ViewportDestroyed{VIEWPORT_DESTROYED};

}  // namespace msg
