// VXOverviewMap: the units' picture over the overview, its exchange on a reversal, and the small map of a
// battle of the player's own.
#include "game/presentation/VXOverviewMap.h"

#include <algorithm>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/Bitmap.h"
#include "framework/display/LogicalPalette.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "game/presentation/PresentationMessages.h"

// Any nonzero `reversed` is stored as 1, because Reverse flips the field with 1 - reversed.
VXOverviewMap::VXOverviewMap(Dim range, Box view, const std::string& container, const std::string& group,
                             Point insetTopLeft, Point insetBottomRight, int16_t reversed)
    : OverviewMap(range, view, container, group, insetTopLeft, insetBottomRight, reversed != 0 ? 1 : 0),
      reversed(reversed != 0 ? 1 : 0) {}

VXOverviewMap::~VXOverviewMap() = default;

// Without a bus the present bitmap is kept; with one, an unanswered query sets it to null, and the
// next Redraw asks again.
void VXOverviewMap::AskForUnits() {
    if (GetBus() == nullptr) return;
    unitBitmap = Query(msg::GetUnitBitmap, Dim(track.width, track.height)).value_or(nullptr);
}

void VXOverviewMap::Redraw() {
    if (unitBitmap == nullptr) AskForUnits();
    OverviewMap::Redraw();
    if (unitBitmap != nullptr && GetPicture() != nullptr) Draw(track.Origin(), *unitBitmap, 1);
}

// The picture and the flag change before the map is painted, since PaintOwnMap draws into the
// current picture and takes its direction from the flag. The old units' picture shows the other
// view, so it is dropped before a new one is asked for.
void VXOverviewMap::Reverse() {
    TogglePicture();
    reversed = static_cast<int16_t>(1 - reversed);
    if (ownMap != nullptr) PaintOwnMap();
    unitBitmap = nullptr;
    AskForUnits();
}

// The landscape is kept by address and read again on each Reverse, so it must stay alive as long
// as this overview can be reversed.
void VXOverviewMap::DrawOwnMap(PointedIsometricHexLandscape& landscape) {
    ownMap = &landscape;
    PaintOwnMap();
}

void VXOverviewMap::PaintOwnMap() {
    Bitmap* picture = GetPicture();
    const Dim blocks = ownMap->GetGridSize();
    if (picture == nullptr || picture->GetPixels() == nullptr || blocks.width <= 0 || blocks.height <= 0)
        return;
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    if (palette == nullptr) return;
    // The map area of the picture, held inside it.
    const Point hot = picture->GetHotSpot();
    // The map area is moved into the picture's own pixels: a track.x of 10 with a hot spot at 4
    // starts at column 6. The intersection keeps every write below inside the pixel buffer.
    const Box area = Box(static_cast<int16_t>(track.x - hot.x), static_cast<int16_t>(track.y - hot.y),
                         track.width, track.height)
                         .Intersection(Box::FromDim(picture->GetSize()));
    if (area.width <= 0 || area.height <= 0) return;
    // The two lists run in parallel: the palette index for asked[i] is nearest[i], so both must
    // grow together.
    std::vector<uint8_t> nearest;
    std::vector<uint32_t> asked;
    uint8_t* pixels = picture->GetPixels();
    const int32_t stride = picture->GetStride();
    overview::DrawMap(
        area.Size(), blocks.width, blocks.height, reversed != 0,
        [this](int16_t hex) {
            OverviewHex shown;
            shown.onMap = ownMap->HasBlock(hex) != 0;
            shown.elevation = ownMap->GetBlockElevation(hex);
            return shown;
        },
        [&](int x, int y, uint32_t colour) {
            // Few colours repeat: each is matched to the palette once.
            auto found = std::find(asked.begin(), asked.end(), colour);
            uint8_t index = 0;
            if (found == asked.end()) {
                index =
                    palette->NearestIndex(static_cast<uint8_t>(colour >> 16),
                                          static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour));
                asked.push_back(colour);
                nearest.push_back(index);
            } else {
                index = nearest[static_cast<size_t>(found - asked.begin())];
            }
            // 0 is transparent in a keyed picture: a colour that lands there keeps the parchment.
            if (index == 0) return;
            const int row = area.y + y;
            const int line = Bitmap::BottomUp() ? picture->GetHeight() - 1 - row : row;
            pixels[line * stride + area.x + x] = index;
        });
    // The pixels were written directly into the bitmap, so the whole area has to be marked for
    // repainting here.
    InvalidateDeep(Box::FromDim(GetSize()));
}
