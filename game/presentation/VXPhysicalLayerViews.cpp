// VXPhysicalLayer's map views and pointing: the first map window, viewports moving between the two layers
// when a view is reversed, centring the views on a hex, clicks and hovers turned into hexes, the hex-grid
// switches and the full-size landscape for the map windows.
#include <array>
#include <memory>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/MainWindow.h"
#include "framework/display/Viewport.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "game/presentation/VXViewport.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/random.h"
#include "platform/core/win32/input.h"

namespace {

// The command ids of the menu items that switch the hex grid.
constexpr MessageId kShowHexGridCommand = 257;
constexpr MessageId kHideHexGridCommand = 258;

// GetKeyState keeps the pressed state in the high bit and the toggle state in the low one, so the
// mask leaves out a Caps Lock style toggle.
bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// Where the region's block stands at zooms 0, 1 and 2.
std::array<Point3D, 3> LocationsOf(const VXPhysicalLayer& layer, short region) {
    // Value-initialised, so a zoom without a landscape leaves a zero point and the callers still
    // hand on three entries, indexed by zoom.
    std::array<Point3D, 3> points{};
    for (int16_t z = 0; z < 3; ++z)
        if (const ZoomLandscape* landscape = layer.GetLandscape(z))
            points[static_cast<size_t>(z)] = landscape->GetRegionLocation(region);
    return points;
}

}  // namespace

// Only the layer numbered 0 listens for MapOpen, otherwise both layers would answer one message
// with a window each. The remaining messages go to each layer.
void VXPhysicalLayer::RegisterViewHandlers() {
    if (layerNumber == 0) Subscribe<&VXPhysicalLayer::OpenMapWindow>(msg::MapOpen);
    Subscribe<&VXPhysicalLayer::ChangeViewport>(msg::ChangeViewport);
    Subscribe<&VXPhysicalLayer::CenterOnRegion>(msg::CenterOnRegion);
    Subscribe<&VXPhysicalLayer::CombatCenterOnRegion>(msg::CombatCenterOnRegion);
    // PointSelected and PointFlyby are overloaded, and the casts choose the versions that take a
    // PointInfo; without them the template argument would be ambiguous.
    Subscribe<static_cast<void (VXPhysicalLayer::*)(const PointInfo&)>(&VXPhysicalLayer::PointSelected)>(
        msg::VXPointSelected);
    Subscribe<static_cast<void (VXPhysicalLayer::*)(const PointInfo&)>(&VXPhysicalLayer::PointFlyby)>(
        msg::VXPointFlyby);
    Subscribe<&VXPhysicalLayer::ShowHexGrid>(msg::ToggleHexGridOn);
    Subscribe<&VXPhysicalLayer::HideHexGrid>(msg::ToggleHexGridOff);
    Subscribe<&VXPhysicalLayer::GetPrimaryLandscape>(msg::GetPrimaryLandscape);
}

// Switching off also drops the maker, so DebugPointing, which tests it for null, cannot call one
// left from an earlier setting.
void VXPhysicalLayer::SetDebugPointing(bool on, HorseMaker maker) {
    debugPointing = on;
    horseMaker = on ? maker : nullptr;
}

// Builds the window on this layer's own sprite grid. The scenario passed on is -1 when the zoom 0
// landscape is absent or is not a VXLandscape.
void VXPhysicalLayer::OpenMapWindow() {
    const auto* normal = dynamic_cast<const VXLandscape*>(GetLandscape(0));
    auto* window = new VXMapWindow(&spriteGrid, spriteGridSize, Dim(rows, columns),
                                   normal != nullptr ? normal->GetScenario() : -1);
    auto* viewport = new VXViewport(window, "VX Map Viewport");
    // The window must know its viewport, because ChangeViewport later reaches the viewport through
    // the window when the view moves to the other layer.
    window->SetViewport(viewport);
    AddViewport(viewport);
    if (GlobalApplication == nullptr) return;
    if (auto* frame = dynamic_cast<MainWindow*>(GlobalApplication->MainWindow())) {
        frame->AddChild(window);
        window->Maximize();
    }
}

