// The game's sound manager heard through a recording stand-in for the framework's group operations: the
// groups, waves, classes and loop, random and pause settings of each effect, loop and ambient operation;
// and over the headless device, the class volumes that the volume setting gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/bus/Payload.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXSoundManager.h"
#include "platform/core/random.h"
#include "platform/core/testing.h"
#include "platform/display/mixer.h"
#include "platform/display/sdlaudio.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/sound/Waves.h"
#include "tests/game/presentation/RecordingSound.h"
#include "tests/tools/vxsound/GameWaves.h"

namespace {

using sound_test::Calls;
using sound_test::RecordingSoundManager;

// Stands in for the disc's device and the auxiliary devices: records every command and answers a track's
// length as (track) minutes, (10 + track) seconds and 40 frames. Device 0 is the disc's volume, 1 a line
// input, 2 answers no capabilities.
class FakeDisc : public MusicDevices {
  public:
    // The id a successful open hands out. It differs from 0, which the manager passes when opening
    // and reports from DiscDevice when it holds no device.
    static constexpr MCIDEVICEID kId = 7;

    // Turns each command into one line of text, fills in what the caller reads back, and records
    // the line before deciding whether the command fails. A failing command therefore still shows
    // in the record, which lets tests see the last command before the manager gave up.
    MCIERROR SendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) override {
        const std::string id = std::to_string(device);
        std::string line;
        switch (message) {
            case MCI_OPEN: {
                auto* open = reinterpret_cast<MCI_OPEN_PARMS*>(params);
                line = "open " + id + " " + open->lpstrDeviceType +
                       ((flags & MCI_OPEN_TYPE) != 0 ? " type" : "");
                // A failing open leaves the caller's device id as it was, so the manager cannot
                // pick up a usable id from it.
                if (!failing.count("open")) open->wDeviceID = kId;
                break;
            }
            case MCI_SET:
                line = "set " + id +
                       (reinterpret_cast<MCI_SET_PARMS*>(params)->dwTimeFormat == MCI_FORMAT_TMSF ? " tmsf"
                                                                                                  : " ?");
                break;
            // The query must ask for the length of one track, so both the item and the track flag
            // are checked here, where a wrong flag would otherwise still get a plausible answer.
            case MCI_STATUS: {
                auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(params);
                line = "status " + id + " length of " + std::to_string(status->dwTrack);
                EXPECT_EQ(flags, static_cast<DWORD_PTR>(MCI_STATUS_ITEM | MCI_TRACK));
                EXPECT_EQ(status->dwItem, static_cast<DWORD>(MCI_STATUS_LENGTH));
                const DWORD t = status->dwTrack;
                // Minutes go in the low byte, seconds in the next and frames in the third. Track 3
                // gives 3 | 13 << 8 | 40 << 16, which is 3:13:40. As the length depends on the
                // track, a length taken from the wrong track shows in the play command.
                status->dwReturn = t | (10 + t) << 8 | 40u << 16;
                break;
            }
            case MCI_PLAY: {
                const auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(params);
                // A play command must carry both ends; without the end flag the disc would run on
                // into the next track.
                EXPECT_EQ(flags & (MCI_FROM | MCI_TO), static_cast<DWORD_PTR>(MCI_FROM | MCI_TO));
                line = "play " + id + " " + Tmsf(play->dwFrom) + "-" + Tmsf(play->dwTo) +
                       ((flags & MCI_NOTIFY) != 0 ? " notify" : "");
                break;
            }
            case MCI_STOP:
                line = "stop " + id;
                break;
            case MCI_CLOSE:
                line = "close " + id;
                break;
            default:
                line = "command " + std::to_string(message);
        }
        calls.push_back(line);
        // The line's first word is the command's name, so "play 7 3:00:00:00-3:03:13:00" fails
        // when failing holds "play".
        return failing.count(line.substr(0, line.find(' '))) != 0 ? MCIERR_HARDWARE : 0;
    }
    UINT AuxCount() override { return 3; }
    MMRESULT AuxCaps(UINT device, AUXCAPSA& caps) override {
        if (device == 2) return MMSYSERR_BADDEVICEID;
        // Device 0 alone reports itself as disc audio, so a volume line for device 1 or 2 would
        // mean that the manager did not look at the capabilities.
        caps.wTechnology = device == 0 ? AUXCAPS_CDAUDIO : AUXCAPS_AUXIN;
        return MMSYSERR_NOERROR;
    }
    MMRESULT AuxSetVolume(UINT device, DWORD volume) override {
        char text[32];
        // The low word is the left channel's volume and the high word the right's; they are
        // written apart so that a test sees a channel left out.
        std::snprintf(text, sizeof text, "volume %u %u %u", device, volume & 0xFFFF, volume >> 16);
        calls.push_back(text);
        return MMSYSERR_NOERROR;
    }

    // Unpacks a position of track, minute, second and frame, one byte each from the lowest up,
    // into the form that PlayTrack builds by hand.
    static std::string Tmsf(DWORD t) {
        char text[32];
        std::snprintf(text, sizeof text, "%u:%02u:%02u:%02u", MCI_TMSF_TRACK(t), MCI_TMSF_MINUTE(t),
                      MCI_TMSF_SECOND(t), MCI_TMSF_FRAME(t));
        return text;
    }
    // Hands over the record and empties it, so each expectation covers just the commands since the
    // last Take.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;
    std::set<std::string> failing;  // the commands that fail, by their first word
};

// The disc's commands to play track t to a second before its end, with or without notification.
Calls PlayTrack(int t, bool notify) {
    // The end keeps the length's minutes and seconds and drops its frames: track 3 is 3:13:40 long
    // and is played to 3:03:13:00, where the leading 3 is the track.
    char to[32];
    std::snprintf(to, sizeof to, "%d:%02d:%02d:00", t, t, 10 + t);
    // The order is part of the expectation: the disc is stopped first, then the length is asked,
    // because the play command needs it for its end.
    return {"stop 7", "status 7 length of " + std::to_string(t),
            "play 7 " + std::to_string(t) + ":00:00:00-" + to + (notify ? " notify" : "")};
}

