// The messages between the leaders and the turn control, the battle bus, the computer opponent and the game
// shell, declared once with their payload and, for a query, its answer. The menu commands among them are
// bound to their command numbers by the shell.
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/PayloadForward.h"

namespace msg {

// The turn control's orders to a leader, naming him by unit number: his activation, and the resumption of
// the leader who was active when the battle was saved.
inline constexpr Message<unsigned short> ActivateLeader{"ActivateLeader"};
inline constexpr Message<unsigned short> ResumeActiveLeader{"ResumeActiveLeader"};
// Asks an elite human-led leader whether he takes elite initiative; non-zero when he does.
inline constexpr Message<short, short> EliteInitiative{"EliteInitiative"};
// The active leader's orders phase begins; the leader is done after the shock phase.
inline constexpr Message<NoData> InitLeader{"InitLeader"};
inline constexpr Message<NoData> FinishLeader{"FinishLeader"};
// The player's rally command: the leader answers with "Rally" and his initiative.
inline constexpr Message<NoData> RallyUnit{"RallyUnit"};

// What the leader reports: activated or resumed (his name), the menu unblocked and blocked, done with the
// turn, whether he may try momentum (1 or 0), the shock phase to run.
inline constexpr Message<std::string> LeaderActivated{"LeaderActivated"};
inline constexpr Message<std::string> LeaderResumed{"LeaderResumed"};
inline constexpr Message<NoData> UnblockLeaderMenu{"UnblockLeaderMenu"};
inline constexpr Message<NoData> BlockLeaderMenu{"BlockLeaderMenu"};
inline constexpr Message<NoData> LeaderFinished{"LeaderFinished"};
inline constexpr Message<short> CanAttemptMomentum{"CanAttemptMomentum"};
inline constexpr Message<NoData> PerformShock{"PerformShock"};

// A leader's hit: he gives no more orders this turn (his unit number), and his wound for the battle bus to
// apply.
inline constexpr Message<short> FinishedLeader{"FinishedLeader"};
inline constexpr Message<WoundedLeaderInfo> WoundedLeader{"WoundedLeader"};

// The leader's menu and toolbar commands, without data.
inline constexpr Message<NoData> LeaderFinishLeader{"LeaderFinishLeader"};
inline constexpr Message<NoData> LeaderCenterOnLeader{"LeaderCenterOnLeader"};
inline constexpr Message<NoData> LeaderGroupMove{"LeaderGroupMove"};
inline constexpr Message<NoData> LeaderGroupAttack{"LeaderGroupAttack"};
inline constexpr Message<NoData> LeaderGroupRetreat{"LeaderGroupRetreat"};
inline constexpr Message<NoData> LeaderGroupRestoreCohesion{"LeaderGroupRestoreCohesion"};
inline constexpr Message<NoData> LeaderMLE{"LeaderMLE"};

// A member of a group move, and of a line extension, has walked (its unit number).
inline constexpr Message<short> GroupMovementDone{"GroupMovementDone"};
inline constexpr Message<short> MLEMovementDone{"MLEMovementDone"};
// A computer-led leader's group command is over: a group move (his unit number), or a group attack (no
// data), both under one name.
inline constexpr Message<short> AIGroupMoveDone{"AIGroupMoveDone"};
inline constexpr Message<NoData> AIGroupAttackDone{"AIGroupMoveDone"};

// The game shell's dialogs for the leaders. "GroupCommandConfirm" asks the player to confirm a group command
// (the caption); non-zero goes on. "VXEliteInitDlg" asks whether the named leader takes elite initiative;
// non-zero when he does. "LeaderAlmostFinished" shows, over the leader's hex, that his orders are used up;
// "CloseLeaderAlmostDoneDlg" closes it.
inline constexpr Message<std::string, short> GroupCommandConfirm{"GroupCommandConfirm"};
inline constexpr Message<std::string, short> EliteInitiativeDialog{"VXEliteInitDlg"};
inline constexpr Message<short> LeaderAlmostFinished{"LeaderAlmostFinished"};
inline constexpr Message<NoData> CloseLeaderAlmostDoneDlg{"CloseLeaderAlmostDoneDlg"};

}  // namespace msg
