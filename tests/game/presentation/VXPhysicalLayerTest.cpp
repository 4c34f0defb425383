// The game physical layer: the map's grid and cells on both views, the unit dots, filing sprites in the grid
// and re-filing the ones that moved, the tick's rate by the map views, the movement messages, the layer that
// acts for the battle without a map view, bad commands still completed, and the end of a battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Dialog.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowMessages.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/LandscapeArt.h"
#include "tests/game/presentation/LayerFixture.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

using namespace layertest;

// A hex number packs two counts: its hundreds run from 0 to 29 on this map and its last two digits
// from 0 to 19. The primary view takes v from the hundreds and u as 19 less the last digits; the
// reversed view turns both round.
TEST_F(VXPhysicalLayerTest, AMapOf20RowsAnd30ColumnsGivesTheGridAndCellsOnBothViews) {
    // The map is 20 * 130 = 2600 pixels wide and (30 + 1) * 48 = 1488 high. Grid cells are 65 by
    // 160, so the whole-number divisions give 9 + 4 = 13 rows and 40 + 2 = 42 columns, the extra
    // ones being a border round the map.
    EXPECT_EQ(art.primary.GridRows(), 1488 / 160 + 4);
    EXPECT_EQ(art.primary.GridColumns(), 2600 / 65 + 2);
    int16_t u = 0, v = 0;
    // For 1203 the hundreds give v = 12 and the last digits give u = 19 - 3 = 16.
    ASSERT_TRUE(art.primary.RegionCell(1203, u, v));
    EXPECT_EQ(u, 16);
    EXPECT_EQ(v, 12);
    // The index is v * 20 + u, here 12 * 20 + 16 = 256. The unit colours are kept under the same
    // index, so other tests look for a unit on 1203 at 256.
    EXPECT_EQ(art.primary.CellIndex(1203), 256);
    // On the reversed view the same hex has u = 3 and v = 29 - 12 = 17, which gives the index 17 *
    // 20 + 3 = 343.
    ASSERT_TRUE(art.reversedView.RegionCell(1203, u, v));
    EXPECT_EQ(u, 3);
    EXPECT_EQ(v, 17);
    EXPECT_EQ(art.reversedView.CellIndex(1203), 343);
    EXPECT_EQ(art.primary.CellIndex(2919), 29 * 20 + 0) << "the last hex of the map";
    // Each value breaks a different bound: -1 is negative, 3000 has hundreds of 30, 1220 has last
    // digits of 20, and 99 has good hundreds (0) but last digits of 99. An index made without
    // these checks could land on another hex: 1220 would give 12 * 20 - 1 = 239.
    for (int16_t off : {-1, 3000, 1220, 99})
        EXPECT_EQ(art.primary.CellIndex(off), -1) << off << " lies off the map";
}

// Needs no layer or art, since ScreenFacing is static and works from the facing and the layer's
// number alone.
TEST(VXPhysicalLayerFacing, UnitsFaceTheScreenTurnedTwoStepsAndHalfRoundOnTheReversedView) {
    // The six facings a hex side allows, each turned two of the eight compass steps clockwise. The
    // turn wraps past north: north-west becomes north-east.
    const std::pair<DIRECTION, DIRECTION> primary[] = {{DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST},
                                                       {DIRECTION_EAST, DIRECTION_SOUTH},
                                                       {DIRECTION_SOUTH_EAST, DIRECTION_SOUTH_WEST},
                                                       {DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST},
                                                       {DIRECTION_WEST, DIRECTION_NORTH},
                                                       {DIRECTION_NORTH_WEST, DIRECTION_NORTH_EAST}};
    for (const auto& [logical, screen] : primary)
        EXPECT_EQ(VXPhysicalLayer::ScreenFacing(logical, 0), screen);
    // East turns two steps to south as on layer 0, and layer 4 adds four more steps, which brings
    // it to north.
    EXPECT_EQ(VXPhysicalLayer::ScreenFacing(DIRECTION_EAST, 4), DIRECTION_NORTH);
}

