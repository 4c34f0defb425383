// The viewport's window, its relays and the view changes it announces.
#include "framework/display/Viewport.h"

#include "framework/display/Display.h"

Viewport::Viewport(Display* window, const std::string& name)
    : AsynchronousBus(name.empty() ? "Unnamed Viewport" : name), window(window) {}

Viewport::~Viewport() {
    delete window;
    window = nullptr;
}

void Viewport::RegisterHandlers() {
    Bus::RegisterHandlers();
    relaysUp = parent != nullptr;
    reversedAtAttachment = kUnknown;
    if (window != nullptr) window->AttachToBus(this);
}

void Viewport::DetachFromBus() {
    // The check leaves alone a window that has already moved to another bus.
    if (window != nullptr && window->GetBus() == this) window->DetachFromBus();
    Bus::DetachFromBus();
}

void Viewport::OnDetached() {
    Bus::OnDetached();
    relaysUp = false;
    reversedAtAttachment = kUnknown;
}

void Viewport::ChangeViewport(const ViewportInfo& info) {
    // With oldFlags 5 (half size, reversed) the remembered bit is 4. A newFlags of 1 then gives 0
    // and takes the relays down, and a later 6 gives 4 again and brings them back.
    if (reversedAtAttachment == kUnknown)
        reversedAtAttachment = static_cast<int16_t>(info.oldFlags & kReversed);
    const bool wanted = (info.newFlags & kReversed) == reversedAtAttachment;
    if (parent != nullptr && relaysUp && !wanted) {
        UnhookReceiveAll(&Bus::RelayPost, &Bus::RelayQuery, &Bus::RelayDirectQuery);
        RemoveReceiveAllHook(parent, &Bus::RelayPost, &Bus::RelayQuery, &Bus::RelayDirectQuery);
        relaysUp = false;
    } else if (parent != nullptr && !relaysUp && wanted) {
        // The base version is called on purpose: this class's override would forget the remembered
        // bit and attach the window a second time.
        Bus::RegisterHandlers();
        relaysUp = true;
    }
    delete DirectQueryParent(msg::ChangeViewport.Id(), Container<ViewportInfo>(info));
}
