// The game's landscapes drawn through their composed pieces: whatever the sequence of highlights, grids and
// areas drawn, every area comes out as drawing it directly, whole, makes it, at every zoom; and so, as the
// pieces are drawn in parts the first time, an area drawn in parts comes out as drawn whole. Drawn
// directly, whatever the changes to the blocks (highlights, the grid, items shown and hidden, moved, given
// other art, scars added, pictures' pixels taken and read again), an area comes out as the background, the
// row-end fills and every block's layers drawn one after the other over the whole map make it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/presentation/VXLandscape.h"
#include "platform/core/backend.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/FeatureMap.h"

namespace {

constexpr int16_t kPiecesColumns = 24;
constexpr int16_t kPiecesRows = 18;

// The area's pixels, row by row.
std::vector<uint8_t> PixelsOf(const Bitmap& bitmap) {
    std::vector<uint8_t> out;
    for (int16_t y = 0; y < bitmap.GetHeight(); ++y) {
        const uint8_t* row = bitmap.GetPixels() + static_cast<std::ptrdiff_t>(y) * bitmap.GetStride();
        out.insert(out.end(), row, row + bitmap.GetWidth());
    }
    return out;
}

// The pixels two drawings of an area make, each over the same leftover pixels, which no drawing may let
// show.
template <class First, class Second>
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> DrawnBoth(Dim size, uint8_t leftover, First first,
                                                                Second second) {
    Bitmap one(size, kPixelsOpaque), other(size, kPixelsOpaque);
    one.Fill(leftover);
    other.Fill(leftover);
    first(one);
    second(other);
    return {PixelsOf(one), PixelsOf(other)};
}

// The landscape of a zoom over the map of every feature, on the bus.
std::unique_ptr<VXLandscape> FeatureLandscape(int16_t zoom, Bus& bus) {
    std::unique_ptr<VXLandscape> landscape(VXLandscape::Create(zoom));
    landscape->AttachToBus(&bus);
    landscape->BeginLandscape(
        LandscapeDefinition{5, kPiecesColumns, kPiecesRows, kPiecesColumns * kPiecesRows, 0});
    landscape->CreateRegions(fixtures::FeatureMap(kPiecesColumns, kPiecesRows));
    landscape->EndLandscape();
    return landscape;
}

// Numbers below n and hexes of the map from one seeded sequence.
struct LandscapeDraws {
    explicit LandscapeDraws(unsigned seed) : random(seed) {}
    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    int16_t AnyHex() { return static_cast<int16_t>(Below(kPiecesColumns) * 100 + Below(kPiecesRows)); }
    // Choices 0 to 2 set or clear a highlight or a half highlight, or show or hide the grid: true for
    // them, false for any other choice.
    bool Mark(VXLandscape& landscape, int choice) {
        switch (choice) {
            case 0:
                landscape.HighlightRegion(AnyHex(), static_cast<int16_t>(Below(2)));
                return true;
            case 1:
                landscape.HalfHighlightRegion(AnyHex(), static_cast<int16_t>(Below(2)));
                return true;
            case 2:
                landscape.ShowHexGrid(static_cast<int16_t>(Below(2)));
                return true;
            default:
                return false;
        }
    }
    std::mt19937 random;
};

TEST(VXLandscapePieces, EveryAreaDrawsAsDrawingItDirectlyAfterAnyChanges) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    for (int16_t zoom = 0; zoom < 3; ++zoom) {
        Bus bus{"layer"};
        std::unique_ptr<VXLandscape> landscape = FeatureLandscape(zoom, bus);
        LandscapeDraws draws(55u + static_cast<unsigned>(zoom));
        const auto below = [&draws](int n) { return draws.Below(n); };
        // A few places drawn again and again, so that pieces are composed and then read, and others anywhere.
        const int extent = 2000 >> zoom;
        const Point places[] = {Point(0, 0),
                                Point(static_cast<int16_t>(300 >> zoom), static_cast<int16_t>(100 >> zoom)),
                                Point(-40, -30)};
        int composedDraws = 0;
        for (int step = 0; step < 160; ++step) {
            const int choice = below(10);
            if (draws.Mark(*landscape, choice)) continue;
            const Point at = below(3) != 0 ? places[below(3)]
                                           : Point(static_cast<int16_t>(below(extent) - 60),
                                                   static_cast<int16_t>(below(extent / 2) - 60));
            const Dim size(static_cast<int16_t>(1 + below(700 >> zoom) + (below(2) * 200 >> zoom)),
                           static_cast<int16_t>(1 + below(520 >> zoom)));
            const auto [pieces, direct] = DrawnBoth(
                size, static_cast<uint8_t>(below(256)), [&](Bitmap& into) { landscape->Draw(into, at); },
                [&](Bitmap& into) { landscape->DrawDirect(into, at); });
            if (landscape->ComposedPieces() > 0) ++composedDraws;
            ASSERT_EQ(pieces, direct) << "zoom " << zoom << " step " << step << " at " << at.x << "," << at.y
                                      << " size " << size.width << "x" << size.height;
        }
        EXPECT_GT(composedDraws, 10) << "zoom " << zoom << ": the pieces were read";
        landscape->DetachFromBus();
    }
}

