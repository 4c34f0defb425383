// The scenario view.
#include "editor/view/CVxeditView.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "editor/model/HexDirections.h"
#include "platform/display/menus.h"
#include "platform/display/text.h"

namespace {

// The Reface commands, W to SW, and the screen direction of each one's arrow (the map is shown a quarter
// turn clockwise): up, up and right, down and right, down, down and left, up and left.
constexpr UINT kRefaceFirst = CVxeditDoc::ID_REFACE_W;
// The order must stay that of the Reface command numbers, since RefaceBitmap indexes the drawn
// arrows by the distance from the first command. Screen y grows downwards, so -1 is up.
constexpr std::array<POINT, 6> kArrowDirections{{{0, -1}, {1, -1}, {1, 1}, {0, 1}, {-1, 1}, {-1, -1}}};

// A 16 x 16 arrow pointing in the direction, in the screen's black on its white.
HBITMAP DrawArrow(POINT direction) {
    // One byte per pixel and an even row of 16 bytes give CreateBitmap the word-aligned rows it
    // expects.
    constexpr int kSide = 16;
    constexpr BYTE kWhite = 255;
    constexpr BYTE kBlack = 0;
    std::array<BYTE, kSide * kSide> bits;
    bits.fill(kWhite);
    // Dots outside the square are dropped rather than written past the array, so the strokes need
    // no clipping of their own.
    const auto dot = [&bits](int x, int y) {
        if (x >= 0 && x < kSide && y >= 0 && y < kSide)
            bits[static_cast<std::size_t>(y * kSide + x)] = kBlack;
    };
    // The shaft through the centre, and the head: two strokes back from the tip, each turned 45 degrees.
    for (int step = -6; step <= 6; ++step) dot(8 + step * direction.x, 8 + step * direction.y);
    // For the arrow up, {0, -1}, the shaft runs from (8, 14) to the tip at (8, 2).
    const POINT tip{8 + 6 * direction.x, 8 + 6 * direction.y};
    const POINT back{-direction.x, -direction.y};
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    // Turning a vector by 45 degrees gives components of up to 2, which sign brings back to
    // single-pixel steps. For the arrow up, back is {0, 1}, left becomes {-1, 1} and right {1, 1},
    // so the head's strokes end at (4, 6) and (12, 6).
    const POINT left{sign(back.x - back.y), sign(back.x + back.y)};
    const POINT right{sign(back.x + back.y), sign(back.y - back.x)};
    for (int step = 1; step <= 4; ++step) {
        dot(tip.x + step * left.x, tip.y + step * left.y);
        dot(tip.x + step * right.x, tip.y + step * right.y);
    }
    return CreateBitmap(kSide, kSide, 1, 8, bits.data());
}

// One set serves all views. The facing array is indexed directly by a unit's facing code; codes 0,
// 1 and 5 get no picture from LoadImages. The destructor deletes the GDI handles, so a copy of the
// struct would delete them twice; it is kept behind a unique_ptr.
struct SharedImages {
    CDIB outline;
    CDIB nation;
    CDIB units;
    std::array<CDIB, 9> facing;
    std::array<HBITMAP, 6> reface{};
    // The colours the scenario windows show the 16-bit image in: six levels of each of red, green and
    // blue, so that the shades of the ground, the woods and the plates stay apart on a screen of 256
    // colours rather than falling together on the twenty static ones.
    HPALETTE palette = nullptr;
    ~SharedImages() {
        for (HBITMAP bitmap : reface)
            if (bitmap != nullptr) DeleteObject(bitmap);
        if (palette != nullptr) DeleteObject(palette);
    }
};

HPALETTE MakeColourCube() {
    constexpr int kLevels = 6;
    // LOGPALETTE already contains one entry, so the buffer has room for one more than the 216 that
    // are filled.
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + kLevels * kLevels * kLevels * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = kLevels * kLevels * kLevels;
    // The index reads as three base-6 digits for red, green and blue, each level worth 51. Entry
    // 100 has the digits 2, 4, 4 and becomes (102, 204, 204); entry 215 is white.
    for (int i = 0; i < palette->palNumEntries; ++i)
        palette->palPalEntry[i] =
            PALETTEENTRY{static_cast<BYTE>(i / 36 * 51), static_cast<BYTE>(i / 6 % 6 * 51),
                         static_cast<BYTE>(i % 6 * 51), 0};
    return CreatePalette(palette);
}

// The pointer is null before LoadImages and after FreeImages, so whoever draws with the images
// tests it first.
std::unique_ptr<SharedImages>& Images() {
    static std::unique_ptr<SharedImages> images;
    return images;
}

// A hex's box in the view image.
constexpr int kBoxWidth = 43;
// Boxes are larger than the 40 by 56 pixel step between hexes, so neighbouring boxes overlap, by
// 21 pixels from one column to the next.
constexpr int kBoxHeight = 77;

}  // namespace

