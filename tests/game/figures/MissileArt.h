// What the missile-figure tests stand on: the casualty art with shooters of every kind (foot archers and
// slingers, horse archers, chariots, an engine, axemen and riders with short throws), a probe that sets a
// group's tower and the towers of the map, and event lists compared with golden text files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"
#include "tests/game/figures/CasualtyArt.h"

namespace fixtures {

// `counts` with the shooting sets "MN" to "MNW" of `frames` frames.
inline GroupCounts Shooting(GroupCounts counts, int frames) {
    AddDirections(counts, "M", frames);
    return counts;
}

inline GroupCounts ChariotCounts() {
    GroupCounts counts = Shooting(RiderCounts(), 4);
    counts.emplace_back("General A", 2);
    return counts;
}

class MissileFixture : public CasualtyFixture {
  public:
    MissileFixture()
        : CasualtyFixture({{"Archer", Shooting(WarriorCounts(), 4)},
                           {"Horse Archer", Shooting(RiderCounts(), 4)},
                           {"Chariot", ChariotCounts()},
                           {"Engine", Shooting(LevyCounts(), 3)},
                           {"Axeman", Shooting(WarriorCounts(), 5)},
                           {"Light Rider", Shooting(RiderCounts(), 3)}}) {}
};

// A missile group whose tower and the map's towers the test sets.
template <class Base>
class Shooter : public GroupProbe<Base> {
  public:
    using GroupProbe<Base>::GroupProbe;
    using Base::inTower;
    using Base::launchOffsets;

    std::set<int16_t> towers;

  protected:
    bool IsTowerHex(int16_t hex) const override { return towers.count(hex) != 0; }
};

// The frame numbers of the event at `index` of a sprite's queue, as digits.
struct EventFrames : Sprite {
    static std::string Of(const Sprite& sprite, size_t index) {
        size_t k = 0;
        for (const SpriteEvent& event : sprite.*(&EventFrames::events)) {
            if (k++ != index) continue;
            auto* container = dynamic_cast<const ::Container<VXSpriteEvent>*>(event.payload.get());
            std::string digits;
            if (container != nullptr)
                for (const FrameInfo& frame : container->Data()->frames)
                    digits += std::to_string(frame.frame);
            return digits;
        }
        return "";
    }
};

// The events of a sprite without the idle ticks a delayed shooter and his missile wait.
inline std::vector<std::string> Undelayed(std::vector<std::string> trace) {
    std::erase(trace, "T9");
    return trace;
}

// Compares `text` with the golden file tests/fixtures/events/<name>.txt line by line. A missing file is
// written when VX_WRITE_GOLDEN is set (and the test still fails), to be checked once before it is
// committed.
inline ::testing::AssertionResult MatchesGoldenEvents(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(VX_FIXTURES_DIR) / "events" / (name + ".txt");
    if (!std::filesystem::exists(path)) {
        if (std::getenv("VX_WRITE_GOLDEN") == nullptr)
            return ::testing::AssertionFailure()
                   << "no golden events " << path << " (run with VX_WRITE_GOLDEN=1 to write them)";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return ::testing::AssertionFailure() << "wrote " << path << ": check it, then run again";
    }
    std::ifstream file(path);
    std::stringstream golden;
    golden << file.rdbuf();
    std::istringstream want(golden.str());
    std::istringstream got(text);
    std::string a;
    std::string b;
    for (int line = 1;; ++line) {
        const bool moreWanted = static_cast<bool>(std::getline(want, a));
        const bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWanted && !moreGot) return ::testing::AssertionSuccess();
        if (!moreWanted || !moreGot || a != b)
            return ::testing::AssertionFailure()
                   << path << " line " << line << ": wanted \"" << a << "\", got \"" << b << "\"";
    }
}

}  // namespace fixtures
