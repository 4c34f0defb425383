// PointedIsometricHexLandscape: the projection of a hex map with a point at the top of every hex, squashed
// to half its width in height: hexes to blocks and pixels both ways, block neighbours by screen direction,
// the region under a point, drawing layer by layer with the half tiles that close the ragged row ends, the
// terrain redrawn in front of a sprite, and the whole-map pass that picks every base tile by the slopes
// around it and adds cliffs, road pieces, bridges and the hex grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/landscape/display/IsometricHexLandscape.h"
#include "framework/landscape/display/LandscapePieces.h"

class PointedIsometricHexLandscape : public IsometricHexLandscape {
  public:
    // Screen directions between blocks.
    static constexpr int16_t kNE = 2, kE = 3, kSE = 4, kSW = 6, kW = 7, kNW = 8;

    // `variantCounts` holds `maskCount` entries: the base tile variants of each slope mask. The cell size is
    // halved: (width / 2, height * 3 / 8).
    PointedIsometricHexLandscape(Dim blockSize, Dim cellSize, const std::string& blockArtName,
                                 const std::string& snowBlockArtName, const std::string& altBlockArtName,
                                 const std::string& overlaysName, const std::string& spritesName,
                                 const std::string& hexGridName, const std::string& hexOutlineName,
                                 int16_t edgeElevation, int16_t maskCount, const int16_t* variantCounts,
                                 int16_t viewFlags,
                                 const std::string& name = "Unnamed Flat Isometric Hex Landscape");

    int16_t BlockToRegion(int16_t index) override;
    int16_t RegionToBlock(int16_t hex) override;
    Point3D GridToPixel(Point3D gridPoint) override;
    void BuildOverlays() override;
    int16_t HasBlock(int16_t hex) override;
    void RedrawForeground(Bitmap& target, int16_t hex, Point origin) override;
    // The hex of the first block containing the point, else of the block whose centre is nearest; -1 without
    // blocks.
    int16_t FindRegion(Point point) override;
    // Over an opaque background, through the composed pieces kept while nothing that draws changes; else
    // as DrawDirect.
    void Draw(Bitmap& target, Point landscapePoint) override;
    // The background, the row-end fills and the blocks' layers drawn into the target.
    void DrawDirect(Bitmap& target, Point landscapePoint);
    // Forgets the composed pieces too.
    int32_t CloseGame() override;
    // How many composed pieces are kept now.
    std::size_t ComposedPieces() const { return pieces.ComposedCount(); }

    // The index of the group "River" of the set; -1 when absent.
    virtual int16_t GetBaseGroup(Tessel<Bitmap>& set);
    // The group of the base tiles of a level in the art whose water group is `base`. Water and the first
    // three levels follow the water group; the art's sets of four (water and three levels, the second set
    // four groups on) are followed by bands of eight groups that hold four higher levels of each set in
    // the same order, so that level n lies at base + n mod 4 + 8 * (n div 4) and every level has tiles of
    // its own. A level the art holds no band for draws as the highest it has; the snow and alternative
    // art draw every level above 1 as level 1.
    int16_t LevelGroup(Tessel<Bitmap>& art, int16_t base, int16_t elevation) const;
    // Half a base tile beyond the first or last block of an odd block row.
    virtual void DrawEdgeFill(Bitmap& target, Point origin, int16_t blockRow, int16_t blockColumn);

    // The neighbour block in a screen direction; -1 off the landscape; the index itself for another
    // direction.
    int16_t BlockNeighbour(int16_t index, int16_t direction) const;
    // Steps n times round 2, 3, 4, 6, 7, 8 (clockwise) or back; any other value is answered unchanged.
    static int16_t RotateSideClockwise(int16_t direction, int16_t n);
    static int16_t RotateSideCounterClockwise(int16_t direction, int16_t n);
    // Shows or hides the hex grid on every block.
    void ShowHexGrid(int16_t on);

    int16_t VariantStart(int16_t mask) const;
    int16_t VariantCount(int16_t mask) const;

  protected:
    // The block art in use for the map's art value.
    Tessel<Bitmap>& BlockArt();
    // The base tile item of a slope mask with a variant draw d, lifted by 2 off elevation 0.
    int16_t BaseItem(int16_t mask, int16_t elevation, int32_t variant) const;
    // Elevation of the block at the index; `missing` when there is none.
    int16_t ElevationOr(int16_t index, int16_t missing) const;
    bool Exists(int16_t index) const { return BlockAt(index) != nullptr; }