// The frame may be null: the mouse handlers test it before asking for its mode or setting its
// status texts.
CVxeditView::CVxeditView(ViewFrame* frame) : frame_(frame) {}

void CVxeditView::LoadImages() {
    // The new set is completed in a local and then moved into place, which destroys a former set
    // together with its handles.
    auto images = std::make_unique<SharedImages>();
    const std::string folder = InstallPath + "\\vxedit\\";
    images->outline.Load(folder + "outline.dib", false);
    images->nation.Load(folder + "nation.dib", false);
    images->units.Load(folder + "units.dib", false);
    // The numbers are the facing codes that DrawHexUnit looks pictures up by, so a file listed
    // under another code would show units facing the wrong way.
    const std::pair<int, const char*> facings[] = {{2, "facing-ne.dib"}, {3, "facing-e.dib"},
                                                   {4, "facing-se.dib"}, {6, "facing-sw.dib"},
                                                   {7, "facing-w.dib"},  {8, "facing-nw.dib"}};
    for (const auto& [code, file] : facings)
        images->facing[static_cast<std::size_t>(code)].Load(folder + file, false);
    for (std::size_t i = 0; i < kArrowDirections.size(); ++i)
        images->reface[i] = DrawArrow(kArrowDirections[i]);
    images->palette = MakeColourCube();
    Images() = std::move(images);
}

void CVxeditView::FreeImages() {
    // Without the set, units and outlines are left out of the view image and RefaceBitmap answers
    // null, but the map itself can still be drawn.
    Images().reset();
}

void CVxeditView::OnInitialUpdate() {
    // Handlers may be called before this runs, and several of them take a null map_ as the sign to
    // do nothing. It points into the document's scenario and is not owned here.
    map_ = &Document().GetScenario().map;
    // A provisional size for a view without a map; RebuildAll replaces it with the size of the
    // picture.
    SetScrollSizes(MM_TEXT, SIZE{100, 100});
    if (map_->GetWidth() > 0 && map_->GetHeight() > 0) RebuildAll();
}

void CVxeditView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
    if (map_ == nullptr) return;
    // The change may have removed the unit being dragged, and the pointer must not outlive it.
    if (grabbed_ != nullptr && !GrabbedStillPlaced()) grabbed_ = nullptr;
    // Every window on the scenario shows the change, not only the one it was made in.
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
    // Only a hex hint that also carries its hint object gets the small redraw; every other change
    // rebuilds the whole image.
    const auto* hex = dynamic_cast<const CHexHint*>(hintObject);
    if (hint == CScenario::kHintHex && hex != nullptr)
        RedrawHex(hex->hex);
    else
        RebuildAll();
}

void CVxeditView::OnDraw(HDC dc) {
    if (map_ == nullptr || map_->GetWidth() == 0 || map_->GetHeight() == 0) {
        // 16 is the length of the text, which TextOut needs to be told.
        TextOut(dc, 0, 0, "No map available", 16);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    // A window shows the image in the view's colours; a printed page takes them as they are.
    HPALETTE palette = Images() && WindowFromDC(dc) != nullptr ? Images()->palette : nullptr;
    HPALETTE oldPalette = palette != nullptr ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette != nullptr) RealizePalette(dc);
    // Everything was drawn into viewImage_ beforehand, so painting is a single copy and never
    // walks the units.
    HGDIOBJ old = SelectObject(memory, viewImage_.GetSectionHandle());
    BitBlt(dc, 0, 0, viewImage_.GetWidth(), viewImage_.GetHeight(), memory, 0, 0, SRCCOPY);
    // The image's bitmap and the caller's palette are put back before the memory DC goes, so
    // neither DC keeps hold of an object that belongs to the view or to the shared images.
    if (old != nullptr) SelectObject(memory, old);
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    DeleteDC(memory);
}

