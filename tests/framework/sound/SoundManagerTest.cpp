// The sound manager on the test application's bus over the headless device: the volume scale, the
// messages, one-off sounds, class volumes and switches, pauses around modal dialogs, the mutex that every
// operation on a group takes, and a service thread running beside the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "framework/display/Dialog.h"
#include "framework/sound/SoundManager.h"
#include "platform/core/win32/sync.h"
#include "platform/display/mixer.h"
#include "platform/display/sdlaudio.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/sound/Waves.h"

namespace {

using sound_test::Samples16;
using sound_test::Saw;
using sound_test::WaveBytes;

// A volume on the game's scale of 0 to 10000 and the device volume expected for it.
struct VolumeCase {
    int16_t volume;
    int16_t millibels;
};

// One test for each row of the table below, so a wrong row is reported under its own name.
class VolumeScaleTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeScaleTest, TheGameScaleBecomesHundredthsOfADecibel) {
    // Each halving of the volume costs about 10 decibels: the rows follow 1000 * log2(volume /
    // 10000), cut toward zero. For 1000 that is -3321 and for 100 it is -6643. For 9 it would be
    // about -10117 and is held at -10000, which is silence. Volumes above 10000 count as full,
    // zero and negative ones as silent.
    EXPECT_EQ(SoundManager::VolumeToMillibels(GetParam().volume), GetParam().millibels);
}

INSTANTIATE_TEST_SUITE_P(Table, VolumeScaleTest,
                         ::testing::Values(VolumeCase{10000, 0}, VolumeCase{5000, -999},
                                           VolumeCase{1000, -3321}, VolumeCase{100, -6643},
                                           VolumeCase{10, -9965}, VolumeCase{9, -10000},
                                           VolumeCase{1, -10000}, VolumeCase{0, -10000},
                                           VolumeCase{-5, -10000}, VolumeCase{10001, 0},
                                           VolumeCase{32767, 0}),
                         [](const auto& info) {
                             // Test names may hold letters and digits but no minus sign, so -5
                             // becomes "minus5".
                             const int v = info.param.volume;
                             return (v < 0 ? "minus" + std::to_string(-v) : std::to_string(v));
                         });

// 16384 at a volume in hundredths of a decibel, as the mixer plays it.
int Level(int millibels) {
    // 2000 hundredths of a decibel are a factor of ten in amplitude: -999 gives 5187 and -3321
    // gives 358. At -10000 the device is silent, so the level is exactly 0.
    return millibels <= -10000 ? 0
                               : static_cast<int>(std::lround(16384 * std::pow(10.0, millibels / 2000.0)));
}

class SoundManagerTest : public ::testing::Test {
  protected:
    // The application gets the folder's path here, before the waves are written; that is early
    // enough, as the tests open them later.
    SoundManagerTest() : fixture(folder.Path()) {
        folder.Write("Boom.wav", WaveBytes({}, Samples16(Saw(5000))));
        // Every sample of the hum is 16384, so whatever is heard of it is the volume alone,
        // wherever in the wave the cursor stands. Level() starts from the same number.
        folder.Write("Hum.wav", WaveBytes({}, Samples16(std::vector<int16_t>(5000, 16384))));
        manager.AttachToBus(&fixture.app);
        sender.AttachToBus(&fixture.app);
    }
    // Both leave the bus while the application still exists; the members themselves are destroyed
    // after this body.
    ~SoundManagerTest() override {
        sender.DetachFromBus();
        manager.DetachFromBus();
    }

