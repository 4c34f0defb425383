// The shock phase of the battle bus: which designated combats are shown and resolved together, the groups
// that each fit the map window, the order in which they run, and the results they report.
#include <cstdint>

#include "game/model/Combat.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

struct GridPoint {
    int16_t column;
    int16_t row;
};

GridPoint PointOf(int16_t hex) {
    const auto column = static_cast<int16_t>(hex / 100);
    return {column, static_cast<int16_t>(hex - column * 100)};
}

int16_t HexOf(GridPoint point) {
    return static_cast<int16_t>(point.column * 100 + point.row);
}

// Calls `visit` with the hex of every attacker, then every defender, of each combat in order.
template <class Visit>
void ForEachUnitHex(const List<CombatStruct>& combats, Visit visit) {
    for (const CombatStruct& combat : combats) {
        for (const Combat* unit : combat.attackers) visit(unit->GetHex());
        for (const Combat* unit : combat.defenders) visit(unit->GetHex());
    }
}

}  // namespace

void VXLogicalLayer::PerformShock() {
    Post(msg::StartCombat);
    pendingCompletions.Clear();
    advances.Clear();
    pursuits.Clear();
    if (pendingCombats.IsEmpty()) {
        Post(msg::CombatDone);
        return;
    }
    const bool fit = WillCombatsFit(pendingCombats);
    // The query delivers the posts queued before it: a unit eliminated meanwhile may have taken the last
    // combat away, and the shock phase then ends with none.
    if (pendingCombats.IsEmpty()) {
        Post(msg::CombatDone);
        return;
    }
    if (fit) {
        combatsGrouped = 0;
        CenterOnCombats(pendingCombats);
        // So does the centring.
        if (pendingCombats.IsEmpty()) {
            Post(msg::CombatDone);
            return;
        }
        Post(msg::RemoveAllBattleArrows);
        combatCounter = 0;
        CombatStruct combat;
        while (pendingCombats.TakeFirst(combat)) ResolveCombat(combat);
        return;
    }

    combatsGrouped = 1;
    CombatStruct first;
    while (pendingCombats.TakeFirst(first)) {
        List<CombatStruct> group;
        group.Append(first);
        // The rest are tried in order: each one that still lets the group fit joins it; the others wait.
        List<CombatStruct> waiting;
        CombatStruct next;
        while (pendingCombats.TakeFirst(next)) {
            group.Append(next);
            if (!WillCombatsFit(group)) {
                group.RemoveLast();
                waiting.Append(next);
            }
        }
        pendingCombats = waiting;
        combatGroups.Append(group);
    }
    List<CombatStruct> firstGroup;
    combatGroups.PeekFirst(firstGroup);
    CenterOnCombats(firstGroup);
    Post(msg::RemoveAllBattleArrows);
    combatCounter = 0;
    ResolveNextCombatGroup();
}

bool VXLogicalLayer::WillCombatsFit(const List<CombatStruct>& combats) {
    // A corner moves only to a point at least as far out on both coordinates, so the corners found depend on
    // the order of the units; each is the position of some unit.
    GridPoint a{999, 999};
    GridPoint b{-1, 999};
    GridPoint c{999, -1};
    GridPoint d{-1, -1};
    ForEachUnitHex(combats, [&](int16_t hex) {
        const GridPoint p = PointOf(hex);
        if (p.column <= a.column && p.row <= a.row) a = p;
        if (p.column >= b.column && p.row <= b.row) b = p;
        if (p.column <= c.column && p.row >= c.row) c = p;
        if (p.column >= d.column && p.row >= d.row) d = p;
    });
    // Headless, or with no map window the active child, nobody answers: the combats are then shown as one.
    return Query(msg::WillCombatFit, WillCombatFitStruct(HexOf(c), HexOf(a), HexOf(d), HexOf(b)))
               .value_or(1) != 0;
}

void VXLogicalLayer::CenterOnCombats(const List<CombatStruct>& combats) {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t count = 0;
    ForEachUnitHex(combats, [&](int16_t hex) {
        const GridPoint p = PointOf(hex);
        columns += p.column;
        rows += p.row;
        ++count;
    });
    if (count == 0) return;
    static_cast<void>(
        Query(msg::CombatCenterOnRegion, static_cast<short>((columns / count) * 100 + rows / count)));
}

void VXLogicalLayer::ResolveNextCombatGroup() {
    List<CombatStruct> group;
    if (!combatGroups.TakeFirst(group)) return;
    advances.Clear();
    pursuits.Clear();
    CombatStruct combat;
    while (group.TakeFirst(combat)) ResolveCombat(combat);
}

void VXLogicalLayer::HandleSomeCombatDone() {
    if (combatsGrouped == 0 || combatGroups.IsEmpty()) {
        Post(msg::CombatDone);
        return;
    }
    List<CombatStruct> next;
    combatGroups.PeekFirst(next);
    CenterOnCombats(next);
    ResolveNextCombatGroup();
}

void VXLogicalLayer::StoreCombatResult(const SingleCombatResult& result) {
    combatResults.Append(result);
}
