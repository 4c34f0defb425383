// The sound manager: its slot table, class volumes and switches, bus messages and service.
#include "framework/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "framework/display/Dialog.h"
#include "platform/core/files.h"
#include "platform/core/win32/sync.h"

namespace {

// The conversion's constants, taken once as 32-bit floats.
const float kLogScale = static_cast<float>(10.0 / std::log(2.0));
// The curve gives 1000 millibels for each doubling of the volume. 10000 is about 1024 times
// 9.76525, ten doublings, which cancels the 10000 subtracted in VolumeToMillibels and makes the
// top volume 0.
const float kLogOffset = static_cast<float>(10.0 * std::log(9.76525) / std::log(2.0));

}  // namespace

// Holds the manager's mutex for a scope, when it could be had within the wait.
class SoundManager::Hold {
  public:
    // Callers that wait without limit do not ask Held afterwards; NewGroup, which waits for a
    // limited time, has to.
    Hold(HANDLE mutex, DWORD waitMs)
        : mutex_(mutex), held_(WaitForSingleObject(mutex, waitMs) == WAIT_OBJECT_0) {}
    ~Hold() {
        if (held_) ReleaseMutex(mutex_);
    }
    // A copy would release the mutex a second time when it went out of scope.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool Held() const { return held_; }

  private:
    HANDLE mutex_;
    bool held_;
};

SoundManager::SoundManager() : Component(""), mutex(CreateMutex(nullptr, FALSE, nullptr)) {}

SoundManager::~SoundManager() {
    {
        // The groups are deleted under the mutex, and the inner scope gives it back before the
        // handle is closed.
        Hold hold(mutex, INFINITE);
        groups.clear();
    }
    CloseHandle(mutex);
}

void SoundManager::RegisterHandlers() {
    // Without a working DirectSound nothing is subscribed, so this object answers none of the
    // sound messages. The qualified call runs this class's own TakeUpSound.
    if (!SoundManager::TakeUpSound()) return;
    Subscribe<&SoundManager::OnGetGroupNum>(msg::GetGroupNum);
    Subscribe<&SoundManager::OnGetGroup>(msg::GetGroup);
    Subscribe<&SoundManager::OnAddWave>(msg::AddWave);
    Subscribe<&SoundManager::OnAddListOfWaves>(msg::AddListOfWaves);
    Subscribe<&SoundManager::OnStop>(msg::StopSoundGroup);
    Subscribe<&SoundManager::OnLoop>(msg::LoopSoundGroup);
    Subscribe<&SoundManager::OnRandom>(msg::RandomSoundGroup);
    Subscribe<&SoundManager::OnDelay>(msg::DelaySoundGroup);
    Subscribe<&SoundManager::OnDeleteWhenDone>(msg::DeleteWhenDone);
    Subscribe<&SoundManager::OnPlayWave>(msg::PlayWave);
    Subscribe<&SoundManager::OnAllSoundOn>(msg::AllSoundOn);
    Subscribe<&SoundManager::OnAllSoundVolume>(msg::AllSoundVolume);
    Subscribe<&SoundManager::OnModalDialogBoxOpening>(msg::ModalDialogBoxOpening);
    Subscribe<&SoundManager::OnModalDialogBoxClosing>(msg::ModalDialogBoxClosing);
}

bool SoundManager::TakeUpSound() {
    // Constructing a group sets DirectSound up, which is the whole test. If no other group exists,
    // the end of this one releases it again, and the first real group sets it up anew;
    // soundAvailable only remembers that it could be done.
    SoundGroup scratch(-1);
    soundAvailable = DirectX2Wave::DirectSoundReady() ? 1 : 0;
    return soundAvailable != 0;
}

