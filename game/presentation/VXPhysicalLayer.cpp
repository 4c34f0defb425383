// VXPhysicalLayer: the layer table and the viewed layer, figure creation and adoption, the sprite grid, the
// animation tick and its rate, the moving figures and the unit-position map.
#include "game/presentation/VXPhysicalLayer.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "framework/display/Bitmap.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Dialog.h"
#include "framework/display/Viewport.h"
#include "framework/landscape/Direction.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/ModelMessages.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXSprite.h"
#include "game/rules/RulesMessages.h"

namespace {

// Pixels of the normal-zoom map a hex row and a hex column take.
constexpr int32_t kHexWidth = 130;
constexpr int32_t kHexRowStep = 48;

// The grid row or column of a coordinate, rounding toward minus infinity for the cells before the map.
int32_t CellOf(int32_t at, int32_t size) {
    // Plain division truncates toward zero and would put -1 into cell 0 with the first cell of the
    // map; taking off one size first gives -1.
    return at < 0 ? (at - size) / size : at / size;
}

// GridCell returns a reference, so cells outside the grid need a lasting empty list to refer to.
const List<Sprite*> kNoSprites;

}  // namespace

// All live layers share one list of sprites that became dirty; the first layer hooks it into
// Sprite and the last one to go unhooks it.
VXPhysicalLayer::VXPhysicalLayer(int16_t layerNumber) : layerNumber(layerNumber) {
    if (liveLayers.empty()) Sprite::ListDirtyIn(&becameDirty);
    liveLayers.push_back(this);
}

VXPhysicalLayer::~VXPhysicalLayer() {
    std::erase(liveLayers, this);
    if (liveLayers.empty()) {
        Sprite::ListDirtyIn(nullptr);
        becameDirty.clear();
    }
    // The timer holds this layer's address, so its callback has to go before the layer does.
    SetTickRate(0);
    for (const std::unique_ptr<ZoomLandscape>& landscape : landscapes)
        if (auto* component = dynamic_cast<Component*>(landscape.get())) component->DetachFromBus();
    FreeGrid();
    // A later FindByNumber must give null rather than the address of a destroyed layer.
    for (VXPhysicalLayer*& entry : layerTable)
        if (entry == this) entry = nullptr;
    const size_t mine = (layerNumber & kReversed) != 0 ? 1 : 0;
    // RemoveViewport has already cleared the flag if the last viewport left earlier, so only a
    // layer that still has one clears it here.
    if (!viewports.IsEmpty()) viewOpen[mine] = 0;
}

void VXPhysicalLayer::RegisterHandlers() {
    PhysicalLayer::RegisterHandlers();
    Subscribe<&VXPhysicalLayer::OnIgnored>(msg::LogicalObjectDeselected);
    Subscribe<&VXPhysicalLayer::OnToggleWalkingAnimation>(msg::ToggleWalkingAnimation);
    Subscribe<&VXPhysicalLayer::OnToggleCombatAnimation>(msg::ToggleCombatAnimation);
    Subscribe<&VXPhysicalLayer::OnBeginElephantRampage>(msg::BeginElephantRampage);
    Subscribe<&VXPhysicalLayer::SetRampageActions>(msg::RampagingActions);
    Subscribe<&VXPhysicalLayer::AdoptFigure>(msg::PhysicalObjectCreated);
    Subscribe<&VXPhysicalLayer::FigureMoving>(msg::PhysicalObjectMoving);
    Subscribe<&VXPhysicalLayer::FigureStopped>(msg::PhysicalObjectNotMoving);
    Subscribe<&VXPhysicalLayer::BeginLandscape>(msg::BeginLandscape);
    Subscribe<&VXPhysicalLayer::OnGetUnitBitmap>(msg::GetUnitBitmap);
    Subscribe<&VXPhysicalLayer::SelectFigure>(msg::LogicalObjectSelected);
    Subscribe<&VXPhysicalLayer::AnimateCombat>(msg::UnitCombat);
    Subscribe<&VXPhysicalLayer::RaiseFlags>(msg::RaiseFlags);
    Subscribe<&VXPhysicalLayer::EndOfTurn>(msg::EndOfTurn);
    Subscribe<&VXPhysicalLayer::GetUnitRegions>(msg::GetUnitRegions);
    Subscribe<&VXPhysicalLayer::DropUnitFlags>(msg::UnitReplenished);
    Subscribe<&VXPhysicalLayer::SaveGame>(msg::SaveGame);
    Subscribe<&VXPhysicalLayer::LoadGame>(msg::LoadGame);
    // The end of a turn goes to the layer's own figures alone.
    BlockOnBus(LOGICAL_COMMAND, 0);
    Subscribe<&VXPhysicalLayer::OnUnitMovement>(msg::UnitMovement);
    Subscribe<&VXPhysicalLayer::OnFigureCommandDone>(msg::FigureCommandDone);
    RegisterViewHandlers();
    for (const char* name : {"Center On Point", "ZoomInForCombat", "VXPointSelected", "VXPointFlyby",
                             "GetUnitRegions", "GetPrimaryLandscape"})
        BlockOnBusNamed(name, 0);
    for (MessageId id : {LANDTILE_CREATED, LOGICAL_OBJECT_DESELECTED, msg::PhysicalObjectCreated.Id(),
                         msg::PhysicalObjectMoving.Id(), msg::PhysicalObjectNotMoving.Id(),
                         msg::GetUnitBitmap.Id(), msg::FigureCommandDone.Id()})
        BlockOnBus(id, 0);
    // Landscapes set before this point were held without a bus and join it now; from here on
    // SetLandscape attaches each new one itself.
    connected = true;
    for (const std::unique_ptr<ZoomLandscape>& landscape : landscapes)
        if (auto* component = dynamic_cast<Component*>(landscape.get())) component->AttachToBus(this);
}