    // A group of the manager playing `file` round and round.
    int16_t Looping(const std::string& file, int16_t soundClass = 0) {
        // value() throws if no group is given, which fails the test at once instead of going on
        // with a wrong number.
        const int16_t n = manager.NewGroup().value();
        manager.SetGroupClass(n, soundClass);
        // Set before the wave is added, because the kind of buffer is chosen when the wave comes:
        // a repeating group needs the ring.
        manager.SetLoop(n, 1);
        manager.AddWave(n, file);
        manager.PlayGroup(n);
        return n;
    }
    // What is heard now: the last value mixed after 10 ms more.
    int Heard() {
        // Old output is dropped first, so the value comes from the 10 ms after the last change. -1
        // means that nothing was mixed at all, which differs from 0, mixed silence.
        sound.ClearPlayed();
        fixture.platform.AdvanceTime(10);
        manager.Service();
        const std::vector<int16_t> played = sound.Played();
        return played.empty() ? -1 : played.back();
    }

    // The order matters: the fixture is built from the folder's path, and the manager goes before
    // the sound device and the application when the members are destroyed.
    sound_test::SoundFolder folder;
    fixtures::AppFixture fixture;
    platform::TestSound sound;
    SoundManager manager;
    fixtures::Sender sender;
};

TEST_F(SoundManagerTest, TheMessagesReachTheOperations) {
    ASSERT_TRUE(manager.SoundAvailable());
    const std::optional<short> n = sender.Query(msg::GetGroupNum);
    ASSERT_EQ(n, std::optional<short>(0));
    // The query makes a group rather than reading a number, so asking again gives the next slot.
    EXPECT_EQ(sender.Query(msg::GetGroupNum), std::optional<short>(1));
    // Posted messages wait for RunAllTasks() and are then carried out in the order of posting. The
    // loop switch has to come before the wave for the group to stream.
    sender.Post(msg::LoopSoundGroup, LoopStruct{0, 1});
    sender.Post(msg::AddWave, WaveNameStruct{0, "Boom.wav", 3});
    sender.Post(msg::AddListOfWaves,
                ListOfWavesStruct{1, fixtures::ListOf<std::string>({"Boom.wav", "Hum.wav"}), 3});
    sender.Post(msg::RandomSoundGroup, RandomStruct{1, 1});
    sender.Post(msg::DelaySoundGroup, DelayStruct{1, 1, 100, 200});
    fixture.app.RunAllTasks();
    SoundGroup* group = sender.Query(msg::GetGroup, short{0}).value_or(nullptr);
    ASSERT_EQ(group, manager.GetGroup(0));
    EXPECT_EQ(group->WaveCount(), 1);
    EXPECT_TRUE(group->IsStreaming()) << "looping before its wave came";
    EXPECT_EQ(manager.GetGroup(1)->WaveCount(), 2);
    // The wave is found by its name without the extension.
    EXPECT_TRUE(manager.GetGroup(1)->ContainsWave("Hum"));

    manager.PlayGroup(0);
    EXPECT_TRUE(group->IsPlaying());
    sender.Post(msg::StopSoundGroup, short{0});
    // This marks the group only. It stays in the table, and `group` stays valid, until a service
    // finds it stopped.
    sender.Post(msg::DeleteWhenDone, short{0});
    sender.Post(msg::AllSoundVolume, short{5000});
    fixture.app.RunAllTasks();
    EXPECT_FALSE(group->IsPlaying());
    EXPECT_EQ(manager.ClassVolume(0), -999);
    sender.Post(msg::AllSoundOn, short{0});
    fixture.app.RunAllTasks();
    EXPECT_TRUE(manager.ClassMuted(0));
    // This service deletes group 0, so `group` must not be used from here on. The next new group
    // takes the lowest free slot, which is 0 again.
    manager.Service();
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(0)) << "deleted once stopped";

    // The answer to the message box is laid ready before the message that raises it runs.
    fixture.platform.ScriptMessageBox(IDNO);
    // Posted by its bare id, a message can carry a payload of the wrong type. The manager must
    // report a string where it expects a number, and leave the volume as it was.
    sender.Post(msg::AllSoundVolume.Id(), Container<std::string>("loud"));
    fixture.app.RunAllTasks();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].caption.find("..\\BASALT\\SNDMAN"), std::string::npos);
    EXPECT_EQ(manager.ClassVolume(0), -999);
}

