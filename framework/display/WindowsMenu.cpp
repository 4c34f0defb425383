/*
 * Keeps the item list of the base class and a platform menu handle in step. A tree read from an
 * existing handle fills the list alone, since the handle already shows it; an item added later
 * goes to the handle first and then to the list. Checks and grays go to the base class, then to
 * the handle by command number. Break markers stand in the list but take no place in the handle,
 * so list and handle positions can differ. Pictures handed to the platform stay owned here and are
 * deleted once no item shows them.
 */
#include "framework/display/WindowsMenu.h"

#include <algorithm>

#include "framework/bus/WinApp.h"
#include "platform/core/resources.h"

namespace {

constexpr const char* kWindowsMenuSource = "..\\BASALT\\WINMENU";
// Item texts are read with at most this many characters, and so are the menu names of the string table.
constexpr int kTextSize = 100;

int16_t FlagsOfState(UINT state) {
    int16_t flags = 0;
    if ((state & MF_CHECKED) != 0) flags |= MenuItem::kChecked;
    if ((state & MF_DISABLED) != 0) flags |= MenuItem::kDisabled;
    if ((state & MF_GRAYED) != 0) flags |= MenuItem::kGrayed;
    return flags;
}

UINT Command(MessageId id) {
    return static_cast<UINT>(MessageIdOf(id));
}

// The menu resource of that name; null when it is missing, and null after a failure report when it is
// damaged.
HMENU LoadMenuResource(const std::string& resourceName) {
    // A missing resource is not reported, unlike a damaged one; the caller sees null for both and
    // makes an empty menu.
    HRSRC resource = FindResource(AppInstance, resourceName.c_str(), RT_MENU);
    if (resource == nullptr) return nullptr;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(AppInstance, resource)));
    std::string error;
    HMENU menu = platform::ReadMenuTemplate(bytes, SizeofResource(AppInstance, resource), &error);
    if (menu == nullptr)
        ReportFailure("The menu resource " + resourceName + " is damaged: " + error, kWindowsMenuSource,
                      __LINE__);
    return menu;
}

}  // namespace

WindowsMenu::WindowsMenu(MenuKind kind)
    : handle(kind == MenuKind::kPopup ? CreatePopupMenu() : CreateMenu()), kind(kind) {}

// The tree is read only from a loaded handle; the empty one made in its place has nothing to read.
WindowsMenu::WindowsMenu(const std::string& resourceName, MenuKind kind) : kind(kind) {
    handle = LoadMenuResource(resourceName);
    if (handle == nullptr) {
        handle = kind == MenuKind::kPopup ? CreatePopupMenu() : CreateMenu();
        return;
    }
    BuildFrom("");
}

WindowsMenu::WindowsMenu(HMENU handle, MenuKind kind) : handle(handle), kind(kind) {
    // The parameter hides the member, hence `this->handle`. A handle that is no menu is replaced
    // by an empty one, in which BuildFrom then finds no items.
    if (!IsMenu(handle)) this->handle = kind == MenuKind::kPopup ? CreatePopupMenu() : CreateMenu();
    BuildFrom("");
}

WindowsMenu::WindowsMenu(HMENU handle, const std::string& prefix, Prefixed)
    : handle(handle), kind(MenuKind::kPopup) {
    BuildFrom(prefix);
}

WindowsMenu::~WindowsMenu() {
    // DestroyMenu also destroys the submenus still attached, but those handles belong to the menus
    // of the popup items, so they must be taken out first.
    EmptyHandle();
    DestroyMenu(handle);
}