// The index the shown generator gives for a list of n after seeding with `seed`, drawn `skip` times first.
int Draw(unsigned seed, int n, int skip = 0) {
    // Foretells a choice by making it first. The generator is seeded again before returning, so
    // the manager's next draw repeats the one made here. This holds only while nothing else draws
    // in between, and n must be above zero.
    platform::ShownDice::Seed(seed);
    for (int i = 0; i < skip; ++i) platform::ShownDice::Rand();
    const int index = platform::ShownDice::Rand() % n;
    platform::ShownDice::Seed(seed);
    return index;
}

// Seeds the generator so that its first draw picks index i of n.
unsigned SeedPicking(int i, int n) {
    // Tries seeds from 1 upwards until one picks i, so i must lie in 0 to n - 1 or the search
    // cannot end. Draw seeds again on its way out, which leaves the generator ready with the seed
    // that was found.
    unsigned seed = 1;
    while (Draw(seed, n) != i) ++seed;
    return seed;
}

class VXSoundManagerTest : public ::testing::Test {
  protected:
    // Made afresh for each test, so group numbers start at 0 and the exact numbers in the
    // expectations hold.
    RecordingSoundManager sounds;
};

struct EffectCase {
    const char* name;
    void (VXSoundManager::*play)();
    std::vector<std::string> waves;
    // True where the effect is dropped if the wave it picked is already playing; false where the
    // wave is started once more on top.
    bool skipWhilePlaying;
};

class EffectTest : public ::testing::TestWithParam<EffectCase> {};

// Goes through a list wave by wave and plays the effect three times for each: with nothing
// playing, with another wave playing and with the picked wave itself playing. Only the third may
// be silent, and only for effects marked so.
TEST_P(EffectTest, PlaysOneWaveOfItsListAndSkipsOnlyWhereTheWaveStillPlays) {
    const EffectCase& c = GetParam();
    const int n = static_cast<int>(c.waves.size());
    for (int i = 0; i < n; ++i) {
        RecordingSoundManager sounds;
        // The first play needs no seeding of its own, as SeedPicking leaves the generator seeded
        // with s. Later plays seed again because each play has used up a draw.
        const unsigned s = SeedPicking(i, n);
        (sounds.*c.play)();
        const std::string wave = c.waves[static_cast<std::size_t>(i)];
        EXPECT_EQ(sounds.Take(), Calls{"once " + wave});

        sounds.playing = {"other.wav"};
        platform::ShownDice::Seed(s);
        (sounds.*c.play)();
        EXPECT_EQ(sounds.Take(), Calls{"once " + wave}) << "another wave playing";
        // Now the picked wave itself counts as playing, the one case in which the two kinds of
        // effect part ways.
        sounds.playing = {wave};
        platform::ShownDice::Seed(s);
        (sounds.*c.play)();
        EXPECT_EQ(sounds.Take(), c.skipWhilePlaying ? Calls{} : Calls{"once " + wave});
    }
}

// The order of names within a row matters: wave i is expected when the draw gives i, so a list
// reordered in the manager must be reordered here too. The shots and hits of missiles skip a wave
// that still sounds, while splashes, melee, cheers and the two unit orders do not.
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

// Runs from one below the figure types to one above them, so that the ends are covered as well: -1
// and 16 must be silent without harm, like the types that have no voice.
TEST_F(VXSoundManagerTest, AUnitVoiceIsAHorsesOrAnElephantsByFigureType) {
    for (int16_t type = -1; type <= 16; ++type) {
        // The same seed is set three times because a horse takes its voice from eight waves and an
        // elephant from six: one draw gives both possible indexes, and the manager must then start
        // from that same draw.
        platform::ShownDice::Seed(3);
        const int horse = platform::ShownDice::Rand() % 8;
        platform::ShownDice::Seed(3);
        const int elephant = platform::ShownDice::Rand() % 6;
        platform::ShownDice::Seed(3);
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

// The first horse type brings two groups: a shared background of horse voices, then the movement
// loop whose number is returned. A second horse type adds a movement loop but no second
// background.
TEST_F(VXSoundManagerTest, TwoHorseTypesMovingMakeTwoLoopsAndOneVoiceBackground) {
    // Starting the voices uses no draw, since all eight waves go into the group; the first draw
    // after the seed therefore picks the movement wave.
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
    // Three waves fill four places, so hcav1.wav comes up for index 0 and for index 3.
    const std::vector<std::string> hcav{"hcav1.wav", "hcav2.wav", "hcav3.wav", "hcav1.wav"};
    EXPECT_EQ(sounds.StartUnitLoop(9), 2);
    EXPECT_EQ(sounds.Take(), (Calls{"new 2", "wave 2 " + hcav[static_cast<std::size_t>(heavy)] + " 3",
                                    "loop 2 1", "play 2"}))
        << "the horse voices already run";

    sounds.StartSplashLoop();
    sounds.Take();
    // One loop's number is given, yet three groups end, because the voices and the splash loop are
    // shared and go with it. Group 2, the other type's movement loop, is not touched.
    sounds.StopUnitLoops(first);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 0", "stop 0", "delete 1", "stop 1", "delete 3", "stop 3"}))
        << "the background, the given loop and the splash loop";
    EXPECT_EQ(sounds.SplashLoop(), -1);

    sounds.StartUnitLoop(9);
    // Stopping the background also cleared its number, so the next horse gets new voices in group
    // 4 instead of counting on the deleted group 0.
    EXPECT_EQ(sounds.Take().at(1), "wave 4 hors1.wav 3") << "the voices come back after the stop";
}

// Rows have four names to match a draw modulo 4; types with fewer waves repeat some. Type 13, with
// three waves, gives eleflup1.wav for draws 0 and 3.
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
        // These types start their voices first, as group 0, which pushes the movement loop to
        // group 1.
        const bool voices = type == 4 || type == 7 || type == 12 || type == 13;
        const int index = Draw(5, 4);
        fresh.StartUnitLoop(type);
        const Calls heard = fresh.Take();
        ASSERT_FALSE(heard.empty());
        // A movement loop ends the record with its wave, loop and play lines, so behind voices the
        // wave is third from the end. Without voices it directly follows "new 0".
        const std::string movement = heard[voices ? heard.size() - 3 : 1];
        EXPECT_EQ(movement, "wave " + std::to_string(voices ? 1 : 0) + " " +
                                waves[static_cast<std::size_t>(index)] + " 3")
            << type;
    }
}

