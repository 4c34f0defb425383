/*
 * Turns mouse events on the scrolled campaign map into either a scroll or a move of the player's
 * army. ButtonDown decides which of the two a press starts, MouseMove carries it on, and ButtonUp
 * ends it and hands a valid drop to CampaignGame::SetPosition. Points arrive in dialog pixels and
 * ToMap converts them by the view's origin and the scroll, while province areas and flags are kept
 * in map pixels. Scroll changes pass through ScrollTo, which keeps the view on the map.
 */
#include "game/shell/CampaignMap.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace campaign {

bool AreaMask::Covers(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    // Reached only with both coordinates in range, so the casts are harmless. With width 10, the
    // pixel at x 3, y 2 has index 23. A painted list shorter than the mask's size counts as
    // unpainted.
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return index < painted.size() && painted[index];
}

CampaignMap::CampaignMap(CampaignGame& campaign, PROVINCE start, std::array<AreaMask, kProvinceCount> masks,
                         MapPoint mapSize, std::array<MapPoint, kPieceCount> flagSize)
    : campaign(campaign),
      startProvince(start),
      masks(std::move(masks)),
      mapSize(mapSize),
      flagSize(flagSize) {}

void CampaignMap::Clamp() {
    // A map smaller than the view stays at its top-left.
    scroll.x = std::max(0, std::min(scroll.x, mapSize.x - kViewSize.x));
    // The outer max must come last: for a map smaller than the view the inner min is negative and
    // is lifted to 0.
    scroll.y = std::max(0, std::min(scroll.y, mapSize.y - kViewSize.y));
}

void CampaignMap::ScrollTo(MapPoint mapPoint) {
    scroll = mapPoint;
    Clamp();
}

void CampaignMap::ScrollToProvince(PROVINCE province) {
    if (province < 0 || province >= kProvinceCount) {
        return;
    }
    const MapPoint area = kAreaOrigin[static_cast<std::size_t>(province)];
    // With a mask 100 pixels wide, province 3 gives 319 + 50 - 264 = 105 before clamping.
    ScrollTo({area.x + masks[static_cast<std::size_t>(province)].width / 2 - kViewSize.x / 2, area.y});
}

MapPoint CampaignMap::FlagOnMap(int16_t piece) const {
    const PROVINCE province = campaign.Position(piece);
    // A destroyed piece gets the map's top-left as its answer, so callers test the position first,
    // as ButtonDown does.
    if (piece < 0 || piece >= kPieceCount || province < 0 || province >= kProvinceCount) {
        return {};
    }
    MapPoint flag = kFlagPosition[static_cast<std::size_t>(province)];
    if (piece != 0) {
        // One and a quarter widths of the player's flag: 40 pixels wide shifts by 50. Enemy pieces
        // in the same province share this one place.
        flag.x += flagSize[0].x * 5 / 4;
    }
    return flag;
}

MapPoint CampaignMap::ToMap(MapPoint dialog) const {
    return {dialog.x - kViewOrigin.x + scroll.x, dialog.y - kViewOrigin.y + scroll.y};
}

bool CampaignMap::InView(MapPoint dialog) const {
    return dialog.x >= kViewOrigin.x && dialog.y >= kViewOrigin.y && dialog.x < kViewOrigin.x + kViewSize.x &&
           dialog.y < kViewOrigin.y + kViewSize.y;
}

PROVINCE CampaignMap::ProvinceAt(MapPoint point) const {
    const MapPoint onMap = ToMap(point);
    // Where masks overlap, the lowest province number wins.
    for (PROVINCE province = 0; province < kProvinceCount; ++province) {
        const MapPoint area = kAreaOrigin[static_cast<std::size_t>(province)];
        if (masks[static_cast<std::size_t>(province)].Covers(onMap.x - area.x, onMap.y - area.y)) {
            return province;
        }
    }
    return -1;
}