TEST_F(SoundManagerTest, AOneOffWaveIsDeletedWhenItHasEndedAndItsSlotUsedAgain) {
    sender.Post(msg::PlayWave, std::string("Boom.wav"));
    fixture.app.RunAllTasks();
    ASSERT_NE(manager.GetGroup(0), nullptr);
    EXPECT_TRUE(manager.GetGroup(0)->IsPlaying());
    // The wave has 5000 samples, 113 ms at 44100 a second: after 100 ms it still plays, after 200
    // ms it has ended.
    fixture.platform.AdvanceTime(100);
    manager.Service();
    EXPECT_TRUE(manager.GetGroup(0)->IsPlaying()) << "113 ms long";
    fixture.platform.AdvanceTime(100);
    // Two services, because one may do no more than mark the sound as stopped and leave the
    // deletion to the next.
    manager.Service();
    manager.Service();
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(0));

    // Names that open nothing give groups that play nothing and go with the next service.
    manager.PlayWave("Missing.wav");
    manager.PlayWave("..\\Boom.wav");
    EXPECT_FALSE(manager.GetGroup(1)->HasBuffer());
    EXPECT_FALSE(manager.GetGroup(2)->HasBuffer());
    manager.Service();
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(1));
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(2));
    // Slot 3 shows that the two silent groups left nothing behind beyond their own slots.
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(3));
}

TEST_F(SoundManagerTest, StoppingEveryGroupLetsTheOneOffWavesGoAtOnceAndKeepsTheOthers) {
    const int16_t kept = Looping("Hum.wav");
    manager.PlayWave("Boom.wav");
    ASSERT_TRUE(manager.GetGroup(1)->IsPlaying());
    manager.StopAllGroups();
    EXPECT_FALSE(manager.GetGroup(kept)->IsPlaying());
    // Slot 1 can be given again without a service in between, whereas the kept group still holds
    // slot 0 and can be played again.
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(1)) << "its slot free before any service";
    manager.PlayGroup(kept);
    EXPECT_TRUE(manager.GetGroup(kept)->IsPlaying());
}

// A class switched off stays silent whatever its volume does, and switching it on gives it back its own
// volume, not full volume.
TEST_F(SoundManagerTest, ClassesKeepTheirVolumeAndSwitchedOffClassesStaySilent) {
    // Classes 0 and 1 then exist; the group is put in class 1, so class 0 can be switched without
    // touching it.
    manager.SetClassCount(2);
    manager.SetVolume(10000);
    const int16_t n = Looping("Hum.wav", 1);
    EXPECT_EQ(Heard(), Level(0));
    // The steps build on one another, so their order matters. While class 1 is off it gets 1000
    // and then, with every other class, 5000. Switching it on must therefore give -999, the later
    // of the two, and not full volume. Switching all sound off and on again keeps the class's
    // 1000, which is -3321.
    const struct {
        const char* what;
        std::function<void()> change;
        int level;
    } steps[] = {
        {"class off", [&] { manager.SetClassOn(1, 0); }, 0},
        {"its volume while off", [&] { manager.SetClassVolume(1, 1000); }, 0},
        {"every volume while off", [&] { manager.SetVolume(5000); }, 0},
        {"class on", [&] { manager.SetClassOn(1, 1); }, Level(-999)},
        {"its volume", [&] { manager.SetClassVolume(1, 1000); }, Level(-3321)},
        {"all off", [&] { manager.SetAllSoundOn(0); }, 0},
        {"started while off", [&] { manager.PlayGroup(n); }, 0},
        {"all on", [&] { manager.SetAllSoundOn(1); }, Level(-3321)},
        {"another class off", [&] { manager.SetClassOn(0, 0); }, Level(-3321)},
        {"every volume", [&] { manager.SetVolume(100); }, Level(-6643)},
        {"above the scale", [&] { manager.SetClassVolume(1, 20000); }, Level(0)},
    };
    for (const auto& step : steps) {
        step.change();
        // A difference of 1 is allowed for the mixer's rounding.
        EXPECT_NEAR(Heard(), step.level, 1) << step.what;
    }
}