// Two things start here under different rules. The combat loop is one for the whole battle, and a
// second request gets -1. The background that goes with the figure type starts even when the loop
// is refused, but once only, so two horse types share one.
TEST_F(VXSoundManagerTest, OneCombatLoopRunsAtATime) {
    const int sword = Draw(4, 5);
    const std::vector<std::string> swords{"sordlup2.wav", "sordlup3.wav", "sordlup1.wav", "sordlup4.wav",
                                          "sordlup5.wav"};
    // The returned number is that of the combat loop, group 1, and not of the background made just
    // before it as group 0.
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
    // Type 9 shares the horse clash already begun by type 8, and the combat loop is taken, so
    // nothing at all is started.
    EXPECT_EQ(sounds.StartCombatLoop(9, 1), -1);
    EXPECT_EQ(sounds.Take(), Calls{}) << "one horse-clash background";

    // Stopping by the loop's number ends both backgrounds as well. The next combat can then start,
    // and it gets group 3 because numbers are not used again here.
    sounds.StopCombatLoops(1);
    EXPECT_EQ(sounds.Take(), (Calls{"delete 2", "stop 2", "delete 0", "stop 0", "delete 1", "stop 1"}));
    const int shock = Draw(6, 6);
    EXPECT_EQ(sounds.StartCombatLoop(0, 0), 3);
    EXPECT_EQ(sounds.Take(), (Calls{"new 3", "wave 3 shoklup" + std::to_string(shock + 1) + ".wav 3",
                                    "loop 3 1", "play 3"}));
}

// The battle's sprites go with it and never stop the loops they hold: a battle closed in mid-combat and
// mid-crossing must leave nothing marked as sounding for the next one.
TEST_F(VXSoundManagerTest, ABattleClosedInMidCombatLeavesTheNextBattlesFirstCombatAndSplashHeard) {
    sounds.StartSplashLoop();
    // The splash loop is group 0, so this makes voices in group 1 and movement in group 2; the
    // combat then adds its clashes as group 3 and its loop as group 4.
    const int16_t moving = sounds.StartUnitLoop(8);
    const int16_t combat = sounds.StartCombatLoop(8, 2);
    ASSERT_NE(moving, -1);
    ASSERT_NE(combat, -1);
    sounds.Take();
    sounds.OnCloseGame();
    const Calls closed = sounds.Take();
    // The splash loop, the horses' voices, their clashes and the combat loop.
    for (const int16_t group : {int16_t{0}, int16_t{1}, int16_t{3}, combat})
        EXPECT_NE(std::find(closed.begin(), closed.end(), "delete " + std::to_string(group)), closed.end())
            << "group " << group << " ends with the battle";
    // The general stop has to come last, after the single groups have been deleted.
    EXPECT_EQ(closed.back(), "stop all");
    EXPECT_EQ(sounds.SplashLoop(), -1);

    // The next battle: its first combat brings its clash background and its loop, and its splash is heard.
    const int16_t next = sounds.StartCombatLoop(8, 2);
    EXPECT_NE(next, -1) << "the first combat of the next battle is heard";
    const Calls heard = sounds.Take();
    // Searched for by name, not by position, since what matters is that the clash background
    // starts again at all. A number kept from the closed battle would suppress it.
    EXPECT_NE(
        std::find_if(heard.begin(), heard.end(),
                     [](const std::string& call) { return call.find("horsbat.wav") != std::string::npos; }),
        heard.end())
        << "with its clash background";
    sounds.StartSplashLoop();
    EXPECT_NE(sounds.SplashLoop(), -1) << "the first splash of the next battle is heard";
}

// With full set, no group can be had. Callers must be able to tell this from the number -1, and no
// wave, play or class setting may be sent for a group that does not exist.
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
    // Each of the three types is refused twice, by the unit loop and by the combat loop, and each
    // refusal asks one question. The six answers of No must be in place before the calls, and No
    // lets the test go on.
    for (int i = 0; i < 2 * 3; ++i) platform.ScriptMessageBox(IDNO);
    for (int16_t type : types) {
        EXPECT_EQ(sounds.StartUnitLoop(type), -1);
        EXPECT_EQ(sounds.StartCombatLoop(type, 2), -1);
    }
    EXPECT_EQ(sounds.Take(), Calls{});
    ASSERT_EQ(platform.MessageBoxes().size(), 6u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "No figure sound type -1  Abort?");
}

// One draw modulo 2 picks the whole triple, so the two sets of waves are never mixed within a
// group.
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
        // A number of -1 is what a failed start returns, so stopping it must do nothing; just the
        // second stop shows in the record.
        fresh.StopLoop(-1);
        fresh.StopLoop(0);
        EXPECT_EQ(fresh.Take(), (Calls{"delete 0", "stop 0"}));
    }
}

// The loop is shared without counting its users: the second start adds nothing, and the first stop
// ends the loop for all. The second stop then finds no loop and stays silent.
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

