// The game's sound manager: effects, movement and combat loops, the splash loop and the ambient loops.
#include "game/presentation/VXSoundManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

#include "framework/bus/Utils.h"
#include "framework/display/WindowMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/ModelMessages.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/PresentationMessages.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/random.h"

namespace {

using Names = std::initializer_list<const char*>;

// At namespace scope the arrays behind these lists live as long as the program, so the lists can
// be passed by value without copying the names.
constexpr Names kHorseVoices{"hors1.wav", "hors2.wav", "hors3.wav", "hors4.wav",
                             "hors5.wav", "hors6.wav", "hors7.wav", "hors8.wav"};
constexpr Names kElephantVoices{"elef1.wav", "elef2.wav", "elef3.wav",
                                "elef4.wav", "elef5.wav", "elefblow.wav"};
constexpr Names kHorseClashes{"horsbat.wav", "horsbat1.wav", "horsbat2.wav"};
constexpr Names kElephantHits{"elefhit.wav", "elefhit2.wav", "elefhit3.wav"};
constexpr Names kRivers{"river.wav", "river1.wav", "river2.wav"};

// Covers types 4 and 6 to 12 and decides on voices. StartCombatLoop uses the narrower range 7 to
// 12 for its horse clashes, so 4 and 6 neigh but bring no clash background.
bool HorseType(int16_t t) {
    return t == 4 || (t >= 6 && t <= 12);
}
bool ElephantType(int16_t t) {
    return t == 5 || t == 13;
}

using Four = std::array<const char*, 4>;

// The four movement waves of each figure type.
const Four& MovementWaves(int16_t t) {
    // Each set has exactly four entries, and sets with fewer waves repeat some. The repeats weigh
    // the draw: horslup3.wav fills two of four places and comes up about half the time.
    static constexpr Four kLight{"lilup2.wav", "lilup3.wav", "lilup4.wav", "lilup5.wav"};
    static constexpr Four kMedium{"milup1.wav", "milup2.wav", "milup1.wav", "milup2.wav"};
    static constexpr Four kHeavy{"hilup1.wav", "hilup2.wav", "hilup3.wav", "hilup4.wav"};
    static constexpr Four kHorses{"horslup2.wav", "horslup3.wav", "horslup4.wav", "horslup3.wav"};
    static constexpr Four kElephants{"eleflup1.wav", "eleflup2.wav", "eleflup3.wav", "eleflup1.wav"};
    static constexpr Four kChariots{"charlup1.wav", "charlup2.wav", "charlup3.wav", "charlup1.wav"};
    static constexpr Four kCavalry{"cavlup1.wav", "cavlup2.wav", "cavlup3.wav", "cavlup4.wav"};
    static constexpr Four kHeavyCavalry{"hcav1.wav", "hcav2.wav", "hcav3.wav", "hcav1.wav"};
    static constexpr Four kBoltThrower{"oxymove.wav", "oxymove.wav", "oxymove.wav", "oxymove.wav"};
    // Indexed by figure type, so the order of the rows matters: type 5 and type 13 give the
    // elephant set, type 14 the bolt thrower, and types 0 and 15 share the light set.
    static constexpr std::array<const Four*, 16> kByType{
        &kLight,        &kMedium,    &kHeavy,       &kHeavy,        &kHorses,       &kElephants,
        &kChariots,     &kChariots,  &kCavalry,     &kHeavyCavalry, &kHeavyCavalry, &kHeavyCavalry,
        &kHeavyCavalry, &kElephants, &kBoltThrower, &kLight};
    // There is no range check here; StartUnitLoop runs ValidType first.
    return *kByType[static_cast<std::size_t>(t)];
}

// One of `names` by the shown generator (a sound picked never moves the rules' dice): its value modulo the
// count, as an index into the list.
template <class Range>
const char* OneOf(const Range& names) {
    // The list must not be empty, or the modulo would divide by zero. With the eight horse voices
    // a roll of 19 gives index 3, hors4.wav.
    return std::data(names)[platform::ShownDice::Rand() % static_cast<int>(std::size(names))];
}

}  // namespace

