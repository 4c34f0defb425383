// The game sprite: its timeline tick by tick (positions at the three zoom levels, frame, region, hidden flag
// and the boxes a tick dirties) as golden tables, draw order, hit tests, the move to the reversed view, the
// saved-game form and the remote forms of its payload types.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/PayloadStream.h"
#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Display.h"
#include "framework/display/Viewport.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/RecordingSound.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

std::string Text(const Box& box) {
    std::ostringstream out;
    out << "[" << box.x << "," << box.y << " " << box.width << "x" << box.height << "]";
    return out.str();
}

List<FrameInfo> Frames(const std::string& name, std::initializer_list<int> numbers) {
    List<FrameInfo> frames;
    for (int k : numbers) frames.Append(FrameInfo(name, static_cast<int16_t>(k)));
    return frames;
}

using fixtures::MapWindow;

class VXSpriteTest : public ::testing::Test {
  protected:
    // Region 1203 stands at (960, 120), (480, 60) and (240, 30) on the primary view.
    VXSprite MakeSprite(int16_t reversed = 0) {
        return VXSprite(1203, Point3D(10, -20, 0), FrameInfo("Standing", 0), 1, nullptr, 1, &art.normal,
                        &art.half, &art.quarter, reversed);
    }

    // One tick and what it shows: time, positions at zoom 0, 1, 2, frame, region, hidden, then the boxes.
    std::string Tick(VXSprite& sprite, int32_t now) {
        const ZoomBoxes boxes = sprite.UpdateAtZooms(now);
        std::ostringstream out;
        out << now << ":";
        for (int16_t z = 0; z < 3; ++z)
            out << " (" << sprite.GetZoomPosition(z).x << "," << sprite.GetZoomPosition(z).y << ")";
        out << " " << Shown(sprite) << " r" << sprite.GetRegion() << (sprite.IsHidden() ? " hidden" : "");
        for (const List<Box>& list : boxes)
            for (const Box& box : list) out << " " << Text(box);
        return out.str();
    }

    // The group and frame whose images the sprite shows at all three zooms; "?" when the zooms disagree.
    std::string Shown(VXSprite& sprite) {
        Tessel<Bitmap>* sets[3] = {&art.normal, &art.half, &art.quarter};
        for (const char* group : {"N", "Standing"})
            for (int16_t k = 0; k < sets[0]->GetGroupSize(sets[0]->FindGroup(group)); ++k) {
                bool all = true;
                for (int16_t z = 0; z < 3; ++z)
                    all = all && sprite.GetZoomImage(z) == sets[z]->GetItemAt(k, sets[z]->FindGroup(group));
                if (all) return std::string(group) + std::to_string(k);
            }
        return "?";
    }

    fixtures::PresentationFixture art;
};

