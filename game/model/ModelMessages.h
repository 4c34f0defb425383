// The messages the battlefield model handles itself, declared once with their payload and, for a query, its
// answer: those of the hex map, and those of the units. The layers above send them through these names.
#pragma once

#include "framework/bus/Message.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/SetupRecords.h"

namespace msg {

// The hex map's: moves along the command's path (the figure is told), the unit's hexes emptied or taken
// (the local forms are not relayed to the peers), hexes locked for a unit while it turns, a tower built.
inline constexpr Message<LogicalCommandInfo> UnitMovement{"UnitMovement"};
inline constexpr Message<UnitLocationStruct> UnitRemoved{"UnitRemoved"};
inline constexpr Message<UnitLocationStruct> UnitRemovedLocal{"UnitRemovedLocal"};
inline constexpr Message<UnitLocationStruct> UnitInserted{"UnitInserted"};
inline constexpr Message<UnitLocationStruct> UnitInsertedLocal{"UnitInsertedLocal"};
// 1 when the lock is granted.
inline constexpr Message<UnitLocationStruct, short> LockLocation{"LockLocation"};
inline constexpr Message<UnitLocationStruct> UnlockLocation{"UnlockLocation"};
inline constexpr Message<short> TowerRegion{"TowerRegion"};

// The units': a unit on the clicked hex is selected (1 when it took the selection) or, in deployment,
// lifted and dropped again.
inline constexpr Message<short, short> UnitSelected{"UnitSelected"};
inline constexpr Message<short> UnitLifted{"UnitLifted"};
inline constexpr Message<short> UnitDropped{"UnitDropped"};
inline constexpr Message<NoData> UnitDeselected{"UnitDeselected"};
// The turn and the phases.
inline constexpr Message<short> BeginTurn{"BeginTurn"};
inline constexpr Message<PossibleMoveData> LegalUnits{"LegalUnits"};
inline constexpr Message<NoData> BeginLeaderOrdersPhase{"BeginLeaderOrdersPhase"};
inline constexpr Message<OWStruct> UnitOW{"UnitOW"};
inline constexpr Message<NoData> BeginOWSegment{"BeginOWSegment"};
// The approaching unit's end of its withdrawal segment (the answers are "OWResolved").
inline constexpr Message<EndOWStruct> EndOWSegment{"EndOWSegment"};
// The selected unit's commands.
inline constexpr Message<NoData> RotateLeft{"RotateLeft"};
inline constexpr Message<NoData> RotateRight{"RotateRight"};
inline constexpr Message<NoData> UnitAboutFace{"UnitAboutFace"};
inline constexpr Message<NoData> UnitBackwardMovement{"UnitBackwardMovement"};
inline constexpr Message<NoData> UnitCenterOnUnit{"UnitCenterOnUnit"};
inline constexpr Message<NoData> UnitViewDetails{"UnitViewDetails"};
inline constexpr Message<NoData> UnitRestoreCohesion{"UnitRestoreCohesion"};
// The initiative spent on the rally.
inline constexpr Message<short> Rally{"Rally"};
// The target hex of a volley (the name is spelt so on the wire).
inline constexpr Message<short> MissleVolley{"MissleVolley"};
// What the figures post when they are done: a move (the kind and the unit), a rout (the unit; a unit out of
// play answers a rout with it at once), an elephant's rampage and the fight of a pursuit that goes on (the
// unit).
inline constexpr Message<MoveReturnStruct> MovementDone{"MovementDone"};
inline constexpr Message<short> RoutingDone{"RoutingDone"};
inline constexpr Message<short> DoneRampaging{"DoneRampaging"};
inline constexpr Message<short> ContinuePursuit{"ContinuePursuit"};
// The figure of a withdrawing unit has walked (the unit number).
inline constexpr Message<short> OWMovementDone{"OWMovementDone"};
// A fighting unit was eliminated: its side, rout points, type and number. Also the name of the command that
// shows the elimination on its figure, whose data is the method code.
inline constexpr Message<EliminateUnitData> UnitEliminated{"UnitEliminated"};

}  // namespace msg