// A dot passes through two stages: creating a unit stores its side's colour under the cell index,
// and the bitmap then shows that colour as a palette index at a place worked out from the cell.
TEST_F(VXPhysicalLayerTest, UnitsAreDottedInTheirSidesColoursInTheUnitBitmap) {
    Create(1, 1203, static_cast<NATION>(0));
    Create(2, 1, static_cast<NATION>(3));
    // The colour has red in its lowest byte, so 0x0000FF is pure red and not blue.
    EXPECT_EQ(art.primary.UnitColourAt(256), 0x0000FF);
    // The overview map of a view asks on that view's layer.
    fixtures::Sender overview("overview");
    // The sender sits on the primary layer's own bus, so that layer answers and not the reversed
    // one.
    overview.AttachToBus(&art.primary);
    // At 120 by 90 each of the 20 by 30 cells gets 120 / 20 = 6 pixels across and 90 / 30 = 3
    // down; the coordinates below all follow from this.
    Bitmap* primary = overview.Query(msg::GetUnitBitmap, Dim(120, 90)).value_or(nullptr);
    overview.DetachFromBus();
    ASSERT_NE(primary, nullptr);
    // Each layer keeps a bitmap of its own, because the same units lie at turned places on the two
    // views.
    Bitmap* reversed = art.reversedView.GetUnitBitmap(Dim(120, 90));
    ASSERT_NE(reversed, primary);
    const auto pixel = [](Bitmap* bitmap, int x, int y) {
        // Rows may be stored from the bottom up, so y, counted from the top, is turned round
        // first. Rows are stepped by the stride, which can be wider than the picture.
        const int32_t row = Bitmap::BottomUp() ? bitmap->GetHeight() - 1 - y : y;
        return bitmap->GetPixels()[row * bitmap->GetStride() + x];
    };
    const uint8_t red = palette->NearestIndex(255, 0, 0), white = palette->NearestIndex(255, 255, 255);
    // Untouched pixels are 0, so if red also mapped to index 0 the checks could not tell a dot
    // from the background.
    ASSERT_NE(red, 0);
    // Cell (16, 12) at (96, 36) on the primary view, cell (3, 17) at (3 * 6 + 3, 17 * 3) on the reversed one.
    for (auto [x, y] : {std::pair{96, 36}, std::pair{97, 37}})
        EXPECT_EQ(pixel(primary, x, y), red) << x << "," << y;
    // Row 17 is odd and its cells sit half a cell, 3 pixels, to the right, giving x = 21 instead
    // of 18. Row 12 is even and has no shift.
    for (auto [x, y] : {std::pair{21, 51}, std::pair{22, 52}})
        EXPECT_EQ(pixel(reversed, x, y), red) << x << "," << y;
    // Hex 0001 (column 0, row 1): cell (18, 0) on the primary view, a white dot at (108, 0).
    EXPECT_EQ(pixel(primary, 108, 0), white);
    // One pixel left of the dot that starts at x = 96, which shows that the dot does not spill
    // over its left edge.
    EXPECT_EQ(pixel(primary, 95, 36), 0);
    // The first request fixes the bitmap's size, so a caller cannot rely on getting the size it
    // asks for later.
    EXPECT_EQ(art.primary.GetUnitBitmap(Dim(60, 60)), primary) << "a later size gets the same bitmap";
    art.primary.PaintCell(16, 12, 0);
    EXPECT_EQ(pixel(primary, 96, 36), palette->NearestIndex(0, 0, 0)) << "black clears a dot";
}

