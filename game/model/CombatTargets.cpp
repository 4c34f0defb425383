// The enemy searches of fighting units: shock targets, the nearest enemies, facings to engage.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/Combat.h"

int16_t Combat::ChooseShockTarget() {
    return -1;
}

int16_t Combat::FindNearestOpenEnemy() {
    return -1;
}

int16_t Combat::FaceNearestEnemy() {
    return 0;
}

int16_t Combat::FindFacingToEngage() {
    return 0;
}

int16_t Combat::NearestEnemyInFront() {
    return -1;
}

int16_t Combat::NearestEnemyToRear() {
    return -1;
}

int16_t Combat::NearestEnemyOnFlank() {
    return -1;
}
