// VXMapWindow: the shared child menu, the view flags and their menu commands, reversal, activation, arrow
// keys, the palette cycle in the back buffer, cursors, and the zooms for combats and routs.
#include "game/presentation/VXMapWindow.h"

#include <algorithm>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Layout.h"
#include "framework/display/LogicalPalette.h"
#include "framework/display/MainWindow.h"
#include "framework/display/Menu.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXViewport.h"
#include "game/rules/RulesMessages.h"
#include "platform/display/cursors.h"
#include "platform/display/gdi.h"
#include "platform/display/mdi.h"
#include "platform/display/window.h"
#include "platform/display/wing.h"

namespace {

// With both bits clear the map is at full size, so masking them out zooms in and leaves kReversed
// as it was.
constexpr int32_t kZoomBits = VXMapWindow::kHalfSize | VXMapWindow::kQuarterSize;
// The commands a map window enables when it becomes active, in order.
constexpr int16_t kViewCommands[] = {251, 250, 223, 218, 217, 216, 107, 106, 104, 257, 258};

// Gives 0 for full, 1 for half and 2 for quarter size, the order in which the point arrays of the
// centring messages are indexed. The quarter size wins if both bits are set.
int32_t WindowZoomOf(int32_t flags) {
    return (flags & VXMapWindow::kQuarterSize) != 0 ? 2 : (flags & VXMapWindow::kHalfSize) != 0 ? 1 : 0;
}

// The tile fills its window's client area.
LayoutMetrics FillingMetrics() {
    LayoutMetrics metrics;
    const LayoutEdge edges[] = {LayoutEdge::Left, LayoutEdge::Top, LayoutEdge::Width, LayoutEdge::Height};
    // The first two edges are placed at 0; width and height follow the window's own with nothing
    // added, so the tile grows and shrinks with it.
    for (int16_t k = 0; k < 4; ++k) {
        LayoutConstraint& constraint = metrics.Constraint(k);
        constraint.myEdge = edges[k];
        constraint.otherEdge = edges[k];
        constraint.units = LayoutUnits::Pixels;
        constraint.value = 0;
        constraint.relationship = k < 2 ? LayoutRelationship::Absolute : LayoutRelationship::SameAs;
    }
    return metrics;
}

}  // namespace

VXMapWindow::VXMapWindow(const SpriteGrid* grid, Dim gridSize, Dim mapHexes, int32_t scenario)
    : VXMapWindow(MapWindowState{}, grid, gridSize, mapHexes, scenario) {}

// The flags go through an unsigned 16-bit type so that a set top bit is not spread over the upper
// half of the wider field. The state's centre is not used here; RestoreCentre applies it.
VXMapWindow::VXMapWindow(const MapWindowState& state, const SpriteGrid* grid, Dim gridSize, Dim mapHexes,
                         int32_t scenario)
    : WindowsChildWindow(Point(-1, -1), Dim(500, 400), "Landscape View", "ChildMenu", "AppIcon",
                         "VXMapWindow"),
      viewFlags(static_cast<uint16_t>(state.viewFlags)),
      previousViewFlags(viewFlags) {
    // The first window's menu is the one every map window shows.
    if (sharedChildMenu == nullptr) {
        sharedChildMenu = menu;
    } else {
        SetMenu(sharedChildMenu);
    }
    tile = std::make_unique<VXLandscapeTile>(grid, gridSize, mapHexes, static_cast<int16_t>(viewFlags),
                                             Point(0, 0), state.overviewShown != 0 ? 1 : 0, scenario);
    tile->AttachTo(this, FillingMetrics());
}