TEST_F(SoundManagerTest, ModalDialogsPauseThePlayingGroupsWhichGoOnWhereTheyStood) {
    const int16_t playing = Looping("Boom.wav");
    const int16_t stopped = Looping("Hum.wav");
    // A group stopped beforehand shows that the closing of the dialog resumes only what was
    // playing when it opened.
    manager.StopGroup(stopped);
    fixture.platform.AdvanceTime(50);
    sender.Post(msg::ModalDialogBoxOpening);
    fixture.app.RunAllTasks();
    const DWORD at = manager.GetGroup(playing)->PlayCursor();
    const DWORD stoppedAt = manager.GetGroup(stopped)->PlayCursor();
    EXPECT_GT(at, 0u);
    fixture.platform.AdvanceTime(500);
    manager.Service();
    // The clock ran on for 500 ms and the groups were serviced, yet the cursor must stand still.
    EXPECT_EQ(manager.GetGroup(playing)->PlayCursor(), at);
    EXPECT_TRUE(manager.GetGroup(playing)->IsPlaying()) << "still playing in name";
    EXPECT_EQ(Heard(), 0);

    // A direct query is handled before it returns, so no tasks have to run before the clock goes
    // on.
    sender.DirectQuery(msg::ModalDialogBoxClosing);
    fixture.platform.AdvanceTime(10);
    // 10 ms are 441 samples of 2 bytes, 882 bytes in all. The cursor goes on from exactly where it
    // stood, with nothing skipped for the time the dialog was open.
    EXPECT_EQ(manager.GetGroup(playing)->PlayCursor(), at + 441 * 2);
    EXPECT_EQ(manager.GetGroup(stopped)->PlayCursor(), stoppedAt);
    EXPECT_FALSE(manager.GetGroup(stopped)->IsPlaying());
}

// A group waiting out its pause between repetitions when the dialog opens waits on to its end only after
// the dialog has closed.
TEST_F(SoundManagerTest, APauseDoesNotEndWhileAModalDialogIsOpen) {
    const int16_t n = manager.NewGroup().value();
    manager.SetLoop(n, 1);
    // With the shortest and the longest pause equal there is nothing to draw: the pause is 1000
    // ms. It must be set, like the loop, before the group starts.
    ASSERT_TRUE(manager.SetDelay(n, 1, 1000, 1000));
    manager.AddWave(n, "Boom.wav");
    manager.PlayGroup(n);
    SoundGroup* group = manager.GetGroup(n);
    // Steps of 200 ms, because the ring holds about 700 ms of sound and has to be refilled before
    // the cursor comes round.
    const auto serviceFor = [&](DWORD ms) {
        for (DWORD t = 0; t < ms; t += 200) {
            fixture.platform.AdvanceTime(200);
            manager.Service();
        }
    };
    // The group counts as playing during its pause too, so the pause is recognised by a cursor
    // that has not moved. A playing one moves 17640 bytes in 200 ms, less than one round of the
    // ring of 61440, so it cannot stand at the same place by chance.
    DWORD before = group->PlayCursor();
    for (int i = 0; i < 30; ++i) {
        serviceFor(200);
        const DWORD now = group->PlayCursor();
        if (now == before) break;
        before = now;
    }
    ASSERT_EQ(group->PlayCursor(), before) << "in its pause";
    sender.Post(msg::ModalDialogBoxOpening);
    fixture.app.RunAllTasks();
    // Three times the length of the pause: without the hold for the dialog, the wave would have
    // started again in this time.
    serviceFor(3000);
    EXPECT_EQ(group->PlayCursor(), before) << "silent while the dialog is open";
    sender.DirectQuery(msg::ModalDialogBoxClosing);
    // 400 ms are less than the whole pause, so it is not counted afresh from the closing. The
    // second service is there because the cursor moves only with the time that passes after the
    // restart.
    serviceFor(200);
    serviceFor(200);
    EXPECT_NE(group->PlayCursor(), before) << "its pause over once the dialog closed";
}

