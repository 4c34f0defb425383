// The sprites' sound codes heard through a recording sound manager: each code reaches its operation once per
// event, the chance codes sound by the seeded generator's draw, only the sprites of the viewed layer are
// heard, and a sprite's loop handle goes from its start to its stop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/ChildWindow.h"
#include "framework/display/Viewport.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "platform/core/random.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/RecordingSound.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

using sound_test::Calls;
using sound_test::RecordingSoundManager;

using fixtures::MapWindow;

// Registration goes through a global pointer, so a sprite finds the manager without being handed
// it. Every test starts with `sounds` registered and opens no view itself; a test that expects
// sound has to call `OpenView` first.
class VXSpriteSoundTest : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the address registered here is that of a
    // finished manager.
    VXSpriteSoundTest() { InitSpriteSoundEvents(&sounds); }
    ~VXSpriteSoundTest() override {
        // This has to come before `sounds` is destroyed, or the global pointer would outlive the
        // manager it points to.
        InitSpriteSoundEvents(nullptr);
        art.primary.CloseGame();
        art.reversedView.CloseGame();
    }

    // A nonzero `reversed` puts the sprite on the reversed layer's side. With `all` false the
    // sprite stands for one of many and keeps the narrower set of codes it was built with.
    std::unique_ptr<VXSprite> MakeSprite(int16_t reversed = 0, bool all = true) {
        auto sprite = std::make_unique<VXSprite>(1203, Point3D(0, 0, 0), FrameInfo("Standing", 0), 1, nullptr,
                                                 1, &art.normal, &art.half, &art.quarter, reversed);
        if (all) sprite->EnableAllSoundEvents();
        return sprite;
    }
    // The test keeps no pointer to the viewport, so `CloseGame` on the layer is how a test takes
    // the view away again.
    void OpenView(VXPhysicalLayer& layer) { layer.AddViewport(new Viewport(new MapWindow)); }
    // Runs one event with the code to its end.
    void Sound(VXSprite& sprite, SOUND_EVENT code, int16_t type = 0, int16_t kind = 0) {
        sprite.AddSoundEvent(code, type, kind);
        // The clock moves on before the update, so the first call runs at 1100, the next at 1200,
        // and no two events share a time.
        sprite.UpdateAtZooms(now += 100);
    }

    fixtures::PresentationFixture art;
    RecordingSoundManager sounds;
    int32_t now = 1000;
};

// The first seed from `from` whose first draw passes (or fails) a chance of `below` in `modulo`.
unsigned SeedWhere(bool passes, int below, int modulo, unsigned from = 1) {
    // The loop has no upper bound and ends only when a seed fits. With 2 in 10, a draw ending in 0
    // or 1 passes. The search leaves the generator one draw past the returned seed, so a caller
    // must seed again before using it.
    for (unsigned seed = from;; ++seed) {
        platform::ShownDice::Seed(seed);
        if ((platform::ShownDice::Rand() % modulo < below) == passes) return seed;
    }
}

