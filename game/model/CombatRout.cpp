// A fighting unit's rout and rally as the army's tally sees them (the rout points reported), with the rout
// flags. The rout's own movement, the rally roll and leaving the battle come with a later issue (marked
// LATER); until then each of those answers its neutral value.
#include <cstdint>

#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"

void Combat::Rout() {
    Post(msg::UnitRouted, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
    BeginRout();
}

void Combat::Rally() {
    Post(msg::UnitRallied, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
}

void Combat::SetRoutPending() {
    RoutPending = 1;
}

int16_t Combat::IsRoutPending() const {
    return RoutPending;
}

int16_t Combat::GetRoutingCount() const {
    return Routing;
}

// LATER(rout): only the base class's part for now.
void Combat::LeaveBattle() {
    VXUnit::LeaveBattle();
}

// LATER(rout): does nothing for now.
void Combat::BeginRout() {}

// LATER(rout): answers 0 for now.
int16_t Combat::RallyRoll(int16_t) {
    return 0;
}

// LATER(rout): answers the planned path for now.
List<short> Combat::RoutMove(int16_t) {
    return plannedPath;
}

// LATER(rout): does nothing for now.
void Combat::PerformRout(const List<short>&, int16_t) {}

// LATER(rout): does nothing for now.
void Combat::OnRallyCommand(int16_t) {}

// LATER(rout): does nothing for now.
void Combat::EndRallySelection() {}
