// The game's sound manager heard through a recording stand-in for the framework's group operations: the
// groups, waves, classes and loop, random and pause settings of each effect, loop and ambient operation;
// and over the headless device, the class volumes that the volume setting gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/presentation/VXSoundManager.h"
#include "platform/core/random.h"
#include "platform/core/testing.h"
#include "platform/display/mixer.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/sound/Waves.h"

namespace {

using Calls = std::vector<std::string>;

// Records every group and class operation instead of making a sound; groups are numbered from 0.
class RecordingSoundManager : public VXSoundManager {
  public:
    std::optional<int16_t> NewGroup() override {
        if (full) return std::nullopt;
        calls.push_back("new " + std::to_string(next));
        return next++;
    }
    void AddWave(int16_t n, const std::string& fileName, int16_t pathKind) override {
        calls.push_back("wave " + std::to_string(n) + " " + fileName + " " + std::to_string(pathKind));
    }
    void StopGroup(int16_t n) override { Record("stop", n); }
    void SetLoop(int16_t n, int16_t on) override { Record("loop", n, on); }
    void SetRandom(int16_t n, int16_t on) override { Record("random", n, on); }
    bool SetDelay(int16_t n, int16_t on, int16_t shortest, int16_t longest) override {
        Record("delay", n, on, shortest, longest);
        return true;
    }
    void SetDeleteWhenDone(int16_t n) override { Record("delete", n); }
    void PlayGroup(int16_t n) override { Record("play", n); }
    void RewindGroup(int16_t n) override { Record("rewind", n); }
    void PlayWave(const std::string& fileName) override { calls.push_back("once " + fileName); }
    bool GroupInUseHolds(const std::string& text) override { return playing.count(text) != 0; }
    void SetClassVolume(int16_t soundClass, int16_t volume) override { Record("volume", soundClass, volume); }
    void SetClassOn(int16_t soundClass, int16_t on) override { Record("on", soundClass, on); }
    void SetGroupClass(int16_t n, int16_t soundClass) override { Record("class", n, soundClass); }
    bool SoundAvailable() const override { return available; }
    bool TakeUpSound() override {
        calls.push_back("take up");
        return available = true;
    }
    void ReleaseSound() override {
        calls.push_back("release");
        available = false;
        next = 0;
    }
    void StopAllGroups() override { calls.push_back("stop all"); }

    // The calls since the last look, cleared.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;
    std::set<std::string> playing;
    bool full = false;
    bool available = true;
    int16_t next = 0;