// The slots stay in the table, emptied, so groupCount does not shrink. With soundAvailable at 0,
// NewGroup hands out no more groups until TakeUpSound succeeds again.
void SoundManager::ReleaseSound() {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n) {
        const auto at = static_cast<std::size_t>(n);
        if (inUse[at] == 0) continue;
        groups[at].reset();
        inUse[at] = 0;
        deleteWhenDone[at] = 0;
    }
    soundAvailable = 0;
}

void SoundManager::StopAllGroups() {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n) {
        SoundGroup* group = InUse(n);
        if (group == nullptr) continue;
        group->Stop();
        // A group made to be deleted when done is done now: its buffers go at once rather than at the
        // service's next pass.
        FreeIfDeleteWhenDone(n);
    }
}

// The caller holds the mutex. After this a pointer to the group is dead if the slot was marked.
// The mark itself stays until NewGroup takes the slot again and clears it.
void SoundManager::FreeIfDeleteWhenDone(int16_t n) {
    const auto at = static_cast<std::size_t>(n);
    if (deleteWhenDone[at] == 0) return;
    inUse[at] = 0;
    groups[at].reset();
}

// Turns a volume of 0 to 10000 into DirectSound's hundredths of a decibel. 10000 gives 0, and
// 5000, one halving down, gives -999 after the fraction is cut off. Zero and below are caught
// first because they have no logarithm.
int16_t SoundManager::VolumeToMillibels(int16_t volume) {
    if (volume <= 0) return -10000;
    if (volume > 10000) volume = 10000;
    const double millibels = (std::log(static_cast<double>(volume)) * static_cast<double>(kLogScale) -
                              static_cast<double>(kLogOffset)) *
                                 100.0 -
                             10000.0;
    // Volumes from 1 to 9 come out below -10000 (9 gives about -10117) and are raised to that
    // floor.
    return static_cast<int16_t>(std::max(std::trunc(millibels), -10000.0));
}

// Null for a number outside the table as well as for a free slot. The caller holds the mutex,
// since another thread could otherwise free the group between this look and its use.
SoundGroup* SoundManager::InUse(int16_t n) const {
    if (n < 0 || n >= groupCount || inUse[static_cast<std::size_t>(n)] == 0) return nullptr;
    return groups[static_cast<std::size_t>(n)].get();
}

// Runs `action` on the group with the mutex held, so that neither the service nor another caller
// can change or delete it meanwhile. When the slot is empty the action is not run.
template <class Action>
void SoundManager::WithGroup(int16_t n, Action action) {
    bool found = false;
    {
        Hold hold(mutex, INFINITE);
        if (SoundGroup* group = InUse(n)) {
            found = true;
            action(*group);
        }
    }
    // Reported after the inner scope has given the mutex back, so the service does not wait on the
    // report.
    if (!found) ReportFailure("No sound group in slot " + std::to_string(n), kSourceName, __LINE__);
}

// The caller passes its own line, so the report points at the method that was given the wrong
// class.
bool SoundManager::ValidClass(int16_t soundClass, int line) const {
    if (soundClass >= 0 && soundClass < classCount) return true;
    ReportFailure("No sound class " + std::to_string(soundClass), kSourceName, static_cast<int16_t>(line));
    return false;
}

// The level a buffer of this class should have now, in millibels: silence for a muted or unknown
// class, else the stored volume, which muting leaves as it was.
int16_t SoundManager::VolumeOfClass(int16_t soundClass) const {
    if (soundClass < 0 || soundClass >= classCount) return -10000;
    const auto at = static_cast<std::size_t>(soundClass);
    return classMuted[at] != 0 ? int16_t{-10000} : classVolume[at];
}

// The stored volume in millibels, even while the class is muted; an unknown class gives 0, which
// is also the value of full volume.
int16_t SoundManager::ClassVolume(int16_t soundClass) const {
    return soundClass >= 0 && soundClass < classCount ? classVolume[static_cast<std::size_t>(soundClass)]
                                                      : int16_t{0};
}

bool SoundManager::ClassMuted(int16_t soundClass) const {
    return soundClass >= 0 && soundClass < classCount &&
           classMuted[static_cast<std::size_t>(soundClass)] != 0;
}

