// Each shooting kind's art against the launch points of its missiles. The figures are drawn with their
// rest point at the middle of the body, and in the frame that lets a missile go the hand, the bow or the
// sling's pouch reaches for the launch point of the shot (from where a thrower on foot has stepped to as he
// throws): where the arm reaches it, the missile leaves from the hand at every size; where the launch
// point lies further out than any arm reaches, the arm is stretched straight towards it and the table
// below holds how far the missile starts from the hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "game/figures/JavelinFlight.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

// The distance in pixels from (x, y) to the nearest pixel the figure covers; 99 when none is that near.
int DistanceToFigure(const vximageset::Picture& p, int x, int y) {
    int best = 99;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px) {
            const size_t at =
                (static_cast<size_t>(py) * static_cast<size_t>(p.width) + static_cast<size_t>(px)) * 4;
            if (p.rgba[at + 3] != 255) continue;
            const int d = static_cast<int>(std::lround(std::hypot(px - x, py - y)));
            best = std::min(best, d);
        }
    return best;
}

// How far, in full-size pixels, each kind's missile starts from the hand, bow or pouch its figure draws,
// by the direction of the shot N to NW: the launch points beyond the reach of a man's arm (and sling), or
// below the seat of a crew that sits high.
const std::map<std::string, std::array<int, 8>>& Misses() {
    // clang-format off
    static const std::map<std::string, std::array<int, 8>> misses{
        {"Bolt-thrower", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"Light Cavalry", {0, 0, 15, 25, 0, 11, 0, 10}},
        {"Horse Archers", {0, 0, 15, 22, 0, 13, 0, 3}},
        {"Javelin Chariot", {0, 24, 22, 5, 2, 3, 3, 25}},
        {"Archer Chariot", {0, 0, 0, 0, 1, 19, 0, 0}},
        {"Elephant", {3, 24, 22, 0, 5, 6, 6, 28}},
        {"Light Infantry", {0, 27, 21, 5, 0, 0, 0, 19}},
        {"Archers", {0, 0, 17, 0, 0, 0, 0, 12}},
        {"Slingers", {0, 12, 34, 10, 12, 21, 36, 25}},
        {"Axemen", {0, 21, 15, 3, 0, 0, 0, 19}},
        {"Legionaries", {0, 27, 21, 5, 0, 0, 0, 19}},
    };
    // clang-format on
    return misses;
}

TEST(LaunchPointTest, EveryMissileLeavesFromItsShootersHandOrEngineOrAsNearAsTheArmReaches) {
    int shooters = 0;
    for (const vxfigures::Look& look : vxfigures::Looks()) {
        const vxfigures::Shot shot = vxfigures::ShotOf(look);
        const bool missiles =
            look.body == vxfigures::Body::kEngine || look.weapon == vxfigures::Weapon::kBow ||
            look.weapon == vxfigures::Weapon::kSling || look.weapon == vxfigures::Weapon::kJavelin ||
            look.weapon == vxfigures::Weapon::kPilum || look.weapon == vxfigures::Weapon::kAxe;
        EXPECT_EQ(shot.launches != nullptr, missiles && !look.leader) << look.name;
        if (shot.launches == nullptr) continue;
        ++shooters;
        std::ostringstream table;
        std::array<int, 8> misses{};
        bool held = true;
        for (int direction = 0; direction < 8; ++direction) {
            const vxfigures::Scene scene =
                vxfigures::FigureFrame(look, vxfigures::Action::kShoot, direction, shot.frame, 4);
            ASSERT_TRUE(scene.Released()) << look.name;
            double markX = 0, markY = 0;
            vxfigures::Project(scene.Release(), markX, markY);
            const auto d = static_cast<size_t>(direction + 1);
            const Point step = shot.steps ? javelins::kFlights[d].release : Point();
            const Point launch{static_cast<int16_t>((*shot.launches)[d].x - step.x),
                               static_cast<int16_t>((*shot.launches)[d].y - step.y)};
            misses[static_cast<size_t>(direction)] =
                static_cast<int>(std::lround(std::hypot(markX - launch.x, markY - launch.y)));
            table << vxfigures::kCompass[direction] << " drawn (" << std::lround(markX) << ", "
                  << std::lround(markY) << ") launch (" << launch.x << ", " << launch.y << "):";
            for (int size = 0; size < 3; ++size) {
                const double scale = vxfigures::SizeScale(size);
                const vxfigures::View view = vxfigures::Fit(scene, scale, false);
                const vximageset::Picture picture = vxfigures::Render(scene, view);
                const int x = view.hotX + static_cast<int>(std::lround(launch.x * scale));
                const int y = view.hotY + static_cast<int>(std::lround(launch.y * scale));
                const double fromMark =
                    std::hypot(view.hotX + markX * scale - x, view.hotY + markY * scale - y);
                const int fromFigure = DistanceToFigure(picture, x, y);
                table << " " << std::lround(fromMark) << "/" << fromFigure << " px";
                // Within reach, the missile leaves from the drawn hand at every size.
                if (misses[static_cast<size_t>(direction)] <= 1)
                    held = held && fromMark <= 2 && fromFigure <= 2;
            }
            table << "\n";
        }
        const auto known = Misses().find(look.name);
        const std::array<int, 8> expected = known != Misses().end() ? known->second : std::array<int, 8>{};
        for (size_t k = 0; k < 8; ++k) held = held && std::abs(misses[k] - expected[k]) <= 1;
        EXPECT_TRUE(held) << look.name << " (from the drawn point / from the figure, at each size):\n"
                          << table.str();
    }
    EXPECT_EQ(shooters, 11);
}

}  // namespace