// Without devices passed in, the platform's own are used. The disc mode is on only for the disc
// installation type.
VXSoundManager::VXSoundManager(int32_t installType, int16_t trackOffset, MusicDevices* devices)
    : devices(devices != nullptr ? devices : &MusicDevices::Platform()),
      cdMode(installType == kDiscInstallation ? 1 : 0),
      cdTrackOffset(trackOffset) {
    SetClassCount(3);
    OpenCDAudio();
}

VXSoundManager::~VXSoundManager() {
    // Only disc mode has a disc to let go; it is stopped first and then closed.
    if (cdMode == 0) return;
    (void)SendToDisc(MCI_STOP, 0, 0);
    CloseDisc();
}

// One cohesion handler serves both the unit and the leader group message. The base class adds its
// own subscriptions afterwards, so they must not be left out when this list changes.
void VXSoundManager::RegisterHandlers() {
    Subscribe<&VXSoundManager::OnRallyUnit>(msg::RallyUnit);
    Subscribe<&VXSoundManager::OnRestoreCohesion>(msg::UnitRestoreCohesion);
    Subscribe<&VXSoundManager::OnRestoreCohesion>(msg::LeaderGroupRestoreCohesion);
    Subscribe<&VXSoundManager::StartMinorRiver>(msg::MinorRiverStart);
    Subscribe<&VXSoundManager::StopMinorRiver>(msg::MinorRiverStop);
    Subscribe<&VXSoundManager::StartRiver>(msg::RiverStart);
    Subscribe<&VXSoundManager::StopRiver>(msg::RiverStop);
    Subscribe<&VXSoundManager::StartOcean>(msg::OceanStart);
    Subscribe<&VXSoundManager::StopOcean>(msg::OceanStop);
    Subscribe<&VXSoundManager::StartWind>(msg::WindStart);
    Subscribe<&VXSoundManager::StopWind>(msg::WindStop);
    Subscribe<&VXSoundManager::OnAmbientStart>(msg::AmbientStart);
    Subscribe<&VXSoundManager::StopAmbient>(msg::AmbientStop);
    Subscribe<&VXSoundManager::StopAllAmbient>(msg::AllAmbientStop);
    Subscribe<&VXSoundManager::OnAmbientSoundOn>(msg::AmbientSoundOn);
    Subscribe<&VXSoundManager::OnSoundOn>(msg::SoundOn);
    Subscribe<&VXSoundManager::OnToggleMusic>(msg::ToggleMusic);
    Subscribe<&VXSoundManager::OnMusicVolume>(msg::MusicVolume);
    Subscribe<&VXSoundManager::OnSoundVolume>(msg::SoundVolume);
    Subscribe<&VXSoundManager::OnBeginGame>(msg::BeginGame);
    Subscribe<&VXSoundManager::OnEndGameMusic>(msg::EndGameMusic);
    Subscribe<&VXSoundManager::OnCDNotPresent>(msg::CDNotPresent);
    Subscribe<&VXSoundManager::OnMusicState>(msg::MusicState);
    Subscribe<&VXSoundManager::OnCloseGame>(msg::CloseGame);
    Subscribe<&VXSoundManager::OnExitGame>(msg::ExitGame);
    Subscribe<&VXSoundManager::OnReleaseDirectSound>(msg::ReleaseDirectSound);
    Subscribe<&VXSoundManager::OnInitDirectSound>(msg::InitDirectSound);
    Subscribe<&VXSoundManager::OnMCINotify>(msg::MCINotify);
    SoundManager::RegisterHandlers();
    LoadWaveMusic();
}

// Turns a failed group creation into -1, the value that stands for no group in the handles and
// slots of this class.
int16_t VXSoundManager::MakeGroup() {
    return NewGroup().value_or(int16_t{-1});
}

