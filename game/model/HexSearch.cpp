// The hex map's movement searches (flood fills of one unit and of a group in formation) and the terrain
// price of a step. The scratch they share is sized by the map reader and reused by every search.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "framework/bus/Utils.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/model/VXUnit.h"

namespace {

// Marks an entry taken out of the result under construction (no 16-bit hex number can equal it).
constexpr int32_t kRemoved = std::numeric_limits<int32_t>::min();

// The entries of a region's neighbour table that lead across a hexside, 3 and 7 not among them.
// Their order decides the order in which hexes are reached, and so the order of the result lists.
constexpr int16_t kNeighbourDirections[6] = {8, 1, 2, 4, 5, 6};

// Points left after a step, kept within 16 bits.
int16_t PointsLeft(int32_t had, int32_t cost) {
    // Subtracted in 32 bits, so two 16-bit operands cannot overflow: 3 points less a cost of 99
    // gives -96. StepCostAcross passes a cost of 0 to use the clamp alone.
    const int32_t left = had - cost;
    return static_cast<int16_t>(
        std::clamp<int32_t>(left, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Marks a search as running for its scope; a search started inside another one is refused, since they share
// one scratch.
class SearchScope {
  public:
    // Both members are set from the flag before the body raises it, so entered tells whether this
    // scope was the first. A refused scope is still constructed, so each search has to test
    // Entered() and return before it touches the scratch.
    explicit SearchScope(int16_t& runningFlag) : running(runningFlag), entered(runningFlag == 0) {
        if (entered)
            running = 1;
        else
            Assert(0, "A search of the hex map was started inside another one", SourceName(__FILE__),
                   __LINE__);
    }
    // A refused scope leaves the flag alone. Clearing it here would end the outer search's claim
    // while that search still runs, and would also stop KeepForSearch from keeping answers for it.
    ~SearchScope() {
        if (entered) running = 0;
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
    bool Entered() const { return entered; }

  private:
    int16_t& running;
    bool entered;
};

// The first occupant of a hex as the unit that moves. The occupant lists hold const pointers so that
// queries cannot change units; units themselves are never const objects.
VXUnit* MovingUnit(const List<const VXUnit*>& occupants) {
    // An empty hex gives null, so a search may run without a moving unit; the searches test for
    // null before asking whether it is a two-hex unit.
    const VXUnit* first = nullptr;
    if (!occupants.PeekFirst(first)) return nullptr;
    return const_cast<VXUnit*>(first);
}

}  // namespace

// Prices each step at one point whatever the terrain or the unit. FindHexesAtExactCost also
// compares against this function's address to choose its shortcut, so another function with the
// same body would not get it.
int16_t UnitStepCost(int16_t, int16_t, VXLogicalLandscape*, VXUnit*) {
    return 1;
}

// An entry counts when its stamp is that of the running search; older entries read as -1, meaning
// not reached. That spares clearing the whole array before each search. The index is not checked
// here, so callers pass one that is on the map.
int16_t VXLogicalLandscape::BestRemaining(int16_t index) const {
    const auto at = static_cast<std::size_t>(index);
    return bestStamp[at] == searchStamp ? bestRemaining[at] : -1;
}

// Stamp and points are written together, since points under an old stamp would read as not
// reached. The flood fills store points left here, while WalkRings stores the distance from the
// start.
void VXLogicalLandscape::SetBestRemaining(int16_t index, int16_t points) {
    const auto at = static_cast<std::size_t>(index);
    bestStamp[at] = searchStamp;
    bestRemaining[at] = points;
}

void VXLogicalLandscape::BeginSearch() {
    // Raising the stamp makes the marks and kept zone answers of earlier searches stale at once.
    // When the counter comes round to 0, old stamps could match again, so they are all wiped and
    // counting restarts at 1, which leaves 0 to mean never used.
    if (++searchStamp == 0) {
        std::fill(bestStamp.begin(), bestStamp.end(), 0);
        std::fill(expandedStamp.begin(), expandedStamp.end(), 0);
        for (auto& kept : zoneAnswers) kept.stamp = 0;
        for (auto& kept : adjacencyAnswers) kept.stamp = 0;
        searchStamp = 1;
    }
    BeginResult();
}

// The result has a stamp of its own, so that WalkRings can start a new list for each ring while
// the marks of the hexes reached stay valid. Result slots and second-hex slots share this stamp
// and go stale together.
void VXLogicalLandscape::BeginResult() {
    if (++resultStamp == 0) {
        for (auto& slot : resultSlots) slot.stamp = 0;
        for (auto& slot : secondSlots) slot.stamp = 0;
        resultStamp = 1;
    }
    resultOrder.clear();
}

// Takes over what the caller's list already holds, so a search adds to it rather than replacing
// it. This has to come after BeginSearch, which empties resultOrder.
void VXLogicalLandscape::SeedResult(const List<short>& result) {
    for (short hex : result) ResultAppend(hex);
}

// A hex that was removed keeps its slot with a count of 0, so the stamp alone would not show that
// it is still listed.
int16_t VXLogicalLandscape::ResultContains(int16_t hex) const {
    const int16_t index = IndexOf(hex);
    if (index < 0) return 0;
    const ResultSlot& slot = resultSlots[static_cast<std::size_t>(index)];
    return slot.stamp == resultStamp && slot.count > 0;
}

void VXLogicalLandscape::ResultAppend(int16_t hex) {
    // Taken before the push, so it is the index of the new entry. The slot keeps the position of
    // the first listing and counts the rest: a hex appended at positions 4 and 9 has position 4
    // and count 2.
    const auto position = static_cast<int32_t>(resultOrder.size());
    resultOrder.push_back(hex);
    const int16_t index = IndexOf(hex);
    // A hex off the map stays in the order but gets no slot, so ResultContains answers 0 for it
    // and ResultRemove cannot take it out.
    if (index < 0) return;
    ResultSlot& slot = resultSlots[static_cast<std::size_t>(index)];
    if (slot.stamp != resultStamp) slot = ResultSlot{resultStamp, -1, 0};
    if (slot.count++ == 0) slot.position = position;
}

void VXLogicalLandscape::ResultRemove(int16_t hex) {
    const int16_t index = IndexOf(hex);
    if (index < 0) return;
    ResultSlot& slot = resultSlots[static_cast<std::size_t>(index)];
    if (slot.stamp != resultStamp || slot.count == 0) return;
    // The entry is overwritten instead of erased, because erasing would shift the later entries
    // and spoil the positions held in their slots. FlushResult leaves the marked entries out.
    resultOrder[static_cast<std::size_t>(slot.position)] = kRemoved;
    if (--slot.count == 0) return;
    // Only a result that came in with the hex listed twice gets here.
    auto next = std::find(resultOrder.begin() + slot.position + 1, resultOrder.end(), hex);
    // The slot moves on to the next listing. With a hex at positions 2 and 5, the first removal
    // marks 2 and sets the position to 5, so that a second removal marks the right entry.
    slot.position = static_cast<int32_t>(next - resultOrder.begin());
}

// Replaces the caller's list with the order built here. Nothing is lost by the Clear as long as
// SeedResult copied the earlier content first.
void VXLogicalLandscape::FlushResult(List<short>& result) {
    result.Clear();
    for (int32_t hex : resultOrder)
        if (hex != kRemoved) result.Append(static_cast<short>(hex));
}

// Counts how often each hex stands in the caller's second-hex list, so that AcceptStep can test
// membership without scanning it. The position in these slots is not used. A null list means that
// the caller does not want second hexes.
void VXLogicalLandscape::SeedSecondHexes(const List<short>* secondHexes) {
    if (!secondHexes) return;
    for (short hex : *secondHexes) {
        const int16_t index = IndexOf(hex);
        if (index < 0) continue;
        ResultSlot& slot = secondSlots[static_cast<std::size_t>(index)];
        if (slot.stamp != resultStamp) slot = ResultSlot{resultStamp, -1, 0};
        ++slot.count;
    }
}

// Renews a stale slot before handing it out, so its count can be trusted to belong to the present
// result. Whoever changes the list through the slot has to change the count with it; null stands
// for a hex off the map.
VXLogicalLandscape::ResultSlot* VXLogicalLandscape::SecondListed(int16_t hex) {
    const int16_t index = IndexOf(hex);
    if (index < 0) return nullptr;
    ResultSlot& slot = secondSlots[static_cast<std::size_t>(index)];
    if (slot.stamp != resultStamp) slot = ResultSlot{resultStamp, -1, 0};
    return &slot;
}

// Lists a hex just reached and, for a two-hex unit, the hex its second half covers there, which
// goes to the end. With 10 and 11 listed, reaching 20 with second hex 21 gives 10, 11, 20, 21;
// reaching 30 with second hex 20 then gives 10, 11, 21, 30, 20. With toEnd set, the reached hex
// itself moves to the end as well.
void VXLogicalLandscape::AcceptStep(VXUnit* twoHexUnit, int16_t n, bool toEnd, List<short>* secondHexes) {
    if (toEnd) ResultRemove(n);
    if (secondHexes) {
        ResultSlot* slot = SecondListed(n);
        // The hex is now reached in its own right, so it no longer belongs among those covered
        // just by a second half.
        if (slot && slot->count > 0) {
            secondHexes->Remove(n);
            --slot->count;
        }
    }
    if (!ResultContains(n)) ResultAppend(n);
    if (!twoHexUnit) return;
    const int16_t second = twoHexUnit->RightNeighbour(n);
    if (second == -1) return;
    // Asked before the hex is appended below; afterwards it would be in the result each time, and
    // no second hex would ever be noted.
    if (secondHexes && !ResultContains(second)) {
        secondHexes->Append(second);
        if (ResultSlot* slot = SecondListed(second)) ++slot->count;
    }
    ResultRemove(second);
    ResultAppend(second);
}

// Calls visit once for each distance from 1 to limit, also when a ring has no hexes and the list
// holds the start hexes alone; visit ends the walk by answering false. The list is one buffer
// refilled for each ring, so visit must copy what it wants to keep. The search flag is up during
// the call, so visit cannot start another search.
void VXLogicalLandscape::WalkRings(int16_t start, int16_t limit,
                                   const std::function<bool(const std::vector<int16_t>&, int16_t)>& visit) {
    const int16_t startIndex = IndexOf(start);
    if (startIndex < 0 || !visit) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    VXUnit* unit = MovingUnit(occupants[static_cast<std::size_t>(startIndex)]);
    VXUnit* twoHexUnit = unit != nullptr && unit->IsTwoHex() ? unit : nullptr;
    const int16_t startSecond = twoHexUnit ? twoHexUnit->RightNeighbour(start) : int16_t{-1};

    // One breadth-first walk: the queue holds the rings one after the other, and a hex is marked when it is
    // first reached, which is where a search of one point a step would reach it first.
    BeginSearch();
    searchQueue.clear();
    searchQueue.push_back({startIndex, 0});
    SetBestRemaining(startIndex, 0);
    std::size_t ringBegin = 0;
    for (int16_t distance = 1; distance <= limit; ++distance) {
        // Fixed before the loop, because the queue grows inside it. Away from the rim the start is
        // entry 0, ring 1 fills entries 1 to 6 and ring 2 fills 7 to 18, so the ring for distance
        // 2 expands entries 1 up to, but not including, 7.
        const std::size_t ringEnd = searchQueue.size();
        for (std::size_t head = ringBegin; head < ringEnd; ++head) {
            const int16_t* around = NeighbourIndexes(searchQueue[head].index);
            for (int16_t direction : kNeighbourDirections) {
                const int16_t next = around[direction];
                // Every hex reached has 0 or more: the stamp alone says whether it was.
                if (next < 0 || bestStamp[static_cast<std::size_t>(next)] == searchStamp) continue;
                SetBestRemaining(next, distance);
                searchQueue.push_back({next, distance});
            }
        }
        ringBegin = ringEnd;

        // The ring as that search lists it: the start hexes first, then each hex reached, a two-hex unit's
        // second hex at each moved to the end.
        ringHexes.clear();
        if (!twoHexUnit) {
            ringHexes.push_back(start);
            for (std::size_t at = ringBegin; at < searchQueue.size(); ++at)
                ringHexes.push_back(HexAt(searchQueue[at].index));
        } else {
            // Starts the list afresh without a new search stamp; BeginSearch here would forget the
            // hexes reached and let the walk turn back.
            BeginResult();
            ResultAppend(start);
            if (startSecond != -1) ResultAppend(startSecond);
            for (std::size_t at = ringBegin; at < searchQueue.size(); ++at)
                AcceptStep(twoHexUnit, HexAt(searchQueue[at].index), false, nullptr);
            for (int32_t hex : resultOrder)
                if (hex != kRemoved) ringHexes.push_back(static_cast<int16_t>(hex));
        }
        if (!visit(ringHexes, distance)) return;
    }
}

// Keeps the caller's order, which settles the order in which hexes are found. The list is shared
// by the searches, so it is filled after the search scope has been entered.
void VXLogicalLandscape::SetSearchDirections(const List<DIRECTION>& directions) {
    searchDirections.clear();
    // A direction outside the ten neighbour entries leads nowhere: the search never steps that way.
    for (DIRECTION direction : directions)
        if (direction >= 0 && direction < LogicalRegion::kMaxNeighbours)
            searchDirections.push_back(static_cast<int16_t>(direction));
}

// The unit standing first on the start hex is taken as the mover; on an empty hex it is null, and
// the cost function is called with null.
void VXLogicalLandscape::FloodFill(List<short>& result, const List<DIRECTION>& directions, int16_t start,
                                   int16_t points, int16_t mode, StepCostFunction cost,
                                   List<List<short>>* paths, List<short>* secondHexes) {
    const int16_t startIndex = IndexOf(start);
    if (startIndex < 0) return;
    FloodFillAs(MovingUnit(occupants[static_cast<std::size_t>(startIndex)]), result, directions, start,
                points, mode, cost, paths, secondHexes);
}

// The mover comes from the caller, so a step can be priced for a unit that does not stand on the
// start hex. A start off the map, a missing cost function or a search already running leaves the
// result as it was.
void VXLogicalLandscape::FloodFillAs(VXUnit* mover, List<short>& result, const List<DIRECTION>& directions,
                                     int16_t start, int16_t points, int16_t mode, StepCostFunction cost,
                                     List<List<short>>* paths, List<short>* secondHexes) {
    if (IndexOf(start) < 0 || !cost) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    SetSearchDirections(directions);
    RunFloodFill(mover, result, start, points, mode, cost, paths, secondHexes);
}

void VXLogicalLandscape::FindHexesAtExactCost(List<short>& result, int16_t start, int16_t points,
                                              StepCostFunction cost) {
    if (IndexOf(start) < 0 || !cost) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    VXUnit* mover = MovingUnit(occupants[static_cast<std::size_t>(IndexOf(start))]);
    // With one point and one point a step, the answer is the start and its neighbours, so the
    // queue is not needed. Another cost function may forbid a neighbour or ask more for it and
    // takes the full search.
    if (points == 1 && cost == UnitStepCost) {
        ListFirstRing(mover, result, start);
        return;
    }
    searchDirections.assign(std::begin(kNeighbourDirections), std::end(kNeighbourDirections));
    RunFloodFill(mover, result, start, points, 0, cost, nullptr, nullptr);
}

void VXLogicalLandscape::ListFirstRing(VXUnit* unit, List<short>& result, int16_t start) {
    // What the search lists: the start (and a two-hex unit's second hex), then each neighbour in the order
    // of the search's directions, a two-hex unit's second hex at it moved to the end. Nothing beyond the
    // first ring costs exactly one point.
    BeginSearch();
    SeedResult(result);
    VXUnit* twoHexUnit = unit != nullptr && unit->IsTwoHex() ? unit : nullptr;
    ResultAppend(start);
    const int16_t startSecond = twoHexUnit ? twoHexUnit->RightNeighbour(start) : int16_t{-1};
    if (startSecond != -1) ResultAppend(startSecond);
    const int16_t* around = NeighbourIndexes(IndexOf(start));
    for (int16_t direction : kNeighbourDirections) {
        const int16_t index = around[direction];
        if (index >= 0) AcceptStep(twoHexUnit, HexAt(index), false, nullptr);
    }
    FlushResult(result);
}

// Lists the start and the hexes that can be entered with 0 or more points left. With 2 points at
// one a step, rings 1 and 2 leave 1 and 0 and are listed; ring 3 would leave -1.
void VXLogicalLandscape::FindReachableHexes(List<short>& result, int16_t start, int16_t points,
                                            StepCostFunction cost) {
    if (IndexOf(start) < 0 || !cost) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    searchDirections.assign(std::begin(kNeighbourDirections), std::end(kNeighbourDirections));
    RunFloodFill(MovingUnit(occupants[static_cast<std::size_t>(IndexOf(start))]), result, start, points, 1,
                 cost, nullptr, nullptr);
}

bool VXLogicalLandscape::ExpandsAnew(int16_t index, int16_t points) {
    // A hex is expanded with the best points it has when its entry comes up; an entry queued before an
    // improvement that was already expanded with it would repeat every step and find nothing new (a step's
    // price depends on the two hexes only).
    const auto at = static_cast<std::size_t>(index);
    // If a hex is queued with 2 points and improved to 4 before its turn, its first entry expands
    // it with 4 and the second is dropped here. A later improvement to 5 differs from the points
    // noted and expands it again.
    if (expandedStamp[at] == searchStamp && expandedPoints[at] == points) return false;
    expandedStamp[at] = searchStamp;
    expandedPoints[at] = points;
    return true;
}

// Spreads points outward at the climb price, without entering a hex whose first occupant is an
// enemy of side. A hex in an enemy zone can be reached and listed, but may not pass the points on;
// the start hex falls under the same rule.
void VXLogicalLandscape::FindCommandArea(List<short>& result, const List<DIRECTION>& directions,
                                         int16_t start, int16_t points, int32_t side) {
    const int16_t startIndex = IndexOf(start);
    if (startIndex < 0) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    SetSearchDirections(directions);
    BeginSearch();
    SeedResult(result);
    ResultAppend(start);
    SetBestRemaining(startIndex, points);
    searchQueue.clear();
    searchQueue.push_back({startIndex, points});
    for (std::size_t head = 0; head < searchQueue.size(); ++head) {
        const int16_t hereIndex = searchQueue[head].index;
        const int16_t here = BestRemaining(hereIndex);
        if (!ExpandsAnew(hereIndex, here)) continue;
        // Command passes out of an enemy's zone only through a friend standing first there.
        const int16_t hereHex = HexAt(hereIndex);
        if (IsInEnemyZone(hereHex, side)) {
            const VXUnit* first = FirstAt(hereIndex);
            if (!first || first->IsEnemyOf(side)) continue;
        }
        const int16_t* around = NeighbourIndexes(hereIndex);
        for (int16_t direction : searchDirections) {
            const int16_t nIndex = around[direction];
            if (nIndex < 0) continue;
            const VXUnit* first = FirstAt(nIndex);
            if (first && first->IsEnemyOf(side)) continue;
            const int16_t n = HexAt(nIndex);
            // Goes before the price is asked, so that StepEntry can recognise the step and need
            // not look for its direction again.
            HoldStep(hereIndex, hereHex, n, direction);
            const int16_t c = GetClimbStepCost(hereHex, n);
            if (c == -1) continue;
            const int16_t left = PointsLeft(here, c);
            const int16_t best = BestRemaining(nIndex);
            // A first arrival lists the hex, unless the caller's list had it already. A better
            // arrival later, say with 3 points where 1 was noted, just raises the mark and queues
            // the hex again.
            if (left >= 0 && best == -1 && !ResultContains(n)) ResultAppend(n);
            if (left > best) {
                SetBestRemaining(nIndex, left);
                searchQueue.push_back({nIndex, left});
            }
        }
    }
    FlushResult(result);
}

// Without paths, each hex keeps its best points and is expanded again when they improve. With
// paths, each route is followed by itself, with no pruning by best points. Mode 0 accepts arrivals
// that leave exactly 0 points, other modes those that leave 0 or more. The caller has to hold the
// search scope and to have filled searchDirections.
void VXLogicalLandscape::RunFloodFill(VXUnit* unit, List<short>& result, int16_t start, int16_t points,
                                      int16_t mode, StepCostFunction cost, List<List<short>>* paths,
                                      List<short>* secondHexes) {
    BeginSearch();
    SeedResult(result);
    SeedSecondHexes(secondHexes);

    const int16_t startIndex = IndexOf(start);
    const bool twoHex = unit != nullptr && unit->IsTwoHex();
    ResultAppend(start);
    // At the map's rim a two-hex unit's second hex may be off the map: the search lists no hex for it.
    const int16_t startSecond = twoHex ? unit->RightNeighbour(start) : -1;
    if (startSecond != -1) ResultAppend(startSecond);
    SetBestRemaining(startIndex, points);

    auto accept = [&](int16_t n) { AcceptStep(twoHex ? unit : nullptr, n, paths != nullptr, secondHexes); };
    auto hexAt = [this](int16_t index) { return HexAt(index); };

    if (!paths) {
        searchQueue.clear();
        searchQueue.push_back({startIndex, points});
        for (std::size_t head = 0; head < searchQueue.size(); ++head) {
            const int16_t hereIndex = searchQueue[head].index;
            // The points are read now instead of from the queue entry, as the hex may have
            // improved since it was queued.
            const int16_t points = BestRemaining(hereIndex);
            if (!ExpandsAnew(hereIndex, points)) continue;
            const int16_t here = hexAt(hereIndex);
            const int16_t* around = NeighbourIndexes(hereIndex);
            for (int16_t direction : searchDirections) {
                const int16_t nIndex = around[direction];
                if (nIndex < 0) continue;
                const int16_t n = hexAt(nIndex);
                HoldStep(hereIndex, here, n, direction);
                const int16_t c = cost(here, n, this, unit);
                if (c == -1) continue;
                const int16_t left = PointsLeft(points, c);
                const int16_t best = BestRemaining(nIndex);
                // Only the first arrival is judged. In mode 0, a hex first reached with 1 point
                // left is not listed, even if a dearer route would leave exactly 0.
                if ((mode == 0 ? left == 0 : left >= 0) && best == -1) accept(n);
                // Must stay a strict comparison: an equal arrival would be queued too, and steps
                // of cost 0 could then go round in circles. As an unreached hex reads -1, a step
                // that overspends is not queued either.
                if (left > best) {
                    SetBestRemaining(nIndex, left);
                    searchQueue.push_back({nIndex, left});
                }
            }
        }
    } else {
        // Routes may cross themselves, so the number of them grows fast: 3 points at one a step in
        // six directions give 6 x 6 x 6 = 216 away from the rim. Each step has to cost at least a
        // point, or a route back and forth would not end.
        std::deque<PathStruct> queue;
        auto startPath = std::make_unique<List<short>>();
        startPath->Append(start);
        queue.emplace_back(start, points, std::move(startPath));
        while (!queue.empty()) {
            PathStruct entry = std::move(queue.front());
            queue.pop_front();
            const int16_t entryIndex = IndexOf(entry.hex);
            const int16_t* around = NeighbourIndexes(entryIndex);
            // Stays true while no step from here is accepted; the route walked so far is then
            // recorded as it stands.
            bool deadEnd = true;
            for (int16_t direction : searchDirections) {
                const int16_t nIndex = around[direction];
                if (nIndex < 0) continue;
                const int16_t n = hexAt(nIndex);
                HoldStep(entryIndex, entry.hex, n, direction);
                const int16_t c = cost(entry.hex, n, this, unit);
                if (c == -1) continue;
                const int16_t left = PointsLeft(entry.points, c);
                if (mode == 0 ? left == 0 : left >= 0) {
                    accept(n);
                    deadEnd = false;
                }
                // Each direction extends its own copy, since the entry's path is still needed for
                // the remaining directions and for the dead end.
                auto path = std::make_unique<List<short>>(*entry.path);
                path->Append(n);
                if (left > 0)
                    queue.emplace_back(n, left, std::move(path));
                else
                    paths->Append(*path);
            }
            if (deadEnd) paths->Append(*entry.path);
        }
    }
    FlushResult(result);
}

// Moves the whole group as one rigid formation: each unit takes the same direction and the dearest
// single step is the price for all. The leader's hex therefore fixes the other hexes, and best
// points are kept for it alone. The visitor gets the hex and unit of each place found, a two-hex
// member twice, while the search is still running. With stopAtFirst set, the first place found
// ends the search without a visit.
void VXLogicalLandscape::FloodFillGroup(List<short>& result, const List<DIRECTION>& directions, Group* group,
                                        int16_t allowance, StepCostFunction cost,
                                        const std::function<void(int16_t hex, VXUnit* unit)>& visit,
                                        int16_t stopAtFirst) {
    Leader* leader = group ? group->GetLeader() : nullptr;
    if (!leader || !cost) return;
    const int16_t leaderStart = leader->GetHex();
    const int16_t leaderIndex = IndexOf(leaderStart);
    if (leaderIndex < 0) return;
    SearchScope scope(searchRunning);
    if (!scope.Entered()) return;
    BeginSearch();
    SetSearchDirections(directions);

    // The formation: hexes with a parallel list of units, the leader first, a two-hex member twice.
    std::vector<VXUnit*> units{leader};
    std::vector<int16_t> formations{leaderStart};
    for (VXUnit* member : group->GetUnits()) {
        // Members off the map or routing stay out of the formation, yet their hexes do not block
        // it, because Group::Contains still counts them as members.
        if (!member || !member->IsOnMap() || member->IsRouting()) continue;
        units.push_back(member);
        formations.push_back(member->GetHex());
        if (member->IsTwoHex()) {
            units.push_back(member);
            formations.push_back(member->GetSecondHex());
        }
    }
    const std::size_t members = units.size();
    std::vector<int16_t> moved(members);
    // With an allowance of 1 and no full group move, the group may take one step whatever it
    // costs. A first step at price 3 would leave -2; it is set to 0 below, which lists the place
    // but pays for no further one.
    const bool oneHexGroupMove = allowance == 1 && leader->IsFullGroupMove() == 0;

    result.Append(leaderStart);
    SetBestRemaining(leaderIndex, allowance);
    // The queue of formations is flat: each entry is `members` hexes long.
    for (std::size_t head = 0; head < formations.size(); head += members) {
        for (int16_t direction : searchDirections) {
            bool failed = false;
            bool blocked = false;
            int32_t price = 0;
            for (std::size_t i = 0; i < members && !failed; ++i) {
                const int16_t from = formations[head + i];
                const LogicalRegion* region = GetRegionOfHex(from);
                const int16_t to = region ? region->neighbours[direction] : -1;
                const int16_t toIndex = IndexOf(to);
                const int16_t c = toIndex < 0 ? -1 : cost(from, to, this, units[i]);
                if (c == -1) {
                    failed = true;
                    break;
                }
                price = std::max<int32_t>(price, c);
                moved[i] = to;
                // An outsider blocks the place but does not end the loop: the other units must
                // still be priced and placed, because the group may pass through a place where it
                // cannot stop.
                const VXUnit* first = nullptr;
                if (occupants[static_cast<std::size_t>(toIndex)].PeekFirst(first) && !group->Contains(first))
                    blocked = true;
            }
            if (failed) continue;
            const int16_t newLeader = moved[0];
            const int16_t newIndex = IndexOf(newLeader);
            // The points come from the leader's mark, not from the queue, so a formation queued
            // before an improvement is expanded with the better points.
            int16_t left = PointsLeft(BestRemaining(IndexOf(formations[head])), price);
            if (oneHexGroupMove && GetHexDistance(newLeader, leaderStart) == 1) left = 0;
            if (!blocked && left >= 0 && BestRemaining(newIndex) == -1) {
                result.Append(newLeader);
                if (stopAtFirst) return;
                if (visit)
                    for (std::size_t i = 0; i < members; ++i) visit(moved[i], units[i]);
            }
            // Blocked places are marked and queued too, which lets the search continue beyond
            // them. Marking them hides nothing, as the same leader's hex means the same formation
            // and so the same outsiders.
            if (left > BestRemaining(newIndex)) {
                SetBestRemaining(newIndex, left);
                formations.insert(formations.end(), moved.begin(), moved.end());
            }
        }
    }
    // The first entries are still the starting formation, since places are added behind them; it
    // is visited last.
    if (!stopAtFirst && visit)
        for (std::size_t i = 0; i < members; ++i) visit(formations[i], units[i]);
}

// Prices each step between neighbours once, in two flat tables indexed by region and direction.
// They are not updated by themselves, so a change to terrain, elevation, hexsides or neighbours
// calls for another run. The step in hand is reset, as it may name a region index of the former
// tables.
void VXLogicalLandscape::FillStepCosts() {
    NoteBoardChange();
    terrainVersion = boardVersion;
    stepInHand = StepInHand{};
    const std::size_t count = regions.size() * LogicalRegion::kMaxNeighbours;
    terrainStepCosts.assign(count, -1);
    climbStepCosts.assign(count, -1);
    // Each region's codes are worked out once here, because a region is the target of a step from
    // each of its neighbours.
    std::vector<uint32_t> codes(regions.size());
    for (std::size_t index = 0; index < regions.size(); ++index) codes[index] = TerrainCodes(*regions[index]);
    for (std::size_t index = 0; index < regions.size(); ++index) {
        const LogicalRegion& region = *regions[index];
        for (int16_t direction = 1; direction <= 8; ++direction) {
            const int16_t to = region.neighbours[direction];
            // Only the first entry naming a neighbour is ever looked up.
            if (!IsMapHex(to) || StepDirection(static_cast<int16_t>(index), to) != direction) continue;
            const auto toIndex = static_cast<std::size_t>(IndexOf(to));
            const LogicalRegion& target = *regions[toIndex];
            const std::size_t at =
                index * LogicalRegion::kMaxNeighbours + static_cast<std::size_t>(direction);
            terrainStepCosts[at] = StepCostAcross(region, codes[index], target, codes[toIndex], direction);
            climbStepCosts[at] = ClimbStepCostAcross(region, target, direction);
        }
    }
}

// Answers the place of a step in both price tables, or -1 when they are empty, a hex is off the
// map or the two are not neighbours. At ten entries a region, region index 12 and direction 4 give
// 124.
std::ptrdiff_t VXLogicalLandscape::StepEntry(int16_t from, int16_t to) const {
    // The six hexside entries name six different neighbours, so the entry a search stepped through is the
    // one the tables keep for that neighbour; the others name the hex itself or nothing.
    if (from == stepInHand.from && to == stepInHand.to && !terrainStepCosts.empty()) {
        const int16_t direction = stepInHand.direction;
        if (direction >= 1 && direction <= 8 && direction != 3 && direction != 7)
            return static_cast<std::ptrdiff_t>(stepInHand.index) * LogicalRegion::kMaxNeighbours + direction;
    }
    const int16_t index = IndexOf(from);
    if (index < 0 || !IsMapHex(to) || terrainStepCosts.empty()) return -1;
    const int16_t direction = StepDirection(index, to);
    if (direction == 0) return -1;
    return static_cast<std::ptrdiff_t>(index) * LogicalRegion::kMaxNeighbours + direction;
}

// A negative entry means that the table has no such step, not that the step is forbidden; the
// price is then computed directly. A forbidden step has an entry whose price is -1.
int16_t VXLogicalLandscape::GetStepCost(int16_t from, int16_t to) const {
    const std::ptrdiff_t entry = StepEntry(from, to);
    return entry < 0 ? ComputeStepCost(from, to) : terrainStepCosts[static_cast<std::size_t>(entry)];
}

int16_t VXLogicalLandscape::GetClimbStepCost(int16_t from, int16_t to) const {
    const std::ptrdiff_t entry = StepEntry(from, to);
    return entry < 0 ? ComputeClimbStepCost(from, to) : climbStepCosts[static_cast<std::size_t>(entry)];
}

int16_t VXLogicalLandscape::ComputeClimbStepCost(int16_t from, int16_t to) const {
    const LogicalRegion* source = GetRegionOfHex(from);
    const LogicalRegion* target = GetRegionOfHex(to);
    if (!source || !target) return -1;
    return ClimbStepCostAcross(*source, *target, SideTowards(*source, to));
}

// Two map hexes that are not neighbours still get a price: SideTowards answers 0, and terrain and
// elevation count without any hexside.
int16_t VXLogicalLandscape::ComputeStepCost(int16_t from, int16_t to) const {
    const LogicalRegion* source = GetRegionOfHex(from);
    const LogicalRegion* target = GetRegionOfHex(to);
    if (!source || !target) return -1;
    return StepCostAcross(*source, TerrainCodes(*source), *target, TerrainCodes(*target),
                          SideTowards(*source, to));
}

int16_t VXLogicalLandscape::SideTowards(const LogicalRegion& source, int16_t to) {
    for (int16_t direction = 1; direction <= 8; ++direction)
        if (source.neighbours[direction] == to) return direction;
    return 0;
}

// Packs the codes into one bit each, so that a test for several terrains is a single mask: codes 3
// and 12 give 8 + 4096 = 4104. The range check keeps other values out of the shift.
uint32_t VXLogicalLandscape::TerrainCodes(const LogicalRegion& region) {
    uint32_t codes = 0;
    for (int16_t code : region.terrain)
        if (code >= 0 && code < 16) codes |= 1u << code;
    return codes;
}

// Prices a step by elevation alone: level ground costs 1, one level 2, and two or more cannot be
// climbed. Elevations below 1 count as 1, so going from 0 to 2 is a rise of 1 and costs 2. Hexside
// code 20, model::kImpassable, forbids the step whatever the heights.
int16_t VXLogicalLandscape::ClimbStepCostAcross(const LogicalRegion& source, const LogicalRegion& target,
                                                int16_t side) {
    if (side != 0 && source.hexsides.Test(side, FeatureBit(20))) return -1;
    const int32_t a = std::max<int32_t>(source.position.z, 1);
    const int32_t b = std::max<int32_t>(target.position.z, 1);
    const int32_t rise = std::abs(b - a);
    return rise < 2 ? static_cast<int16_t>(rise + 1) : int16_t{-1};
}

int16_t VXLogicalLandscape::StepCostAcross(const LogicalRegion& source, uint32_t sourceCodes,
                                           const LogicalRegion& target, uint32_t targetCodes, int16_t side) {
    constexpr uint32_t kRoad = 1u << 12, kBerm = 1u << 4;
    // Road to road is settled before anything else, so walls, rivers, ditches and slopes on the
    // way add nothing.
    if ((sourceCodes & kRoad) && (targetCodes & kRoad)) return 1;

    // The dearest of the terrain entered (codes 1, 3 and 5 cost 2, any other 1) or 99 across a wall, plus a
    // point across a minor river, one across a ditch (two into a berm from outside it) and the change of
    // elevation.
    constexpr uint32_t kDearTerrain = (1u << 1) | (1u << 3) | (1u << 5);
    // From level 1 into terrain code 3 at level 3 across a minor river, the minimum is 2 and the
    // additions are 1 and 2, which makes 5. A wall replaces the terrain price with 99 but remains
    // a price, not the -1 of a forbidden step.
    int32_t minimum = (targetCodes & kDearTerrain) ? 2 : 1, addition = 0;
    if (side != 0) {
        const HexsideFlags& crossed = source.hexsides;
        if (crossed.Test(side, FeatureBit(11))) minimum = 99;
        if (crossed.Test(side, FeatureBit(6))) addition += 1;
        if (crossed.Test(side, FeatureBit(4)))
            addition += !(sourceCodes & kBerm) && (targetCodes & kBerm) ? 2 : 1;
    }
    // Here just an elevation of 0 is raised to 1; a negative one is used as it is, unlike in
    // ClimbStepCostAcross.
    const int32_t fromLevel = source.position.z == 0 ? 1 : source.position.z;
    const int32_t toLevel = target.position.z == 0 ? 1 : target.position.z;
    addition += std::abs(fromLevel - toLevel);
    return PointsLeft(minimum + addition, 0);
}
