// What the casualty and figure-class tests stand on: the art of a foot soldier with every death, combat,
// rout and debris set, of one without any, of a rider, a leader and the loose horses, the shared rout
// debris and flag frames, walking data for the foot, mounted and leader groups, and a landscape for the
// primary layer that is also the ground the figures walk, drift and flee on. It also reads the events
// queued on a sprite as lines of text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/physical/display/Sprite.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/presentation/HexDirections.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/figures/FlagArt.h"

namespace fixtures {

inline void AddDirections(GroupCounts& counts, const std::string& prefix, int frames) {
    for (const char* d : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"})
        counts.emplace_back(prefix + d, frames);
}

// A foot soldier with everything the casualty scripts look for.
inline GroupCounts WarriorCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    AddDirections(counts, "C", 6);
    AddDirections(counts, "Helmet", 8);
    AddDirections(counts, "Drop", 3);
    AddDirections(counts, "Rout", 3);
    AddDirections(counts, "Spear", 2);
    for (const auto& [name, frames] : GroupCounts{{"Standing", 8},
                                                  {"StandingR", 8},
                                                  {"General", 3},
                                                  {"Shock", 2},
                                                  {"Arrow", 2},
                                                  {"Trample", 1},
                                                  {"Shield", 2},
                                                  {"Shield U", 2},
                                                  {"Helmet", 2}})
        counts.emplace_back(name, frames);
    return counts;
}

// A phalanx soldier: the warrior's sets and an about-face turn (a frame per direction).
inline GroupCounts PikemanCounts() {
    GroupCounts counts = WarriorCounts();
    counts.emplace_back("ABOUTFACE", 8);
    return counts;
}

// A foot soldier with walking and standing frames only: he vanishes instead of falling and cannot rout.
inline GroupCounts LevyCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    counts.emplace_back("Standing", 8);
    return counts;
}

inline GroupCounts RiderCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    AddDirections(counts, "C", 5);
    AddDirections(counts, "R", 5);
    for (const auto& [name, frames] : GroupCounts{{"Standing", 8}, {"StandingR", 8}, {"General", 2}})
        counts.emplace_back(name, frames);
    return counts;
}

inline GroupCounts ChiefCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    AddDirections(counts, "AS", 4);
    for (const char* d : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"})
        counts.emplace_back(std::string("AS") + d + "WA", 4);
    for (const char* d : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"})
        counts.emplace_back(std::string(d) + "WA", 3);
    for (const auto& [name, frames] : GroupCounts{{"Standing", 8}, {"StandingWA", 8}, {"General", 2}})
        counts.emplace_back(name, frames);
    return counts;
}

inline GroupCounts HorseCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    counts.emplace_back("Standing", 8);
    counts.emplace_back("General", 1);
    return counts;
}

inline GroupCounts RoutDebrisCounts() {
    GroupCounts counts;
    AddDirections(counts, "Spear", 2);
    counts.emplace_back("Shield", 3);
    counts.emplace_back("Shield U", 3);
    counts.emplace_back("Bow", 3);
    return counts;
}

// Step s's waypoint k lies at (s * 10 + k, -(s * 10 + k)) and its leg lasts 100 (k + 1) on every kind of
// ground; the rest point is (7, 9).
inline DirectionOffsets PatternSteps() {
    DirectionOffsets steps;
    for (int s = 1; s < DirectionOffsets::kSteps; ++s) {
        for (HexOffsets* h :
             {&steps.steps[static_cast<size_t>(s)].level, &steps.steps[static_cast<size_t>(s)].uphill,
              &steps.steps[static_cast<size_t>(s)].downhill}) {
            for (int k = 0; k < 3; ++k) {
                h->points[static_cast<size_t>(k)] =
                    Point3D(static_cast<int16_t>(s * 10 + k), static_cast<int16_t>(-(s * 10 + k)), 0);
                h->times[static_cast<size_t>(k)] = 100 * (k + 1);
            }
        }
    }
    steps.rest = Point3D(7, 9, 0);
    return steps;
}