// With skipWhilePlaying set, a wave already held by a group in use is not started again, so many
// figures shooting at once do not pile up copies of the same sound.
void VXSoundManager::PlayWaveOnce(const std::string& name, bool skipWhilePlaying) {
    if (skipWhilePlaying && GroupInUseHolds(name)) return;
    PlayWave(name);
}

// The wave is picked before the check, so only that one is tested: with bowshot.wav sounding, a
// pick of bowshot1.wav still plays over it.
void VXSoundManager::PlayOneOf(Names names, bool skipWhilePlaying) {
    PlayWaveOnce(OneOf(names), skipWhilePlaying);
}

void VXSoundManager::PlayBowShots() {
    PlayOneOf({"bowshot.wav", "bowshot1.wav"}, true);
}
void VXSoundManager::PlayArrowHits() {
    PlayOneOf({"arohitsa.wav", "arohitsb.wav", "arohitsc.wav"}, true);
}
void VXSoundManager::PlayBowShot() {
    PlayWaveOnce("bowshot.wav", true);
}
void VXSoundManager::PlayJavelinHits() {
    PlayOneOf({"javhits3.wav", "javhits4.wav", "javhits5.wav"}, true);
}
void VXSoundManager::PlaySlingShot() {
    PlayWaveOnce("sling.wav", true);
}
void VXSoundManager::PlayStoneHits() {
    PlayOneOf({"rokhit1.wav", "rokhit2.wav", "rokhit3.wav"}, true);
}
void VXSoundManager::PlayBoltShot() {
    PlayWaveOnce("oxybeles.wav", true);
}
void VXSoundManager::PlayBoltHits() {
    PlayOneOf({"oxyhit.wav", "oxyhit1.wav", "oxyhit2.wav"}, true);
}

// Horses and elephants have voices; other types stay silent. Copies may overlap here, unlike the
// shots and hits above.
void VXSoundManager::PlayUnitVoice(int16_t figureType) {
    if (HorseType(figureType))
        PlayOneOf(kHorseVoices, false);
    else if (ElephantType(figureType))
        PlayOneOf(kElephantVoices, false);
}

void VXSoundManager::PlaySplash() {
    PlayOneOf({"splasha.wav", "splashb.wav"}, false);
}
void VXSoundManager::PlayElephantHitsA() {
    PlayOneOf(kElephantHits, false);
}
void VXSoundManager::PlayElephantHitsB() {
    PlayOneOf(kElephantHits, false);
}
void VXSoundManager::PlayHorseClashA() {
    PlayOneOf(kHorseClashes, false);
}
void VXSoundManager::PlayHorseClashB() {
    PlayOneOf(kHorseClashes, false);
}
void VXSoundManager::PlayCheer() {
    PlayWaveOnce("cheer.wav", false);
}
void VXSoundManager::PlayBlows() {
    PlayWaveOnce("blows.wav", false);
}

void VXSoundManager::OnRallyUnit() {
    PlayWaveOnce("rally.wav", false);
}
void VXSoundManager::OnRestoreCohesion() {
    PlayWaveOnce("restore.wav", false);
}

// The mark is set before the stop, so the group already carries it when it falls silent. StopGroup
// alone would leave the group in existence.
void VXSoundManager::EndGroup(int16_t group) {
    SetDeleteWhenDone(group);
    StopGroup(group);
}

// Guards the arrays and the table indexed by figure type. The line is the caller's, so the report
// points to the loop that was asked for, not to this check.
bool VXSoundManager::ValidType(int16_t figureType, int line) {
    if (figureType >= 0 && figureType < kFigureTypes) return true;
    ReportFailure("No figure sound type " + std::to_string(figureType), kSourceName,
                  static_cast<int16_t>(line));
    return false;
}

// Puts all the names in one looping group that plays them in random order with a delay between
// them. The handle returned is -1 if no group could be made.
int16_t VXSoundManager::StartBackgroundLoop(Names names) {
    const int16_t group = MakeGroup();
    if (group == -1) return -1;
    for (const char* name : names) AddWave(group, name);
    SetLoop(group, 1);
    SetRandom(group, 1);
    (void)SetDelay(group, 1, 100, 2000);
    PlayGroup(group);
    return group;
}

