// A battlefield for the map view tile's tests and benchmark: the feature map of a size, in the game's own
// art, on the primary game layer with its three landscapes; soldiers of an artwork standing on it; and a
// tile of a zoom in a window of its own, on a viewport bus that keeps SCROLL_TO to itself as a map window's
// does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Tessel.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/presentation/VXLandscapeTile.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/FeatureMap.h"

namespace fixtures {

// An artwork's three image sets.
struct Artwork {
    explicit Artwork(const std::string& name)
        : normal(name), half(name + " (Half size)"), quarter(name + " (Quarter size)") {}
    Tessel<Bitmap> normal, half, quarter;
};

class FeatureBattlefield {
  public:
    FeatureBattlefield(int16_t down, int16_t across)
        : FeatureBattlefield(down, across, FeatureMap(down, across)) {}
    // A map of its own, on the layer of the normal or the reversed view, drawn as the battle of the game's
    // table `scenario` (its art and towers).
    FeatureBattlefield(int16_t down, int16_t across, const List<LogicalRegion>& map, bool reversed = false,
                       int16_t scenario = 5)
        : down(down),
          across(across),
          layer(reversed ? VXPhysicalLayer::kReversed : 0),
          number(reversed ? 1 : 0) {
        layer.CreateLandscapes();
        VXPhysicalLayer::RegisterByNumber(&layer, number);
        layer.AttachToBus(&root);
        sender.AttachToBus(&root);
        sender.Post(msg::BeginLandscape,
                    LandscapeDefinition{scenario, down, across, static_cast<int16_t>(down * across), 0});
        sender.Post(msg::CreateRegion, map);
        sender.Post(msg::EndLandscape);
    }
    ~FeatureBattlefield() {
        for (auto& sprite : sprites) layer.RemoveSprite(sprite.get());
        layer.CloseGame();
        sender.DetachFromBus();
        layer.DetachFromBus();
        VXPhysicalLayer::RegisterByNumber(nullptr, number);
    }

    // A soldier of the artwork standing at the offset in the hex, facing the screen direction.
    VXSprite& Stand(int16_t hex, Point offset, Artwork& art, int16_t facing) {
        sprites.push_back(std::make_unique<VXSprite>(
            hex, Point3D(offset.x, offset.y, 0), FrameInfo("Standing", static_cast<int16_t>(facing - 1)), -1,
            nullptr, 1, &art.normal, &art.half, &art.quarter, number));
        layer.AddSprite(sprites.back().get());
        return *sprites.back();
    }

    struct View {
        View(FeatureBattlefield& field, int16_t flags, Dim size, int32_t scenario = 5, int16_t overview = 0)
            : window(size) {
            viewport.AttachToBus(&field.layer);
            tile = std::make_unique<VXLandscapeTile>(
                &field.layer.SpriteCells(), field.layer.SpriteCellCount(), Dim(field.across, field.down),
                flags, Point(0, 0), overview, scenario);
            tile->AttachToBus(&viewport);
            tile->BlockOnBus(SCROLL_TO, 2);
            Attach(*tile, window);
            tile->SetBounds(Box::FromDim(size));
        }
        ~View() {
            tile->DetachFromBus();
            tile.reset();
            viewport.DetachFromBus();
        }
        RootWindow window;
        Bus viewport{"viewport"};
        std::unique_ptr<VXLandscapeTile> tile;
    };

    const int16_t down;
    const int16_t across;
    Bus root{"root"};
    Sender sender{"root sender"};
    VXPhysicalLayer layer;
    const int16_t number;  // the layer's entry: 1 for the reversed view
    std::vector<std::unique_ptr<VXSprite>> sprites;
};

}  // namespace fixtures
