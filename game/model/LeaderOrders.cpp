// The leader's activation and orders phase: his subscriptions as a human- or computer-led leader, the
// command area he offers, the counting of orders against his initiative, the status text, the turn towards
// his group's facing, and the end of his orders and of his turn.
#include <array>
#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"

namespace {

constexpr uint32_t kInitiativeStatusLabel = 143;
constexpr uint32_t kOrdersStatusLabel = 144;

}  // namespace

// Subscribes the human player's handlers, where a first activation and a resumed one take
// different paths. The question about elite initiative is put only to an elite leader whom the
// computer does not control.
void Leader::SubscribeActivation() {
    Subscribe<&Leader::Activate>(msg::ActivateLeader);
    Subscribe<&Leader::Resume>(msg::ResumeActiveLeader);
    if (elite && !computerControlled) Subscribe<&Leader::AskEliteInitiative>(msg::EliteInitiative);
    humanControlled = 1;
}

// The elite subscription is dropped without testing the condition under which it was taken, so a
// change of elite or computerControlled in between cannot leave it behind.
void Leader::UnsubscribeActivation() {
    Unsubscribe<&Leader::Activate>(msg::ActivateLeader);
    Unsubscribe<&Leader::Resume>(msg::ResumeActiveLeader);
    Unsubscribe<&Leader::AskEliteInitiative>(msg::EliteInitiative);
}

// Both messages lead to the same handler, so a computer leader who is resumed also starts with
// fresh counters, unlike a human player's leader in Resume.
void Leader::SubscribeComputerActivation() {
    Subscribe<&Leader::ComputerActivate>(msg::ActivateLeader);
    Subscribe<&Leader::ComputerActivate>(msg::ResumeActiveLeader);
    humanControlled = 0;
}

void Leader::UnsubscribeComputerActivation() {
    Unsubscribe<&Leader::ComputerActivate>(msg::ActivateLeader);
    Unsubscribe<&Leader::ComputerActivate>(msg::ResumeActiveLeader);
}

void Leader::Activate(unsigned short number) {
    // The message names one leader by number and the others ignore it. The cast brings unitNumber
    // to the type of the payload, as a negative number would otherwise never compare equal.
    if (number != static_cast<unsigned short>(unitNumber)) return;
    ResetActivation();
    // The area has to be computed before LegalUnits is posted, since that message carries
    // commandArea.
    ComputeCommandArea();
    Post(msg::LegalUnits, PossibleMoveData(side, commandArea));
    Post(msg::CenterOnRegion, hex);
    ShowStatus();
    AwaitOrdersPhase();
    Post(msg::LeaderActivated, name);
}

// Clears what is counted per activation. It leaves ordersPhaseOver alone, because BeginOrdersPhase
// uses that flag to recognise a second activation in the turn.
void Leader::ResetActivation() {
    EndGroupWaits();
    resumedActivation = 0;
    ordersUsed = 0;
    lastOrderedUnit = model::kNoOrderedUnit;
    groupMoveMode = 0;
    groupMoveFacing = DIRECTION_NONE;
    groupCommandUsed = 0;
}

// Takes up an activation already under way: ordersUsed is kept and NoOrdersLeft is derived from
// it. With initiative 5 and 5 orders used he has none left, and the almost-done notice is shown
// again.
void Leader::Resume(unsigned short number) {
    if (number != static_cast<unsigned short>(unitNumber)) return;
    ComputeCommandArea();
    resumedActivation = 1;
    NoOrdersLeft = ordersUsed == initiative;
    if (NoOrdersLeft) ShowAlmostDone();
    Post(msg::LegalUnits, PossibleMoveData(side, commandArea));
    HighlightCommandArea(1);
    ShowStatus();
    AwaitOrdersPhase();
    Post(msg::LeaderResumed, name);
}

// Shared by Activate and Resume. The end of orders and the finish are subscribed already here, so
// either can arrive before InitLeader has started the orders phase.
void Leader::AwaitOrdersPhase() {
    Subscribe<&Leader::BeginOrdersPhase>(msg::InitLeader);
    Subscribe<&Leader::EndOrdersPhase>(msg::EndOrdersPhase);
    model::SwitchEnabled(*this, model::kLeaderCenterCommand, true);
    Subscribe<&Leader::CenterOnLeader>(msg::LeaderCenterOnLeader);
    Subscribe<&Leader::Finish>(msg::FinishLeader);
}