// Fills the list through Menu::AddMenuItem, because this class's own AddMenuItem would append each
// item to the handle a second time.
void WindowsMenu::BuildFrom(const std::string& prefix) {
    const int count = GetMenuItemCount(handle);
    for (int position = 0; position < count; ++position) {
        const UINT state = GetMenuState(handle, static_cast<UINT>(position), MF_BYPOSITION);
        // The platform keeps a break as a flag of the item it precedes; the list keeps it as a
        // marker of its own, put before that item. AppendToHandle turns it back.
        if ((state & MF_MENUBARBREAK) != 0) Menu::AddMenuItem(new MenuItem(MenuItem::kBarBreak));
        if ((state & MF_MENUBREAK) != 0) Menu::AddMenuItem(new MenuItem(MenuItem::kColumnBreak));
        HMENU submenu = GetSubMenu(handle, position);
        // For an item with a submenu the state's high byte holds the submenu's item count, so a
        // submenu of 8 items gives 0x800, the same bit as MF_SEPARATOR. Only the missing submenu
        // proves a separator.
        if ((state & MF_SEPARATOR) != 0 && submenu == nullptr) {
            Menu::AddMenuItem(new MenuItem(MenuItem::kSeparator));
            continue;
        }
        char buffer[kTextSize] = {};
        const int length =
            GetMenuString(handle, static_cast<UINT>(position), buffer, kTextSize, MF_BYPOSITION);
        const std::string text(buffer, static_cast<size_t>(std::max(length, 0)));
        const std::string path = MessageNameFromText(prefix + text);
        if (submenu != nullptr) {
            // The submenu's path becomes the prefix of its items, so names grow level by level,
            // and the new menu takes over the submenu's handle.
            Menu::AddMenuItem(new PopupItem(text, new WindowsMenu(submenu, path, Prefixed{})));
            continue;
        }
        const auto number = static_cast<MessageId>(GetMenuItemID(handle, position));
        // A number bound before keeps its first name.
        RegisterMessageNameWithId(number, path);
        AddTextItemWithId(text, number, FlagsOfState(state));
    }
}

// Must be called in list order, since a break marker only leaves its flag in `pendingBreak` for
// the call that follows.
void WindowsMenu::AppendToHandle(MenuItem* item) {
    UINT flags = pendingBreak;
    pendingBreak = 0;
    if (item->IsMarker()) {
        const UINT_PTR id = item->GetId();
        // A break waits for the next item; a separator uses up a waiting one without effect.
        if (id == MenuItem::kColumnBreak) pendingBreak = MF_MENUBREAK;
        if (id == MenuItem::kBarBreak) pendingBreak = MF_MENUBARBREAK;
        if (id == MenuItem::kSeparator) AppendMenu(handle, MF_SEPARATOR, 0, nullptr);
        return;
    }
    // With MF_POPUP the platform takes the id argument below as a submenu handle, not as a command
    // number.
    if (dynamic_cast<const PopupItem*>(item) != nullptr) flags |= MF_POPUP;
    const bool picture = dynamic_cast<const BitmapItem*>(item) != nullptr;
    if (picture) flags |= MF_BITMAP;
    if (item->IsChecked()) flags |= MF_CHECKED;
    if (item->IsGrayed()) flags |= MF_GRAYED;
    if (item->IsDisabled()) flags |= MF_DISABLED;
    const void* data = item->GetData();
    const BOOL appended = AppendMenu(handle, flags, item->GetId(), static_cast<LPCSTR>(data));
    if (!picture || data == nullptr) return;
    // The platform does not delete a menu item's bitmap. One that was appended is recorded for a
    // later release; one that was refused is deleted at once.
    auto* bitmap = static_cast<HBITMAP>(const_cast<void*>(data));
    if (appended)
        pictures.emplace_back(item, bitmap);
    else
        DeleteObject(bitmap);
}

// Counts only what the handle shows: in the list column break, A, separator, B, the item B has
// list index 3 but handle position 2.
int32_t WindowsMenu::HandlePosition(const MenuItem* item) const {
    int32_t position = 0;
    for (const MenuItem* entry : items) {
        if (entry == item) return position;
        const UINT_PTR id = entry->GetId();
        if (!entry->IsMarker() || id == MenuItem::kSeparator) ++position;
    }
    return -1;
}

void WindowsMenu::ReleasePicture(const MenuItem* item) {
    auto found =
        std::find_if(pictures.begin(), pictures.end(), [item](const auto& p) { return p.first == item; });
    if (found == pictures.end()) return;
    DeleteObject(found->second);
    pictures.erase(found);
}

void WindowsMenu::ReleasePictures() {
    for (const auto& [item, bitmap] : pictures) DeleteObject(bitmap);
    pictures.clear();
}

// Works from the last position down, so that a removal never shifts those still to come. The
// pictures go only after the items that showed them, and a waiting break is dropped so that it
// cannot reach the next item appended.
void WindowsMenu::EmptyHandle() {
    // Removing leaves the submenus alive: each belongs to its popup item's menu.
    for (int position = GetMenuItemCount(handle) - 1; position >= 0; --position)
        RemoveMenu(handle, static_cast<UINT>(position), MF_BYPOSITION);
    ReleasePictures();
    pendingBreak = 0;
}

