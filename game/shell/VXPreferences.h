// The player's options: twenty 16-bit values, thirteen of them kept in the current user's registry, the
// others cheats and one-shot commands that last only for the run.
#pragma once

#include <cstdint>

#include "platform/core/win32.h"

struct VXPreferences {
    enum Field : int16_t {
        MovementAnimation = 0,
        CombatAnimation = 1,
        Music = 2,
        Sound = 3,
        Ambient = 4,
        MissilesAlwaysHit = 5,
        AlwaysWoundLeader = 6,
        AlwaysKillLeader = 7,
        AutomaticWin = 8,
        AutomaticLoss = 9,
        ChooseLeaderOrder = 10,
        Volume = 11,
        MusicVolume = 12,
        SparseTrees = 13,
        FinishLeader = 15,
        GroupMoveConfirm = 16,
        OverallCombatResults = 17,
        ShowIntroVideo = 18,
        AutoSave = 19,
        kFieldCount = 20
    };

    // The volumes run from 0 to this, the range of the preferences' sliders.
    static constexpr int16_t kVolumeRange = 10000;

    int16_t value[kFieldCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

    int16_t& operator[](Field field) { return value[field]; }
    int16_t operator[](Field field) const { return value[field]; }
};

// The current user's key of the stored options, below HKEY_CURRENT_USER.
inline constexpr const char* kPreferencesKey = "SOFTWARE\\Kestrow\\VXLR\\Preferences";

// Start-up: opens the key, making it where missing; when "Movement Animation" cannot be read writes the
// first-start defaults (and "Last A/I Type" 0); then reads the stored values into `preferences` and clears
// the two leader cheats. A stored value that cannot be read keeps the record's value; a volume beyond the
// sliders' range is held to it.
void LoadPreferences(VXPreferences& preferences);
// Writes the thirteen stored values.
void StorePreferences(const VXPreferences& preferences);

namespace shell {
// The game's help file (data path kind 2) at a topic: HELP_CONTEXT with its number, or HELP_CONTENTS.
void ShowHelp(HWND owner, UINT command, uint32_t context);
// A 32-bit registry value: false when it is missing or of another type.
bool ReadDword(HKEY key, const char* name, DWORD& value);
void WriteDword(HKEY key, const char* name, DWORD value);
}  // namespace shell
