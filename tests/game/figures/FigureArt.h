// What the figure tests stand on: image sets written at the three sizes as container files into the test's
// data folder, an application on them, and both game layers registered with grid landscapes. Every frame is
// a square (8, 4 and 2 pixels at the three sizes) with its hot spot at its bottom middle, filled with one
// colour per group.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/figures/MissileImages.h"
#include "tests/game/presentation/SpriteArt.h"

namespace fixtures {

// Groups by name and frame count.
using GroupCounts = std::vector<std::pair<std::string, int>>;

inline std::vector<GroupSketch> SquareGroups(const GroupCounts& counts, int side) {
    std::vector<GroupSketch> groups;
    for (size_t g = 0; g < counts.size(); ++g) {
        GroupSketch group{counts[g].first, {}};
        for (int k = 0; k < counts[g].second; ++k) {
            ItemSketch item{"f" + std::to_string(k), side, side, side / 2, side - 1, 2, {}};
            for (int y = 0; y < side; ++y)
                item.rows.emplace_back(static_cast<size_t>(side), static_cast<uint8_t>(g + 1));
            group.items.push_back(item);
        }
        groups.push_back(group);
    }
    return groups;
}

// A foot soldier: the walking sets "N" to "NW" (three frames each), with `helmets` the throws "HelmetN" to
// "HelmetNW" (eight frames), "Standing" and "StandingR" (a frame per direction).
inline GroupCounts SoldierCounts(bool helmets) {
    const char* directions[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    GroupCounts counts;
    for (const char* d : directions) counts.emplace_back(d, 3);
    if (helmets)
        for (const char* d : directions) counts.emplace_back(std::string("Helmet") + d, 8);
    counts.emplace_back("Standing", 8);
    counts.emplace_back("StandingR", 8);
    return counts;
}

// Writes the image sets named, each at three sizes ("<name>", "<name> (Half size)", "<name> (Quarter
// size)"), and containers of other kinds (file bytes and container name) into `folder` with their index.
inline void WriteFigureArt(const std::string& folder,
                           const std::vector<std::pair<std::string, GroupCounts>>& sets,
                           const std::vector<std::pair<std::string, std::string>>& raw = {}) {
    const char* suffix[] = {"", " (Half size)", " (Quarter size)"};
    std::vector<std::pair<std::string, std::string>> index;
    for (size_t s = 0; s < sets.size(); ++s) {
        for (int z = 0; z < 3; ++z) {
            const std::string file = "set" + std::to_string(s) + "-" + std::to_string(z) + ".vxs";
            std::ofstream(folder + "/" + file, std::ios::binary)
                << Container(SquareGroups(sets[s].second, 8 >> z)).file;
            index.emplace_back(file, sets[s].first + suffix[z]);
        }
    }
    for (size_t r = 0; r < raw.size(); ++r) {
        const std::string file = "raw" + std::to_string(r) + ".vxs";
        std::ofstream(folder + "/" + file, std::ios::binary) << raw[r].first;
        index.emplace_back(file, raw[r].second);
    }
    std::ofstream(folder + "/tesselfile.map", std::ios::binary) << IndexFile(index);
}

// A missile kind's pictures: at rest, flying in each direction, and the sling stone.
inline GroupCounts MissileCounts() {
    GroupCounts counts{{"Default", 1}};
    for (const char* d : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"}) counts.emplace_back(d, 3);
    counts.emplace_back("Stone", 1);
    return counts;
}

// `sets` and the image sets of the eight missile kinds, which the shared figure bitmaps open.
inline std::vector<std::pair<std::string, GroupCounts>> WithMissileSets(
    std::vector<std::pair<std::string, GroupCounts>> sets) {
    for (int16_t kind = 0; kind < missiles::kKinds; ++kind)
        sets.emplace_back(missiles::KindName(kind), MissileCounts());
    return sets;
}

// The image sets named, each at three sizes ("<name>", "<name> (Half size)", "<name> (Quarter size)").
class ArtFixture {
  public:
    // `raw` adds containers of other kinds: file bytes and container name.
    explicit ArtFixture(const std::vector<std::pair<std::string, GroupCounts>>& sets,
                        const std::vector<std::pair<std::string, std::string>>& raw = {})
        : files(folder, sets, raw) {
        GiveGridLandscapes(primary);
        GiveGridLandscapes(reversedView);
        VXPhysicalLayer::RegisterByNumber(&primary, 0);
        VXPhysicalLayer::RegisterByNumber(&reversedView, 1);
    }
    ~ArtFixture() {
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalLayer::RegisterByNumber(nullptr, 1);
        std::filesystem::remove_all(folder);
    }

    const std::string folder = TestFolder("vx-figures");

  private:
    struct Files {
        Files(const std::string& folder, const std::vector<std::pair<std::string, GroupCounts>>& sets,
              const std::vector<std::pair<std::string, std::string>>& raw) {
            WriteFigureArt(folder, sets, raw);
        }
    } files;

  public:
    AppFixture fixture{folder};
    VXPhysicalLayer primary{0};
    VXPhysicalLayer reversedView{4};
};

// "Soldier" (with helmets) and "Militia" (without).
class FigureFixture : public ArtFixture {
  public:
    FigureFixture() : ArtFixture({{"Soldier", SoldierCounts(true)}, {"Militia", SoldierCounts(false)}}) {}
};

}  // namespace fixtures
