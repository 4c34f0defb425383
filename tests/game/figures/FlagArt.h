// What the figure tests stand on: the "Activation Unit Flags" image sets written as container files into the
// test's data folder (every cloth set of the colour schemes, "Shadow" and "Stem"), an application on them and
// both game layers registered with grid landscapes.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/figures/Flag.h"
#include "tests/game/presentation/SpriteArt.h"

namespace fixtures {

inline const std::vector<std::string>& FlagClothSets() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* base : {"Red Pennant", "Blue Pennant", "Green Pennant", "White Pennant",
                                 "Violet Pennant", "Celtic Blue Pennant", "Red Banner", "White Banner"})
            for (const char* rev : {"", " Rev"}) all.push_back(std::string(base) + rev);
        for (const char* base : {"Pennant", "Red Banner", "White Banner", "Celtic Blue Pennant"})
            for (const char* rev : {"", " Rev"}) all.push_back(std::string(base) + rev + " Dis");
        return all;
    }();
    return names;
}

// Every frame is a square of `side` pixels, hot spot at its bottom middle, filled with one colour per group;
// "Shadow" has 4 frames, "Stem" 5, every cloth set 4 unless `clothFrames` says otherwise. A group named in
// `leaveOut` is not written.
inline std::vector<GroupSketch> FlagGroups(int side, int clothFrames, const std::set<std::string>& leaveOut) {
    std::vector<std::pair<std::string, int>> counts = {{"Stem", 5}, {"Shadow", 4}};
    for (const std::string& name : FlagClothSets()) counts.emplace_back(name, clothFrames);
    std::vector<GroupSketch> groups;
    for (size_t g = 0; g < counts.size(); ++g) {
        if (leaveOut.count(counts[g].first) != 0) continue;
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

// The flag art in a data folder, an application on it, both game layers with grid landscapes, and the shared
// flag frames loaded (freed again, waving back on, at the end).
class FlagFixture {
  public:
    explicit FlagFixture(int clothFrames = 4, const std::set<std::string>& leaveOut = {})
        : files(folder, clothFrames, leaveOut) {
        GiveGridLandscapes(primary);
        GiveGridLandscapes(reversedView);
        VXPhysicalLayer::RegisterByNumber(&primary, 0);
        VXPhysicalLayer::RegisterByNumber(&reversedView, 1);
        loaded = Flag::LoadBitmaps();
    }
    ~FlagFixture() {
        Flag::FreeBitmaps();
        Flag::SetWaving();
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalLayer::RegisterByNumber(nullptr, 1);
        std::filesystem::remove_all(folder);
    }

    const std::string folder = TestFolder("vx-figures");

  private:
    struct Files {
        Files(const std::string& folder, int clothFrames, const std::set<std::string>& leaveOut) {
            const char* suffix[] = {"", " (Half size)", " (Quarter size)"};
            std::vector<std::pair<std::string, std::string>> index;
            for (int z = 0; z < 3; ++z) {
                const std::string file = "flags" + std::to_string(z) + ".vxs";
                std::ofstream(folder + "/" + file, std::ios::binary)
                    << Container(FlagGroups(8 >> z, clothFrames, leaveOut)).file;
                index.emplace_back(file, std::string("Activation Unit Flags") + suffix[z]);
            }
            std::ofstream(folder + "/tesselfile.map", std::ios::binary) << IndexFile(index);
        }
    } files;

  public:
    AppFixture fixture{folder};
    VXPhysicalLayer primary{0};
    VXPhysicalLayer reversedView{4};
    bool loaded = false;
};

}  // namespace fixtures
