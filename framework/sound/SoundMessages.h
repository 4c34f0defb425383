// The messages the sound manager answers, with the records they carry. The records stay inside the
// program: they have no stream form.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

class SoundGroup;
VX_TYPE_NAME(SoundGroup);

// A wave file for a group; the path kind chooses the data folder it lies in.
struct WaveNameStruct {
    int16_t group = 0;
    std::string fileName;
    int16_t pathKind = 3;
};
VX_TYPE_NAME(WaveNameStruct);

struct ListOfWavesStruct {
    int16_t group = 0;
    List<std::string> fileNames;
    int16_t pathKind = 3;
};
VX_TYPE_NAME(ListOfWavesStruct);

struct LoopStruct {
    int16_t group = 0;
    int16_t on = 0;
};
VX_TYPE_NAME(LoopStruct);

struct RandomStruct {
    int16_t group = 0;
    int16_t on = 0;
};
VX_TYPE_NAME(RandomStruct);

// Pauses between repetitions, in milliseconds from `shortest` up to (not including) `longest`.
struct DelayStruct {
    int16_t group = 0;
    int16_t on = 0;
    int16_t shortest = 0;
    int16_t longest = 0;
};
VX_TYPE_NAME(DelayStruct);

namespace msg {

// A new group's number, or no answer when none could be made.
inline constexpr Message<NoData, short> GetGroupNum{"GetGroupNum"};
inline constexpr Message<short, SoundGroup*> GetGroup{"GetGroup"};
inline constexpr Message<WaveNameStruct> AddWave{"AddWave"};
inline constexpr Message<ListOfWavesStruct> AddListOfWaves{"AddListOfWaves"};
// Stops the group of that number.
inline constexpr Message<short> StopSoundGroup{"Stop"};
inline constexpr Message<LoopStruct> LoopSoundGroup{"Loop"};
inline constexpr Message<RandomStruct> RandomSoundGroup{"Random"};
inline constexpr Message<DelayStruct> DelaySoundGroup{"Delay"};
inline constexpr Message<short> DeleteWhenDone{"DeleteWhenDone"};
// Plays a wave file of the sound folder once.
inline constexpr Message<std::string> PlayWave{"PlayWave"};
inline constexpr Message<short> AllSoundOn{"AllSoundOn"};
// The volume of every class, 0 (silent) to 10000 (full).
inline constexpr Message<short> AllSoundVolume{"AllSoundVolume"};
// The manager also answers the dialogs' ModalDialogBoxOpening and ModalDialogBoxClosing
// (framework/display/Dialog.h).

}  // namespace msg
