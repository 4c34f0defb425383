// The battlefield's hex map: the map file, the grid with its terrain and hexside features, occupancy, locks,
// zones of control, the hex map's bus handlers and the movement searches. The units themselves live
// elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"
#include "framework/landscape/Direction.h"
#include "framework/landscape/LogicalLandscape.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/BattleLife.h"

class VXUnit;
class Group;
class VXLogicalLandscape;

// The price of one step from `from` into the neighbouring hex `to` for `unit` (which may be null); -1 forbids
// the step, any other price is at least 1 (a free step would let a search that records paths run forever).
// Searches call it once per candidate step.
using StepCostFunction = int16_t (*)(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit);

// A step cost of 1 everywhere: searches with it count hexes.
int16_t UnitStepCost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit);

// One entry of a search that records paths: the hex reached, the points left there and the path to it (owned;
// a copy copies the path). Equal when hex, points and paths are equal.
struct PathStruct {
    PathStruct() = default;
    PathStruct(int16_t hex, int16_t points, std::unique_ptr<List<short>> path);
    PathStruct(const PathStruct& other);
    PathStruct& operator=(const PathStruct& other);
    PathStruct(PathStruct&&) noexcept = default;
    PathStruct& operator=(PathStruct&&) noexcept = default;
    ~PathStruct() = default;
    bool operator==(const PathStruct& other) const;

    int16_t hex = -1;
    int16_t points = 0;
    std::unique_ptr<List<short>> path;
};

// Hex numbers are column x 100 + row. Odd columns sit half a hex lower, and their last row is a half hex: a
// region of the map (a map hex) that is not inside the map. Every operation taking a hex number checks it
// first: queries answer their "nothing" value (0, -1, null, an empty list) and handlers do nothing.
class VXLogicalLandscape : public model::BattleHandlers<LogicalLandscape> {
  public:
    // Named in the failure box of a handler that receives the wrong payload.
    static constexpr const char* kSourceName = "VXLGLND";

    VXLogicalLandscape();
    ~VXLogicalLandscape() override;
    void RegisterHandlers() override;
    // Region index order is row by row; -1 / null for an index or hex that is not on the map.
    int16_t IndexToHex(int16_t index) const override;
    int16_t HexToIndex(int16_t hex) const override;
    // Inline, and final so that calls through the map need no virtual call: the searches and the rules ask
    // it at every step.
    LogicalRegion* GetRegionOfHex(int16_t hex) const final {
        const int16_t index = IndexOf(hex);
        return index < 0 ? nullptr : regions[static_cast<std::size_t>(index)].get();
    }
    // As the landscape's, without its virtual call.
    int16_t GetNeighbourHex(int16_t hex, int16_t direction) const {
        if (direction < 0 || direction >= LogicalRegion::kMaxNeighbours) return -1;
        const LogicalRegion* region = GetRegionOfHex(hex);
        return region ? region->neighbours[direction] : int16_t{-1};
    }

    // Reads a map file (Windows-style paths accepted) and replaces the map. A missing or damaged file answers
    // 0 with the map unchanged and shows nothing (the caller names it to the player); 1 on success.
    [[nodiscard]] int16_t LoadMap(const std::string& path);
    // The hex's point on the grid of the map file's cells; (0, 0) for a bad hex.
    Point GetGridPoint(int16_t hex) const;
    // ((x - 2) div 2) x 100 + (y - 2) div 4, truncating toward zero: the inverse of GetGridPoint on grid
    // points. Points off the map give numbers that are no map hex.
    int16_t HexAtGridPoint(int16_t x, int16_t y) const;
    int16_t HexAtGridPoint(Point point) const;
    // A map hex that is not the half hex at the foot of an odd column.
    int16_t IsInsideMap(int16_t hex) const;
    // A region of the map, half hexes included.
    int16_t IsMapHex(int16_t hex) const { return hex >= 0 && hex / 100 < size.x && hex % 100 < size.y; }
    // 1 when one of the six neighbours is missing (a hex at the map's rim).
    int16_t HasMissingNeighbour(int16_t hex) const;
    // Empties `list`, then lists the hexes along edge 1 (top, without hex 0), 3 (right), 5 (bottom) or
    // 7 (left); any other edge leaves it empty.
    void GetEdgeHexes(int16_t edge, List<short>& list) const;
    int16_t HexHasTerrain(int16_t hex, int16_t code) const;
    // Query codes 20 impassable, 6 minor river, 11 wall (the map file's 9 and 11), 4 ditch (the map file's
    // 10); any other code answers 0.
    int16_t HexsideHasFeature(int16_t hex, int16_t direction, int16_t queryCode) const;
    // 0 when the two hexes are not neighbours.
    int16_t HexsideBetweenHasFeature(int16_t hex, int16_t otherHex, int16_t queryCode) const;
    int16_t AllHexsidesHaveFeature(int16_t hex, int16_t queryCode) const;
    // 1 when no unit may be put on the hex: it carries the impassable terrain code (20), or all six of its
    // hexsides are impassable.
    int16_t IsClosedHex(int16_t hex) const;
    // Adds a tower (terrain 14) to the hex; a hex already holding ten codes keeps them.
    void AddTower(int16_t hex);
    int16_t GetHexLabelOffset() const;
    int32_t GetArtValue() const;
    LogicalRegion* GetRegionAt(int16_t index) const;

