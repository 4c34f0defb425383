// Each shooting kind's art against the launch points of its missiles. The figures are drawn with their
// rest point at the middle of the body (a crew's waist or seat), at the scale at which, in the frame that
// lets a missile go, the hand, the bow or the sling's pouch reaches the launch point of the shot from where
// the figure stands (a thrower on foot from where he stood before his step into the throw); a crewman leans
// out over the side of his car or howdah for a low throw. The game starts each missile at that point from
// where the shooter stands, in a volley, in a combat's stance and in a tower (its figure tests hold that),
// so the missile leaves from the drawn hand within a few pixels at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
            if (p.rgba[at + 3] < vximageset::kRampAlpha) continue;
            const int d = static_cast<int>(std::lround(std::hypot(px - x, py - y)));
            best = std::min(best, d);
        }
    return best;
}

// Every shot leaves within this many whole pixels of the drawn hand at full size, and half and a quarter
// of it (at least one) at the smaller sizes; at every size the launch point lies within three pixels of the
// figure.
constexpr double kFullSizeReach = 4;

TEST(LaunchPointTest, EveryMissileLeavesFromItsShootersHandOrEngine) {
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
                held = held && std::lround(fromMark) <= std::max(1L, std::lround(kFullSizeReach * scale)) &&
                       fromFigure <= 3;
            }
            table << "\n";
        }
        EXPECT_TRUE(held) << look.name << " (from the drawn point / from the figure, at each size):\n"
                          << table.str();
    }
    EXPECT_EQ(shooters, 11);
}

}  // namespace
