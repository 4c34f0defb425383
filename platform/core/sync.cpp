// Events and mutexes over a standard mutex and condition variable each, kept in one table so that a stale
// handle is simply not one of them; thread priority levels; the registered window messages. A named mutex
// is also seen by other processes: the process that makes it first holds a lock on a file of that name.
#include "platform/core/win32/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "platform/core/detail.h"

namespace {

struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset = false;
    bool signalled = false;
    bool closed = false;
};

struct Mutex {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id owner;  // none while free
    int depth = 0;          // how many waits of the owner are still to be released
    int handles = 1;        // open handles; guarded by the table's mutex
    bool closed = false;
    std::string name;
    int lockFile = -1;  // a named mutex's lock file, locked when this process made the name first
};

using Object = std::variant<std::shared_ptr<Event>, std::shared_ptr<Mutex>>;

struct HandleTable {
    std::mutex mutex;
    std::map<HANDLE, Object> objects;
    std::map<std::string, std::shared_ptr<Mutex>> named;
    uintptr_t next = 0x1000;

    HANDLE Add(Object object) {
        auto handle = reinterpret_cast<HANDLE>(next);
        next += 4;
        objects[handle] = std::move(object);
        return handle;
    }
};

// Never destroyed, so that a thread still waiting while the program exits finds its handles.
HandleTable& Handles() {
    static auto* table = new HandleTable;
    return *table;
}

std::optional<Object> Find(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(handle);
    if (it == table.objects.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<Event> FindEvent(HANDLE handle) {
    std::optional<Object> object = Find(handle);
    auto* event = object ? std::get_if<std::shared_ptr<Event>>(&*object) : nullptr;
    return event != nullptr ? *event : nullptr;
}

// The file through which processes see each other's named mutexes: one per name, in the user's runtime
// folder, its name the hexadecimal of the mutex name so that no name can reach another folder.
std::string LockFilePath(const std::string& name) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (folder != nullptr && *folder != '\0') ? folder : "/tmp";
    path += "/vexillor-mutex-";
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char c : name) {
        path += kHex[c >> 4];
        path += kHex[c & 15];
    }
    return path + ".lock";
}

// Opens the name's lock file and tries to lock it: true when another process holds the name. A lock file
// that cannot be made leaves the name to this process alone.
bool HeldByAnotherProcess(const std::string& name, int& lockFile) {
    lockFile = open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile < 0) return false;
    if (flock(lockFile, LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

thread_local DWORD lastError = 0;
thread_local int threadPriority = THREAD_PRIORITY_NORMAL;
const auto kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

DWORD WaitForEvent(Event& event, DWORD timeoutMs) {
    std::unique_lock lock(event.mutex);
    const auto ready = [&] { return event.signalled || event.closed; };
    if (timeoutMs == INFINITE) {
        event.changed.wait(lock, ready);
    } else if (!event.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return WAIT_TIMEOUT;
    }
    if (event.closed) return WAIT_ABANDONED;
    if (!event.manualReset) event.signalled = false;
    return WAIT_OBJECT_0;
}

DWORD WaitForMutex(Mutex& mutex, DWORD timeoutMs) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex.mutex);
    const auto ready = [&] {
        return mutex.closed || mutex.owner == std::thread::id() || mutex.owner == self;
    };
    if (timeoutMs == INFINITE) {
        mutex.changed.wait(lock, ready);
    } else if (!mutex.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return WAIT_TIMEOUT;
    }
    if (mutex.closed) return WAIT_ABANDONED;
    mutex.owner = self;
    ++mutex.depth;
    return WAIT_OBJECT_0;
}

void CloseObject(Event& event) {
    std::lock_guard lock(event.mutex);
    event.closed = true;
    event.changed.notify_all();
}

void CloseObject(Mutex& mutex) {
    std::lock_guard lock(mutex.mutex);
    mutex.closed = true;
    mutex.changed.notify_all();
}

}  // namespace

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name != nullptr) return nullptr;
    auto event = std::make_shared<Event>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    return table.Add(std::move(event));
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

HANDLE CreateMutex(void*, BOOL initialOwner, LPCSTR name) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    if (name != nullptr) {
        auto it = table.named.find(name);
        if (it != table.named.end()) {
            ++it->second->handles;
            SetLastError(ERROR_ALREADY_EXISTS);
            return table.Add(it->second);
        }
    }
    auto mutex = std::make_shared<Mutex>();
    const bool elsewhere = name != nullptr && HeldByAnotherProcess(name, mutex->lockFile);
    if (initialOwner != FALSE && !elsewhere) {
        mutex->owner = std::this_thread::get_id();
        mutex->depth = 1;
    }
    if (name != nullptr) {
        mutex->name = name;
        table.named[name] = mutex;
    }
    SetLastError(elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return table.Add(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE handle) {
    std::optional<Object> object = Find(handle);
    auto* found = object ? std::get_if<std::shared_ptr<Mutex>>(&*object) : nullptr;
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Mutex& mutex = **found;
    std::lock_guard lock(mutex.mutex);
    if (mutex.owner != std::this_thread::get_id()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--mutex.depth == 0) {
        mutex.owner = std::thread::id();
        mutex.changed.notify_one();
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    std::optional<Object> object = Find(handle);
    if (!object) return WAIT_ABANDONED;
    if (auto* event = std::get_if<std::shared_ptr<Event>>(&*object)) return WaitForEvent(**event, timeoutMs);
    return WaitForMutex(*std::get<std::shared_ptr<Mutex>>(*object), timeoutMs);
}

BOOL CloseHandle(HANDLE handle) {
    Object object;
    {
        HandleTable& table = Handles();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(handle);
        if (it == table.objects.end()) return FALSE;
        object = std::move(it->second);
        table.objects.erase(it);
        if (auto* mutex = std::get_if<std::shared_ptr<Mutex>>(&object)) {
            if (--(*mutex)->handles > 0) return TRUE;
            if (!(*mutex)->name.empty()) table.named.erase((*mutex)->name);
            if ((*mutex)->lockFile >= 0) close((*mutex)->lockFile);
        }
    }
    std::visit([](const auto& target) { CloseObject(*target); }, object);
    return TRUE;
}

HANDLE GetCurrentThread() {
    return kCurrentThread;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread != kCurrentThread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL:
            threadPriority = priority;
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

int GetThreadPriority(HANDLE thread) {
    return thread == kCurrentThread ? threadPriority : THREAD_PRIORITY_ERROR_RETURN;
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