  private:
    template <class... Values>
    void Record(const char* what, Values... values) {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }
};

// The index the run-time generator gives for a list of n after seeding with `seed`, drawn `skip` times first.
int Draw(unsigned seed, int n, int skip = 0) {
    crt::srand(seed);
    for (int i = 0; i < skip; ++i) crt::rand();
    const int index = crt::rand() % n;
    crt::srand(seed);
    return index;
}

// Seeds the generator so that its first draw picks index i of n.
unsigned SeedPicking(int i, int n) {
    unsigned seed = 1;
    while (Draw(seed, n) != i) ++seed;
    return seed;
}

class VXSoundManagerTest : public ::testing::Test {
  protected:
    RecordingSoundManager sounds;
};

struct EffectCase {
    const char* name;
    void (VXSoundManager::*play)();
    std::vector<std::string> waves;
    bool skipWhilePlaying;
};

class EffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTest, PlaysOneWaveOfItsListAndSkipsOnlyWhereTheWaveStillPlays) {
    const EffectCase& c = GetParam();
    const int n = static_cast<int>(c.waves.size());
    for (int i = 0; i < n; ++i) {
        RecordingSoundManager sounds;
        const unsigned s = SeedPicking(i, n);
        (sounds.*c.play)();
        const std::string wave = c.waves[static_cast<std::size_t>(i)];
        EXPECT_EQ(sounds.Take(), Calls{"once " + wave});

        sounds.playing = {"other.wav"};
        crt::srand(s);
        (sounds.*c.play)();
        EXPECT_EQ(sounds.Take(), Calls{"once " + wave}) << "another wave playing";
        sounds.playing = {wave};
        crt::srand(s);
        (sounds.*c.play)();
        EXPECT_EQ(sounds.Take(), c.skipWhilePlaying ? Calls{} : Calls{"once " + wave});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EffectTest,
    ::testing::Values(
        EffectCase{"BowShots", &VXSoundManager::PlayBowShots, {"bowshot.wav", "bowshot1.wav"}, true},
        EffectCase{"ArrowHits",
                   &VXSoundManager::PlayArrowHits,
                   {"arohitsa.wav", "arohitsb.wav", "arohitsc.wav"},
                   true},
        EffectCase{"BowShot", &VXSoundManager::PlayBowShot, {"bowshot.wav"}, true},
        EffectCase{"JavelinHits",
                   &VXSoundManager::PlayJavelinHits,
                   {"javhits3.wav", "javhits4.wav", "javhits5.wav"},
                   true},
        EffectCase{"SlingShot", &VXSoundManager::PlaySlingShot, {"sling.wav"}, true},
        EffectCase{
            "StoneHits", &VXSoundManager::PlayStoneHits, {"rokhit1.wav", "rokhit2.wav", "rokhit3.wav"}, true},
        EffectCase{"BoltShot", &VXSoundManager::PlayBoltShot, {"oxybeles.wav"}, true},
        EffectCase{
            "BoltHits", &VXSoundManager::PlayBoltHits, {"oxyhit.wav", "oxyhit1.wav", "oxyhit2.wav"}, true},
        EffectCase{"Splash", &VXSoundManager::PlaySplash, {"splasha.wav", "splashb.wav"}, false},
        EffectCase{"ElephantHitsA",
                   &VXSoundManager::PlayElephantHitsA,
                   {"elefhit.wav", "elefhit2.wav", "elefhit3.wav"},
                   false},
        EffectCase{"ElephantHitsB",
                   &VXSoundManager::PlayElephantHitsB,
                   {"elefhit.wav", "elefhit2.wav", "elefhit3.wav"},
                   false},
        EffectCase{"HorseClashA",
                   &VXSoundManager::PlayHorseClashA,
                   {"horsbat.wav", "horsbat1.wav", "horsbat2.wav"},
                   false},
        EffectCase{"HorseClashB",
                   &VXSoundManager::PlayHorseClashB,
                   {"horsbat.wav", "horsbat1.wav", "horsbat2.wav"},
                   false},
        EffectCase{"Cheer", &VXSoundManager::PlayCheer, {"cheer.wav"}, false},
        EffectCase{"Blows", &VXSoundManager::PlayBlows, {"blows.wav"}, false},
        EffectCase{"Rally", &VXSoundManager::OnRallyUnit, {"rally.wav"}, false},
        EffectCase{"Restore", &VXSoundManager::OnRestoreCohesion, {"restore.wav"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VXSoundManagerTest, AUnitVoiceIsAHorsesOrAnElephantsByFigureType) {
    for (int16_t type = -1; type <= 16; ++type) {
        crt::srand(3);
        const int horse = crt::rand() % 8;
        crt::srand(3);
        const int elephant = crt::rand() % 6;
        crt::srand(3);
        sounds.PlayUnitVoice(type);
        const Calls heard = sounds.Take();
        const bool horseType = type == 4 || (type >= 6 && type <= 12);
        const bool elephantType = type == 5 || type == 13;
        const std::vector<std::string> elephants{"elef1.wav", "elef2.wav", "elef3.wav",
                                                 "elef4.wav", "elef5.wav", "elefblow.wav"};
        if (horseType)
            EXPECT_EQ(heard, Calls{"once hors" + std::to_string(horse + 1) + ".wav"}) << type;
        else if (elephantType)
            EXPECT_EQ(heard, Calls{"once " + elephants[static_cast<std::size_t>(elephant)]}) << type;
        else
            EXPECT_EQ(heard, Calls{}) << type;
    }
}

TEST_F(VXSoundManagerTest, TwoHorseTypesMovingMakeTwoLoopsAndOneVoiceBackground) {
    const int cavalry = Draw(11, 4);
    const int16_t first = sounds.StartUnitLoop(8);
    const std::vector<std::string> cav{"cavlup1.wav", "cavlup2.wav", "cavlup3.wav", "cavlup4.wav"};
    Calls expected{"new 0"};
    for (int i = 1; i <= 8; ++i) expected.push_back("wave 0 hors" + std::to_string(i) + ".wav 3");
    for (const char* line : {"loop 0 1", "random 0 1", "delay 0 1 100 2000", "play 0", "new 1"})
        expected.push_back(line);
    expected.push_back("wave 1 " + cav[static_cast<std::size_t>(cavalry)] + " 3");
    expected.push_back("loop 1 1");
    expected.push_back("play 1");
    EXPECT_EQ(sounds.Take(), expected);
    EXPECT_EQ(first, 1);

    const int heavy = Draw(12, 4);
    const std::vector<std::string> hcav{"hcav1.wav", "hcav2.wav", "hcav3.wav", "hcav1.wav"};
    EXPECT_EQ(sounds.StartUnitLoop(9), 2);
    EXPECT_EQ(sounds.Take(), (Calls{"new 2", "wave 2 " + hcav[static_cast<std::size_t>(heavy)] + " 3",
                                    "loop 2 1", "play 2"}))
        << "the horse voices already run";

    sounds.StartSplashLoop();
    sounds.Take();
    sounds.StopUnitLoops(first);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 0", "stop 0", "delete 1", "stop 1", "delete 3", "stop 3"}))
        << "the background, the given loop and the splash loop";
    EXPECT_EQ(sounds.SplashLoop(), -1);

    sounds.StartUnitLoop(9);
    EXPECT_EQ(sounds.Take().at(1), "wave 4 hors1.wav 3") << "the voices come back after the stop";
}

TEST_F(VXSoundManagerTest, MovementWavesFollowTheFigureType) {
    const std::vector<std::pair<int16_t, std::vector<std::string>>> rows{
        {0, {"lilup2.wav", "lilup3.wav", "lilup4.wav", "lilup5.wav"}},
        {15, {"lilup2.wav", "lilup3.wav", "lilup4.wav", "lilup5.wav"}},
        {1, {"milup1.wav", "milup2.wav", "milup1.wav", "milup2.wav"}},
        {3, {"hilup1.wav", "hilup2.wav", "hilup3.wav", "hilup4.wav"}},
        {4, {"horslup2.wav", "horslup3.wav", "horslup4.wav", "horslup3.wav"}},
        {13, {"eleflup1.wav", "eleflup2.wav", "eleflup3.wav", "eleflup1.wav"}},
        {7, {"charlup1.wav", "charlup2.wav", "charlup3.wav", "charlup1.wav"}},
        {12, {"hcav1.wav", "hcav2.wav", "hcav3.wav", "hcav1.wav"}},
        {14, {"oxymove.wav", "oxymove.wav", "oxymove.wav", "oxymove.wav"}}};
    for (const auto& [type, waves] : rows) {
        RecordingSoundManager fresh;
        fresh.playing.clear();
        const bool voices = type == 4 || type == 7 || type == 12 || type == 13;
        const int index = Draw(5, 4);
        fresh.StartUnitLoop(type);
        const Calls heard = fresh.Take();
        ASSERT_FALSE(heard.empty());
        const std::string movement = heard[voices ? heard.size() - 3 : 1];
        EXPECT_EQ(movement, "wave " + std::to_string(voices ? 1 : 0) + " " +
                                waves[static_cast<std::size_t>(index)] + " 3")
            << type;
    }
}

TEST_F(VXSoundManagerTest, OneCombatLoopRunsAtATime) {
    const int sword = Draw(4, 5);
    const std::vector<std::string> swords{"sordlup2.wav", "sordlup3.wav", "sordlup1.wav", "sordlup4.wav",
                                          "sordlup5.wav"};
    EXPECT_EQ(sounds.StartCombatLoop(14, 2), 1);
    EXPECT_EQ(
        sounds.Take(),
        (Calls{"new 0", "wave 0 oxysmash.wav 3", "loop 0 1", "random 0 1", "delay 0 1 100 2000", "play 0",
               "new 1", "wave 1 " + swords[static_cast<std::size_t>(sword)] + " 3", "loop 1 1", "play 1"}));
    EXPECT_EQ(sounds.StartCombatLoop(8, 1), -1);
    EXPECT_EQ(sounds.Take(),
              (Calls{"new 2", "wave 2 horsbat.wav 3", "wave 2 horsbat1.wav 3", "wave 2 horsbat2.wav 3",
                     "loop 2 1", "random 2 1", "delay 2 1 100 2000", "play 2"}))
        << "its clash background still starts";
    EXPECT_EQ(sounds.StartCombatLoop(9, 1), -1);
    EXPECT_EQ(sounds.Take(), Calls{}) << "one horse-clash background";

    sounds.StopCombatLoops(1);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 2", "stop 2", "delete 0", "stop 0", "delete 1", "stop 1"}));
    const int shock = Draw(6, 6);
    EXPECT_EQ(sounds.StartCombatLoop(0, 0), 3);
    EXPECT_EQ(sounds.Take(), (Calls{"new 3", "wave 3 shoklup" + std::to_string(shock + 1) + ".wav 3",
                                    "loop 3 1", "play 3"}));
}

TEST_F(VXSoundManagerTest, WithoutAGroupLoopsReturnNoHandleAndAmbientSlotsStay) {
    sounds.full = true;
    EXPECT_EQ(sounds.StartUnitLoop(8), -1);
    EXPECT_EQ(sounds.StartCombatLoop(5, 2), -1);
    EXPECT_EQ(sounds.StartElephantLoop(), -1);
    EXPECT_EQ(sounds.StartBackgroundLoop({"cheer.wav"}), -1);
    sounds.StartSplashLoop();
    sounds.StartRiver();
    EXPECT_EQ(sounds.Take(), Calls{});
    EXPECT_EQ(sounds.SplashLoop(), -1);
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kRiver), -1);
}

TEST_F(VXSoundManagerTest, AFigureTypeOutsideTheTableIsRefusedWithoutASound) {
    platform::TestPlatform platform;
    const int16_t types[] = {-1, 16, 32767};
    for (int i = 0; i < 2 * 3; ++i) platform.ScriptMessageBox(IDNO);
    for (int16_t type : types) {
        EXPECT_EQ(sounds.StartUnitLoop(type), -1);
        EXPECT_EQ(sounds.StartCombatLoop(type, 2), -1);
    }
    EXPECT_EQ(sounds.Take(), Calls{});
    ASSERT_EQ(platform.MessageBoxes().size(), 6u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "No figure sound type -1  Abort?");
}

TEST_F(VXSoundManagerTest, TheElephantLoopTakesOneOfTwoTriplesByParity) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
        RecordingSoundManager fresh;
        const bool even = Draw(seed, 2) == 0;
        EXPECT_EQ(fresh.StartElephantLoop(), 0);
        const Calls triple = even
                                 ? Calls{"wave 0 elef1.wav 3", "wave 0 elef2.wav 3", "wave 0 elef5.wav 3"}
                                 : Calls{"wave 0 elef4.wav 3", "wave 0 elefblow.wav 3", "wave 0 elef3.wav 3"};
        Calls expected{"new 0"};
        expected.insert(expected.end(), triple.begin(), triple.end());
        for (const char* line : {"random 0 1", "loop 0 1", "play 0"}) expected.push_back(line);
        EXPECT_EQ(fresh.Take(), expected);
        fresh.StopLoop(-1);
        fresh.StopLoop(0);
        EXPECT_EQ(fresh.Take(), (Calls{"delete 0", "stop 0"}));
    }
}

