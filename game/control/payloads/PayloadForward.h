// The game's classes that payloads and records point to, declared once with their payload type names, so
// that "VXUnit *", "Combat *", "Leader *", "Group *" and "EndTurnDlg *" are spelt the same everywhere. The
// classes themselves live with the battlefield model and the presentation.
#pragma once

#include "framework/bus/Payload.h"

class VXUnit;
class Combat;
class Leader;
class Group;
class Sprite;
class EndTurnDlg;

VX_TYPE_NAME(VXUnit);
VX_TYPE_NAME(Combat);
VX_TYPE_NAME(Leader);
VX_TYPE_NAME(Group);
VX_TYPE_NAME(EndTurnDlg);
