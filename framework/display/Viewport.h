// Viewport: a small asynchronous bus that owns one window and carries its bus traffic. The window is
// attached to the viewport, the viewport to its parent bus, and the two relay between them like any
// buses of the tree. A window that changes what it shows tells its viewport, which announces the change
// to its parent with "Change Viewport".
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

class Display;

// What a window shows changed: from view flags `oldFlags` to `newFlags` (1 half size, 2 quarter size,
// 4 reversed view), `object` being what it shows.
struct ViewportInfo {
    Display* window = nullptr;
    void* object = nullptr;
    int16_t oldFlags = 0;
    int16_t newFlags = 0;

    void Clear() { *this = ViewportInfo(); }
    void Assign(const ViewportInfo& other) { *this = other; }
    bool operator==(const ViewportInfo&) const = default;
};
VX_TYPE_NAME(ViewportInfo);

namespace msg {
// A direct query to the viewport's parent bus; the answer is dropped.
inline constexpr Message<ViewportInfo> ChangeViewport{"Change Viewport"};
}  // namespace msg

class Viewport : public AsynchronousBus {
  public:
    // Keeps the window, which the viewport deletes with itself.
    explicit Viewport(Display* window, const std::string& name = "Unnamed Viewport");
    // Deletes the window, which leaves the viewport as it goes.
    ~Viewport() override;

    Display* GetWindow() const { return window; }

    // Once attached: the relays with the parent, then the window joins the viewport.
    void RegisterHandlers() override;
    // The window leaves the viewport, then the viewport its parent.
    void DetachFromBus() override;
    // The relays with the parent go with it.
    void OnDetached() override;

    // Announces the change to the parent. The relays with the parent are down exactly while the reversed
    // view bit differs from the one the window had when the viewport was attached (the old flags of the
    // first change since then tell it), and are up again once the bit is back.
    void ChangeViewport(const ViewportInfo& info);

    bool RelaysUp() const { return relaysUp; }

  private:
    static constexpr int16_t kReversed = 4;
    static constexpr int16_t kUnknown = -1;

    Display* window;
    bool relaysUp = false;
    // The reversed bit at attachment, or kUnknown until the first change says it.
    int16_t reversedAtAttachment = kUnknown;
};