VXMapWindow::~VXMapWindow() {
    // A battle that closes deletes its windows: the frame's child goes with the object.
    if (hwnd != nullptr && IsWindow(hwnd) && MDIClientHandle != nullptr)
        SendMessage(MDIClientHandle, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    // The tile is taken off the bus while it is still whole, and only then deleted.
    if (tile != nullptr && tile->GetBus() != nullptr) tile->DetachFromBus();
    tile.reset();
    // The window must not keep a handle that the next line destroys. The system arrow is shared
    // and needs no destroying.
    if (cursor == fileCursor) cursor = LoadCursor(nullptr, IDC_ARROW);
    if (fileCursor != nullptr) DestroyCursor(fileCursor);
    // The shared menu outlives the windows.
    menu = nullptr;
}

// Call this only when no map window is left, since they all hold the same pointer. Clearing it
// lets the next window supply the shared menu anew.
void VXMapWindow::DeleteSharedMenu() {
    delete sharedChildMenu;
    sharedChildMenu = nullptr;
}

// The centre is in pixels of the zoom it was saved at, so it fits only while the window has the
// flags from the same state.
void VXMapWindow::RestoreCentre(const MapWindowState& state) {
    tile->CenterOnPoint(Point(state.centreX, state.centreY));
}

MapWindowState VXMapWindow::GetState() const {
    // The centre is in pixels of the current zoom and is saved together with the flags that give
    // it its meaning.
    const Point centre = ViewCentre();
    return MapWindowState{static_cast<int16_t>(viewFlags), static_cast<int16_t>(IsOverviewShown() ? 1 : 0),
                          centre.x, centre.y};
}

void VXMapWindow::SetSpriteGrid(const SpriteGrid* grid, Dim gridSize) {
    tile->SetSpriteGrid(grid, gridSize);
}

void VXMapWindow::RegisterHandlers() {
    WindowsWindow::RegisterHandlers();
    BlockOnBus(SCROLL_TO, 2);
    // The tile is a component of its own and has to join the bus separately; DetachFromBus takes
    // it off again before the window.
    tile->AttachToBus(GetBus());
    Subscribe<&VXMapWindow::OnCenterOnPoint>(msg::CenterOnPoint);
    Subscribe<&VXMapWindow::OnChangeCursor>(msg::ChangeCursor);
    Subscribe<&VXMapWindow::OnZoomInForCombat>(msg::ZoomInForCombat);
    Subscribe<&VXMapWindow::OnZoomOutAfterCombat>(msg::ZoomOutAfterCombat);
    Subscribe<&VXMapWindow::OnWillCombatFit>(msg::WillCombatFit);
    Subscribe<&VXMapWindow::OnZoomOutForRout>(msg::ZoomOutForRout);
    Subscribe<&VXMapWindow::OnZoomInAfterRout>(msg::ZoomInAfterRout);
    Subscribe<&VXMapWindow::OnGetActiveChildMenu>(msg::GetActiveChildMenu);
}

void VXMapWindow::DetachFromBus() {
    if (tile->GetBus() != nullptr) tile->DetachFromBus();
    WindowsChildWindow::DetachFromBus();
}

// Several map windows can hear the same message. Most handlers below ask this first, so that only
// the window in front acts or answers.
bool VXMapWindow::IsActive() const {
    return mainWindow != nullptr && hwnd != nullptr && mainWindow->GetActiveChild() == hwnd;
}

bool VXMapWindow::IsOverviewShown() const {
    return tile->IsOverviewShown() != 0;
}

// Null when the tile has no landscape or one of another kind. A change of the view flags can give
// the tile another landscape, so callers fetch this again afterwards.
PointedIsometricHexLandscape* VXMapWindow::TileLandscape() const {
    return dynamic_cast<PointedIsometricHexLandscape*>(tile->GetLandscape());
}

// With the origin at (100, 60) and a tile of 500 by 400 the centre is (350, 260), in landscape
// pixels of the current zoom.
Point VXMapWindow::ViewCentre() const {
    const Point origin = tile->GetOrigin();
    return Point(static_cast<int16_t>(origin.x + tile->GetWidth() / 2),
                 static_cast<int16_t>(origin.y + tile->GetHeight() / 2));
}

void VXMapWindow::SendMenuMessage(MessageId id, int16_t command) {
    // The answer to the query is the caller's to delete.
    delete DirectQuery(id, Container<BusMessage>(BusMessage(static_cast<MessageId>(command))));
}

// Makes the three zoom items act as a group: the given one is checked and the other two are
// unchecked.
void VXMapWindow::SendZoomChecks(int16_t checked) {
    for (int16_t command : {kZoomIn, kNormal, kZoomOut})
        SendMenuMessage(command == checked ? CHECK_MENU_ITEM : UNCHECK_MENU_ITEM, command);
}

// The old flags are kept for two uses: the viewport gets both values, and the returns from a
// combat or a rout read what the zoom was before. Each call overwrites them, a reversal included.
void VXMapWindow::ChangeViewFlags(int32_t flags) {
    previousViewFlags = viewFlags;
    viewFlags = flags;
    const ViewportInfo info{this, static_cast<LandscapeTile*>(tile.get()),
                            static_cast<int16_t>(previousViewFlags), static_cast<int16_t>(viewFlags)};
    // Without a viewport the new flags are only recorded.
    if (viewport != nullptr) viewport->ChangeViewport(info);
}

void VXMapWindow::Zoom(int32_t flags) {
    // Drawing is held while the view changes, so the tile does not draw itself half changed.
    tile->SetDrawingEnabled(0);
    ChangeViewFlags(flags);
    tile->SetDrawingEnabled(1);
}

void VXMapWindow::Reverse() {
    EnablePaint(false);
    tile->SetDrawingEnabled(0);
    PointedIsometricHexLandscape* landscape = TileLandscape();
    // The region under the centre is looked up before the flags change, because the centre's
    // pixels mean another place once the view is reversed. The region number stays the same, so it
    // can be centred on afterwards.
    const int16_t region =
        landscape != nullptr ? landscape->FindRegion(ViewCentre()) : static_cast<int16_t>(-1);
    ChangeViewFlags(viewFlags ^ kReversed);
    tile->ReverseOverview();
    Query(msg::CenterOnRegion, region);
    tile->SetDrawingEnabled(1);
    EnablePaint(true);
}

void VXMapWindow::OnCommand(int16_t id, int16_t code) {
    // kZoomOut stands for quarter size, kNormal for half and kZoomIn for full. The checks are sent
    // even if that zoom is already set, which puts the menu right, while the view changes only if
    // needed. From half size and reversed, kZoomOut gives quarter size and still reversed.
    switch (id) {
        case kZoomOut:
            SendZoomChecks(kZoomOut);
            if ((viewFlags & kQuarterSize) == 0) Zoom((viewFlags & ~kHalfSize) | kQuarterSize);
            return;
        case kNormal:
            SendZoomChecks(kNormal);
            if ((viewFlags & kHalfSize) == 0) Zoom((viewFlags & ~kQuarterSize) | kHalfSize);
            return;
        case kZoomIn:
            SendZoomChecks(kZoomIn);
            if ((viewFlags & kZoomBits) != 0) Zoom(viewFlags & ~kZoomBits);
            return;
        case kReverseView:
            Reverse();
            return;
        case kHideOverview:
            tile->HideOverview();
            // Of the two overview items one is enabled at a time: the one that would change
            // something.
            SendMenuMessage(ENABLE_MENU_ITEM, kShowOverview);
            SendMenuMessage(DISABLE_MENU_ITEM, kHideOverview);
            return;
        case kShowOverview:
            tile->ShowOverview();
            SendMenuMessage(ENABLE_MENU_ITEM, kHideOverview);
            SendMenuMessage(DISABLE_MENU_ITEM, kShowOverview);
            return;
        default:
            WindowsChildWindow::OnCommand(id, code);
    }
}

void VXMapWindow::OnActivate() {
    // The menu is shared by the map windows, so the window coming to the front must set the items
    // to its own state.
    for (int16_t command : kViewCommands) SendMenuMessage(ENABLE_MENU_ITEM, command);
    const int32_t zoom = WindowZoomOf(viewFlags);
    SendZoomChecks(zoom == 2 ? kZoomOut : zoom == 1 ? kNormal : kZoomIn);
    // The command names the state the overview already has. ShowOverview or HideOverview would
    // then return at once, leaving only the two menu items to be brought up to date.
    Query(msg::Command,
          BusMessage(static_cast<MessageId>(IsOverviewShown() ? kShowOverview : kHideOverview)));
    WindowsChildWindow::OnActivate();
}

LRESULT VXMapWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        Dim step(0, 0);
        switch (wParam) {
            case VK_LEFT:
                step = Dim(-1, 0);
                break;
            case VK_UP:
                step = Dim(0, -1);
                break;
            case VK_RIGHT:
                step = Dim(1, 0);
                break;
            case VK_DOWN:
                step = Dim(0, 1);
                break;
            default:
                break;
        }
        // One key press moves the view by one unit, and ScrollStep drops it at the edge of the
        // map. The key still goes on to the base class.
        if (step != Dim(0, 0)) tile->ScrollStep(step);
    }
    return WindowsChildWindow::HandleMessage(message, wParam, lParam);
}

