// Reading compiled resources: the string table and accelerator tables, and translating key presses
// through an accelerator table.
#include "platform/core/resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/core/detail.h"

namespace {

// Both sides are lowered, so a table's upper-case name matches a request written in any case.
bool SameName(const char* a, const char* b) {
    return platform::detail::Lower(a) == platform::detail::Lower(b);
}

// Modules whose resources were found, so that a pointer into one can be traced back to its size.
std::mutex modulesMutex;
// Filled only by FindResource and never emptied. ResourceHolding dereferences each pointer kept
// here, so a module object must stay alive once one of its resources has been found.
std::set<HMODULE> seenModules;

void Remember(HMODULE module) {
    std::lock_guard lock(modulesMutex);
    seenModules.insert(module);
}

}  // namespace

// Walks every resource of the remembered modules. A pointer 40 bytes into a 100-byte resource
// gives 60 in `remaining`; when nothing matches, `remaining` is left as it was.
const ResourceEntry* ResourceHolding(const void* pointer, std::size_t* remaining) {
    auto* at = static_cast<const BYTE*>(pointer);
    std::lock_guard lock(modulesMutex);
    for (HMODULE module : seenModules) {
        for (std::size_t i = 0; i < module->resourceCount; ++i) {
            const ResourceEntry& entry = module->resources[i];
            // Compared as addresses: the pointer may belong to another object altogether.
            auto begin = reinterpret_cast<uintptr_t>(entry.data);
            auto here = reinterpret_cast<uintptr_t>(at);
            // The end is exclusive: a pointer just past the last byte does not match, nor does one
            // to a resource of size 0.
            if (here >= begin && here < begin + entry.size) {
                if (remaining != nullptr) *remaining = entry.size - (here - begin);
                return &entry;
            }
        }
    }
    return nullptr;
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    if (module == nullptr || name == nullptr || type == nullptr || !IS_INTRESOURCE(type)) return nullptr;
    auto wanted = static_cast<WORD>(reinterpret_cast<uintptr_t>(type));
    for (std::size_t i = 0; i < module->resourceCount; ++i) {
        const ResourceEntry& entry = module->resources[i];
        if (entry.type != wanted) continue;
        // A named entry is reached only by its name and a numbered one only by its id, so the `id`
        // of a named entry is never compared.
        bool match =
            IS_INTRESOURCE(name)
                ? entry.name == nullptr && entry.id == static_cast<WORD>(reinterpret_cast<uintptr_t>(name))
                : entry.name != nullptr && SameName(entry.name, name);
        if (match) {
            Remember(module);
            // The handle is the address of the module's own entry. Nothing is allocated, so there
            // is nothing for FreeResource to release.
            return &entry;
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? const_cast<BYTE*>(resource->data) : nullptr;
}

LPVOID LockResource(HGLOBAL loaded) {
    return loaded;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? static_cast<DWORD>(resource->size) : 0;
}

// Zero is this call's answer for success.
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Emptied before the look-up, so an unknown id leaves an empty string rather than old
    // contents.
    buffer[0] = '\0';
    if (instance == nullptr) return 0;
    const ResourceString* end = instance->strings + instance->stringCount;
    // The binary search relies on the strings being in increasing order of id. It stops at the
    // first id not below the wanted one: with ids 10, 20 and 30, asking for 15 lands on 20, which
    // the equality test then rejects.
    const ResourceString* found =
        std::lower_bound(instance->strings, end, id,
                         [](const ResourceString& entry, UINT wanted) { return entry.id < wanted; });
    if (found == end || found->id != id) return 0;
    // `size` counts the terminator: an 8-character text in a buffer of 8 is cut to 7 characters,
    // and 7 is returned.
    std::size_t length = std::min(std::strlen(found->text), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, found->text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr || name == nullptr) return nullptr;
    for (std::size_t i = 0; i < instance->acceleratorCount; ++i) {
        const AcceleratorTable& table = instance->accelerators[i];
        if (IS_INTRESOURCE(name)) {
            if (table.name == nullptr && table.id == static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))
                return &table;
        } else if (table.name != nullptr && SameName(table.name, name)) {
            return &table;
        }
    }
    return nullptr;
}

// Returns 1 once the command has been sent; the message loop should then not translate or dispatch
// the message as well.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg) {
    if (window == nullptr || table == nullptr || msg == nullptr || !IsWindow(window)) return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    BYTE modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= FALT;
    for (std::size_t i = 0; i < table->count; ++i) {
        const ACCEL& entry = table->entries[i];
        bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries match only key-down messages and character entries only character
        // messages, since `wParam` holds a key code in one and a character in the other.
        if (virtualKey != keyDown || entry.key != msg->wParam) continue;
        // A character entry carries its Shift and Ctrl in the character itself; only Alt is compared.
        BYTE wanted = entry.fVirt & (virtualKey ? (FSHIFT | FCONTROL | FALT) : FALT);
        BYTE held = virtualKey ? modifiers : static_cast<BYTE>(modifiers & FALT);
        // The match is exact: an entry for Ctrl+S does not fire while Shift is held too.
        if (wanted != held) continue;
        // The 1 in the high word marks the command as coming from an accelerator; a menu sends 0.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
