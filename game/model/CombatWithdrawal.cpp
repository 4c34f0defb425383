// Orderly withdrawal of fighting units and the displacement of enemy leaders.
// Operations whose rules come with a later issue are marked LATER; until then each answers its neutral
// value.
#include "game/model/Combat.h"

// LATER(withdrawal): answers 0 for now.
int16_t Combat::Withdraw(int16_t, int16_t) {
    return 0;
}

// LATER(withdrawal): only the base class's part for now.
void Combat::UnitOW(const OWStruct& request) {
    VXUnit::UnitOW(request);
}

// LATER(withdrawal): only the base class's part for now.
void Combat::OWResolved(const ResolveOWStruct& resolution) {
    VXUnit::OWResolved(resolution);
}

// LATER(withdrawal): only the base class's part for now.
void Combat::EndOWSegment(const EndOWStruct& end) {
    VXUnit::EndOWSegment(end);
}

// LATER(withdrawal): does nothing for now.
void Combat::BeginOWSegment() {}

// LATER(withdrawal): answers 0 for now.
int16_t Combat::GetWithdrawalCohesionCost(int16_t) {
    return 0;
}

// LATER(withdrawal): does nothing for now.
void Combat::DisplaceAdjacentEnemyLeaders() {}
