// VXSoundManager: the game's sounds over the framework's sound manager. Three classes (effects, wave music,
// ambient loops); one-shot effects that the sprites call, some skipped while the same wave still plays;
// looping movement and combat sounds with a background of voices or clashes per figure type; the elephant
// loop, one splash loop for all sprites, and the ambient loops of rivers, sea and wind in their slots.
// The music follows the game's phase (opening, battle, victory or defeat), from the tracks of the music
// disc or from four streamed wave groups, chosen when the manager is made.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/sound/SoundManager.h"
#include "platform/display/mci.h"

// The music disc's device and the auxiliary volume controls as the music reaches them; the platform's by
// default, a recording stand-in in tests.
class MusicDevices {
  public:
    virtual ~MusicDevices() = default;
    virtual MCIERROR SendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
    virtual UINT AuxCount();
    virtual MMRESULT AuxCaps(UINT device, AUXCAPSA& caps);
    virtual MMRESULT AuxSetVolume(UINT device, DWORD volume);
    // The platform's, shared by every manager made without devices of its own.
    static MusicDevices& Platform();
};

class VXSoundManager : public SoundManager {
  public:
    static constexpr const char* kSourceName = "VXSMAN";
    static constexpr const char* kMusicSourceName = "MUSIC";
    // The installation type whose music comes from the disc.
    static constexpr int32_t kDiscInstallation = 2;
    enum MusicMode : int32_t { kNoMusic, kOpeningMusic, kBattleMusic, kVictoryMusic, kDefeatMusic };
    // The disc's tracks before the offset: the opening, the two battle tracks in turn, defeat, victory.
    static constexpr int16_t kOpeningTrack = 2;
    static constexpr int16_t kFirstBattleTrack = 3;
    static constexpr int16_t kLastBattleTrack = 4;
    static constexpr int16_t kDefeatTrack = 5;
    static constexpr int16_t kVictoryTrack = 6;
    static constexpr int16_t kEffectClass = 0;
    static constexpr int16_t kMusicClass = 1;
    static constexpr int16_t kAmbientClass = 2;
    // The figures' sound types, 0 to 15.
    static constexpr int kFigureTypes = 16;
    enum AmbientSlot : int { kMinorRiver, kRiver, kOcean, kWind, kAmbient, kAmbientSlotCount };

    // Music from the disc for the installation type kDiscInstallation (whose device is opened here), else
    // from waves; `trackOffset` is added to every track number. `devices` (kept, not owned) stands in for
    // the platform's.
    explicit VXSoundManager(int32_t installType = 0, int16_t trackOffset = 0,
                            MusicDevices* devices = nullptr);
    // Stops and closes the disc's device.
    ~VXSoundManager() override;
    VXSoundManager(const VXSoundManager&) = delete;
    VXSoundManager& operator=(const VXSoundManager&) = delete;

    // Subscribes the game's sound and music messages, then the framework's (which takes up the sound
    // output), then makes the wave music's groups.
    void RegisterHandlers() override;

    // Plays `name` once as an effect; with `skipWhilePlaying`, not while a group in use holds that wave.
    void PlayWaveOnce(const std::string& name, bool skipWhilePlaying);
    void PlayBowShots();
    void PlayArrowHits();
    void PlayBowShot();
    void PlayJavelinHits();
    void PlaySlingShot();
    void PlayStoneHits();
    void PlayBoltShot();
    void PlayBoltHits();
    // A horse's or an elephant's voice for a selected figure of that sound type; other types are silent.
    void PlayUnitVoice(int16_t figureType);
    void PlaySplash();
    void PlayElephantHitsA();
    void PlayElephantHitsB();
    void PlayHorseClashA();
    void PlayHorseClashB();
    void PlayCheer();
    void PlayBlows();

    // The waves of `names` round and round in random order with pauses of 100 to 2000 ms; the group, or -1.
    int16_t StartBackgroundLoop(std::initializer_list<const char*> names);
    // A figure starts moving: its movement loop (the handle, -1 for none), started at a place in its wave of
    // its own, and the first figure of a horse or elephant type brings in the voices' background.
    int16_t StartUnitLoop(int16_t figureType);
    // Ends the movement backgrounds, the loop of `handle` and the splash loop.
    void StopUnitLoops(int16_t handle);
    // A combat starts: its clash background once per type, and a sword (kind 2) or shock loop when none
    // runs yet (-1 otherwise).
    int16_t StartCombatLoop(int16_t figureType, int16_t kind);
    void StopCombatLoops(int16_t handle);
    int16_t StartElephantLoop();
    void StopLoop(int16_t handle);
    // One splash loop for all sprites: a second start while it runs does nothing.
    void StartSplashLoop();
    void StopSplashLoop();

    // Ambient loops: a start makes the slot's new group (played only while ambient sound is on) and
    // deletes the one it replaces; a stop stops the slot's group and keeps it.
    void StartMinorRiver();
    void StartRiver();
    void StartOcean();
    void StartWind();
    void OnAmbientStart() {}
    void StopMinorRiver() { StopSlot(kMinorRiver); }
    void StopRiver() { StopSlot(kRiver); }
    void StopOcean() { StopSlot(kOcean); }
    void StopWind() { StopSlot(kWind); }
    void StopAmbient() { StopSlot(kAmbient); }
    void StopAllAmbient();

