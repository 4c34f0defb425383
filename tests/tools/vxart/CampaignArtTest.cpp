// The campaign's art: the groups and items the campaign's dialogs read, and province areas that lie where
// the map dialog looks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/shell/CampaignMap.h"
#include "tests/tools/vxart/PictureAlpha.h"
#include "tools/vxart/CampaignArt.h"
#include "tools/vxart/Canvas.h"

namespace {

using vxarttest::Alpha;
using vximageset::Picture;

// Ties the drawn borders to the map tables: the smallest x and y of a border must equal the
// province's area origin exactly, and the flag's foot must fall inside the polygon.
TEST(CampaignArt, EachProvinceBorderStartsAtItsAreaAndHoldsTheFootOfItsFlag) {
    for (int p = 0; p < campaign::kProvinceCount; ++p) {
        const auto& border = vxart::ProvinceBorder(p);
        ASSERT_FALSE(border.empty()) << p;
        // Starts beyond any map coordinate, so the first point of the border always replaces both
        // values.
        double left = 1e9, top = 1e9;
        for (const auto& [x, y] : border) left = std::min(left, x), top = std::min(top, y);
        const campaign::MapPoint area = campaign::kAreaOrigin[static_cast<size_t>(p)];
        EXPECT_EQ(left, area.x) << "province " << p;
        EXPECT_EQ(top, area.y) << "province " << p;
        // Sicilia's flag stands on the shore west of the island.
        if (p == 4) continue;
        const campaign::MapPoint flag = campaign::kFlagPosition[static_cast<size_t>(p)];
        // The foot is taken 3 right of and 10 below the flag's position; the blackout check in the
        // next test uses the same offset.
        EXPECT_TRUE(vxart::Polygon(border)(flag.x + 3, flag.y + 10)) << "province " << p;
    }
    // Provinces count from 0, so with 13 areas the last is 12, and 13 must give an empty border.
    EXPECT_TRUE(vxart::ProvinceBorder(13).empty());
}

TEST(CampaignArt, TheSetHoldsWhatTheCampaignsDialogsRead) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawCampaignArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "Campaign Game");
    // Finds a group by name, so the test does not depend on the groups' order. A missing name is
    // recorded as a failure without stopping the test, and the lookups go on with group 0.
    const auto group = [&](const std::string& name) -> size_t {
        for (size_t g = 0; g < manifest.groups.size(); ++g)
            if (manifest.groups[g].name == name) return g;
        ADD_FAILURE() << "no group " << name;
        return 0;
    };
    EXPECT_EQ(manifest.groups[group("Dialog")].items[0].name, "Background");
    const Picture& map = pictures[group("Map")][0];
    EXPECT_EQ(map.width, vxart::kCampaignMapWidth);
    // The map must be larger than the view in both directions.
    EXPECT_GT(map.width, campaign::kViewSize.x);
    EXPECT_GT(map.height, campaign::kViewSize.y);
    EXPECT_EQ(pictures[group("Scroll Ends")].size(), 3u);
    for (const char* name : {"Area Outlines", "Area Blackout"}) {
        const size_t g = group(name);
        ASSERT_EQ(pictures[g].size(), 13u) << name;
        for (const Picture& area : pictures[g]) EXPECT_EQ(Alpha(area, area.width - 1, 0), 0) << name;
    }
    // A blackout is painted at the foot of its province's flag, as the map dialog finds the province there.
    const size_t blackout = group("Area Blackout");
    // The flag's foot is in map coordinates and the picture starts at the area's origin, so the
    // origin is subtracted. A flag at (100, 50) in an area starting at (90, 40) is tested at pixel
    // (13, 20).
    for (int p : {0, 3, 7, 9}) {
        const campaign::MapPoint area = campaign::kAreaOrigin[static_cast<size_t>(p)];
        const campaign::MapPoint flag = campaign::kFlagPosition[static_cast<size_t>(p)];
        EXPECT_EQ(
            Alpha(pictures[blackout][static_cast<size_t>(p)], flag.x + 3 - area.x, flag.y + 10 - area.y), 255)
            << p;
    }
    const size_t flags = group("Flags");
    ASSERT_EQ(manifest.groups[flags].items.size(), 3u);
    EXPECT_EQ(manifest.groups[flags].items[0].name, "Orlathian");
    EXPECT_EQ(manifest.groups[flags].items[1].name, "Drevanian");
    EXPECT_EQ(pictures[group("Navy")].size(), 1u);
    for (const char* ending : {"Victory", "Defeat"}) {
        const size_t g = group(ending);
        ASSERT_EQ(manifest.groups[g].items.size(), 2u);
        EXPECT_EQ(manifest.groups[g].items[0].name, "Background");
        EXPECT_EQ(manifest.groups[g].items[1].name, "Orlathian");
        EXPECT_EQ(pictures[g][1].width, 442);
        EXPECT_EQ(pictures[g][1].height, 339);
    }
    // The two endings share item names and sizes, so only the pixels can show that they are
    // different pictures.
    EXPECT_NE(pictures[group("Victory")][1].rgba, pictures[group("Defeat")][1].rgba);
}

}  // namespace
