// Orderly withdrawal of fighting units and the displacement of enemy leaders.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/Combat.h"

int16_t Combat::Withdraw(int16_t, int16_t) {
    return 0;
}

void Combat::UnitOW(const OWStruct& request) {
    VXUnit::UnitOW(request);
}

void Combat::OWResolved(const ResolveOWStruct& resolution) {
    VXUnit::OWResolved(resolution);
}

void Combat::EndOWSegment(const EndOWStruct& end) {
    VXUnit::EndOWSegment(end);
}

void Combat::BeginOWSegment() {}

int16_t Combat::GetWithdrawalCohesionCost(int16_t) {
    return 0;
}

void Combat::DisplaceAdjacentEnemyLeaders() {}
