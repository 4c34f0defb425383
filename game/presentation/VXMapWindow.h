// VXMapWindow: the MDI child in which the player watches and commands the battle. It owns the map view
// tile that fills it, is owned by its viewport on a physical layer, handles its menu's zoom, reversal and
// overview commands, keeps the one child menu all map windows share in step with the active window, loads
// the cursors other parts ask for, scrolls on the arrow keys, and zooms for the rules engine's combats and
// routs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/display/ChildWindow.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/presentation/VXLandscapeTile.h"

class Menu;
class PointedIsometricHexLandscape;
class VXViewport;

// A map window's record in a saved game, after its window placement: its view flags and overview, and the
// centre of its view in the pixels of its zoom.
struct MapWindowState {
    int16_t viewFlags = 1;
    int16_t overviewShown = 1;
    int16_t centreX = 0;
    int16_t centreY = 0;
    friend bool operator==(const MapWindowState&, const MapWindowState&) = default;
    static void Fields(auto& f, auto& r) { f(r.viewFlags, r.overviewShown, r.centreX, r.centreY); }
};
VX_TYPE_NAME(MapWindowState);
template <>
struct StreamForm<MapWindowState> : FieldsStreamForm<MapWindowState> {};

class VXMapWindow : public WindowsChildWindow {
  public:
    static constexpr const char* kSourceName = "VXMAP";
    // View flags: bit 0 half size, bit 1 quarter size (never both), bit 2 the reversed view.
    static constexpr int32_t kHalfSize = 1;
    static constexpr int32_t kQuarterSize = 2;
    static constexpr int32_t kReversed = 4;
    // The view commands of the child menu.
    static constexpr int16_t kZoomOut = 216;
    static constexpr int16_t kNormal = 217;
    static constexpr int16_t kZoomIn = 218;
    static constexpr int16_t kReverseView = 223;
    static constexpr int16_t kHideOverview = 250;
    static constexpr int16_t kShowOverview = 251;

    // A new window at half size with its overview shown, its tile over the layer's sprite grid (which it
    // keeps by address) for a map of that many hexes across and rows down, of the battle `scenario`.
    VXMapWindow(const SpriteGrid* grid, Dim gridSize, Dim mapHexes, int32_t scenario);
    // A window restored from a saved game at its view flags (low 16 bits) and overview; the caller places it
    // and then restores its centre.
    VXMapWindow(const MapWindowState& state, const SpriteGrid* grid, Dim gridSize, Dim mapHexes,
                int32_t scenario);
    // Deletes the tile and the cursor it loaded; the shared menu stays.
    ~VXMapWindow() override;

    void RestoreCentre(const MapWindowState& state);
    // The record to save: view flags, overview and the centre of the view.
    MapWindowState GetState() const;

    void SetViewport(VXViewport* owner) { viewport = owner; }
    VXViewport* GetViewport() const { return viewport; }
    // The sprite grid of the layer the window's viewport joined.
    void SetSpriteGrid(const SpriteGrid* grid, Dim gridSize);

    // The window's display handlers; SCROLL_TO stays on the window's bus; the tile joins it; then the
    // window's messages.
    void RegisterHandlers() override;
    void DetachFromBus() override;
    void OnCommand(int16_t id, int16_t code) override;
    // The view items enabled and checked for this window, then its menu shown.
    void OnActivate() override;
    // The arrow keys scroll the view a unit.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A new back buffer, which the tile fills at once with the battlefield at its new size.
    void Resize(Dim newSize) override;
    // The palette's animated entries are copied into the back buffer's colour table first, so that the
    // palette cycle shows in the map.
    void Paint() override;
    // A cursor file (".ani", its 8-bit form on a display of 8 bits or fewer) from the data folder, the
    // arrow for "ArrowCursor", else the named cursor resource. A file that cannot be loaded gives the arrow.
    void OnChangeCursor(const std::string& name);

    // Whether the window is the frame's active child.
    bool IsActive() const;
    int32_t ViewFlags() const { return viewFlags; }
    int32_t PreviousViewFlags() const { return previousViewFlags; }
    int16_t ZoomedInForCombat() const { return zoomedInForCombat; }
    int16_t ZoomedOutForRout() const { return zoomedOutForRout; }
    VXLandscapeTile* GetTile() const { return tile.get(); }
    bool IsOverviewShown() const;

    // The menu every map window shows; deleted when the program ends.
    static Menu* SharedMenu() { return sharedChildMenu; }
    static void DeleteSharedMenu();

  private:
    void OnCenterOnPoint(Point3D* points);
    void OnZoomInForCombat(Point3D* points);
    void OnZoomOutAfterCombat();
    ContainerBase* OnWillCombatFit(const WillCombatFitStruct& fit);
    void OnZoomOutForRout();
    void OnZoomInAfterRout();
    ContainerBase* OnGetActiveChildMenu();
    // Announces the new flags through the viewport, where the landscape of that zoom takes the tile.
    void ChangeViewFlags(int32_t flags);
    // The zoom change of a menu command, with the redraw held meanwhile.
    void Zoom(int32_t flags);
    void Reverse();
    void SendZoomChecks(int16_t checked);
    void SendMenuMessage(MessageId id, int16_t command);
    PointedIsometricHexLandscape* TileLandscape() const;
    // The centre of the view in the pixels of its zoom.
    Point ViewCentre() const;

    std::unique_ptr<VXLandscapeTile> tile;
    VXViewport* viewport = nullptr;
    int32_t viewFlags = kHalfSize;
    int32_t previousViewFlags = kHalfSize;
    int16_t zoomedInForCombat = 0;
    int16_t zoomedOutForRout = 0;
    // A cursor this window loaded from a file, which it destroys when it is replaced.
    HCURSOR fileCursor = nullptr;

    inline static Menu* sharedChildMenu = nullptr;
};