// Each code is played twice, once through a sprite and once by calling the manager directly, and
// the two records must be equal. This holds even where the manager picks a sound at random,
// because both runs start from the same seed.
TEST_F(VXSpriteSoundTest, EachCodeReachesItsOperation) {
    OpenView(art.primary);
    using Op = std::function<void(VXSoundManager&)>;
    const struct {
        int code;
        Op op;
        // Marks the codes for which the sprite spends one draw before it calls the manager; the
        // direct run must then skip that draw.
        bool chance = false;
    } rows[] = {
        {1, [](VXSoundManager& m) { m.PlayBowShots(); }},
        {2, [](VXSoundManager& m) { m.PlayArrowHits(); }},
        {3, [](VXSoundManager& m) { m.PlayBowShot(); }},
        {4, [](VXSoundManager& m) { m.PlayJavelinHits(); }},
        {5, [](VXSoundManager& m) { m.PlaySlingShot(); }},
        {6, [](VXSoundManager& m) { m.PlayStoneHits(); }},
        {7, [](VXSoundManager& m) { m.PlayBoltShot(); }},
        {8, [](VXSoundManager& m) { m.PlayBoltHits(); }},
        {9, [](VXSoundManager& m) { m.PlayUnitVoice(8); }},
        {10, [](VXSoundManager& m) { m.StartUnitLoop(8); }},
        {11, [](VXSoundManager& m) { m.StopUnitLoops(-1); }},
        {12, [](VXSoundManager& m) { m.PlaySplash(); }},
        {13, [](VXSoundManager& m) { m.StartSplashLoop(); }},
        {14, [](VXSoundManager&) {}},  // the splash loop is not running
        {15, [](VXSoundManager& m) { m.StartCombatLoop(8, 2); }},
        {16, [](VXSoundManager& m) { m.StopCombatLoops(-1); }},
        {17, [](VXSoundManager&) {}},
        {18, [](VXSoundManager& m) { m.StartElephantLoop(); }},
        {19, [](VXSoundManager&) {}},
        {20, [](VXSoundManager& m) { m.PlayElephantHitsA(); }, true},
        {21, [](VXSoundManager& m) { m.PlayElephantHitsB(); }, true},
        {22, [](VXSoundManager& m) { m.PlayHorseClashA(); }, true},
        {23, [](VXSoundManager& m) { m.PlayHorseClashB(); }, true},
        {24, [](VXSoundManager& m) { m.PlayCheer(); }, true},
        {0, [](VXSoundManager&) {}},
        {25, [](VXSoundManager&) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // Fresh managers for each row keep handles and records from carrying over between codes.
        RecordingSoundManager viaSprite, direct;
        InitSpriteSoundEvents(&viaSprite);
        // A new sprite holds no loop, which is why the rows for codes 11 and 16 expect a handle of
        // -1.
        auto sprite = MakeSprite();
        // A chance row needs a seed whose first draw passes: below 4 in 100 for code 24, below 2
        // in 10 for the others. The remaining rows can use any seed, as long as both runs share
        // it.
        const unsigned seed =
            row.chance ? SeedWhere(true, row.code == 24 ? 4 : 2, row.code == 24 ? 100 : 10) : 7;
        // A sprite draws its chance and the manager's picks from the shown generator, and leaves the rules'
        // dice alone.
        crt::srand(99);
        // Notes the first number after this seed. The generator is then seeded again, so a single
        // draw by the sprite would shift the sequence and fail the check below.
        const int die = crt::rand();
        crt::srand(99);
        platform::ShownDice::Seed(seed);
        // The 8 and 2 are the arguments that the voice, unit loop and combat loop rows expect to
        // see passed on.
        Sound(*sprite, static_cast<SOUND_EVENT>(row.code), 8, 2);
        EXPECT_EQ(crt::rand(), die) << "the rules' next die";
        platform::ShownDice::Seed(seed);
        // Drops the draw the sprite spent on its chance, so the direct call makes its picks from
        // the same point in the sequence.
        if (row.chance) platform::ShownDice::Rand();
        row.op(direct);
        EXPECT_EQ(viaSprite.Take(), direct.Take());
    }
}

TEST_F(VXSpriteSoundTest, TheChanceCodesSoundByTheDrawAndOnlyTheCommonOnesOnEverySprite) {
    OpenView(art.primary);
    const struct {
        int code;
        int below, modulo;
        bool common;
    } rows[] = {
        {20, 2, 10, true}, {21, 2, 10, false}, {22, 2, 10, true}, {23, 2, 10, false}, {24, 4, 100, false}};
    for (const auto& row : rows)
        for (bool all : {true, false})
            for (bool passes : {true, false}) {
                SCOPED_TRACE(std::to_string(row.code) + (all ? " all sounds" : " one of many") +
                             (passes ? " draw passes" : " draw fails"));
                auto sprite = MakeSprite(0, all);
                // Seeding again with the result puts the passing or failing draw first in line for
                // the sprite.
                platform::ShownDice::Seed(SeedWhere(passes, row.below, row.modulo));
                Sound(*sprite, static_cast<SOUND_EVENT>(row.code));
                // A passing draw is not enough for a sprite of many: code 20 then gives one call,
                // code 21 none.
                EXPECT_EQ(sounds.Take().size(), passes && (all || row.common) ? 1u : 0u);
            }
    // A sprite of many dispatches only the common codes: a shot is its all-sounds sprite's.
    auto many = MakeSprite(0, false);
    Sound(*many, SOUND_BOW_SHOTS);
    Sound(*many, SOUND_SPLASH);
    // Stops the test here if nothing was recorded, since the next line reads the first entry.
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.Take()[0].substr(0, 11), "once splash");
}

TEST_F(VXSpriteSoundTest, OnlyTheViewedLayersSpritesAreHeard) {
    const struct {
        const char* name;
        bool primaryOpen, reversedOpen, spriteReversed, heard;
    } cases[] = {
        {"no map view", false, false, false, false},
        {"primary view, primary sprite", true, false, false, true},
        {"primary view, reversed sprite", true, false, true, false},
        {"reversed view, reversed sprite", false, true, true, true},
        {"reversed view, primary sprite", false, true, false, false},
        {"both views, primary sprite", true, true, false, true},
        {"both views, reversed sprite", true, true, true, false},
    };
    // The layers are shared by all cases, so both are closed before each case opens its own views.
    // With both open, the primary layer is the one heard.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        art.primary.CloseGame();
        art.reversedView.CloseGame();
        if (c.primaryOpen) OpenView(art.primary);
        if (c.reversedOpen) OpenView(art.reversedView);
        auto sprite = MakeSprite(c.spriteReversed ? 1 : 0);
        Sound(*sprite, SOUND_BOW_SHOT);
        EXPECT_EQ(sounds.Take().size(), c.heard ? 1u : 0u);
    }
}

