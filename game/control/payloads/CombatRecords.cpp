// The equality of the combat results, which compares the first attacker's name only.
#include "game/control/payloads/CombatRecords.h"

namespace {
std::string FirstName(const List<std::string>& names) {
    std::string first;
    names.PeekFirst(first);
    return first;
}
}  // namespace

bool operator==(const SingleCombatResult& a, const SingleCombatResult& b) {
    return FirstName(a.attackerNames) == FirstName(b.attackerNames);
}
