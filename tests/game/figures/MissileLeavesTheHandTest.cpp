// Where every shooting figure's missile starts against where the figure stands as it lets it go: at the
// hand its art draws there, the launch offset of its kind in the direction it is drawn shooting (a thrower
// on foot: from where he stood before his step into the throw), in each direction of a volley and of a
// combat's shots, on the ground and in a tower, whatever the group faces. The figure art's tests hold the
// drawn hand on the same offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/figures/JavelinFlight.h"
#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PArcher.h"
#include "game/figures/PAxeman.h"
#include "game/figures/PJavelinist.h"
#include "game/figures/PMountedJavelinist.h"
#include "game/figures/POxybeles.h"
#include "game/figures/PSlinger.h"
#include "platform/core/random.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/MissileArt.h"

namespace {

using fixtures::QueuedEvents;
using fixtures::Shooter;

// A target some hexes away in each screen direction 1..8.
constexpr int16_t kHandTargets[9] = {0, 501, 802, 905, 808, 509, 208, 105, 202};

// The point of a queued move, "r505 (x,y) ...".
bool MovePoint(const std::string& line, Point& at) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "r%*d (%d,%d)", &x, &y) != 2) return false;
    at = Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
    return true;
}

// The screen direction 1..8 of a shooting set's name ("MNE" is 2), 0 for any other.
int ShotDirection(const std::string& line) {
    const size_t slash = line.find('/');
    const size_t space = line.rfind(' ', slash);
    if (slash == std::string::npos || space == std::string::npos) return 0;
    const std::string set = line.substr(space + 1, slash - space - 1);
    for (int d = 1; d <= 8; ++d)
        if (set == std::string("M") + javelins::kCompass[static_cast<size_t>(d)]) return d;
    return 0;
}

struct HandCase {
    const char* what;
    std::function<std::unique_ptr<PMissileUnit>(uint32_t facing)> make;
    const launches::Offsets* hand;
    bool steps;   // a thrower on foot, who steps into his volley's throw
    bool combat;  // shoots at the enemy it faces in a combat
};

class MissileLeavesTheHandTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(art.loaded); }

    template <class Group>
    std::function<std::unique_ptr<PMissileUnit>(uint32_t)> Maker(const std::string& name, int16_t kind,
                                                                 bool tower = false) {
        return [this, name, kind, tower](uint32_t facing) -> std::unique_ptr<PMissileUnit> {
            auto group = std::make_unique<Shooter<Group>>(name, kind, figuretest::kRegion, facing);
            group->SetLayer(&art.primary);
            group->inTower = tower ? 1 : 0;
            group->BuildLayout();
            return group;
        };
    }

    // Checks the shot figure `f` of `group` has queued: its missile starts at the figure's drawn hand.
    static void HoldsTheHand(const HandCase& c, PMissileUnit& group, int16_t f, const std::string& when) {
        SCOPED_TRACE(std::string(c.what) + ", " + when + ", figure " + std::to_string(f));
        const std::vector<std::string> figure = QueuedEvents::Of(*group.FigureSprite(f));
        const Point3D rest = group.SlotOffset(group.SlotOf(f), static_cast<int32_t>(group.Facing()));
        Point stands(rest.x, rest.y);
        int d = 0;
        for (const std::string& line : figure) {
            Point at;
            const bool move = line.find(" T0 ") != std::string::npos && MovePoint(line, at);
            if (move) stands = at;
            d = ShotDirection(line);
            if (d != 0) break;
        }
        ASSERT_NE(d, 0) << "no shot among the figure's events";
        const std::vector<std::string> missile = QueuedEvents::Of(*group.MissileSprite(f));
        ASSERT_GE(missile.size(), 2U);
        Point start;
        ASSERT_TRUE(MovePoint(missile[1], start)) << missile[1];
        const Point hand = (*c.hand)[static_cast<size_t>(d)];
        const Point step = c.steps ? javelins::kFlights[static_cast<size_t>(d)].release : Point();
        EXPECT_EQ(start.x, stands.x + hand.x - step.x)
            << "shot " << d << " from (" << stands.x << ", " << stands.y << ")";
        EXPECT_EQ(start.y, stands.y + hand.y - step.y)
            << "shot " << d << " from (" << stands.x << ", " << stands.y << ")";
    }

    fixtures::MissileFixture art;
};