void Leader::ComputerActivate(unsigned short number) {
    if (number != static_cast<unsigned short>(unitNumber)) return;
    // The counters start afresh as for a human player, or a second activation would begin exhausted.
    ResetActivation();
    Post(msg::CenterOnRegion, hex);
    model::SwitchEnabled(*this, model::kLeaderCenterCommand, true);
    Subscribe<&Leader::CenterOnLeader>(msg::LeaderCenterOnLeader);
    Subscribe<&Leader::FinishComputerLeader>(msg::FinishLeader);
}

// Undoes just what ComputerActivate set up. The counters may stay as they are, since the next
// activation resets them.
void Leader::FinishComputerLeader() {
    Unsubscribe<&Leader::CenterOnLeader>(msg::LeaderCenterOnLeader);
    Unsubscribe<&Leader::FinishComputerLeader>(msg::FinishLeader);
    model::SwitchEnabled(*this, model::kLeaderCenterCommand, false);
}

// The computer's counterpart of BeginOrdersPhase: orders are counted by the same handlers, but no
// menu commands are subscribed or switched on.
void Leader::BeginComputerOrdersPhase() {
    active = 1;
    Subscribe<&Leader::CountOrder>(msg::GiveOrder);
    Subscribe<&Leader::CountMissileVolley>(msg::MissileVolley);
    Subscribe<&Leader::CountOrder>(msg::CohesionRestored);
    Subscribe<&Leader::OnRallyUnit>(msg::RallyUnit);
    // His activation has already subscribed the end of his orders: a second subscription would end them
    // twice, with two shock phases.
    if (!IsSubscribed<&Leader::EndOrdersPhase>(msg::EndOrdersPhase))
        Subscribe<&Leader::EndOrdersPhase>(msg::EndOrdersPhase);
    Post(msg::InvalidateView);
    ReplenishGroupMissiles();
    ShowStatus();
}

// The group commands are decided before ReplenishGroupMissiles runs. Replenishing can use an
// order, which would make HasGivenNoOrder return 0 and withhold them. ShowStatus comes last so
// that the figures include that charge.
void Leader::BeginOrdersPhase() {
    if (GlobalApplication) GlobalApplication->EndWait();
    active = 1;
    Subscribe<&Leader::CountOrder>(msg::GiveOrder);
    Subscribe<&Leader::CountMissileVolley>(msg::MissileVolley);
    Subscribe<&Leader::CountOrder>(msg::CohesionRestored);
    Subscribe<&Leader::OnRallyUnit>(msg::RallyUnit);
    Subscribe<&Leader::OnEndOWSegment>(msg::EndOWSegment);
    Subscribe<&Leader::FinishByCommand>(msg::LeaderFinishLeader);
    Subscribe<&VXUnit::OnUnitRemoved>(msg::UnitRemoved);
    Post(msg::UnblockLeaderMenu);
    // A second activation in the turn (momentum) offers no group command, the line extension included.
    if (!ordersPhaseOver) {
        if (side == NATION_ROMAN || side == NATION_ORLATHIAN || side == NATION_DREVANIAN) {
            bool cohort = false;
            // A leader without a group gets an empty list here, so the loop finds no cohort and
            // the line extension is not offered.
            for (VXUnit* member : group ? group->GetUnits() : List<VXUnit*>())
                if (member->IsCombatUnit() && static_cast<Combat*>(member)->GetCombatType() == COMBAT_COHORT)
                    cohort = true;
            if (cohort) {
                Subscribe<&Leader::DoMLE>(msg::LeaderMLE);
                model::SwitchEnabled(*this, model::kLineExtensionCommand, true);
            }
        }
        if (CanGroupMove()) {
            Subscribe<&Leader::StartGroupMove>(msg::LeaderGroupMove);
            model::SwitchEnabled(*this, model::kGroupMoveCommand, true);
        }
        // Group attack, cohesion and retreat are open only while no order has been given, as they
        // take the place of individual orders.
        if (HasGivenNoOrder()) {
            Subscribe<&Leader::OnGroupAttackCommand>(msg::LeaderGroupAttack);
            Subscribe<&Leader::OnGroupRestoreCohesionCommand>(msg::LeaderGroupRestoreCohesion);
            Subscribe<&Leader::GroupRetreat>(msg::LeaderGroupRetreat);
            model::SwitchEnabled(*this, model::kGroupAttackCommand, true);
            model::SwitchEnabled(*this, model::kGroupRestoreCohesionCommand, true);
            model::SwitchEnabled(*this, model::kGroupRetreatCommand, true);
        } else if (NoOrdersLeft && groupMoveMode) {
            // Once a group move has used up his orders, retreat is the one of these three commands
            // still offered.
            Subscribe<&Leader::GroupRetreat>(msg::LeaderGroupRetreat);
            model::SwitchEnabled(*this, model::kGroupRetreatCommand, true);
        }
    }
    HighlightCommandArea(1);
    ReplenishGroupMissiles();
    ShowStatus();
}