    int16_t GetDirectionToNeighbour(int16_t from, int16_t to) const;
    int16_t GetHexDistance(int16_t a, int16_t b) const;
    int16_t GetBearing(int16_t from, int16_t to) const;
    int32_t GetTriangleMeasure(int16_t a, int16_t b, int16_t c) const;
    List<short> GetHexLine(int16_t from, int16_t to) const;
    // 1 when `path` starts at `start` and walks over hexes inside the map, each a neighbour of the one before
    // (a path that came with a message is checked so before anything walks it); 0 otherwise, and for an empty
    // path.
    int16_t IsPathFrom(int16_t start, const List<short>& path) const;
    DIRECTION GetFacingTowards(int16_t from, int16_t to) const;
    int16_t IsInFacingArc(int16_t from, int16_t to, int32_t facing) const;

    const List<const VXUnit*>& GetUnitsInHex(int16_t hex) const {
        const int16_t index = IndexOf(hex);
        if (index < 0 || static_cast<std::size_t>(index) >= occupants.size()) return Nobody();
        return occupants[static_cast<std::size_t>(index)];
    }
    // The first unit GetUnitsInHex lists, null for an empty hex or one off the map.
    const VXUnit* FirstUnitInHex(int16_t hex) const {
        const int16_t index = IndexOf(hex);
        if (index < 0 || static_cast<std::size_t>(index) >= firstOccupants.size()) return nullptr;
        return firstOccupants[static_cast<std::size_t>(index)];
    }
    void AddUnitToHex(const VXUnit* unit, int16_t hex);
    const VXUnit* RemoveUnitFromHex(const VXUnit* unit, int16_t hex);
    int16_t RemoveUnitNumberFromHex(int16_t unitNumber, int16_t hex);
    int16_t IsHexOccupied(int16_t hex) const;
    int16_t IsEnemyOccupied(int16_t hex, int32_t side) const;
    int16_t IsAdjacentToEnemy(int16_t hex, int32_t side, int16_t leadersOnly) const;
    int16_t IsInEnemyZone(int16_t hex, int32_t side) const;
    int16_t IsThreatened(int16_t hex, int32_t side, VXUnit* unit);
    // A number that changes whenever what a search of the map can see may have changed: a unit put on or
    // taken off a hex, a unit's zone, its rout or its place in play, the terrain's step prices. Numbers are
    // never reused, not even by another map, so an answer kept with the number still holds while it is
    // current.
    uint64_t BoardVersion() const { return boardVersion; }
    void NoteBoardChange();
    // As the board version, for the terrain alone (the map's shape, elevations, terrain and hexsides).
    uint64_t TerrainVersion() const { return terrainVersion; }
    // The number of the search running now, 0 outside a search. Units neither move nor change while a
    // search runs, so a step cost may keep an answer for the rest of the search that has this number.
    uint32_t RunningSearch() const { return searchRunning ? searchStamp : 0; }

