// The missile kinds' shared image sets.
#include "game/figures/MissileImages.h"

#include <array>
#include <memory>
#include <string>

namespace missiles {

namespace {

// Keeps one table of image sets, a row for each missile kind and a column for each zoom, which
// LoadMissileBitmaps fills, MissileImages reads and FreeMissileBitmaps empties. The names stand in
// MissileKind order, because the kind is the index into them.
constexpr std::array<const char*, kKinds> kNames{
    "Arrows", "Bolt", "Javelins", "Axes", "Mounted Javelins", "Light Javelins", "Pilum Javelins", "Stone"};
constexpr std::array<const char*, 3> kSizes{"", " (Half size)", " (Quarter size)"};

std::array<std::array<std::unique_ptr<Tessel<Bitmap>>, 3>, kKinds>& Table() {
    static std::array<std::array<std::unique_ptr<Tessel<Bitmap>>, 3>, kKinds> table;
    return table;
}

}  // namespace

const char* KindName(int16_t kind) {
    return kind >= 0 && kind < kKinds ? kNames[static_cast<size_t>(kind)] : "";
}

void LoadMissileBitmaps() {
    // Slots already filled are skipped, so a second call opens nothing again. Kind 2 at zoom 1
    // opens "Javelins (Half size)".
    for (size_t kind = 0; kind < kNames.size(); ++kind)
        for (size_t zoom = 0; zoom < kSizes.size(); ++zoom)
            if (Table()[kind][zoom] == nullptr)
                Table()[kind][zoom] =
                    std::make_unique<Tessel<Bitmap>>(std::string(kNames[kind]) + kSizes[zoom]);
}

void FreeMissileBitmaps() {
    for (auto& sizes : Table())
        for (auto& set : sizes) set.reset();
}

// The table keeps ownership: the pointer is dead once FreeMissileBitmaps has run.
Tessel<Bitmap>* MissileImages(int16_t kind, int16_t zoom) {
    if (kind < 0 || kind >= kKinds || zoom < 0 || zoom >= static_cast<int16_t>(kSizes.size())) return nullptr;
    return Table()[static_cast<size_t>(kind)][static_cast<size_t>(zoom)].get();
}

}  // namespace missiles