// "Walking Animation Data" with the groups "Foot" (8 items), "Mounted" (6), "Leader" (1), "Phalanx" (20) and
// "Elephant" (3), every item the pattern for every facing.
inline std::string PatternWalkingContainer() {
    FacingOffsets item;
    for (size_t f = 1; f <= 8; ++f) item.facings[f] = PatternSteps();
    std::string record;
    item.Write(record);
    const std::vector<std::pair<std::string, int>> groups = {
        {"Foot", 8}, {"Mounted", 6}, {"Leader", 1}, {"Phalanx", 20}, {"Elephant", 3}};
    int items = 0;
    for (const auto& group : groups) items += group.second;
    FieldBytes bytes;
    bytes.Padded("Walking Animation Data", 128)
        .Shorts({static_cast<int16_t>(groups.size()), static_cast<int16_t>(items)});
    size_t at = 132;
    for (size_t g = 0; g < groups.size(); ++g) {
        const size_t next = at + 138 + static_cast<size_t>(groups[g].second) * (128 + record.size());
        bytes.Padded(groups[g].first, 128).Short(static_cast<int16_t>(groups[g].second)).Long(0);
        bytes.Long(g + 1 < groups.size() ? static_cast<int32_t>(next) : 0);
        for (int k = 0; k < groups[g].second; ++k)
            bytes.Padded(groups[g].first + " " + std::to_string(k), 128).Raw(record);
        at = next;
    }
    return bytes.Bytes();
}

// The primary layer's normal-zoom landscape: the grid's places, and heights (0 where not set), drift and
// flight routes set by the test.
class GroundLandscape : public GridLandscape, public WalkGround {
  public:
    GroundLandscape() : GridLandscape(0, false) {}
    int16_t RegionHeight(int16_t region) const override {
        const auto it = heights.find(region);
        return it != heights.end() ? it->second : 0;
    }
    bool IsRegionOnMap(int16_t region) const override { return region > 0; }
    int16_t GetNeighbourRegion(int16_t region, int32_t direction) const override {
        return static_cast<int16_t>(HexInDirection(region, direction));
    }
    bool HasEdgeFeature(int16_t, int32_t) const override { return false; }
    List<short> BuildDriftPath(int16_t region, int16_t& slow) const override {
        slow = slowDrift;
        const auto it = drift.find(region);
        return it != drift.end() ? it->second : List<short>();
    }
    List<short> BuildFleePath(int16_t region, int32_t heading) const override {
        headings.push_back(heading);
        List<short> path;
        path.Append(region);
        path.Append(static_cast<short>(HexInDirection(region, 4)));
        return path;
    }

    std::map<int16_t, int16_t> heights;
    std::map<int16_t, List<short>> drift;
    int16_t slowDrift = 0;
    mutable std::vector<int32_t> headings;
};

// The art above, the shared figure bitmaps loaded, the primary layer standing on a GroundLandscape and both
// layers under a root bus.
class CasualtyFixture : public ArtFixture {
  public:
    // `more` adds image sets of the tests' own.
    explicit CasualtyFixture(const std::vector<std::pair<std::string, GroupCounts>>& more = {})
        : ArtFixture(WithSets({{"Activation Unit Flags", FlagCounts(4, {})},
                               {"Generic Rout Debris", RoutDebrisCounts()},
                               {"Warrior", WarriorCounts()},
                               {"Pikeman", PikemanCounts()},
                               {"Levy", LevyCounts()},
                               {"Rider", RiderCounts()},
                               {"Chief", ChiefCounts()},
                               {"Horse", HorseCounts()},
                               {"Cataphracted Horse", HorseCounts()},
                               {"Running Chariot", HorseCounts()}},
                              WithMissileSets(more)),
                     {{PatternWalkingContainer(), "Walking Animation Data"}}),
          loaded(VXPhysicalObject::LoadSharedBitmaps()) {
        auto owned = std::make_unique<GroundLandscape>();
        ground = owned.get();
        primary.SetLandscape(0, std::move(owned));
        primary.AttachToBus(&root);
        reversedView.AttachToBus(&root);
    }
    ~CasualtyFixture() {
        primary.CloseGame();
        reversedView.CloseGame();
        primary.DetachFromBus();
        reversedView.DetachFromBus();
        VXPhysicalObject::FreeSharedBitmaps();
        Flag::SetWaving();
    }