    void OnRegionSelected(int16_t hex);
    void OnRegionFlyby(int16_t hex);
    void OnUnitMovement(const LogicalCommandInfo& info);
    void OnUnitRemoved(const UnitLocationStruct& location);
    void OnUnitInserted(const UnitLocationStruct& location);
    ContainerBase* OnLockLocation(const UnitLocationStruct& location);
    void OnUnlockLocation(const UnitLocationStruct& location);
    void SetDeploymentMode(int16_t on);
    void ApplyDeferredPlacements();
    [[nodiscard]] int16_t TryLockLocation(const UnitLocationStruct& location);
    void UnlockLocation(const UnitLocationStruct& location);

    // Breadth-first search from `start` over `directions` with `points` to spend. Mode 0 keeps the hexes
    // reached with exactly no points left, any other mode every hex reached. The start hex (and a two-hex
    // unit's second hex, when it is on the map) are appended to `result` first; no -1 is ever listed. With
    // `paths`, every path is enumerated and each one that ends (spent, overspent or a dead end) is appended;
    // `secondHexes` collects the second hexes a two-hex unit would cover. The moving unit is the first
    // occupant of `start` (FloodFillAs names it). Searches must not nest: a step cost function must not start
    // another search.
    void FloodFill(List<short>& result, const List<DIRECTION>& directions, int16_t start, int16_t points,
                   int16_t mode, StepCostFunction cost, List<List<short>>* paths = nullptr,
                   List<short>* secondHexes = nullptr);
    // As FloodFill, with the moving unit given: `mover` decides the second-hex positions and is the unit
    // handed to `cost`; null means a one-hex search with no unit.
    void FloodFillAs(VXUnit* mover, List<short>& result, const List<DIRECTION>& directions, int16_t start,
                     int16_t points, int16_t mode, StepCostFunction cost, List<List<short>>* paths = nullptr,
                     List<short>* secondHexes = nullptr);
    void FindHexesAtExactCost(List<short>& result, int16_t start, int16_t points, StepCostFunction cost);
    // The rings of hexes 1, 2, ... `limit` steps from `start` over the six sides, from one walk outward: ring
    // `distance` is listed as FindHexesAtExactCost(start, distance, UnitStepCost) lists it. `visit` sees each
    // ring with its distance and answers whether to walk on; it must not start a search.
    void WalkRings(int16_t start, int16_t limit,
                   const std::function<bool(const std::vector<int16_t>& ring, int16_t distance)>& visit);
    void FindReachableHexes(List<short>& result, int16_t start, int16_t points, StepCostFunction cost);
    // What FloodFillAs lists for a leader of `side` standing at `start` with the leader's command step (no
    // step out of an enemy's zone from a hex without a friend first, none into a hex with an enemy first,
    // otherwise the climb) and `points` to spend over `directions`, in mode 1: his command area. The same
    // search worked out on region indexes, asking about each hex left once.
    void FindCommandArea(List<short>& result, const List<DIRECTION>& directions, int16_t start,
                         int16_t points, int32_t side);
    // Moves the group's whole formation (leader first) step by step; `result` gets the leader's hexes
    // reached. `visit` sees every member at each new formation, or at the start when nothing is reached;
    // with `stopAtFirst` the search ends at the first hex reached.
    void FloodFillGroup(List<short>& result, const List<DIRECTION>& directions, Group* group,
                        int16_t allowance, StepCostFunction cost,
                        const std::function<void(int16_t hex, VXUnit* unit)>& visit, int16_t stopAtFirst);
    // The terrain cost of a step between neighbours (roads, terrain, hexsides, elevation).
    int16_t GetStepCost(int16_t from, int16_t to) const;
    // The price of a climb: one point and one more for a rise of one level (level 0 counts as 1); -1 for a
    // rise of two levels or more, across an impassable hexside, or off the map.
    int16_t GetClimbStepCost(int16_t from, int16_t to) const;

  private:
    // A queued search position without a path: the region index and the points left there.
    struct SearchNode {
        int16_t index;
        int16_t points;
    };
    // Where a hex stands in a list under construction: how often it is listed and its first position;
    // valid only when `stamp` is the running search's.
    struct ResultSlot {
        uint32_t stamp = 0;
        int32_t position = -1;
        int16_t count = 0;
    };

