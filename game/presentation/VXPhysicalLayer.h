// VXPhysicalLayer: the game's display-side bus of the battlefield. Two exist: layer 0 shows the battlefield
// from its normal side, layer 4 (the reversed bit) from the other. A layer owns the landscapes of its three
// zoom levels, its figures and map viewports, a grid of sprite cells over the map in draw order and a table
// of unit colours by map cell; it runs the animation tick over its busy figures, ten times a second while a
// map view shows it and once a second otherwise, and tells the rest of the game while figures move.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/landscape/Direction.h"
#include "framework/landscape/LogicalLandscape.h"
#include "framework/physical/display/PhysicalLayer.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/presentation/ZoomLandscape.h"

class LayerFigure;
class Bitmap;
class Dialog;
class Landscape;
struct ViewportInfo;

class VXPhysicalLayer : public PhysicalLayer {
  public:
    static constexpr const char* kSourceName = "VXPHYS";
    // The reversed bit of a layer number.
    static constexpr int16_t kReversed = 4;
    // Animation ticks a second with a map view open, and without.
    static constexpr int32_t kViewedTicksPerSecond = 10;
    static constexpr int32_t kUnviewedTicksPerSecond = 1;
    // A grid cell covers this much of the normal-zoom map; grid row 0 lies above the map.
    static constexpr int16_t kCellWidth = 65;
    static constexpr int16_t kCellHeight = 160;
    // The longest a figure still busy with a command holds the completions of the commands given after it.
    static constexpr uint32_t kLongestHoldMs = 60000;
    // More sprites than this to re-file in one tick show the wait dialog meanwhile.
    static constexpr int32_t kWaitDialogRefiles = 4000;
    // The colour of each side, red + 256 green + 65536 blue.
    static constexpr std::array<int32_t, 8> kSideColours = {0x0000FF, 0xFF0000, 0x00FF00, 0xFFFFFF,
                                                            0xFFFFFF, 0xFF0000, 0x0000FF, 0x800080};

    explicit VXPhysicalLayer(int16_t layerNumber);
    ~VXPhysicalLayer() override;

    // The framework's subscriptions, then the layer's own; what stays inside the layer is blocked on the
    // relay up to the parent.
    void RegisterHandlers() override;

    int16_t LayerNumber() const { return layerNumber; }
    // The landscape of zoom level 0, 1 or 2; null while the layer has none.
    ZoomLandscape* GetLandscape(int16_t zoom) const;
    // The game's landscapes of the three zoom levels of this layer's view. The application makes them right
    // after the layer, before it attaches the layer to its bus.
    void CreateLandscapes();
    // The layer owns the landscape from now on; one that is a component joins the layer's bus.
    void SetLandscape(int16_t zoom, std::unique_ptr<ZoomLandscape> landscape);

    // Entry 0 holds the primary layer, entry 1 the reversed view; other entries are refused.
    static void RegisterByNumber(VXPhysicalLayer* layer, int16_t entry);
    static VXPhysicalLayer* FindByNumber(int16_t entry);
    // 0 while the primary layer has a map view, else 4 while the reversed layer has one, else -1. The figures
    // and sprites of the viewed layer play the sounds.
    static int16_t ViewedLayerNumber();
    // Whether a layer hands its figures' completed commands to the battle, its figures report their
    // movement and forward what the battle waits for: the viewed layer's, and layer 0's while no map view is
    // open, so that the battle never waits for a layer nobody shows.
    static bool ActsForBattle(int16_t layerNumber);
    // A unit's logical facing as its figures face on a layer's view: two steps clockwise, and a half turn
    // more on the reversed view.
    static DIRECTION ScreenFacing(DIRECTION logical, int16_t layerNumber);