// Works on commandArea as it stands, so an old area must be dehighlighted before
// ComputeCommandArea replaces it, or its hexes would stay marked.
void Leader::HighlightCommandArea(int16_t on) {
    Post(on ? msg::HalfHighlightRegions : msg::HalfDehighlightRegions, commandArea);
    Post(msg::InvalidateView);
}

// Refills the group's empty shooters. Up to two refills are free; three or more cost a single
// order between them, so 2 cost nothing while 3 and 7 each cost one.
void Leader::ReplenishGroupMissiles() {
    int16_t replenished = 0;
    for (VXUnit* member : MembersInPlay()) {
        // The IsMissileCapable test also guards the cast below, which is unchecked.
        if (!member->IsLegalToOrder() || member->IsRouting() || !member->IsMissileCapable()) continue;
        auto* shooter = static_cast<MissileCapable*>(member);
        if (shooter->GetCombatType() == COMBAT_COHORT || shooter->GetMissileSupply() != 0 ||
            shooter->GetMissileType() == 0)
            continue;
        shooter->ReplenishMissiles();
        ++replenished;
    }
    // A leader resumed from a saved game paid for his replenishment when he was activated, and a unit that
    // never replenishes (a legion) is out of missiles still: he is not charged again.
    if (replenished > 2 && !resumedActivation) ++ordersUsed;
}

// True only if no order is used and at least one member in play is neither routing nor has rallied
// or replenished. A leader without a group gets 0.
int16_t Leader::HasGivenNoOrder() const {
    if (ordersUsed != 0 || !group) return 0;
    for (VXUnit* member : MembersInPlay())
        if (!member->IsRouting() && !member->HasRalliedOrReplenished()) return 1;
    return 0;
}

void Leader::CountOrder(unsigned short number) {
    const auto unit = static_cast<int16_t>(number);
    // Successive orders to one unit count once, but only the latest unit is remembered: orders to
    // units 7, 7, 8, 7 count as three. Under a group command individual orders are not counted at
    // all.
    if (groupCommandUsed || unit == lastOrderedUnit) return;
    lastOrderedUnit = unit;
    DisableGroupCommands();
    // Without a group, only the leader himself counts as being inside it.
    const bool inGroup = group ? group->ContainsUnitNumber(unit) != 0 : unit == unitNumber;
    // A unit outside the group costs two orders, unless the leader is groupless.
    if (!groupless && !inGroup) ++ordersUsed;
    ++ordersUsed;
    // The cap keeps the equality tests against initiative working. With initiative 4 and 3 used,
    // an order to an outside unit gives 5, which is cut to 4 and so ends his orders.
    if (ordersUsed >= initiative) ordersUsed = initiative;
    ShowStatus();
    if (ordersUsed == initiative) {
        if (!computerControlled) ShowAlmostDone();
        NoOrdersLeft = 1;
    }
    FaceGroupMajority();
}

// Volleys by artillery or from a tower are free. Any other volley counts as an order to the firing
// unit, even when the query finds no such unit.
void Leader::CountMissileVolley(short number) {
    VXUnit* unit = DirectQuery(msg::GetUnitByNum, number).value_or(nullptr);
    if (unit && unit->IsMissileCapable()) {
        const auto* shooter = static_cast<const MissileCapable*>(unit);
        if (shooter->GetCombatType() == COMBAT_ARTILLERY || shooter->IsInTower()) return;
    }
    CountOrder(static_cast<unsigned short>(number));
}

