// The clipboard's blocks and its open state.
#include "platform/display/clipboard.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Keeps one global memory block a format together with the window that has the clipboard open. The
// functions in the Windows style work on the blocks between OpenClipboard and CloseClipboard,
// while ClipboardText and SetClipboardText do a whole copy or paste in one call without opening
// it. The public functions take this mutex, which is not recursive, so FreeAll and Put expect it
// held and the public functions must not call each other.
std::mutex clipboardMutex;
// Kept apart from `opener`, because the clipboard may be open for no window, with a null opener.
bool open = false;
HWND opener = nullptr;
std::map<UINT, HGLOBAL> blocks;

void FreeAll() {
    for (auto& [format, block] : blocks) GlobalFree(block);
    blocks.clear();
}

// Gives the block for the format, freeing the one held before.
void Put(UINT format, HGLOBAL data) {
    // A format met for the first time gets a null entry here, so there is nothing to free.
    HGLOBAL& held = blocks[format];
    // Giving back the very block already held must not free it, or the map would keep a dead
    // handle.
    if (held != nullptr && held != data) GlobalFree(held);
    held = data;
}

}  // namespace

BOOL OpenClipboard(HWND window) {
    std::lock_guard lock(clipboardMutex);
    // The window that has it open may open it again; there is no count, so a single CloseClipboard
    // ends both.
    if (open && opener != window) return FALSE;
    open = true;
    opener = window;
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard lock(clipboardMutex);
    if (!open) return FALSE;
    open = false;
    opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard lock(clipboardMutex);
    if (!open) return FALSE;
    FreeAll();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    std::lock_guard lock(clipboardMutex);
    if (!open || data == nullptr || GlobalFlags(data) == GMEM_INVALID_HANDLE) return nullptr;
    Put(format, data);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard lock(clipboardMutex);
    if (!open) return nullptr;
    auto found = blocks.find(format);
    // The block stays the clipboard's: the caller must not free it, and it dies when the format is
    // replaced or the clipboard emptied.
    return found == blocks.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard lock(clipboardMutex);
    return blocks.count(format) > 0 ? TRUE : FALSE;
}

namespace platform {

std::string ClipboardText() {
    std::lock_guard lock(clipboardMutex);
    auto found = blocks.find(CF_TEXT);
    if (found == blocks.end()) return {};
    auto* bytes = static_cast<const char*>(GlobalLock(found->second));
    if (bytes == nullptr) return {};
    std::size_t size = GlobalSize(found->second);
    // The block's size bounds the search, since a block given by SetClipboardData need not end in
    // a zero byte.
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(found->second);
    return text;
}

bool SetClipboardText(const std::string& text) {
    std::lock_guard lock(clipboardMutex);
    if (open) return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // The old blocks go only once the new one is filled, so a failed allocation leaves the
    // clipboard as it was.
    FreeAll();
    Put(CF_TEXT, block);
    return true;
}

}  // namespace platform