// An ambient group is made whether or not ambient sound is on, and the switch decides if it is
// heard. The test follows two groups through on, on again, off and stopped.
TEST_F(VXSoundManagerTest, AnAmbientLoopWaitsForAmbientSoundAndStopsAndRewindsWhenItGoesOff) {
    // The first file has no number: a draw of 0 gives river.wav, 1 gives river1.wav and 2 gives
    // river2.wav.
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
    // Any value but zero would do for on, as 5 reaches the class as 1. The groups already run, so
    // they are not played a second time.
    sounds.OnAmbientSoundOn(5);
    EXPECT_EQ(sounds.Take(), (Calls{"on 2 1"}));
    sounds.StartSplashLoop();
    sounds.Take();
    // The river and the ocean are rewound as well as stopped, so they begin from the start when
    // ambient sound returns. The splash loop is an effect and belongs to no ambient slot.
    sounds.OnAmbientSoundOn(0);
    EXPECT_EQ(sounds.Take(), (Calls{"stop 0", "rewind 0", "stop 1", "rewind 1", "on 2 0"}))
        << "not the splash loop";

    // Unlike the switch, this stops without rewinding, and the slots keep their numbers so that
    // the groups can still be found.
    sounds.StopAllAmbient();
    EXPECT_EQ(sounds.Take(), (Calls{"stop 0", "stop 1"}));
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kRiver), 0) << "the slot keeps its group";
    sounds.OnAmbientStart();
    sounds.StopAmbient();
    EXPECT_EQ(sounds.Take(), Calls{});
}

// The new group is made before the old one is deleted, which is why it is number 1 and not 0. If
// no group can be had, the old one need not be lost.
TEST_F(VXSoundManagerTest, AnAmbientStartDeletesTheGroupItReplaces) {
    sounds.OnAmbientSoundOn(1);
    sounds.StartWind();
    sounds.Take();
    platform::ShownDice::Seed(1);
    sounds.StartWind();
    const Calls heard = sounds.Take();
    // Just the first four lines are compared, as the wave that follows depends on a draw.
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 4),
              (Calls{"new 1", "class 1 2", "delete 0", "stop 0"}));
    EXPECT_EQ(heard.back(), "play 1");
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kWind), 1);
    // Stopping leaves the group in place: there is no delete line, unlike for the unit, combat and
    // splash loops.
    sounds.StopWind();
    EXPECT_EQ(sounds.Take(), Calls{"stop 1"});
}

// Ambient sound is set 500 below the effects: 400 gives -100. At the bottom of the 16-bit range
// the subtraction must not wrap round to a loud value, so -32768 stays -32768 for both. The switch
// here reaches the effects alone.
TEST_F(VXSoundManagerTest, TheSoundSettingsReachTheirClasses) {
    sounds.OnSoundVolume(400);
    sounds.OnSoundVolume(-32768);
    sounds.OnSoundOn(0);
    EXPECT_EQ(sounds.Take(),
              (Calls{"volume 0 400", "volume 2 -100", "volume 0 -32768", "volume 2 -32768", "on 0 0"}));
}

// Group numbers mean nothing once the sound device is given up, because numbering begins again
// afterwards. This test fills the slots, releases sound, takes it up again and then tries to stop
// things by their old numbers.
TEST_F(VXSoundManagerTest, ReleasingSoundForgetsEveryGroupNumber) {
    EXPECT_EQ(sounds.MusicGroups(), (std::array<int16_t, 4>{-1, -1, -1, -1}));
    sounds.LoadWaveMusic();
    sounds.OnAmbientSoundOn(1);
    sounds.StartRiver();
    sounds.StartSplashLoop();
    sounds.StartUnitLoop(5);
    const int16_t combat = sounds.StartCombatLoop(5, 2);
    ASSERT_NE(combat, -1);
    sounds.OnCloseGame();
    sounds.Take();
    // Called twice to show that the second release does nothing. The closing and stopping that
    // follow must also stay silent, since there is no sound left to command.
    sounds.OnReleaseDirectSound();
    sounds.OnReleaseDirectSound();
    sounds.OnCloseGame();
    sounds.StopMusic();
    EXPECT_EQ(sounds.Take(), Calls{"release"}) << "released once, nothing to stop without sound";
    EXPECT_EQ(sounds.MusicGroups(), (std::array<int16_t, 4>{-1, -1, -1, -1}));
    sounds.OnInitDirectSound();
    const Calls takenUp = sounds.Take();
    sounds.OnInitDirectSound();
    EXPECT_EQ(sounds.Take(), Calls{});
    // One line for taking up the sound and eighteen for the four music groups: four, six, four and
    // four.
    ASSERT_EQ(takenUp.size(), 19u);
    EXPECT_EQ(takenUp.front(), "take up");
    EXPECT_EQ(takenUp.back(), "wave 3 defeat.wav 4") << "and the wave music with it";

    // The old numbers now name the groups of the new numbering: none of them may be stopped.
    sounds.StopAllAmbient();
    sounds.StopSplashLoop();
    sounds.StopUnitLoops(-1);
    sounds.StopCombatLoops(-1);
    EXPECT_EQ(sounds.Take(), Calls{});
    EXPECT_EQ(sounds.AmbientGroup(VXSoundManager::kRiver), -1);
    // The new music holds groups 0 to 3, so the background is group 4 and the combat loop 5. Had
    // the old combat number been kept, this would have returned -1.
    EXPECT_EQ(sounds.StartCombatLoop(5, 2), 5) << "the combat loop and its background start afresh";
    sounds.OnCloseGame();
    EXPECT_EQ(sounds.Take().back(), "stop all");
}