void Leader::OnRallyUnit() {
    Post(msg::Rally, initiative);
}

// Recomputes the area after a withdrawal and repaints only the difference. If it goes from hexes
// 10, 11, 12 to 11, 12, 13, then 10 is dehighlighted and 13 highlighted.
void Leader::OnEndOWSegment(const EndOWStruct& end) {
    if (!end.someoneWithdrew) return;
    // A copy is needed because ComputeCommandArea overwrites the member.
    const List<short> before = commandArea;
    ComputeCommandArea();
    List<short> left, entered;
    for (short at : before)
        if (!commandArea.Contains(at)) left.Append(at);
    for (short at : commandArea)
        if (!before.Contains(at)) entered.Append(at);
    Query(msg::HalfDehighlightRegions, left);
    Query(msg::HalfHighlightRegions, entered);
}

void Leader::CenterOnLeader() {
    Post(msg::CenterOnRegion, hex);
}

void Leader::ShowStatus() {
    Post(msg::SetItemText, SetTextData(BusMessage(1), name, 1));
    // With initiative 5 and 3 orders left, the second item shows the first label with 5 and the
    // second label with 3/5.
    const std::string figures = model::LoadText(kInitiativeStatusLabel) + " " + std::to_string(initiative) +
                                "  " + model::LoadText(kOrdersStatusLabel) + " " +
                                std::to_string(GetOrdersLeft()) + "/" + std::to_string(initiative);
    Post(msg::SetItemText, SetTextData(BusMessage(1), figures, 2));
}

void Leader::ShowAlmostDone() {
    // The test for computer control belongs here as well as in CountOrder, because Resume calls
    // this without checking it.
    if (ShowLeaderAlmostDone && humanControlled && !computerControlled) Post(msg::LeaderAlmostFinished, hex);
}

// Only switches the menu items off. The handlers stay subscribed, which lets SetOrdersLeft offer
// the commands again just by switching the items on.
void Leader::DisableGroupCommands() {
    for (int16_t command :
         {model::kGroupMoveCommand, model::kGroupAttackCommand, model::kGroupRestoreCohesionCommand,
          model::kGroupRetreatCommand, model::kLineExtensionCommand})
        model::SwitchEnabled(*this, command, false);
}

// Turns the leader to the facing most of his group shares, after each counted order. Routing
// combat units have no vote.
void Leader::FaceGroupMajority() {
    // Facings 1 to 8 index the array directly, so it has nine slots and slot 0 stays unused.
    std::array<int16_t, 9> counts{};
    for (VXUnit* member : MembersInPlay()) {
        if (member->IsCombatUnit() && member->IsRouting()) continue;
        const int32_t memberFacing = member->GetFacing();
        if (memberFacing >= 1 && memberFacing <= 8) ++counts[static_cast<size_t>(memberFacing)];
    }
    DIRECTION target = facing;
    int16_t best = 0;
    for (int16_t candidate = 1; candidate <= 8; ++candidate) {
        // The strict comparison gives a tie to the lowest facing number. If nobody was counted,
        // target remains his present facing.
        if (counts[static_cast<size_t>(candidate)] > best) {
            best = counts[static_cast<size_t>(candidate)];
            target = static_cast<DIRECTION>(candidate);
        }
    }
    // A majority facing north or south is not adopted as it is: he takes the facing one step from
    // it.
    if (target == DIRECTION_NORTH || target == DIRECTION_SOUTH) target = model::StepFacing(target, 1);
    const int16_t clockwise = model::FacingSteps(facing, target, 1);
    const int16_t counter = model::FacingSteps(facing, target, 0);
    // A negative count means there is no number of steps to post, so he keeps his facing.
    if (clockwise < 0 || counter < 0) return;
    // The shorter way round wins: 2 steps clockwise against 4 turns him clockwise by 2. Equal
    // counts go counter-clockwise, and two zeros post nothing.
    if (clockwise < counter && clockwise > 0)
        Post(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, clockwise, unitNumber));
    else if (counter > 0)
        Post(msg::ChangeFacing, ChangeFacingStruct(TURN_COUNTER_CLOCKWISE, counter, unitNumber));
}

