// The bars' art: the items the toolbar and status bar read, each of the size they rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vxart/BarArt.h"

namespace {

using vximageset::Picture;

// The picture turned left to right.
Picture Mirrored(const Picture& picture) {
    Picture turned = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 4; ++c)
                turned.rgba[static_cast<size_t>((y * picture.width + x) * 4 + c)] =
                    picture.rgba[static_cast<size_t>((y * picture.width + picture.width - 1 - x) * 4 + c)];
    return turned;
}

TEST(BarArt, TheToolbarTilesAreOneSizeOpaqueAndMirrorEachOther) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawToolbarArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "ToolbarArt");
    ASSERT_EQ(manifest.groups.size(), 1u);
    ASSERT_EQ(manifest.groups[0].items.size(), 2u);
    EXPECT_EQ(manifest.groups[0].items[0].name, "Mirror #1");
    EXPECT_EQ(manifest.groups[0].items[1].name, "Mirror #2");
    const Picture& first = pictures[0][0];
    const Picture& second = pictures[0][1];
    EXPECT_EQ(first.width, second.width);
    EXPECT_EQ(first.height, second.height);
    EXPECT_NE(first.rgba, second.rgba);
    EXPECT_EQ(Mirrored(first).rgba, second.rgba);
    for (size_t at = 3; at < first.rgba.size(); at += 4)
        ASSERT_EQ(first.rgba[at], 255) << "opaque at " << at / 4;
}

TEST(BarArt, TheStatusBarItemsShareTheBarsHeight) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawStatusBarArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "StatusBarArt");
    ASSERT_EQ(manifest.groups.size(), 1u);
    EXPECT_EQ(manifest.groups[0].name, "sbArt");
    std::vector<std::string> names;
    for (const auto& item : manifest.groups[0].items) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"left", "center", "right", "separator"}));
    for (const Picture& picture : pictures[0]) {
        EXPECT_EQ(picture.height, pictures[0][0].height);
        EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
    }
}

}  // namespace
