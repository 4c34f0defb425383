// Clicks a control of a bar as a person does, and lets the platform deliver what the click made.
#pragma once

#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "tests/platform/display/Pointer.h"

namespace editortest {

inline void ClickBarControl(platform::TestPlatform& test, HWND bar, int id) {
    HWND control = GetDlgItem(bar, id);
    RECT rect{};
    GetClientRect(control, &rect);
    POINT point{4, rect.bottom / 2};
    ClientToScreen(control, &point);
    // Clicks a person makes are far enough apart not to count as a double click.
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, point, 0);
    test.DispatchPending();
}

}  // namespace editortest