std::optional<int16_t> SoundManager::NewGroup() {
    if (soundAvailable == 0) return std::nullopt;
    // The wait is limited, so a caller may get no group although sound works, and has to be ready
    // for an empty answer.
    Hold hold(mutex, kGroupWaitMs);
    if (!hold.Held()) return std::nullopt;
    int16_t n = 0;
    // The lowest free slot is used again before the table grows: with slots 0 and 2 taken the
    // answer is 1, with 0, 1 and 2 taken it is 3.
    while (n < groupCount && (inUse[static_cast<std::size_t>(n)] != 0 || groups[static_cast<std::size_t>(n)]))
        ++n;
    if (n == groupCount) {
        // Slot numbers are 16-bit, so the table ends at 32767 slots.
        if (groupCount == INT16_MAX) return std::nullopt;
        // The count and the three lists grow together, as other methods index the lists with any
        // number below groupCount.
        ++groupCount;
        groups.emplace_back();
        inUse.push_back(0);
        deleteWhenDone.push_back(0);
    }
    const auto at = static_cast<std::size_t>(n);
    // An earlier group in this slot may have left its mark set, and the service would then delete
    // the new one before it is played.
    deleteWhenDone[at] = 0;
    groups[at] = std::make_unique<SoundGroup>(n);
    inUse[at] = 1;
    return n;
}

// The table keeps ownership. The pointer is used after the mutex has been given back, so it is
// good only until the slot is freed.
SoundGroup* SoundManager::GetGroup(int16_t n) {
    SoundGroup* found = nullptr;
    {
        Hold hold(mutex, INFINITE);
        found = InUse(n);
    }
    if (found == nullptr) ReportFailure("No sound group in slot " + std::to_string(n), kSourceName, __LINE__);
    return found;
}

void SoundManager::AddWave(int16_t n, const std::string& fileName, int16_t pathKind) {
    if (soundAvailable == 0) return;
    // A name that is not a plain file name is not joined to a folder. The group still gets a wave,
    // one without a stream, so its wave count matches the names it was given.
    if (!platform::IsPlainFileName(fileName)) {
        WithGroup(n, [&](SoundGroup& group) { group.AddWave(nullptr, fileName); });
        return;
    }
    // Without an application, or with no folder for this kind, the file name is used alone.
    const std::string folder = GlobalApplication != nullptr ? GlobalApplication->DataPath(pathKind) : "";
    const std::string path = folder.empty() ? fileName : folder + "\\" + fileName;
    WithGroup(n, [&](SoundGroup& group) { group.AddWave(path); });
}

// The waves are added in list order, and the first one to reach an empty group fixes its format.
// The mutex is taken anew for each name.
void SoundManager::AddListOfWaves(int16_t n, const List<std::string>& fileNames, int16_t pathKind) {
    for (const std::string& fileName : fileNames) AddWave(n, fileName, pathKind);
}

// The group keeps its slot here; if it is marked for deletion, the service's next pass frees it.
void SoundManager::StopGroup(int16_t n) {
    if (soundAvailable == 0) return;
    WithGroup(n, [](SoundGroup& group) { group.Stop(); });
}

void SoundManager::SetLoop(int16_t n, int16_t on) {
    if (soundAvailable == 0) return;
    WithGroup(n, [on](SoundGroup& group) { group.SetLoop(on); });
}

void SoundManager::SetStartShare(int16_t n, uint16_t share) {
    if (soundAvailable == 0) return;
    WithGroup(n, [share](SoundGroup& group) { group.SetStartShare(share); });
}

void SoundManager::SetRandom(int16_t n, int16_t on) {
    if (soundAvailable == 0) return;
    WithGroup(n, [on](SoundGroup& group) { group.SetRandom(on); });
}

