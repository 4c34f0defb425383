// Landscapes and their tiles: dirty areas, the highlight and visibility families, the tiled background, the
// off-screen image kept across scrolls, and the sprites drawn over it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/landscape/display/BlockLandscape.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/PhysicalBlock.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/landscape/display/LandscapeFixture.h"

namespace {

using fixtures::PatternLandscape;
using fixtures::PixelOf;

// Copies the list in its own order, so a comparison with an expected vector checks the order of
// the boxes as well as their values.
std::vector<Box> BoxesOf(const List<Box>& list) {
    return std::vector<Box>(list.begin(), list.end());
}

// Boxes merge when they share as little as an edge or a corner, and the result is their bounding
// box, which may cover ground that neither held: two 5 x 5 boxes meeting at (5, 5) become one of
// 10 x 10.
TEST(Landscape, DirtyBoxesMergeWhateverTheyTouchAgainAfterEachMerge) {
    struct Case {
        std::string name;
        std::vector<Box> added;
        std::vector<Box> listed;
    };
    // In the chain, the first two boxes stay apart, since one ends at x = 4 and the other starts
    // at x = 5. The third touches only the second, along x = 5, and their union (0, 0, 9, 10)
    // takes in the first. Empty boxes must leave no entry and must not stretch a neighbour to the
    // origin.
    const std::vector<Case> cases = {
        {"apart", {Box(0, 0, 5, 5), Box(10, 10, 5, 5)}, {Box(0, 0, 5, 5), Box(10, 10, 5, 5)}},
        {"sharing an edge", {Box(0, 0, 5, 5), Box(5, 0, 5, 5)}, {Box(0, 0, 10, 5)}},
        {"sharing a corner", {Box(0, 0, 5, 5), Box(5, 5, 5, 5)}, {Box(0, 0, 10, 10)}},
        // The union with B reaches A, which the restarted walk merges too.
        {"a chain", {Box(0, 0, 4, 4), Box(5, 0, 4, 8), Box(0, 6, 5, 4)}, {Box(0, 0, 9, 10)}},
        {"the empty box", {EmptyBox, Box(1, 1, 2, 2), EmptyBox}, {Box(1, 1, 2, 2)}},
    };
    for (const Case& c : cases) {
        // A new landscape for each case keeps the boxes of one case from merging with those of the
        // next.
        PatternLandscape landscape;
        for (const Box& box : c.added) landscape.AddDirtyBox(box);
        EXPECT_EQ(BoxesOf(landscape.DirtyBoxes()), c.listed) << c.name;
    }
}

// The steps build on one block, so each expectation depends on the calls before it; a step put in
// the middle changes what the later ones should see.
TEST(PhysicalBlock, ItemsLayersVisibilityAndTheHighlightDrawModes) {
    Bitmap image(Dim(2, 2), kPixelsOpaque);
    PhysicalBlock block(Point3D(10, 20, 1), 7, Dim(30, 16));
    // Adding item 5 of layer 2 to an empty block makes the slots below it too: three layers, the
    // first two without items, and items 0 to 4 of layer 2 without an image and hidden.
    block.AddImage(2, 5, &image, Point(3, 4));
    EXPECT_EQ(block.GetLayerCount(), 3);
    EXPECT_EQ(block.GetItemCount(0), 0);
    EXPECT_EQ(block.GetItemCount(1), 0);
    EXPECT_EQ(block.GetItemCount(2), 6);
    for (int16_t item = 0; item < 5; ++item) EXPECT_EQ(block.IsItemVisible(2, item), 0) << item;
    EXPECT_EQ(block.IsItemVisible(2, 5), 1);
    // Bit n of the mask stands for layer n, so layer 2 alone gives 0b100.
    EXPECT_EQ(block.DrawnLayers(), 0b100u);
    block.SetItemVisible(2, 4, 1);  // no image: stays hidden
    EXPECT_EQ(block.IsItemVisible(2, 4), 0);
    block.ToggleItemVisible(2, 5);
    EXPECT_EQ(block.IsItemVisible(2, 5), 0);
    EXPECT_EQ(block.DrawnLayers(), 0u) << "a layer whose items are all hidden draws nothing";
    block.AddImage(0, 0, &image, Point(0, 0));
    block.ToggleItemVisible(2, 5);
    EXPECT_EQ(block.DrawnLayers(), 0b101u);
    // Taking away the only image of layer 2 clears its bit, just as hiding the item did, and
    // leaves layer 0.
    block.SetImage(2, 5, nullptr);
    EXPECT_EQ(block.DrawnLayers(), 0b001u);
    block.SetImage(2, 5, &image);
    block.ToggleItemVisible(2, 5);
    // A layer and item that do not exist count as hidden; the query does not create them or fail.
    EXPECT_EQ(block.IsItemVisible(9, 9), 0);
    // The centre is the position plus half the size, 10 + 30 / 2 = 25 and 20 + 16 / 2 = 28, with
    // the third coordinate unchanged.
    EXPECT_EQ(block.GetCentre(), Point3D(25, 28, 1));

    // The two flags are independent and together choose the mode: neither gives 1, the highlight
    // alone 3, the half highlight alone 5, both 6.
    EXPECT_EQ(block.GetDrawMode(), 1);
    block.SetHighlight(1);
    block.SetHalfHighlight(1);
    EXPECT_EQ(block.GetDrawMode(), 6);
    block.SetHighlight(0);
    EXPECT_EQ(block.GetDrawMode(), 5);
    // Only the half highlight is on here, so the two toggles swap the flags and the mode goes from
    // 5 to 3.
    block.ToggleHighlight();
    block.ToggleHalfHighlight();
    EXPECT_EQ(block.GetDrawMode(), 3);
    block.SetHighlight(0);
    EXPECT_EQ(block.GetDrawMode(), 1);
}

// After any changes to a block's items, what it gathers to draw later is what its layers would draw now:
// each visible item with an image, layer by layer and in item order, at the block's place less the origin
// plus the item's offset, in the block's draw mode; layers from the count on are left out.
TEST(PhysicalBlock, TheDrawingsGatheredAreThoseOfTheLayersAfterAnyChanges) {
    Bitmap first(Dim(2, 2), kPixelsOpaque), second(Dim(3, 1), kPixelsKeyed);
    Bitmap* const images[] = {nullptr, &first, &second};
    // The fixed seed repeats the same sequence on each run, so a failing round and step can be
    // reached again.
    std::mt19937 random(55);
    // Gives a number from 0 to n - 1; n must be above zero, as it is the divisor.
    const auto below = [&random](int n) { return static_cast<int16_t>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 40; ++round) {
        PhysicalBlock block(Point3D(below(50), below(50), 0), 1, Dim(30, 16));
        // The changes pile up on one block for 30 steps, so the gathered drawings are checked
        // after long mixtures of calls, not just after a single one.
        for (int step = 0; step < 30; ++step) {
            // The block starts without items, so the setters below often name a layer or item that
            // has not been added yet; those calls must leave the two sides equal too.
            const int16_t layer = below(6), item = below(5);
            const Point offset(below(9), below(9));
            // Two of the seven values add an image, so that blocks fill up quickly enough for the
            // other changes to find something to act on.
            switch (below(7)) {
                case 0:
                case 1:
                    block.AddImage(layer, item, images[below(3)], offset);
                    break;
                case 2:
                    block.SetItemVisible(layer, item, below(2));
                    break;
                case 3:
                    block.ToggleItemVisible(layer, item);
                    break;
                case 4:
                    block.SetImage(layer, item, images[below(3)]);
                    break;
                case 5:
                    block.SetItemOffset(layer, item, offset);
                    break;
                default:
                    block.MoveItemOffset(layer, item, offset);
                    break;
            }
            if (below(4) == 0) block.ToggleHighlight();
            const Point origin(below(20), below(20));
            // The count runs from 0, which gathers nothing, to 6, which takes in all the layers
            // used here.
            const int16_t layerCount = below(7);
            // One list per layer, filled by CollectDrawings. The array must have at least as many
            // entries as the largest layer count drawn above, so the two sizes and the range of
            // layers have to change together.
            std::vector<PhysicalBlock::Drawing> gathered[6];
            block.CollectDrawings(origin, layerCount, gathered);
            for (int16_t l = 0; l < 6; ++l) {
                std::vector<std::tuple<Bitmap*, int16_t, int16_t, int16_t>> expected, seen;
                // The test on the layer count sits in the loop condition, so a layer from the
                // count on expects an empty list, and a drawing gathered there fails the
                // comparison. For a visible item, a block at x = 30 with origin 12 and item offset
                // 5 gives x = 23.
                for (int16_t i = 0; l < layerCount && i < block.GetItemCount(l); ++i)
                    if (block.GetImage(l, i) != nullptr && block.IsItemVisible(l, i) != 0)
                        expected.emplace_back(block.GetImage(l, i),
                                              static_cast<int16_t>(block.GetPosition().x - origin.x +
                                                                   block.GetItemOffset(l, i).x),
                                              static_cast<int16_t>(block.GetPosition().y - origin.y +
                                                                   block.GetItemOffset(l, i).y),
                                              static_cast<int16_t>(block.GetDrawMode()));
                for (const PhysicalBlock::Drawing& drawing : gathered[l])
                    seen.emplace_back(drawing.image, drawing.at.x, drawing.at.y, drawing.mode);
                // Vectors compare element by element, so the order of the items within a layer is
                // checked as well. The assertion ends the test at the first mismatch, before later
                // steps can blur where it arose.
                ASSERT_EQ(expected, seen) << "round " << round << ", step " << step << ", layer " << l;
            }
        }
    }
}

// A block landscape of three regions in a row on a bus, each block 10 x 10.
class BlockLandscapeTest : public ::testing::Test {
  protected:
    // Both ends must be on the bus before the first message, and the definition, three columns by
    // one row, must come before the regions that fill it. EndLandscape is left to the tests, since
    // one of them checks what happens before it.
    BlockLandscapeTest() {
        landscape.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 3, 1, 3, 0});
        List<LogicalRegion> regions;
        for (int16_t i = 0; i < 3; ++i) {
            LogicalRegion region;
            region.hex = i;
            // Region i covers x from 10 * i to 10 * i + 9, which is what the points and boxes in
            // the tests rely on.
            region.position = Point3D(static_cast<int16_t>(10 * i), 0, 0);
            regions.Append(region);
        }
        sender.Post(msg::CreateRegion, regions);
    }
    // Detaches while the bus still exists. Members are destroyed in reverse order of declaration,
    // so the bus, declared before the landscape and the sender, also outlives them.
    ~BlockLandscapeTest() override {
        sender.DetachFromBus();
        landscape.DetachFromBus();
    }
    std::vector<int32_t> Modes() {
        std::vector<int32_t> modes;
        for (int16_t i = 0; i < 3; ++i) modes.push_back(landscape.BlockAt(i)->GetDrawMode());
        return modes;
    }

    fixtures::AppFixture fixture;
    Bus bus{"layer"};
    PatternLandscape landscape;
    fixtures::Sender sender;
};