TEST_F(VXSpriteTest, ChainedMovesTakeTheirClockFromTheEndOfThePreviousMove) {
    VXSprite sprite = MakeSprite();
    sprite.AddFramesEvent(1204, Point4D(0, 0, 0, 1000), Frames("N", {0, 1, 2}), -1, kEventMove, 0);
    // "XN" names no group: the frame is found without its first character.
    sprite.AddFramesEvent(-1, Point4D(80, 0, 0, 1000), Frames("XN", {5}), -1, kEventMove, 0);
    std::vector<std::string> seen;
    for (int32_t now : {1000, 1500, 2100, 2300, 3000, 3300, 3400, 5000, 5100})
        seen.push_back(Tick(sprite, now));
    const std::vector<std::string> golden = {
        "1000: (970,100) (485,50) (242,25) N0 r1203 [966,93 8x8] [483,47 4x4] [241,24 2x2]",
        "1500: (965,110) (483,55) (241,27) N1 r1203 [961,93 13x18] [481,47 6x9] [240,24 3x4]",
        // The first move ends on its targets and in its region; the second starts its clock at 2000.
        "2100: (960,120) (480,60) (240,30) N2 r1204 [956,103 13x18] [478,52 7x9] [239,26 3x5]",
        "2300: (978,129) (489,64) (244,32) N5 r1204 [956,113 26x17] [478,57 13x8] [239,29 6x4]",
        "3000: (1020,150) (510,75) (255,37) N5 r1204 [974,122 50x29] [487,61 25x15] [243,31 13x7]",
        "3300: (1040,160) (520,80) (260,40) N5 r1204 [1016,143 28x18] [508,72 14x9] [254,36 7x5]",
        // Idle: no boxes, and the clock starts again at the next event.
        "3400: (1040,160) (520,80) (260,40) N5 r1204",
    };
    for (size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(seen[i], golden[i]) << "tick " << i;
    EXPECT_EQ(sprite.GetStartTime(), 0);
    sprite.AddFramesEvent(-1, Point4D(0, 0, 0, 1000), Frames("N", {0}), -1, kEventMove, 0);
    EXPECT_EQ(Tick(sprite, 5000),
              "5000: (1040,160) (520,80) (260,40) N0 r1204 [1036,153 8x8] [518,77 4x4] [259,39 2x2]")
        << "after a pause the move starts at its first tick";
    EXPECT_EQ(sprite.GetStartTime(), 5000);
}

TEST_F(VXSpriteTest, AJumpIsHeldUntilAnotherEventIsQueuedAndAMoveOfNoDurationLandsAtOnce) {
    VXSprite sprite = MakeSprite();
    sprite.AddFramesEvent(-1, Point4D(0, 40, 0, 500), Frames("N", {3, 4}), -1, kEventJump, 0);
    std::vector<std::string> seen;
    for (int32_t now : {1000, 1100, 1200}) seen.push_back(Tick(sprite, now));
    sprite.AddFramesEvent(1303, Point4D(80, 40, 0, 0), List<FrameInfo>(), -1, kEventMove, 0);
    sprite.AddChangeRegionEvent(-1);
    sprite.AddFramesEvent(-1, Point4D(0, 0, 0, 100), Frames("N", {6}), -1, kEventMove, 0);
    for (int32_t now : {1300, 1400, 1500, 1600}) seen.push_back(Tick(sprite, now));
    const std::vector<std::string> golden = {
        "1000: (960,160) (480,80) (240,40) N3 r1203 [956,93 18x68] [478,47 9x34] [239,24 4x17]",
        "1100: (960,160) (480,80) (240,40) N4 r1203 [956,153 8x8] [478,77 4x4] [239,39 2x2]",
        "1200: (960,160) (480,80) (240,40) N3 r1203 [956,153 8x8] [478,77 4x4] [239,39 2x2]",
        // The jump goes in the tick that starts the move, which lands at once on its targets (the move's
        // empty frame list keeps the frame shown) and in its region.
        "1300: (1040,160) (520,80) (260,40) N3 r1303 [956,153 88x8] [478,77 44x4] [239,39 22x2]",
        // A region change with -1 keeps the region and leaves the sprite at (0, 0) until the next event.
        "1400: (0,0) (0,0) (0,0) N3 r1303 [-4,-7 1048x168] [-2,-3 524x84] [-1,-1 262x42]",
        // The next move is interpolated from where the sprite stood before, on the clock of the last move.
        "1500: (1040,134) (520,67) (260,34) N6 r1303 [-4,-7 1048x142] [-2,-3 524x71] [-1,-1 262x36]",
        "1600: (1040,120) (520,60) (260,30) N6 r1303 [1036,113 8x22] [518,57 4x11] [259,29 2x6]",
    };
    ASSERT_EQ(seen.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(seen[i], golden[i]) << "tick " << i;
}

TEST_F(VXSpriteTest, AMoveWithFramesReentersItsCycleAtItsLoopStart) {
    VXSprite sprite = MakeSprite();
    sprite.AddFramesEvent(-1, Point4D(0, 0, 0, 100000), Frames("N", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), -1,
                          kEventLoopMove, 10);
    std::vector<std::string> shown;
    for (int tick = 1; tick <= 13; ++tick) {
        sprite.UpdateAtZooms(1000 * tick);
        shown.push_back(Shown(sprite) + "/" + std::to_string(sprite.GetFrameCount()));
    }
    // The list runs out at the twelfth tick: ten frames are taken at once and the tenth is shown.
    const std::vector<std::string> golden = {"N0/1", "N1/2", "N2/3",  "N3/4",   "N4/5",  "N5/6",  "N6/7",
                                             "N7/8", "N8/9", "N9/10", "N10/11", "N9/10", "N10/11"};
    EXPECT_EQ(shown, golden);
}

TEST_F(VXSpriteTest, MovedToTheReversedViewASpriteKeepsItsOffsetFromItsRegionThere) {
    VXSprite sprite = MakeSprite();
    sprite.MoveToReversedLayer();
    // Region 1203 stands at (1040, 880) on the reversed view.
    EXPECT_EQ(Tick(sprite, 1000), "1000: (1050,860) (525,430) (262,215) Standing0 r1203");
    sprite.AddFramesEvent(-1, Point4D(0, 0, 0, 1000), Frames("N", {0}), -1, kEventMove, 0);
    EXPECT_EQ(Tick(sprite, 1000),
              "1000: (1050,860) (525,430) (262,215) N0 r1203 [1046,853 8x8] [523,427 4x4] [261,214 2x2]");
    EXPECT_EQ(Tick(sprite, 2000),
              "2000: (1040,880) (520,440) (260,220) N0 r1203 [1036,853 18x28] [518,427 9x14] [259,214 4x7]");
    sprite.MoveToReversedLayer();
    EXPECT_EQ(sprite.GetZoomPosition(0), Point(1040, 880)) << "a sprite is moved to the reversed view once";
}

}  // namespace

namespace {

// The saved form of the sprite MakeSprite gives after a jump to (0, 40) with frame "N" 3, hidden, passive.
fixtures::FieldBytes SavedJumper(int32_t movedWord, int16_t loop = -1) {
    fixtures::FieldBytes bytes;
    bytes
        .Shorts({1, 1203})      // depth, region
        .Shorts({960, 160, 0})  // framework position
        .Shorts({10, -20, 0})
        .Long(0)           // the framework's own start point and time
        .Short(movedWord)  // moved mark (and the reversed view)
        .Long(1)           // draw mode
        .Short(0)          // frame counter
        .Short(1)          // hidden
        .Shorts({960, 160, 960, 160, 480, 80, 480, 80, 240, 40, 240, 40})
        .String("N")
        .Short(3)                  // the frame
        .Shorts({loop, 0, 0, 1});  // loop sound, all sounds, sound done, passive
    return bytes;
}

TEST_F(VXSpriteTest, TheSavedFormIs66BytesAndTheNameAndReadsBackTheSameSprite) {
    VXSprite sprite = MakeSprite();
    sprite.AddFramesEvent(-1, Point4D(0, 40, 0, 0), Frames("N", {3}), -1, kEventJump, 0);
    sprite.UpdateAtZooms(1000);
    sprite.Hide();
    sprite.SetPassive(1);
    sprite.SetHeight(6);
    SuperString stream;
    sprite.Write(stream);
    EXPECT_EQ(stream.Bytes(), SavedJumper(1).Bytes());
    EXPECT_EQ(stream.GetLength(), 66 + 1);

    VXSprite read;
    SuperString names;
    sprite.WriteImageSets(names);
    EXPECT_EQ(names.Bytes(), fixtures::FieldBytes()
                                 .String("Soldier")
                                 .String("Soldier (Half size)")
                                 .String("Soldier (Quarter size)")
                                 .Bytes());
    read.ReadImageSets(names);
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    SuperString again;
    read.Write(again);
    EXPECT_EQ(again.Bytes(), stream.Bytes());
    EXPECT_EQ(read.GetFrame(), FrameInfo("N", 3));
    for (int16_t z = 0; z < 3; ++z) {
        EXPECT_EQ(read.GetZoomImage(z), sprite.GetZoomImage(z)) << "zoom " << z;
        EXPECT_EQ(read.GetHeight(z), 0);
    }
    EXPECT_EQ(read.EventCount(), 0);
    EXPECT_EQ(read.GetStartTime(), 0);
    EXPECT_TRUE(read.IsHidden());
    EXPECT_EQ(read.IsPassive(), 1);
}

TEST_F(VXSpriteTest, AReversedSpriteReadBackIsNotMovedAgainWhenFiledOnTheReversedView) {
    VXSprite sprite = MakeSprite();
    sprite.MoveToReversedLayer();
    sprite.SetRemovable(1);
    SuperString stream;
    sprite.Write(stream);
    VXSprite read;
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(read.IsReversed(), 1);
    EXPECT_EQ(read.IsRemovable(), 1) << "the dead stay removable after a load";
    read.MoveToReversedLayer();
    EXPECT_EQ(read.GetZoomPosition(0), Point(1050, 860)) << "where it was saved";
}

// A side's sprite (the dead the landscape keeps among them) is read back in its side's colour; a record of
// a sprite without a side leaves the side of the sprite it is read into.
TEST_F(VXSpriteTest, TheSideTravelsInTheSavedFormAndARecordWithoutOneKeepsTheSprites) {
    VXSprite sided = MakeSprite();
    sided.SetSide(10);
    SuperString stream;
    sided.Write(stream);
    VXSprite read;
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(read.Side(), 10);

    VXSprite plain = MakeSprite();
    SuperString sideless;
    plain.Write(sideless);
    VXSprite kept = MakeSprite();
    kept.SetSide(4);
    kept.Read(sideless);
    ASSERT_FALSE(sideless.Failed());
    EXPECT_EQ(kept.Side(), 4);
    kept.SetSide(12);
    EXPECT_EQ(kept.Side(), -1) << "a side past the last is none";
}

TEST_F(VXSpriteTest, ADamagedSavedSpriteIsRefusedWhole) {
    const std::string sound = SavedJumper(0).Bytes();
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string badHidden = sound, badDrawMode = sound, badFrame = sound, badMoved = sound, badSide = sound;
    badHidden[28] = 7;
    badDrawMode[24] = 1;                     // draw mode 65537
    badFrame[57] = static_cast<char>(0xfe);  // frame -2
    badFrame[58] = static_cast<char>(0xff);
    badMoved[20] = 9;
    badSide[20] = static_cast<char>(13 << 4);  // side 12, past the last
    const Damage damages[] = {
        {"cut short", sound.substr(0, sound.size() - 1)},
        {"a hidden flag of 7", badHidden},
        {"a draw mode no bitmap has", badDrawMode},
        {"a frame number below -1", badFrame},
        {"a moved mark of 9", badMoved},
        {"a side past the last", badSide},
        {"a name longer than a group name", fixtures::FieldBytes()
                                                .Raw(sound.substr(0, 54))
                                                .String(std::string(128, 'N'))
                                                .Raw(sound.substr(57))
                                                .Bytes()},
    };
    for (const Damage& damage : damages) {
        VXSprite read;
        SuperString stream;
        fixtures::Fill(stream, damage.bytes);
        read.Read(stream);
        EXPECT_TRUE(stream.Failed()) << damage.what;
        EXPECT_EQ(read.GetRegion(), -1) << damage.what << ": nothing of it is applied";
        EXPECT_FALSE(read.IsHidden()) << damage.what;
    }
}

TEST_F(VXSpriteTest, SavedImageSetNamesOpenOnlySetsTheIndexHolds) {
    struct NamesCase {
        const char* what;
        std::array<std::string, 3> names;
        bool accepted;
    };
    const NamesCase cases[] = {
        {"the soldier's sets", {"Soldier", "Soldier (Half size)", "Soldier (Quarter size)"}, true},
        {"no sets", {"", "", ""}, true},
        {"a half-size set the index does not hold",
         {"Soldier", "Horse (Half size)", "Soldier (Quarter size)"},
         false},
        {"an indexed name but for its case",
         {"soldier", "Soldier (Half size)", "Soldier (Quarter size)"},
         false},
    };
    for (const NamesCase& names : cases) {
        // Read as a landscape reads its sprites: the state only after the names were accepted.
        VXSprite sprite = MakeSprite();
        SuperString stream;
        fixtures::Fill(stream, fixtures::FieldBytes()
                                   .String(names.names[0])
                                   .String(names.names[1])
                                   .String(names.names[2])
                                   .Raw(SavedJumper(0).Bytes())
                                   .Bytes());
        sprite.ReadImageSets(stream);
        EXPECT_EQ(stream.Failed(), !names.accepted) << names.what;
        if (!stream.Failed()) sprite.Read(stream);
        EXPECT_EQ(stream.Failed(), !names.accepted) << names.what;
        if (names.accepted) continue;
        EXPECT_EQ(Shown(sprite), "Standing0") << names.what << ": nothing of it is applied";
        SuperString names2;
        sprite.WriteImageSets(names2);
        EXPECT_EQ(names2.Bytes(), fixtures::FieldBytes()
                                      .String("Soldier")
                                      .String("Soldier (Half size)")
                                      .String("Soldier (Quarter size)")
                                      .Bytes())
            << names.what;
    }
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
}

TEST_F(VXSpriteTest, ASavedLoopHandleIsNoLoopOfThisRunAndALoopHeldWhenReadingEnds) {
    sound_test::RecordingSoundManager sounds;
    InitSpriteSoundEvents(&sounds);
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { InitSpriteSoundEvents(nullptr); });
    art.primary.AddViewport(new Viewport(new MapWindow));
    const auto run = [&](VXSprite& sprite, SOUND_EVENT code, int32_t at) {
        sprite.AddSoundEvent(code, 0, 2);
        sprite.UpdateAtZooms(at);
    };

    // Saved while its loop played as group 5 of the run that saved it.
    VXSprite read;
    SuperString stream;
    fixtures::Fill(stream, SavedJumper(0, 5).Bytes());
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    SuperString again;
    read.Write(again);
    EXPECT_EQ(again.Bytes(), SavedJumper(0).Bytes()) << "it holds no loop";
    for (SOUND_EVENT stop : {SOUND_STOP_UNIT_LOOPS, SOUND_STOP_COMBAT_LOOPS, SOUND_STOP_LOOP})
        run(read, stop, 2000);
    EXPECT_EQ(sounds.Take(), sound_test::Calls{}) << "this run's group 5 is left alone";

    // A sprite playing a loop of this run reads a save: the loop goes with the state it belonged to.
    VXSprite playing = MakeSprite();
    playing.EnableAllSoundEvents();
    run(playing, SOUND_START_COMBAT_LOOP, 1000);
    ASSERT_EQ(sounds.Take().back(), "play 0");
    SuperString saved;
    fixtures::Fill(saved, SavedJumper(0, 0).Bytes());
    playing.Read(saved);
    ASSERT_FALSE(saved.Failed());
    EXPECT_EQ(sounds.Take(), (sound_test::Calls{"delete 0", "stop 0"}));
    run(playing, SOUND_STOP_COMBAT_LOOPS, 3000);
    EXPECT_EQ(sounds.Take(), sound_test::Calls{});
}

TEST_F(VXSpriteTest, DrawOrderGoesByHalfRowsThenFromTheLeft) {
    struct OrderCase {
        Point3D mine, theirs;
        bool inFront;
    };
    // Offsets from region 1203 at (960, 120).
    const OrderCase cases[] = {
        {{0, 2, 0}, {0, 0, 0}, true},  // a half-row lower
        {{0, 0, 0}, {0, 2, 0}, false},
        {{0, 1, 0}, {5, 0, 0}, true},  // the same half-row, further left
        {{5, 0, 0}, {0, 1, 0}, false},
        {{3, 0, 0}, {3, 1, 0}, false},  // the same half-row and x: neither is in front
        {{3, 1, 0}, {3, 0, 0}, false},
    };
    for (const OrderCase& c : cases) {
        VXSprite mine(1203, c.mine, FrameInfo("N", 0), 9, nullptr, 1, &art.normal, &art.half, &art.quarter,
                      0);
        VXSprite theirs(1203, c.theirs, FrameInfo("N", 0), 1, nullptr, 1, &art.normal, &art.half,
                        &art.quarter, 0);
        EXPECT_EQ(mine.IsInFrontOf(theirs), c.inFront)
            << c.mine.x << "," << c.mine.y << " vs " << c.theirs.x << "," << c.theirs.y;
    }
}

TEST_F(VXSpriteTest, HitTestsFollowTheImageAtEachZoomAndNeverHitAHiddenSprite) {
    VXSprite sprite = MakeSprite();
    sprite.SetHeight(8);
    // At normal zoom the image spans (966, 85) to (973, 92), lifted by 8; its top left pixel is transparent.
    EXPECT_EQ(sprite.GetBoxAtZoom(0), Box(966, 85, 8, 8));
    EXPECT_EQ(sprite.GetBoxAtZoom(1), Box(483, 43, 4, 4));
    EXPECT_TRUE(sprite.ContainsAtZoom(Point(970, 90), 0));
    EXPECT_FALSE(sprite.ContainsAtZoom(Point(966, 85), 0)) << "a transparent pixel";
    EXPECT_FALSE(sprite.ContainsAtZoom(Point(970, 95), 0)) << "below the lifted image";
    EXPECT_TRUE(sprite.ContainsAtZoom(Point(484, 45), 1));
    sprite.Hide();
    EXPECT_FALSE(sprite.ContainsAtZoom(Point(970, 90), 0));
    EXPECT_FALSE(sprite.Contains(Point(970, 90)));
    EXPECT_TRUE(sprite.GetBox().IsEmpty());
}

TEST_F(VXSpriteTest, ThePayloadTypesTravelInTheirRemoteForms) {
    RegisterSpritePayloadTypes();
    VXSpriteEvent event(Frames("CN", {2, 7}), SoundEvent(static_cast<SOUND_EVENT>(15), 9, 3));
    event.targets[1] = Point3D(5, 6, 0);
    SuperString stream;
    WritePayload(stream, Container<VXSpriteEvent>(event));
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(stream, read);
    ASSERT_NE(read, nullptr);
    VXSpriteEvent back;
    ASSERT_TRUE(ExtractPayload(read, back));
    delete read;
    EXPECT_EQ(back.sound, event.sound);
    EXPECT_EQ(back.frames, event.frames);
    EXPECT_EQ(back.targets[1], Point3D(0, 0, 0)) << "targets do not travel";

    SuperString bytes;
    StreamForm<VXSpriteEvent>::Write(bytes, VXSpriteEvent(Frames("", {4}), SoundEvent()));
    // A frame without a name is written with length 0.
    EXPECT_EQ(bytes.Bytes(),
              fixtures::FieldBytes().Long(0).Shorts({0, 0}).Short(1).String("").Short(4).Bytes());
}

}  // namespace