POINT CVxeditView::BoxCorner(int hex) const {
    // Hex numbers begin at the map's start number, while the column and row helpers work on
    // offsets from zero.
    const int offset = hex - map_->GetStartNumber();
    const int column = HexColumn(offset);
    const int row = HexRow(offset);
    // With the map turned, rows run from right to left and columns from top to bottom, odd columns
    // shifted half a hex to the left. On a map of width 10, column 0, row 0 lies at (360, 0) and
    // column 1, row 0 at (340, 56).
    return {40 * (map_->GetWidth() - 1 - row) - (column % 2 != 0 ? 20 : 0), 56 * column};
}

void CVxeditView::RebuildAll() {
    CDIB& picture = map_->GetPicture();
    // Units and outlines are drawn on a copy, so the map's own picture stays clean and RedrawHex
    // can restore any box from it. Outlines come last to lie over the units.
    viewImage_.Resize(picture.GetSize());
    viewImage_.Copy(picture, 0, 0, picture.GetWidth(), picture.GetHeight(), 0, 0);
    DrawAllUnits();
    DrawOutlines();
    SetScrollSizes(MM_TEXT, viewImage_.GetSize());
}

void CVxeditView::RedrawHex(int hex) {
    if (!map_->IsOnMap(hex)) return;
    // The box is the map's picture again, whatever was drawn over it (an outline's dark pixels lie where
    // the picture has its own), then the units and the outlines that reach into it.
    const POINT corner = BoxCorner(hex);
    viewImage_.Copy(map_->GetPicture(), corner.x, corner.y, corner.x + kBoxWidth, corner.y + kBoxHeight,
                    corner.x, corner.y);
    // The restored box also cut into whatever neighbouring hexes had drawn there, so redrawing
    // this hex's unit alone would leave gaps. The price is a walk over the whole map for each hex
    // redrawn.
    DrawAllUnits();
    DrawOutlines();
}

void CVxeditView::DrawOutline(int hex) {
    // A selection may include hexes off the map, such as a double-size unit's second hex; they are
    // passed over here.
    if (Images() == nullptr || !map_->IsOnMap(hex)) return;
    const POINT corner = BoxCorner(hex);
    viewImage_.CopyTransparent(Images()->outline, 0, 0, 41, 77, corner.x, corner.y);
}

void CVxeditView::DrawOutlines() {
    for (int hex : selection_) DrawOutline(hex);
}

void CVxeditView::DrawAllUnits() {
    // Because of the turned layout, columns are counted by the map's height and rows by its width;
    // swapping the limits would go wrong on any map that is not square.
    for (int column = 0; column < map_->GetHeight(); ++column)
        for (int row = 0; row < map_->GetWidth(); ++row)
            DrawHexUnit(map_->GetStartNumber() + HexNumber(column, row));
}

