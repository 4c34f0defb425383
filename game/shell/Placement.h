// Where the game's small windows remember their places: DWORD values under the current user's
// SOFTWARE\Kestrow\VXLR\Placement\<window>, and the "Don't show this again" switches of the preferences.
// Registry failures are ignored: a value that cannot be read keeps the caller's start value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/core/win32.h"

namespace shell {

// The screen's width and height in pixels.
int32_t ScreenWidth();
int32_t ScreenHeight();

// Reads the named values of the window's placement key into the given places, making the key where it is
// missing; answers whether the key existed.
bool ReadPlacement(const char* window, std::initializer_list<std::pair<const char*, int32_t*>> values);
void WritePlacement(const char* window, std::initializer_list<std::pair<const char*, int32_t>> values);
// Writes a stored option of the preferences key.
void WritePreferenceValue(const char* name, int16_t value);
// Whether a stored place is off the screen's bottom-right (both compared unsigned, so nothing stored
// counts too).
inline bool OffScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
    return static_cast<uint32_t>(x) >= static_cast<uint32_t>(width) &&
           static_cast<uint32_t>(y) >= static_cast<uint32_t>(height);
}

}  // namespace shell