// Filing takes the sprite's whole rectangle, not just its corner. A move only marks the sprite
// dirty; its cells change when the layer's next AnimateFrame files it again.
TEST_F(VXPhysicalLayerTest, ASpriteIsFiledInEveryCellItTouchesAndFiledAnewWhenItMoves) {
    Bitmap picture(Dim(125, 150), kPixelsOpaque);
    Sprite sprite(0, Point3D(70, 100, 0), &picture, -1, nullptr, 1);
    // A row number is y / 160 + 1, so y = 100 is row 1 and y = 250 is row 2. The far edge counts
    // as touched: x = 195 is exactly 3 * 65 and brings in column 3.
    art.primary.AddSprite(&sprite);
    // x 70 to 195: columns 1 to 3; y 100 to 250: rows 1 and 2 (row 0 lies above the map).
    EXPECT_EQ(CellsOf(art.primary, &sprite),
              (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
    // The event does nothing until Update reaches its time. Update then changes the position, and
    // AnimateFrame must come after it to see the new place.
    sprite.AddEvent(0, Point4D(200, 300, 0, 0), List<Bitmap*>(), -1, kEventMove, 0);
    sprite.Update(1000);
    art.primary.AnimateFrame(1000);
    // x 200 to 325: columns 3 to 5; y 300 to 450: rows 2 and 3.
    EXPECT_EQ(CellsOf(art.primary, &sprite),
              (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}}));
    EXPECT_FALSE(sprite.IsDirty());

    // Both coordinates are held to the grid: x = -500 goes to column 0 and y = 5000 to row 12, the
    // last of the 13. The sprite therefore keeps a cell from which it can be found again.
    Sprite outside(0, Point3D(-500, 5000, 0), &picture, -1, nullptr, 1);
    art.primary.AddSprite(&outside);
    EXPECT_EQ(CellsOf(art.primary, &outside), (std::vector<std::pair<int, int>>{{12, 0}}))
        << "a sprite off the map is filed in the border cell";
    // The sprites live on the test's stack while the grid holds bare pointers to them, so they are
    // taken off before they go out of scope.
    art.primary.RemoveSprite(&sprite);
    art.primary.RemoveSprite(&outside);
    EXPECT_TRUE(CellsOf(art.primary, &sprite).empty());
}

// Guards the cost of a tick as well as its result: the work must grow with the number of sprites
// that moved, not with the number filed.
TEST_F(VXPhysicalLayerTest, ATickLooksOnlyAtTheSpritesThatBecameDirtyAndLeavesTheOtherLayersTheirs) {
    Bitmap picture(Dim(4, 4), kPixelsOpaque);
    std::vector<std::unique_ptr<Sprite>> standing;
    for (int i = 0; i < 1000; ++i) {
        standing.push_back(std::make_unique<Sprite>(
            0, Point3D(static_cast<int16_t>(i * 2 % 2000), static_cast<int16_t>(100 + i), 0), &picture, -1,
            nullptr, 1));
        art.primary.AddSprite(standing.back().get());
    }
    Sprite walker(0, Point3D(70, 100, 0), &picture, -1, nullptr, 1);
    Sprite reversed(0, Point3D(70, 100, 0), &picture, -1, nullptr, 1);
    art.primary.AddSprite(&walker);
    art.reversedView.AddSprite(&reversed);
    const std::vector<std::pair<int, int>> standingCells = CellsOf(art.primary, standing[500].get());
    // Everything is filed by now, so differences from this count come from the ticks alone.
    const uint64_t before = art.primary.SpritesLookedAt();
    art.primary.AnimateFrame(0);
    EXPECT_EQ(art.primary.SpritesLookedAt(), before) << "nothing moved";

    // One walks over five ticks; the other layer's sprite moves meanwhile and is left for that layer.
    walker.AddEvent(0, Point4D(1200, 900, 0, 0), List<Bitmap*>(), -1, kEventMove, 0);
    // Hiding is enough to make a sprite dirty, without any change of place.
    reversed.Hide();
    for (int tick = 1; tick <= 5; ++tick) {
        walker.Update(tick * 100);
        // Run after each Update, so the walker is filed again at every stage of its walk and not
        // just at its end.
        art.primary.AnimateFrame(tick * 100);
        EXPECT_FALSE(walker.IsDirty()) << tick;
        EXPECT_TRUE(reversed.IsDirty()) << tick;
    }
    // Five ticks with one moving sprite allow two looks a tick. A scan of the whole layer would
    // cost over 1000 looks in a single tick.
    EXPECT_LE(art.primary.SpritesLookedAt() - before, 10u);
    // Filed where a sprite filed now at its place would be.
    Sprite probe(0, walker.GetPosition(), &picture, -1, nullptr, 1);
    art.primary.AddSprite(&probe);
    // Shows that the walker really left its start; otherwise the comparison with the probe could
    // pass with nothing moved.
    EXPECT_NE(CellsOf(art.primary, &walker), CellsOf(art.primary, standing[0].get()));
    EXPECT_EQ(CellsOf(art.primary, &walker), CellsOf(art.primary, &probe));
    art.primary.RemoveSprite(&probe);
    EXPECT_EQ(CellsOf(art.primary, standing[500].get()), standingCells);
    // The primary layer's five ticks must not have used up this sprite's dirty mark, or the
    // reversed layer would have nothing to file here.
    art.reversedView.AnimateFrame(600);
    EXPECT_FALSE(reversed.IsDirty());
    EXPECT_EQ(art.reversedView.SpritesLookedAt(), 1u);
    for (auto& sprite : standing) art.primary.RemoveSprite(sprite.get());
    art.primary.RemoveSprite(&walker);
    art.reversedView.RemoveSprite(&reversed);
}