void CVxeditView::DrawHexUnit(int hex) {
    const SharedImages* images = Images().get();
    // Asking with false finds a unit by its main hex only, so a double-size unit is drawn once,
    // with both halves, and not again from its second hex.
    CBaseUnit* unit = Document().GetUnitAt(hex, false);
    if (unit == nullptr || images == nullptr) return;
    const auto* combat = dynamic_cast<const CCombat*>(unit);
    const bool doubleSize = combat != nullptr && combat->doubleSize != 0;
    std::vector<int> hexes;
    // The second hex goes first, so that the main hex's pictures lie on top where the two overlap.
    if (doubleSize) hexes.push_back(combat->SecondHex());
    hexes.push_back(hex);
    const int n = unit->nation;
    // This point lies 40 pixels to the right of BoxCorner's. The plate at at.x - 36 therefore
    // starts 4 pixels inside the box, and the facing picture at at.x - 40 starts on its corner.
    const auto place = [this](int h) {
        const int offset = h - map_->GetStartNumber();
        const int column = HexColumn(offset);
        return POINT{40 * (map_->GetWidth() - HexRow(offset)) - (column % 2 != 0 ? 20 : 0), 56 * column};
    };
    for (int h : hexes) {
        // One half of a double-size unit may lie beyond the map's edge; the other is still drawn.
        if (!map_->IsOnMap(h)) continue;
        const POINT at = place(h);
        // The nation plates stand side by side, 33 pixels wide and 66 high: nation 2 takes x from
        // 66 to 99. The plate goes down first, and the unit's icon is laid over it.
        viewImage_.CopyTransparent(images->nation, 33 * n, 0, 33 * n + 33, 66, at.x - 36, at.y + 6);
        const int o = unit->IconOffset();
        const int t = unit->unitType;
        // The icon sheet has one band of 66 pixels for each unit type, with IconOffset choosing
        // the place along it: type 3 takes y from 198 to 264.
        viewImage_.CopyTransparent(images->units, o, 66 * t, o + 33, 66 * t + 66, at.x - 36, at.y + 6);
        // The range test guards the array index, as the facing comes from the unit's data.
        if (unit->facing >= 0 && unit->facing < 9) {
            const CDIB& facing = images->facing[static_cast<std::size_t>(unit->facing)];
            viewImage_.CopyTransparent(facing, 0, 0, facing.GetWidth(), facing.GetHeight(), at.x - 40, at.y);
        }
    }
    if (!doubleSize) return;
    const POINT at = place(hex);
    struct Connector {
        int left, top, width, height, dx, dy;
    };
    // The lambda is called on the spot with the direction from the main hex to the second.
    // Opposite directions (1 and 5, 2 and 6, 4 and 8) use the same strip of the nation sheet at
    // different places. For nation 2 and direction 2 the strip starts at (56, 101) and is 28 by 29
    // pixels. Any other direction gets no connector.
    const auto connector = [&](int d) -> std::optional<Connector> {
        switch (d) {
            case 1:
                return Connector{8 * n, 66, 8, 35, -3, 20};
            case 2:
                return Connector{28 * n, 101, 28, 29, -23, 51};
            case 4:
                return Connector{28 * n, 135, 28, 29, -43, 53};
            case 5:
                return Connector{8 * n, 66, 8, 35, -43, 20};
            case 6:
                return Connector{28 * n, 101, 28, 29, -43, -5};
            case 8:
                return Connector{28 * n, 135, 28, 29, -24, -5};
            default:
                return std::nullopt;
        }
    }(HexDirection(hex, combat->SecondHex()));
    if (connector)
        viewImage_.CopyTransparent(images->nation, connector->left, connector->top,
                                   connector->left + connector->width, connector->top + connector->height,
                                   at.x + connector->dx, at.y + connector->dy);
}

void CVxeditView::ClearSelection() {
    // The list must be empty before the redraws, because RedrawHex draws the outlines of
    // selection_ again and would bring back the ones being removed.
    const std::vector<int> selected = std::move(selection_);
    selection_.clear();
    for (int hex : selected) RedrawHex(hex);
}

void CVxeditView::ToggleHexSelection(int hex, bool add) {
    Document().SelectHex(hex, add);
    // Clearing comes before the search below, so a plain click on a hex already selected leaves it
    // selected alone instead of switching it off. With hex -1 and add false, clearing is all that
    // happens.
    if (!add) ClearSelection();
    if (hex == -1) return;
    const auto found = std::find(selection_.begin(), selection_.end(), hex);
    if (found != selection_.end()) {
        selection_.erase(found);
        // Removing an outline needs the picture restored beneath it, whereas a new outline can
        // simply be drawn on top.
        RedrawHex(hex);
    } else {
        selection_.push_back(hex);
        DrawOutline(hex);
    }
}

void CVxeditView::OnActivateView() {
    // Each view keeps its own selection, so on activation the document's is emptied and filled
    // again from this view's list.
    Document().SelectHex(-1, false);
    for (int hex : selection_) Document().SelectHex(hex, true);
    Document().OnViewActivated(this);
}

void CVxeditView::OnLButtonDown(bool control, POINT point) {
    // Every press starts afresh: what an earlier press left never decides this one's drag.
    painting_ = false;
    grabbed_ = nullptr;
    const int hex = map_ != nullptr ? map_->HexAtPoint(point.x, point.y) : -1;
    if (hex != -1) {
        if (frame_ != nullptr && frame_->GetMapPaintMode() != 0) {
            // A refused paint or drop returns before buttonDown_ is set, so that press starts no
            // drag.
            painting_ = Document().PaintHex(hex);
            if (!painting_) return;
        } else if (frame_ != nullptr && frame_->IsDropOn()) {
            if (!Document().DropUnit(hex)) return;
        } else {
            ToggleHexSelection(hex, control);
            // With Ctrl the press and its drag select; without, a press on a unit takes it along.
            grabbed_ = control ? nullptr : Document().GetUnitAt(hex, false);
            // Remembers which half was taken: DragTarget reads the hex under the pointer as the
            // new main hex or as the new second hex accordingly.
            grabbedByMainHex_ = grabbed_ != nullptr;
            // No unit has its main hex here, but a double-size one may cover it with its second;
            // asking with true finds that as well.
            if (grabbed_ == nullptr && !control) {
                CBaseUnit* covering = Document().GetUnitAt(hex, true);
                if (covering != nullptr && covering->hex != hex) grabbed_ = covering;
            }
        }
    }
    buttonDown_ = true;
    // The pressed hex has been dealt with, so OnMouseMove must not treat it as newly entered.
    lastHex_ = hex;
}

