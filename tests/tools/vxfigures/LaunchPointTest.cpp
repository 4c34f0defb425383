// The bolt-thrower's art against the launch points of its bolts: in each direction and at each size the
// bolt leaves from the engine, not from the air beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "game/figures/Formations.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

const vxfigures::Look& EngineLook() {
    for (const vxfigures::Look& look : vxfigures::Looks())
        if (look.body == vxfigures::Body::kEngine) return look;
    ADD_FAILURE() << "no engine";
    return vxfigures::Looks().front();
}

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

// The loaded engine of each direction's shot (its second frame, the bolt drawn back in its groove) covers
// the bolt's launch point, the game's offset from the engine's rest point scaled to the size, within two
// pixels at every size.
TEST(LaunchPointTest, TheBoltLeavesFromTheEngineInEveryDirectionAtEverySize) {
    std::ostringstream table;
    bool all = true;
    for (int direction = 0; direction < 8; ++direction)
        for (int size = 0; size < 3; ++size) {
            const vxfigures::Scene scene =
                vxfigures::FigureFrame(EngineLook(), vxfigures::Action::kShoot, direction, 1, 4);
            const double scale = vxfigures::SizeScale(size);
            const vxfigures::View view = vxfigures::Fit(scene, scale, false);
            const vximageset::Picture picture = vxfigures::Render(scene, view);
            const Point launch = formations::kEngineLaunch[static_cast<size_t>(direction + 1)];
            const int x = view.hotX + static_cast<int>(std::lround(launch.x * scale));
            const int y = view.hotY + static_cast<int>(std::lround(launch.y * scale));
            const int off = DistanceToFigure(picture, x, y);
            table << vxfigures::kCompass[direction] << vxfigures::SizeSuffix(size) << ": " << off << " px\n";
            all = all && off <= 2;
        }
    EXPECT_TRUE(all) << table.str();
}

}  // namespace