void CampaignMap::ButtonDown(MapPoint point) {
    if (!InView(point)) {
        return;
    }
    mouseHeld = true;
    lastPoint = point;
    const MapPoint onMap = ToMap(point);
    // Piece 0 is tried first, so the player's flag wins where flags overlap.
    for (int16_t piece = 0; piece < kPieceCount; ++piece) {
        const PROVINCE province = campaign.Position(piece);
        if (province < 0 || province >= kProvinceCount) {
            continue;
        }
        const MapPoint flag = FlagOnMap(piece);
        const MapPoint size = flagSize[static_cast<std::size_t>(piece)];
        if (onMap.x >= flag.x && onMap.y >= flag.y && onMap.x < flag.x + size.x &&
            onMap.y < flag.y + size.y) {
            // Only the player's army is picked up; a press on another flag drags the map.
            if (piece == 0) {
                draggingArmy = true;
                targetProvince = -1;
                sourceProvince = province;
                // The flag's corner is converted to dialog pixels and its distance from the
                // pointer kept, so DraggedFlag can hold the flag at the same spot under the mouse.
                // Flag (359, 103) with scroll (100, 0) lies at (294, 118); a press at (300, 125)
                // stores (6, 7).
                grabOffset = {point.x - (flag.x - scroll.x + kViewOrigin.x),
                              point.y - (flag.y - scroll.y + kViewOrigin.y)};
            }
            return;
        }
    }
}

void CampaignMap::MouseMove(MapPoint point) {
    if (!mouseHeld) {
        return;
    }
    if (draggingArmy) {
        lastPoint = point;
        // Scrolls left below x 50 and right above x 549, also when the pointer has left the view.
        if (point.x < kViewOrigin.x + kAutoScrollZone) {
            autoScrollStep = {-kAutoScrollStep, 0};
        } else if (point.x > kViewOrigin.x + kViewSize.x - kAutoScrollZone) {
            autoScrollStep = {kAutoScrollStep, 0};
        } else {
            autoScrollStep = {};
        }
        autoScrolling = autoScrollStep != MapPoint{};
        const PROVINCE under = ProvinceAt(point);
        // Asks from the province under the mouse towards the start, which matters for the one-way
        // sea links: from 3 the army may reach 7, but not 3 from 7. The start is no neighbour of
        // itself, so it is no target either.
        targetProvince =
            under >= 0 && CampaignGame::AreAdjacent(under, startProvince, 0) != 0 ? under : PROVINCE{-1};
        return;
    }
    if (InView(point)) {
        // The map follows the mouse.
        ScrollTo({scroll.x - (point.x - lastPoint.x), scroll.y - (point.y - lastPoint.y)});
        lastPoint = point;
    } else {
        // Leaving the view ends the scrolling; coming back needs a new press. A dragged army is
        // not let go this way.
        mouseHeld = false;
    }
}

void CampaignMap::AutoScrollTick() {
    if (autoScrollStep != MapPoint{}) {
        ScrollTo({scroll.x + autoScrollStep.x, scroll.y + autoScrollStep.y});
    }
}

void CampaignMap::ButtonUp(MapPoint) {
    mouseHeld = false;
    if (!draggingArmy) {
        return;
    }
    autoScrolling = false;
    autoScrollStep = {};
    // sourceProvince is a valid index here, because ButtonDown sets it whenever it starts dragging
    // the army.
    if (targetProvince < 0) {
        // The flag goes back to its province: bring it into view.
        const MapPoint flag = kFlagPosition[static_cast<std::size_t>(sourceProvince)];
        const MapPoint size = flagSize[0];
        const MapPoint shown{flag.x - scroll.x, flag.y - scroll.y};
        if (shown.x < 0 || shown.y < 0 || shown.x + size.x > kViewSize.x || shown.y + size.y > kViewSize.y) {
            ScrollTo(flag);
        }
    } else {
        campaign.SetPosition(0, targetProvince);
    }
    draggingArmy = false;
    sourceProvince = -1;
    targetProvince = -1;
}

MapPoint CampaignMap::DraggedFlag() const {
    const MapPoint size = flagSize[0];
    // std::clamp requires its lower bound not to exceed the upper one; the inner max keeps that
    // true even for a flag wider than 509 pixels.
    return {std::clamp(lastPoint.x - grabOffset.x, 45, std::max(45, 554 - size.x)),
            std::clamp(lastPoint.y - grabOffset.y, 15, std::max(15, 366 - size.y))};
}

}  // namespace campaign
