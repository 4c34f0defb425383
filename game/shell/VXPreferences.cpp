// Reading and writing the stored options in the current user's registry.
#include "game/shell/VXPreferences.h"

#include <algorithm>
#include <string>

#include "framework/bus/Application.h"
#include "platform/core/win32/modules.h"

using shell::ReadDword;
using shell::WriteDword;

namespace shell {

// Keeps the player's options in step with named registry values and opens the help file. One table
// pairs each stored value's name with its field in the record and its first-start default; loading
// and storing both walk it, so an option without a row is neither read nor written. Loading and
// storing each open the key, do their work and close it again, and leave everything as it was when
// the key cannot be opened.
void ShowHelp(HWND owner, UINT command, uint32_t context) {
    if (GlobalApplication == nullptr) return;
    const std::string path = std::string(GlobalApplication->DataPath(2)) + "/orlath.hlp";
    WinHelpA(owner, path.c_str(), command, context);
}

void WriteDword(HKEY key, const char* name, DWORD value) {
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The buffer is four bytes, so longer data makes the query fail, and short data of another type is
// caught by the type check. In that last case `value` may already be overwritten, so use it only
// after true.
bool ReadDword(HKEY key, const char* name, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof value;
    return RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}

}  // namespace shell

namespace {

struct StoredValue {
    const char* name;
    VXPreferences::Field field;
    int16_t firstStart;
};

// In the order the values are written after the dialog.
constexpr StoredValue kStored[] = {
    {"Movement Animation", VXPreferences::MovementAnimation, 1},
    {"Combat Animation", VXPreferences::CombatAnimation, 1},
    {"Sound", VXPreferences::Sound, 1},
    {"Ambient Sound", VXPreferences::Ambient, 1},
    {"Music", VXPreferences::Music, 1},
    {"Sparse Trees", VXPreferences::SparseTrees, 0},
    {"Finish Leader", VXPreferences::FinishLeader, 1},
    {"Group Move Confirm", VXPreferences::GroupMoveConfirm, 1},
    {"Overall Combat Results", VXPreferences::OverallCombatResults, 1},
    {"Auto Save", VXPreferences::AutoSave, 1},
    {"Show Intro Video", VXPreferences::ShowIntroVideo, 1},
    {"Volume", VXPreferences::Volume, 5000},
    {"Music Volume", VXPreferences::MusicVolume, 5000},
};

// The caller owns the returned key and must close it; null means it could be neither opened nor
// created.
HKEY OpenPreferences() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

void LoadPreferences(VXPreferences& preferences) {
    HKEY key = OpenPreferences();
    if (key == nullptr) return;
    DWORD value = 0;
    // This one value marks a first start: if it alone is missing, the whole set is overwritten
    // with the defaults. They reach the record through the loop below.
    if (!ReadDword(key, "Movement Animation", value)) {
        for (const StoredValue& stored : kStored)
            WriteDword(key, stored.name, static_cast<DWORD>(stored.firstStart));
        WriteDword(key, "Last A/I Type", 0);
    }
    for (const StoredValue& stored : kStored) {
        if (!ReadDword(key, stored.name, value)) continue;
        // Each value keeps its low 16 bits, as the record holds them.
        auto read = static_cast<int16_t>(value & 0xFFFF);
        // The clamp follows the cut to 16 signed bits: a stored 12000 becomes 10000, but 40000
        // reads as -25536 and becomes 0.
        if (stored.field == VXPreferences::Volume || stored.field == VXPreferences::MusicVolume)
            read = std::clamp<int16_t>(read, 0, VXPreferences::kVolumeRange);
        preferences[stored.field] = read;
    }
    preferences[VXPreferences::AlwaysWoundLeader] = 0;
    preferences[VXPreferences::AlwaysKillLeader] = 0;
    RegCloseKey(key);
}

void StorePreferences(const VXPreferences& preferences) {
    HKEY key = OpenPreferences();
    if (key == nullptr) return;
    for (const StoredValue& stored : kStored)
        WriteDword(key, stored.name, static_cast<DWORD>(static_cast<uint16_t>(preferences[stored.field])));
    RegCloseKey(key);
}
