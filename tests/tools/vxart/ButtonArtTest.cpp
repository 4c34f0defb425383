// The toolbar buttons' art: every group the toolbar reads, with its four pictures of one size and the same
// four compact, and the four states told apart at each size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vxart/ButtonArt.h"

namespace {

using DrawArt = void (*)(vximageset::Manifest&, std::vector<std::vector<vximageset::Picture>>&);

// One row of the table below: the function that draws a container, the container's name, and its
// groups in the order the manifest must list them.
struct ContainerCase {
    DrawArt draw;
    std::string container;
    std::vector<std::string> groups;
};

// Walks the three containers, checks each group's eight pictures against the state names, and
// gathers the enabled, unpressed faces for a last comparison across all containers.
TEST(ButtonArt, EachContainerHoldsEveryButtonsFourStatesInFullAndCompact) {
    const ContainerCase cases[] = {
        {vxart::DrawToolbarButtons1,
         "Buttons 1",
         {"CloseBattle", "FinishLeader", "CenterOnLeader", "GroupMove", "GroupAttack", "RotateLeft",
          "RotateRight", "AboutFace", "BackwardMovement", "MissileVolley"}},
        {vxart::DrawToolbarButtons2,
         "Buttons 2",
         {"RestoreCohesion", "Rally", "ViewDetails", "OpenMap", "HideOverview", "ShowOverview", "ShowHexGrid",
          "HideHexGrid"}},
        {vxart::DrawToolbarButtons3,
         "Buttons 3",
         {"ReverseView", "ZoomIn", "Normal", "ZoomOut", "TileVertical", "TileHorizontal", "Cascade",
          "Undo"}}};
    // The order matters: indices 0 to 3 are the full-size states and 4 to 7 the same states
    // compact, which the size choice and the comparisons below rely on.
    const std::vector<std::string> states = {"UpEnabled",        "DownEnabled",       "UpDisabled",
                                             "DownDisabled",     "Small UpEnabled",   "Small DownEnabled",
                                             "Small UpDisabled", "Small DownDisabled"};
    std::vector<std::vector<uint8_t>> upFaces;
    for (const ContainerCase& c : cases) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        c.draw(manifest, pictures);
        EXPECT_EQ(manifest.container, c.container);
        ASSERT_EQ(manifest.groups.size(), c.groups.size()) << c.container;
        // Names and pictures come back in separate lists, so both lengths are checked fatally
        // before either is indexed by g.
        ASSERT_EQ(pictures.size(), c.groups.size()) << c.container;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            const vximageset::ManifestGroup& group = manifest.groups[g];
            EXPECT_EQ(group.name, c.groups[g]);
            ASSERT_EQ(group.items.size(), states.size()) << group.name;
            ASSERT_EQ(pictures[g].size(), states.size()) << group.name;
            for (size_t k = 0; k < states.size(); ++k) {
                const vximageset::Picture& picture = pictures[g][k];
                const int side = k < 4 ? vxart::kButtonSize : vxart::kCompactButtonSize;
                EXPECT_EQ(group.items[k].name, states[k]) << group.name;
                EXPECT_EQ(group.items[k].type, 2) << group.name << " " << states[k];
                EXPECT_EQ(picture.width, side) << group.name << " " << states[k];
                EXPECT_EQ(picture.height, side) << group.name << " " << states[k];
                EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(side * side * 4));
                // The rounded corner is see-through, the middle solid.
                EXPECT_LT(picture.rgba[3], 64) << group.name << " " << states[k];
                // The middle pixel's alpha byte: for a side of 20 it is pixel 10 * 20 + 10 = 210,
                // at byte 843.
                EXPECT_EQ(picture.rgba[static_cast<size_t>((side / 2 * side + side / 2) * 4 + 3)], 255);
                // Integer division finds the first state of the same size, so a picture is
                // compared only with earlier ones of its own size. For k = 6 that is 4 and 5; for
                // k = 4 there are none. Pictures of different sizes would differ anyway and prove
                // nothing.
                for (size_t other = k / 4 * 4; other < k; ++other)
                    EXPECT_NE(picture.rgba, pictures[g][other].rgba)
                        << group.name << ": " << states[k] << " looks like " << states[other];
            }
            // Indices 0 and 4 are "UpEnabled" and "Small UpEnabled". The 26 groups give 52 faces,
            // kept outside the container loop so that buttons of different containers are compared
            // too.
            upFaces.push_back(pictures[g][0].rgba);
            upFaces.push_back(pictures[g][4].rgba);
        }
    }
    // Every button has an icon of its own.
    for (size_t a = 0; a < upFaces.size(); ++a)
        for (size_t b = 0; b < a; ++b) EXPECT_NE(upFaces[a], upFaces[b]) << "faces " << a << " and " << b;
}

}  // namespace