// Removes its own subscription first so the command cannot run twice, then clears the highlight.
// The phase itself is ended through the bus, which calls EndOrdersPhase and any other subscriber.
void Leader::FinishByCommand() {
    Unsubscribe<&Leader::FinishByCommand>(msg::LeaderFinishLeader);
    Post(msg::UnitDeselected);
    HighlightCommandArea(0);
    Post(msg::EndOrdersPhase);
}

void Leader::UnsubscribeGroupCommands() {
    Unsubscribe<&Leader::StartGroupMove>(msg::LeaderGroupMove);
    Unsubscribe<&Leader::OnGroupAttackCommand>(msg::LeaderGroupAttack);
    Unsubscribe<&Leader::GroupRetreat>(msg::LeaderGroupRetreat);
    Unsubscribe<&Leader::OnGroupRestoreCohesionCommand>(msg::LeaderGroupRestoreCohesion);
    // Offered until his orders end, not through the shock phase that follows them.
    Unsubscribe<&Leader::DoMLE>(msg::LeaderMLE);
}

// Stops the counting, settles the used units and momentum, then hands over to the shock phase.
// PerformShock is posted last, when the leader is no longer active.
void Leader::EndOrdersPhase() {
    Unsubscribe<&Leader::EndOrdersPhase>(msg::EndOrdersPhase);
    Unsubscribe<&Leader::CountOrder>(msg::GiveOrder);
    Unsubscribe<&Leader::CountMissileVolley>(msg::MissileVolley);
    Unsubscribe<&Leader::CountOrder>(msg::CohesionRestored);
    Unsubscribe<&Leader::OnRallyUnit>(msg::RallyUnit);
    Unsubscribe<&Leader::OnEndOWSegment>(msg::EndOWSegment);
    Unsubscribe<&VXUnit::OnUnitRemoved>(msg::UnitRemoved);
    UnsubscribeGroupCommands();
    // CountOrder ignores units moved under a group command, so those that moved are marked as used
    // here.
    if (groupCommandUsed) {
        for (VXUnit* member : MembersInPlay())
            if (!member->IsRouting() && member->HasMoved()) Post(msg::UsedThisTurn, member->GetUnitNumber());
    }
    NoOrdersLeft = 1;
    // Momentum needs at least one used order, a leader still on the map and no group command. It
    // must be worked out before groupCommandUsed is cleared below.
    const short momentum = !groupCommandUsed && ordersUsed > 0 && IsOnMap() ? 1 : 0;
    static_cast<void>(Query(msg::CanAttemptMomentum, momentum));
    groupCommandUsed = 0;
    active = 0;
    // Emptying the list keeps the player from undoing orders once shock has begun.
    ClearUndoList();
    model::SwitchEnabled(*this, model::kUndoCommand, false);
    Post(msg::PerformShock);
}

// Repeats much of EndOrdersPhase's unsubscribing, because a leader can be finished while still
// awaiting his orders phase. InitLeader is dropped only here.
void Leader::Finish() {
    Unsubscribe<&Leader::Finish>(msg::FinishLeader);
    UnsubscribeGroupCommands();
    Unsubscribe<&Leader::BeginOrdersPhase>(msg::InitLeader);
    Unsubscribe<&Leader::CenterOnLeader>(msg::LeaderCenterOnLeader);
    Unsubscribe<&Leader::FinishByCommand>(msg::LeaderFinishLeader);
    Unsubscribe<&Leader::EndOrdersPhase>(msg::EndOrdersPhase);
    Unsubscribe<&Leader::CountOrder>(msg::GiveOrder);
    Unsubscribe<&Leader::CountMissileVolley>(msg::MissileVolley);
    Unsubscribe<&Leader::CountOrder>(msg::CohesionRestored);
    Unsubscribe<&Leader::OnRallyUnit>(msg::RallyUnit);
    for (int16_t command :
         {model::kRotateCounterClockwiseCommand, model::kRotateClockwiseCommand, model::kAboutFaceCommand,
          model::kRallyCommand, model::kRestoreCohesionCommand, model::kGroupMoveCommand,
          model::kLineExtensionCommand, model::kLeaderCenterCommand})
        model::SwitchEnabled(*this, command, false);
    static_cast<void>(Query(msg::BlockLeaderMenu));
    Post(msg::LeaderFinished);
    // From now on BeginOrdersPhase treats a further activation as a second one and offers no group
    // commands.
    ordersPhaseOver = 1;
    groupMoveMode = 0;
}

