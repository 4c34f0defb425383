// The game's landscapes drawn through their composed pieces: whatever the sequence of highlights, grids and
// areas drawn, every area comes out as drawing it directly, whole, makes it, at every zoom; and so, as the
// pieces are drawn in parts the first time, an area drawn in parts comes out as drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/presentation/VXLandscape.h"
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

TEST(VXLandscapePieces, EveryAreaDrawsAsDrawingItDirectlyAfterAnyChanges) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    for (int16_t zoom = 0; zoom < 3; ++zoom) {
        Bus bus{"layer"};
        std::unique_ptr<VXLandscape> landscape(VXLandscape::Create(zoom));
        landscape->AttachToBus(&bus);
        landscape->BeginLandscape(
            LandscapeDefinition{5, kPiecesColumns, kPiecesRows, kPiecesColumns * kPiecesRows, 0});
        landscape->CreateRegions(fixtures::FeatureMap(kPiecesColumns, kPiecesRows));
        landscape->EndLandscape();
        std::mt19937 random(55u + static_cast<unsigned>(zoom));
        const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const auto anyHex = [&] {
            return static_cast<int16_t>(below(kPiecesColumns) * 100 + below(kPiecesRows));
        };
        // A few places drawn again and again, so that pieces are composed and then read, and others anywhere.
        const int extent = 2000 >> zoom;
        const Point places[] = {Point(0, 0),
                                Point(static_cast<int16_t>(300 >> zoom), static_cast<int16_t>(100 >> zoom)),
                                Point(-40, -30)};
        int composedDraws = 0;
        for (int step = 0; step < 160; ++step) {
            switch (below(10)) {
                case 0:
                    landscape->HighlightRegion(anyHex(), static_cast<int16_t>(below(2)));
                    break;
                case 1:
                    landscape->HalfHighlightRegion(anyHex(), static_cast<int16_t>(below(2)));
                    break;
                case 2:
                    landscape->ShowHexGrid(static_cast<int16_t>(below(2)));
                    break;
                default: {
                    const Point at = below(3) != 0 ? places[below(3)]
                                                   : Point(static_cast<int16_t>(below(extent) - 60),
                                                           static_cast<int16_t>(below(extent / 2) - 60));
                    const Dim size(static_cast<int16_t>(1 + below(700 >> zoom) + (below(2) * 200 >> zoom)),
                                   static_cast<int16_t>(1 + below(520 >> zoom)));
                    // Both start from the same leftover pixels, which no drawing may let show.
                    const auto leftover = static_cast<uint8_t>(below(256));
                    Bitmap pieces(size, kPixelsOpaque), direct(size, kPixelsOpaque);
                    pieces.Fill(leftover);
                    direct.Fill(leftover);
                    landscape->Draw(pieces, at);
                    landscape->DrawDirect(direct, at);
                    if (landscape->ComposedPieces() > 0) ++composedDraws;
                    ASSERT_EQ(PixelsOf(pieces), PixelsOf(direct))
                        << "zoom " << zoom << " step " << step << " at " << at.x << "," << at.y << " size "
                        << size.width << "x" << size.height;
                }
            }
        }
        EXPECT_GT(composedDraws, 10) << "zoom " << zoom << ": the pieces were read";
        landscape->DetachFromBus();
    }
}

}  // namespace
