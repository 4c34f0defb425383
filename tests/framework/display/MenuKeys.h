// Keys for menu loops in tests: a loop that waits tells its owner (WM_ENTERIDLE), which presses the keys
// the test gave.
#pragma once

#include <vector>

#include "platform/core/backend.h"
#include "platform/display/window.h"

namespace fixtures {

// Presses and releases each key, forgets them, and wakes the loop to read them.
inline void PressWaitingKeys(std::vector<int>& keys, HWND owner) {
    for (int key : keys) {
        platform::SendKeyInput(key, true);
        platform::SendKeyInput(key, false);
    }
    keys.clear();
    PostMessage(owner, WM_NULL, 0, 0);
}

}  // namespace fixtures