// A highlight sent before EndLandscape is dropped, not kept for later: region 1 is still in mode 1
// and nothing is drawn. After it, the entries -1 and 7 have no block and are passed over, while
// the valid ones in the same list take effect.
TEST_F(BlockLandscapeTest, HighlightsWaitForTheEndOfTheMapAndSkipRegionsWithoutBlocks) {
    sender.Post(msg::HighlightRegions, fixtures::ListOf<short>({-1, 1}));
    EXPECT_EQ(Modes(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(landscape.drawn, 0);

    sender.Post(msg::EndLandscape);
    sender.Post(msg::HighlightRegions, fixtures::ListOf<short>({-1, 1, 7}));
    sender.Post(msg::HalfHighlightRegions, fixtures::ListOf<short>({1, 2}));
    EXPECT_EQ(Modes(), (std::vector<int32_t>{1, 6, 5}));
    // Removing the highlight from region 1 leaves its half highlight, mode 5. The point (25, 5)
    // lies in region 2, whose half highlight goes off, and the box reaches only region 0, which
    // gets mode 3.
    sender.Post(msg::DehighlightRegion, short{1});
    landscape.ToggleHalfHighlightRegionAt(Point(25, 5));
    landscape.HighlightRegionsInBox(Box(0, 0, 5, 5), 1);
    EXPECT_EQ(Modes(), (std::vector<int32_t>{3, 5, 1}));
    // This sets the flag and does not toggle it: region 1 keeps mode 5, region 2 goes from 1 to 5,
    // and region 0, already highlighted, goes from 3 to 6.
    landscape.HalfHighlightAll(1);
    EXPECT_EQ(Modes(), (std::vector<int32_t>{6, 5, 5}));
}

TEST_F(BlockLandscapeTest, VisibilityFormsSwitchOnlyItemsWithImages) {
    Bitmap image(Dim(1, 1), kPixelsOpaque);
    for (int16_t i = 0; i < 3; ++i) landscape.BlockAt(i)->AddImage(4, 1, &image, Point(0, 0));
    // An item without an image, for the check below that asking to show it has no effect.
    landscape.BlockAt(2)->AddImage(4, 0, nullptr, Point(0, 0));
    landscape.EndLandscape();
    // Starts from all hidden, so what is visible at the end comes from the calls that follow:
    // block 0 by the list, whose -1 and 9 are skipped, and block 1 by the toggle at x = 15. Block
    // 2 has no such call and stays hidden.
    landscape.SetItemVisibleAll(4, 1, 0);
    landscape.SetItemVisibleInBlocks(fixtures::ListOf<short>({0, -1, 9}), 4, 1, 1);
    landscape.ToggleItemAt(Point(15, 5), 4, 1);
    landscape.SetItemVisibleInBlock(2, 4, 0, 1);
    EXPECT_EQ(landscape.BlockAt(0)->IsItemVisible(4, 1), 1);
    EXPECT_EQ(landscape.BlockAt(1)->IsItemVisible(4, 1), 1);
    EXPECT_EQ(landscape.BlockAt(2)->IsItemVisible(4, 1), 0);
    EXPECT_EQ(landscape.BlockAt(2)->IsItemVisible(4, 0), 0);
}

TEST_F(BlockLandscapeTest, RegionsOffTheTableAreReportedAndLeftOut) {
    LogicalRegion stray;
    stray.hex = 3;
    // The answer has to be scripted before the post, because the message box comes up while the
    // message is handled. Answering No to the abort question lets the test go on.
    fixture.platform.ScriptMessageBox(IDNO);
    sender.Post(msg::CreateRegion, fixtures::ListOf<LogicalRegion>({stray}));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "Region 3 lies outside the landscape's 3 blocks and is left out.  Abort?");
    EXPECT_EQ(landscape.BlockAt(3), nullptr);
    EXPECT_EQ(landscape.BlockAt(-1), nullptr);
    // GetBlock answers an index off the table with a block numbered -1 where BlockAt gives null,
    // and the elevation there reads as 0.
    EXPECT_EQ(landscape.GetBlock(3).GetNumber(), -1);
    EXPECT_EQ(landscape.GetBlockElevation(-5), 0);
    // x = 12 falls in region 1, and x = 30 is the first column past the three regions.
    EXPECT_EQ(landscape.FindRegion(Point(12, 3)), 1);
    EXPECT_EQ(landscape.FindRegion(Point(30, 3)), -1);
}

TEST(BlockLandscape, TheBackgroundIsTiledAtMultiplesOfItsSize) {
    fixtures::AppFixture fixture;
    // Column x holds colour x + 1, from 1 to 130, so a pixel of the target tells exactly which
    // column of the background it came from.
    Bitmap background(Dim(130, 1), kPixelsOpaque);
    for (int16_t x = 0; x < 130; ++x)
        BitmapReference(background, Box(x, 0, 1, 1)).Fill(static_cast<uint8_t>(x + 1));
    BlockLandscape landscape(Dim(10, 10), Dim(10, 10));
    landscape.SetBackground(&background);
    Bitmap target(Dim(300, 1), kPixelsOpaque);
    landscape.DrawBackground(target, Point(-10, 0));
    // Landscape x = -10 is column 120 of the tile that starts at -130; landscape 0 starts the next one.
    EXPECT_EQ(PixelOf(target, 0, 0), 121);
    // Pixel 9 is landscape x = -1, the last column of its tile. Pixel 140 is landscape 130, where
    // another tile starts, and pixel 299 is landscape 289, column 289 - 260 = 29, so colour 30.
    EXPECT_EQ(PixelOf(target, 9, 0), 130);
    EXPECT_EQ(PixelOf(target, 10, 0), 1);
    EXPECT_EQ(PixelOf(target, 140, 0), 1);
    EXPECT_EQ(PixelOf(target, 299, 0), 30);
}

// A tile 40 x 30 in a window, scrolling by pixels, fed by the pattern landscape, with two sprites of
// colour 251 and 252 in the draw list.
class LandscapeTileTest : public ::testing::Test {
  protected:
    static constexpr int16_t kWidth = 40;
    static constexpr int16_t kHeight = 30;

    // The tile holds the address of the sprite list, so sprites added here, after its
    // construction, are seen by it, and so is a test's Clear. The sprite colours 251 and 252 lie
    // above the pattern's range of 1 to 240 and cannot be mistaken for it.
    LandscapeTileTest() {
        spriteImage.Fill(251);
        otherImage.Fill(252);
        sprites.Append(&first);
        sprites.Append(&second);
        landscape.AttachToBus(&bus);
        Place(tile, window);
    }
    ~LandscapeTileTest() override {
        tile.DetachFromBus();
        landscape.DetachFromBus();
    }
    // Also used for the comparison tile in FromScratch, so both get the same bounds and the same
    // landscape over the bus. SetBounds replaces the 1 x 1 size they are constructed with.
    void Place(LandscapeTile& view, Display& parent) {
        view.AttachToBus(&bus);
        fixtures::Attach(view, parent);
        view.SetBounds(Box(0, 0, kWidth, kHeight));
    }
    // The tile's pixels as a new tile at the same origin draws them from nothing.
    std::vector<uint8_t> FromScratch(Point origin) {
        // A window of its own keeps the new tile from drawing into the one under test. It is
        // declared before the tile and so outlives it.
        fixtures::RootWindow other(Dim(kWidth, kHeight));
        LandscapeTile fresh(Dim(1, 1), &sprites, origin, Dim(0, 0), "fresh");
        Place(fresh, other);
        fresh.InvalidateAll();
        std::vector<uint8_t> pixels = fixtures::PixelsOf(fresh);
        fresh.DetachFromBus();
        return pixels;
    }
    // Compares pure pattern, so it can hold only while no sprite is in view.
    bool ShowsPatternAt(Point origin) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (PixelOf(tile, x, y) != PatternLandscape::Colour(origin.x + x, origin.y + y)) return false;
        return true;
    }

    fixtures::AppFixture fixture;
    Bus bus{"layer"};
    fixtures::RootWindow window{Dim(kWidth, kHeight)};
    PatternLandscape landscape;
    Bitmap spriteImage{Dim(6, 4), kPixelsOpaque};
    Bitmap otherImage{Dim(5, 5), kPixelsOpaque};
    Sprite first{0, Point3D(5, 5, 0), &spriteImage, -1, nullptr, 1};
    Sprite second{0, Point3D(30, 20, 0), &otherImage, -1, nullptr, 1};
    List<Sprite*> sprites;
    LandscapeTile tile{Dim(1, 1), &sprites, Point(0, 0), Dim(0, 0), "tile"};
};