ZoomLandscape* VXPhysicalLayer::GetLandscape(int16_t zoom) const {
    if (zoom < 0 || zoom >= 3) return nullptr;
    return landscapes[static_cast<size_t>(zoom)].get();
}

void VXPhysicalLayer::CreateLandscapes() {
    // The zoom, 0 to 2, takes the two low bits of the landscape's number beside the layer's own
    // number.
    for (int16_t z = 0; z < 3; ++z)
        SetLandscape(z, VXLandscape::Create(static_cast<int16_t>(layerNumber | z)));
}

void VXPhysicalLayer::SetLandscape(int16_t zoom, std::unique_ptr<ZoomLandscape> landscape) {
    if (zoom < 0 || zoom >= 3) return;
    std::unique_ptr<ZoomLandscape>& held = landscapes[static_cast<size_t>(zoom)];
    // The move below destroys the old landscape, so it leaves the bus first.
    if (auto* old = dynamic_cast<Component*>(held.get())) old->DetachFromBus();
    held = std::move(landscape);
    if (auto* component = dynamic_cast<Component*>(held.get()); component != nullptr && connected)
        component->AttachToBus(this);
}

void VXPhysicalLayer::RegisterByNumber(VXPhysicalLayer* layer, int16_t entry) {
    if (entry < 0 || entry > 1) {
        ReportFailure("The layer table has entries 0 and 1 only.", kSourceName, __LINE__);
        return;
    }
    layerTable[static_cast<size_t>(entry)] = layer;
}

VXPhysicalLayer* VXPhysicalLayer::FindByNumber(int16_t entry) {
    if (entry < 0 || entry > 1) return nullptr;
    return layerTable[static_cast<size_t>(entry)];
}

// The normal layer wins if both have a view open; -1 means that neither has.
int16_t VXPhysicalLayer::ViewedLayerNumber() {
    if (viewOpen[0] != 0) return 0;
    if (viewOpen[1] != 0) return kReversed;
    return -1;
}

// Lets one of the two layers do the work that a battle needs done once. With no view open that is
// layer 0, so the battle goes on unwatched; otherwise it is the viewed layer.
bool VXPhysicalLayer::ActsForBattle(int16_t number) {
    const int16_t viewed = ViewedLayerNumber();
    return viewed == -1 ? number == 0 : number == viewed;
}

// The screen direction is two steps clockwise from the logical one. The reversed layer adds four
// more, six in all.
DIRECTION VXPhysicalLayer::ScreenFacing(DIRECTION logical, int16_t number) {
    const DIRECTION screen = RotateClockwise(logical, 2);
    return (number & kReversed) != 0 ? RotateClockwise(screen, 4) : screen;
}

