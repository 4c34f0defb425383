// The campaign map's view: where the map is scrolled, which flag is picked up and where the player's army
// may be dropped. The map dialog feeds it its mouse events and timer ticks and draws what it answers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/shell/CampaignGame.h"

namespace campaign {

struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// The view box in dialog pixels; the map scrolls within it.
inline constexpr MapPoint kViewOrigin{35, 15};
inline constexpr MapPoint kViewSize{529, 357};
// A dragged flag within this many pixels of the view's left or right edge scrolls the map by the step on
// each tick of the auto-scroll timer (every 50 ms).
inline constexpr int32_t kAutoScrollZone = 15;
inline constexpr int32_t kAutoScrollStep = 20;
inline constexpr int32_t kAutoScrollMilliseconds = 50;

// Map pixels: each province's area (outline and mask) top-left, its flags' place, and the two fleets.
inline constexpr std::array<MapPoint, kProvinceCount> kAreaOrigin{{{61, 82},
                                                                   {134, 21},
                                                                   {282, 21},
                                                                   {319, 73},
                                                                   {379, 160},
                                                                   {406, 21},
                                                                   {479, 90},
                                                                   {540, 97},
                                                                   {668, 173},
                                                                   {539, 253},
                                                                   {362, 235},
                                                                   {223, 173},
                                                                   {39, 187}}};
inline constexpr std::array<MapPoint, kProvinceCount> kFlagPosition{{{82, 124},
                                                                     {186, 59},
                                                                     {328, 24},
                                                                     {359, 103},
                                                                     {361, 169},
                                                                     {451, 35},
                                                                     {496, 127},
                                                                     {634, 161},
                                                                     {698, 253},
                                                                     {568, 296},
                                                                     {396, 302},
                                                                     {285, 252},
                                                                     {64, 266}}};
inline constexpr std::array<MapPoint, 2> kFleetPosition{{{376, 190}, {461, 142}}};

// A province's area mask: its size and, row by row, whether each pixel is painted.
struct AreaMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<bool> painted;

    // Whether the pixel at `x`, `y` from the mask's top-left is painted; false outside the mask.
    bool Covers(int32_t x, int32_t y) const;
};

class CampaignMap {
  public:
    // `flagSize` is the size of each piece's flag (0 the player's army, 1 to 4 the enemy armies, 5 the
    // commander); `mapSize` the whole map's. The scroll starts at the map's top-left.
    CampaignMap(CampaignGame& campaign, PROVINCE start, std::array<AreaMask, kProvinceCount> masks,
                MapPoint mapSize, std::array<MapPoint, kPieceCount> flagSize);

    // Scrolls so that the province's area is centred across the view and its top at the view's top.
    void ScrollToProvince(PROVINCE province);
    void ScrollTo(MapPoint mapPoint);
    // Where a piece's flag is drawn on the map: the enemy's beside the player's.
    MapPoint FlagOnMap(int16_t piece) const;
    // The province whose mask is painted under the dialog point, -1 when none is.
    PROVINCE ProvinceAt(MapPoint point) const;

    // Mouse events in dialog pixels and the auto-scroll timer.
    void ButtonDown(MapPoint point);
    void MouseMove(MapPoint point);
    void ButtonUp(MapPoint point);
    void AutoScrollTick();

    MapPoint Scroll() const { return scroll; }
    bool MouseHeld() const { return mouseHeld; }
    bool DraggingArmy() const { return draggingArmy; }
    // The province the dragged army would be dropped on, -1 when none.
    PROVINCE TargetProvince() const { return targetProvince; }
    // Whether the auto-scroll timer runs, and the step it adds to the scroll.
    bool AutoScrolling() const { return autoScrolling; }
    MapPoint AutoScrollStepNow() const { return autoScrollStep; }
    // The dragged flag's top-left in dialog pixels, kept inside the view.
    MapPoint DraggedFlag() const;

  private:
    MapPoint ToMap(MapPoint dialog) const;
    bool InView(MapPoint dialog) const;
    void Clamp();

    CampaignGame& campaign;
    PROVINCE startProvince;
    std::array<AreaMask, kProvinceCount> masks;
    MapPoint mapSize;
    std::array<MapPoint, kPieceCount> flagSize;
    MapPoint scroll;
    MapPoint lastPoint;
    MapPoint grabOffset;
    MapPoint autoScrollStep;
    bool mouseHeld = false;
    bool draggingArmy = false;
    bool autoScrolling = false;
    PROVINCE sourceProvince = -1;
    PROVINCE targetProvince = -1;
};

}  // namespace campaign