// After any sequence of moves, hides and shows, sprites taken off a layer, filed on the other, destroyed and
// made anew (often where the old one was), each layer's tick leaves every sprite it files clean and filed in
// the cells a sprite filed now at its place would be, and no other sprite in its cells.
TEST_F(VXPhysicalLayerTest, EveryTickFilesItsLayersSpritesWhereTheyNowAreWhateverHappenedBetween) {
    Bitmap picture(Dim(90, 70), kPixelsOpaque);
    VXPhysicalLayer* const layers[2] = {&art.primary, &art.reversedView};
    struct Kept {
        std::unique_ptr<Sprite> sprite;
        int layer = -1;  // -1: filed on neither
    };
    // Fixed seeds make a failing run repeatable, and the trace further down names the seed and the
    // step.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // x runs from -100 to 2699 and y from -100 to 1499 on a map of 2600 by 1488, so some
        // sprites lie partly or wholly over an edge and exercise the border cells.
        const auto anywhere = [&below] {
            return Point3D(static_cast<int16_t>(below(2800) - 100), static_cast<int16_t>(below(1600) - 100),
                           0);
        };
        std::vector<Kept> kept(12);
        for (Kept& k : kept) {
            k.sprite = std::make_unique<Sprite>(0, anywhere(), &picture, -1, nullptr, 1);
            // Gives -1, 0 or 1: filed on neither layer, on the primary or on the reversed view.
            k.layer = below(3) - 1;
            if (k.layer >= 0) layers[k.layer]->AddSprite(k.sprite.get());
        }
        for (int step = 0; step < 400; ++step) {
            Kept& k = kept[static_cast<size_t>(below(12))];
            // Takes the sprite off its old layer before filing it on the new one, and keeps
            // k.layer in step. The two may be the same layer, which is then a plain removal and a
            // new filing.
            const auto refile = [&](int to) {
                if (k.layer >= 0) layers[k.layer]->RemoveSprite(k.sprite.get());
                k.layer = to;
                if (to >= 0) layers[to]->AddSprite(k.sprite.get());
            };
            switch (below(6)) {
                case 0:
                // Two of the six values lead here, so about a third of the steps are moves.
                case 1: {
                    const Point3D to = anywhere();
                    k.sprite->AddEvent(0, Point4D(to.x, to.y, 0, 0), List<Bitmap*>(), -1, kEventMove, 0);
                    static_cast<void>(k.sprite->Update(step));
                    break;
                }
                case 2:
                    if (k.sprite->IsHidden())
                        k.sprite->Show();
                    else
                        k.sprite->Hide();
                    break;
                case 3:
                    refile(below(3) - 1);
                    break;
                case 4: {
                    // Remembered before refile(-1) overwrites it, so that the new sprite can go
                    // back to the same layer half the time.
                    const int layer = k.layer;
                    refile(-1);
                    const Point3D at = below(2) == 0 ? k.sprite->GetPosition() : anywhere();
                    // The old sprite is destroyed before the new one is made, so the allocator may
                    // hand out the same address. A layer that still remembered the old pointer
                    // would then mistake the new sprite for it.
                    k.sprite.reset();
                    k.sprite = std::make_unique<Sprite>(0, at, &picture, -1, nullptr, 1);
                    refile(below(2) == 0 ? layer : below(3) - 1);
                    break;
                }
                // One layer ticks and each of the twelve sprites is checked against it, while
                // dirty sprites of the other layer simply wait for their own tick.
                default: {
                    const int ticked = below(2);
                    VXPhysicalLayer& layer = *layers[ticked];
                    layer.AnimateFrame(step);
                    for (const Kept& other : kept) {
                        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
                        if (other.layer != ticked) {
                            // Covers sprites on the other layer and on neither, including those
                            // that were filed here earlier and have since left.
                            EXPECT_TRUE(CellsOf(layer, other.sprite.get()).empty());
                            continue;
                        }
                        EXPECT_FALSE(other.sprite->IsDirty());
                        // The probe shares the position, the picture and the hidden state, so its
                        // cells are the right answer without the test working out the grid itself.
                        Sprite probe(0, other.sprite->GetPosition(), &picture, -1, nullptr, 1);
                        if (other.sprite->IsHidden()) probe.Hide();
                        layer.AddSprite(&probe);
                        EXPECT_EQ(CellsOf(layer, other.sprite.get()), CellsOf(layer, &probe));
                        // Removed inside the loop, as the probe ends with this pass and must not
                        // be met when the next sprite is compared.
                        layer.RemoveSprite(&probe);
                    }
                }
            }
        }
        // The sprites are destroyed when this seed's round ends, but the layers live on into the
        // next one and must not keep pointers to them.
        for (Kept& k : kept)
            if (k.layer >= 0) layers[k.layer]->RemoveSprite(k.sprite.get());
    }
}

