// A program that links the display part but names none of its controls, dialogs or MDI functions, as a
// program that makes its windows from its own classes and one "Static" does: the system's classes are
// there all the same. Nothing here may call into the display part, or it would link what it tests for.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"

namespace {

TEST(BareProgram, CreatesWindowsOfEverySystemClass) {
    platform::TestPlatform platform;
    for (const char* name : {WC_BUTTON, WC_STATIC, WC_EDIT, RICHEDIT_CLASS, WC_LISTBOX, WC_COMBOBOX,
                             WC_SCROLLBAR, UPDOWN_CLASS, PROGRESS_CLASS, WC_DIALOG, "MDICLIENT"}) {
        WNDCLASS windowClass{};
        EXPECT_TRUE(GetClassInfo(nullptr, name, &windowClass)) << name;
        HWND window = CreateWindow(name, "", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr) << name;
        if (window != nullptr) DestroyWindow(window);
    }
}

}  // namespace
