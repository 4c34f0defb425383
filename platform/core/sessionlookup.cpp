// Host names looked up for the session service on a thread of their own, while the caller's windows keep
// answering; a test may put a script in place of the name service.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/hostsockets.h"
#include "platform/core/sessionobject.h"
#include "platform/core/testing.h"

namespace {

using HostLookup = std::function<bool(const std::string& name, uint32_t* address)>;
std::mutex& LookupMutex() {
    static std::mutex mutex;
    return mutex;
}
// The look-up a test put in place of the name service, or none.
HostLookup& ScriptedLookup() {
    static HostLookup lookUp;
    return lookUp;
}

// The first address of a host name, in network byte order; false for a name of no machine.
bool LookUpName(const std::string& name, uint32_t* address) {
    HostLookup scripted;
    {
        std::lock_guard lock(LookupMutex());
        scripted = ScriptedLookup();
    }
    if (scripted) return scripted(name, address);
    std::string canonical;
    std::vector<uint32_t> addresses;
    if (platform::detail::host::ResolveName(name.c_str(), &canonical, &addresses) != 0 || addresses.empty())
        return false;
    *address = addresses.front();
    return true;
}

bool IsInput(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

}  // namespace

namespace platform::detail::sessions {

bool Resolve(const std::string& text, uint32_t* address) {
    *address = inet_addr(text.c_str());
    if (*address != INADDR_NONE || text == "255.255.255.255") return true;
    struct LookUp {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool found = false;
        uint32_t address = 0;
    };
    auto lookUp = std::make_shared<LookUp>();
    std::thread looking([lookUp, text] {
        uint32_t found = 0;
        const bool named = LookUpName(text, &found);
        {
            std::lock_guard lock(lookUp->mutex);
            lookUp->done = true;
            lookUp->found = named;
            lookUp->address = found;
        }
        lookUp->ended.notify_all();
        // Ends the wait for a message under way.
        PostMessage(nullptr, WM_NULL, 0, 0);
    });
    constexpr auto kLookMs = std::chrono::milliseconds(1);
    constexpr DWORD kSliceMs = 10;
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        {
            std::unique_lock lock(lookUp->mutex);
            // After a request to end the program only the look-up is waited for.
            if (quit) lookUp->ended.wait(lock, [&] { return lookUp->done; });
            if (lookUp->ended.wait_for(lock, kLookMs, [&] { return lookUp->done; })) break;
        }
        MSG msg;
        while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
            } else if (!IsInput(msg.message)) {
                DispatchMessage(&msg);
            }
        }
        if (!quit) MsgWaitForMultipleObjects(0, nullptr, FALSE, kSliceMs, QS_ALLINPUT);
    }
    looking.join();
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    *address = lookUp->address;
    return lookUp->found;
}

}  // namespace platform::detail::sessions

namespace platform {

HostLookupScript::HostLookupScript(std::function<bool(const std::string& name, uint32_t* address)> lookUp) {
    std::lock_guard lock(LookupMutex());
    previous_ = std::move(ScriptedLookup());
    ScriptedLookup() = std::move(lookUp);
}

HostLookupScript::~HostLookupScript() {
    std::lock_guard lock(LookupMutex());
    ScriptedLookup() = std::move(previous_);
}

}  // namespace platform
