// The end of the battle's art: both pages opaque, and every nation's standard drawn on a keyed ground, its
// fallen form unlike its raised one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/vxart/PictureAlpha.h"
#include "tools/vxart/EndOfGameArt.h"

namespace {

using vxarttest::Alpha;
using vximageset::Picture;

// One list of names serves both groups, so Victory and Defeat must hold the same items in the same
// order. Picture i of group g is taken to be item i of that group, with the page at 0 and the
// standards from 1 on.
TEST(EndOfGameArt, EachGroupHasItsOpaquePageAndAStandardForEveryNation) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawEndOfGameArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "End Of Game Bitmaps");
    ASSERT_EQ(manifest.groups.size(), 2u);
    const std::vector<std::string> items = {"Background", "Macedonian", "Persian",      "Indian",
                                            "Greek",      "Roman",      "Carthaginian", "Orlathian",
                                            "Drevanian",  "Cimbric"};
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(manifest.groups[g].name, g == 0 ? "Victory" : "Defeat");
        ASSERT_EQ(manifest.groups[g].items.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(manifest.groups[g].items[i].name, items[i]);
            EXPECT_EQ(manifest.groups[g].items[i].type, i == 0 ? 1 : 2) << items[i];
        }
        const Picture& page = pictures[g][0];
        for (size_t at = 3; at < page.rgba.size(); at += 4)
            ASSERT_EQ(page.rgba[at], 255) << "opaque at " << at / 4;
        for (size_t i = 1; i < items.size(); ++i) {
            const Picture& standard = pictures[g][i];
            EXPECT_EQ(Alpha(standard, 0, 0), 0) << items[i] << ": the corner is keyed";
            size_t drawn = 0;
            // Each comparison adds 0 or 1, so this counts the pixels more than half opaque. The
            // limit is a tenth of the pixels: a standard of 100 by 60 has 24000 bytes, and 24000 /
            // 4 / 10 asks for more than 600.
            for (size_t at = 3; at < standard.rgba.size(); at += 4) drawn += standard.rgba[at] > 128;
            EXPECT_GT(drawn, standard.rgba.size() / 4 / 10) << items[i];
        }
    }
    // Starts at 1 because the two pages are not compared. A single differing byte is enough to
    // pass.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_NE(pictures[0][i].rgba, pictures[1][i].rgba) << items[i] << " falls in defeat";
}

}  // namespace