TEST_F(LandscapeTileTest, ScrollingKeepsWhatStaysInViewAndDrawsOnlyTheStripsExposed) {
    ASSERT_EQ(tile.GetLandscape(), &landscape);
    // Without sprites the view is pattern alone, as ShowsPatternAt needs.
    sprites.Clear();
    struct Case {
        Dim step;
        long drawn;
    };
    // Each scroll starts where the one before ended. A diagonal scroll exposes a full-height strip
    // and a strip across the remaining width, so their common corner counts once: (-5, -7) draws 5
    // * 30 + 35 * 7 = 395 pixels.
    const std::vector<Case> cases = {
        {Dim(kWidth - 1, 0), (kWidth - 1) * kHeight},  // one column kept
        {Dim(kWidth, 0), kWidth * kHeight},            // nothing kept: the whole view
        {Dim(0, kHeight - 1), kWidth * (kHeight - 1)},
        {Dim(-5, -7), 5 * kHeight + (kWidth - 5) * 7},
        {Dim(3, 2), 3 * kHeight + (kWidth - 3) * 2},
        {Dim(0, 0), 0},
    };
    for (const Case& c : cases) {
        // The landscape adds up its pixels over its lifetime, so the count is reset to measure
        // this scroll alone.
        landscape.drawn = 0;
        tile.ScrollBy(c.step);
        EXPECT_EQ(landscape.drawn, c.drawn) << c.step.width << "," << c.step.height;
        EXPECT_TRUE(ShowsPatternAt(tile.GetOrigin())) << c.step.width << "," << c.step.height;
    }
}