// Held by the service thread past the wait, the groups give no new one; a one-off sound then plays nothing.
TEST_F(SoundManagerTest, NoGroupWhileTheMutexIsHeldPastTheWait) {
    // Atomic, since both threads read or write these flags without holding the mutex.
    std::atomic<bool> held = false;
    std::atomic<bool> letGo = false;
    std::thread service([&] {
        // The mutex must be held by another thread: a Win32 mutex lets its owner in again, so the
        // test's own thread would not have to wait. For the same reason the release has to happen
        // on this thread.
        WaitForSingleObject(manager.Mutex(), INFINITE);
        held = true;
        while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(manager.Mutex());
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken once the other thread is known to hold the mutex, so the time measured is that of the
    // wait alone.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.NewGroup(), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - before,
              std::chrono::milliseconds(SoundManager::kGroupWaitMs));
    // The message takes the same path as the call and also stays without an answer.
    EXPECT_EQ(sender.Query(msg::GetGroupNum), std::nullopt);
    manager.PlayWave("Boom.wav");
    // Must come before the join, or both threads would wait for each other.
    letGo = true;
    service.join();
    // Slot 0 is still free, so neither the refused calls nor the one-off sound left a group in the
    // table.
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(0)) << "nothing was made";
}

// While another thread holds the groups, no operation that touches one goes on.
TEST_F(SoundManagerTest, EveryOperationOnTheGroupsWaitsForTheMutex) {
    const int16_t n = Looping("Boom.wav");
    // Each entry is one call that must not return while this thread holds the mutex. A new
    // operation on the groups belongs in this list. The deletion mark goes to group n + 1, so the
    // service at the end of the list does not remove the group the other entries use.
    const struct {
        const char* what;
        std::function<void()> operation;
    } operations[] = {
        {"AddWave", [&] { manager.AddWave(n, "Hum.wav"); }},
        {"AddListOfWaves", [&] { manager.AddListOfWaves(n, fixtures::ListOf<std::string>({"Hum.wav"})); }},
        {"StopGroup", [&] { manager.StopGroup(n); }},
        {"SetLoop", [&] { manager.SetLoop(n, 1); }},
        {"SetRandom", [&] { manager.SetRandom(n, 0); }},
        {"SetDelay", [&] { static_cast<void>(manager.SetDelay(n, 0, 0, 0)); }},
        {"SetDeleteWhenDone", [&] { manager.SetDeleteWhenDone(n + 1); }},
        {"PlayGroup", [&] { manager.PlayGroup(n); }},
        {"RewindGroup", [&] { manager.RewindGroup(n); }},
        {"GetGroup", [&] { manager.GetGroup(n); }},
        {"SetVolume", [&] { manager.SetVolume(5000); }},
        {"SetClassVolume", [&] { manager.SetClassVolume(0, 5000); }},
        {"SetAllSoundOn", [&] { manager.SetAllSoundOn(1); }},
        {"SetClassOn", [&] { manager.SetClassOn(0, 1); }},
        {"SetClassCount", [&] { manager.SetClassCount(1); }},
        {"SetLargeBuffer", [&] { manager.SetLargeBuffer(n); }},
        {"SetGroupClass", [&] { manager.SetGroupClass(n, 0); }},
        {"PauseAll", [&] { manager.PauseAll(); }},
        {"ResumeAll", [&] { manager.ResumeAll(); }},
        {"Service", [&] { manager.Service(); }},
    };
    // Makes group n + 1, which the list marks for deletion.
    manager.NewGroup();
    // The wait of 0 ms shows at the same time that nothing set up so far has kept the mutex.
    ASSERT_EQ(WaitForSingleObject(manager.Mutex(), 0), WAIT_OBJECT_0);
    for (const auto& op : operations) {
        // A new flag and a new thread for each operation; both last until the join below, so the
        // references the thread holds stay valid.
        std::atomic<bool> done = false;
        std::thread gui([&] {
            op.operation();
            done = true;
        });
        // Time for the thread to start and run into the mutex. An operation that takes no lock
        // would be finished by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done) << op.what << " went on while the groups were held";
        ReleaseMutex(manager.Mutex());
        gui.join();
        EXPECT_TRUE(done) << op.what;
        // Taken again for the next operation, so each round begins with the mutex held; the
        // release after the loop gives back the last one.
        ASSERT_EQ(WaitForSingleObject(manager.Mutex(), 0), WAIT_OBJECT_0);
    }
    ReleaseMutex(manager.Mutex());
}