// False stands for no sound, an empty slot or refused bounds alike; the empty slot is also
// reported.
bool SoundManager::SetDelay(int16_t n, int16_t on, int16_t shortest, int16_t longest) {
    if (soundAvailable == 0) return false;
    bool accepted = false;
    WithGroup(n, [&](SoundGroup& group) { accepted = group.SetDelay(on, shortest, longest); });
    return accepted;
}

// The service frees a marked group as soon as it finds it not playing, so the mark belongs after
// the start.
void SoundManager::SetDeleteWhenDone(int16_t n) {
    if (soundAvailable == 0) return;
    WithGroup(n, [&](SoundGroup&) { deleteWhenDone[static_cast<std::size_t>(n)] = 1; });
}

void SoundManager::PlayGroup(int16_t n) {
    if (soundAvailable == 0) return;
    WithGroup(n, [this](SoundGroup& group) {
        // The class may have changed its volume or been muted, or the group may have changed
        // class, since the buffer was last set; setting it before the start keeps the first moment
        // at the right level.
        group.SetBufferVolume(VolumeOfClass(group.Class()));
        group.Start();
    });
}

void SoundManager::RewindGroup(int16_t n) {
    if (soundAvailable == 0) return;
    WithGroup(n, [](SoundGroup& group) { group.Rewind(); });
}

void SoundManager::PlayWave(const std::string& fileName) {
    if (soundAvailable == 0) return;
    const std::optional<int16_t> n = NewGroup();
    if (!n) return;
    AddWave(*n, fileName, 3);
    PlayGroup(*n);
    // Marked last, because a service pass between marking and playing would delete the group
    // unheard. A wave that could not be opened does not start playing, and its group goes at the
    // next pass.
    SetDeleteWhenDone(*n);
}

// Finds `text` anywhere in a wave's name, in groups that are stopped as well as in those playing.
bool SoundManager::GroupInUseHolds(const std::string& text) {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n); group != nullptr && group->ContainsWave(text)) return true;
    return false;
}

// A muted class takes the new volume too, but its buffers are left silent; switching the class on
// again then brings it out at that volume.
void SoundManager::SetVolume(int16_t volume) {
    if (soundAvailable == 0) return;
    const int16_t millibels = VolumeToMillibels(volume);
    Hold hold(mutex, INFINITE);
    for (int16_t& each : classVolume) each = millibels;
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n); group != nullptr && !ClassMuted(group->Class()))
            group->SetBufferVolume(millibels);
}

// The buffers are set through VolumeOfClass rather than to the new value, so a muted class stays
// silent.
void SoundManager::SetClassVolume(int16_t soundClass, int16_t volume) {
    if (soundAvailable == 0 || !ValidClass(soundClass, __LINE__)) return;
    Hold hold(mutex, INFINITE);
    classVolume[static_cast<std::size_t>(soundClass)] = VolumeToMillibels(volume);
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n); group != nullptr && group->Class() == soundClass)
            group->SetBufferVolume(VolumeOfClass(soundClass));
}

// Switches every class at once and overrides what SetClassOn did before. Volumes are kept, so
// switching on restores them.
void SoundManager::SetAllSoundOn(int16_t on) {
    if (soundAvailable == 0) return;
    Hold hold(mutex, INFINITE);
    for (int16_t& muted : classMuted) muted = on != 0 ? 0 : 1;
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n)) group->SetBufferVolume(VolumeOfClass(group->Class()));
}

void SoundManager::SetClassOn(int16_t soundClass, int16_t on) {
    if (soundAvailable == 0 || !ValidClass(soundClass, __LINE__)) return;
    Hold hold(mutex, INFINITE);
    classMuted[static_cast<std::size_t>(soundClass)] = on != 0 ? 0 : 1;
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n); group != nullptr && group->Class() == soundClass)
            group->SetBufferVolume(VolumeOfClass(soundClass));
}