namespace {

TEST_F(VXSpriteTest, WaitsSoundsAndHidingTakeTheirTicks) {
    VXSprite sprite = MakeSprite();
    sprite.AddFramesEvent(-1, Point4D(0, 0, 0, 200), List<FrameInfo>(), -1, kEventWait, 0);
    sprite.AddSoundEvent(static_cast<SOUND_EVENT>(12), 0, 0);
    sprite.AddTypedEvent(kEventHide);
    sprite.AddTypedEvent(kEventShow);
    std::vector<int> left;
    std::vector<bool> hidden;
    for (int32_t now : {1000, 1200, 1201, 1300, 1400, 1500}) {
        sprite.UpdateAtZooms(now);
        left.push_back(sprite.EventCount());
        hidden.push_back(sprite.IsHidden());
    }
    // The wait ends once its end has passed; the sound, the hiding and the showing take one tick each.
    EXPECT_EQ(left, (std::vector<int>{4, 4, 3, 2, 1, 0}));
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(VXSpriteTest, EachZoomDrawsItsOwnImageLiftedByItsHeight) {
    VXSprite sprite = MakeSprite();
    sprite.SetHeight(8);
    fixtures::RootWindow display(Dim(40, 40));
    display.Fill(0);
    // Normal size: (970, 100) lifted by 8, less the origin (950, 80), is (20, 12); the hot spot is (4, 7).
    EXPECT_EQ(sprite.DrawAtZoom(display, Point(950, 80), 0), Box(16, 5, 8, 8));
    EXPECT_EQ(sprite.DrawAtZoom(display, Point(470, 30), 1), Box(13, 13, 4, 4));
    sprite.Hide();
    EXPECT_TRUE(sprite.DrawAtZoom(display, Point(950, 80), 0).IsEmpty());
    EXPECT_TRUE(sprite.Draw(display, Point(950, 80)).IsEmpty());
}

}  // namespace