// Filing on the reversed view changes the sprite's own position, and that change outlasts
// RemoveSprite. A second filing has to recognise it, or the sprite would be moved again each time
// it is filed.
TEST_F(VXPhysicalLayerTest, ASpriteFiledOnTheReversedViewIsMovedThereOnce) {
    VXSprite sprite(1203, Point3D(10, -20, 0), FrameInfo("Standing", 0), 1, nullptr, 1, &art.normal,
                    &art.half, &art.quarter, 0);
    art.reversedView.AddSprite(&sprite);
    EXPECT_EQ(sprite.GetZoomPosition(0), Point(1050, 860));
    art.reversedView.RemoveSprite(&sprite);
    art.reversedView.AddSprite(&sprite);
    EXPECT_EQ(sprite.GetZoomPosition(0), Point(1050, 860));
    art.reversedView.RemoveSprite(&sprite);
}

// A cell's list runs from the back of the screen to the front, smaller y first. Among sprites of
// equal y, a newly filed one goes after those already there.
TEST_F(VXPhysicalLayerTest, ATickFilesMovedGameSpritesBehindThoseInFrontAndAfterThoseOfTheirPlace) {
    // Three at one spot, one higher on the screen and one lower, filed in a shuffled order.
    const auto make = [&](int16_t y) {
        return std::make_unique<VXSprite>(1203, Point3D(10, y, 0), FrameInfo("Standing", 0), 1, nullptr, 1,
                                          &art.normal, &art.half, &art.quarter, 0);
    };
    std::unique_ptr<VXSprite> a = make(-20), b = make(-20), c = make(-20), high = make(-24), low = make(-16);
    // The order of filing differs from the wanted order: low comes second and high fourth, so y
    // must sort them, while a, b and c keep their order of arrival.
    for (VXSprite* sprite : {a.get(), low.get(), b.get(), high.get(), c.get()}) art.primary.AddSprite(sprite);
    const auto [row, column] = CellsOf(art.primary, a.get()).front();
    // The row and column are copied into new names because C++17 does not let a lambda capture
    // structured bindings directly.
    const auto cell = [&, row = row, column = column] {
        std::vector<Sprite*> listed;
        for (Sprite* sprite : art.primary.GridCell(static_cast<int16_t>(row), static_cast<int16_t>(column)))
            listed.push_back(sprite);
        return listed;
    };
    ASSERT_EQ(cell(), (std::vector<Sprite*>{high.get(), a.get(), b.get(), c.get(), low.get()}));
    // Re-filed in the order the tick meets them, each after the sprites of its place left standing.
    for (VXSprite* sprite : {c.get(), a.get(), low.get(), high.get()}) sprite->SetDirty(true);
    art.primary.AnimateFrame(1000);
    EXPECT_EQ(cell(), (std::vector<Sprite*>{high.get(), b.get(), a.get(), c.get(), low.get()}));
    for (VXSprite* sprite : {a.get(), b.get(), c.get(), high.get(), low.get()})
        art.primary.RemoveSprite(sprite);
}