void VXMapWindow::Resize(Dim newSize) {
    WindowsChildWindow::Resize(newSize);
    Redraw();
}

void VXMapWindow::Paint() {
    if (IsPaintSuspended()) return;
    // The back buffer has a colour table of its own. The palette's animated entries are copied
    // into it before painting, so that the cycling colours in the image match the palette.
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    int16_t first = 0, last = 0;
    if (palette != nullptr && wingDC != nullptr && palette->GetAnimatedRange(first, last) != 0 &&
        first <= last) {
        // Both ends of the range belong to it: 10 to 14 are 5 entries.
        const auto count = static_cast<UINT>(last - first + 1);
        std::vector<PALETTEENTRY> entries(count);
        GetPaletteEntries(palette->Handle(), static_cast<UINT>(first), count, entries.data());
        // The entries are converted one by one because a PALETTEENTRY starts with red and an
        // RGBQUAD with blue.
        std::vector<RGBQUAD> colours(count);
        for (size_t k = 0; k < count; ++k)
            colours[k] = RGBQUAD{entries[k].peBlue, entries[k].peGreen, entries[k].peRed, 0};
        WinGSetDIBColorTable(wingDC, static_cast<UINT>(first), count, colours.data());
    }
    PaintDirty(hwnd);
}

// Three kinds of name arrive here: an ".ani" file, "ArrowCursor" for the system arrow, and
// otherwise a cursor known to SetCursor by name.
void VXMapWindow::OnChangeCursor(const std::string& name) {
    const size_t ani = name.rfind(".ani");
    HCURSOR next = nullptr;
    if (ani != std::string::npos) {
        std::string file = name;
        HDC dc = GetDC(hwnd);
        // With 8 bits per pixel or fewer another file is used: "NE.ani" becomes "NE8.ani".
        if (GetDeviceCaps(dc, BITSPIXEL) <= 8) file.insert(ani, "8");
        ReleaseDC(hwnd, dc);
        const char* folder = GlobalApplication != nullptr ? GlobalApplication->DataPath(0) : "";
        next = LoadCursorFromFileA((std::string(folder) + "\\" + file).c_str());
    } else if (name != "ArrowCursor") {
        // The window is moved to the arrow before the old file cursor is destroyed, so that it
        // holds no dead handle while SetCursor runs.
        if (fileCursor != nullptr) {
            cursor = LoadCursor(nullptr, IDC_ARROW);
            DestroyCursor(fileCursor);
            fileCursor = nullptr;
        }
        SetCursor(name.c_str());
        return;
    }
    // A file that cannot be loaded leaves the arrow, never a window without a cursor.
    if (cursorFromResources) SetCursor(nullptr);
    // For "ArrowCursor" nothing was loaded, so the arrow is taken here too. The old file cursor is
    // destroyed only after the window has its new one, and the new handle is kept so that it can
    // be destroyed later.
    cursor = next != nullptr ? next : LoadCursor(nullptr, IDC_ARROW);
    if (fileCursor != nullptr) DestroyCursor(fileCursor);
    fileCursor = next;
}