    // The settings: the ambient switch, the effects' switch, and the volume of effects and (500 lower)
    // of the ambient loops.
    void OnAmbientSoundOn(int16_t on);
    void OnSoundOn(int16_t on);
    void OnSoundVolume(int16_t volume);
    // A battle closes or the program ends: the combat, movement and splash loops end with their marks and
    // every group in use stops.
    void OnCloseGame();
    void OnExitGame() { OnCloseGame(); }
    // Gives the sound output up: every group goes, and every group number held here is forgotten with it.
    void OnReleaseDirectSound();
    // Takes the sound output up again when it was given up, and the wave music's groups with it.
    void OnInitDirectSound();
    void OnRallyUnit();
    void OnRestoreCohesion();

    // The music. Opens the disc's device in disc mode and sets its time format; the device stays closed when
    // either fails.
    void OpenCDAudio();
    // Plays a disc track (before the offset) to a second before its end, the main window told when it
    // ends when `notify`. A failure closes the device.
    void PlayCDTrack(int16_t track, bool notify);
    // In wave mode with music available: the four streamed groups of class 1 (the battle's looping); stops
    // at the first group that cannot be made.
    void LoadWaveMusic();
    // While the music is on: the disc stops, or every wave-music group stops and rewinds.
    void StopMusic();
    void PlayOpeningMusic();
    // In battle mode: the next battle track (the disc's two in turn), or the looping battle group.
    void PlayBattleMusic();
    void PlayEndingMusic();
    // The shell's phase: sets the mode and nothing else.
    void SetMusicMode(int32_t mode) { musicMode = mode; }
    // The music back on and that of the current mode playing, whatever it was before.
    void ResumeMusic();
    void OnToggleMusic(int16_t on);
    // The disc's volume on every disc audio device (0..10000 to 0..0xFFFF on both channels), or the wave
    // music's class volume.
    void OnMusicVolume(int16_t volume);
    // BEGIN_GAME: battle mode and its music.
    void OnBeginGame(short resume);
    // Victory (non-zero) or defeat music.
    void OnEndGameMusic(int16_t won);
    // The disc told the main window how a play ended: only a play that reached its end, in battle mode
    // with the music on, moves on to the next battle track.
    void OnMCINotify(int16_t code);
    void OnCDNotPresent() { musicAvailable = 0; }
    int16_t OnMusicState() { return musicAvailable; }

    int32_t MusicModeNow() const { return musicMode; }
    bool DiscMode() const { return cdMode != 0; }
    // The open disc device's id, 0 while none is open.
    MCIDEVICEID DiscDevice() const { return cdDevice; }
    bool MusicOn() const { return musicOn != 0; }
    bool MusicAvailable() const { return musicAvailable != 0; }
    // The wave-music groups: start, battle, victory, defeat; -1 for none.
    std::array<int16_t, 4> MusicGroups() const {
        return {startMusic, battleMusic, victoryMusic, defeatMusic};
    }
    int16_t NextBattleTrack() const { return nextBattleTrack; }

    int16_t AmbientGroup(int slot) const { return ambientSlots[static_cast<std::size_t>(slot)]; }
    int16_t SplashLoop() const { return splashLoop; }
    bool AmbientOn() const { return ambientOn != 0; }

  private:
    // A new group's number, -1 when none can be made.
    int16_t MakeGroup();
    void PlayOneOf(std::initializer_list<const char*> names, bool skipWhilePlaying);
    // Marks the group to be deleted when done and stops it.
    void EndGroup(int16_t group);
    void StartAmbient(int slot, std::initializer_list<const char*> names);
    void StopSlot(int slot);
    static bool ValidType(int16_t figureType, int line);
    // Every group field back to none and every mark to 0, as at the start.
    void ForgetGroups();
    // Sends a command to the open disc device; refused without sending while none is open.
    MCIERROR SendToDisc(UINT message, DWORD_PTR flags, DWORD_PTR params);
    void CloseDisc();
    // The music of the current mode.
    void PlayMusicOfMode();

    using PerType = std::array<int16_t, kFigureTypes>;
    PerType combatStarted{};
    PerType combatBackground = Unset();
    PerType unitLoopStarted{};
    PerType unitBackground = Unset();
    int16_t horseBattleListed = 0;
    int16_t elephantHitsListed = 0;
    int16_t boltSmashListed = 0;
    int16_t combatLoopRunning = 0;
    // The running combat loop, which the sprite that started it also holds.
    int16_t combatLoop = -1;
    int16_t horseVoicesListed = 0;
    int16_t elephantVoicesListed = 0;
    // Where the next movement loop starts in its wave, in 65536ths; each moves on by the golden ratio.
    static constexpr uint16_t kLoopShareStep = 40503;
    uint16_t nextLoopShare = 0;
    std::array<int16_t, kAmbientSlotCount> ambientSlots{-1, -1, -1, -1, -1};
    int16_t splashLoop = -1;
    int16_t ambientOn = 0;

    MusicDevices* devices;
    int16_t cdMode = 0;
    MCIDEVICEID cdDevice = 0;
    int32_t musicMode = kNoMusic;
    int16_t musicAvailable = 1;
    int16_t musicOn = 1;
    int16_t startMusic = -1;
    int16_t battleMusic = -1;
    int16_t victoryMusic = -1;
    int16_t defeatMusic = -1;
    int16_t cdTrackOffset = 0;
    // The next battle track before the offset; one manager lives as long as the program, so it runs on from
    // battle to battle.
    int16_t nextBattleTrack = kFirstBattleTrack;

    static PerType Unset() {
        PerType all{};
        all.fill(-1);
        return all;
    }
};
