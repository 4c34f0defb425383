// A window class for tests whose windows record every message they receive.
#pragma once

#include <vector>

#include "platform/core/win32.h"

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Registers the class "Recorder" on the current (test) platform and empties the record.
class Recorder {
  public:
    Recorder() {
        Log().clear();
        CreateAnswer() = 0;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.cbWndExtra = 2 * sizeof(LONG_PTR);
        windowClass.lpszClassName = "Recorder";
        RegisterClass(&windowClass);
    }

    static HWND Create(HWND parent = nullptr, LPVOID param = nullptr) {
        return CreateWindow("Recorder", "recorder", parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 10, 20, 300, 200,
                            parent, nullptr, nullptr, param);
    }

    static std::vector<Received>& Log() {
        static std::vector<Received> log;
        return log;
    }

    // The messages `window` received, in order.
    static std::vector<UINT> MessagesOf(HWND window) {
        std::vector<UINT> messages;
        for (const Received& r : Log())
            if (r.window == window) messages.push_back(r.message);
        return messages;
    }

    // What the procedure answers to WM_CREATE.
    static LRESULT& CreateAnswer() {
        static LRESULT answer = 0;
        return answer;
    }

  private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Log().push_back(Received{window, message, wParam, lParam});
        if (message == WM_CREATE) return CreateAnswer();
        return DefWindowProc(window, message, wParam, lParam);
    }
};