TEST_F(LandscapeTileTest, AfterRandomScrollsAndInvalidationsTheTileEqualsAFreshRender) {
    std::mt19937 dice(29);
    // Horizontal steps up to 45 exceed the tile's width of 40, so some scrolls can keep nothing.
    // Halved vertical steps stay within 22 of its 30 rows.
    std::uniform_int_distribution<int> step(-45, 45);
    std::uniform_int_distribution<int> place(-20, 80);
    tile.InvalidateAll();
    for (int round = 0; round < 60; ++round) {
        switch (round % 3) {
            case 0:
                tile.ScrollBy(Dim(static_cast<int16_t>(step(dice)), static_cast<int16_t>(step(dice) / 2)));
                break;
            case 1:
                // The remainder may be negative, but the added constants keep the sizes positive:
                // widths from 2 to 40 and heights from 2 to 20. Boxes may lie partly or wholly
                // outside the view.
                landscape.InvalidateBox(Box(static_cast<int16_t>(place(dice)),
                                            static_cast<int16_t>(place(dice)),
                                            static_cast<int16_t>(1 + place(dice) % 20 + 20),
                                            static_cast<int16_t>(1 + place(dice) % 10 + 10)));
                // Invalidating through the landscape is followed by an explicit Redraw; the tile's
                // own InvalidateLandscapeBox below is checked without one.
                tile.Redraw();
                break;
            default:
                tile.InvalidateLandscapeBox(
                    Box(static_cast<int16_t>(place(dice)), static_cast<int16_t>(place(dice)), 15, 9));
                break;
        }
        ASSERT_EQ(fixtures::PixelsOf(tile), FromScratch(tile.GetOrigin())) << "round " << round;
    }
}

