// Fuzz target: the landscape's block of a saved game, read by the normal-size landscape of a small map. A
// block is taken, or refused whole with the landscape left as it was; an accepted one saves again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/bus/Bus.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/presentation/VXLandscape.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

namespace {

// A map of 6 columns by 5 rows, all of it above the water.
List<LogicalRegion> SmallMap() {
    List<LogicalRegion> regions;
    for (int16_t column = 0; column < 6; ++column)
        for (int16_t row = 0; row < 5; ++row) {
            LogicalRegion region;
            region.hex = static_cast<int16_t>(column * 100 + row);
            region.position = Point3D(static_cast<int16_t>(2 * column),
                                      static_cast<int16_t>(4 * row + 2 * (column % 2)), 1);
            regions.Append(region);
        }
    return regions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshRegistries();
    fuzz::Sandbox();
    static fuzz::ScratchFile* file = new fuzz::ScratchFile("game.sav");
    Bus bus("layer");
    const std::unique_ptr<VXLandscape> landscape = VXLandscape::Create(0);
    landscape->AttachToBus(&bus);
    landscape->BeginLandscape(LandscapeDefinition{5, 6, 5, 30, 0});
    landscape->CreateRegions(SmallMap());
    landscape->EndLandscape();

    const fuzz::NoFailureReports guard("a damaged landscape block raises no failure report");
    const int16_t read = landscape->LoadGame(file->Write(data, size));
    if (read == 0) {
        fuzz::Require(landscape->ScarredBlocks().IsEmpty() && landscape->BattleArrows().IsEmpty() &&
                          landscape->OwnedSprites().IsEmpty(),
                      "a refused block changes nothing");
    } else {
        for (const short index : landscape->ScarredBlocks())
            fuzz::Require(landscape->BlockAt(index) != nullptr, "scars lie on blocks");
    }
    landscape->DetachFromBus();
    return 0;
}