// Checks both sides of the limit: 4000 sprites in one tick pass without the window, and 4001 bring
// it up once.
TEST_F(VXPhysicalLayerTest, MoreThan4000SpritesToRefileShowTheWaitWindow) {
    CountingLayer layer(0);
    layer.BeginLandscape(LandscapeDefinition{0, 30, 20, 600, 0});
    Bitmap picture(Dim(4, 4), kPixelsOpaque);
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 4001; ++i) {
        sprites.push_back(std::make_unique<Sprite>(0, Point3D(static_cast<int16_t>(i % 2000), 100, 0),
                                                   &picture, -1, nullptr, 1));
        layer.AddSprite(sprites.back().get());
    }
    // Leaves the last sprite clean, which makes exactly 4000.
    for (int i = 0; i < 4000; ++i) sprites[static_cast<size_t>(i)]->SetDirty(true);
    layer.AnimateFrame(0);
    EXPECT_EQ(layer.waits, 0) << "4000 re-filed";
    for (auto& sprite : sprites) sprite->SetDirty(true);
    layer.AnimateFrame(100);
    EXPECT_EQ(layer.waits, 1) << "4001 re-filed";
    // The sprites were declared after the layer and are destroyed before it, so the grid is given
    // up while they still exist.
    layer.CloseGame();
}

// The rate follows from two things: whether an object is active at all, and whether a map view is
// open. With no active object there is no tick.
TEST_F(VXPhysicalLayerTest, TheTickRunsTenTimesASecondWhileAMapViewIsOpenAndOnceWithout) {
    const int16_t idle = Application::ActiveTimerCount;
    art.primary.ActivateObject(7);
    // Active objects form a set, not a count: the second call adds nothing, and the single
    // DeactivateObject below is enough to stop the tick.
    art.primary.ActivateObject(7);
    EXPECT_EQ(art.primary.ActiveObjects().Count(), 1);
    EXPECT_EQ(art.primary.TicksPerSecond(), 1);
    auto* window = new MapWindow;
    art.primary.AddViewport(new Viewport(window));
    EXPECT_EQ(art.primary.TicksPerSecond(), 10);
    EXPECT_EQ(VXPhysicalLayer::ViewedLayerNumber(), 0);
    // The layer is told of the lost view by its window, and it must find the matching viewport
    // from that pointer.
    sender.Post(msg::ViewportDestroyed, static_cast<ChildWindow*>(window));
    EXPECT_EQ(art.primary.TicksPerSecond(), 1);
    EXPECT_EQ(VXPhysicalLayer::ViewedLayerNumber(), -1);
    // The rate went from 1 to 10 and back, yet just one timer is in use: a change of rate must
    // give up the old timer.
    EXPECT_EQ(Application::ActiveTimerCount, idle + 1);
    art.primary.DeactivateObject(7);
    EXPECT_EQ(art.primary.TicksPerSecond(), 0);
    EXPECT_EQ(Application::ActiveTimerCount, idle);
}

// The layer keeps the set of moving figures and speaks only when it stops being empty or becomes
// empty again.
TEST_F(VXPhysicalLayerTest, MovementIsAnnouncedByTheFirstMovingFigureAndItsEndByTheLast) {
    art.primary.FigureMoving(3);
    art.primary.FigureMoving(5);
    art.primary.FigureMoving(5);
    art.primary.FigureStopped(3);
    EXPECT_EQ(Heard(msg::NoMovement.Id()).size(), 0u);
    // Figure 5 reported moving twice but leaves the set at its first stop. The second stop finds
    // nothing to remove and must not announce the end again.
    art.primary.FigureStopped(5);
    art.primary.FigureStopped(5);
    EXPECT_EQ(Heard(msg::Movement.Id()).size(), 1u);
    EXPECT_EQ(Heard(msg::NoMovement.Id()).size(), 1u);
    // The figures' own reports stay inside the layer.
    fixtures::Sender inside("figure");
    // Sent on the layer's own bus, where the figures sit, and not on the root that the two layers
    // share.
    inside.AttachToBus(&art.primary);
    inside.Post(msg::PhysicalObjectMoving, short{9});
    EXPECT_EQ(art.primary.MovingFigures().Count(), 1);
    EXPECT_TRUE(Heard(msg::PhysicalObjectMoving.Id()).empty());
    inside.DetachFromBus();
}

