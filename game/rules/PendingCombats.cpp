// The battle bus's pending shock combats: attackers joining a combat on the hex they attack, defenders moved
// into the newest combat that attacks their hex, units leaving combats, and the battle arrows of each pair.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "framework/landscape/LogicalLandscape.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Copies the list front to back, so that a position in one copy matches the same position in the
// copy of a parallel list, and callers can use iterator arithmetic and erase on the result.
template <class T>
std::vector<T> ToVector(const List<T>& list) {
    std::vector<T> values;
    for (const T& value : list) {
        values.push_back(value);
    }
    return values;
}

template <class T>
List<T> ToList(const std::vector<T>& values) {
    List<T> list;
    for (const T& value : values) {
        list.Append(value);
    }
    return list;
}

template <class T>
bool Holds(const List<T>& list, const T& value) {
    return list.Contains(value) != 0;
}

// Takes out of `units` every one standing on `hex`; answers the last of them, or null.
template <class T>
T* TakeAllOnHex(std::vector<T*>& units, int16_t hex) {
    T* last = nullptr;
    // The lambda captures `last` by reference because the algorithm may copy its predicate; a
    // value kept inside the lambda could be lost with such a copy.
    std::erase_if(units, [&](T* unit) {
        if (unit->GetHex() != hex) return false;
        last = unit;
        return true;
    });
    return last;
}

// Takes out of `units` the first one standing on `hex`, or null.
template <class T>
T* TakeFirstOnHex(std::vector<T*>& units, int16_t hex) {
    const auto found =
        std::find_if(units.begin(), units.end(), [hex](T* unit) { return unit->GetHex() == hex; });
    if (found == units.end()) return nullptr;
    T* unit = *found;
    units.erase(found);
    return unit;
}

// Takes from the back, so repeated calls yield the units in reverse order. An exhausted vector
// gives null instead of failing, which lets a caller drain two vectors of unequal length in one
// loop.
template <class T>
T* TakeLast(std::vector<T*>& units) {
    if (units.empty()) return nullptr;
    T* unit = units.back();
    units.pop_back();
    return unit;
}

}  // namespace

// Lists every pairing of the two units' hexes, first hexes before second ones, and takes the first
// pair the landscape accepts as neighbours. Two two-hex units give four pairs: first-first,
// first-second, second-first, second-second. If no pair passes, or there is no landscape, the last
// pair stands. The result depends on where both units are now, so adding and removing an arrow
// agree only while neither has moved between the two calls.
BattleArrowStruct VXLogicalLayer::ArrowBetween(const Combat* attacker, const Combat* defender) const {
    std::vector<std::pair<int16_t, int16_t>> candidates{{attacker->GetHex(), defender->GetHex()}};
    if (defender->IsTwoHex()) candidates.emplace_back(attacker->GetHex(), defender->GetSecondHex());
    if (attacker->IsTwoHex()) {
        candidates.emplace_back(attacker->GetSecondHex(), defender->GetHex());
        if (defender->IsTwoHex()) candidates.emplace_back(attacker->GetSecondHex(), defender->GetSecondHex());
    }
    std::pair<int16_t, int16_t> chosen = candidates.back();
    for (const auto& candidate : candidates) {
        const LogicalRegion* region = landscape ? landscape->GetRegionOfHex(candidate.first) : nullptr;
        if (region != nullptr && region->IsNeighbourOrSelf(candidate.second)) {
            chosen = candidate;
            break;
        }
    }
    const int16_t direction = landscape ? landscape->GetDirectionToNeighbour(chosen.first, chosen.second) : 0;
    return BattleArrowStruct(chosen.first, chosen.second, static_cast<DIRECTION>(direction));
}

