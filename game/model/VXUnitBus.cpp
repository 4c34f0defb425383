// VXUnit's selection, deployment and query handlers and their bus entries.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/VXUnit.h"

void VXUnit::UpdateLiftedRotateCommands() {}

void VXUnit::LeaveBattle() {}

void VXUnit::OnUnitLifted(int16_t) {}

void VXUnit::OnUnitDropped(int16_t) {}

void VXUnit::OnLegalUnits(const PossibleMoveData&) {}

int16_t VXUnit::OnUnitSelected(int16_t) {
    return 0;
}

void VXUnit::OnSelected() {}

int16_t VXUnit::OnHexClicked(int16_t) {
    return 0;
}

void VXUnit::OnUnitDeselected() {}

void VXUnit::OnUnitRemoved(const UnitLocationStruct&) {}

void VXUnit::OnRotateRightLifted() {}

void VXUnit::OnRotateLeftLifted() {}

void VXUnit::OnAboutFaceLifted() {}

void VXUnit::OnUnitInsertedLifted(const UnitLocationStruct&) {}

void VXUnit::OnPointerOverHexLifted(int16_t) {}

void VXUnit::UpdateCursor(int16_t) {}

void VXUnit::OnBackwardMovement() {}

int16_t VXUnit::FindNearestEnemyHex() {
    return -1;
}

int16_t VXUnit::GetOccupantNumber(int16_t) {
    return -1;
}

int16_t VXUnit::GetDistanceTo(int16_t) {
    return -1;
}

int16_t VXUnit::GetLeaderDistance() {
    return -1;
}

int16_t VXUnit::IsInCommandRange() {
    return 0;
}

int16_t VXUnit::IsEnemyWithin(int16_t) {
    return 0;
}

ContainerBase* VXUnit::ObjectSelectedEntry() {
    OnSelected();
    return nullptr;
}

ContainerBase* VXUnit::UnitDeselectedEntry() {
    OnUnitDeselected();
    return nullptr;
}

ContainerBase* VXUnit::HexClickedEntry(const short& clicked) {
    OnHexClicked(clicked);
    return nullptr;
}

ContainerBase* VXUnit::MovementDoneEntry(const MoveReturnStruct& done) {
    OnMovementDone(done.result, done.unit);
    return nullptr;
}

ContainerBase* VXUnit::BeginOWSegmentEntry() {
    BeginOWSegment();
    return nullptr;
}
