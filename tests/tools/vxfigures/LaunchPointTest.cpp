// Each shooting kind's art against the launch points of its missiles: in each direction and at each size
// the missile leaves from the hand, the sling or the bow the figure draws as it lets go, and the bolt from
// the engine's groove, not from the air beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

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

// The frame of each shooting kind's shot that lets the missile go (for the engine, its loaded frame, the bolt
// drawn back in its groove) marks where the missile leaves; at every size the game's launch point, scaled to
// the size, lies within two pixels of that mark and of the figure's pixels. Every kind that carries a bow, a
// sling or a missile to throw, and the engine, shoots.
TEST(LaunchPointTest, EveryMissileLeavesFromItsShootersHandOrEngineInEveryDirectionAtEverySize) {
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
        bool all = true;
        for (int direction = 0; direction < 8; ++direction) {
            const vxfigures::Scene scene =
                vxfigures::FigureFrame(look, vxfigures::Action::kShoot, direction, shot.frame, 4);
            ASSERT_TRUE(scene.Released()) << look.name;
            double markX = 0, markY = 0;
            vxfigures::Project(scene.Release(), markX, markY);
            const Point launch = (*shot.launches)[static_cast<size_t>(direction + 1)];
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
                all = all && fromMark <= 2 && fromFigure <= 2;
            }
            table << "\n";
        }
        EXPECT_TRUE(all) << look.name << " (from the drawn point / from the figure, at each size):\n"
                         << table.str();
    }
    EXPECT_EQ(shooters, 11);
}

}  // namespace