// Works in three steps: settle the sides and turn the request's numbers into units, find or create
// the combat for the target hex, then add the remaining defenders and leaders to it. Numbers that
// match no unit of the defending side are passed over.
void VXLogicalLayer::HandleAddCombatants(const CombatNameStruct& request) {
    const std::vector<unsigned short> designated = ToVector(request.defenders);
    // The side of the attacker decides which army defends.
    Combat* attacker = nullptr;
    bool visitorsDefend = false;
    bool decided = false;
    // Only the visiting army is scanned, and the first match settles the matter: the attacker's
    // number means the home side defends, the first designated defender's number means the
    // visitors do. Later designated numbers play no part in this choice.
    for (Combat* unit : visitorCombatUnits) {
        if (unit->GetUnitNumber() == request.attacker) {
            attacker = unit;
            decided = true;
            break;
        }
        if (!designated.empty() && unit->GetUnitNumber() == static_cast<int16_t>(designated.front())) {
            visitorsDefend = true;
            decided = true;
            break;
        }
    }
    if (visitorsDefend) {
        attacker = FindCombatUnitByNumber(request.attacker);
        // An attacker found among the visitors while the visitors defend would be attacking its
        // own side, so the request is dropped below.
        if (attacker != nullptr && Holds(visitorCombatUnits, attacker)) attacker = nullptr;
    }
    // A request whose sides cannot be told (it may come from another machine) is ignored.
    if (!decided || attacker == nullptr) return;

    // A working copy from which each matched number is struck, so the scan can stop early. The
    // defenders end up in the army's order, not in the order of the request.
    std::vector<unsigned short> numbers = designated;
    std::vector<Combat*> defenders;
    for (Combat* unit : visitorsDefend ? visitorCombatUnits : homeCombatUnits) {
        if (numbers.empty()) break;
        const auto found =
            std::find(numbers.begin(), numbers.end(), static_cast<unsigned short>(unit->GetUnitNumber()));
        if (found != numbers.end()) {
            defenders.push_back(unit);
            numbers.erase(found);
        }
    }
    std::vector<unsigned short> leaderNumbers = ToVector(request.leaders);
    std::vector<Leader*> defenderLeaders;
    for (Leader* leader : visitorsDefend ? visitorLeaders : homeLeaders) {
        if (leaderNumbers.empty()) break;
        if (std::erase(leaderNumbers, static_cast<unsigned short>(leader->GetUnitNumber())) > 0) {
            defenderLeaders.push_back(leader);
        }
    }

    CombatStruct* current = nullptr;
    for (CombatStruct& combat : pendingCombats) {
        if (combat.targetHex == request.targetHex) {
            current = &combat;
            break;
        }
    }
    if (current != nullptr) {
        // A second attack on a hex joins the combat already there.
        if (!Holds(current->attackers, attacker)) {
            // The two lists run in parallel: the charge flag at a position belongs to the attacker
            // at that position. Append to both or neither, since HandleRemoveFromCombat erases by
            // shared index. An attacker already present keeps its earlier flag.
            current->attackers.Append(attacker);
            current->chargeFlags.Append(request.charge);
        }
        // Units on the target hex leave the working lists here, so the loop at the end does not
        // handle them again; the last one found serves as the arrow's end.
        const Combat* target = TakeAllOnHex(defenders, request.targetHex);
        TakeAllOnHex(defenderLeaders, request.targetHex);
        // The request named nobody on the target hex, so the combat's own defenders supply the
        // arrow's end.
        if (target == nullptr) {
            for (const Combat* defender : current->defenders) {
                if (defender->GetHex() == request.targetHex) target = defender;
            }
        }
        if (target != nullptr) Post(msg::AddBattleArrow, ArrowBetween(attacker, target));
    } else {
        CombatStruct combat;
        combat.targetHex = request.targetHex;
        combat.attackers.Append(attacker);
        combat.chargeFlags.Append(request.charge);
        Combat* placed = TakeFirstOnHex(defenders, request.targetHex);
        if (placed != nullptr) {
            combat.defenders.Append(placed);
            Post(msg::AddBattleArrow, ArrowBetween(attacker, placed));
        }
        Leader* placedLeader = TakeFirstOnHex(defenderLeaders, request.targetHex);
        if (placedLeader != nullptr) combat.defenderLeaders.Append(placedLeader);
        pendingCombats.Append(combat);
        // `combat` is a local that ends with this block, so `current` has to point at the element
        // in the list. No earlier combat has this target hex, or the other branch would have run,
        // so the first match is the new one. Skipping it keeps its own defender in place while the
        // other combats give that defender up, along with the arrows their attackers had to it.
        for (CombatStruct& other : pendingCombats) {
            if (other.targetHex == request.targetHex && current == nullptr) {
                current = &other;
                continue;
            }
            if (placed != nullptr && other.defenders.Remove(placed)) {
                for (const Combat* otherAttacker : other.attackers) {
                    Post(msg::RemoveBattleArrow, ArrowBetween(otherAttacker, placed));
                }
            }
            if (placedLeader != nullptr) other.defenderLeaders.Remove(placedLeader);
        }
    }

    // A defender or leader already in a combat stays there.
    const auto IsEngaged = [this](auto side, auto* unit) {
        for (const CombatStruct& combat : pendingCombats) {
            // `side` is a pointer to member, so one lambda searches either the defenders or the
            // defender leaders.
            if (Holds(combat.*side, unit)) return true;
        }
        return false;
    };
    // Each pass takes one defender and one leader from the backs of their lists. With three
    // defenders and one leader there are three passes, and the last two get a null leader. Both
    // branches above have set `current` by now.
    while (!defenders.empty() || !defenderLeaders.empty()) {
        Combat* defender = TakeLast(defenders);
        Leader* leader = TakeLast(defenderLeaders);
        if (defender != nullptr && !IsEngaged(&CombatStruct::defenders, defender)) {
            current->defenders.Append(defender);
            Post(msg::AddBattleArrow, ArrowBetween(attacker, defender));
        }
        if (leader != nullptr && !IsEngaged(&CombatStruct::defenderLeaders, leader)) {
            current->defenderLeaders.Append(leader);
        }
    }
}