// The offset of 1 is added to every track number. Without it the battle tracks would be 3 and 4,
// defeat 5 and victory 6; here they are 4, 5, 6 and 7, and the opening is track 3.
TEST(VXMusicTest, DiscMusicFollowsThePhaseWithTheTrackOffset) {
    FakeDisc disc;
    {
        RecordingSoundManager sounds(VXSoundManager::kDiscInstallation, 1, &disc);
        EXPECT_EQ(disc.Take(), (Calls{"open 0 cdaudio type", "set 7 tmsf"}));
        sounds.LoadWaveMusic();
        // Choosing the mode sends nothing by itself; playing waits for ResumeMusic.
        sounds.SetMusicMode(VXSoundManager::kOpeningMusic);
        EXPECT_EQ(disc.Take(), Calls{});
        sounds.ResumeMusic();
        EXPECT_EQ(disc.Take(), PlayTrack(3, false));
        sounds.OnBeginGame(0);
        // Battle tracks alone ask for a notification, because they have a successor. The opening,
        // victory and defeat tracks play once and end.
        EXPECT_EQ(disc.Take(), PlayTrack(4, true));
        sounds.OnMCINotify(MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(disc.Take(), PlayTrack(5, true));
        sounds.OnMCINotify(MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(disc.Take(), PlayTrack(4, true));
        sounds.OnEndGameMusic(1);
        EXPECT_EQ(disc.Take(), PlayTrack(7, false));
        sounds.OnEndGameMusic(0);
        EXPECT_EQ(disc.Take(), PlayTrack(6, false));
        // Each start of battle music takes the other of the two tracks. The last battle began with
        // 4, went to 5 and back to 4, so this one begins with 5.
        sounds.SetMusicMode(VXSoundManager::kOpeningMusic);
        sounds.OnBeginGame(0);
        EXPECT_EQ(disc.Take(), PlayTrack(5, true)) << "the next battle begins where the last left off";
        EXPECT_EQ(sounds.Take(), Calls{}) << "no wave music in disc mode";
    }
    // Checked outside the block because the manager's destructor is what stops and closes the
    // device.
    EXPECT_EQ(disc.Take(), (Calls{"stop 7", "close 7"}));
}

// Three conditions must hold together before a notification starts the next track: the code says
// it played to its end, the mode is battle music, and music is on. Each later row breaks one of
// them.
TEST(VXMusicTest, OnlyABattleTrackPlayedToItsEndMovesTheMusicOn) {
    const struct {
        const char* name;
        int32_t mode;
        bool musicOn;
        int16_t code;
        bool movesOn;
    } cases[] = {
        {"played to its end", VXSoundManager::kBattleMusic, true, MCI_NOTIFY_SUCCESSFUL, true},
        {"stopped", VXSoundManager::kBattleMusic, true, MCI_NOTIFY_ABORTED, false},
        {"replaced", VXSoundManager::kBattleMusic, true, MCI_NOTIFY_SUPERSEDED, false},
        {"failed", VXSoundManager::kBattleMusic, true, MCI_NOTIFY_FAILURE, false},
        {"music off", VXSoundManager::kBattleMusic, false, MCI_NOTIFY_SUCCESSFUL, false},
        {"at the main menu", VXSoundManager::kOpeningMusic, true, MCI_NOTIFY_SUCCESSFUL, false},
        {"after victory", VXSoundManager::kVictoryMusic, true, MCI_NOTIFY_SUCCESSFUL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisc disc;
        RecordingSoundManager sounds(VXSoundManager::kDiscInstallation, 0, &disc);
        // Starts track 3, so a move shows as track 4. The switch and the mode are changed
        // afterwards, and their commands are thrown away before the notification is sent.
        sounds.OnBeginGame(0);
        if (!c.musicOn) sounds.OnToggleMusic(0);
        sounds.SetMusicMode(c.mode);
        disc.Take();
        sounds.OnMCINotify(c.code);
        EXPECT_EQ(disc.Take(), c.movesOn ? PlayTrack(4, true) : Calls{});
    }

    // Closing a battle stops its track, whose notification must not bring battle music to the main menu.
    FakeDisc disc;
    RecordingSoundManager sounds(VXSoundManager::kDiscInstallation, 0, &disc);
    sounds.OnBeginGame(0);
    disc.Take();
    sounds.OnCloseGame();
    sounds.OnMCINotify(MCI_NOTIFY_ABORTED);
    // The one stop comes from closing the battle; the notification adds nothing to it.
    EXPECT_EQ(disc.Take(), Calls{"stop 7"});
    EXPECT_EQ(sounds.Take(), Calls{"stop all"});
}

// Any failed command makes the manager close the device and forget its id. The rows name the
// command that fails first, and their last line shows how far the manager got. A failed open has
// nothing to close.
TEST(VXMusicTest, AClosedDiscDeviceIsForgottenAndNoCommandReachesIt) {
    const struct {
        const char* failing;
        Calls heard;
    } cases[] = {
        {"open", {"open 0 cdaudio type"}},
        {"set", {"open 0 cdaudio type", "set 7 tmsf", "close 7"}},
        {"status", {"open 0 cdaudio type", "set 7 tmsf", "stop 7", "status 7 length of 3", "close 7"}},
        {"play",
         {"open 0 cdaudio type", "set 7 tmsf", "stop 7", "status 7 length of 3",
          "play 7 3:00:00:00-3:03:13:00 notify", "close 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeDisc disc;
        disc.failing = {c.failing};
        {
            RecordingSoundManager sounds(VXSoundManager::kDiscInstallation, 0, &disc);
            sounds.OnBeginGame(0);
            EXPECT_EQ(sounds.DiscDevice(), 0u);
            // The device would now accept commands again, so silence from here on shows that the
            // manager has dropped it, not that it is still failing.
            disc.failing.clear();
            // Nothing more may reach the device: its id could name another device by now.
            sounds.OnMCINotify(MCI_NOTIFY_SUCCESSFUL);
            sounds.OnEndGameMusic(1);
            sounds.StopMusic();
        }
        // Compared after the manager is gone, so that a stop or close from its destructor would be
        // caught as well.
        EXPECT_EQ(disc.Take(), c.heard);
    }
}

// Disc volumes run from 0 to 10000 and are stretched to 0 to 65535 for both channels: 5000 * 65535
// / 10000 is 32767.5, cut to 32767. Values outside the range are held to its ends, so -3 gives 0
// and 20000 gives 65535.
TEST(VXMusicTest, TheMusicVolumeSetsEveryDiscAudioDeviceOrTheWaveMusicClass) {
    FakeDisc disc;
    RecordingSoundManager sounds(VXSoundManager::kDiscInstallation, 0, &disc);
    disc.Take();
    for (int16_t volume : {5000, 10000, 0, -3, 20000}) sounds.OnMusicVolume(volume);
    EXPECT_EQ(disc.Take(), (Calls{"volume 0 32767 32767", "volume 0 65535 65535", "volume 0 0 0",
                                  "volume 0 0 0", "volume 0 65535 65535"}));
    EXPECT_EQ(sounds.Take(), Calls{});

    FakeDisc unused;
    // Without the disc the number goes to the music class unscaled, and the auxiliary devices are
    // left alone.
    RecordingSoundManager waves(0, 0, &unused);
    waves.OnMusicVolume(5000);
    EXPECT_EQ(waves.Take(), Calls{"volume 1 5000"});
    EXPECT_EQ(unused.Take(), Calls{});
}

// The groups follow the phases: 0 for the opening, 1 for battle, 2 for victory and 3 for defeat.
// Just the battle group loops, and it holds two waves where the others hold one.
TEST(VXMusicTest, WaveMusicIsFourStreamedGroupsPlayedByPhase) {
    FakeDisc disc;
    RecordingSoundManager sounds(0, 0, &disc);
    sounds.LoadWaveMusic();
    EXPECT_EQ(
        sounds.Take(),
        (Calls{"new 0", "class 0 1", "stream 0", "wave 0 start.wav 4", "new 1", "class 1 1", "stream 1",
               "loop 1 1", "wave 1 track1.wav 4", "wave 1 track2.wav 4", "new 2", "class 2 1", "stream 2",
               "wave 2 victory.wav 4", "new 3", "class 3 1", "stream 3", "wave 3 defeat.wav 4"}));
    // A change of music stops and rewinds all four groups before one is played, so no piece can
    // sound over another and each begins at its start.
    const Calls stopAll{"stop 0", "rewind 0", "stop 1", "rewind 1",
                        "stop 2", "rewind 2", "stop 3", "rewind 3"};
    const auto then = [&](const char* last) {
        Calls calls = stopAll;
        calls.push_back(last);
        return calls;
    };
    sounds.SetMusicMode(VXSoundManager::kOpeningMusic);
    sounds.ResumeMusic();
    EXPECT_EQ(sounds.Take(), then("play 0"));
    sounds.OnBeginGame(0);
    EXPECT_EQ(sounds.Take(), then("play 1"));
    sounds.OnToggleMusic(0);
    sounds.OnToggleMusic(0);
    Calls off{"on 1 0"};
    off.insert(off.end(), stopAll.begin(), stopAll.end());
    EXPECT_EQ(sounds.Take(), off) << "the second switch changes nothing";
    // The change of phase is remembered though nothing is heard, which is why switching the music
    // on again plays group 2 and not the battle's group 1.
    sounds.OnEndGameMusic(1);
    sounds.OnMCINotify(MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(sounds.Take(), Calls{}) << "nothing plays while the music is off";
    sounds.OnToggleMusic(1);
    Calls on{"on 1 1"};
    for (const std::string& line : then("play 2")) on.push_back(line);
    EXPECT_EQ(sounds.Take(), on) << "the victory music, once the music is on again";
    sounds.OnEndGameMusic(0);
    EXPECT_EQ(sounds.Take(), then("play 3"));
    EXPECT_EQ(disc.Take(), Calls{});

    // From here the state is answered as 0, and neither resuming nor switching sends anything, not
    // even a setting for the class.
    sounds.OnCDNotPresent();
    EXPECT_EQ(sounds.OnMusicState(), 0);
    sounds.ResumeMusic();
    sounds.OnToggleMusic(0);
    EXPECT_EQ(sounds.Take(), Calls{}) << "no music once it is known to be missing";

    RecordingSoundManager silent(0, 0, &disc);
    // The four slots stay without a group, and playing must cope with that instead of sending a
    // number that names nothing.
    silent.full = true;
    silent.LoadWaveMusic();
    silent.SetMusicMode(VXSoundManager::kOpeningMusic);
    silent.ResumeMusic();
    EXPECT_EQ(silent.Take(), Calls{}) << "without groups nothing is played";
}

// Every wave name the manager looks up, gathered by running each operation under many seeds for every
// figure type and combat kind, is a file of the built data that loads through the sound code's reader.
TEST(VXSoundManagerData, EveryWaveTheManagerLooksUpIsBuiltAndLoads) {
    std::set<std::string> names;
    // Picks names out of the two kinds of line that carry one. In "wave 0 hors1.wav 3" the name
    // lies between the first space after the group number and the last space, so numbers of more
    // than one digit do no harm.
    const auto gather = [&](RecordingSoundManager& sounds) {
        for (const std::string& line : sounds.Take()) {
            if (line.rfind("once ", 0) == 0) names.insert(line.substr(5));
            if (line.rfind("wave ", 0) == 0) {
                const std::size_t from = line.find(' ', 5) + 1;
                names.insert(line.substr(from, line.rfind(' ') - from));
            }
        }
    };
    // The seeds are fixed, so the draws are the same on each run. There must be enough of them for
    // every wave of every list to come up, or the count further down falls short.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RecordingSoundManager sounds;
        platform::ShownDice::Seed(seed);
        for (auto play : {&VXSoundManager::PlayBowShots,      &VXSoundManager::PlayArrowHits,
                          &VXSoundManager::PlayBowShot,       &VXSoundManager::PlayJavelinHits,
                          &VXSoundManager::PlaySlingShot,     &VXSoundManager::PlayStoneHits,
                          &VXSoundManager::PlayBoltShot,      &VXSoundManager::PlayBoltHits,
                          &VXSoundManager::PlaySplash,        &VXSoundManager::PlayElephantHitsA,
                          &VXSoundManager::PlayElephantHitsB, &VXSoundManager::PlayHorseClashA,
                          &VXSoundManager::PlayHorseClashB,   &VXSoundManager::PlayCheer,
                          &VXSoundManager::PlayBlows,         &VXSoundManager::OnRallyUnit,
                          &VXSoundManager::OnRestoreCohesion, &VXSoundManager::StartSplashLoop,
                          &VXSoundManager::StopSplashLoop,    &VXSoundManager::StartMinorRiver,
                          &VXSoundManager::StartRiver,        &VXSoundManager::StartOcean,
                          &VXSoundManager::StartWind})
            (sounds.*play)();
        for (int16_t type = 0; type < VXSoundManager::kFigureTypes; ++type) {
            sounds.PlayUnitVoice(type);
            // Loops are stopped as soon as they start. Otherwise the shared backgrounds would stay
            // up, and all combat loops after the first would be refused and their waves missed.
            sounds.StopUnitLoops(sounds.StartUnitLoop(type));
            sounds.StopCombatLoops(sounds.StartCombatLoop(type, static_cast<int16_t>(seed % 3)));
        }
        sounds.StopLoop(sounds.StartElephantLoop());
        sounds.LoadWaveMusic();
        gather(sounds);
    }
    // An exact count, so a wave added to or taken from the manager's lists has to be counted here
    // too. The five are the opening, the two battle tracks, victory and defeat.
    EXPECT_EQ(names.size(), 95u + 5u) << "the effects and loops, and the wave music";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const sound_data_test::Loaded wave = sound_data_test::Load(sound_data_test::GameData(name));
        EXPECT_TRUE(wave.ok);
        // A file can load and still be silent, so its loudest value is checked as well.
        EXPECT_GT(wave.Peak(), 0.1f);
    }
}

// Over the bus and the headless device: the preferences reach their classes (the framework turns volumes
// into attenuation), the music's state is answered, a payload of the wrong type is refused, and a released
// number is free again.
TEST(VXSoundManagerDevice, TheSoundMessagesReachTheManagerOverTheBus) {
    sound_test::SoundFolder folder;
    fixtures::AppFixture fixture(folder.Path());
    platform::TestSound sound;
    VXSoundManager manager;
    manager.AttachToBus(&fixture.app);
    fixtures::Sender shell;
    shell.AttachToBus(&fixture.app);
    ASSERT_EQ(manager.ClassCount(), 3);
    // Connecting to the bus already makes the four music groups, so the ocean further down gets
    // number 4.
    EXPECT_EQ(manager.MusicGroups(), (std::array<int16_t, 4>{0, 1, 2, 3})) << "made when connected";

    shell.Post(msg::SoundVolume, short{400});
    shell.Post(msg::MusicVolume, short{0});
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kEffectClass), SoundManager::VolumeToMillibels(400));
    // The ambient volume is 500 below the effects' 400, which is under zero and so becomes full
    // attenuation, -10000, the same as the music's volume of 0.
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kAmbientClass), -10000);
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kMusicClass), -10000);
    fixture.platform.ScriptMessageBox(IDNO);
    // Sent by the bare id, which gets round the typed message and lets a string arrive where a
    // short is expected. The error box needs its answer scripted beforehand.
    shell.Post(msg::SoundVolume.Id(), Container<std::string>("loud"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("Bad data passed in bus message"),
              std::string::npos);
    // The refused message has left the earlier volume standing.
    EXPECT_EQ(manager.ClassVolume(VXSoundManager::kAmbientClass), -10000);

    EXPECT_EQ(shell.DirectQuery(msg::MusicState), std::optional<short>(1));
    shell.Post(msg::CDNotPresent);
    EXPECT_EQ(shell.DirectQuery(msg::MusicState), std::optional<short>(0));

    shell.Post(msg::OceanStart);
    EXPECT_EQ(manager.AmbientGroup(VXSoundManager::kOcean), 4);
    shell.Post(msg::ReleaseDirectSound);
    EXPECT_FALSE(manager.SoundAvailable());
    EXPECT_EQ(manager.AmbientGroup(VXSoundManager::kOcean), -1);
    EXPECT_EQ(manager.StartElephantLoop(), -1);
    shell.Post(msg::InitDirectSound);
    ASSERT_TRUE(manager.SoundAvailable());
    // The music was reported missing above, so taking up sound again makes no music groups and the
    // first loop gets 0 instead of 4.
    EXPECT_EQ(manager.StartElephantLoop(), 0) << "the released numbers are free again (no music any more)";
    shell.DetachFromBus();
    manager.DetachFromBus();
}

