// Drives a modal dialog as a person would: each step runs when the dialog's loop has nothing left to do
// (the owner's WM_ENTERIDLE), and clicks and keys go through the platform's input routing.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"

namespace platform::testing {

// The dialogs that `dialog` owns tell `to` when their loops wait, as `dialog` hears it (WM_ENTERIDLE goes to
// a dialog's owner): so a driver of `dialog` drives them too.
inline void PassIdleTo(HWND dialog, HWND to) {
    struct Passing {
        WNDPROC proc;
        HWND to;
    };
    static std::map<HWND, Passing> passing;
    static const WNDPROC pass = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto found = passing.find(window);
        if (found == passing.end()) return DefWindowProc(window, message, wParam, lParam);
        const Passing is = found->second;
        if (message == WM_NCDESTROY) passing.erase(found);
        if (message == WM_ENTERIDLE) return SendMessage(is.to, message, wParam, lParam);
        return CallWindowProc(is.proc, window, message, wParam, lParam);
    };
    if (passing.count(dialog) != 0) {
        passing[dialog].to = to;
        return;
    }
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(dialog, GWLP_WNDPROC));
    passing[dialog] = Passing{proc, to};
    SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pass));
}

class DialogDriver {
  public:
    using Step = std::function<void(HWND dialog)>;

    explicit DialogDriver(TestPlatform& test) : test_(test) {
        Current() = this;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.lpszClassName = "DialogDriverOwner";
        RegisterClass(&windowClass);
        owner = CreateWindow("DialogDriverOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
    }
    ~DialogDriver() { Current() = nullptr; }

    void Then(Step step) { steps_.push_back(std::move(step)); }
    // Presses and releases the left button at the centre of the control (or at a point inside it).
    void Click(int id, int x = -1, int y = -1) {
        Then([this, id, x, y](HWND dialog) { ClickAt(GetDlgItem(dialog, id), x, y); });
    }
    void Key(int virtualKey, bool shift = false, bool alt = false) {
        Then([virtualKey, shift, alt](HWND) { Press(virtualKey, shift, alt); });
    }
    // Clicks into the control and types the text (letters, digits, spaces and the punctuation of file
    // names: . - _ / \).
    void Type(int id, const std::string& text) {
        Click(id);
        Then([text](HWND) {
            for (char c : text) {
                bool shift = (c >= 'A' && c <= 'Z') || c == '_';
                int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
                switch (c) {
                    case ' ':
                        key = VK_SPACE;
                        break;
                    case '.':
                        key = VK_OEM_PERIOD;
                        break;
                    case '-':
                    case '_':
                        key = VK_OEM_MINUS;
                        break;
                    case '/':
                        key = VK_OEM_2;
                        break;
                    case '\\':
                        key = VK_OEM_5;
                        break;
                    default:
                        break;
                }
                Press(key, shift, false);
            }
        });
    }
    // The list box row; for a combo box, its field and then the row of its dropped list.
    void Pick(int id, int row) {
        Then([this, id, row](HWND dialog) {
            HWND control = GetDlgItem(dialog, id);
            if (IsCombo(control)) {
                ClickAt(control, 4, 4);
                return;
            }
            int height = static_cast<int>(SendMessage(control, LB_GETITEMHEIGHT, 0, 0));
            ClickAt(control, 4, row * height + height / 2);
        });
        Then([this, id, row](HWND dialog) {
            HWND control = GetDlgItem(dialog, id);
            if (!IsCombo(control)) return;
            int field = static_cast<int>(SendMessage(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
            int height = static_cast<int>(SendMessage(control, CB_GETITEMHEIGHT, 0, 0));
            ClickAt(control, 4, field + row * height + height / 2);
        });
    }

    HWND owner = nullptr;

  private:
    static DialogDriver*& Current() {
        static DialogDriver* current = nullptr;
        return current;
    }

    static bool IsCombo(HWND window) {
        platform::WindowRecord* record = platform::FindWindowRecord(window);
        return record != nullptr && record->className == WC_COMBOBOX;
    }

    void ClickAt(HWND control, int x, int y) {
        RECT rect{};
        GetClientRect(control, &rect);
        POINT point{x >= 0 ? x : rect.right / 2, y >= 0 ? y : rect.bottom / 2};
        ClientToScreen(control, &point);
        // Clicks a person makes are far enough apart not to count as a double click.
        test_.AdvanceTime(1000);
        SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
        SendMouseInput(WM_LBUTTONUP, point, 0);
    }

    static void Press(int virtualKey, bool shift, bool alt) {
        if (alt) SendKeyInput(VK_MENU, true);
        if (shift) SendKeyInput(VK_SHIFT, true);
        SendKeyInput(virtualKey, true);
        SendKeyInput(virtualKey, false);
        if (shift) SendKeyInput(VK_SHIFT, false);
        if (alt) SendKeyInput(VK_MENU, false);
    }

    static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && Current() != nullptr) {
            DialogDriver& driver = *Current();
            if (driver.steps_.empty()) throw TestError("the dialog waits for a step the test did not give");
            Step step = std::move(driver.steps_.front());
            driver.steps_.pop_front();
            auto dialog = reinterpret_cast<HWND>(lParam);
            step(dialog);
            // A step that gave no input must still let the loop go on to the next one.
            PostMessage(dialog, WM_NULL, 0, 0);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    TestPlatform& test_;
    std::deque<Step> steps_;
};

}  // namespace platform::testing