// Starts two things: a voice background shared by all figures of a kind, and a movement loop for
// this caller alone. The returned handle covers only the movement loop, and the caller must give
// it back to end it.
int16_t VXSoundManager::StartUnitLoop(int16_t figureType) {
    if (!ValidType(figureType, __LINE__)) return -1;
    const auto t = static_cast<std::size_t>(figureType);
    if (unitLoopStarted[t] == 0) {
        unitLoopStarted[t] = 1;
        int16_t background = -1;
        // The flag is shared by all horse types. If type 8 moves first, it starts the voices and
        // holds their group; type 9 then stores -1, so the same background never runs twice.
        if (HorseType(figureType) && horseVoicesListed == 0) {
            horseVoicesListed = 1;
            background = StartBackgroundLoop(kHorseVoices);
        } else if (ElephantType(figureType) && elephantVoicesListed == 0) {
            elephantVoicesListed = 1;
            background = StartBackgroundLoop(kElephantVoices);
        }
        unitBackground[t] = background;
    }
    const int16_t group = MakeGroup();
    if (group == -1) return -1;
    AddWave(group, OneOf(MovementWaves(figureType)));
    SetLoop(group, 1);
    // Figures that start moving together often start the same wave: each starts at its own place in it,
    // the golden ratio further on than the last, or their copies would add up in step.
    SetStartShare(group, std::exchange(nextLoopShare, static_cast<uint16_t>(nextLoopShare + kLoopShareStep)));
    // Playing comes last, once the wave, the loop and the start share are set. The share is a
    // uint16_t and wraps round, so the starting places keep circling through the wave.
    PlayGroup(group);
    return group;
}

// Ends the shared backgrounds of all types, whichever figure's handle comes in, and the splash
// loop with them. Other figures' movement loops go on. With -1 only the shared sounds end.
void VXSoundManager::StopUnitLoops(int16_t handle) {
    horseVoicesListed = 0;
    elephantVoicesListed = 0;
    for (std::size_t t = 0; t < unitLoopStarted.size(); ++t) {
        if (unitLoopStarted[t] == 0) continue;
        // The slot is emptied as its group is ended, so no later call can end the same handle
        // again.
        if (unitBackground[t] != -1) EndGroup(std::exchange(unitBackground[t], int16_t{-1}));
        unitLoopStarted[t] = 0;
    }
    if (handle != -1) EndGroup(handle);
    StopSplashLoop();
}

// Adds a background for the figure type if its kind has none yet, then starts the one main combat
// loop. Only the call that starts the main loop gets its handle; later ones get -1 until
// StopCombatLoops.
int16_t VXSoundManager::StartCombatLoop(int16_t figureType, int16_t kind) {
    if (!ValidType(figureType, __LINE__)) return -1;
    const auto t = static_cast<std::size_t>(figureType);
    if (combatStarted[t] == 0) {
        combatStarted[t] = 1;
        int16_t background = -1;
        if (figureType >= 7 && figureType <= 12 && horseBattleListed == 0) {
            horseBattleListed = 1;
            background = StartBackgroundLoop(kHorseClashes);
        } else if (ElephantType(figureType) && elephantHitsListed == 0) {
            elephantHitsListed = 1;
            background = StartBackgroundLoop(kElephantHits);
        } else if (figureType == 14 && boltSmashListed == 0) {
            boltSmashListed = 1;
            background = StartBackgroundLoop({"oxysmash.wav"});
        }
        combatBackground[t] = background;
    }
    // This test comes after the backgrounds on purpose: if horses are already fighting and an
    // elephant joins, the elephant hits still start although the main loop is not doubled.
    if (combatLoopRunning != 0) return -1;
    const int16_t group = MakeGroup();
    if (group == -1) return -1;
    static constexpr std::array<const char*, 5> kSwords{"sordlup2.wav", "sordlup3.wav", "sordlup1.wav",
                                                        "sordlup4.wav", "sordlup5.wav"};
    static constexpr std::array<const char*, 6> kShocks{"shoklup1.wav", "shoklup2.wav", "shoklup3.wav",
                                                        "shoklup4.wav", "shoklup5.wav", "shoklup6.wav"};
    // Kind 2 draws one of the sword loops; any other value draws one of the shock loops.
    AddWave(group, kind == 2 ? OneOf(kSwords) : OneOf(kShocks));
    SetLoop(group, 1);
    PlayGroup(group);
    // Marked only once a group exists, so a failed attempt leaves the next call free to try. The
    // handle is kept as well, for OnCloseGame to end the loop when no sprite does.
    combatLoopRunning = 1;
    combatLoop = group;
    return group;
}

