// An in-memory duplex pipe for link tests and the fuzz target: links joined to one hub, each write handed
// to every other link through the application's message queue, as a transport hands over what its socket
// received.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/SerialIO.h"
#include "platform/core/win32.h"

namespace fixtures {

class PipeLink;

// Needs a TestPlatform (for the window and its queue) for its whole life.
class PipeHub {
  public:
    PipeHub() {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &PipeHub::Procedure;
        windowClass.lpszClassName = "LinkPipe";
        RegisterClass(&windowClass);
        window = CreateWindow("LinkPipe", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PipeHub() {
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    PipeHub(const PipeHub&) = delete;
    PipeHub& operator=(const PipeHub&) = delete;

    void Join(PipeLink* link);
    // Queues the bytes for every joined link but `from`, one message each.
    void Send(const PipeLink* from, const std::string& bytes);
    // Queues bytes for one link, as if its peer had written them.
    void Deliver(PipeLink* to, const std::string& bytes) {
        pending.emplace_back(to, bytes);
        PostMessage(window, WM_USER, 0, 0);
    }

  private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DeliverOne();

    HWND window = nullptr;
    std::vector<PipeLink*> links;
    std::deque<std::pair<PipeLink*, std::string>> pending;
};

// A link over the hub. A muted link takes nothing in (its peer never hears the other side).
class PipeLink : public SerialIO {
  public:
    PipeLink(PipeHub& hub, const std::string& name, Mode mode = FRAME_MODE)
        : SerialIO(mode, name, 0, name), hub(hub) {
        SetConnectionName(name);
        hub.Join(this);
    }

    int16_t Open() override {
        ++opens;
        if (openSucceeds) PostConnectionOpened();
        return openSucceeds ? 1 : 0;
    }
    void Close() override {
        ++closes;
        PostConnectionClosed();
    }
    int16_t Read() override { return 0; }
    void SetProtocol(int16_t value) override { protocol = value; }
    int16_t Write(const char* bytes, uint16_t length, int16_t) override {
        written.emplace_back(bytes, length);
        hub.Send(this, written.back());
        return 1;
    }

    std::vector<std::string> written;
    bool muted = false;
    bool openSucceeds = true;
    int opens = 0;
    int closes = 0;
    int16_t protocol = -1;

  private:
    PipeHub& hub;
};

inline void PipeHub::Join(PipeLink* link) {
    links.push_back(link);
}

inline void PipeHub::Send(const PipeLink* from, const std::string& bytes) {
    for (PipeLink* link : links)
        if (link != from) Deliver(link, bytes);
}

inline void PipeHub::DeliverOne() {
    if (pending.empty()) return;
    auto [link, bytes] = std::move(pending.front());
    pending.pop_front();
    if (!link->muted) link->TakeReceived(bytes.data(), static_cast<int32_t>(bytes.size()));
}

inline LRESULT PipeHub::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hub = reinterpret_cast<PipeHub*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (message == WM_USER && hub) {
        hub->DeliverOne();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace fixtures
