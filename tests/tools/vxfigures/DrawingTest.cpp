// The figure tool's drawing: figures stand on their hot spot, the same inputs give the same bytes, and the
// cache redraws only what changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Drawing.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Sets.h"
#include "tools/vxpalette/PaletteText.h"

namespace {

const vxfigures::Container& Find(const std::vector<vxfigures::Container>& all, const std::string& name) {
    for (const vxfigures::Container& c : all)
        if (c.name == name) return c;
    ADD_FAILURE() << "no container " << name;
    return all.front();
}

std::string PaletteBytes() {
    std::string text, error;
    vxpalette::Colours colours;
    EXPECT_TRUE(tools::ReadWholeFile(VX_PALETTE_TEXT, text));
    EXPECT_TRUE(vxpalette::ReadPaletteText(text, colours, error)) << error;
    return vxpalette::MakePaletteFile(colours);
}

// A folder of the test's own, removed at the end.
struct Folder {
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vxfigures-" + std::to_string(getpid()))).string();
};

// The lowest row of a picture that the figure itself covers (not its shadow).
int LowestSolidRow(const vximageset::Picture& picture) {
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                              static_cast<size_t>(x)) *
                                 4 +
                             3] >= vximageset::kRampAlpha)
                return y;
    return -1;
}

// Standing figures of every artwork, in every direction and at every size, have their hot spot at the
// middle of the body: a man on foot has his feet on the row the rest height lies below it; a horse, a
// chariot or an elephant, whose near feet stand in front of the foot point, reach below that row by no
// more than half their depth and never float above it. The bolt-thrower stands where the launch points of
// its bolts put it (LaunchPointTest).
TEST(FigureDrawingTest, StandingFiguresHaveTheirRestPointAtTheMiddleOfTheBody) {
    for (const vxfigures::Container& c : vxfigures::Containers()) {
        if (c.drawing != vxfigures::Drawing::kFigures) continue;
        if (vxfigures::Looks()[static_cast<size_t>(c.look)].body == vxfigures::Body::kEngine) continue;
        vxfigures::Container standing = c;
        standing.runs.resize(1);
        ASSERT_EQ(standing.runs[0].prefix, "Standing");
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        vxfigures::DrawContainer(standing, manifest, pictures);
        const int slack = c.size == 0 ? 3 : 2;
        const bool onFoot = vxfigures::Looks()[static_cast<size_t>(c.look)].body == vxfigures::Body::kFoot;
        const int depth =
            onFoot ? 0 : static_cast<int>(12 * vxfigures::kFigureScale * vxfigures::SizeScale(c.size));
        for (size_t frame = 0; frame < pictures[0].size(); ++frame) {
            const vxfigures::Body body = vxfigures::Looks()[static_cast<size_t>(c.look)].body;
            const int hotY = manifest.groups[0].items[frame].hotY +
                             static_cast<int>(std::lround(vxfigures::RestHeight(body) * 0.86602540378443865 *
                                                          vxfigures::SizeScale(c.size)));
            const int lowest = LowestSolidRow(pictures[0][frame]);
            EXPECT_GE(lowest, hotY - slack) << c.name << " frame " << frame;
            EXPECT_LE(lowest, hotY + depth + slack) << c.name << " frame " << frame;
        }
    }
}

