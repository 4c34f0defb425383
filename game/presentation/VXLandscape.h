// VXLandscape: the game's battlefield landscape at one zoom level of one view: the pointed hex landscape
// with the game's art sets, sizes and tables, and the game's own drawings on the map (battle arrows, the
// marker of the hex a unit may move to, battle scars, missile debris, the towers of some battles). It writes
// and reads the landscape's block of a saved game, and answers the figures' map questions in screen terms
// with the routes along which figures leave the map.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "framework/bus/List.h"
#include "framework/display/Tessel.h"
#include "framework/display/Viewport.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/presentation/ZoomLandscape.h"

class VXSprite;

// What differs between the game's battles on the drawn map.
struct ScenarioArt {
    // Added to the block art's base group ("River").
    int16_t baseGroupOffset = 0;
    // The hexes that carry a tower.
    std::vector<int16_t> towers;
};

class VXLandscape : public PointedIsometricHexLandscape, public ZoomLandscape {
  public:
    static constexpr const char* kSourceName = "VXLAND";
    // The battles with art of their own: scenarios 0 to 9.
    static constexpr int16_t kScenarios = 10;
    // The slope masks of the base tiles and their variant counts.
    static constexpr int16_t kMaskCount = 16;
    static constexpr int16_t kVariantCounts[kMaskCount] = {7, 3, 1, 3, 1, 1, 2, 1, 3, 1, 1, 1, 3, 1, 1, 1};
    // Elevation assumed beyond the map when closing the row ends.
    static constexpr int16_t kEdgeElevation = 9;

    // The quarter size when the flags have 2, else the half size when they have 1, else the normal size;
    // the view keeps bit 4.
    static std::unique_ptr<VXLandscape> Create(int16_t flags);
    static std::unique_ptr<VXLandscape> CreateNormal(int16_t flags);
    static std::unique_ptr<VXLandscape> CreateHalf(int16_t flags);
    static std::unique_ptr<VXLandscape> CreateQuarter(int16_t flags);
    // The art and the towers of a battle; a number outside 0 to 9 has the plain art and no towers.
    static const ScenarioArt& ArtOf(int32_t scenario);

    VXLandscape(Dim blockSize, Dim cellSize, const std::string& blockArtName,
                const std::string& snowBlockArtName, const std::string& altBlockArtName,
                const std::string& overlaysName, const std::string& spritesName,
                const std::string& hexGridName, const std::string& hexOutlineName, int16_t viewFlags,
                const std::string& name = "VX Physical Landscape");
    ~VXLandscape() override;

    // The pointed landscape's messages, then the game's; the normal size also saves and carries arrows and
    // debris.
    void RegisterHandlers() override;
    int32_t BeginLandscape(const LandscapeDefinition& definition) override;
    // Towers on the quarter size, then the whole-map pass.
    int32_t EndLandscape() override;
    int32_t CloseGame() override;
    int16_t GetBaseGroup(Tessel<Bitmap>& set) override;

    // A hex whose block this view leaves out is kept where that block would stand, for the sprites on it.
    int32_t CreateRegion(const LogicalRegion& region) override;

    // The zoom's view of the landscape for the layer's sprites: a block's centre, or where the block of a
    // hex this view leaves out would have it (at an edge, where the view shows part of the hex).
    Point3D GetRegionLocation(int16_t hex) override { return std::as_const(*this).GetRegionLocation(hex); }
    Point3D GetRegionLocation(int16_t hex) const override;
    void RedrawBoxes(const List<Box>& boxes) override;

    int16_t IsTowerRegion(int16_t hex) const;
    // Posts "TowerRegion" for every tower of the battle (from the normal view's landscape only, so the map
    // hears each tower once) and places a tower sprite on it.
    void AddTowers();
    void AddBattleArrow(const BattleArrowStruct& arrow);
    void RemoveBattleArrow(const BattleArrowStruct& arrow);
    void RemoveAllBattleArrows();
    void AddMissileDebris(const MissileDebrisStruct& debris);
    // A fallen figure laid on the ground is marked removable as it is taken, so that a saved game gives it
    // back to the removable sprites as it does the debris.
    void AddDeadSprite(Sprite* sprite) override;
    // The scars of the hexes, last first, on every block above the water.
    void AddBattleScars(const List<short>& hexes);
    // Writes this view's part of the landscape block (and the block's head when it is the first writer), at
    // its own length. 1 when written whole; 0 when the file cannot be written or the part would not fit its
    // counts or the longest saved game.
    int16_t SaveGame(const std::string& path);
    // Reads the scars, and on the normal size this view's arrows and sprites, and nothing after them; a
    // damaged block is refused whole. 1 when read (or when the game has no block), 0 when refused.
    int16_t LoadGame(const std::string& path);

    // The map's questions in screen terms.
    int32_t GetFacingToNeighbour(int16_t from, int16_t to) const;
    int16_t GetNeighbourRegion(int16_t hex, int32_t facing) const;
    int16_t IsRiverSide(int16_t hex, int32_t direction);
    // Routes off the map and along water: each visits a block once and is at most as long as the map has
    // blocks.
    List<short> BuildFleePath(int16_t hex, int32_t heading);
    List<short> BuildWaterPath(int16_t hex, int16_t* sideFlag);

    int32_t GetScenario() const { return scenario; }
    const List<BattleArrowStruct>& BattleArrows() const { return battleArrows; }
    const List<short>& ScarredBlocks() const { return scarredBlocks; }
    bool IsNormalSize() const { return (viewFlags & (kViewHalf | kViewQuarter)) == 0; }

  protected:
    Sprite* MakeDecorationSprite(int16_t hex, Point3D offset, const std::string& group,
                                 int16_t frame) override;

  private:
    void OnChangeViewport(const ViewportInfo& info);
    void OnShowHexToMoveTo(short hex);
    void OnHideHexToMoveTo(short hex);
    void OnRemoveAllBattleArrows();
    // The block's messages; a block not written whole or refused is also said to the shell
    // ("SaveBlockFailed"), which tells the player.
    short OnSaveGame(const std::string& path);
    short OnLoadGame(const std::string& path);
    short TellFailure(int16_t done);
    void MarkHexToMoveTo(int16_t hex, int16_t on);
    // A sprite of the three sets for the hex, standing on `foot` from its place (VXSprite::SetFoot), owned
    // by this landscape and announced.
    VXSprite* PlaceSprite(int16_t hex, Point3D offset, const std::string& group, int16_t frame,
                          const std::array<Tessel<Bitmap>*, 3>& sets, Point foot = Point());
    void InvalidateSprite(const Sprite& sprite);
    bool IsWater(int16_t index) const;

    int32_t scenario = -1;
    std::array<std::unique_ptr<Tessel<Bitmap>>, 3> battleArrowSets;
    std::array<std::unique_ptr<Tessel<Bitmap>>, 3> debrisSets;
    Tessel<Bitmap> backgroundSet;
    List<BattleArrowStruct> battleArrows;
    List<short> scarredBlocks;
    // The hexes this view builds no block for, and where each block's centre would be.
    std::unordered_map<int16_t, Point3D> leftOutLocations;
    int16_t baseGroupOffset = 0;
};