    // What a question about a hex (its side and what is asked, as one number) was answered in the search of
    // `stamp`.
    struct KeptAnswer {
        uint32_t stamp = 0;
        int64_t question = 0;
        int16_t answer = 0;
    };

    // ask(), kept in `kept` at `index` for the rest of the running search; outside a search ask() itself.
    template <class Ask>
    int16_t KeepForSearch(std::vector<KeptAnswer>& kept, int16_t index, int64_t question, Ask ask) const;

    // 1 when a unit of another side than `side` next to the region at `index` holds it in its zone.
    int16_t EnemyZoneCovers(int16_t index, int32_t side) const;
    // The region index of a map hex, -1 for anything else (HexToIndex without the virtual call).
    int16_t IndexOf(int16_t hex) const {
        if (!IsMapHex(hex)) return -1;
        return static_cast<int16_t>((hex % 100) * size.x + hex / 100);
    }
    // The empty occupant list of every hex that is not on the map.
    static const List<const VXUnit*>& Nobody();
    // The feature bit a rule asks for with a query code (20, 6, 11, 4); -1 for codes without a feature.
    static int16_t FeatureBit(int16_t queryCode);
    // The occupant of `hex` numbered `unitNumber`, or null. Units are never const objects: the lists hold
    // const pointers only so that queries cannot change them.
    VXUnit* FindOccupant(int16_t hex, int16_t unitNumber) const;
    // The ten neighbour entries of a region of the loaded size.
    void FillNeighbours(LogicalRegion& region) const;
    // The entry of `to` among the hexside directions of the region at `index` (as the hexside questions
    // look it up), 0 when it is no neighbour there.
    int16_t StepDirection(int16_t index, int16_t to) const {
        const LogicalRegion& region = *regions[static_cast<std::size_t>(index)];
        for (int16_t direction = 1; direction <= 8; ++direction)
            if (region.neighbours[direction] == to) return direction;
        return 0;
    }
    // The entry of the step tables for a step from `from` into its neighbour `to`; -1 when they hold none.
    std::ptrdiff_t StepEntry(int16_t from, int16_t to) const;
    // The step prices worked out from the terrain, without the tables.
    int16_t ComputeStepCost(int16_t from, int16_t to) const;
    int16_t ComputeClimbStepCost(int16_t from, int16_t to) const;
    // The same from the two regions, with `side` the first of the source's entries 1 to 8 naming the
    // target (0 when none does) and the terrain codes of each region (TerrainCodes).
    static int16_t StepCostAcross(const LogicalRegion& source, uint32_t sourceCodes,
                                  const LogicalRegion& target, uint32_t targetCodes, int16_t side);
    static int16_t ClimbStepCostAcross(const LogicalRegion& source, const LogicalRegion& target,
                                       int16_t side);
    static int16_t SideTowards(const LogicalRegion& source, int16_t to);
    // Which of the codes 0..15 a region carries, over all ten entries as HexHasTerrain looks.
    static uint32_t TerrainCodes(const LogicalRegion& region);
    // Fills the tables of step prices for each region and neighbour entry, as the terrain changes (with the
    // map, and a tower).
    void FillStepCosts();
    // The region indexes of the neighbour entries of the region at `index`.
    const int16_t* NeighbourIndexes(int16_t index) const {
        return &neighbourIndexes[static_cast<std::size_t>(index) * LogicalRegion::kMaxNeighbours];
    }

