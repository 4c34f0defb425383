// Events over a mutex and a condition variable, kept in a table so that a stale handle is simply not an
// event, and the registered window messages.
#include "platform/core/win32/sync.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/detail.h"

namespace {

struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset = false;
    bool signalled = false;
    bool closed = false;
};

struct EventTable {
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<Event>> events;
    uintptr_t next = 0x1000;
};

EventTable& Events() {
    static EventTable table;
    return table;
}

std::shared_ptr<Event> FindEvent(HANDLE handle) {
    EventTable& table = Events();
    std::lock_guard lock(table.mutex);
    auto it = table.events.find(handle);
    return it == table.events.end() ? nullptr : it->second;
}

}  // namespace

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name != nullptr) return nullptr;
    auto event = std::make_shared<Event>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    EventTable& table = Events();
    std::lock_guard lock(table.mutex);
    auto handle = reinterpret_cast<HANDLE>(table.next);
    table.next += 4;
    table.events[handle] = std::move(event);
    return handle;
}

BOOL SetEvent(HANDLE handle) {
    std::shared_ptr<Event> event = FindEvent(handle);
    if (!event) return FALSE;
    std::lock_guard lock(event->mutex);
    event->signalled = true;
    event->changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    std::shared_ptr<Event> event = FindEvent(handle);
    if (!event) return FALSE;
    std::lock_guard lock(event->mutex);
    event->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    std::shared_ptr<Event> event = FindEvent(handle);
    if (!event) return WAIT_ABANDONED;
    std::unique_lock lock(event->mutex);
    const auto ready = [&] { return event->signalled || event->closed; };
    if (timeoutMs == INFINITE) {
        event->changed.wait(lock, ready);
    } else if (!event->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return WAIT_TIMEOUT;
    }
    if (event->closed) return WAIT_ABANDONED;
    if (!event->manualReset) event->signalled = false;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<Event> event;
    {
        EventTable& table = Events();
        std::lock_guard lock(table.mutex);
        auto it = table.events.find(handle);
        if (it == table.events.end()) return FALSE;
        event = std::move(it->second);
        table.events.erase(it);
    }
    std::lock_guard lock(event->mutex);
    event->closed = true;
    event->changed.notify_all();
    return TRUE;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (name == nullptr || *name == '\0') return 0;
    static std::mutex mutex;
    static std::map<std::string, UINT> ids;
    std::lock_guard lock(mutex);
    const std::string key = platform::detail::Lower(name);
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    if (ids.size() >= 0x4000) return 0;
    const UINT id = 0xC000 + static_cast<UINT>(ids.size());
    ids[key] = id;
    return id;
}
