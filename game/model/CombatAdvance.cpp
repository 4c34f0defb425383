// Advances after combat and pursuits.
// Operations whose rules come with a later issue are marked LATER; until then each answers its neutral
// value.
#include "game/model/Combat.h"

// LATER(advance): answers 0 for now.
int16_t Combat::AdvanceAfterCombat(int16_t, int16_t) {
    return 0;
}

// LATER(advance): answers 0 for now.
int16_t Combat::Pursue(Combat*) {
    return 0;
}