// Makes this layer's figure for a new unit by cloning the prototype of its type, then enters the
// unit's colour in the position map. A bad unit number or an unknown type is reported and makes
// nothing.
void VXPhysicalLayer::CreatePhysicalObject(const LogicalCommandInfo& info) {
    LOCreateInfo create(0, DIRECTION_NONE, static_cast<NATION>(-1));
    ExtractPayload(info.data.get(), create);
    const auto unit = static_cast<int16_t>(info.objectNumber);
    PhysicalObject* prototype = GetPrototype(create.unitTypeIndex);
    if (unit < 0 || prototype == nullptr) {
        ReportFailure("No figure is made for unit " + std::to_string(unit) + " of type " +
                          std::to_string(create.unitTypeIndex) + ".",
                      kSourceName, __LINE__);
        return;
    }
    PhysicalObject* figure = nullptr;
    // A layer figure is cloned with its facing as this layer shows it, and gets its side and layer
    // before it joins the bus; other prototypes know only the hex.
    if (auto* group = dynamic_cast<LayerFigure*>(prototype)) {
        LayerFigure* clone =
            group->CloneFigure(info.hex, static_cast<uint32_t>(ScreenFacing(create.facing, layerNumber)));
        if (clone != nullptr) {
            clone->SetSide(static_cast<int32_t>(create.side));
            JoinLayer(*clone);
        }
        figure = clone;
    } else {
        figure = prototype->Clone(info.hex);
    }
    if (figure == nullptr) return;
    figure->SetTypeId(create.unitTypeIndex);
    objects.Append(figure);
    figure->AttachToBus(this);
    slotOfObject[info.objectNumber] = figure->Slot();
    // Before BeginLandscape there is no position map, and the figure simply goes without an entry.
    if (unitPositions.empty()) return;
    const int32_t index = CellIndex(info.hex);
    // The figure itself stays in the layer; only its place in the position map is missing.
    if (index < 0) {
        ReportFailure("Unit " + std::to_string(unit) + " is created at hex " + std::to_string(info.hex) +
                          ", off the map.",
                      kSourceName, __LINE__);
        return;
    }
    const int32_t colour = SideColour(static_cast<int32_t>(create.side));
    unitPositions[static_cast<size_t>(index)] = colour;
    int16_t u = 0, v = 0;
    // Puts the dot into a unit bitmap that already exists; PaintCell does nothing before one has
    // been asked for.
    if (RegionCell(info.hex, u, v)) PaintCell(u, v, colour);
}

void VXPhysicalLayer::JoinLayer(LayerFigure& figure) {
    figure.SetReversed(static_cast<int16_t>(layerNumber & kReversed));
    figure.SetLayer(this);
}

// Takes in a figure made elsewhere. Unlike CreatePhysicalObject it enters neither slotOfObject nor
// the position map, and it remembers the figure so that IsAdopted can tell it apart.
void VXPhysicalLayer::AdoptFigure(PhysicalObject* figure) {
    if (figure == nullptr) return;
    if (auto* group = dynamic_cast<LayerFigure*>(figure)) JoinLayer(*group);
    objects.Append(figure);
    adoptedFigures.insert(figure);
    figure->AttachToBus(this);
}

bool VXPhysicalLayer::IsAdopted(const PhysicalObject* figure) const {
    return adoptedFigures.contains(figure);
}

// Takes a figure out of play without destroying it: it leaves the grid, the moving and busy lists,
// the bus and the layer's objects, and is then held in setAside until CloseGame.
void VXPhysicalLayer::SetAside(PhysicalObject* figure) {
    for (int16_t i = 0; i < figure->GetSpriteCount(); ++i)
        if (Sprite* sprite = figure->GetSprite(i)) RemoveSprite(sprite);
    // The slot is copied now because the lists below are keyed by it and the figure leaves the bus
    // further down.
    const short slot = figure->Slot();
    // Going through FigureStopped rather than removing the slot directly sends NoMovement if this
    // was the last moving figure.
    if (movingFigures.Contains(slot)) FigureStopped(slot);
    if (activeObjects.Contains(slot)) DeactivateObject(slot);
    // DeactivateObject has done this for a busy figure, but one that was idle still needs it.
    ReleaseCompletionsOf(slot);
    if (figure->GetBus() != nullptr) figure->DetachFromBus();
    objects.Remove(figure);
    adoptedFigures.erase(figure);
    setAside.emplace_back(figure);
}

