// The messages the battlefield model exchanges with the layers above it (the battle bus, turn control, the
// leaders, the commentary, the map's display and the units' figures), declared once with their payload and,
// for a query, its answer.
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadForward.h"
#include "game/control/payloads/SetupRecords.h"

namespace msg {

// Questions to the battle bus.
inline constexpr Message<short, VXUnit*> GetUnitByNum{"GetUnitByNum"};
// The group whose leader is giving orders; no answer outside an orders phase.
inline constexpr Message<NoData, Group*> ActiveGroup{"ActiveGroup"};
// 1 when the leader is commanded on this machine.
inline constexpr Message<Leader*, short> IsLeaderFriendly{"IsLeaderFriendly"};
// The hex of the leader of a group id.
inline constexpr Message<short, short> FindLeader{"FindLeader"};
// 1 when the hex is within the command range of the group's leader.
inline constexpr Message<UnitInCommandRangeStruct, short> UnitInCommandRange{"UnitInCommandRange"};
// Turns a unit; the answer is ChangeFacing's: 2 done, 1 ended threatened, 0 a routing pivot.
inline constexpr Message<ChangeFacingStruct, short> ChangeFacing{"ChangeFacing"};

// What the units report to the leaders and turn control.
inline constexpr Message<unsigned short> GiveOrder{"GiveOrder"};
inline constexpr Message<UnitLocationStruct> UnitMovementDone{"UnitMovementDone"};
inline constexpr Message<short> UsedThisTurn{"UsedThisTurn"};
inline constexpr Message<NoData> EndOrdersPhase{"EndOrdersPhase"};
inline constexpr Message<NoData> ChangeFacingDone{"ChangeFacingDone"};
inline constexpr Message<RefaceFromChargeStruct> AttemptRefaceFromCharge{"AttemptRefaceFromCharge"};
inline constexpr Message<short> EntryReactionFire{"EntryReactionFire"};
inline constexpr Message<CombatNameStruct> AddCombatants{"AddCombatants"};
inline constexpr Message<TQHitInfo> TQHit{"TQHit"};
inline constexpr Message<RestoreCohesionInfo> DoRestoreCohesion{"DoRestoreCohesion"};
inline constexpr Message<unsigned short> CohesionRestored{"CohesionRestored"};
inline constexpr Message<UnitRoutData> UnitRouted{"UnitRouted"};
inline constexpr Message<UnitRoutData> UnitRallied{"UnitRallied"};
inline constexpr Message<short> EliminateUnit{"EliminateUnit"};
// After a shock: an advance and a pursuit are over (the unit number); a pursuer left the map after its prey.
inline constexpr Message<short> AdvancingDone{"AdvancingDone"};
inline constexpr Message<short> PursuitDone{"PursuitDone"};
inline constexpr Message<PursuitInfo> PursuitOffMap{"PursuitOffMap"};
// An elephant's rampage: it begins, the units it met, and the path the battle hands back to the elephant.
inline constexpr Message<NoData> BeginElephantRampage{"BeginElephantRampage"};
inline constexpr Message<List<RampageStruct>> RampagingActions{"RampagingActions"};
inline constexpr Message<DoRampageStruct> DoRampagingActions{"DoRampagingActions"};
// Missile fire: a volley ordered (the firer's number, counted by the leader); a volley and a replenishment
// decided on this machine for every machine to carry out; a unit that replenished (its number).
inline constexpr Message<short> MissileVolley{"MissileVolley"};
inline constexpr Message<MissileFireStruct> DoMissileFire{"DoMissileFire"};
inline constexpr Message<ReplenishMissilesInfo> ReplenishMissiles{"ReplenishMissiles"};
inline constexpr Message<short> UnitReplenished{"UnitReplenished"};
// An asked unit answers a withdrawal request: it withdrew or stayed, and the hex it was asked on.
inline constexpr Message<ResolveOWStruct> OWResolved{"OWResolved"};
// A withdrawal request for the logical layer to hand to the asked unit ("UnitOW" to its slot), and a unit
// that leaves its pending shock combat (the unit number).
inline constexpr Message<OWStruct> ResolveOW{"ResolveOW"};
inline constexpr Message<short> RemoveFromCombat{"RemoveFromCombat"};
// A rout decided on this machine, for every machine to carry out.
inline constexpr Message<RoutInfo> DoRout{"DoRout"};

// The turn cycle between the battle bus, the turn control and the leaders. BEGIN_GAME carries 1 to resume a
// saved battle, 0 for a new one; END_GAME comes back from the main window outside any bus delivery.
inline constexpr Message<short> BeginGame{BEGIN_GAME};
inline constexpr Message<NoData> EndGame{END_GAME};
inline constexpr Message<NoData> BeginDeploymentPhase{"BeginDeploymentPhase"};
inline constexpr Message<NoData> ShowDeployments{"ShowDeployments"};
inline constexpr Message<NoData> UnblockSaveMenu{"UnblockSaveMenu"};
// Elite initiative in the first turn: the name of the leader who takes it.
inline constexpr Message<short, std::string> FirstEliteInitiative{"FirstEliteInitiative"};
// The same name as the figures' end-of-turn command, carrying the score.
inline constexpr Message<EndOfGameResults> EndOfTurnResults{"EndOfTurn"};
inline constexpr Message<EndOfGameResults> EndOfGame{"EndOfGame"};
// A player's machine is done with the current stage (what the player is doing, for the others to read);
// every machine then goes on together.
inline constexpr Message<std::string> SynchronizeGame{"SynchronizeGame"};
inline constexpr Message<NoData> GameSynchronized{"GameSynchronized"};
inline constexpr Message<NoData, EndOfGameResults> GetGameResults{"GetGameResults"};
// The turn counted from 1.
inline constexpr Message<NoData, short> GetTurnNum{"GetTurnNum"};
inline constexpr Message<short> SetLeaderOrder{"SetLeaderOrder"};
// Non-zero: the first side wins; zero: the second.
inline constexpr Message<short> AutomaticWin{"AutomaticWin"};
// A leader handed to another player of a network battle; the players themselves are in PlyrInfo.h.
inline constexpr Message<LeaderInfo> ReinitializeLeader{"ReinitializeLeader"};
// The main window's caption: rebuild it, and the text to show.
inline constexpr Message<NoData> UpdateMainCaption{"UpdateMainCaption"};
inline constexpr Message<std::string> ChangeMainCaption{"ChangeMainCaption"};

// The commentary: shown to every player, or on this machine only.
inline constexpr Message<std::string> AddCommentary{"AddCommentary"};
inline constexpr Message<std::string> AddCommentaryLocal{"AddCommentaryLocal"};
// Held texts are shown and output is immediate again; texts are held back.
inline constexpr Message<NoData> StartText{"StartText"};
inline constexpr Message<NoData> StopText{"StopText"};

// A fighting unit's page of details, which the game shell shows (a direct query: the page is closed when it
// returns).
inline constexpr Message<Combat*> ShowUnitDetails{"ShowUnitDetails"};

// The map's display: the destination marker on a hex.
inline constexpr Message<short> ShowHexToMoveTo{"ShowHexToMoveTo"};
inline constexpr Message<short> HideHexToMoveTo{"HideHexToMoveTo"};
// A leader's group shows its flags.
inline constexpr Message<RaiseFlagsStruct> RaiseFlags{"RaiseFlags"};

// Commands to a unit's figure, sent as the command of a LogicalCommandInfo; the payload is the data the
// command carries in it ("RaiseFlags" above is also such a command, without data).
inline constexpr Message<List<short>> UnitTeleport{"UnitTeleport"};
inline constexpr Message<unsigned char> AboutFace{"AboutFace"};
inline constexpr Message<NoData> AboutFaceNA{"AboutFaceNA"};
inline constexpr Message<DIRECTION> ChangeFacingNA{"ChangeFacingNA"};
inline constexpr Message<MethodOfDeathStruct> CohesionHit{"CohesionHit"};
inline constexpr Message<short> RestoreCohesion{"RestoreCohesion"};
inline constexpr Message<NoData> RaiseGrayFlags{"RaiseGrayFlags"};
inline constexpr Message<NoData> EndOfTurn{"EndOfTurn"};
inline constexpr Message<List<short>> ElephantRampage{"ElephantRampage"};
// The figures play a fight between a pursuer and its prey (a command of 0 whose data is a CombatInfo), then
// post the follow-up with the pursuer's number.
inline constexpr Message<LogicalCommandInfo> UnitCombat{"UnitCombat"};
// The figure runs off along the path.
inline constexpr Message<List<short>> TerminalRout{"TerminalRout"};
// What the figure posts when its about-face ends.
inline constexpr Message<NoData> AboutFaceDone{"AboutFaceDone"};
// A missile flies toward the command's hex (the data: the bearing sector, 0..23); when it has landed the
// figure posts the follow-up with the second data.
inline constexpr Message<short> MissileFire{"MissileFire"};
inline constexpr Message<MissileDebrisStruct> ReturnFromMissileFire{"ReturnFromMissileFire"};

}  // namespace msg