    Bus root{"root"};
    bool loaded;
    GroundLandscape* ground = nullptr;

  private:
    static std::vector<std::pair<std::string, GroupCounts>> WithSets(
        std::vector<std::pair<std::string, GroupCounts>> sets,
        const std::vector<std::pair<std::string, GroupCounts>>& more) {
        sets.insert(sets.end(), more.begin(), more.end());
        return sets;
    }
};

// The events queued on a sprite, one line each: a sound as "sound <code>,<figure kind>"; a draw mode, pause,
// hide or show as "T<type>"; anything else as "r<region> (<x>,<y>) <time>ms T<type> d<depth>" followed by
// its first frame and the number of frames.
struct QueuedEvents : Sprite {
    static std::vector<std::string> Of(const Sprite& sprite) {
        std::vector<std::string> lines;
        for (const SpriteEvent& event : sprite.*(&QueuedEvents::events)) {
            auto* container = dynamic_cast<const ::Container<VXSpriteEvent>*>(event.payload.get());
            const VXSpriteEvent* payload = container != nullptr ? container->Data() : nullptr;
            if (payload != nullptr && payload->sound.code != SOUND_EVENT_NONE) {
                lines.push_back("sound " + std::to_string(payload->sound.code) + "," +
                                std::to_string(payload->sound.figureType));
                continue;
            }
            if (event.type >= kEventDrawMode1 && event.type <= kEventShow) {
                lines.push_back("T" + std::to_string(event.type));
                continue;
            }
            std::string line = "r" + std::to_string(event.region) + " (" + std::to_string(event.target.x) +
                               "," + std::to_string(event.target.y) + ") " +
                               std::to_string(event.target.value) + "ms T" + std::to_string(event.type) +
                               " d" + std::to_string(event.depth);
            if (payload != nullptr && !payload->frames.IsEmpty()) {
                FrameInfo head;
                payload->frames.PeekFirst(head);
                line += " " + head.name + "/" + std::to_string(head.frame) + "x" +
                        std::to_string(payload->frames.Count());
            }
            lines.push_back(line);
        }
        return lines;
    }
};

// A figure group whose state the tests read and set.
template <class Base>
class GroupProbe : public Base {
  public:
    using Base::Base;
    using Base::busySprites;
    using Base::cohesionLoss;
    using Base::deathMethod;
    using Base::destroyed;
    using Base::fallenCount;
    using Base::fallingSprites;
    using Base::figureStates;
    using Base::flagDue;
    using Base::flagsRaised;
    using Base::keptSprites;
    using Base::region;
    using Base::routed;
    using Base::spare;
    using Base::spriteAt;
    using Base::walkGroup;

    std::vector<int16_t> Fallen() const {
        std::vector<int16_t> fallen;
        for (int16_t i = 0; i < this->FigureCount(); ++i)
            if (!this->IsFigureAlive(i)) fallen.push_back(i);
        return fallen;
    }
};

// The commands queued on a figure group, head first.
struct QueuedCommands : PhysicalObject {
    static std::vector<LogicalCommandInfo> Of(const PhysicalObject& group) {
        std::vector<LogicalCommandInfo> commands;
        for (const LogicalCommandInfo& command : group.*(&QueuedCommands::commands))
            commands.push_back(command);
        return commands;
    }
};

}  // namespace fixtures
