// VXUnit's part of orderly withdrawal and of the end of a move.
// Operations whose rules come with a later issue; until then each answers its neutral value.
#include "game/model/VXUnit.h"

void VXUnit::OnMovementDone(int32_t, int16_t) {}

void VXUnit::EndOWSegment(const EndOWStruct&) {}

void VXUnit::OWResolved(const ResolveOWStruct&) {}

void VXUnit::UnitOW(const OWStruct&) {}

int16_t VXUnit::CanWithdraw(int16_t, int16_t, List<short>*) {
    return 0;
}