// With no view open layer 0 still acts, since otherwise nobody would complete the battle's
// commands. At each stage exactly one of the two layers acts.
TEST_F(VXPhysicalLayerTest, WithoutAMapViewTheBattleIsServedByLayer0) {
    EXPECT_TRUE(VXPhysicalLayer::ActsForBattle(0));
    EXPECT_FALSE(VXPhysicalLayer::ActsForBattle(4));
    auto* window = new MapWindow;
    art.reversedView.AddViewport(new Viewport(window));
    EXPECT_FALSE(VXPhysicalLayer::ActsForBattle(0));
    EXPECT_TRUE(VXPhysicalLayer::ActsForBattle(4));
    art.primary.AddViewport(new Viewport(new MapWindow));
    EXPECT_TRUE(VXPhysicalLayer::ActsForBattle(0)) << "the primary view wins when both are open";
    EXPECT_FALSE(VXPhysicalLayer::ActsForBattle(4));
}

TEST_F(VXPhysicalLayerTest, ACommandForNoFigureIsReportedAndStillCompletedOnce) {
    Create(1, 1203, static_cast<NATION>(0));
    for (uint16_t unit : {uint16_t{7}, static_cast<uint16_t>(-1)}) {
        // One answer is scripted for each layer's message box, and this happens for each of the
        // two unit numbers.
        art.fixture.platform.ScriptMessageBox(IDNO);
        art.fixture.platform.ScriptMessageBox(IDNO);
        sender.Post(msg::LogicalCommand,
                    LogicalCommandInfo(unit, nullptr, 1204, LOGICAL_OBJECT_MOVED, moveDone,
                                       new Container<short>(static_cast<short>(unit))));
    }
    // Both layers report it; only the one acting for the battle completes it.
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 4u);
    // Each completion carries the payload given with its command. 65535 cast to short is -1, hence
    // the second text.
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"7", "-1"}));
}

// The two failures differ: a bad hex still yields a figure but no dot, while a bad unit number
// yields no figure at all.
TEST_F(VXPhysicalLayerTest, AUnitOffTheMapOrOfNoNumberIsReportedAndLeavesTheMapAlone) {
    art.fixture.platform.ScriptMessageBox(IDNO);
    art.fixture.platform.ScriptMessageBox(IDNO);
    // 3005 has hundreds of 30, one past the last value of 29.
    Create(1, 3005, static_cast<NATION>(0));
    EXPECT_EQ(art.primary.Objects().Count(), 1) << "the unit has its figure";
    art.fixture.platform.ScriptMessageBox(IDNO);
    art.fixture.platform.ScriptMessageBox(IDNO);
    Create(static_cast<uint16_t>(-1), 1203, static_cast<NATION>(0));
    EXPECT_EQ(art.primary.Objects().Count(), 1);
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 4u);
    // A colour of -1 means that no unit stands on the cell.
    for (int32_t i = 0; i < 600; ++i) ASSERT_EQ(art.primary.UnitColourAt(i), -1) << i;
}

// Fills the layer with a unit, a view, a running tick and a filed sprite, so that CloseGame has
// something of each kind to clear.
TEST_F(VXPhysicalLayerTest, AfterCloseGameNothingIsLeftAndTheNextMapMayHaveAnySize) {
    Create(1, 1203, static_cast<NATION>(0));
    art.primary.AddViewport(new Viewport(new MapWindow));
    art.primary.ActivateObject(1);
    Bitmap picture(Dim(4, 4), kPixelsOpaque);
    Sprite sprite(0, Point3D(70, 100, 0), &picture, -1, nullptr, 1);
    art.primary.AddSprite(&sprite);
    const int16_t busy = Application::ActiveTimerCount;
    sender.Post(msg::CloseGame);
    EXPECT_TRUE(art.primary.Objects().IsEmpty());
    EXPECT_TRUE(art.primary.Viewports().IsEmpty());
    EXPECT_EQ(VXPhysicalLayer::ViewedLayerNumber(), -1);
    EXPECT_EQ(art.primary.GridRows(), 0);
    EXPECT_EQ(art.primary.GridColumns(), 0);
    // The active object kept one timer running, and closing the game must return it even though
    // nobody deactivated the object.
    EXPECT_EQ(Application::ActiveTimerCount, busy - 1);
    // Filing and removing with no grid touch nothing.
    art.primary.AddSprite(&sprite);
    art.primary.RemoveSprite(&sprite);
    art.primary.AnimateFrame(0);
    // This map is 3 * 130 = 390 pixels wide and (4 + 1) * 48 = 240 high, so its grid has 1 + 4 = 5
    // rows and 6 + 2 = 8 columns. The index now steps by 3 for each row, so 302 gives 3 * 3 + (2 -
    // 2) = 9.
    sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 4, 3, 12, 0});
    EXPECT_EQ(art.primary.GridRows(), 5 * 48 / 160 + 4);
    EXPECT_EQ(art.primary.GridColumns(), 3 * 130 / 65 + 2);
    EXPECT_EQ(art.primary.CellIndex(302), 3 * 3 + 0);
}

