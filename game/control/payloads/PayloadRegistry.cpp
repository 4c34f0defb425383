// RegisterPayloadTypes: the fixed list of the game's registered payload types.
#include "game/control/payloads/PayloadRegistry.h"

#include "framework/bus/Payload.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"

void RegisterPayloadTypes() {
    // The comma fold in RegisterTypes builds one temporary TypeInfo for each name, in the order
    // written here. A record that should cross machines has to be added to this list. Adding it at
    // the end keeps the local ids of the earlier types on a fresh registry.
    payloads::RegisterTypes<
        COMBATTYPE, TURN_DIRECTION, NATION, MISSILETYPE, MOVE_RESULT, METHOD_DEATH, SCENARIO, LEGIONSUBTYPE,
        MoveResultStruct, MoveReturnStruct, UndoStruct, EliminateUnitData, ScenarioInfoStruct, LeaderInfo,
        TQHitInfo, WoundedLeaderInfo, RestoreCohesionInfo, ReplenishMissilesInfo, RoutInfo,
        SingleCombatResult, EndOfGameResults, ChangeFacingStruct, BattleArrowStruct, MethodOfDeathStruct,
        MissileFireStruct, CombatInfo, RampageStruct, DoRampageStruct, UnitLocationStruct, PursuitInfo>();
}