// Sets the count from the orders remaining: with initiative 5, a value of 2 makes ordersUsed 3. If
// he had run out and gets some back, the almost-done dialog is closed.
void Leader::SetOrdersLeft(int16_t ordersLeft) {
    if (NoOrdersLeft && ordersLeft > 0) static_cast<void>(Query(msg::CloseLeaderAlmostDoneDlg));
    ordersUsed = static_cast<int16_t>(initiative - ordersLeft);
    NoOrdersLeft = ordersLeft == 0;
    // Forgetting the last unit makes the next order count, even if it goes to the same unit.
    lastOrderedUnit = model::kNoOrderedUnit;
    if (!active) return;
    // With all orders back, the group commands that CountOrder switched off are offered again.
    if (ordersUsed == 0) {
        if (CanGroupMove()) model::SwitchEnabled(*this, model::kGroupMoveCommand, true);
        model::SwitchEnabled(*this, model::kGroupRetreatCommand, true);
        model::SwitchEnabled(*this, model::kGroupAttackCommand, true);
        model::SwitchEnabled(*this, model::kGroupRestoreCohesionCommand, true);
    }
    ShowStatus();
}

// When a restored state moves an active leader to another hex, his area is rebuilt around it. The
// old area is dehighlighted first, while commandArea still holds it.
void Leader::ApplyUnitState(const UndoStruct& state) {
    const int16_t before = hex;
    VXUnit::ApplyUnitState(state);
    if (hex == before || !active) return;
    static_cast<void>(Query(msg::HalfDehighlightRegions, commandArea));
    ComputeCommandArea();
    HighlightCommandArea(1);
    Post(msg::LegalUnits, PossibleMoveData(side, commandArea));
}

// A click on his own hex deselects him and one outside legalHexes does nothing; both return 0.
int16_t Leader::OnHexClicked(int16_t clicked) {
    if (clicked == hex) {
        Post(msg::UnitDeselected);
        return 0;
    }
    if (!legalHexes.Contains(clicked)) return 0;
    if (!groupCommandUsed) {
        // The undo state is saved before the order is counted and the hex changes, so that it
        // describes the leader before the move.
        PushUndoState();
        CountOrder(static_cast<unsigned short>(unitNumber));
    }
    return static_cast<int16_t>(MoveToHex(clicked, 1));
}

List<short> Leader::MoveAlongPath(const List<short>& path, BusMessage completion,
                                  ContainerBase* completionPayload) {
    if (selected) static_cast<void>(Query(msg::HalfDehighlightRegions, commandArea));
    // Read before the base class moves him, because a group move works out its own remainder from
    // this value.
    const uint16_t before = movementRemaining;
    List<short> costs = VXUnit::MoveAlongPath(path, completion, completionPayload);
    if (groupMoveMode) {
        // The group moves at the pace of its dearest member at each step.
        int32_t left = before;
        // The path includes the starting hex, so three hexes are two steps. With 6 movement and
        // step costs 2, 1, 3, only the first two are charged and 3 remain.
        int16_t steps = static_cast<int16_t>(path.Count() - 1);
        for (short cost : groupStepCosts) {
            if (steps-- <= 0) break;
            left -= std::max<int16_t>(cost, 0);
        }
        // The sum is kept in a signed 32-bit value and floored at 0, since a negative remainder
        // would wrap to a large number in the unsigned field.
        movementRemaining = static_cast<uint16_t>(std::max<int32_t>(left, 0));
    }
    // A leader who has left the map or is withdrawing offers no command area. For a computer
    // leader the area is still posted as legal units, but not highlighted.
    if (IsOnMap() && !withdrawing) {
        ComputeCommandArea();
        if (!computerControlled) Post(msg::HalfHighlightRegions, commandArea);
        Post(msg::LegalUnits, PossibleMoveData(side, commandArea));
    }
    return costs;
}