// The messages are sent on the shared bus and their effects read on both views: the switches on
// the primary layer, the rampage on the reversed one.
TEST_F(VXPhysicalLayerTest, TheAnimationSwitchesAndTheRampageAreHeardOnTheBus) {
    sender.Post(msg::ToggleWalkingAnimation, short{0});
    sender.Post(msg::ToggleCombatAnimation, short{1});
    sender.Post(msg::BeginElephantRampage);
    List<RampageStruct> steps;
    steps.Append(RampageStruct(4, 50, 1203, 0, 1));
    sender.Post(msg::RampagingActions, steps);
    // The message says whether the animation is on, while the layer keeps whether it is off, so 0
    // is stored as 1 and 1 as 0.
    EXPECT_EQ(art.primary.WalkingAnimationOff(), 1);
    EXPECT_EQ(art.primary.CombatAnimationOff(), 0);
    EXPECT_EQ(art.reversedView.RampagePending(), 1);
    EXPECT_EQ(art.reversedView.RampageSteps().Count(), 1);
}

}  // namespace

namespace {

// Such a figure comes as a finished object on the layer's own bus. A unit is announced to both
// layers instead, and each makes its own figure for it.
TEST_F(VXPhysicalLayerTest, AFigureMadeByAFigureJoinsTheLayerWithoutAUnitOrADot) {
    fixtures::Sender figure("figure");
    figure.AttachToBus(&art.primary);
    auto* horse = new Figure(1203);
    figure.Query(msg::PhysicalObjectCreated, static_cast<PhysicalObject*>(horse));
    figure.DetachFromBus();
    EXPECT_TRUE(art.primary.Objects().Contains(horse));
    EXPECT_EQ(horse->GetBus(), &art.primary);
    EXPECT_TRUE(art.reversedView.Objects().IsEmpty()) << "the message stays inside the layer";
    // 256 is the cell of 1203, where the horse stands. A unit there would have given it a side's
    // colour.
    EXPECT_EQ(art.primary.UnitColourAt(256), -1);
}

}  // namespace

namespace {

// Uses real landscapes from art written to a folder of its own instead of the shared layer
// fixture.
TEST(VXPhysicalLayerLandscapes, EachLayerMakesTheLandscapesOfItsViewAtTheThreeZoomsOnItsBus) {
    const std::string folder = fixtures::TestFolder("vx-layer-landscapes");
    fixtures::WriteLandscapeArt(folder);
    {
        // The inner block ends the application fixture and the bus before the folder they work
        // from is deleted.
        fixtures::AppFixture fixture{folder};
        Bus root("root");
        for (int16_t number : {int16_t{0}, int16_t{4}}) {
            VXPhysicalLayer layer(number);
            layer.CreateLandscapes();
            layer.AttachToBus(&root);
            for (int16_t z = 0; z < 3; ++z) {
                auto* landscape = dynamic_cast<VXLandscape*>(layer.GetLandscape(z));
                ASSERT_NE(landscape, nullptr) << number << " zoom " << z;
                EXPECT_EQ(landscape->GetZoomLevel(), z);
                EXPECT_EQ(landscape->IsReversed(), number == 4);
                // The landscapes belong to the layer's bus, not to the root, so attaching the
                // layer to the root must leave them where they are.
                EXPECT_EQ(landscape->GetBus(), &layer) << number << " zoom " << z;
            }
            EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
            // The layer ends with this pass of the loop while the root bus lives on, so it leaves
            // the bus first.
            layer.DetachFromBus();
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
