// IsometricHexLandscape: the block landscape of a hex map, one block per hex, filled when each region arrives
// with the hex's terrain decorations (marsh, minor rivers and their ends, birms and ditches, a hidden battle
// scar) and, on the quarter-size landscape of a layer, with decoration sprites (trees, stones, walls). It
// owns the sprites that lie on the map rather than on a figure and hides the scattered trees in sparse mode.
// The projection between hexes, blocks and pixels belongs to a subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/bus/List.h"
#include "framework/display/Tessel.h"
#include "framework/landscape/display/BlockLandscape.h"

class Sprite;

// A small value record the unit figures keep with a landscape: a point, a short, a word and a scale.
struct PlacementRecord {
    Point point{0, 0};
    int16_t value = 0;
    int32_t word = 0;
    float scale = 1.0f;
};

// View flags of landscapes, tiles and viewports.
inline constexpr int16_t kViewHalf = 1;
inline constexpr int16_t kViewQuarter = 2;
inline constexpr int16_t kViewReversed = 4;

// The screen sides of a drawn hex, clockwise from the north-west.
enum ScreenSide : int16_t { kSideNW = 0, kSideNE, kSideE, kSideSE, kSideSW, kSideW };

class IsometricHexLandscape : public BlockLandscape {
  public:
    static constexpr const char* kSourceName = "IHEXLAND";
    // The full-size hex cell the decoration offsets are given in.
    static constexpr Dim fullHexSize{130, 64};
    // How far (full-size pixels) a heap of stones may lie either way of its place in the hex.
    static constexpr Dim kStonesRoam{24, 8};
    // How far (full-size pixels) a tree's trunk may stand from the hex's centre across and down the screen;
    // nearer the side corners it keeps as far inside the slanted sides.
    static constexpr Dim kTreeRoam{52, 22};

    IsometricHexLandscape(Dim blockSize, Dim cellSize, const std::string& overlaysName,
                          const std::string& spritesName, int16_t viewFlags,
                          const std::string& name = "Unnamed Isometric Hex Landscape");
    // Deletes its sprites and its sprite sets.
    ~IsometricHexLandscape() override;

    // The block landscape's messages; on a normal-size landscape also "AddSpriteToLandscape" and
    // "RemoveDeadSprites", on a quarter-size one "ToggleSparseLandscape".
    void RegisterHandlers() override;

    virtual int16_t BlockToRegion(int16_t index) = 0;
    // -1 when the hex is off the landscape.
    virtual int16_t RegionToBlock(int16_t hex) = 0;
    virtual Point3D GridToPixel(Point3D gridPoint) = 0;
    virtual void BuildOverlays() = 0;
    virtual int16_t HasBlock(int16_t hex) = 0;
    virtual void RedrawForeground(Bitmap& target, int16_t hex, Point origin) = 0;
    // Taken over and removable; nothing is posted (the sprite is on the layer already).
    virtual void AddDeadSprite(Sprite* sprite);
    // Taken over and announced with SPRITE_CREATED.
    virtual void AddSprite(Sprite* sprite);
    // Dropped by the tiles and the layer, then deleted.
    virtual void RemoveSprite(Sprite* sprite);
    virtual void HideSparseSprites();
    virtual void ShowSparseSprites();

    // The grid takes (map rows, map columns); the art value is kept.
    int32_t BeginLandscape(const LandscapeDefinition& definition) override;
    // The hex's block with its decorations; the first block of an odd block row is not built.
    int32_t CreateRegion(const LogicalRegion& region) override;
    int32_t CreateRegions(const List<LogicalRegion>& regions) override;
    // The whole-map pass, then complete.
    int32_t EndLandscape() override;
    // Deletes every owned sprite, then the blocks.
    int32_t CloseGame() override;
    // Only a tile of this landscape's zoom level.
    Container<Landscape*>* AddTile(LandscapeTile* tile) override;
    // The hex's block; a road at elevation 0 (a bridge) answers 1.
    PhysicalBlock GetBlock(int16_t hex) override;
    int16_t GetBlockElevation(int16_t hex) override;

    // Hides the removable sprites and has the views redraw where they were; they stay owned.
    void RemoveDeadSprites();
    // Records the mode; once complete, hides or shows the scattered trees.
    void SetSparse(int16_t on);

    int16_t GetViewFlags() const { return viewFlags; }
    int16_t GetZoomLevel() const { return static_cast<int16_t>(viewFlags & ~kViewReversed); }
    bool IsReversed() const { return (viewFlags & kViewReversed) != 0; }
    int32_t GetArtValue() const { return artValue; }
    int16_t GetElevationStep() const { return elevationStep; }
    const List<Sprite*>& OwnedSprites() const { return ownedSprites; }
    const List<Sprite*>& RemovableSprites() const { return removableSprites; }
    const List<Sprite*>& SparseSprites() const { return sparseSprites; }
    // The map hexside a screen side shows in this landscape's view.
    int16_t HexsideOf(int16_t side) const;

  protected:
    // The block of a hex, converted through RegionToBlock.
    int16_t RegionToBlockIndex(int16_t region) override;
    // A decoration sprite of the sprite sets for the hex at a full-size offset; the framework has no kind of
    // its own and answers null (nothing is placed), the game's landscape makes its own sprites.
    virtual Sprite* MakeDecorationSprite(int16_t hex, Point3D offset, const std::string& group,
                                         int16_t frame);
    // The item of the overlay set's group, locked; null when the group or item is missing.
    Bitmap* OverlayItem(const std::string& group, int32_t item);
    // The size of a group of a set; 0 when the group is missing.
    static int16_t GroupSize(const Tessel<Bitmap>& set, const std::string& group);
    // The decorations' dice, the landscape's own: seeded afresh for each hex from the hex and the pass that
    // draws for it (its terrain, its base tile), so that a map always brings the same decorations, however
    // much the rules' or the screen's other dice drew before it was built (a battle begun or reopened).
    void SeedDice(int16_t hex, uint32_t pass);
    // r mod n for the next draw r of the decorations' dice; 0 for n <= 0.
    int32_t RandomBelow(int32_t n);

    // Every owned sprite deleted, without messages; the three lists emptied.
    void DeleteOwnedSprites();

    std::unique_ptr<Tessel<Bitmap>> fullSprites;
    std::unique_ptr<Tessel<Bitmap>> halfSprites;
    std::unique_ptr<Tessel<Bitmap>> quarterSprites;
    Tessel<Bitmap> overlays;
    List<Sprite*> ownedSprites;
    List<Sprite*> removableSprites;
    List<Sprite*> sparseSprites;
    int16_t elevationStep = 0;
    int16_t viewFlags = 0;
    int32_t artValue = 0;
    int16_t sparse = 0;
    uint32_t dice = 1;

  private:
    void OnAddSprite(Sprite* sprite);
    void OnToggleSparse(short on);
    void PlaceTrees(int16_t hex);
    void PlaceDecoration(int16_t hex, Point offset, const std::string& group, int16_t frame, bool scattered);
    // No two neighbouring marsh hexes show the same picture.
    void VaryMarsh();
    void PlaceWalls(const LogicalRegion& region);
    void PlaceRivers(PhysicalBlock& block, const LogicalRegion& region);
    void PlaceBirms(PhysicalBlock& block, const LogicalRegion& region, bool birm);
    // The boxes of the sprites, hidden (or shown and announced), for one redraw of the views.
    void SwitchSprites(const List<Sprite*>& sprites, bool show);
};