void VXMapWindow::OnCenterOnPoint(Point3D* points) {
    if (!IsActive() || points == nullptr) return;
    // The sender gives the same place once for each zoom, so the array must hold three points.
    const Point3D& point = points[WindowZoomOf(viewFlags)];
    tile->CenterOnPoint(Point(point.x, point.y));
}

void VXMapWindow::OnZoomInForCombat(Point3D* points) {
    if (!IsActive() || points == nullptr) return;
    // Held until the view is centred, so that the new zoom is not drawn at the old place first.
    // This is why ChangeViewFlags is called directly: Zoom would allow drawing again too early.
    tile->SetDrawingEnabled(0);
    const Point3D& at = points[WindowZoomOf(viewFlags)];
    PointedIsometricHexLandscape* landscape = TileLandscape();
    // The region is found at the old zoom, where the point is valid, and carries the place over to
    // the new one.
    const int16_t region =
        landscape != nullptr ? landscape->FindRegion(Point(at.x, at.y)) : static_cast<int16_t>(-1);
    if ((viewFlags & kZoomBits) != 0) {
        // Set only when the zoom really changes, so a window already at full size is left alone
        // after the combat.
        zoomedInForCombat = 1;
        ChangeViewFlags(viewFlags & ~kZoomBits);
        SendMenuMessage(UNCHECK_MENU_ITEM, kZoomOut);
        SendMenuMessage(UNCHECK_MENU_ITEM, kNormal);
        SendMenuMessage(CHECK_MENU_ITEM, kZoomIn);
    }
    // The landscape is fetched again after the zoom and gives the region's location in its own
    // pixels. A window already at full size is centred in the same way.
    if (PointedIsometricHexLandscape* now = TileLandscape(); now != nullptr && region != -1) {
        const Point3D location = now->GetRegionLocation(region);
        tile->CenterOnPoint(Point(location.x, location.y));
    }
    tile->SetDrawingEnabled(1);
}