void CVxeditView::OnMouseMove(bool control, POINT point) {
    if (map_ == nullptr) return;
    const int hex = map_->HexAtPoint(point.x, point.y);
    // Off the map, the status texts keep their last values and a drag pauses without ending.
    if (!map_->IsOnMap(hex)) return;
    if (frame_ != nullptr) {
        frame_->SetStatusText(1, std::to_string(hex));
        if (hex > 0) {
            const CBaseUnit* unit = Document().GetUnitAt(hex, true);
            frame_->SetStatusText(0, "Unit: " + (unit != nullptr ? unit->name : std::string("NONE")));
            frame_->SetStatusText(2, "Alt:" + std::to_string(map_->GetHex(hex).GetAltitude()));
        }
    }
    // A drag acts once for each hex entered, not for each mouse message; otherwise a toggled hex
    // would flicker on and off under the pointer.
    if (!buttonDown_ || hex == lastHex_) return;
    if (painting_) {
        // The first refused hex ends the painting drag; later moves do nothing until the button is
        // pressed again.
        if (!Document().PaintHex(hex)) buttonDown_ = painting_ = false;
    } else if (grabbed_ == nullptr) {
        // With Ctrl each hex entered is toggled in the selection; without it the selection follows
        // the pointer as a single hex. A grabbed unit takes neither path and moves only on
        // release.
        ToggleHexSelection(hex, control);
    }
    lastHex_ = hex;
}

int CVxeditView::DragTarget(int hex) const {
    // Release on the hex the unit was taken by gives -1, so a plain click moves nothing.
    if (grabbedByMainHex_) return hex != grabbed_->hex && map_->IsOnMap(hex) ? hex : -1;
    const auto* combat = dynamic_cast<const CCombat*>(grabbed_);
    if (combat == nullptr || hex == combat->SecondHex() || !map_->IsOnMap(hex)) return -1;
    // The pointer shows where the second hex should go, so the main hex is found by turning the
    // opposite way to OnLButtonUp's search for the second. The result may be off the map, which
    // the caller checks.
    return HexNeighbour(hex, CounterClockwise(grabbed_->facing, 2));
}

bool CVxeditView::GrabbedStillPlaced() {
    CPtrList& units = Document().GetScenarioUnits();
    // Only addresses are compared, so the test works even when the grabbed unit no longer exists.
    // GetNext advances the position itself.
    for (POSITION at = units.GetHeadPosition(); at != nullptr;)
        if (units.GetNext(at) == grabbed_) return true;
    return false;
}

void CVxeditView::OnLButtonUp(POINT point) {
    buttonDown_ = false;
    const int hex = map_ != nullptr ? map_->HexAtPoint(point.x, point.y) : -1;
    // The unit may have been removed between press and release, and DragTarget would read from it.
    if (grabbed_ != nullptr && !GrabbedStillPlaced()) grabbed_ = nullptr;
    if (grabbed_ != nullptr && hex != -1) {
        const int target = DragTarget(hex);
        const CBaseUnit* standing = target != -1 ? Document().GetUnitAt(target, true) : nullptr;
        // The grabbed unit does not block itself, so a double-size unit can move by one hex onto
        // ground it already covers.
        bool refused =
            target == -1 || !map_->IsOnMap(target) || (standing != nullptr && standing != grabbed_);
        const auto* combat = dynamic_cast<const CCombat*>(grabbed_);
        if (!refused && combat != nullptr && combat->doubleSize != 0) {
            // The future second hex is checked as dropping checks it: on the map and free.
            const int second = HexNeighbour(target, Clockwise(grabbed_->facing, 2));
            const CBaseUnit* there = map_->IsOnMap(second) ? Document().GetUnitAt(second, true) : nullptr;
            refused = !map_->IsOnMap(second) || (there != nullptr && there != grabbed_);
        }
        if (!refused) Document().GetScenario().MoveUnit(*grabbed_, target);
    }
    grabbed_ = nullptr;
    lastHex_ = -1;
}

