// Missile fire: targets, volleys, replenishment and the missile unit's saved state.
// Operations whose rules come with a later issue are marked LATER; until then each answers its neutral
// value.
#include "game/model/MissileCapable.h"

// LATER(missile fire): only the base class's part for now.
void MissileCapable::OnLegalUnits(const PossibleMoveData& legalUnits) {
    Combat::OnLegalUnits(legalUnits);
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::OnSelected() {
    Combat::OnSelected();
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::OnUnitDeselected() {
    Combat::OnUnitDeselected();
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::EndOWSegment(const EndOWStruct& end) {
    Combat::EndOWSegment(end);
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::MissileVolley(int16_t volleyHex) {
    Combat::MissileVolley(volleyHex);
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::OnBeginLeaderOrdersPhase() {
    Combat::OnBeginLeaderOrdersPhase();
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::UpdateCursor(int16_t cursorHex) {
    Combat::UpdateCursor(cursorHex);
}

// LATER(missile fire): only the base class's part for now.
int16_t MissileCapable::Fire(int16_t target) {
    return Combat::Fire(target);
}

// LATER(missile fire): only the base class's part for now.
int16_t MissileCapable::IsMissileTarget(int16_t target) {
    return Combat::IsMissileTarget(target);
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::BeginRout() {
    Combat::BeginRout();
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::WriteState(SuperString& stream) {
    Combat::WriteState(stream);
}

// LATER(missile fire): only the base class's part for now.
void MissileCapable::ReadState(SuperString& stream) {
    Combat::ReadState(stream);
}

// LATER(missile fire): does nothing for now.
void MissileCapable::ReplenishMissiles() {}

// LATER(missile fire): answers an empty list for now.
List<short> MissileCapable::GetMissileTargets() {
    return {};
}

// LATER(missile fire): does nothing for now.
void MissileCapable::RefreshMissileTargets() {}

// LATER(missile fire): answers 0 for now.
int16_t MissileCapable::FireAt(int16_t) {
    return 0;
}

// LATER(missile fire): answers 0 for now.
int16_t MissileCapable::FireAtZoneEnemy() {
    return 0;
}

// LATER(missile fire): does nothing for now.
void MissileCapable::LaunchVolley(int16_t) {}

// LATER(missile fire): does nothing for now.
void MissileCapable::ResolveVolley(const MissileDebrisStruct&) {}

// LATER(missile fire): does nothing for now.
void MissileCapable::SetMissileSupply(int16_t) {}