TEST_F(SoundManagerTest, ASlotWithoutAGroupIsReportedAndLeftAlone) {
    // Slot 0 is given and emptied again, which leaves a number that was valid once, besides those
    // that never were.
    const int16_t n = manager.NewGroup().value();
    manager.SetDeleteWhenDone(n);
    manager.Service();
    const struct {
        const char* what;
        std::function<void()> operation;
    } operations[] = {
        {"a deleted group", [&] { manager.PlayGroup(n); }},
        {"a slot never used", [&] { manager.AddWave(7, "Boom.wav"); }},
        {"below the table", [&] { manager.StopGroup(-1); }},
        {"delete when done", [&] { manager.SetDeleteWhenDone(40); }},
        {"the group itself", [&] { EXPECT_EQ(manager.GetGroup(3), nullptr); }},
        {"a message",
         [&] {
             sender.Post(msg::LoopSoundGroup, LoopStruct{9, 1});
         }},
        {"a class beyond the count", [&] { manager.SetClassVolume(2, 100); }},
    };
    for (const auto& op : operations) {
        // Each operation must add exactly one box, so the count is taken anew every time, and the
        // answer No is laid ready for that box.
        const std::size_t boxes = fixture.platform.MessageBoxes().size();
        fixture.platform.ScriptMessageBox(IDNO);
        op.operation();
        // Needed for the posted message, which does nothing before its task runs; the direct calls
        // have raised their box already.
        fixture.app.RunAllTasks();
        EXPECT_EQ(fixture.platform.MessageBoxes().size(), boxes + 1) << op.what;
    }
    // The refused calls made no group and left the table as it was, so the emptied slot is the
    // first to be given.
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(n));
}

TEST(SoundManagerWithoutSoundTest, AnswersNothingAndDoesNothing) {
    fixtures::AppFixture fixture;
    platform::TestSound sound;
    // Set before the manager is made and joins the bus, so it finds no device from the start. This
    // is why the test builds its own parts instead of using the fixture above.
    sound.SetNoDevice(true);
    SoundManager manager;
    fixtures::Sender sender;
    manager.AttachToBus(&fixture.app);
    sender.AttachToBus(&fixture.app);
    EXPECT_FALSE(manager.SoundAvailable());
    EXPECT_EQ(sender.Query(msg::GetGroupNum), std::nullopt);
    EXPECT_EQ(manager.NewGroup(), std::nullopt);
    manager.PlayWave("Boom.wav");
    manager.SetVolume(5000);
    // With a device, 5000 would give -999; here the call changes nothing.
    EXPECT_EQ(manager.ClassVolume(0), 0);
    sender.DetachFromBus();
    manager.DetachFromBus();
}