void CVxeditView::OnClearHexProperties() {
    if (map_ != nullptr) Document().GetScenario().ClearSelectedHexProperties();
}

HBITMAP CVxeditView::RefaceBitmap(UINT command) {
    // The range is tested before the subtraction, which would wrap for a smaller unsigned command.
    // The bitmap stays the property of the shared images; callers must not delete it.
    if (Images() == nullptr || command < kRefaceFirst || command >= kRefaceFirst + 6) return nullptr;
    return Images()->reface[command - kRefaceFirst];
}

HMENU CVxeditView::BuildContextMenu() {
    const bool unitSelected = std::any_of(selection_.begin(), selection_.end(), [this](int hex) {
        return Document().GetUnitAt(hex, true) != nullptr;
    });
    const bool group = Document().GetActiveGroup() != nullptr;
    HMENU menu = CreatePopupMenu();
    HMENU reface = CreatePopupMenu();
    // Either menu may be the one that failed, so the other is destroyed here to avoid leaking it.
    if (menu == nullptr || reface == nullptr) {
        if (menu != nullptr) DestroyMenu(menu);
        if (reface != nullptr) DestroyMenu(reface);
        return nullptr;
    }
    const UINT unitState = unitSelected ? 0 : MF_GRAYED;
    AppendMenu(menu, MF_STRING, CVxeditDoc::ID_UNIT_EDITOR, "&Unit Editor...");
    AppendMenu(menu, MF_STRING | (group && unitSelected ? 0 : MF_GRAYED), CVxeditDoc::ID_ADD_TO_GROUP,
               "&Add To Group");
    AppendMenu(menu, MF_STRING | unitState, CVxeditDoc::ID_REMOVE_UNITS, "&Remove Units");
    // With MF_BITMAP, AppendMenu takes the bitmap's handle in the parameter that otherwise holds
    // the text.
    for (UINT command = kRefaceFirst; command < kRefaceFirst + 6; ++command)
        AppendMenu(reface, MF_BITMAP, command, reinterpret_cast<LPCSTR>(RefaceBitmap(command)));
    // Once attached, the submenu belongs to the menu and goes with it, so the caller destroys only
    // the menu returned.
    AppendMenu(menu, MF_POPUP | unitState, reinterpret_cast<UINT_PTR>(reface), "Reface");
    return menu;
}

void CVxeditView::OnContextMenu(HWND owner, POINT point, std::optional<POINT> clicked) {
    // TrackPopupMenu handles messages while the menu is up, so another request can arrive before
    // the first has returned.
    if (menuOpen_) return;
    if (clicked && map_ != nullptr) {
        const int hex = map_->HexAtPoint(clicked->x, clicked->y);
        // A click outside the selection selects that hex alone; one inside it keeps the whole
        // selection, so the commands can apply to several units.
        if (hex != -1 && std::find(selection_.begin(), selection_.end(), hex) == selection_.end())
            ToggleHexSelection(hex, false);
    }
    menuOpen_ = true;
    // Windows passes (-1, -1) when the menu is asked for from the keyboard, so a fixed place
    // stands in for the pointer.
    if (point.x == -1 && point.y == -1) point = {200, 100};
    if (HMENU menu = BuildContextMenu()) {
        // A dismissed menu chooses nothing; that is no failure.
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, owner, nullptr);
        DestroyMenu(menu);
    } else {
        ::MessageBox(owner, "Context Menu creation failed", EditorTitle, MB_OK);
    }
    menuOpen_ = false;
}

void CVxeditView::HighlightGroup(int16_t groupId) {
    // Empties this view's selection and passes the same request to the document; the hexes below
    // are then added one by one.
    ToggleHexSelection(-1, false);
    CPtrList& units = Document().GetScenarioUnits();
    for (POSITION at = units.GetHeadPosition(); at != nullptr;) {
        const auto* unit = static_cast<const CBaseUnit*>(units.GetNext(at));
        if (unit->groupId != groupId) continue;
        ToggleHexSelection(unit->hex, true);
        // Both halves of a double-size unit are selected, so its outline covers all the ground it
        // stands on.
        if (const auto* combat = dynamic_cast<const CCombat*>(unit);
            combat != nullptr && combat->doubleSize != 0)
            ToggleHexSelection(combat->SecondHex(), true);
    }
}
