// The messages of the battle's toolbar and dialogs that no lower layer declares.
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"
// The active map window's menu, "GetActiveChildMenu", which the Finish Leader bar reads at its opening.
#include "game/presentation/MapViewMessages.h"

namespace msg {
// The network component holds the save commands while a network battle is set up.
inline constexpr Message<NoData> BlockSaveMenu{"BlockSaveMenu"};
// The Window menu's Show Commentary command.
inline constexpr Message<NoData> WindowShowCommentary{"WindowShowCommentary"};
// The overall combat results closing ends an open detail dialog.
inline constexpr Message<NoData> OCRDlgClosing{"OCRDlgClosing"};
}  // namespace msg
