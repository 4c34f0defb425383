// The drawers of the battlefield's art: every item of the catalogue, at every zoom level, as a picture in
// true colour that the packer then quantises to the palette.
#pragma once

#include "tools/vximageset/ImageSet.h"
#include "tools/vxterrain/Catalogue.h"

namespace vxterrain {

// The square root of 3, which the hex grid's slopes are drawn with.
inline constexpr double kRoot3 = 1.7320508075688772;

// The picture of one item, of the size ItemFrame gives.
vximageset::Picture DrawItem(const Group& group, int item, int zoom);

// By kind (DrawItem chooses).
vximageset::Picture DrawBackground();
vximageset::Picture DrawBase(const Group& group, int item, int zoom);
vximageset::Picture DrawCliff(const Group& group, int item, int zoom);
vximageset::Picture DrawOverlay(const Group& group, int item, int zoom);
vximageset::Picture DrawHexLine(const Group& group, int item, int zoom);
vximageset::Picture DrawSprite(const Group& group, int item, int zoom);
vximageset::Picture DrawBank(const Group& group, int item, int zoom);
// The screen side (0 NW, 1 NE, 2 E, 5 W) a bank item lies along, and whether it fades out towards the
// side's upper end.
int BankScreenSide(int item);
bool BankFaded(int item);

// The slope mask and variant a base item shows; the first items of land are the crest tiles.
struct BaseTile {
    int mask;
    int variant;
    bool crest;
};
BaseTile BaseTileOf(const Group& group, int item);

}  // namespace vxterrain