// Five figures of the bolt thrower's type (one movement wave) start moving at once: each loop starts at a
// place of its own in the wave, so their clicks fall apart instead of adding up in step.
TEST(VXSoundManagerDevice, FiguresStartingTheSameLoopTogetherStartAtPlacesOfTheirOwn) {
    sound_test::SoundFolder folder;
    std::vector<int16_t> click(44100, 0);  // a second with a click at its start, streamed as the game's loops
    // Ten samples of 6000 in a wave of zeros: loud and short enough that clicks which fall
    // together can be told from clicks that do not.
    std::fill(click.begin(), click.begin() + 10, int16_t{6000});
    folder.Write("oxymove.wav", sound_test::WaveBytes({}, sound_test::Samples16(click)));
    fixtures::AppFixture fixture(folder.Path());
    platform::TestSound sound;
    VXSoundManager manager;
    manager.AttachToBus(&fixture.app);
    // This type has neither voices nor a choice of waves, so the output holds five copies of one
    // wave and nothing else.
    for (int figure = 0; figure < 5; ++figure) ASSERT_NE(manager.StartUnitLoop(14), -1);
    sound.ClearPlayed();
    // Twenty steps of 100 milliseconds make two seconds, which is two rounds of the one-second
    // wave.
    for (int step = 0; step < 20; ++step) {
        fixture.platform.AdvanceTime(100);
        manager.Service();
    }
    const std::vector<int16_t> played = sound.Played();
    int loudest = 0;
    long clicking = 0;
    // The samples of the two channels alternate, so a step of 2 reads one channel and counts each
    // click once.
    for (size_t i = 0; i < played.size(); i += 2) {
        loudest = std::max(loudest, static_cast<int>(played[i]));
        clicking += played[i] > 0 ? 1 : 0;
    }
    // Two clicks on the same samples would add up to 12000.
    EXPECT_EQ(loudest, 6000) << "no two clicks together";
    // Two rounds of five clicks of ten samples make 100. The tolerance of 10 is one click, for one
    // cut off at either end of the stretch.
    EXPECT_NEAR(static_cast<double>(clicking), 2 * 5 * 10, 10.0) << "five clicks a round";
    manager.DetachFromBus();
}

