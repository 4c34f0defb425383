// SoundManager: the framework's sound component. It keeps the numbered sound groups, a volume and an on/off
// switch per sound class, answers the sound messages of its bus, and is serviced every 200 ms by a thread
// of its own, which refills streaming groups and deletes finished one-off sounds. One mutex guards the
// groups against that thread: every operation that touches a group holds it.
// The group and class operations are virtual, so that a game's manager can be tested over a recording
// stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/sound/SoundGroup.h"
#include "framework/sound/SoundMessages.h"
#include "platform/core/win32/types.h"

class SoundManager : public Component {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\SNDMAN";
    // How long making a group waits for the service thread to let go of the groups.
    static constexpr DWORD kGroupWaitMs = 200;

    SoundManager();
    ~SoundManager() override;

    // Sets DirectSound up and, only when it is there, subscribes the sound messages. Without it the
    // manager answers nothing and its operations do nothing.
    void RegisterHandlers() override;
    virtual bool SoundAvailable() const { return soundAvailable != 0; }
    // Sets DirectSound up again after ReleaseSound; whether the manager has sound now.
    virtual bool TakeUpSound();
    // Deletes every group in use and frees its number; the manager has no sound until TakeUpSound.
    virtual void ReleaseSound();
    // Stops every group in use, holding the mutex for the whole walk; groups to be deleted when done go now.
    virtual void StopAllGroups();

    // The game's 0..10000 volume in hundredths of a decibel: 0 (or less) silent at -10000, 10000 (or more)
    // full at 0, 1000 x log2 (v / 9.76525) - 10000 between, rounded toward zero.
    static int16_t VolumeToMillibels(int16_t volume);

    // A new group's number, in the first free slot; none when the groups stay held past kGroupWaitMs.
    virtual std::optional<int16_t> NewGroup();
    // The group of a slot in use; null (reported) for any other number.
    SoundGroup* GetGroup(int16_t n);
    // Adds the wave file `fileName` of the data folder for `pathKind`; a name that is not a plain file name
    // adds a wave that plays nothing.
    virtual void AddWave(int16_t n, const std::string& fileName, int16_t pathKind = 3);
    void AddListOfWaves(int16_t n, const List<std::string>& fileNames, int16_t pathKind = 3);
    virtual void StopGroup(int16_t n);
    virtual void SetLoop(int16_t n, int16_t on);
    // Where the repeating group's next start begins in its first wave (SoundGroup::SetStartShare).
    virtual void SetStartShare(int16_t n, uint16_t share);
    virtual void SetRandom(int16_t n, int16_t on);
    // Refused (false) for a negative bound or `shortest` above `longest`.
    [[nodiscard]] virtual bool SetDelay(int16_t n, int16_t on, int16_t shortest, int16_t longest);
    virtual void SetDeleteWhenDone(int16_t n);
    // Plays the group from the beginning of its current wave at its class's volume (silent when the class
    // is off).
    virtual void PlayGroup(int16_t n);
    virtual void RewindGroup(int16_t n);
    // Plays a wave file of the sound folder once, in a group that the service deletes when it has ended.
    virtual void PlayWave(const std::string& fileName);
    // Whether a group in use holds a wave whose path contains `text`.
    virtual bool GroupInUseHolds(const std::string& text);

    // Every class's volume (0..10000), applied to the playing groups of the classes that are on.
    virtual void SetVolume(int16_t volume);
    virtual void SetClassVolume(int16_t soundClass, int16_t volume);
    // Every class on or off: off silences every group, on gives each its class's volume back.
    void SetAllSoundOn(int16_t on);
    virtual void SetClassOn(int16_t soundClass, int16_t on);
    // The number of classes; every class is on, and a new class starts at full volume.
    void SetClassCount(int16_t count);
    virtual void SetLargeBuffer(int16_t n);
    virtual void SetGroupClass(int16_t n, int16_t soundClass);
    // Stops every playing group where it stands, and plays them on from there; meanwhile the service leaves
    // them as they are (a pause between repetitions does not end).
    void PauseAll();
    void ResumeAll();
    // Keeps the playing groups going and deletes the finished ones marked to be deleted. Called by the
    // service thread every 200 ms; that thread must have ended before the manager is destroyed.
    void Service();

    int16_t ClassCount() const { return classCount; }
    int16_t ClassVolume(int16_t soundClass) const;
    bool ClassMuted(int16_t soundClass) const;
    // The mutex that guards the groups, for the service thread's owner.
    HANDLE Mutex() const { return mutex; }

  private:
    class Hold;
    ContainerBase* OnGetGroupNum();
    SoundGroup* OnGetGroup(short n);
    void OnAddWave(const WaveNameStruct& record);
    void OnAddListOfWaves(const ListOfWavesStruct& record);
    void OnStop(short n);
    void OnLoop(const LoopStruct& record);
    void OnRandom(const RandomStruct& record);
    void OnDelay(const DelayStruct& record);
    void OnDeleteWhenDone(short n);
    void OnPlayWave(const std::string& fileName);
    void OnAllSoundOn(short on);
    void OnAllSoundVolume(short volume);
    void OnModalDialogBoxOpening();
    void OnModalDialogBoxClosing();

    // Runs `action` on the group of slot n under the mutex; reports a slot without a group.
    template <class Action>
    void WithGroup(int16_t n, Action action);
    SoundGroup* InUse(int16_t n) const;
    // Frees the stopped group of slot n when it was made to be deleted when done (under the mutex).
    void FreeIfDeleteWhenDone(int16_t n);
    bool ValidClass(int16_t soundClass, int line) const;
    // The volume a group of that class plays at now.
    int16_t VolumeOfClass(int16_t soundClass) const;

    int16_t classCount = 1;
    std::vector<int16_t> classVolume{0};
    std::vector<int16_t> classMuted{0};
    int16_t groupCount = 0;
    std::vector<std::unique_ptr<SoundGroup>> groups;
    std::vector<int16_t> inUse;
    std::vector<int16_t> deleteWhenDone;
    int16_t soundAvailable = 0;
    HANDLE mutex = nullptr;
};