TEST_F(VXSoundManagerTest, OneSplashLoopServesEverySprite) {
    const int splash = Draw(9, 5);
    const std::vector<std::string> splashes{"splash.wav", "splash1.wav", "splash2.wav", "splash3.wav",
                                            "splash4.wav"};
    sounds.StartSplashLoop();
    sounds.StartSplashLoop();
    EXPECT_EQ(sounds.Take(), (Calls{"new 0", "wave 0 " + splashes[static_cast<std::size_t>(splash)] + " 3",
                                    "loop 0 1", "play 0"}));
    sounds.StopSplashLoop();
    sounds.StopSplashLoop();
    EXPECT_EQ(sounds.Take(), (Calls{"delete 0", "stop 0"}));
}

TEST_F(VXSoundManagerTest, AnAmbientLoopWaitsForAmbientSoundAndStopsAndRewindsWhenItGoesOff) {
    const int river = Draw(2, 3);
    sounds.StartRiver();
    EXPECT_EQ(
        sounds.Take(),
        (Calls{"new 0", "class 0 2",
               "wave 0 river" + (river == 0 ? std::string() : std::to_string(river)) + ".wav 3", "loop 0 1"}))
        << "made but not played while ambient sound is off";
    sounds.StartOcean();
    sounds.Take();
    sounds.OnAmbientSoundOn(1);
    EXPECT_EQ(sounds.Take(), (Calls{"play 0", "play 1", "on 2 1"}));
    sounds.OnAmbientSoundOn(5);
    EXPECT_EQ(sounds.Take(), (Calls{"on 2 1"}));
    sounds.StartSplashLoop();
    sounds.Take();
    sounds.OnAmbientSoundOn(0);
    EXPECT_EQ(sounds.Take(), (Calls{"stop 0", "rewind 0", "stop 1", "rewind 1", "on 2 0"}))
        << "not the splash loop";

    sounds.StopAllAmbient();
    EXPECT_EQ(sounds.Take(), (Calls{"stop 0", "stop 1"}));
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kRiver), 0) << "the slot keeps its group";
    sounds.OnAmbientStart();
    sounds.StopAmbient();
    EXPECT_EQ(sounds.Take(), Calls{});
}