// Handles the first pending combat that holds the unit, as attacker or as defender, and then
// stops. An unknown number or a unit in no combat changes nothing.
void VXLogicalLayer::HandleRemoveFromCombat(short number) {
    Combat* unit = FindCombatUnitByNumber(number);
    if (unit == nullptr) return;
    for (auto combat = pendingCombats.begin(); combat != pendingCombats.end(); ++combat) {
        std::vector<Combat*> attackers = ToVector(combat->attackers);
        const auto position = std::find(attackers.begin(), attackers.end(), unit);
        if (position != attackers.end()) {
            std::vector<short> flags = ToVector(combat->chargeFlags);
            const auto index = position - attackers.begin();
            // Erases the flag at the attacker's own index to keep the lists aligned: with flags 0,
            // 1, 0, removing the second attacker leaves 0, 0. The check guards against a flag list
            // shorter than the attackers.
            if (index < static_cast<std::ptrdiff_t>(flags.size())) flags.erase(flags.begin() + index);
            attackers.erase(position);
            combat->attackers = ToList(attackers);
            combat->chargeFlags = ToList(flags);
            for (const Combat* defender : combat->defenders) {
                Post(msg::RemoveBattleArrow, ArrowBetween(unit, defender));
            }
            if (attackers.empty()) {
                // Removal goes by value, and a copy keeps the argument from referring to the very
                // element being taken out. The iterator is not used afterwards; the function
                // returns.
                const CombatStruct emptied = *combat;
                pendingCombats.Remove(emptied);
            }
            return;
        }
        if (Holds(combat->defenders, unit)) {
            combat->defenders.Remove(unit);
            for (const Combat* attacker : combat->attackers) {
                Post(msg::RemoveBattleArrow, ArrowBetween(attacker, unit));
            }
            if (combat->defenders.Count() == 0) {
                const CombatStruct emptied = *combat;
                pendingCombats.Remove(emptied);
            } else if (unit->GetHex() == combat->targetHex) {
                // The defender on the target hex has left, so the combat moves its target to the
                // first remaining defender's hex. HandleAddCombatants finds a combat by this hex,
                // so later attacks there join this one.
                combat->targetHex = ToVector(combat->defenders).front()->GetHex();
            }
            return;
        }
    }
}