void VXMapWindow::OnZoomOutAfterCombat() {
    // The test is on this window's own mark and not on IsActive, so the window that zoomed in goes
    // back even if another has come to the front.
    if (zoomedInForCombat != 1) return;
    zoomedInForCombat = 0;
    if ((previousViewFlags & kHalfSize) != 0) {
        OnCommand(kNormal, 0);
    } else if ((previousViewFlags & kQuarterSize) != 0) {
        OnCommand(kZoomOut, 0);
    }
}

ContainerBase* VXMapWindow::OnWillCombatFit(const WillCombatFitStruct& fit) {
    // A null result means that this window does not answer; a container with 0 is the answer "does
    // not fit", given also when there is no suitable landscape.
    if (!IsActive()) return nullptr;
    std::optional<Landscape*> answer = Query(msg::GetPrimaryLandscape);
    auto* landscape = dynamic_cast<IsometricHexLandscape*>(answer.value_or(nullptr));
    if (landscape == nullptr) return new Container<short>(0);
    const Point3D p1 = landscape->GetRegionLocation(fit.leftBottom);
    const Point3D p2 = landscape->GetRegionLocation(fit.leftTop);
    const Point3D p3 = landscape->GetRegionLocation(fit.rightBottom);
    const Point3D p4 = landscape->GetRegionLocation(fit.rightTop);
    const int32_t width = std::max(p2.x, p4.x) - std::min(p1.x, p3.x);
    const int32_t height = std::max(p2.y, p4.y) - std::min(p1.y, p3.y);
    // An area exactly as large as the tile still counts as fitting.
    return new Container<short>(tile->GetWidth() < width || tile->GetHeight() < height ? 0 : 1);
}

void VXMapWindow::OnZoomOutForRout() {
    if (!IsActive()) return;
    // True at half size and at full size, reversed or not. At quarter size nothing happens and no
    // mark is set, so OnZoomInAfterRout leaves that window as it is.
    if ((viewFlags & kHalfSize) != 0 || viewFlags == 0 || viewFlags == kReversed) {
        zoomedOutForRout = 1;
        previousViewFlags = viewFlags;
        OnCommand(kZoomOut, 0);
    }
}

void VXMapWindow::OnZoomInAfterRout() {
    if (zoomedOutForRout != 1) return;
    zoomedOutForRout = 0;
    // Half size returns through kNormal; with neither bit set the window was at full size and
    // returns through kZoomIn. Both commands keep the current reversal and update the menu's
    // checks.
    if ((previousViewFlags & kHalfSize) != 0) {
        OnCommand(kNormal, 0);
    } else if ((previousViewFlags & kQuarterSize) == 0) {
        OnCommand(kZoomIn, 0);
    }
}

ContainerBase* VXMapWindow::OnGetActiveChildMenu() {
    if (!IsActive()) return nullptr;
    // The container carries only the pointer; the menu is the shared one and must not be deleted
    // by whoever asked.
    return new Container<Menu*>(menu);
}