// A count below 1 is refused, so class 0, in which a new group starts, goes on existing.
void SoundManager::SetClassCount(int16_t count) {
    if (count < 1) {
        ReportFailure("No sound classes: " + std::to_string(count), kSourceName, __LINE__);
        return;
    }
    Hold hold(mutex, INFINITE);
    classCount = count;
    // Classes that were there keep their volumes, and added ones start at 0 millibels, which is
    // full. The switches are not kept: every class is on afterwards. A group whose class is now
    // out of range is silent at its next start.
    classVolume.resize(static_cast<std::size_t>(count), 0);
    classMuted.assign(static_cast<std::size_t>(count), 0);
}

// This takes effect when the buffer is made, so it has to come before the group's first wave.
void SoundManager::SetLargeBuffer(int16_t n) {
    if (soundAvailable == 0) return;
    WithGroup(n, [](SoundGroup& group) { group.SetLarge(true); });
}

// The buffer keeps its present level until the group is next played or the new class's volume or
// switch is set.
void SoundManager::SetGroupClass(int16_t n, int16_t soundClass) {
    if (soundAvailable == 0 || !ValidClass(soundClass, __LINE__)) return;
    WithGroup(n, [soundClass](SoundGroup& group) { group.SetClass(soundClass); });
}

// A group waiting between repetitions counts as playing and is held too, so its pause cannot run
// out while the dialog is open.
void SoundManager::PauseAll() {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n); group != nullptr && group->IsPlaying()) group->Hold();
}

// LetGo does nothing to a group that is not held, so groups stopped or started in the meantime are
// left as they are.
void SoundManager::ResumeAll() {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n)
        if (SoundGroup* group = InUse(n)) group->LetGo();
}

void SoundManager::Service() {
    Hold hold(mutex, INFINITE);
    for (int16_t n = 0; n < groupCount; ++n) {
        SoundGroup* group = InUse(n);
        if (group == nullptr) continue;
        // A marked sound takes two passes to go: the one that sees it played out stops it, and the
        // next finds it not playing and frees the slot. A held group still counts as playing and
        // is not freed.
        if (group->IsPlaying())
            group->Service();
        else
            FreeIfDeleteWhenDone(n);
    }
}

// A null answer means that no group could be had, either for want of sound or because the table
// was busy or full.
ContainerBase* SoundManager::OnGetGroupNum() {
    const std::optional<int16_t> n = NewGroup();
    return n ? new Container<short>(*n) : nullptr;
}

SoundGroup* SoundManager::OnGetGroup(short n) {
    return GetGroup(n);
}

void SoundManager::OnAddWave(const WaveNameStruct& record) {
    AddWave(record.group, record.fileName, record.pathKind);
}

void SoundManager::OnAddListOfWaves(const ListOfWavesStruct& record) {
    AddListOfWaves(record.group, record.fileNames, record.pathKind);
}

void SoundManager::OnStop(short n) {
    StopGroup(n);
}

void SoundManager::OnLoop(const LoopStruct& record) {
    SetLoop(record.group, record.on);
}

void SoundManager::OnRandom(const RandomStruct& record) {
    SetRandom(record.group, record.on);
}

void SoundManager::OnDelay(const DelayStruct& record) {
    // The handler has no answer to give, so a refused delay is dropped and the group keeps its
    // former pauses.
    static_cast<void>(SetDelay(record.group, record.on, record.shortest, record.longest));
}

void SoundManager::OnDeleteWhenDone(short n) {
    SetDeleteWhenDone(n);
}

void SoundManager::OnPlayWave(const std::string& fileName) {
    PlayWave(fileName);
}

void SoundManager::OnAllSoundOn(short on) {
    SetAllSoundOn(on);
}

void SoundManager::OnAllSoundVolume(short volume) {
    SetVolume(volume);
}

void SoundManager::OnModalDialogBoxOpening() {
    PauseAll();
}

void SoundManager::OnModalDialogBoxClosing() {
    ResumeAll();
}