void VXPhysicalLayer::BeginLandscape(const LandscapeDefinition& definition) {
    // A size below 0 is a map of nothing.
    rows = std::max<int16_t>(definition.rows, 0);
    columns = std::max<int16_t>(definition.columns, 0);
    regionCount = std::max<int16_t>(definition.regionCount, 0);
    // -1 marks a cell without a unit. The list has two entries per region, and UnitColourAt reads
    // only the first half.
    unitPositions.assign(2 * static_cast<size_t>(regionCount), -1);
    // With 20 rows and 10 columns the map is 20 * 130 = 2600 pixels wide and 11 * 48 = 528 high.
    const int32_t width = rows * kHexWidth;
    const int32_t height = (columns + 1) * kHexRowStep;
    // The noted cell ranges belong to the old grid and would point to wrong or absent cells in the
    // new one.
    FreeGrid();
    // The cells beyond the map's own size leave room for sprites that stick out past its edges;
    // TakeRange clamps everything else into the border cells.
    spriteGridSize =
        Dim(static_cast<int16_t>(width / kCellWidth + 2), static_cast<int16_t>(height / kCellHeight + 4));
    spriteGrid.assign(static_cast<size_t>(spriteGridSize.height),
                      std::vector<List<Sprite*>>(static_cast<size_t>(spriteGridSize.width)));
}

// A region number is column * 100 + row, and u, v is its cell as this layer shows it. On a map of
// 20 rows and 10 columns, region 305 is column 3, row 5: the normal layer gives u 14, v 3, the
// reversed one u 5, v 6. False leaves u and v untouched.
bool VXPhysicalLayer::RegionCell(int16_t region, int16_t& u, int16_t& v) const {
    const int16_t column = region / 100;
    const int16_t row = region % 100;
    if (region < 0 || row >= rows || column >= columns) return false;
    if ((layerNumber & kReversed) == 0) {
        u = static_cast<int16_t>(rows - 1 - row);
        v = column;
    } else {
        u = row;
        v = static_cast<int16_t>(columns - 1 - column);
    }
    return true;
}

int32_t VXPhysicalLayer::CellIndex(int16_t region) const {
    int16_t u = 0, v = 0;
    if (!RegionCell(region, u, v)) return -1;
    // Cells are numbered along u first: u 14, v 3 on a map of 20 rows is 3 * 20 + 14 = 74.
    const int32_t index = v * rows + u;
    return index < regionCount ? index : -1;
}

// -1 stands both for an empty cell and for an index outside the map, so callers need no range
// check of their own.
int32_t VXPhysicalLayer::UnitColourAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= unitPositions.size() / 2) return -1;
    return unitPositions[static_cast<size_t>(index)];
}

void VXPhysicalLayer::PaintCell(int16_t u, int16_t v, int32_t colour) {
    if (unitBitmap == nullptr) return;
    int32_t x = static_cast<int32_t>(static_cast<float>(u) * dotStepX);
    // Odd u are shifted by half a step. With a step of 2.5, u 3 starts at 7.5, cut to 7, and moves
    // to 8.25, cut to 8.
    if (u % 2 != 0) x = static_cast<int32_t>(static_cast<float>(x) + 0.5f * dotStepX);
    const auto y = static_cast<int32_t>(static_cast<float>(v) * dotStepY);
    // The colour is taken apart from its lowest byte upward, and the dot is a box of 2 by 2
    // pixels.
    unitBitmap->FrameBox(Box(static_cast<int16_t>(x), static_cast<int16_t>(y), 2, 2),
                         static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                         static_cast<uint8_t>((colour >> 16) & 0xFF));
}

// The size counts only on the first call; later calls get the same bitmap whatever they ask for,
// until CloseGame drops it. The layer keeps ownership.
Bitmap* VXPhysicalLayer::GetUnitBitmap(const Dim& size) {
    if (unitBitmap != nullptr) return unitBitmap.get();
    unitBitmap = std::make_unique<Bitmap>(
        Dim(std::max<int16_t>(size.width, 0), std::max<int16_t>(size.height, 0)), kPixelsKeyed);
    // PaintCell places its dots by these steps, so they must be set before PaintUnitDots runs. A
    // map without rows or columns gives 0 instead of a division by zero.
    dotStepX = rows > 0 ? static_cast<float>(size.width) / static_cast<float>(rows) : 0.0f;
    dotStepY = columns > 0 ? static_cast<float>(size.height) / static_cast<float>(columns) : 0.0f;
    PaintUnitDots(false);
    return unitBitmap.get();
}

