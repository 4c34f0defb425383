/*
 * Keeps a menu as a tree of items in which popups own further menus, and finds, changes, copies
 * and removes entries in it. The adders build an item and pass it to AddMenuItem, which appends it
 * and answers its identifier. Adding a submenu first renames it, which gives its text items new
 * names and new registered ids, so ids taken before that step may no longer find them. The
 * overloads that take a name turn it into an id, and the id forms rely on FindItem, which also
 * descends into submenus. Checked, disabled and grayed are bits held in the items themselves.
 */
#include "framework/display/Menu.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/display/gdi.h"

namespace {

constexpr const char* kMenuSource = "..\\BASALT\\MENU";

// The cast matters because toupper is undefined for negative values, which a plain char above 127
// can have.
char Capital(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::string MessageNameFromText(const std::string& text) {
    std::string name;
    bool upperNext = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the character at index 0 is raised here. In "&open" that is the '&', so the result
        // is "open".
        const char c = i == 0 ? Capital(text[i]) : text[i];
        if (c == '\t') break;
        // Skipping these leaves upperNext as it was, so in "Save &as" the space still raises the
        // 'a' behind the mark.
        if (c == '&' || c == '.') continue;
        if (c == ' ') {
            upperNext = true;
            continue;
        }
        name.push_back(upperNext ? Capital(c) : c);
        upperNext = false;
    }
    return name;
}

MenuItem* MenuItem::Clone() const {
    return new MenuItem(id, flags);
}

// Separators and breaks keep their fixed ids. A BitmapItem inherits this too, so its id survives a
// rename of its menu.
void MenuItem::AddNamePrefix(const std::string&) {}

MenuItem* TextItem::Clone() const {
    return new TextItem(id, text, name, flags);
}

// The name must change first, since the id is registered from it: "GroupMove" under the prefix
// "Leader" becomes "LeaderGroupMove" and takes that name's id.
void TextItem::AddNamePrefix(const std::string& prefix) {
    name = prefix + name;
    id = RegisterMessageName(name);
}

// The id 0 and the empty name are placeholders: GetId answers the submenu's handle, and renaming
// passes on to the submenu.
PopupItem::PopupItem(const std::string& text, Menu* submenu) : TextItem(0, text, "", 0), submenu(submenu) {}

PopupItem::~PopupItem() {
    delete submenu;
}

// The submenu is copied as well, because each popup item deletes its own; a shared one would be
// deleted twice.
MenuItem* PopupItem::Clone() const {
    return new PopupItem(text, submenu->Clone());
}

void PopupItem::AddNamePrefix(const std::string& prefix) {
    submenu->Rename(prefix);
}

UINT_PTR PopupItem::GetId() const {
    return reinterpret_cast<UINT_PTR>(submenu->GetHandle());
}

BitmapItem::Art::Art(const std::string& containerName, const std::string& groupName,
                     const std::string& itemName)
    : container(containerName), itemName(itemName) {
    // The group has to be selected before the item is fetched, as the lookup runs within the
    // current group.
    if (!groupName.empty()) container.SelectGroup(groupName);
    bitmap = container.GetItemInGroup(itemName);
}

// Releases only what was fetched. The body runs before the container member is destroyed, so the
// container is still there to take the picture back.
BitmapItem::Art::~Art() {
    if (bitmap != nullptr) container.ReleaseItemInGroup(itemName);
}

BitmapItem::BitmapItem(MessageId id, const std::string& containerName, const std::string& groupName,
                       const std::string& itemName, int16_t flags)
    : MenuItem(id, flags), art(std::make_shared<Art>(containerName, groupName, itemName)) {}

// Shares the art instead of opening the container again; the last copy to go releases the picture.
MenuItem* BitmapItem::Clone() const {
    return new BitmapItem(id, art, flags);
}

const void* BitmapItem::GetData() const {
    Bitmap* picture = art->bitmap;
    if (picture == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return nullptr;
    // The picture drawn plainly over colour 0, whatever its pixel type, then its rows top first.
    Bitmap plain(picture->GetSize(), kPixelsOpaque);
    plain.DrawPart(picture->GetHotSpot(), *picture, Box::FromDim(picture->GetSize()), 1);
    const int32_t stride = plain.GetStride();
    const int32_t height = plain.GetHeight();
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up storage is read from the far end: with height 16, y 0 takes stored row 15 and
        // y 15 takes row 0.
        const uint8_t* row =
            plain.GetPixels() + static_cast<ptrdiff_t>(Bitmap::BottomUp() ? height - 1 - y : y) * stride;
        std::copy(row, row + stride, rows.begin() + static_cast<ptrdiff_t>(y) * stride);
    }
    // At 8 bits a pixel one byte is one pixel, so the stride serves as the width. CreateBitmap
    // copies the bits, so the local vector may go afterwards.
    return CreateBitmap(stride, height, 1, 8, rows.data());
}

Menu::Menu(const Menu& other) : name(other.name) {
    // Appends directly because a derived class's AddMenuItem cannot be reached from a base
    // constructor; a derived copy has to build its platform form itself.
    for (const MenuItem* item : other.items) items.Append(item->Clone());
}

// Deleting a popup item deletes its submenu, so the whole tree below goes too.
Menu::~Menu() {
    MenuItem* item = nullptr;
    while (items.TakeFirst(item)) delete item;
}

MessageId Menu::IdOfName(const std::string& itemName) {
    return FindMessageId(itemName);
}

MessageId Menu::AddTextItem(const std::string& text, const std::string& itemName, int16_t flags) {
    const std::string named = itemName.empty() ? MessageNameFromText(text) : itemName;
    const MessageId id = RegisterMessageName(named);
    AddMenuItem(new TextItem(id, text, named, flags));
    return id;
}

MessageId Menu::AddTextItemWithId(const std::string& text, MessageId id, int16_t flags) {
    // The qualified call bypasses any override of AddMenuItem. A later Rename still replaces the
    // given id with a registered one.
    Menu::AddMenuItem(new TextItem(id, text, MessageNameFromText(text), flags));
    return id;
}

MessageId Menu::AddItem(const std::string& text, int16_t flags) {
    // In a menu named "Leader", "&Group Move" is converted as "Leader&Group Move" and gives
    // "LeaderGroupMove".
    return AddTextItem(text, MessageNameFromText(name + text), flags);
}

UINT_PTR Menu::AddClone(const MenuItem& item) {
    return AddMenuItem(item.Clone());
}

UINT_PTR Menu::AddMenuItem(MenuItem* item) {
    Assert(item != nullptr, "A menu was given no item to add", kMenuSource, __LINE__);
    if (item == nullptr) return 0;
    items.Append(item);
    return item->GetId();
}

UINT_PTR Menu::AddPopupClone(const std::string& text, const Menu& submenu) {
    return AddPopup(text, submenu.Clone());
}

UINT_PTR Menu::AddPopup(const std::string& text, Menu* submenu) {
    Assert(submenu != nullptr, "A popup was given no submenu", kMenuSource, __LINE__);
    if (submenu == nullptr) return 0;
    // Nested menus gather their path from the inside out: "Move" becomes "GroupMove" when its menu
    // is added under "&Group", then "LeaderGroupMove" when that parent is added under "&Leader".
    submenu->Rename(MessageNameFromText(name + text));
    return AddMenuItem(new PopupItem(text, submenu));
}

MessageId Menu::AddBitmapItem(const std::string& containerName, const std::string& groupName,
                              const std::string& itemName, const std::string& messageName, int16_t flags) {
    // The message name is used as given, without this menu's prefix.
    const MessageId id = RegisterMessageName(messageName);
    AddMenuItem(new BitmapItem(id, containerName, groupName, itemName, flags));
    return id;
}

MessageId Menu::AddBitmapItem(const std::string& containerName, const std::string& itemName,
                              const std::string& messageName, int16_t flags) {
    return AddBitmapItem(containerName, "", itemName, messageName, flags);
}

MessageId Menu::AddSeparator() {
    AddMenuItem(new MenuItem(MenuItem::kSeparator));
    return MenuItem::kSeparator;
}

MessageId Menu::AddColumnBreak() {
    AddMenuItem(new MenuItem(MenuItem::kColumnBreak));
    return MenuItem::kColumnBreak;
}

MessageId Menu::AddBarBreak() {
    AddMenuItem(new MenuItem(MenuItem::kBarBreak));
    return MenuItem::kBarBreak;
}

void Menu::RemoveItem(const std::string& itemName) {
    RemoveItem(IdOfName(itemName));
}

void Menu::RemoveItem(MessageId id) {
    MenuItem* item = FindItem(id);
    if (item == nullptr) return;
    // A nonzero answer means the item was in this menu's own list, so it is already unlinked when
    // deleted.
    if (items.Remove(item) != 0) {
        delete item;
        return;
    }
    // The item lies in a submenu, which removes it itself.
    for (const MenuItem* entry : items) {
        const auto* popup = dynamic_cast<const PopupItem*>(entry);
        // Comparing the pointer, not just the id, picks the submenu that holds the very item found
        // above. Deeper levels repeat the same search.
        if (popup != nullptr && popup->GetSubmenu()->FindItem(id) == item) {
            popup->GetSubmenu()->RemoveItem(id);
            return;
        }
    }
}

void Menu::CheckItem(const std::string& itemName, bool on) {
    CheckItem(IdOfName(itemName), on);
}

void Menu::CheckItem(MessageId id, bool on) {
    if (!on) {
        UncheckItem(id);
        return;
    }
    if (MenuItem* item = FindItem(id)) item->SetChecked();
}

void Menu::UncheckItem(const std::string& itemName) {
    UncheckItem(IdOfName(itemName));
}

void Menu::UncheckItem(MessageId id) {
    if (MenuItem* item = FindItem(id)) item->ClearChecked();
}

void Menu::GrayItem(const std::string& itemName, bool on) {
    GrayItem(IdOfName(itemName), on);
}

// Sets both bits, so a checked item goes from 1 to 7, and ungraying brings it back to 1. An item
// that was merely disabled goes from 2 to 6 and then to 0, so it ends up enabled.
void Menu::GrayItem(MessageId id, bool on) {
    if (!on) {
        UngrayItem(id);
        return;
    }
    if (MenuItem* item = FindItem(id)) {
        item->SetGrayed();
        item->SetDisabled();
    }
}

void Menu::UngrayItem(const std::string& itemName) {
    UngrayItem(IdOfName(itemName));
}

void Menu::UngrayItem(MessageId id) {
    // The platform enables an ungrayed item as well.
    if (MenuItem* item = FindItem(id)) {
        item->ClearGrayed();
        item->ClearDisabled();
    }
}

void Menu::EnableItem(const std::string& itemName, bool on) {
    EnableItem(IdOfName(itemName), on);
}

void Menu::EnableItem(MessageId id, bool on) {
    if (!on) {
        DisableItem(id);
        return;
    }
    if (MenuItem* item = FindItem(id)) {
        item->ClearDisabled();
        item->ClearGrayed();
    }
}

void Menu::DisableItem(const std::string& itemName) {
    DisableItem(IdOfName(itemName));
}

// Leaves the grayed bit alone, so a disabled item need not be grayed.
void Menu::DisableItem(MessageId id) {
    if (MenuItem* item = FindItem(id)) item->SetDisabled();
}

// Searches depth first in item order, so a match inside an earlier popup wins over a later item of
// this menu. An id of 0, which an unknown name gives, finds nothing.
MenuItem* Menu::FindItem(MessageId id) const {
    if (id <= 0) return nullptr;
    const UINT_PTR wanted = static_cast<UINT_PTR>(MessageIdOf(id));
    for (MenuItem* item : items) {
        if (const auto* popup = dynamic_cast<const PopupItem*>(item)) {
            if (MenuItem* found = popup->GetSubmenu()->FindItem(id)) return found;
            // A popup is never matched itself, since its GetId is a handle that could happen to
            // equal a command id.
            continue;
        }
        // Markers are passed over because their ids 1 to 3 would otherwise answer for commands
        // with those numbers.
        if (!item->IsMarker() && item->GetId() == wanted) return item;
    }
    return nullptr;
}

bool Menu::HasState(MessageId id, int16_t flag, bool set) const {
    const MenuItem* item = FindItem(id);
    // With flags 1, asking for kDisabled clear gives 1 & 2 = 0, so the item counts as enabled.
    return item != nullptr && ((item->GetFlags() & flag) != 0) == set;
}

bool Menu::IsChecked(MessageId id) const {
    return HasState(id, MenuItem::kChecked, true);
}

bool Menu::IsChecked(const std::string& itemName) const {
    return IsChecked(IdOfName(itemName));
}

bool Menu::IsUnchecked(MessageId id) const {
    return HasState(id, MenuItem::kChecked, false);
}

bool Menu::IsUnchecked(const std::string& itemName) const {
    return IsUnchecked(IdOfName(itemName));
}

bool Menu::IsGrayed(MessageId id) const {
    return HasState(id, MenuItem::kGrayed, true);
}

bool Menu::IsGrayed(const std::string& itemName) const {
    return IsGrayed(IdOfName(itemName));
}

bool Menu::IsNotGrayed(MessageId id) const {
    return HasState(id, MenuItem::kGrayed, false);
}

bool Menu::IsNotGrayed(const std::string& itemName) const {
    return IsNotGrayed(IdOfName(itemName));
}

bool Menu::IsEnabled(MessageId id) const {
    return HasState(id, MenuItem::kDisabled, false);
}

bool Menu::IsEnabled(const std::string& itemName) const {
    return IsEnabled(IdOfName(itemName));
}

bool Menu::IsDisabled(MessageId id) const {
    return HasState(id, MenuItem::kDisabled, true);
}

bool Menu::IsDisabled(const std::string& itemName) const {
    return IsDisabled(IdOfName(itemName));
}

Menu* Menu::SubmenuAt(int32_t index) const {
    int32_t at = 0;
    for (MenuItem* item : items) {
        // Every entry counts, separators and breaks included: in "File", separator, "Edit", the
        // second popup is at 2. A negative index matches nothing.
        if (at++ != index) continue;
        const auto* popup = dynamic_cast<const PopupItem*>(item);
        return popup != nullptr ? popup->GetSubmenu() : nullptr;
    }
    return nullptr;
}

// Looks at this level only, and compares the popup's own text without any menu prefix.
Menu* Menu::FindSubmenu(const std::string& popupName) const {
    for (MenuItem* item : items) {
        const auto* popup = dynamic_cast<const PopupItem*>(item);
        if (popup != nullptr && MessageNameFromText(popup->GetText()) == popupName)
            return popup->GetSubmenu();
    }
    return nullptr;
}

void Menu::Rename(const std::string& prefix) {
    for (MenuItem* item : items) item->AddNamePrefix(prefix);
    // Items added later through AddItem then start with the same path. Each further call puts
    // another prefix in front, so renaming twice is not the same as once.
    name = prefix + name;
}