    // A figure cloned from the prototype of the unit type, standing in the command's hex with its facing
    // turned to the screen (and half round on the reversed view), known by the command's unit number; its
    // cell of the unit-position map takes its side's colour. A unit number below 0, a type without a
    // prototype or a hex off the map is reported; the last still makes the figure, without a map dot.
    void CreatePhysicalObject(const LogicalCommandInfo& info) override;
    // A figure that a figure made joins the layer; it has no unit number and no map dot.
    void AdoptFigure(PhysicalObject* figure);
    // What a saved game keeps of an adopted figure beside the figure's own block: enough to make it again.
    struct AdoptedFigure {
        std::string imageSet;
        int32_t figureType = 0;
        int16_t delayedStart = 0;
        int16_t region = 0;
        uint32_t facing = 1;
    };
    // How the figure library tells an adopted figure it can make again (false for any other) and makes one
    // from its description (null when it cannot). Without it a layer saves no adopted figure and skips
    // those a saved game holds.
    struct AdoptedFigureKind {
        bool (*describe)(PhysicalObject& figure, AdoptedFigure& description);
        PhysicalObject* (*make)(const AdoptedFigure& description);
    };
    static void SetAdoptedFigureKind(const AdoptedFigureKind& kind) { adoptedKind = kind; }
    bool IsAdopted(const PhysicalObject* figure) const;
    // Files the sprite in every grid cell its normal-zoom box touches, in draw order; on the reversed view a
    // game sprite is first moved there. Nothing is filed while the layer has no grid.
    void AddSprite(Sprite* sprite) override;
    void RemoveSprite(Sprite* sprite) override;
    // The first busy figure starts the animation tick; a slot is listed once.
    void ActivateObject(short slot) override;
    // The tick stops with the last busy figure. A figure that is no longer busy owes no completion.
    void DeactivateObject(short slot) override;
    // One tick: the busy figures step and answer what they dirtied per zoom level, the sprites that moved are
    // filed anew, and each landscape has its views redraw the boxes of its zoom.
    void AnimateFrame(long time) override;
    // Attaches a map viewport; the first one makes the layer viewed and its tick ten times a second.
    void AddViewport(Viewport* viewport);
    // The last viewport gone, the layer is no longer viewed and ticks once a second.
    void RemoveViewport(ChildWindow* window) override;
    // Empties the layer for the next battle: no figures, viewports, sprite grid, unit map or tick.
    void CloseGame() override;
    // The first moving figure sends "Movement", the last one to stop "NoMovement".
    virtual void FigureMoving(short slot);
    virtual void FigureStopped(short slot);

    // Sizes the unit-position map and the sprite grid for a map of the definition's rows and columns.
    void BeginLandscape(const LandscapeDefinition& definition);
    // The cell (u, v) of a hex on this layer's view of the map; false for a hex off the map.
    bool RegionCell(int16_t region, int16_t& u, int16_t& v) const;
    // v * rows + u; -1 for a hex off the map.
    int32_t CellIndex(int16_t region) const;
    // The 2 x 2 dot of the cell in the unit bitmap in that colour (0 clears it); nothing without a bitmap.
    void PaintCell(int16_t u, int16_t v, int32_t colour);
    // The unit bitmap, made at the first request at that size with a dot for every recorded unit; it stays
    // the layer's.
    Bitmap* GetUnitBitmap(const Dim& size);

    // Figure commands (VXPhysicalLayerCommands.cpp). A command for a unit without a figure on this layer is
    // reported; one the layer does not play is still completed by the layer that acts for the battle.
    // The command as this view's figure plays it: a move or teleport moves the unit's dot, facings and
    // missile bearings turn to the screen, and without walking animation or a map view a walk becomes a
    // teleport, a turn or about-face is made at once and a rout an elimination. A missile is shown only on a
    // layer with a map view or acting for the battle, hits are held while an elephant's rampage is pending,
    // and the rampage sends its steps to the elephant first.
    void ForwardCommand(const LogicalCommandInfo& info) override;
    // Every hit to its figure, then the strikers' figures fight the struck ones' hexes and the struck fight
    // back; the first striker of the layer acting for the battle carries the completion.
    void AnimateCombat(const LogicalCommandInfo& info);
    // Lowers the flags the last call raised, then raises those of the listed units (grey for some).
    void RaiseFlags(const RaiseFlagsStruct& flags);
    // Every figure of the layer ends its turn.
    void EndOfTurn();
    void SelectFigure(const LogicalCommandInfo& info);
    // A replenished unit's figure drops its flags.
    void DropUnitFlags(short unit);
    // The hexes the unit's figure stands on; none for a unit without a figure.
    List<short> GetUnitRegions(short unit);
    // The steps of the next elephant's rampage, kept until the next steps come.
    void SetRampageActions(const List<RampageStruct>& steps) { rampageSteps = steps; }
    // The colour of a side's dots; sides outside the table are white.
    static int32_t SideColour(int32_t side);
    int16_t SelectionSeen() const { return selectionSeen; }
    const List<unsigned short>& FlaggedFigures() const { return flaggedFigures; }

