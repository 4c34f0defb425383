// The sprites' sound codes: which sprite is heard, which codes it dispatches, and the loop handle it keeps
// between a loop's start and its stop.
#include <algorithm>
#include <array>

#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSoundManager.h"
#include "game/presentation/VXSprite.h"
#include "platform/core/random.h"

namespace {

VXSoundManager* spriteSoundManager = nullptr;
// The codes that every sprite dispatches, not only the one with the all-sounds mark.
std::array<SOUND_EVENT, 3> commonSoundEvents{};
int commonCount = 0;

bool Common(SOUND_EVENT code) {
    return std::find(commonSoundEvents.begin(), commonSoundEvents.begin() + commonCount, code) !=
           commonSoundEvents.begin() + commonCount;
}

bool StopsALoop(SOUND_EVENT code) {
    return code == SOUND_STOP_UNIT_LOOPS || code == SOUND_STOP_COMBAT_LOOPS || code == SOUND_STOP_LOOP;
}

// One draw in five, or in twenty-five.
bool OneInFive() {
    return platform::ShownDice::Rand() % 10 < 2;
}
bool OneInTwentyFive() {
    return platform::ShownDice::Rand() % 100 < 4;
}

}  // namespace

void InitSpriteSoundEvents(VXSoundManager* manager) {
    spriteSoundManager = manager;
    commonSoundEvents = {SOUND_ELEPHANT_HITS_A, SOUND_HORSE_CLASH_A, SOUND_SPLASH};
    commonCount = static_cast<int>(commonSoundEvents.size());
}

VXSoundManager* SpriteSoundManager() {
    return spriteSoundManager;
}

void VXSprite::StopHeldLoop() {
    VXSoundManager& sounds = *spriteSoundManager;
    switch (loopStop) {
        case SOUND_STOP_UNIT_LOOPS:
            sounds.StopUnitLoops(loopSound);
            break;
        case SOUND_STOP_COMBAT_LOOPS:
            sounds.StopCombatLoops(loopSound);
            break;
        default:
            sounds.StopLoop(loopSound);
            break;
    }
    loopSound = -1;
    loopStop = 0;
}

void VXSprite::RunSound(const SoundEvent& sound) {
    if (soundDone != 0) return;
    const SOUND_EVENT code = sound.code;
    // A loop this sprite started must end whoever hears the sprite now, or it would run on for the rest of
    // the battle.
    const bool stopsHeldLoop = loopSound != -1 && StopsALoop(code);
    if (!stopsHeldLoop) {
        if (allSounds != 1 && !Common(code)) return;
        const int16_t viewed = VXPhysicalLayer::ViewedLayerNumber();
        const bool audible =
            (viewed == 0 && reversed == 0) || (viewed == VXPhysicalLayer::kReversed && reversed == 1);
        if (!audible) return;
    }
    soundDone = 1;
    if (spriteSoundManager == nullptr) return;
    VXSoundManager& sounds = *spriteSoundManager;
    // The waves the manager picks at random are only heard: they leave the rules' dice alone.
    const platform::ShownDraws shown;
    // A second start first ends the loop the sprite holds: its handle would be lost otherwise.
    const auto start = [&](SOUND_EVENT stop, auto begin) {
        if (loopSound != -1) StopHeldLoop();
        loopSound = begin();
        loopStop = static_cast<int16_t>(stop);
    };
    const auto stop = [&](auto end) {
        end(loopSound);
        loopSound = -1;
        loopStop = 0;
    };
    switch (code) {
        case SOUND_BOW_SHOTS:
            sounds.PlayBowShots();
            break;
        case SOUND_ARROW_HITS:
            sounds.PlayArrowHits();
            break;
        case SOUND_BOW_SHOT:
            sounds.PlayBowShot();
            break;
        case SOUND_JAVELIN_HITS:
            sounds.PlayJavelinHits();
            break;
        case SOUND_SLING_SHOT:
            sounds.PlaySlingShot();
            break;
        case SOUND_STONE_HITS:
            sounds.PlayStoneHits();
            break;
        case SOUND_BOLT_SHOT:
            sounds.PlayBoltShot();
            break;
        case SOUND_BOLT_HITS:
            sounds.PlayBoltHits();
            break;
        case SOUND_UNIT_VOICE:
            sounds.PlayUnitVoice(sound.figureType);
            break;
        case SOUND_START_UNIT_LOOP:
            start(SOUND_STOP_UNIT_LOOPS, [&] { return sounds.StartUnitLoop(sound.figureType); });
            break;
        case SOUND_STOP_UNIT_LOOPS:
            stop([&](int16_t handle) { sounds.StopUnitLoops(handle); });
            break;
        case SOUND_SPLASH:
            sounds.PlaySplash();
            break;
        case SOUND_START_SPLASH_LOOP:
            sounds.StartSplashLoop();
            break;
        case SOUND_STOP_SPLASH_LOOP:
            sounds.StopSplashLoop();
            break;
        case SOUND_START_COMBAT_LOOP:
            start(SOUND_STOP_COMBAT_LOOPS,
                  [&] { return sounds.StartCombatLoop(sound.figureType, sound.kind); });
            break;
        case SOUND_STOP_COMBAT_LOOPS:
            stop([&](int16_t handle) { sounds.StopCombatLoops(handle); });
            break;
        case SOUND_START_ELEPHANT_LOOP:
            start(SOUND_STOP_LOOP, [&] { return sounds.StartElephantLoop(); });
            break;
        case SOUND_STOP_LOOP:
            stop([&](int16_t handle) { sounds.StopLoop(handle); });
            break;
        case SOUND_ELEPHANT_HITS_A:
            if (OneInFive()) sounds.PlayElephantHitsA();
            break;
        case SOUND_ELEPHANT_HITS_B:
            if (OneInFive()) sounds.PlayElephantHitsB();
            break;
        case SOUND_HORSE_CLASH_A:
            if (OneInFive()) sounds.PlayHorseClashA();
            break;
        case SOUND_HORSE_CLASH_B:
            if (OneInFive()) sounds.PlayHorseClashB();
            break;
        case SOUND_CHEER:
            if (OneInTwentyFive()) sounds.PlayCheer();
            break;
        default:
            // No code, the falling soldier's and unknown codes play nothing.
            break;
    }
}