    Tessel<Bitmap> blockArt;
    Tessel<Bitmap> snowBlockArt;
    Tessel<Bitmap> altBlockArt;
    Tessel<Bitmap> hexGrid;
    Tessel<Bitmap> hexOutline;
    int16_t edgeElevation;
    int16_t maskCount;
    int16_t variantTotal = 0;
    std::vector<int16_t> variantStart;
    std::vector<int16_t> variantCount;

  private:
    // An item of a group of the block art, locked; null when missing.
    Bitmap* ArtItem(Tessel<Bitmap>& art, int16_t group, int32_t item);
    // The left or right half of an item of the art drawn with its hot spot on the point, the item locked
    // while it draws; nothing, and no lock, for a missing item or a half wholly outside the target.
    void DrawHalf(Bitmap& target, Point at, Tessel<Bitmap>& art, int16_t group, int32_t item, bool rightHalf);
    void AddCliff(PhysicalBlock& block, int16_t item, const std::string& group, int16_t index, Point offset);
    void LinkRoads(int16_t index, std::vector<int32_t> (&sums)[3]);
    // A shore's bank along each side of the land the water lies beyond, where neither the water's tile nor
    // the land's (`shoreTile`: the lowest land's whose two back neighbours are water) draws it: layer 1,
    // items 1 to 4 for the sides NW, NE, E and W. The overlay group "Banks" holds the same number of
    // variants of each side whole and of each side fading out towards its upper end, which is taken where
    // the water's tile climbs to land a level up beside that end.
    void AddBanks(PhysicalBlock& block, int16_t index, bool shoreTile);

    static constexpr int16_t kDrawnLayers = 5;
    // How far the drawings of the blocks reach from the cells of their places in the table (the cell
    // itself included), worked out again after any change to a block.
    Box DrawingsReach(int32_t stepX, int32_t stepY);
    Box reach;
    uint64_t reachShapes = 0;
    bool reachKnown = false;
    // Every drawing of the blocks' first layers at its landscape point, layer by layer and within a layer
    // block by block in table order; made again when an item or a block moves (the draw modes are read from
    // the blocks as they draw). A keyed image is drawn only over the box of its pixels that are not the key,
    // found once.
    struct Planned {
        Bitmap* image;
        // The index of the block.
        int32_t block;
        Point at;
        Box drawn;
        // The landscape box the drawn part covers, its hot spot counted.
        int32_t left, top, right, bottom;
        // What a plain keyed drawing reads of the image, kept so that it need not read the image itself:
        // its pixels (null for an image of another type, without pixels or too small for the drawn box),
        // their row stride and the image's height, as they were when Bitmap::PixelMoves() counted `seen`.
        const uint8_t* pixels = nullptr;
        int32_t stride = 0;
        int16_t height = 0;
        // Its pixels count in where the pictures cover the landscape.
        bool covers = false;
        uint64_t seen = ~uint64_t{0};
    };
    void MakePlan();
    // Reads again what the plan keeps of a drawing's image.
    static void Keep(Planned& drawing, uint64_t moves);
    // Where the keyed pictures of the first two layers cover the landscape, as the plan was made, so that
    // the background is drawn only around them: the covered spans of landscape row coverTop + r are the
    // pairs (left, right) of coverSpans from coverRows[r] to coverRows[r + 1], in order and apart. They
    // hold while every picture counted still has its pixels.
    void MakeCover();
    // Draws the background only where the pictures do not cover the area at p, onto a canvas without
    // offset, from an opaque background.
    void DrawBackgroundAround(const Bitmap::Canvas& canvas, Point p);
    int32_t coverTop = 0;
    std::vector<int32_t> coverRows;
    std::vector<int32_t> coverSpans;
    uint64_t coverMoves = 0;
    // The pictures counted in what covers the landscape, with their pixels and places.
    struct Covering {
        const Bitmap* image;
        const uint8_t* pixels;
        int32_t left, top;
        bool operator==(const Covering&) const = default;
    };
    std::vector<Covering> covered;
    std::vector<Planned> plan;
    // For layer l and block n, the first of their drawings in the plan is at l * blocks + n.
    std::vector<int32_t> planStart;
    uint64_t planShapes = 0;
    // The draw modes of the blocks an area's drawing reaches, read together before its pixel work, which
    // pushes the blocks out of the cache.
    std::vector<int16_t> modes;
    bool planKnown = false;
    LandscapePieces pieces;
    // What the drawing depends on besides the blocks' own state, made anew for each drawing.
    std::string signature;
};