// The loudest value mixed over the next half second that SDL's driver pulls, or until the output rests
// with nothing to play. A battle piece opens softly, well under the volley's shots: what is heard at all
// stands far above 500.
int Loudest(platform::TestSound& sound, platform::SdlAudio& audio) {
    // What was recorded before is dropped first, so the answer covers just the stretch that starts
    // here.
    sound.ClearPlayed();
    const uint64_t enough = audio.FramesPulled() + platform::kMixRate / 2;
    // The driver pulls on its own clock, so the wait is bounded: if it stops pulling without
    // resting, the test fails on its peak after 30 seconds instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (audio.FramesPulled() < enough && !audio.Resting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int peak = 0;
    // Widened to int before taking the absolute value, since -32768 has no positive counterpart in
    // 16 bits.
    for (int16_t value : sound.Played()) peak = std::max(peak, std::abs(static_cast<int>(value)));
    return peak;
}

// Under SDL's dummy audio driver, the battle music that starts with a battle and then a volley's shots and
// hits are mixed into the output the driver pulls.
TEST(VXSoundManagerDevice, UnderSdlsDummyDriverTheBattleMusicAndAVolleyAreMixed) {
    // Has to be set before the audio is opened, because SDL reads the driver's name when it starts
    // up.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fixtures::AppFixture fixture(VX_GAME_DATA);
    platform::TestSound sound;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Driver(), "dummy");
    VXSoundManager manager;
    manager.AttachToBus(&fixture.app);
    fixtures::Sender shell;
    shell.AttachToBus(&fixture.app);
    std::atomic<bool> stop = false;
    // Calls Service every 50 milliseconds while the main thread waits inside Loudest and cannot do
    // so itself. The flag is atomic because both threads use it.
    std::thread service([&] {
        while (!stop) {
            manager.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto loudest = [&] { return Loudest(sound, *audio); };
    EXPECT_EQ(loudest(), 0) << "nothing plays before the battle";
    shell.Post(msg::BeginGame, short{0});
    EXPECT_GT(loudest(), 500) << "the battle music";
    manager.StopMusic();
    // This stretch is thrown away: it may still hold music mixed before the stop. The next one has
    // to be silent throughout.
    loudest();
    EXPECT_EQ(loudest(), 0);
    manager.PlayBowShots();
    manager.PlayArrowHits();
    EXPECT_GT(loudest(), 3000) << "the volley";
    // The thread uses the manager, so it is stopped and joined before the audio closes and the
    // manager leaves the bus.
    stop = true;
    service.join();
    audio.reset();
    shell.DetachFromBus();
    manager.DetachFromBus();
}

// In disc mode the battle's track is played from the disc folder's track file through the same mixer.
TEST(VXSoundManagerDevice, UnderSdlsDummyDriverTheDiscsBattleTrackIsMixed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fixtures::AppFixture fixture(VX_GAME_DATA);
    platform::TestSound sound;
    // The folder must be known before the manager is made, as its constructor opens the disc
    // device.
    platform::SetDiscFolder(VX_GAME_DATA);
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    {
        // No devices are passed in, so the manager uses its own and the track really goes through
        // the mixer. The block ends its life, and with it its hold on the disc, before the audio
        // is closed.
        VXSoundManager manager(VXSoundManager::kDiscInstallation, 0);
        ASSERT_NE(manager.DiscDevice(), 0u);
        manager.AttachToBus(&fixture.app);
        fixtures::Sender shell;
        shell.AttachToBus(&fixture.app);
        EXPECT_EQ(Loudest(sound, *audio), 0);
        shell.Post(msg::BeginGame, short{0});
        EXPECT_GT(Loudest(sound, *audio), 500) << "the first battle track";
        shell.Post(msg::CloseGame);
        // As in the test above, the first stretch after the stop may hold leftovers, so the second
        // is the one that counts.
        Loudest(sound, *audio);
        EXPECT_EQ(Loudest(sound, *audio), 0) << "closing the battle stops the disc";
        shell.DetachFromBus();
        manager.DetachFromBus();
    }
    audio.reset();
    // The disc folder outlives this test, so it is set again here and does not go on pointing at
    // the game's data for later ones.
    platform::SetDiscFolder("");
}

}  // namespace
