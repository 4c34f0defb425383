// VXUnit's saved-game state.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/VXUnit.h"

void VXUnit::WriteState(SuperString&) {}

void VXUnit::ReadState(SuperString&) {}