TEST_F(LandscapeTileTest, ARebuildOverSeveralBoxesKeepsEverySpriteThatDrew) {
    // Drops what is still pending, so the redraw works on exactly the two boxes added next. They
    // do not touch, so they are not merged into one.
    tile.ClearDirtyBoxes();
    tile.AddDirtyBox(Box(0, 0, 12, 10));    // the first sprite
    tile.AddDirtyBox(Box(28, 18, 12, 10));  // the second
    tile.Redraw();
    // A list rebuilt for each box in turn would end with the second sprite alone; both must be
    // there, in the order of the draw list.
    EXPECT_EQ(fixtures::Values(tile.VisibleSprites()), (std::vector<Sprite*>{&first, &second}));
    // A later redraw of the first box alone walks the visible list and still draws the first sprite.
    tile.InvalidateLandscapeBox(Box(4, 4, 4, 4));
    EXPECT_EQ(PixelOf(tile, 6, 6), 251);
}

TEST_F(LandscapeTileTest, TheTilesMessages) {
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    sender.Post(SCROLL_TO, Container<Point>(Point(3, 4)));
    EXPECT_EQ(tile.GetOrigin(), Point(3, 4));
    // Fills the visible list, which the messages about the destroyed sprite then act on.
    tile.InvalidateAll();
    ASSERT_EQ(fixtures::Values(tile.VisibleSprites()), (std::vector<Sprite*>{&first, &second}));
    sender.Post(msg::SpriteDestroyed, &first);
    sender.Post(msg::SpriteDestroyed, &first);  // gone from the list already: nothing changes
    EXPECT_EQ(fixtures::Values(tile.VisibleSprites()), (std::vector<Sprite*>{&second}));
    fixture.platform.ScriptMessageBox(IDNO);
    // The payload is of the wrong type: the tile reports it and, once the abort is declined, keeps
    // the origin set by the first message.
    sender.Post(SCROLL_TO, Container<std::string>("far"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message -- SCROLL_TO  Abort?");
    EXPECT_EQ(tile.GetOrigin(), Point(3, 4));
    // The sender is local to this test and the bus belongs to the fixture, so it must leave the
    // bus before it goes out of scope.
    sender.DetachFromBus();
}

}  // namespace