// Each layer compares its own kReversed bit with the old and new flags of the view. When the bit
// goes from clear to set, the layer without it lets the viewport go and the layer with it takes
// the viewport over. If the bit did not change, neither branch runs.
void VXPhysicalLayer::ChangeViewport(const ViewportInfo& info) {
    const int16_t mine = static_cast<int16_t>(layerNumber & kReversed);
    const int16_t oldLayer = static_cast<int16_t>(info.oldFlags & kReversed);
    const int16_t newLayer = static_cast<int16_t>(info.newFlags & kReversed);
    // Index into viewOpen: 0 for the normal layer, 1 for the reversed one.
    const size_t flag = mine != 0 ? 1 : 0;
    if (oldLayer == mine && newLayer != mine) {
        for (Viewport* viewport : viewports) {
            if (viewport->GetWindow() != info.window) continue;
            // The list changes while the loop walks it, which is sound only because the method
            // returns before the loop could step on.
            viewports.Remove(viewport);
            // With its last viewport gone the layer is marked unviewed and ticks at the unviewed
            // rate. A tick rate of 0 is left at 0, so a layer that does not tick is not started
            // here.
            if (viewports.IsEmpty()) {
                viewOpen[flag] = 0;
                if (tickRate != 0) SetTickRate(kUnviewedTicksPerSecond);
            }
            return;
        }
    } else if (newLayer == mine && oldLayer != mine) {
        auto* window = dynamic_cast<VXMapWindow*>(info.window);
        VXViewport* viewport = window != nullptr ? window->GetViewport() : nullptr;
        if (viewport == nullptr) return;
        // The viewport may still be attached to a bus, so it is detached before this layer adds
        // it.
        if (viewport->GetBus() != nullptr) viewport->DetachFromBus();
        // The window was working with the other layer's grid and has to change grids together with
        // its viewport.
        window->SetSpriteGrid(&spriteGrid, spriteGridSize);
        AddViewport(viewport);
    }
}

// Hands over the region's place at all three zooms, so the receiver can use the one for its own
// zoom. The array is local: a receiver must copy what it wants to keep beyond the call.
void VXPhysicalLayer::CenterOnRegion(short region) {
    std::array<Point3D, 3> points = LocationsOf(*this, region);
    Query(msg::CenterOnPoint, points.data());
}

void VXPhysicalLayer::CombatCenterOnRegion(short region) {
    std::array<Point3D, 3> points = LocationsOf(*this, region);
    Query(msg::ZoomInForCombat, points.data());
}

// Walks the grid from the last row and last cell backwards, so where sprites overlap, one in row 5
// is found before one in row 4. Returns null when nothing is hit.
Sprite* VXPhysicalLayer::SpriteAtPoint(const PointInfo& point) {
    for (auto row = spriteGrid.rbegin(); row != spriteGrid.rend(); ++row)
        for (auto cell = row->rbegin(); cell != row->rend(); ++cell) {
            ListIterator<Sprite*> walk(&*cell, 1);
            Sprite* sprite = nullptr;
            while (walk.Next(sprite)) {
                // Game sprites are tested at the zoom in point.value and passed over while
                // passive, so a click goes through them to whatever lies behind. Other sprites are
                // tested by the point alone.
                if (auto* game = dynamic_cast<VXSprite*>(sprite)) {
                    if (game->ContainsAtZoom(point.point, point.value) && game->IsPassive() == 0)
                        return sprite;
                } else if (sprite->Contains(point.point)) {
                    return sprite;
                }
            }
        }
    return nullptr;
}

int16_t VXPhysicalLayer::RegionAtPoint(const PointInfo& point) {
    const Sprite* sprite = SpriteAtPoint(point);
    return sprite != nullptr ? sprite->GetRegion() : static_cast<int16_t>(-1);
}

// The figure is matched by region, not by outline: the sprite hit gives the region, and the first
// object in the list with that region is returned, even if another figure's sprite was under the
// point.
PhysicalObject* VXPhysicalLayer::FigureAtPoint(const PointInfo& point) {
    const int16_t region = RegionAtPoint(point);
    if (region == -1) return nullptr;
    for (PhysicalObject* figure : objects)
        if (figure->GetRegion() == region) return figure;
    return nullptr;
}

// A sprite takes precedence over the ground, so a click on one that overlaps a neighbouring hex
// gives the sprite's region. Only without a sprite region is the landscape of the point's zoom
// asked; -1 means no hex.
int16_t VXPhysicalLayer::RegionUnder(const PointInfo& point) {
    const int16_t region = RegionAtPoint(point);
    if (region != -1) return region;
    auto* landscape = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape(point.value));
    return landscape != nullptr ? landscape->FindRegion(point.point) : static_cast<int16_t>(-1);
}

