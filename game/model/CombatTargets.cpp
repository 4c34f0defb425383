// The enemy searches of fighting units: shock targets, the nearest enemies, facings to engage.
// Operations whose rules come with a later issue are marked LATER; until then each answers its neutral
// value.
#include "game/model/Combat.h"

// LATER(targets): answers -1 for now.
int16_t Combat::ChooseShockTarget() {
    return -1;
}

// LATER(targets): answers -1 for now.
int16_t Combat::FindNearestOpenEnemy() {
    return -1;
}

// LATER(targets): answers 0 for now.
int16_t Combat::FaceNearestEnemy() {
    return 0;
}

// LATER(targets): answers 0 for now.
int16_t Combat::FindFacingToEngage() {
    return 0;
}

// LATER(targets): answers -1 for now.
int16_t Combat::NearestEnemyInFront() {
    return -1;
}

// LATER(targets): answers -1 for now.
int16_t Combat::NearestEnemyToRear() {
    return -1;
}

// LATER(targets): answers -1 for now.
int16_t Combat::NearestEnemyOnFlank() {
    return -1;
}
