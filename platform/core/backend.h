// Hooks through which the program and a display backend steer the headless core: the answers of
// message boxes and file dialogs, the key state, and the records behind window handles.
// Tests use testing.h instead, which installs all of these for the length of a test.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/win32.h"

namespace platform {

// Decides the answer of a message box. The default one writes caption and text to stderr and answers
// the choice that goes on safely (SafeMessageBoxAnswer); in a test run (VX_TEST set) it throws
// platform::TestError instead, so that an unexpected box fails the test.
using MessageBoxPolicy =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT flags)>;
// Installs a policy (null: the default one) and answers the previous one.
MessageBoxPolicy SetMessageBoxPolicy(MessageBoxPolicy policy);
// OK for MB_OK, No for Yes/No, Abort for Abort/Retry/Ignore, otherwise Cancel.
int SafeMessageBoxAnswer(UINT flags);

// Decides the open-file dialog: a path, or nothing for Cancel. The default one cancels (and throws
// platform::TestError in a test run).
using OpenFilePolicy = std::function<std::optional<std::string>(const OPENFILENAME& dialog)>;
OpenFilePolicy SetOpenFilePolicy(OpenFilePolicy policy);

// Key state as GetKeyState reports it: a press sets the down bit and flips the toggle bit.
void SetKeyDown(int virtualKey, bool down);

// What a display part attaches to a window: destroyed with the window.
struct WindowExtension {
    virtual ~WindowExtension() = default;
};

// The record behind a live window handle (also while it receives WM_DESTROY). Valid until the window
// is destroyed.
struct WindowRecord {
    std::string className;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // as given to CreateWindowEx, in the parent's coordinates
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    std::unique_ptr<WindowExtension> extension;
};

// Null for a handle that is not a window.
WindowRecord* FindWindowRecord(HWND window);

}  // namespace platform