// The service thread refills and deletes groups while the GUI thread makes, fills, plays and changes them.
TEST_F(SoundManagerTest, TheServiceThreadRunsBesideTheGuiThread) {
    std::atomic<bool> stop = false;
    std::thread service([&] {
        // Raised so that the service cuts in between the other thread's calls as often as it can.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        while (!stop) {
            manager.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int round = 0; round < 60; ++round) {
        manager.PlayWave("Boom.wav");
        // The service may hold the mutex beyond the wait, and then there is no group; the round
        // goes on without one.
        if (std::optional<int16_t> n = manager.NewGroup()) {
            // The remainders mix the cases: every second group repeats and every third plays the
            // hum, so both rings and whole sounds meet the service.
            manager.SetLoop(*n, static_cast<int16_t>(round % 2));
            manager.AddWave(*n, round % 3 == 0 ? "Hum.wav" : "Boom.wav");
            manager.PlayGroup(*n);
            manager.SetVolume(static_cast<int16_t>(round * 100));
            manager.PauseAll();
            manager.ResumeAll();
            manager.StopGroup(*n);
            // The group is stopped and marked, but left for the service thread to delete; `n` must
            // not be used after this, since its slot may be empty or given to another sound.
            manager.SetDeleteWhenDone(*n);
        }
        // The device's clock moves 50 ms a round, so a one-off sound of 113 ms ends about three
        // rounds after it began, while later ones are being made.
        fixture.platform.AdvanceTime(50);
    }
    stop = true;
    service.join();
    // The service thread is gone by now. 1000 ms let the last sounds end, and the two services
    // here stop and delete what is left.
    fixture.platform.AdvanceTime(1000);
    manager.Service();
    manager.Service();
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(0)) << "every one-off sound and stopped group went";
}

// Through SDL2's audio (its dummy driver), the wave streams through the ring, refilled by a service thread,
// and the device pulls exactly its samples.
TEST(SoundManagerSdlTest, AStreamedWavePlaysToItsEndThroughTheRealMixerPath) {
    // Set before the audio is opened, because SDL reads the driver's name when it starts its
    // audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound_test::SoundFolder folder;
    const std::vector<int16_t> wave = Saw(80000, 5);  // 160000 bytes: more than two rings
    folder.Write("Long.wav", WaveBytes({}, Samples16(wave)));
    fixtures::AppFixture fixture(folder.Path());
    platform::TestSound sound;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    SoundManager manager;
    manager.AttachToBus(&fixture.app);
    // This thread refills every 50 ms, well within the 700 ms or so that the ring lasts.
    std::atomic<bool> stop = false;
    std::thread service([&] {
        while (!stop) {
            manager.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The device may have pulled frames before the wave starts, so the target is counted from
    // here.
    const uint64_t before = audio->FramesPulled();
    manager.PlayWave("Long.wav");
    // The wave, then a ring's length of silence while its end plays out, or until the output rests with
    // nothing to play.
    const uint64_t enough = before + wave.size() + 2 * 44100;
    // 80000 + 88200 frames are about four seconds of sound; the limit of 30 seconds keeps a device
    // that stops pulling from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (audio->FramesPulled() < enough && !audio->Resting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    service.join();
    EXPECT_EQ(manager.NewGroup(), std::optional<int16_t>(0)) << "played out and deleted";
    // Closed before the output is read, so nothing more is mixed in the meantime.
    audio.reset();
    const std::vector<int16_t> played = sound.Played();
    std::vector<int16_t> heard;
    // The output may begin with silence from before the wave, so the comparison starts at the
    // first sample that is not zero. That requires a wave which does not itself begin with zero.
    // From there every second value belongs to the same side.
    std::size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    for (std::size_t i = start; i < played.size(); i += 2) heard.push_back(played[i]);
    // Asserted, not expected: the ranges below reach `wave.size()` samples into `heard` and would
    // run past its end if it were shorter.
    ASSERT_GE(heard.size(), wave.size());
    EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(wave.size())),
              wave);
    // After the last sample there must be silence, not a leftover of the ring played again.
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(wave.size()), heard.end(),
                            [](int16_t value) { return value == 0; }));
    manager.DetachFromBus();
}

}  // namespace
