// Dropped files: the drop records behind HDROP and the search for the window that accepts them.
#include "platform/display/dropfiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/backend.h"
#include "platform/display/window.h"

// Stores each drop under a handle and picks the window told of it. DropFiles climbs from the
// window under the point to one that accepts, records the paths and client point, then posts the
// handle. The receiver reads the record through DragQueryFile and DragQueryPoint, which look the
// handle up in a map under a mutex. The record stays in memory until DragFinish erases it.
struct DropObject {
    std::vector<std::string> paths;
    POINT point{0, 0};
    bool inClient = false;
};

namespace {

std::mutex dropsMutex;
std::map<HDROP, std::unique_ptr<DropObject>> drops;

// The caller holds dropsMutex for as long as it uses the result, since DragFinish frees the
// record.
const DropObject* Find(HDROP drop) {
    const auto found = drops.find(drop);
    return found != drops.end() ? found->second.get() : nullptr;
}

bool Accepts(HWND window) {
    const platform::WindowRecord* record = platform::FindWindowRecord(window);
    return record != nullptr && (record->exStyle & WS_EX_ACCEPTFILES) != 0;
}

// A window without WS_CHILD ends the climb, even if its record names a parent.
HWND ParentOf(HWND window) {
    const platform::WindowRecord* record = platform::FindWindowRecord(window);
    return record != nullptr && (record->style & WS_CHILD) != 0 ? record->parent : nullptr;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    if (record == nullptr) return;
    if (accept)
        record->exStyle |= WS_EX_ACCEPTFILES;
    else
        record->exStyle &= ~static_cast<DWORD>(WS_EX_ACCEPTFILES);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    std::lock_guard lock(dropsMutex);
    const DropObject* found = Find(drop);
    if (found == nullptr) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(found->paths.size());
    if (index >= found->paths.size()) return 0;
    const std::string& path = found->paths[index];
    if (buffer == nullptr) return static_cast<UINT>(path.size());
    // With a size of 0, the unsigned size - 1 below would wrap to a huge count.
    if (size == 0) return 0;
    // A 9-character path and a size of 4 give 3 characters plus the terminator.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    std::lock_guard lock(dropsMutex);
    const DropObject* found = Find(drop);
    if (found == nullptr || point == nullptr) return FALSE;
    *point = found->point;
    return found->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    std::lock_guard lock(dropsMutex);
    drops.erase(drop);
}

namespace platform {

bool DropFiles(POINT screen, const std::vector<std::string>& paths) {
    HWND target = WindowFromPoint(screen);
    while (target != nullptr && !Accepts(target)) target = ParentOf(target);
    if (target == nullptr && Accepts(GetActiveWindow())) target = GetActiveWindow();
    if (target == nullptr || paths.empty()) return false;
    auto drop = std::make_unique<DropObject>();
    drop->paths = paths;
    drop->point = screen;
    ScreenToClient(target, &drop->point);
    RECT client{};
    GetClientRect(target, &client);
    // The right and bottom edges are outside: a client 200 wide takes x from 0 to 199.
    drop->inClient = drop->point.x >= 0 && drop->point.y >= 0 && drop->point.x < client.right &&
                     drop->point.y < client.bottom;
    HDROP handle = drop.get();
    {
        // Stored before posting, so the receiver finds it at once; unlocked before DragFinish
        // below, which takes the same mutex.
        std::lock_guard lock(dropsMutex);
        drops[handle] = std::move(drop);
    }
    if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) {
        DragFinish(handle);
        return false;
    }
    return true;
}

}  // namespace platform