// A horse walking in screen direction d (N up the screen, then clockwise) has its head, neck and mane
// ahead of its middle: the weight of its solids on the ground lies from the foot point towards d on the
// screen, nearer
// to d than to any other direction.
TEST(FigureDrawingTest, FiguresFaceTheScreenDirectionOfTheirGroup) {
    const vxfigures::Look* horse = nullptr;
    for (const vxfigures::Look& look : vxfigures::Looks())
        if (std::string(look.name) == "Horse") horse = &look;
    ASSERT_NE(horse, nullptr);
    for (int d = 0; d < 8; ++d) {
        const vxfigures::Scene scene = vxfigures::FigureFrame(*horse, vxfigures::Action::kWalk, d, 0, 6);
        double x = 0, y = 0;
        for (const vxfigures::Solid& solid : scene.Solids()) {
            double px, py;
            vxfigures::Project({solid.a.x, solid.a.y, 0}, px, py);
            x += px;
            y += py;
        }
        // Screen y grows downwards; a step north on the ground is half a step up the screen.
        int nearest = -1;
        double best = -1e9;
        for (int k = 0; k < 8; ++k) {
            const double angle = k * 3.14159265358979 / 4;
            const double ex = std::sin(angle), ey = -0.5 * std::cos(angle);
            const double score = (x * ex + y * ey) / std::sqrt(ex * ex + ey * ey);
            if (score > best) {
                best = score;
                nearest = k;
            }
        }
        EXPECT_EQ(nearest, d) << vxfigures::kCompass[d];
    }
}

TEST(FigureDrawingTest, TheSameInputsGiveTheSameBytes) {
    const std::vector<vxfigures::Container> all = vxfigures::Containers();
    std::string error;
    vximageset::PaletteColours colours;
    ASSERT_TRUE(vximageset::ReadPaletteFile(PaletteBytes(), colours, error)) << error;
    for (const char* name : {"Legionaries (Half size)", "Activation Unit Flags (Quarter size)"}) {
        std::string bytes[2];
        for (std::string& packed : bytes) {
            vximageset::Manifest manifest;
            std::vector<std::vector<vximageset::Picture>> pictures;
            vxfigures::DrawContainer(Find(all, name), manifest, pictures);
            ASSERT_TRUE(vximageset::PackPictures(manifest, pictures, colours, packed, error)) << error;
        }
        EXPECT_FALSE(bytes[0].empty());
        EXPECT_EQ(bytes[0], bytes[1]) << name;
    }
}

TEST(FigureDrawingTest, TheCacheRedrawsOnlyContainersWhoseInputsChanged) {
    const Folder folder;
    std::vector<vxfigures::Container> some;
    for (const vxfigures::Container& c : vxfigures::Containers())
        if (c.drawing == vxfigures::Drawing::kMissile && c.size == 2) some.push_back(c);
    ASSERT_EQ(some.size(), 8u);
    std::string palette = PaletteBytes(), error;
    vximageset::PaletteColours colours;
    ASSERT_TRUE(vximageset::ReadPaletteFile(palette, colours, error));
    int drawn = -1;
    ASSERT_TRUE(vxfigures::WriteContainers(some, colours, palette, folder.path, error, 2, &drawn)) << error;
    EXPECT_EQ(drawn, 8);
    ASSERT_TRUE(vxfigures::WriteContainers(some, colours, palette, folder.path, error, 2, &drawn)) << error;
    EXPECT_EQ(drawn, 0);
    // A missing file, a changed entry and a changed palette are drawn again.
    std::filesystem::remove(folder.path + "/" + some[0].file);
    some[1].runs[0].frames = 2;
    ASSERT_TRUE(vxfigures::WriteContainers(some, colours, palette, folder.path, error, 1, &drawn)) << error;
    EXPECT_EQ(drawn, 2);
    palette[20] = static_cast<char>(palette[20] ^ 1);
    ASSERT_TRUE(vxfigures::WriteContainers(some, colours, palette, folder.path, error, 1, &drawn)) << error;
    EXPECT_EQ(drawn, 8);
}

TEST(FigureDrawingTest, AnUnwritableFolderIsAnErrorNamingTheContainer) {
    std::vector<vxfigures::Container> one{vxfigures::Containers().front()};
    one[0].runs.resize(1);
    std::string error;
    vximageset::PaletteColours colours{};
    EXPECT_FALSE(vxfigures::WriteContainers(one, colours, "", "/nonexistent/folder", error));
    EXPECT_NE(error.find(one[0].name), std::string::npos) << error;
}

}  // namespace