TEST_F(VXSpriteSoundTest, AnEventSoundsOnceAndNotWhileNoViewIsOpen) {
    auto sprite = MakeSprite();
    // A wait of 300 ms that carries a shot: it runs for several ticks.
    sprite->PostEvent(
        SpriteEvent(1203, Point4D(0, 0, 0, 300), List<Bitmap*>(), -1, kEventWait, 0,
                    new Container<VXSpriteEvent>(VXSpriteEvent(SoundEvent(SOUND_SLING_SHOT, 0, 0)))));
    // This test passes its own times instead of using `Sound`, because it needs several ticks
    // inside one event.
    sprite->UpdateAtZooms(1000);
    EXPECT_EQ(sounds.Take(), Calls{}) << "unheard, the code waits";
    OpenView(art.primary);
    sprite->UpdateAtZooms(1100);
    // Still within the 300 ms wait, so a code that was not marked as played would sound a second
    // time here.
    sprite->UpdateAtZooms(1200);
    EXPECT_EQ(sounds.Take(), Calls{"once sling.wav"}) << "once, on the first tick it is heard";
    // By 1400 the wait has run out, so the shot added next is a separate event. The record taken
    // below also covers this tick and must hold just that one shot.
    sprite->UpdateAtZooms(1400);
    sprite->AddSoundEvent(SOUND_SLING_SHOT, 0, 0);
    sprite->UpdateAtZooms(1500);
    sprite->UpdateAtZooms(1600);
    EXPECT_EQ(sounds.Take(), Calls{"once sling.wav"}) << "the next event sounds again";
}

TEST_F(VXSpriteSoundTest, ALoopsHandleGoesFromItsStartToItsStop) {
    OpenView(art.primary);
    auto sprite = MakeSprite();
    Sound(*sprite, SOUND_START_UNIT_LOOP, 1);
    // The number after "play" is the loop's handle, and the stop below must name the same one.
    EXPECT_EQ(sounds.Take().back(), "play 0");
    Sound(*sprite, SOUND_STOP_UNIT_LOOPS);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 0", "stop 0"}));
    Sound(*sprite, SOUND_STOP_UNIT_LOOPS);
    EXPECT_EQ(sounds.Take(), Calls{}) << "the handle went with the first stop";

    Sound(*sprite, SOUND_START_ELEPHANT_LOOP);
    // Discards the start calls so that the check below sees only the stop. The new loop has handle
    // 1, as numbering goes on after the first.
    sounds.Take();
    Sound(*sprite, SOUND_STOP_LOOP);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 1", "stop 1"}));
}

TEST_F(VXSpriteSoundTest, AHeldLoopIsStoppedByItsStopCodeWhoeverHearsTheSprite) {
    OpenView(art.primary);
    auto sprite = MakeSprite();
    Sound(*sprite, SOUND_START_COMBAT_LOOP, 0, 2);
    // Makes sure the sprite really holds loop 0 before the view closes; otherwise the final check
    // would prove nothing.
    ASSERT_EQ(sounds.Take().back(), "play 0");
    // The view closes: the loop the sprite started must still end.
    art.primary.CloseGame();
    auto other = MakeSprite(0, false);
    Sound(*other, SOUND_STOP_COMBAT_LOOPS);
    EXPECT_EQ(sounds.Take(), Calls{}) << "a sprite without a loop stays unheard";
    Sound(*sprite, SOUND_STOP_COMBAT_LOOPS);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 0", "stop 0"}));
}

TEST_F(VXSpriteSoundTest, ASecondStartStopsTheLoopTheSpriteHolds) {
    OpenView(art.primary);
    auto sprite = MakeSprite();
    Sound(*sprite, SOUND_START_COMBAT_LOOP, 0, 2);
    sounds.Take();
    Sound(*sprite, SOUND_START_COMBAT_LOOP, 0, 2);
    const Calls second = sounds.Take();
    // Guards the range below, which would run past the end of a shorter record.
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 3),
              (Calls{"delete 0", "stop 0", "new 1"}))
        << "the first loop stops, and the combat loop starts again";
    EXPECT_EQ(second.back(), "play 1");
    Sound(*sprite, SOUND_START_ELEPHANT_LOOP);
    // A loop of another kind also replaces the one held: a sprite keeps one handle at a time.
    EXPECT_EQ(sounds.Take().front(), "delete 1");
    Sound(*sprite, SOUND_STOP_LOOP);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 2", "stop 2"}));
}

TEST_F(VXSpriteSoundTest, WithoutASoundManagerTheCodesPlayNothing) {
    EXPECT_EQ(SpriteSoundManager(), &sounds);
    InitSpriteSoundEvents(nullptr);
    EXPECT_EQ(SpriteSoundManager(), nullptr);
    // With a view open and all sounds enabled, the silence can only come from the missing manager.
    OpenView(art.primary);
    auto sprite = MakeSprite();
    // Covers a loop start, a one-off sound and a loop stop, each of which must get through without
    // a manager to call.
    for (SOUND_EVENT code : {SOUND_START_UNIT_LOOP, SOUND_BOW_SHOTS, SOUND_STOP_UNIT_LOOPS})
        Sound(*sprite, code);
    EXPECT_EQ(sounds.Take(), Calls{});
}

}  // namespace
