// Poles and shafts drawn small: the flag poles, the spears, pikes, lances and javelins the figures stand
// with in every facing, and the dropped spears and bows keep their line at half and quarter size instead
// of breaking into dots, and so do the shadows they cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

using vxfigures::Drawing;
using vxfigures::Solid;
using vximageset::Picture;

// A shaft: a capsule long and thin, as a pole, a spear or a javelin is (a limb is thicker, a bow string
// shorter).
bool IsShaft(const Solid& s) {
    const vxfigures::Vec along = s.b - s.a;
    return s.kind == Solid::kCapsule && s.radius <= 1.25 && vxfigures::Dot(along, along) >= 25.0 * 25.0;
}

int AlphaAt(const Picture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4 + 3];
}

struct Share {
    int drawn = 0, steps = 0;
};

// The steps along the path from a to b on the picture (rows, or columns for a path lying nearer the level
// than upright), its ends left out, in which a pixel within one pixel of the path is at least `alpha`
// opaque: kRampAlpha for the figure's own pixels (255, or that for a side's colour), 128 for its shadow
// too. Where a shaft passes behind the body,
// the body covers those pixels.
Share PathShare(const Picture& p, const vximageset::ManifestItem& item, double scale, vxfigures::Vec a,
                vxfigures::Vec b, uint8_t alpha) {
    double ax, ay, bx, by;
    vxfigures::Project(a, ax, ay);
    vxfigures::Project(b, bx, by);
    ax = item.hotX + ax * scale;
    ay = item.hotY + ay * scale;
    bx = item.hotX + bx * scale;
    by = item.hotY + by * scale;
    const bool upright = std::fabs(by - ay) >= std::fabs(bx - ax);
    if (!upright) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    Share share;
    const int first = static_cast<int>(std::floor(std::min(ay, by))) + 1;
    const int last = static_cast<int>(std::floor(std::max(ay, by))) - 1;
    for (int step = first; step <= last; ++step) {
        const double across = ax + (step + 0.5 - ay) / (by - ay) * (bx - ax);
        bool drawn = false;
        for (int k = static_cast<int>(std::ceil(across - 1.5));
             k <= static_cast<int>(std::floor(across + 0.5)); ++k)
            drawn = drawn || (upright ? AlphaAt(p, k, step) : AlphaAt(p, step, k)) >= alpha;
        ++share.steps;
        share.drawn += drawn ? 1 : 0;
    }
    return share;
}

// Every figure kind standing in each of its eight facings, every flag pole (the tall ones, which elephants
// and chariots carry, among them) and the rout debris, drawn by the tool at half and quarter size: at
// least 95 % of each shaft's rows show it, and of its shadow's where the art casts shadows (the debris
// casts none). The table gives each container's least shares.
TEST(ShaftTest, PolesAndShaftsStayWholeAtHalfAndQuarterSize) {
    constexpr double kLeastShare = 0.95;
    std::ostringstream table;
    bool all = true;
    int shafts = 0;
    for (const vxfigures::Container& c : vxfigures::Containers()) {
        if (c.size == 0 || c.drawing == Drawing::kMissile) continue;
        // The standing figure in each facing, the poles, or every piece of debris.
        vxfigures::Container some = c;
        if (c.drawing != Drawing::kDebris) some.runs.resize(1);
        ASSERT_TRUE(c.drawing == Drawing::kDebris || some.runs[0].action == vxfigures::Action::kStand ||
                    some.runs[0].action == vxfigures::Action::kFlagStem)
            << c.name;
        vximageset::Manifest manifest;
        std::vector<std::vector<Picture>> pictures;
        vxfigures::DrawContainer(some, manifest, pictures);
        // The least share of a shaft's rows drawn, and of its shadow's where the container casts shadows.
        double least[2] = {1, 1};
        const bool shadows = c.drawing != Drawing::kDebris;
        size_t group = 0;
        for (const vxfigures::GroupRun& run : some.runs)
            for (int direction = 0; direction < (run.eight ? 8 : 1); ++direction, ++group)
                for (int frame = 0; frame < run.frames; ++frame) {
                    const auto k = static_cast<size_t>(frame);
                    const Picture& picture = pictures[group][k];
                    const vximageset::ManifestItem& item = manifest.groups[group].items[k];
                    const double scale = vxfigures::SizeScale(c.size);
                    const vxfigures::Scene scene = vxfigures::SceneOf(some, run, direction, frame);
                    for (const Solid& s : scene.Solids()) {
                        if (!IsShaft(s)) continue;
                        const Share shaft = PathShare(picture, item, scale, s.a, s.b, vximageset::kRampAlpha);
                        if (shaft.steps < 3) continue;
                        ++shafts;
                        least[0] = std::min(least[0], static_cast<double>(shaft.drawn) / shaft.steps);
                        if (!shadows) continue;
                        const Share shadow =
                            PathShare(picture, item, scale, vxfigures::ShadowOnGround(s.a, scene.Ground()),
                                      vxfigures::ShadowOnGround(s.b, scene.Ground()), 128);
                        if (shadow.steps >= 3)
                            least[1] = std::min(least[1], static_cast<double>(shadow.drawn) / shadow.steps);
                    }
                }
        if (least[0] < 1 || least[1] < 1)
            table << c.name << ": " << std::lround(least[0] * 100) << "%, shadow "
                  << std::lround(least[1] * 100) << "%\n";
        all = all && least[0] >= kLeastShare && least[1] >= kLeastShare;
    }
    EXPECT_GT(shafts, 200);
    EXPECT_TRUE(all) << table.str();
}

}  // namespace