    // Saved games and art (VXPhysicalLayerSave.cpp).
    // Appends the layer's block to the saved game at `path` and files it in the layers' directory, which
    // the first layer to save makes. 1 when written, 0 when the file cannot be written.
    short SaveGame(const std::string& path);
    // Reads the layer's block back into the figures the loaded scenario made. A damaged block is refused
    // whole with the damaged-game message and the layer stays as it was (a damaged directory is told by
    // the primary layer alone); 1 when read or when the game holds no layers, 0 when refused.
    short LoadGame(const std::string& path);
    // The block: hex grid, selection, the first slots of the unit map, the block of every figure made for
    // a unit, then the adopted figures that can be made again (VXPhysicalLayerSave.cpp gives the form).
    void WriteState(SuperString& stream) const;
    // False, with the stream failed and nothing changed, for a damaged block. The adopted figures of the
    // block replace those the layer could save.
    bool ReadState(SuperString& stream);
    // The layer's map windows in the saved game's header: their count, then each one's placement and
    // record. Reading makes the windows again on this layer, at their places, zooms and centres; a damaged
    // list fails the stream and makes none.
    void WriteMapWindows(SuperString& stream) const;
    bool ReadMapWindows(SuperString& stream);
    // Fetches the art of every listed unit type's figures, a dot more in the wait dialog for each.
    void PreloadArt(List<short> unitTypes, Dialog& dialog);

    // The first-slot colour of a cell index (-1: empty or no map).
    int32_t UnitColourAt(int32_t index) const;
    const List<Sprite*>& GridCell(int16_t row, int16_t column) const;
    int16_t GridRows() const { return spriteGridSize.height; }
    int16_t GridColumns() const { return spriteGridSize.width; }
    int32_t TicksPerSecond() const { return tickRate; }
    // The sprites the ticks have looked at for moves so far: those that became dirty since the tick before,
    // not every sprite filed.
    uint64_t SpritesLookedAt() const { return spritesLookedAt; }
    const List<short>& MovingFigures() const { return movingFigures; }
    int16_t WalkingAnimationOff() const { return walkingAnimationOff; }
    int16_t CombatAnimationOff() const { return combatAnimationOff; }
    int16_t RampagePending() const { return rampagePending; }
    const List<RampageStruct>& RampageSteps() const { return rampageSteps; }

    // Map views and pointing (VXPhysicalLayerViews.cpp).
    // The battle's first map window, half size and maximised, its viewport on this layer.
    void OpenMapWindow();
    // Both layers hear it: a viewport whose reversed bit changes leaves the one layer, not deleted, and joins
    // the other, which hands its window the sprite grid.
    void ChangeViewport(const ViewportInfo& info);
    // Has the active map window centre on the region ("Center On Point"), or zoom in on it first when it is
    // zoomed out ("ZoomInForCombat").
    void CenterOnRegion(short region);
    void CombatCenterOnRegion(short region);
    // The front-most sprite under the point at its zoom, walking the grid from the last cell back; a
    // passive game sprite is passed through. Its region (-1), it (null), the first figure of its region.
    int16_t RegionAtPoint(const PointInfo& point);
    Sprite* SpriteAtPoint(const PointInfo& point);
    PhysicalObject* FigureAtPoint(const PointInfo& point);
    // REGION_SELECTED with the hex of the sprite under the point, else of the landscape's block there; a
    // beep off the map. With debug pointing on, a Ctrl or Shift click is for the developer instead.
    using PhysicalLayer::PointSelected;
    void PointSelected(const PointInfo& point);
    // REGION_FLYBY as for a click, once per hex the pointer enters; nothing off the map.
    using PhysicalLayer::PointFlyby;
    void PointFlyby(const PointInfo& point);
    // The menu items and every landscape of the layer follow; a second switch the same way does nothing.
    void ShowHexGrid();
    void HideHexGrid();
    // The full-size landscape, null while there is none.
    Landscape* GetPrimaryLandscape();
    int16_t HexGridShown() const { return hexGridShown; }
    // The developer's pointing: off unless switched on here, and never by a battle. With it on, Ctrl with
    // J, A or M held on an empty hex sends four riderless horses of that set galloping off the map (made by
    // `maker`; none without one), and a Ctrl click on a sprite or a Shift click on a figure does nothing.
    using HorseMaker = PhysicalObject* (*)(const std::string& imageSet, int16_t region);
    static void SetDebugPointing(bool on, HorseMaker maker = nullptr);