// Every block of the map drawn layer by layer, nothing left out for lying far from the area.
void DrawEveryBlock(VXLandscape& landscape, Bitmap& target, Point at) {
    landscape.DrawBackground(target, at);
    const Dim grid = landscape.GetGridSize();
    for (int16_t b = 1; b < grid.height; b += 2) {
        landscape.DrawEdgeFill(target, at, b, 1);
        if (grid.width - 1 != 1) landscape.DrawEdgeFill(target, at, b, static_cast<int16_t>(grid.width - 1));
    }
    for (int16_t layer = 0; layer < 5; ++layer)
        for (int16_t i = 0; i < landscape.GetBlockCount(); ++i)
            if (const PhysicalBlock* block = landscape.BlockAt(i)) block->DrawLayer(layer, target, at);
}

TEST(VXLandscapeDrawing, AnAreaDrawsAsEveryBlockLayerByLayerAfterAnyChanges) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    // Each row order, the landscape loaded in it: the plainly placed pictures count their rows themselves.
    for (const bool bottomUp : {false, true})
        for (int16_t zoom = 0; zoom < 3; ++zoom) {
            platform::SetRecommendedBottomUp(bottomUp);
            Bitmap::ForgetRowOrder();
            Bus bus{"layer"};
            std::unique_ptr<VXLandscape> landscape = FeatureLandscape(zoom, bus);
            LandscapeDraws draws(5500u + static_cast<unsigned>(zoom));
            const auto below = [&draws](int n) { return draws.Below(n); };
            const auto anyHex = [&draws] { return draws.AnyHex(); };
            // The table has places without a block (the first of each odd row).
            const auto anyBlock = [&] {
                PhysicalBlock* block = nullptr;
                while (block == nullptr)
                    block = landscape->BlockAt(static_cast<int16_t>(below(landscape->GetBlockCount())));
                return block;
            };
            const int extent = 2600 >> zoom;
            for (int step = 0; step < 150; ++step) {
                PhysicalBlock* block = anyBlock();
                const auto layer = static_cast<int16_t>(below(5));
                const auto item =
                    static_cast<int16_t>(below(std::max<int16_t>(block->GetItemCount(layer), 1)));
                const int choice = below(11);
                if (draws.Mark(*landscape, choice)) continue;
                switch (choice) {
                    case 3:
                        block->ToggleItemVisible(layer, item);
                        break;
                    case 4:
                        // Far enough to leave the cells about the block.
                        block->MoveItemOffset(layer, item,
                                              Point(static_cast<int16_t>(below(301) - 150),
                                                    static_cast<int16_t>(below(201) - 100)));
                        break;
                    case 5: {
                        const PhysicalBlock* other = anyBlock();
                        const auto otherLayer = static_cast<int16_t>(below(5));
                        block->SetImage(layer, item, other->GetImage(otherLayer, 0));
                        break;
                    }
                    case 6:
                        landscape->AddBattleScars(fixtures::ListOf<short>({anyHex()}));
                        break;
                    case 7:
                        // A picture's pixels go, as the system may take them: what it covered shows the
                        // background; locked again, they are read anew, perhaps elsewhere.
                        if (Bitmap* image = block->GetImage(layer, item)) {
                            image->UnlockAll();
                            fixture.platform.DiscardMemory();
                        }
                        break;
                    case 8:
                        if (Bitmap* image = block->GetImage(layer, item)) image->Lock();
                        break;
                    default: {
                        const Point at(static_cast<int16_t>(below(extent) - 200),
                                       static_cast<int16_t>(below(extent / 2) - 200));
                        const Dim size(static_cast<int16_t>(1 + below(800 >> zoom)),
                                       static_cast<int16_t>(1 + below(600 >> zoom)));
                        const auto [drawn, expected] = DrawnBoth(
                            size, static_cast<uint8_t>(below(256)),
                            [&](Bitmap& into) { landscape->DrawDirect(into, at); },
                            [&](Bitmap& into) { DrawEveryBlock(*landscape, into, at); });
                        ASSERT_EQ(drawn, expected)
                            << (bottomUp ? "bottom-up" : "top-down") << " zoom " << zoom << " step " << step
                            << " at " << at.x << "," << at.y << " size " << size.width << "x" << size.height;
                    }
                }
            }
            landscape->DetachFromBus();
        }
    platform::SetRecommendedBottomUp(false);
    Bitmap::ForgetRowOrder();
}

TEST(VXLandscapeDrawing, WherePicturesLoseTheirPixelsTheBackgroundShows) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    for (int16_t zoom = 0; zoom < 3; ++zoom) {
        Bus bus{"layer"};
        std::unique_ptr<VXLandscape> landscape = FeatureLandscape(zoom, bus);
        const Point at(static_cast<int16_t>(200 >> zoom), static_cast<int16_t>(150 >> zoom));
        const Dim size(static_cast<int16_t>(640 >> zoom), static_cast<int16_t>(480 >> zoom));
        const auto same = [&](const char* when) {
            const auto [drawn, expected] = DrawnBoth(
                size, 77, [&](Bitmap& into) { landscape->DrawDirect(into, at); },
                [&](Bitmap& into) { DrawEveryBlock(*landscape, into, at); });
            EXPECT_EQ(drawn, expected) << "zoom " << zoom << ", " << when;
        };
        same("as loaded");
        // The base picture of a block in the middle of the area, shared by other blocks.
        Bitmap* base =
            landscape->BlockAt(static_cast<int16_t>(landscape->GetBlockCount() / 2))->GetImage(1, 0);
        ASSERT_NE(base, nullptr);
        base->UnlockAll();
        fixture.platform.DiscardMemory();
        same("its pixels gone");
        base->Lock();
        same("read again");
        landscape->DetachFromBus();
    }
}

}  // namespace