void VXPhysicalLayer::PointSelected(const PointInfo& point) {
    // While debug pointing is on, a click with Control or Shift ends here and selects no region,
    // even if DebugPointing finds nothing to do.
    if (debugPointing && (KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT))) {
        DebugPointing(point);
        return;
    }
    const int16_t region = RegionUnder(point);
    if (region == -1) {
        if (GlobalApplication != nullptr) GlobalApplication->Beep();
        return;
    }
    Post(msg::RegionSelected, region);
}

// Puts four fleeing horses on the hex clicked. It needs Control held, a point free of sprites, and
// J, A or M held to choose the image set; with several held, J goes before A and A before M.
void VXPhysicalLayer::DebugPointing(const PointInfo& point) {
    // The sprite and figure hooks of the developer's clicks do nothing in any class.
    if (!KeyDown(VK_CONTROL) || SpriteAtPoint(point) != nullptr) return;
    const char* imageSet = KeyDown('J')   ? "Horse A"
                           : KeyDown('A') ? "Horse B"
                           : KeyDown('M') ? "Horse D"
                                          : nullptr;
    // The click is resolved on the landscape of its own zoom, while the flee path is built on the
    // zoom 0 landscape, so both must exist.
    auto* landscape = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape(point.value));
    auto* normal = dynamic_cast<VXLandscape*>(GetLandscape(0));
    if (imageSet == nullptr || horseMaker == nullptr || landscape == nullptr || normal == nullptr) return;
    const int16_t region = landscape->FindRegion(point.point);
    for (int k = 0; k < 4; ++k) {
        // Gives a heading from 1 to 8: a roll of 15 leaves 7 and becomes 8. Each horse rolls its
        // own, so the four can scatter.
        const int32_t heading = platform::ShownDice::Rand() % 8 + 1;
        PhysicalObject* horse = horseMaker(imageSet, region);
        if (horse == nullptr) continue;
        List<short> path = normal->BuildFleePath(region, heading);
        // The horse is announced before it gets its move command. The query's reply is not needed
        // and is deleted here.
        delete DirectQuery(msg::PhysicalObjectCreated.Id(), Container<PhysicalObject*>(horse));
        horse->QueueCommand(
            LogicalCommandInfo(0, new Container<List<short>>(path), 0, LOGICAL_OBJECT_MOVED, 0, nullptr));
    }
}

// Posts only when the pointer enters a different hex, not on each mouse move. Points off the map
// leave lastFlybyRegion alone, so coming back to the same hex posts nothing.
void VXPhysicalLayer::PointFlyby(const PointInfo& point) {
    const int16_t region = RegionUnder(point);
    if (region == -1 || region == lastFlybyRegion) return;
    lastFlybyRegion = region;
    Post(msg::RegionFlyby, region);
}

void VXPhysicalLayer::ShowHexGrid() {
    // A repeated request is dropped here, before the menu and the landscapes are touched.
    if (hexGridShown == 1) return;
    hexGridShown = 1;
    DirectQuery(msg::EnableMenuItem, BusMessage(kHideHexGridCommand));
    DirectQuery(msg::DisableMenuItem, BusMessage(kShowHexGridCommand));
    // All three zooms are switched, not just the one in view, so the grid stays the same when the
    // player zooms.
    for (int16_t z = 0; z < 3; ++z)
        if (auto* landscape = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape(z)))
            landscape->ShowHexGrid(1);
}

void VXPhysicalLayer::HideHexGrid() {
    if (hexGridShown == 0) return;
    hexGridShown = 0;
    DirectQuery(msg::EnableMenuItem, BusMessage(msg::ToggleHexGridOn.Id()));
    DirectQuery(msg::DisableMenuItem, BusMessage(msg::ToggleHexGridOff.Id()));
    for (int16_t z = 0; z < 3; ++z)
        if (auto* landscape = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape(z)))
            landscape->ShowHexGrid(0);
}

// Gives null when there is no zoom 0 landscape or when it is not a Landscape, so the asker has to
// check the reply.
Landscape* VXPhysicalLayer::GetPrimaryLandscape() {
    return dynamic_cast<Landscape*>(GetLandscape(0));
}
