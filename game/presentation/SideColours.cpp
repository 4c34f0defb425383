// The remap tables of the sides' colours, made once.
#include "game/presentation/SideColours.h"

namespace sides {

// Answers the palette remap table of a side's colours. The tables are built together on the first
// call and live until the program ends, so the pointer stays good.
const RemapTable* ColoursOf(int32_t side) {
    if (side < 0 || side >= static_cast<int32_t>(kRampOf.size())) return nullptr;
    static const std::array<RemapTable, 12> tables = [] {
        std::array<RemapTable, 12> made{};
        for (size_t s = 0; s < made.size(); ++s) {
            // Starts as the identity; then entries 150 to 157 are overwritten, for side 1 with 158
            // to 165.
            for (size_t i = 0; i < 256; ++i) made[s][i] = static_cast<uint8_t>(i);
            for (int k = 0; k < kShades; ++k)
                made[s][static_cast<size_t>(kArtRampFirst + k)] = static_cast<uint8_t>(kRampOf[s] + k);
        }
        return made;
    }();
    const auto s = static_cast<size_t>(side);
    return kRampOf[s] == kArtRampFirst ? nullptr : &tables[s];
}

}  // namespace sides