// Clears the marks and ends all combat backgrounds, so the next fight starts them anew. The main
// loop ends only through the handle passed in.
void VXSoundManager::StopCombatLoops(int16_t handle) {
    combatLoopRunning = 0;
    combatLoop = -1;
    horseBattleListed = 0;
    elephantHitsListed = 0;
    boltSmashListed = 0;
    for (std::size_t t = 0; t < combatStarted.size(); ++t) {
        if (combatStarted[t] == 0) continue;
        if (combatBackground[t] != -1) EndGroup(std::exchange(combatBackground[t], int16_t{-1}));
        combatStarted[t] = 0;
    }
    if (handle != -1) EndGroup(handle);
}

// Independent of the shared backgrounds and their flags: each call makes its own group, which the
// caller ends through StopLoop.
int16_t VXSoundManager::StartElephantLoop() {
    const int16_t group = MakeGroup();
    if (group == -1) return -1;
    static constexpr std::array<const char*, 3> kEven{"elef1.wav", "elef2.wav", "elef5.wav"};
    static constexpr std::array<const char*, 3> kOdd{"elef4.wav", "elefblow.wav", "elef3.wav"};
    // The roll picks one half of the six elephant voices, so two loops running together may
    // differ. All three waves of that half go into the group.
    for (const char* name : platform::ShownDice::Rand() % 2 == 0 ? kEven : kOdd) AddWave(group, name);
    SetRandom(group, 1);
    SetLoop(group, 1);
    PlayGroup(group);
    return group;
}

// Accepts -1, so the result of a failed start can be passed on without a check.
void VXSoundManager::StopLoop(int16_t handle) {
    if (handle != -1) EndGroup(handle);
}

// One splash loop serves all figures: while splashLoop holds a group, further calls do nothing.
// StopSplashLoop empties it again.
void VXSoundManager::StartSplashLoop() {
    if (splashLoop != -1) return;
    const int16_t group = MakeGroup();
    if (group == -1) return;
    static constexpr std::array<const char*, 5> kSplashes{"splash.wav", "splash1.wav", "splash2.wav",
                                                          "splash3.wav", "splash4.wav"};
    AddWave(group, OneOf(kSplashes));
    SetLoop(group, 1);
    PlayGroup(group);
    splashLoop = group;
}

void VXSoundManager::StopSplashLoop() {
    if (splashLoop != -1) EndGroup(std::exchange(splashLoop, int16_t{-1}));
}

// The new group is made before the old one is ended, so if none can be made the slot keeps what it
// had.
void VXSoundManager::StartAmbient(int slot, Names names) {
    const int16_t group = MakeGroup();
    if (group == -1) return;
    SetGroupClass(group, kAmbientClass);
    // The group it replaces is deleted once stopped, or each battle would leave one behind.
    int16_t& held = ambientSlots[static_cast<std::size_t>(slot)];
    if (held != -1) EndGroup(held);
    AddWave(group, OneOf(names));
    SetLoop(group, 1);
    // With ambient sound switched off the group is still prepared and held in its slot, and
    // OnAmbientSoundOn plays it when the sound comes back.
    if (ambientOn == 1) PlayGroup(group);
    held = group;
}