void WindowsMenu::Rebuild() {
    EmptyHandle();
    // Appends to the handle alone; AddMenuItem would put every item into the list again while it
    // is being walked.
    for (MenuItem* item : items) AppendToHandle(item);
}

Menu* WindowsMenu::Clone() const {
    auto* copy = new WindowsMenu(kind);
    copy->name = name;
    // The copy's AddMenuItem fills both its list and its handle; markers are cloned in their
    // places, so the breaks come out the same.
    for (const MenuItem* item : items) copy->AddMenuItem(item->Clone());
    return copy;
}

UINT_PTR WindowsMenu::AddMenuItem(MenuItem* item) {
    if (item != nullptr) AppendToHandle(item);
    return Menu::AddMenuItem(item);
}

void WindowsMenu::RemoveItem(MessageId id) {
    const MenuItem* item = FindItem(id);
    if (item == nullptr) return;
    // The position is worked out from the list, so it must be taken before the base class removes
    // the item. An item found outside this menu's own list gives -1, and this handle is left
    // alone.
    const int32_t position = HandlePosition(item);
    if (position >= 0) {
        DeleteMenu(handle, static_cast<UINT>(position), MF_BYPOSITION);
        ReleasePicture(item);
    }
    Menu::RemoveItem(id);
}

void WindowsMenu::CheckItem(MessageId id, bool on) {
    if (!on) {
        UncheckItem(id);
        return;
    }
    Menu::CheckItem(id, true);
    // By command number the platform also searches the submenus, so a menu bar reaches an item
    // inside one of its popups.
    CheckMenuItem(handle, Command(id), MF_BYCOMMAND | MF_CHECKED);
}

void WindowsMenu::UncheckItem(MessageId id) {
    Menu::UncheckItem(id);
    CheckMenuItem(handle, Command(id), MF_BYCOMMAND | MF_UNCHECKED);
}

void WindowsMenu::GrayItem(MessageId id, bool on) {
    if (!on) {
        UngrayItem(id);
        return;
    }
    Menu::GrayItem(id, true);
    EnableMenuItem(handle, Command(id), MF_BYCOMMAND | MF_GRAYED);
}

void WindowsMenu::UngrayItem(MessageId id) {
    Menu::UngrayItem(id);
    // MF_ENABLED is zero and replaces the whole state, so the platform's item loses its disabled
    // flag along with the gray.
    EnableMenuItem(handle, Command(id), MF_BYCOMMAND | MF_ENABLED);
}

void WindowsMenu::EnableItem(MessageId id, bool on) {
    if (!on) {
        DisableItem(id);
        // DisableItem has just grayed the platform's item; this second call replaces that state
        // with disabled alone, so it has to come after.
        EnableMenuItem(handle, Command(id), MF_BYCOMMAND | MF_DISABLED);
        return;
    }
    Menu::EnableItem(id, true);
    EnableMenuItem(handle, Command(id), MF_BYCOMMAND | MF_ENABLED);
}

void WindowsMenu::DisableItem(MessageId id) {
    Menu::DisableItem(id);
    EnableMenuItem(handle, Command(id), MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
}

void WindowsMenu::TrackPopup(Point screenPoint) {
    TrackPopupMenu(handle, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, MainWindowHandle, nullptr);
}

void WindowsMenu::Rename(const std::string& prefix) {
    // The names change first, because Rebuild reads each item's id afresh when it appends it.
    Menu::Rename(prefix);
    Rebuild();
}

void WindowsMenu::RegisterAllMenus() {
    // The numbers must run without a gap: with entries 1, 2 and 4 the loop ends at 3 and never
    // reads 4. The test for 0 ends it should the counter wrap.
    for (UINT entry = 1; entry != 0; ++entry) {
        char buffer[kTextSize] = {};
        const int length = LoadString(AppInstance, entry, buffer, kTextSize);
        if (length <= 0) return;
        WindowsMenu menu(std::string(buffer, static_cast<size_t>(length)), MenuKind::kMenuBar);
    }
}

// Keeps the last two popups met: on a bar of File, Edit, Window and Help it ends with `last` at
// Help and `beforeLast` at Window. Plain commands on the bar are passed over.
HMENU WindowsMenu::WindowMenuOf(HMENU bar) {
    HMENU last = nullptr;
    HMENU beforeLast = nullptr;
    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
        HMENU popup = GetSubMenu(bar, position);
        if (popup == nullptr) continue;
        beforeLast = last;
        last = popup;
    }
    return beforeLast;
}
