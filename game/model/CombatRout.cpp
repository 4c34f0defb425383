// A fighting unit's rout and rally as the army's tally sees them (the rout points reported), with the rout
// flags. The rout's own movement, the rally roll and leaving the battle come with a later issue; until then
// each of those answers its neutral value.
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

void Combat::LeaveBattle() {
    VXUnit::LeaveBattle();
}

void Combat::BeginRout() {}

int16_t Combat::RallyRoll(int16_t) {
    return 0;
}

List<short> Combat::RoutMove(int16_t) {
    return plannedPath;
}

void Combat::PerformRout(const List<short>&, int16_t) {}

void Combat::OnRallyCommand(int16_t) {}

void Combat::EndRallySelection() {}