    // Search scratch. bestRemaining of an index counts only when its stamp is the running search's, so a
    // search starts without touching every hex.
    int16_t BestRemaining(int16_t index) const;
    void SetBestRemaining(int16_t index, int16_t points);
    // Starts a search: nothing is reached yet and the result under construction is empty.
    void BeginSearch();
    // Empties the result under construction only.
    void BeginResult();
    // The result under construction keeps the order of its appends, removals and moves to the end at O(1)
    // per step; FlushResult writes it back to the caller's list.
    void SeedResult(const List<short>& result);
    int16_t ResultContains(int16_t hex) const;
    void ResultAppend(int16_t hex);
    void ResultRemove(int16_t hex);
    void FlushResult(List<short>& result);
    void SeedSecondHexes(const List<short>* secondHexes);
    // The slot of `hex` in the second-hex list under construction; null off the map.
    ResultSlot* SecondListed(int16_t hex);
    // An accepted step into n: n joins the result (at its end with `toEnd`), leaves the second-hex list, and
    // the second hex at n of `twoHexUnit` (null for a one-hex search) moves to the end of the result.
    void AcceptStep(VXUnit* twoHexUnit, int16_t n, bool toEnd, List<short>* secondHexes);
    // The directions a search steps in, those outside the ten neighbour entries left out.
    void SetSearchDirections(const List<DIRECTION>& directions);
    // FindHexesAtExactCost of one point a step and one point to spend, listed without a search; the caller
    // has entered the search.
    void ListFirstRing(VXUnit* unit, List<short>& result, int16_t start);
    // Whether the region at `index`, coming up in the search's queue with `points`, is to be expanded: not
    // when it was already expanded with them. Marks it expanded.
    bool ExpandsAnew(int16_t index, int16_t points);
    // The search itself, over searchDirections, for `unit` (may be null); the caller has entered the search.
    void RunFloodFill(VXUnit* unit, List<short>& result, int16_t start, int16_t points, int16_t mode,
                      StepCostFunction cost, List<List<short>>* paths, List<short>* secondHexes);

    // The region index of each region's ten neighbour entries (kMaxNeighbours per region), -1 where there is
    // none: the searches step by index.
    std::vector<int16_t> neighbourIndexes;
    // GetStepCost and GetClimbStepCost of each region towards each neighbour entry (kMaxNeighbours per
    // region), by region index.
    std::vector<int16_t> terrainStepCosts;
    std::vector<int16_t> climbStepCosts;
    std::vector<List<const VXUnit*>> occupants;
    // The first of each region's occupants, null where there is none, and each region's hex, by region
    // index: the searches read these side by side instead of the lists' items and the regions themselves.
    std::vector<const VXUnit*> firstOccupants;
    std::vector<int16_t> regionHexes;
    const VXUnit* FirstAt(int16_t index) const { return firstOccupants[static_cast<std::size_t>(index)]; }
    int16_t HexAt(int16_t index) const { return regionHexes[static_cast<std::size_t>(index)]; }
    int16_t hexLabelOffset = 1000;
    List<short> facingArcs[9];
    int32_t artValue = 0;
    std::vector<int16_t> lockOwners;
    std::vector<int16_t> bestRemaining;
    int16_t deploymentMode = 0;
    List<UnitLocationStruct> pendingRemovals;
    List<UnitLocationStruct> pendingInsertions;

    std::vector<uint32_t> bestStamp;
    uint32_t searchStamp = 0;
    // The points each region was last expanded with in the running search (when its stamp is the search's):
    // an entry queued again before an improvement overtook it would only repeat that expansion.
    std::vector<int16_t> expandedPoints;
    std::vector<uint32_t> expandedStamp;
    // The zone and adjacency answers of the running search, by region index.
    mutable std::vector<KeptAnswer> zoneAnswers;
    mutable std::vector<KeptAnswer> adjacencyAnswers;
    // The stamp of the result and second-hex slots; a ring walk renews it at every ring.
    uint32_t resultStamp = 0;
    std::vector<int16_t> ringHexes;
    std::vector<SearchNode> searchQueue;
    std::vector<int16_t> searchDirections;
    // Result order under construction (hex numbers, a marker where an entry was taken out), the slots of
    // the result's hexes and those of the second-hex list's hexes.
    std::vector<int32_t> resultOrder;
    std::vector<ResultSlot> resultSlots;
    std::vector<ResultSlot> secondSlots;
    int16_t searchRunning = 0;
    uint64_t boardVersion = 0;
    uint64_t terrainVersion = 0;
    // The step a search is pricing, by the region index it leaves and the neighbour entry it takes: its step
    // cost finds its entry in the step tables from these instead of looking the neighbour up again. An
    // entry depends on the map's shape only, so a step asked again after the search still finds the right
    // one; a new map clears it.
    struct StepInHand {
        int16_t from = -1;
        int16_t to = -1;
        int16_t index = -1;
        int16_t direction = 0;
    };
    StepInHand stepInHand;
    void HoldStep(int16_t index, int16_t from, int16_t to, int16_t direction) {
        stepInHand = {from, to, index, direction};
    }
};