TEST_F(VXSoundManagerTest, AnAmbientStartDeletesTheGroupItReplaces) {
    sounds.OnAmbientSoundOn(1);
    sounds.StartWind();
    sounds.Take();
    crt::srand(1);
    sounds.StartWind();
    const Calls heard = sounds.Take();
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 4),
              (Calls{"new 1", "class 1 2", "delete 0", "stop 0"}));
    EXPECT_EQ(heard.back(), "play 1");
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kWind), 1);
    sounds.StopWind();
    EXPECT_EQ(sounds.Take(), Calls{"stop 1"});
}

TEST_F(VXSoundManagerTest, TheSoundSettingsReachTheirClasses) {
    sounds.OnSoundVolume(400);
    sounds.OnSoundVolume(-32768);
    sounds.OnSoundOn(0);
    EXPECT_EQ(sounds.Take(),
              (Calls{"volume 0 400", "volume 2 -100", "volume 0 -32768", "volume 2 -32768", "on 0 0"}));
}

TEST_F(VXSoundManagerTest, ReleasingSoundForgetsEveryGroupNumber) {
    sounds.OnAmbientSoundOn(1);
    sounds.StartRiver();
    sounds.StartSplashLoop();
    sounds.StartUnitLoop(5);
    const int16_t combat = sounds.StartCombatLoop(5, 2);
    ASSERT_NE(combat, -1);
    sounds.OnCloseGame();
    sounds.Take();
    sounds.OnReleaseDirectSound();
    sounds.OnReleaseDirectSound();
    sounds.OnCloseGame();
    EXPECT_EQ(sounds.Take(), Calls{"release"}) << "released once, nothing to stop without sound";
    sounds.OnInitDirectSound();
    sounds.OnInitDirectSound();
    EXPECT_EQ(sounds.Take(), Calls{"take up"});

    // The old numbers now name the groups of the new numbering: none of them may be stopped.
    sounds.StopAllAmbient();
    sounds.StopSplashLoop();
    sounds.StopUnitLoops(-1);
    sounds.StopCombatLoops(-1);
    EXPECT_EQ(sounds.Take(), Calls{});
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kRiver), -1);
    EXPECT_EQ(sounds.StartCombatLoop(5, 2), 1) << "the combat loop and its background start afresh";
    sounds.OnCloseGame();
    EXPECT_EQ(sounds.Take().back(), "stop all");
}

// Over the headless device, the framework turns the volumes into attenuation.
TEST(VXSoundManagerDevice, SoundVolume400SilencesTheAmbientClassAndReleasedNumbersAreFree) {
    sound_test::SoundFolder folder;
    fixtures::AppFixture fixture(folder.Path());
    platform::TestSound sound;
    VXSoundManager manager;
    manager.AttachToBus(&fixture.app);
    ASSERT_EQ(manager.ClassCount(), 3);
    manager.OnSoundVolume(400);
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kEffectClass), SoundManager::VolumeToMillibels(400));
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kAmbientClass), -10000);
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kMusicClass), 0);

    manager.StartOcean();
    manager.OnReleaseDirectSound();
    EXPECT_FALSE(manager.SoundAvailable());
    EXPECT_EQ(manager.StartElephantLoop(), -1);
    manager.OnInitDirectSound();
    ASSERT_TRUE(manager.SoundAvailable());
    EXPECT_EQ(manager.StartElephantLoop(), 0) << "the released group's number is free again";
    manager.DetachFromBus();
}

}  // namespace