TEST_F(MissileLeavesTheHandTest, EveryShotLeavesTheDrawnHandWhereTheFigureStands) {
    const HandCase cases[] = {
        {"archers", Maker<PArcher>("Archer", missiles::kArrows), &launches::kFootBow, false, true},
        {"archers in a tower", Maker<PArcher>("Archer", missiles::kArrows, true), &launches::kFootBow, false,
         true},
        {"horse archers", Maker<PMountedArcher>("Horse Archer", missiles::kArrows), &launches::kMountedBow,
         false, true},
        {"archer chariots", Maker<PChariotArcher>("Chariot", missiles::kArrows), &launches::kChariotBow,
         false, true},
        {"slingers", Maker<PSlinger>("Archer", missiles::kStone), &launches::kSling, false, true},
        {"slingers in a tower", Maker<PSlinger>("Archer", missiles::kStone, true), &launches::kSling, false,
         true},
        {"bolt-thrower", Maker<POxybeles>("Engine", missiles::kBolt), &launches::kEngine, false, true},
        {"bolt-thrower in a tower", Maker<POxybeles>("Engine", missiles::kBolt, true), &launches::kEngine,
         false, true},
        {"light infantry", Maker<PJavelinist>("Archer", missiles::kJavelins), &launches::kFootJavelin, true,
         true},
        {"light cavalry", Maker<PMountedJavelinist>("Light Rider", missiles::kMountedJavelins),
         &launches::kMountedJavelin, false, false},
        {"javelin chariots", Maker<PChariotJavelinist>("Chariot", missiles::kJavelins),
         &launches::kChariotJavelin, false, false},
        {"axemen", Maker<PAxeman>("Axeman", missiles::kAxes), &launches::kAxe, false, false},
    };
    for (const HandCase& c : cases)
        for (const uint32_t facing : {1U, 4U}) {
            const std::string facingText = " facing " + std::to_string(facing);
            for (int32_t d = 1; d <= 8; ++d) {
                platform::ShownDice::Seed(static_cast<unsigned>(d));
                std::unique_ptr<PMissileUnit> group = c.make(facing);
                group->ExecuteCommand(figuretest::Volley(d, kHandTargets[d]));
                const auto last = static_cast<int16_t>(group->MissileSpriteCount() - 1);
                for (int16_t f = 0; f <= last; f = static_cast<int16_t>(f + std::max<int16_t>(last, 1)))
                    HoldsTheHand(c, *group, f, "volley " + std::to_string(d) + facingText);
            }
            if (!c.combat) continue;
            for (int16_t preferred = 1; preferred <= 8; ++preferred) {
                std::unique_ptr<PMissileUnit> group = c.make(facing);
                const auto figures = static_cast<size_t>(group->FigureCount());
                const auto last = static_cast<int16_t>(group->MissileSpriteCount() - 1);
                for (int16_t f = 0; f <= last; f = static_cast<int16_t>(f + std::max<int16_t>(last, 1))) {
                    std::vector<int32_t> replaceTime(figures, -1);
                    std::vector<int16_t> replaceFrom(figures, -1);
                    const List<FrameInfo> standing =
                        RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
                    group->BuildCasualtyDebris(f, figuretest::kRegion, false, replaceTime, replaceFrom, 0,
                                               standing, preferred, 0, 0);
                    HoldsTheHand(c, *group, f, "combat " + std::to_string(preferred) + facingText);
                }
            }
        }
}

}  // namespace