void VXSoundManager::StartMinorRiver() {
    StartAmbient(kMinorRiver, kRivers);
}
void VXSoundManager::StartRiver() {
    StartAmbient(kRiver, kRivers);
}
void VXSoundManager::StartOcean() {
    StartAmbient(kOcean, {"waves.wav"});
}
void VXSoundManager::StartWind() {
    StartAmbient(kWind, {"volt1.wav", "volt2.wav", "volt3.wav", "volt4.wav", "volt5.wav"});
}

// Stops the group but leaves it in its slot; the next StartAmbient for that slot ends it for good.
void VXSoundManager::StopSlot(int slot) {
    if (const int16_t group = ambientSlots[static_cast<std::size_t>(slot)]; group != -1) StopGroup(group);
}

void VXSoundManager::StopAllAmbient() {
    for (int slot = 0; slot < kAmbientSlotCount; ++slot) StopSlot(slot);
}

// Acts on the groups only when the setting really changes, so a repeated message neither restarts
// nor rewinds them.
void VXSoundManager::OnAmbientSoundOn(int16_t on) {
    if (ambientOn == 1 && on == 0) {
        ambientOn = 0;
        for (const int16_t group : ambientSlots)
            if (group != -1) {
                StopGroup(group);
                // Rewound as well as stopped, so switching on again begins the wave from its
                // start.
                RewindGroup(group);
            }
    } else if (ambientOn == 0 && on != 0) {
        ambientOn = 1;
        for (const int16_t group : ambientSlots)
            if (group != -1) PlayGroup(group);
    }
    SetClassOn(kAmbientClass, ambientOn);
}

void VXSoundManager::OnSoundOn(int16_t on) {
    SetClassOn(kEffectClass, on);
}

// Ambient sound is kept 500 below the effects. The sum is done in int and held at the int16_t
// minimum: -1000 gives -1500, while -32500 would give -33000 and becomes -32768 instead of
// wrapping to a loud positive value.
void VXSoundManager::OnSoundVolume(int16_t volume) {
    SetClassVolume(kEffectClass, volume);
    SetClassVolume(kAmbientClass, static_cast<int16_t>(std::max(volume - 500, int{INT16_MIN})));
}

void VXSoundManager::OnCloseGame() {
    // The battle's sprites go with it and never stop their loops: the loops and backgrounds held here end
    // now, or the next battle would find its first combat and splash marked as already sounding.
    StopCombatLoops(std::exchange(combatLoop, int16_t{-1}));
    // No movement handle is held here, so -1 ends just the voice backgrounds and the splash loop;
    // StopAllGroups below silences the movement loops.
    StopUnitLoops(-1);
    // The marks above are cleared even without sound; only the music and the group stop depend on
    // it.
    if (!SoundAvailable()) return;
    if (musicOn != 0) StopMusic();
    StopAllGroups();
}

// The handles kept here mean nothing once the sound is released, so they are forgotten at once and
// no later stop or play can use them.
void VXSoundManager::OnReleaseDirectSound() {
    if (!SoundAvailable()) return;
    ReleaseSound();
    ForgetGroups();
}

void VXSoundManager::OnInitDirectSound() {
    if (SoundAvailable()) return;
    // ForgetGroups dropped the music handles, so the music waves are loaded again, but only if the
    // sound was really taken up.
    if (TakeUpSound()) LoadWaveMusic();
}

// Resets the handles and flags without ending any group, so it belongs only after ReleaseSound.
// The ambientOn setting is left as it was, and loops that were running do not resume by
// themselves.
void VXSoundManager::ForgetGroups() {
    combatStarted.fill(0);
    combatBackground.fill(-1);
    unitLoopStarted.fill(0);
    unitBackground.fill(-1);
    horseBattleListed = 0;
    elephantHitsListed = 0;
    boltSmashListed = 0;
    combatLoopRunning = 0;
    combatLoop = -1;
    horseVoicesListed = 0;
    elephantVoicesListed = 0;
    ambientSlots.fill(-1);
    splashLoop = -1;
    startMusic = -1;
    battleMusic = -1;
    victoryMusic = -1;
    defeatMusic = -1;
}
