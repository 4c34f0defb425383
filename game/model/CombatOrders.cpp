// Fighting units' answers to clicks, rotation commands and the end of a move.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/Combat.h"

int16_t Combat::OnHexClicked(int16_t clicked) {
    return VXUnit::OnHexClicked(clicked);
}

int16_t Combat::OnRotateLeft() {
    return VXUnit::OnRotateLeft();
}

int16_t Combat::OnRotateRight() {
    return VXUnit::OnRotateRight();
}

int16_t Combat::OnAboutFace() {
    return VXUnit::OnAboutFace();
}

void Combat::OnMovementDone(int32_t kind, int16_t unitNumber) {
    VXUnit::OnMovementDone(kind, unitNumber);
}

void Combat::AddCombatants(int16_t) {}
