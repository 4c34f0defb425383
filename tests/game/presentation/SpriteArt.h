// What the presentation tests stand on: a landscape double that places region column*100+row on a plain
// grid, the two game layers registered in the layer table with such landscapes, and a soldier's three image
// sets written as container files into the test's data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Tessel.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/ZoomLandscape.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/ImageFiles.h"

namespace fixtures {

// Region c*100+r at (c*80, r*40) on the primary view and (2000 - c*80, 1000 - r*40) on the reversed one,
// scaled to the zoom level; every list of boxes it was asked to redraw is kept.
class GridLandscape : public ZoomLandscape {
  public:
    GridLandscape(int16_t zoom, bool reversed)
        : divisor(static_cast<int16_t>(1 << zoom)), reversed(reversed) {}
    Point3D GetRegionLocation(int16_t region) const override {
        const int column = region / 100, row = region % 100;
        const int x = reversed ? 2000 - column * 80 : column * 80;
        const int y = reversed ? 1000 - row * 40 : row * 40;
        return Point3D(static_cast<int16_t>(x / divisor), static_cast<int16_t>(y / divisor), 0);
    }
    void RedrawBoxes(const List<Box>& boxes) override { redrawn.push_back(boxes); }

    std::vector<List<Box>> redrawn;

  private:
    int16_t divisor;
    bool reversed;
};

// A window of 8 x 8 to open a view in.
struct MapWindow : RootWindow, ChildWindow {
    MapWindow() : RootWindow(Dim(8, 8)) {}
};

inline void GiveGridLandscapes(VXPhysicalLayer& layer) {
    for (int16_t z = 0; z < 3; ++z)
        layer.SetLandscape(z, std::make_unique<GridLandscape>(z, (layer.LayerNumber() & 4) != 0));
}

// A soldier's image sets: groups "N" (eleven frames) and "Standing" (one frame). At normal size each frame is
// 8 x 8 with its hot spot at (4, 7), at half size 4 x 4 at (2, 3), at quarter size 2 x 2 at (1, 1); frame k
// of group g is filled with colour 10 * g + k + 1 but for its top left pixel, which is transparent.
inline std::vector<GroupSketch> SoldierGroups(int side, int hot, int hotY) {
    std::vector<GroupSketch> groups = {{"N", {}}, {"Standing", {}}};
    for (size_t g = 0; g < groups.size(); ++g) {
        const int frames = g == 0 ? 11 : 1;
        for (int k = 0; k < frames; ++k) {
            ItemSketch item{"f" + std::to_string(k), side, side, hot, hotY, 2, {}};
            for (int y = 0; y < side; ++y)
                item.rows.emplace_back(static_cast<size_t>(side), static_cast<uint8_t>(10 * g + k + 1));
            item.rows[0][0] = 0;
            groups[g].items.push_back(item);
        }
    }
    return groups;
}

// The data folder with the soldier's containers "Soldier", "Soldier (Half size)" and "Soldier (Quarter size)"
// and their index, an application on it, and both game layers registered with grid landscapes.
class PresentationFixture {
  public:
    PresentationFixture() {
        GiveGridLandscapes(primary);
        GiveGridLandscapes(reversedView);
        VXPhysicalLayer::RegisterByNumber(&primary, 0);
        VXPhysicalLayer::RegisterByNumber(&reversedView, 1);
    }
    ~PresentationFixture() { std::filesystem::remove_all(folder); }

    const std::string folder = TestFolder("vx-presentation");

  private:
    struct Files {
        explicit Files(const std::string& folder) {
            std::ofstream(folder + "/soldier0.vxs", std::ios::binary)
                << Container(SoldierGroups(8, 4, 7)).file;
            std::ofstream(folder + "/soldier1.vxs", std::ios::binary)
                << Container(SoldierGroups(4, 2, 3)).file;
            std::ofstream(folder + "/soldier2.vxs", std::ios::binary)
                << Container(SoldierGroups(2, 1, 1)).file;
            std::ofstream(folder + "/tesselfile.map", std::ios::binary)
                << IndexFile({{"soldier0.vxs", "Soldier"},
                              {"soldier1.vxs", "Soldier (Half size)"},
                              {"soldier2.vxs", "Soldier (Quarter size)"}});
        }
    } files{folder};

  public:
    AppFixture fixture{folder};
    VXPhysicalLayer primary{0};
    VXPhysicalLayer reversedView{4};
    Tessel<Bitmap> normal{"Soldier"};
    Tessel<Bitmap> half{"Soldier (Half size)"};
    Tessel<Bitmap> quarter{"Soldier (Quarter size)"};
};

}  // namespace fixtures