  protected:
    // The wait window shown while a tick re-files very many sprites; null when it cannot be shown.
    virtual std::unique_ptr<Dialog> OpenWaitDialog();

  private:
    void RegisterViewHandlers();
    // The region the sprites, else the landscape of the point's zoom, answer; -1 for neither.
    int16_t RegionUnder(const PointInfo& point);
    void DebugPointing(const PointInfo& point);
    void OnAnimationTimer(long time);
    void OnToggleWalkingAnimation(short on) { walkingAnimationOff = on == 0 ? 1 : 0; }
    void OnToggleCombatAnimation(short on) { combatAnimationOff = on == 0 ? 1 : 0; }
    void OnBeginElephantRampage() { rampagePending = 1; }
    void OnIgnored(short) {}
    void OnUnitMovement(const LogicalCommandInfo&) {}
    Bitmap* OnGetUnitBitmap(const Dim& size) { return GetUnitBitmap(size); }
    // (Re)registers the tick at the rate the viewports call for, when it runs; 0 stops it.
    void SetTickRate(int32_t rate);
    void FreeGrid();
    // Grid cells a sprite was filed in, first to last row and column.
    struct CellRange {
        int32_t firstRow, lastRow, firstColumn, lastColumn;
    };
    // The cells the sprite's box covers now, recorded as filed; on the reversed view a game sprite is first
    // moved there. Its dirty flag is cleared. No cells (first row past the last) without a grid.
    CellRange TakeRange(Sprite* sprite);
    // A figure group takes this layer's view and this layer.
    void JoinLayer(LayerFigure& figure);
    // A logical facing turned to this view's screen: two steps clockwise, or counter-clockwise reversed.
    DIRECTION TurnToScreen(DIRECTION logical) const;
    // The bus slot of the unit's figure; -1, reported, when it has none.
    int16_t SlotOfUnit(int32_t unit);
    // A command with a completion reaches the figure with a ticket of the layer's in its place, and the
    // completion waits in line (below).
    void SendCommand(int16_t slot, const LogicalCommandInfo& command);
    // The completion of a command no figure plays, handed on by the layer acting for the battle once the
    // commands given before it are complete.
    void CompleteUnplayed(const LogicalCommandInfo& info);
    // The figure's command of the ticket is over, and so is every command it was given before (it plays
    // them in turn): the completions at the head of the line that are over are handed on, each by the layer
    // acting for the battle as it is handed on.
    void OnFigureCommandDone(long ticket);
    // The figure of the slot has nothing more to play or leaves the layer: whatever became of the commands
    // it was given, they are over.
    void ReleaseCompletionsOf(int16_t slot);
    // Puts the completion of the command given to the figure of the slot (-1: to none) in line, over
    // already or not; answers its ticket.
    long AwaitCompletion(const LogicalCommandInfo& command, int16_t slot, bool done);
    void HandOnCompletions();
    // A figure still busy with the command at the head of the line holds the completions behind it for
    // kLongestHoldMs of the tick's time at most; then its command counts as over.
    void LimitHeldCompletions(uint32_t now);
    List<short> RegionsOfSlots(const List<short>& slots);
    void PaintRegion(int16_t region, int32_t colour);
    // The unit-position map follows a unit from one hex to another, and sets or clears a first slot.
    void MoveUnitDot(int16_t from, int16_t to);
    void SetUnitDot(int16_t region, int32_t colour);
    // Every recorded unit's dot in the unit bitmap (if there is one); empty cells cleared when asked.
    void PaintUnitDots(bool clearEmpty);
    // Saved games (VXPhysicalLayerSave.cpp): the adopted figures that follow the units' blocks, and the
    // figures the layer could describe, in list order.
    void WriteAdoptedFigures(SuperString& stream) const;
    [[nodiscard]] bool ReadAdoptedFigures(SuperString& stream, std::vector<PhysicalObject*>& made);
    std::vector<PhysicalObject*> DescribedFigures() const;
    // The figure leaves the layer, its bus and the busy and moving figures, its sprites leave the grid; it
    // is kept, drawing nothing of its own, until the game closes.
    void SetAside(PhysicalObject* figure);

