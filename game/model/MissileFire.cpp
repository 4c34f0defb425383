// Missile fire: targets, volleys, replenishment and the missile unit's saved state.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/MissileCapable.h"

void MissileCapable::OnLegalUnits(const PossibleMoveData& legalUnits) {
    Combat::OnLegalUnits(legalUnits);
}

void MissileCapable::OnSelected() {
    Combat::OnSelected();
}

void MissileCapable::OnUnitDeselected() {
    Combat::OnUnitDeselected();
}

void MissileCapable::EndOWSegment(const EndOWStruct& end) {
    Combat::EndOWSegment(end);
}

void MissileCapable::MissileVolley(int16_t volleyHex) {
    Combat::MissileVolley(volleyHex);
}

void MissileCapable::OnBeginLeaderOrdersPhase() {
    Combat::OnBeginLeaderOrdersPhase();
}

void MissileCapable::UpdateCursor(int16_t cursorHex) {
    Combat::UpdateCursor(cursorHex);
}

int16_t MissileCapable::Fire(int16_t target) {
    return Combat::Fire(target);
}

int16_t MissileCapable::IsMissileTarget(int16_t target) {
    return Combat::IsMissileTarget(target);
}

void MissileCapable::BeginRout() {
    Combat::BeginRout();
}

void MissileCapable::WriteState(SuperString& stream) {
    Combat::WriteState(stream);
}

void MissileCapable::ReadState(SuperString& stream) {
    Combat::ReadState(stream);
}

void MissileCapable::ReplenishMissiles() {}

List<short> MissileCapable::GetMissileTargets() {
    return {};
}

void MissileCapable::RefreshMissileTargets() {}

int16_t MissileCapable::FireAt(int16_t) {
    return 0;
}

int16_t MissileCapable::FireAtZoneEnemy() {
    return 0;
}

void MissileCapable::LaunchVolley(int16_t) {}

void MissileCapable::ResolveVolley(const MissileDebrisStruct&) {}

void MissileCapable::SetMissileSupply(int16_t) {}
