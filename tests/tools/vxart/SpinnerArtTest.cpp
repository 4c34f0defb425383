// The spinner's art as the build writes it into the game's data: four arrows of one size that the
// spinner finds by name, each pressed form different from its up form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/Spinner.h"
#include "tests/fixtures/TestApp.h"
#include "tools/vxart/SpinnerArt.h"

namespace {

TEST(SpinnerArt, TheSpinnerFindsFourArrowsOfOneSizeInTheGamesData) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    Tessel<Bitmap> art("Spinner");
    const std::vector<std::string> names = {"Top end up", "Top end down", "Bottom end up", "Bottom end down"};
    Dim size;
    for (const std::string& name : names) {
        Bitmap* arrow = art.GetItem(name, "Vertical");
        ASSERT_NE(arrow, nullptr) << name;
        if (name == names.front()) size = arrow->GetSize();
        EXPECT_EQ(arrow->GetSize(), size) << name;
        art.ReleaseItem(name, "Vertical");
    }
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    Spinner spinner(0, 10, 0, 1);
    EXPECT_EQ(spinner.GetArrowSize(), size);

    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    vxart::DrawSpinnerArt(manifest, pictures);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].size(), 4u);
    EXPECT_NE(pictures[0][0].rgba, pictures[0][1].rgba);
    EXPECT_NE(pictures[0][2].rgba, pictures[0][3].rgba);
    EXPECT_NE(pictures[0][0].rgba, pictures[0][2].rgba);
}

}  // namespace