    int16_t layerNumber;
    int16_t hexGridShown = 0;
    int16_t selectionSeen = 0;
    int16_t combatAnimationOff = 0;
    int16_t walkingAnimationOff = 0;
    std::array<std::unique_ptr<ZoomLandscape>, 3> landscapes;
    List<unsigned short> flaggedFigures;
    int16_t rampagePending = 0;
    List<RampageStruct> rampageSteps;
    List<short> movingFigures;
    std::unique_ptr<Bitmap> unitBitmap;
    // Two entries a cell: the first slots, then the second slots; -1 for none.
    std::vector<int32_t> unitPositions;
    // Every grid cell range each sprite was filed in since it last left the grid: a tick visits only the
    // cells of the sprites that moved.
    std::unordered_map<Sprite*, std::vector<CellRange>> filedCells;
    // What a tick lists as it files the moved sprites anew, kept from tick to tick so that a tick allocates
    // nothing: the cells to walk in grid order, the sprites taken out in the order met, and each one's new
    // cells.
    struct TickLists {
        std::vector<size_t> cells;
        std::vector<Sprite*> refile;
        std::unordered_set<Sprite*> taken;
        std::vector<std::pair<size_t, Sprite*>> incoming;
        std::vector<Sprite*> cellIncoming;
    };
    TickLists tickLists;
    // The sprites listed as they became dirty, for every game layer alive; and those layers.
    inline static std::vector<Sprite*> becameDirty;
    inline static std::vector<VXPhysicalLayer*> liveLayers;
    uint64_t spritesLookedAt = 0;
    // Takes off the listed sprites this layer files, and those no live layer files (filed later, a sprite
    // is filed clean); answers the cells of the first kind that are dirty, in no order and with repeats.
    void TakeDirtyCells(std::vector<size_t>& cells);
    int16_t regionCount = 0;
    int16_t rows = 0;
    int16_t columns = 0;
    float dotStepX = 0;
    float dotStepY = 0;
    // The tick's rate while it is registered; 0 while it is not.
    int32_t tickRate = 0;
    // The completions of the commands given to the figures, in the order the commands were given. Figures
    // finish their commands as their animations end, a short walk before a long one; the battle hears
    // the completions in the order it gave the commands, so that how long an animation runs (or whether
    // it is played at all) never changes what the battle does next.
    struct PendingCompletion {
        long ticket = 0;
        int16_t slot = -1;
        BusMessage followUp = 0;
        std::unique_ptr<ContainerBase> extra;
        bool done = false;
    };
    std::deque<PendingCompletion> completions;
    long nextTicket = 0;
    // The tick's time since when the head of the line has held a completion that is over; none while it
    // holds none.
    std::optional<uint32_t> heldSince;
    // The layer's handlers are registered: landscapes set from now on join its bus at once.
    bool connected = false;
    // The figures adopted, and those a saved game's replaced.
    std::unordered_set<const PhysicalObject*> adoptedFigures;
    std::vector<std::unique_ptr<PhysicalObject>> setAside;

    inline static std::array<VXPhysicalLayer*, 2> layerTable{};
    // Whether layer 0 and layer 4 have a map viewport.
    inline static std::array<int16_t, 2> viewOpen{};
    inline static bool debugPointing = false;
    inline static HorseMaker horseMaker = nullptr;
    inline static AdoptedFigureKind adoptedKind{};
};