// With clearEmpty, cells without a unit are painted with colour 0, which wipes the dot of a unit
// that has left; without it they are skipped.
void VXPhysicalLayer::PaintUnitDots(bool clearEmpty) {
    for (int16_t v = 0; v < columns; ++v)
        for (int16_t u = 0; u < rows; ++u) {
            const int32_t colour = UnitColourAt(v * rows + u);
            if (colour != -1 || clearEmpty) PaintCell(u, v, colour == -1 ? 0 : colour);
        }
}

const List<Sprite*>& VXPhysicalLayer::GridCell(int16_t row, int16_t column) const {
    if (row < 0 || column < 0 || row >= GridRows() || column >= GridColumns()) return kNoSprites;
    return spriteGrid[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Files the sprite into every cell its box touches, each cell being kept in draw order.
void VXPhysicalLayer::AddSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    const CellRange range = TakeRange(sprite);
    // Without a grid TakeRange returns a range whose last row lies before its first, and nothing
    // is filed.
    if (range.firstRow > range.lastRow) return;
    for (int32_t r = range.firstRow; r <= range.lastRow; ++r)
        for (int32_t c = range.lastColumn; c >= range.firstColumn; --c)
            InsertInDrawOrder(spriteGrid[static_cast<size_t>(r)][static_cast<size_t>(c)], sprite);
}

// Works out the cells of a sprite's present box and notes them in filedCells, from which
// TakeDirtyCells later finds them again. The caller must then really file the sprite in those
// cells.
VXPhysicalLayer::CellRange VXPhysicalLayer::TakeRange(Sprite* sprite) {
    // The sprite is converted to the reversed layer before its box is read, as the box decides the
    // cells.
    if ((layerNumber & kReversed) != 0) {
        if (auto* game = dynamic_cast<VXSprite*>(sprite)) game->MoveToReversedLayer();
    }
    sprite->SetDirty(false);
    if (spriteGrid.empty()) return CellRange{0, -1, 0, -1};
    const Box box = sprite->GetBox();
    // A box off the map is filed in the border cells, never outside the grid.
    const int32_t maxColumn = spriteGridSize.width - 1, maxRow = spriteGridSize.height - 1;
    // Rows are shifted by one: a box starting at y -1 goes to row 0 and one at y 0 to row 1, so
    // row 0 holds what starts above the map. Columns have no such shift, and a box left of the map
    // is clamped into column 0.
    const int32_t firstColumn = std::clamp(CellOf(box.x, kCellWidth), 0, maxColumn);
    const int32_t firstRow = std::clamp(CellOf(box.y, kCellHeight) + 1, 0, maxRow);
    const int32_t lastColumn = std::clamp((box.x + box.width) / kCellWidth, 0, maxColumn);
    const int32_t lastRow = std::clamp((box.y + box.height) / kCellHeight + 1, 0, maxRow);
    const CellRange range{firstRow, lastRow, firstColumn, lastColumn};
    // The range is added to those already noted, so a sprite filed twice can be taken out of all
    // its cells.
    filedCells[sprite].push_back(range);
    return range;
}

namespace {

// The order of a game sprite as VXSprite::IsInFrontOf compares it, by the point it stands on, a sprite
// being in front of every sprite of a smaller key; false for a sprite that is not a game sprite.
bool DrawOrderKey(const Sprite* sprite, std::pair<int32_t, int32_t>& key) {
    if (dynamic_cast<const VXSprite*>(sprite) == nullptr) return false;
    const Point at = sprite->DrawOrderPoint();
    // Sprites compare by half their y, then by falling x. Points (100, 50) and (60, 51) both have
    // 25 for the first part, and -60 is above -100, so the one at x 60 is in front.
    key = {at.y / 2, -at.x};
    return true;
}

// Files `incoming`, in its order, into `cell` as InsertInDrawOrder would one by one. When every sprite is a
// game sprite and the cell is in draw order already, one merging walk does it.
void FileAll(List<Sprite*>& cell, const std::vector<Sprite*>& incoming,
             void (*insert)(List<Sprite*>&, Sprite*)) {
    std::vector<std::pair<std::pair<int32_t, int32_t>, Sprite*>> keyed(incoming.size());
    bool ordered = true;
    for (size_t i = 0; i < incoming.size() && ordered; ++i) {
        keyed[i].second = incoming[i];
        ordered = DrawOrderKey(incoming[i], keyed[i].first);
    }
    // The smallest possible key, so the first sprite in the cell passes the order check.
    std::pair<int32_t, int32_t> last{INT32_MIN, INT32_MIN};
    std::vector<std::pair<int32_t, int32_t>> keys;
    keys.reserve(static_cast<size_t>(cell.Count()));
    // Reads the cell's keys and checks their order in one pass. A sprite without a key, or a key
    // below the one before it, sends the whole batch to one-by-one insertion.
    for (Sprite* sprite : cell) {
        std::pair<int32_t, int32_t> key{};
        if (!ordered || !DrawOrderKey(sprite, key) || last > key) {
            ordered = false;
            break;
        }
        keys.push_back(key);
        last = key;
    }
    if (!ordered) {
        for (Sprite* sprite : incoming) insert(cell, sprite);
        return;
    }
    // Each goes behind the first sprite of a greater key, after those of an equal key: in key order, the
    // earlier of equal keys first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ListIterator<Sprite*> walk(&cell);
    size_t at = 0;
    for (const auto& [key, sprite] : keyed) {
        // Skips every sprite of a smaller or equal key: in a cell with keys 3, 7, 7, 9 a new 7
        // stops before the 9. As the new sprites are sorted, `at` never has to go back. The list
        // `keys` covers only the sprites that were in the cell before.
        while (at < keys.size() && !(keys[at] > key)) {
            walk.Advance();
            ++at;
        }
        if (at == keys.size()) {
            cell.Append(sprite);
        } else if (!walk.InsertHere(sprite)) {
            cell.Prepend(sprite);
        }
    }
}

}  // namespace

void VXPhysicalLayer::RemoveSprite(Sprite* sprite) {
    PhysicalLayer::RemoveSprite(sprite);
    // Once the entry is gone, a pointer to this sprite still waiting in becameDirty is dropped by
    // TakeDirtyCells without being followed.
    filedCells.erase(sprite);
}

// The old callback is removed before a new one is added, so the layer has at most one running; a
// rate of 0 only stops it.
void VXPhysicalLayer::SetTickRate(int32_t rate) {
    if (tickRate != 0)
        RemoveTimerCallback(static_cast<Component*>(this), &BusEntry<&VXPhysicalLayer::OnAnimationTimer>);
    tickRate = rate;
    if (rate != 0)
        AddTimerCallback(static_cast<Component*>(this), &BusEntry<&VXPhysicalLayer::OnAnimationTimer>, rate);
}

void VXPhysicalLayer::ActivateObject(short slot) {
    // The clock runs only while some figure is busy. The first one starts it, at a rate that
    // depends on whether anyone is watching.
    if (activeObjects.IsEmpty())
        SetTickRate(viewports.IsEmpty() ? kUnviewedTicksPerSecond : kViewedTicksPerSecond);
    if (!activeObjects.Contains(slot)) activeObjects.Append(slot);
}

void VXPhysicalLayer::DeactivateObject(short slot) {
    activeObjects.Remove(slot);
    if (activeObjects.IsEmpty()) SetTickRate(0);
    ReleaseCompletionsOf(slot);
}

void VXPhysicalLayer::OnAnimationTimer(long time) {
    AnimateFrame(time);
}

std::unique_ptr<Dialog> VXPhysicalLayer::OpenWaitDialog() {
    // The dialog is modeless, so the refiling goes on behind it. If it cannot run, null comes back
    // and the tick continues without one.
    auto wait = std::make_unique<Dialog>("Dialog Bitmaps", "Intro");
    if (wait->Run("PreloadDlg", Dialog::kModeless) == Dialog::kNotRun) return nullptr;
    return wait;
}

// One tick: the busy figures step and answer with the boxes to redraw, the sprites that moved are
// filed into their new cells, and only then are the landscapes redrawn, so that they find the
// sprites where they now stand.
void VXPhysicalLayer::AnimateFrame(long time) {
    // The figures may join or leave the busy list while they step: the tick asks those busy when it began.
    const List<short> busy(activeObjects);
    List<VectorBusResponse> answers =
        VectorQuerySlots(busy, msg::UpdatePhysicalObject.Id(), Container<long>(time));
    ZoomBoxes dirty;
    for (const VectorBusResponse& answer : answers) {
        ZoomBoxes boxes;
        Box box;
        // A figure answers either with a chain of boxes for each zoom or with a single box, which
        // counts for zoom 0 alone.
        if (ExtractPayload(answer.reply, boxes)) {
            for (size_t z = 0; z < dirty.size(); ++z) dirty[z].AppendChained(boxes[z]);
        } else if (ExtractPayload(answer.reply, box)) {
            dirty[0].Append(box);
        }
    }
    DeleteResponses(answers);
    // Every sprite that moved leaves all its cells, then is filed anew by its new box. The cells are
    // walked in grid order, so the sprites are filed anew in the order they are met there; only the cells
    // a moved sprite was filed in hold one.
    const auto width = static_cast<size_t>(spriteGridSize.width);
    // The working lists are kept between ticks, so clearing them here lets their storage be used
    // again.
    TickLists& lists = tickLists;
    TakeDirtyCells(lists.cells);
    // A cell's index is row * width + column, so sorting gives grid order: with a width of 10,
    // cell 23 is row 2, column 3. Several sprites can share a cell, so duplicates are removed.
    std::sort(lists.cells.begin(), lists.cells.end());
    lists.cells.erase(std::unique(lists.cells.begin(), lists.cells.end()), lists.cells.end());
    lists.refile.clear();
    lists.taken.clear();
    for (const size_t index : lists.cells) {
        List<Sprite*>& cell = spriteGrid[index / width][index % width];
        ListIterator<Sprite*> walk(&cell);
        Sprite* sprite = nullptr;
        while (walk.Next(sprite)) {
            // The dirty flag is cleared where a sprite is first met, so in its other cells only
            // this set shows that it has to leave.
            if (lists.taken.contains(sprite)) {
                walk.RemovePrevious();
            } else if (sprite->IsDirty()) {
                sprite->SetDirty(false);
                walk.RemovePrevious();
                lists.taken.insert(sprite);
                lists.refile.push_back(sprite);
            }
        }
    }
    std::unique_ptr<Dialog> wait;
    if (lists.refile.size() > static_cast<size_t>(kWaitDialogRefiles)) wait = OpenWaitDialog();
    // Each cell takes its share of the moved sprites in the order they were met.
    lists.incoming.clear();
    for (Sprite* sprite : lists.refile) {
        // Called once per sprite, because each call notes another range for it.
        const CellRange range = TakeRange(sprite);
        for (int32_t r = range.firstRow; r <= range.lastRow; ++r)
            for (int32_t c = range.firstColumn; c <= range.lastColumn; ++c)
                lists.incoming.emplace_back(static_cast<size_t>(r) * width + static_cast<size_t>(c), sprite);
    }
    // Brings the entries of one cell together; being stable, it keeps the order in which the
    // sprites were met, which decides between equal draw keys.
    std::stable_sort(lists.incoming.begin(), lists.incoming.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    // Each pass takes the run of entries with the same cell index and files it in one go.
    for (size_t first = 0; first < lists.incoming.size();) {
        const size_t index = lists.incoming[first].first;
        lists.cellIncoming.clear();
        size_t next = first;
        for (; next < lists.incoming.size() && lists.incoming[next].first == index; ++next)
            lists.cellIncoming.push_back(lists.incoming[next].second);
        FileAll(spriteGrid[index / width][index % width], lists.cellIncoming,
                &PhysicalLayer::InsertInDrawOrder);
        first = next;
    }
    if (wait != nullptr) wait->End(0);
    for (int16_t z = 0; z < 3; ++z)
        if (ZoomLandscape* landscape = GetLandscape(z)) landscape->RedrawBoxes(dirty[static_cast<size_t>(z)]);
    LimitHeldCompletions(static_cast<uint32_t>(time));
}

// Empties the shared dirty list of this layer's sprites and returns the cells they were filed in,
// unsorted and with repeats. Entries that belong to other live layers stay in the list.
void VXPhysicalLayer::TakeDirtyCells(std::vector<size_t>& cells) {
    cells.clear();
    const auto width = static_cast<size_t>(spriteGridSize.width);
    size_t kept = 0;
    spritesLookedAt += becameDirty.size();
    for (Sprite* sprite : becameDirty) {
        const auto filed = filedCells.find(sprite);
        // The pointer is only looked up here; it is followed further down, once this layer is
        // known to hold the sprite.
        if (filed == filedCells.end()) {
            // Another live layer's, looked at when that one ticks; a pointer of no layer's is never followed.
            if (std::any_of(liveLayers.begin(), liveLayers.end(), [sprite](const VXPhysicalLayer* layer) {
                    return layer->filedCells.contains(sprite);
                }))
                becameDirty[kept++] = sprite;
            continue;
        }
        // A sprite filed again since it was listed has a clean flag and already lies in the right
        // cells.
        if (!sprite->IsDirty()) continue;
        for (const CellRange& range : filed->second)
            for (int32_t r = range.firstRow; r <= range.lastRow; ++r)
                for (int32_t c = range.firstColumn; c <= range.lastColumn; ++c)
                    cells.push_back(static_cast<size_t>(r) * width + static_cast<size_t>(c));
        // The walk of the cells takes it out of all of them.
        filed->second.clear();
    }
    // The kept entries were moved to the front during the loop, never past the one being read, so
    // cutting the tail drops exactly those dealt with.
    becameDirty.resize(kept);
}

void VXPhysicalLayer::AddViewport(Viewport* viewport) {
    if (viewport == nullptr) return;
    // Read before the base adds the viewport, since afterwards the list is not empty in any case.
    const bool first = viewports.IsEmpty();
    PhysicalLayer::AddViewport(viewport);
    viewOpen[(layerNumber & kReversed) != 0 ? 1 : 0] = 1;
    // A stopped clock stays stopped; ActivateObject picks the viewed rate when it next starts.
    if (first && tickRate != 0) SetTickRate(kViewedTicksPerSecond);
}

void VXPhysicalLayer::RemoveViewport(ChildWindow* window) {
    PhysicalLayer::RemoveViewport(window);
    // Only the loss of the last viewport marks the layer as unviewed and slows a running clock.
    if (!viewports.IsEmpty()) return;
    viewOpen[(layerNumber & kReversed) != 0 ? 1 : 0] = 0;
    if (tickRate != 0) SetTickRate(kUnviewedTicksPerSecond);
}

// Movement is sent once, when the first figure starts, and not for each further one.
void VXPhysicalLayer::FigureMoving(short slot) {
    if (movingFigures.IsEmpty()) Query(msg::Movement);
    if (!movingFigures.Contains(slot)) movingFigures.Append(slot);
}

void VXPhysicalLayer::FigureStopped(short slot) {
    const bool wasEmpty = movingFigures.IsEmpty();
    movingFigures.Remove(slot);
    // The earlier state is checked so that a stop reported while nothing was moving does not send
    // a second NoMovement.
    if (movingFigures.IsEmpty() && !wasEmpty) Query(msg::NoMovement);
}

void VXPhysicalLayer::FreeGrid() {
    spriteGrid.clear();
    filedCells.clear();
    // Without a grid nothing is filed or looked up until the next map sizes one.
    spriteGridSize = Dim(0, 0);
}

// Brings the layer back to its state without a battle. The order matters: views go before the
// bitmap they draw, and the grid goes before the figures whose sprites it points to.
void VXPhysicalLayer::CloseGame() {
    // The map windows go first: their overview maps draw the unit bitmap until they do.
    Viewport* viewport = nullptr;
    while (viewports.TakeFirst(viewport)) delete viewport;
    // Clears the entries of both layers, not just this one's.
    viewOpen = {0, 0};
    hexGridShown = 0;
    flaggedFigures.Clear();
    unitBitmap.reset();
    unitPositions.clear();
    FreeGrid();
    PhysicalObject* figure = nullptr;
    while (objects.TakeFirst(figure)) delete figure;
    adoptedFigures.clear();
    setAside.clear();
    sprites.Clear();
    disabledSprites.Clear();
    movingFigures.Clear();
    activeObjects.Clear();
    completions.clear();
    heldSince.reset();
    // Clearing activeObjects directly bypasses DeactivateObject, so the clock has to be stopped
    // here.
    SetTickRate(0);
}
