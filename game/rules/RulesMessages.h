// The messages the battle bus exchanges with the game shell and the battle's display, declared once with
// their payload and, for a query, its answer.
#pragma once

#include <string>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadForward.h"
#include "game/control/payloads/SetupRecords.h"

namespace msg {

// The prototype index of a unit-type name; -1 for a name no type has.
inline constexpr Message<std::string, short> GetIndexOfUnitType{"GetIndexOfUnitType"};

inline constexpr Message<ScenarioInfoStruct> LoadScenario{"LoadScenario"};
inline constexpr Message<TeamInfoStruct> ScenarioLoaded{"ScenarioLoaded"};
// The battle could not start or has ended; 0 after a load that failed.
inline constexpr Message<short> GameEnded{"GameEnded"};
// The unit types of a new battle in order of first appearance, whose figure art is loaded before it starts.
inline constexpr Message<List<short>> PreloadArt{"PreloadArt"};
inline constexpr Message<LeaderUnitInfo> CreateLeader{"CreateLeader"};
inline constexpr Message<short, Combat*> GetCombatUnitByNum{"GetCombatUnitByNum"};
// The "Overall Combat Results" preference.
inline constexpr Message<short> ShowOCR{"ShowOCR"};
inline constexpr Message<BattleArrowStruct> AddBattleArrow{"AddBattleArrow"};
inline constexpr Message<BattleArrowStruct> RemoveBattleArrow{"RemoveBattleArrow"};

// The shock phase: a leader's designated combats are resolved ("PerformShock", declared with the leaders'
// messages); the figures and the peers hear it begin ("StartCombat"); a batch of combats has played out
// with every rout, pursuit and advance it caused ("SomeCombatDone"); the phase is over ("CombatDone"). Each
// combat that came to a shock reports its result ("CombatResults").
inline constexpr Message<NoData> StartCombat{"StartCombat"};
inline constexpr Message<NoData> SomeCombatDone{"SomeCombatDone"};
inline constexpr Message<NoData> CombatDone{"CombatDone"};
inline constexpr Message<SingleCombatResult> CombatResults{"CombatResults"};
inline constexpr Message<NoData> RemoveAllBattleArrows{"RemoveAllBattleArrows"};
// The main map window: non-zero when the rectangle of the four hexes fits in it at its zoom; the view
// scrolls so that the hex is in its centre.
inline constexpr Message<WillCombatFitStruct, short> WillCombatFit{"WillCombatFit?"};
inline constexpr Message<short> CombatCenterOnRegion{"Combat Center On Region"};
// The turn flow: a turn begins, the rout phase runs its routs (the map window zooms out and back in), and
// the turn control hears that they are over.
inline constexpr Message<short> RoutPhase{"RoutPhase"};
inline constexpr Message<NoData> EndOfTurnRoutingDone{"EndOfTurnRoutingDone"};
inline constexpr Message<NoData> ZoomOutForRout{"ZoomOutForRout"};
inline constexpr Message<NoData> ZoomInAfterRout{"ZoomInAfterRout"};
// The battle's turn control is made for the scenario; the game overview is asked for; the end of the battle's
// music, 1 for a victory of this machine's player.
inline constexpr Message<SCENARIO> CreateGameControl{"CreateGameControl"};
inline constexpr Message<NoData> GameOverview{"GameOverview"};
inline constexpr Message<short> EndGameMusic{"EndGameMusic"};
// The units of no group act; then the shock combats they designated are resolved.
inline constexpr Message<NoData> ActivateFreeUnits{"ActivateFreeUnits"};
// Posted to itself by the battle's bus when the free units' last awaited report is in, so that it looks at
// them once each has acted on its report; it never leaves that bus.
inline constexpr Message<NoData> FreeUnitsReported{"FreeUnitsReported"};
// The Undo command, and the state it takes back, carried out on every machine.
inline constexpr Message<NoData> UnitUndo{"UnitUndo"};
inline constexpr Message<UndoStruct> Undo{"Undo"};

// Battle start, asked by the shell after "ScenarioLoaded": who commands each side, which answers 1 when the
// battle can start and 0 when a computer opponent's script did not compile; the leaders commanded at this
// machine and the deployment line; the rout levels ("RoutLevels", with a Container<long> saying whether this
// machine decides them, or no data); this machine's player.
inline constexpr Message<NoData, short> LeaderControl{"LeaderControl"};
inline constexpr Message<TeamInfoStruct> InitializeUnits{"InitializeUnits"};
inline constexpr Message<long> RoutLevels{"RoutLevels"};
inline constexpr Message<std::string> PlayerName{"PlayerName"};
// A leader's orders phase: the computer opponent gives the orders of the group's leader, and the shell
// saves automatically with the description when its preference allows.
inline constexpr Message<Group*> InitAILeader{"InitAILeader"};
inline constexpr Message<std::string> AutoSaveGame{"AutoSaveGame"};
// The end of a shock phase: the ground where combat took place, the overall results seen, the map window
// zoomed out again.
inline constexpr Message<List<short>> AddBattleScars{"AddBattleScars"};
inline constexpr Message<NoData> DoneViewingCombatResults{"DoneViewingCombatResults"};
inline constexpr Message<NoData> ZoomOutAfterCombat{"ZoomOutAfterCombat"};
// The game overview's army buttons: the army details dialog over the running overview.
inline constexpr Message<EndTurnDlg*> ArmyDetails{"ArmyDetails"};
// The battle's block of a saved game, written after the shell's header and read after the scenario was
// loaded again: 1 when written or read, 0 when the file could not be written or the block was refused.
inline constexpr Message<std::string, short> SaveGame{"SaveGame"};
inline constexpr Message<std::string, short> LoadGame{"LoadGame"};
// Asked by an owner, as it answers 0, whose block could not be written whole or is refused on reading: the
// whole save or open fails, and the shell alone tells the player, once however many owners ask.
inline constexpr Message<NoData> SaveBlockFailed{"SaveBlockFailed"};

}  // namespace msg
