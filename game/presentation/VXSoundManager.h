// VXSoundManager: the game's sounds over the framework's sound manager. Three classes (effects, wave music,
// ambient loops); one-shot effects that the sprites call, some skipped while the same wave still plays;
// looping movement and combat sounds with a background of voices or clashes per figure type; the elephant
// loop, one splash loop for all sprites, and the ambient loops of rivers, sea and wind in their slots.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/sound/SoundManager.h"

class VXSoundManager : public SoundManager {
  public:
    static constexpr const char* kSourceName = "VXSMAN";
    static constexpr int16_t kEffectClass = 0;
    static constexpr int16_t kMusicClass = 1;
    static constexpr int16_t kAmbientClass = 2;
    // The figures' sound types, 0 to 15.
    static constexpr int kFigureTypes = 16;
    enum AmbientSlot : int { kMinorRiver, kRiver, kOcean, kWind, kAmbient, kAmbientSlotCount };

    VXSoundManager();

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
    // A figure starts moving: its movement loop (the handle, -1 for none), and the first figure of a
    // horse or elephant type brings in the voices' background.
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
    // A battle closes or the program ends: every group in use stops.
    void OnCloseGame();
    void OnExitGame() { OnCloseGame(); }
    // Gives the sound output up: every group goes, and every group number held here is forgotten with it.
    void OnReleaseDirectSound();
    // Takes the sound output up again when it was given up.
    void OnInitDirectSound();
    void OnRallyUnit();
    void OnRestoreCohesion();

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

    using PerType = std::array<int16_t, kFigureTypes>;
    PerType combatStarted{};
    PerType combatBackground = Unset();
    PerType unitLoopStarted{};
    PerType unitBackground = Unset();
    int16_t horseBattleListed = 0;
    int16_t elephantHitsListed = 0;
    int16_t boltSmashListed = 0;
    int16_t combatLoopRunning = 0;
    int16_t horseVoicesListed = 0;
    int16_t elephantVoicesListed = 0;
    std::array<int16_t, kAmbientSlotCount> ambientSlots{-1, -1, -1, -1, -1};
    int16_t splashLoop = -1;
    int16_t ambientOn = 0;

    static PerType Unset() {
        PerType all{};
        all.fill(-1);
        return all;
    }
};
