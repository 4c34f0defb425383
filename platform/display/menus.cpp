// Menu objects: items with their states, found by position or by command through the pop-ups,
// loading from templates, and a window's menu bar.
#include "platform/display/menus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/resources.h"

// Keeps menus as heap objects whose pointers serve as HMENU handles, and records the live ones in
// a set that nearly every call consults before it touches a menu. Editing and state calls go
// through one lookup that yields the menu holding the item and its index, so a command given for a
// top menu can change an item deep in a pop-up. A pop-up belongs to the item that refers to it and
// is destroyed along with the menu around it. Window calls store the handle in the window's record
// and force a frame change so that the bar is redrawn.
struct MenuObject {
    struct Item {
        UINT flags;  // MF_ states and kinds; MF_POPUP when `popup` is set
        // 0 for pop-up items and separators, which are not found by command.
        UINT_PTR id;
        std::string text;
        HMENU popup;
        // Bitmap handle, taken from the content argument when MF_BITMAP is set; otherwise 0.
        UINT_PTR bitmap;
    };
    bool isPopup = false;
    std::vector<Item> items;
};

namespace {

// Guards liveMenus, not the items inside a menu. It is not recursive, so it must be released
// before calling anything that reaches Live or DestroyMenu.
std::mutex menusMutex;
std::set<HMENU> liveMenus;

bool Live(HMENU menu) {
    std::lock_guard lock(menusMutex);
    // Compares the pointer value without dereferencing it, so a handle already destroyed can be
    // tested.
    return menu != nullptr && liveMenus.count(menu) != 0;
}

HMENU NewMenu(bool popup) {
    auto* menu = new MenuObject;
    menu->isPopup = popup;
    std::lock_guard lock(menusMutex);
    liveMenus.insert(menu);
    return menu;
}

constexpr UINT kStateFlags = MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_HILITE;
// Flags an item may store. Lookup flags such as MF_BYPOSITION are masked out, so they never show
// up in GetMenuState.
constexpr UINT kKeptFlags = kStateFlags | MF_SEPARATOR | MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK |
                            MF_MENUBARBREAK | MF_HELP;

// The menu holding the item and its index there: by position in `menu`, or by command in `menu` and
// then its pop-ups, depth first.
bool Locate(HMENU menu, UINT item, UINT flags, HMENU* holder, std::size_t* index) {
    if (!Live(menu)) return false;
    if ((flags & MF_BYPOSITION) != 0) {
        // A position counts only in the given menu and never descends into its pop-ups.
        if (item >= menu->items.size()) return false;
        *holder = menu;
        *index = item;
        return true;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuObject::Item& entry = menu->items[i];
        // Separators and pop-up items carry id 0, so they are skipped lest a search for command 0
        // stop at one of them.
        if (entry.popup == nullptr && (entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
            *holder = menu;
            *index = i;
            return true;
        }
        // If item 0 is a pop-up with commands 10 and 11, a search for 11 sets holder to that
        // pop-up and index to 1. With duplicate ids the first one met wins.
        if (entry.popup != nullptr && Locate(entry.popup, item, flags, holder, index)) return true;
    }
    return false;
}

MenuObject::Item MakeItem(UINT flags, UINT_PTR item, LPCSTR content) {
    MenuObject::Item entry{flags & kKeptFlags, item, "", nullptr, 0};
    if ((flags & MF_POPUP) != 0) {
        // For a pop-up the item argument carries the submenu handle instead of a command id.
        entry.popup = reinterpret_cast<HMENU>(item);
        entry.id = 0;
    }
    // The kind decides how content is read: a separator ignores it, a bitmap item takes the
    // pointer value as a handle, and only the remaining kinds copy it as a string. Testing
    // MF_BITMAP before the text case keeps a handle from being read as characters.
    if ((flags & MF_SEPARATOR) != 0) {
        entry.id = 0;
    } else if ((flags & MF_BITMAP) != 0) {
        entry.bitmap = reinterpret_cast<UINT_PTR>(content);
    } else if (content != nullptr) {
        entry.text = content;
    }
    return entry;
}

bool ValidNewItem(UINT flags, UINT_PTR item) {
    // Rejects a dead or null submenu handle before it can be stored in an item.
    return (flags & MF_POPUP) == 0 || Live(reinterpret_cast<HMENU>(item));
}

}  // namespace

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL IsMenu(HMENU menu) {
    return Live(menu) ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU menu) {
    {
        std::lock_guard lock(menusMutex);
        // Unregistering before the walk over the items makes a second visit to the same menu
        // return FALSE, so it is not deleted twice.
        if (menu == nullptr || liveMenus.erase(menu) == 0) return FALSE;
    }
    for (MenuObject::Item& entry : menu->items)
        if (entry.popup != nullptr) DestroyMenu(entry.popup);
    delete menu;
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR content) {
    if (!Live(menu) || !ValidNewItem(flags, item)) return FALSE;
    menu->items.push_back(MakeItem(flags, item, content));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR content) {
    if (!Live(menu) || !ValidNewItem(flags, item)) return FALSE;
    HMENU holder = menu;
    // These defaults are the append position. With 3 items and position 7, Locate fails without
    // writing to them, and the item goes in at index 3.
    std::size_t index = menu->items.size();
    // A position past the end (-1 included) appends, as the system does.
    if (!Locate(menu, position, flags, &holder, &index) && (flags & MF_BYPOSITION) == 0) return FALSE;
    // A command found inside a pop-up gets the new item inserted before it in that pop-up, not in
    // the top menu.
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index),
                         MakeItem(flags & ~MF_BYPOSITION, item, content));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR content) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    // Both checks come before any change, so a failed call leaves the old item and its pop-up
    // intact.
    if (!Locate(menu, position, flags, &holder, &index) || !ValidNewItem(flags, item)) return FALSE;
    MenuObject::Item& entry = holder->items[index];
    // The replaced pop-up is destroyed unless the same handle is being set again, since the item
    // would then refer to a deleted menu.
    if (entry.popup != nullptr && entry.popup != reinterpret_cast<HMENU>(item)) DestroyMenu(entry.popup);
    // The item is rebuilt whole, so a check mark or grayed state not repeated in flags is lost.
    entry = MakeItem(flags & ~MF_BYPOSITION, item, content);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, position, flags, &holder, &index)) return FALSE;
    // Unlike DeleteMenu, this leaves an attached pop-up alive; the caller then has to reuse or
    // destroy it.
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, position, flags, &holder, &index)) return FALSE;
    // Read before the erase, which destroys the item holding the handle.
    HMENU popup = holder->items[index].popup;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (popup != nullptr) DestroyMenu(popup);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, item, flags, &holder, &index)) return static_cast<DWORD>(-1);
    UINT& state = holder->items[index].flags;
    DWORD previous = state & MF_CHECKED;
    // Only the check bit changes. MF_UNCHECKED is 0, so passing it clears the mark.
    state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    // -1 marks a missing item, because 0 is a valid answer meaning it was enabled.
    if (!Locate(menu, item, flags, &holder, &index)) return -1;
    UINT& state = holder->items[index].flags;
    BOOL previous = static_cast<BOOL>(state & (MF_GRAYED | MF_DISABLED));
    // MF_ENABLED is 0, so flags with neither bit set enable the item.
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, item, flags, &holder, &index)) return static_cast<UINT>(-1);
    const MenuObject::Item& entry = holder->items[index];
    // A pop-up packs its item count above the low byte of flags: 3 items with no other state give
    // 0x310, as MF_POPUP is 0x10.
    if (entry.popup != nullptr)
        return (static_cast<UINT>(entry.popup->items.size()) << 8) | (entry.flags & 0xFF) | MF_POPUP;
    return entry.flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    HMENU holder = nullptr;
    std::size_t index = 0;
    // Emptied before the lookup so that the caller has a valid string even when the item is not
    // found.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (!Locate(menu, item, flags, &holder, &index)) return 0;
    const std::string& text = holder->items[index].text;
    // Without a usable buffer the result is the full text length, not counting the terminator.
    if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
    // One byte is reserved for the terminator: "Open" with size 3 copies "Op" and returns 2.
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (!Live(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuObject::Item& entry = menu->items[static_cast<std::size_t>(position)];
    // A pop-up gives the same -1 as a bad position, while a separator gives 0.
    return entry.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(entry.id);
}

int GetMenuItemCount(HMENU menu) {
    return Live(menu) ? static_cast<int>(menu->items.size()) : -1;
}

namespace platform {

HBITMAP MenuItemBitmap(HMENU menu, int position) {
    if (!Live(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return nullptr;
    const MenuObject::Item& entry = menu->items[static_cast<std::size_t>(position)];
    // The flag is tested so that text items and separators without MF_BITMAP yield null.
    return (entry.flags & MF_BITMAP) != 0 ? reinterpret_cast<HBITMAP>(entry.bitmap) : nullptr;
}

}  // namespace platform

HMENU GetSubMenu(HMENU menu, int position) {
    if (!Live(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return nullptr;
    // Null for an item that opens no pop-up, the same result as for a bad position. The menu keeps
    // ownership of the returned handle.
    return menu->items[static_cast<std::size_t>(position)].popup;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResource(instance, name, RT_MENU);
    if (resource == nullptr) return nullptr;
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    return platform::ReadMenuTemplate(bytes, SizeofResource(instance, resource), nullptr);
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
    // The reader is given this bound unless ResourceHolding stores another size through the
    // pointer.
    std::size_t size = 0xFFFF;
    ResourceHolding(menuTemplate, &size);
    return platform::ReadMenuTemplate(static_cast<const BYTE*>(menuTemplate), size, nullptr);
}

BOOL SetMenu(HWND window, HMENU menu) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    // Child windows cannot carry a menu bar. A null menu is accepted and takes the bar away.
    if (record == nullptr || (record->style & WS_CHILD) != 0 || (menu != nullptr && !Live(menu)))
        return FALSE;
    // The previous menu is not destroyed here, so the caller must keep its handle to reuse or free
    // it.
    record->menu = menu;
    // Position, size, order and activation stay as they are; SWP_FRAMECHANGED alone makes the
    // frame be worked out again with the new menu.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    if (record == nullptr || (record->style & WS_CHILD) != 0) return nullptr;
    return record->menu;
}

BOOL DrawMenuBar(HWND window) {
    // GetMenu also returns null for unknown and child windows, so this one test covers those cases
    // too.
    if (GetMenu(window) == nullptr) return FALSE;
    // The menu bar is drawn with the frame, which a frame change repaints.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}
