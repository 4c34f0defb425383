// The placement keys of the game's small windows and the stored "Don't show this again" switches.
#include "game/shell/Placement.h"

#include <string>

#include "game/shell/VXPreferences.h"

namespace shell {

namespace {

// Keeps window places and option switches as DWORD values in the current user's registry. The read
// and write functions open their key through OpenKey and close it before they return. A key that
// cannot be opened ends the call quietly, with the caller's values untouched.
constexpr const char* kPlacementKey = "SOFTWARE\\Kestrow\\VXLR\\Placement\\";

// Creates the key if it is missing; the disposition tells which happened. `existed` is set on
// success alone, and the caller must close the returned key.
HKEY OpenKey(const std::string& name, bool& existed) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       &disposition) != ERROR_SUCCESS)
        return nullptr;
    existed = disposition == REG_OPENED_EXISTING_KEY;
    return key;
}

}  // namespace

int32_t ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int32_t ScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

bool ReadPlacement(const char* window, std::initializer_list<std::pair<const char*, int32_t*>> values) {
    bool existed = false;
    HKEY key = OpenKey(std::string(kPlacementKey) + window, existed);
    if (key == nullptr) return false;
    if (existed) {
        for (const auto& [name, place] : values) {
            DWORD value = 0;
            // A value missing from an existing key leaves its place as the caller set it, though
            // the answer is still true.
            if (ReadDword(key, name, value)) *place = static_cast<int32_t>(value);
        }
    }
    RegCloseKey(key);
    return existed;
}

void WritePlacement(const char* window, std::initializer_list<std::pair<const char*, int32_t>> values) {
    bool existed = false;
    HKEY key = OpenKey(std::string(kPlacementKey) + window, existed);
    if (key == nullptr) return;
    // Negative places survive the round trip: -5 is stored as 4294967291 and cast back to -5 by
    // ReadPlacement.
    for (const auto& [name, value] : values) WriteDword(key, name, static_cast<DWORD>(value));
    RegCloseKey(key);
}

void WritePreferenceValue(const char* name, int16_t value) {
    bool existed = false;
    HKEY key = OpenKey(kPreferencesKey, existed);
    if (key == nullptr) return;
    WriteDword(key, name, static_cast<DWORD>(value));
    RegCloseKey(key);
}

}  // namespace shell
