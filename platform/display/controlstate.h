// What the standard controls share: their state, kept as the window's extension so that it goes with
// the window, their style, their notifications to the parent, and the colours the parent gives them.
#pragma once

#include <memory>

#include "platform/core/backend.h"
#include "platform/display/window.h"

namespace platform::controls {

template <typename State>
State* StateOf(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        // Procedures run for live windows only; a dead one gets a state that is thrown away.
        thread_local State scratch;
        scratch = State{};
        return &scratch;
    }
    auto* state = dynamic_cast<State*>(record->extension.get());
    if (state == nullptr) {
        auto fresh = std::make_unique<State>();
        state = fresh.get();
        record->extension = std::move(fresh);
    }
    return state;
}

inline DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
}

// WM_COMMAND with the control's id and the notification code, to its parent.
inline void Notify(HWND control, int code) {
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                    reinterpret_cast<LPARAM>(control));
}

// The brush (and, in `dc`, the colours) the parent gives with a WM_CTLCOLOR... message; the default
// procedure's when the parent gives none.
inline HBRUSH ColoursFromParent(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    auto wParam = reinterpret_cast<WPARAM>(dc);
    auto lParam = reinterpret_cast<LPARAM>(control);
    LRESULT brush = parent != nullptr ? SendMessage(parent, message, wParam, lParam) : 0;
    if (brush == 0) brush = DefWindowProc(control, message, wParam, lParam);
    return reinterpret_cast<HBRUSH>(brush);
}

}  // namespace platform::controls
