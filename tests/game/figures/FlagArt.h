// The "Activation Unit Flags" image sets for the flag tests (every cloth set of the colour schemes, "Shadow"
// and "Stem"), with the shared flag frames loaded from them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/figures/Flag.h"
#include "tests/game/figures/FigureArt.h"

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

// "Shadow" has 4 frames, "Stem" 5, every cloth set `clothFrames`; a group named in `leaveOut` is not written.
inline GroupCounts FlagCounts(int clothFrames, const std::set<std::string>& leaveOut) {
    GroupCounts counts;
    for (const auto& [name, frames] : GroupCounts{{"Stem", 5}, {"Shadow", 4}})
        if (leaveOut.count(name) == 0) counts.emplace_back(name, frames);
    for (const std::string& name : FlagClothSets())
        if (leaveOut.count(name) == 0) counts.emplace_back(name, clothFrames);
    return counts;
}

// The flag art and the shared flag frames loaded (freed again, waving back on, at the end).
class FlagFixture : public ArtFixture {
  public:
    explicit FlagFixture(int clothFrames = 4, const std::set<std::string>& leaveOut = {})
        : ArtFixture({{"Activation Unit Flags", FlagCounts(clothFrames, leaveOut)}}),
          loaded(Flag::LoadBitmaps()) {}
    ~FlagFixture() {
        Flag::FreeBitmaps();
        Flag::SetWaving();
    }

    bool loaded;
};

}  // namespace fixtures
