// Menus: a tree of items (texts, popups, bitmaps, separators and breaks) that keeps each item's state,
// where a text item's command id is the bus message id of a name made from its menu path ("&Group Move"
// in the popup "&Leader" is "LeaderGroupMove"), so a component subscribes a command by that name.
// WindowsMenu (WindowsMenu.h) mirrors the tree in a platform menu handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "platform/core/win32.h"

class Menu;

// The message name of a menu text: the first character in upper case, '&' and '.' dropped, each space
// dropped with the '&' marks after it and the next character put in upper case, everything else kept,
// and nothing from the first tab on (the accelerator text). "Save &As..." gives "SaveAs".
std::string MessageNameFromText(const std::string& text);

// One entry of a menu. A plain MenuItem is a separator (id 1), a column break (id 2) or a bar break (3).
class MenuItem {
  public:
    enum Flag : int16_t { kChecked = 1, kDisabled = 2, kGrayed = 4 };
    static constexpr MessageId kSeparator = 1;
    static constexpr MessageId kColumnBreak = 2;
    static constexpr MessageId kBarBreak = 3;

    explicit MenuItem(MessageId id, int16_t flags = 0) : id(id), flags(flags) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    virtual ~MenuItem() = default;

    virtual MenuItem* Clone() const;
    // Renames the item under the prefix of the menu that takes it; only named items change.
    virtual void AddNamePrefix(const std::string& prefix);
    // The item's identifier in a platform menu: its command id, or for a popup its submenu's handle.
    virtual UINT_PTR GetId() const { return static_cast<UINT_PTR>(id); }
    // What a platform menu shows: nothing, the text's characters, or for a bitmap item a new bitmap handle
    // that the caller owns.
    virtual const void* GetData() const { return nullptr; }
    // A separator or a break, which has neither text nor state.
    virtual bool IsMarker() const { return true; }

    int16_t GetFlags() const { return flags; }
    bool IsChecked() const { return (flags & kChecked) != 0; }
    bool IsDisabled() const { return (flags & kDisabled) != 0; }
    bool IsGrayed() const { return (flags & kGrayed) != 0; }
    void SetChecked() { flags |= kChecked; }
    void SetDisabled() { flags |= kDisabled; }
    void SetGrayed() { flags |= kGrayed; }
    // Each clears its own bit alone.
    void ClearChecked() { flags &= ~kChecked; }
    void ClearDisabled() { flags &= ~kDisabled; }
    void ClearGrayed() { flags &= ~kGrayed; }

  protected:
    MessageId id;
    int16_t flags;
};

// A command shown as text ("&Group Move", or "&Save\tCtrl+S" with its accelerator after the tab) and the
// message name its id stands for.
class TextItem : public MenuItem {
  public:
    TextItem(MessageId id, const std::string& text, const std::string& name, int16_t flags = 0)
        : MenuItem(id, flags), text(text), name(name) {}

    // The copy keeps the id, the state, the text and the name.
    MenuItem* Clone() const override;
    // The name gets the prefix in front and the id becomes the registered id of the new name.
    void AddNamePrefix(const std::string& prefix) override;
    const void* GetData() const override { return text.c_str(); }
    bool IsMarker() const override { return false; }

    const std::string& GetText() const { return text; }
    const std::string& GetName() const { return name; }

  protected:
    std::string text;
    std::string name;
};

// A text that opens a submenu, which the item owns.
class PopupItem : public TextItem {
  public:
    PopupItem(const std::string& text, Menu* submenu);
    ~PopupItem() override;

    MenuItem* Clone() const override;
    // Renames the submenu, and so every item in it.
    void AddNamePrefix(const std::string& prefix) override;
    UINT_PTR GetId() const override;

    Menu* GetSubmenu() const { return submenu; }

  private:
    Menu* submenu;
};

// A command shown as a picture: an item of an image-set container, shared by the item's copies.
class BitmapItem : public MenuItem {
  public:
    // The container opened by name, the group selected when one is named, and the item of that name.
    BitmapItem(MessageId id, const std::string& containerName, const std::string& groupName,
               const std::string& itemName, int16_t flags = 0);

    MenuItem* Clone() const override;
    // A new 8-bit device bitmap of the picture's rows (each as wide as the picture and its row padding);
    // null when the container has no such picture.
    const void* GetData() const override;
    bool IsMarker() const override { return false; }

    const Bitmap* GetBitmap() const { return art->bitmap; }

  private:
    // The container and its chosen picture, kept locked while any copy of the item lives.
    struct Art {
        Art(const std::string& containerName, const std::string& groupName, const std::string& itemName);
        ~Art();
        Tessel<Bitmap> container;
        Bitmap* bitmap = nullptr;
        std::string itemName;
    };
    BitmapItem(MessageId id, std::shared_ptr<Art> art, int16_t flags)
        : MenuItem(id, flags), art(std::move(art)) {}

    std::shared_ptr<Art> art;
};

// The model of a menu bar or a popup: its items in order, which it owns, and the prefix that the message
// names of the items added to it are made with (empty for a menu bar). Operations by id act on the first
// item with that id, looked for in this menu and then in its submenus in order, as the platform finds a
// command; each has a twin taking the message name, whose id is looked up in the registry. An id or name
// that no item has changes nothing.
class Menu {
  public:
    explicit Menu(const std::string& name = "") : name(name) {}
    Menu(const Menu& other);
    Menu& operator=(const Menu&) = delete;
    virtual ~Menu();

    // Gives the platform's form the state of the model again.
    virtual void Rebuild() = 0;
    virtual Menu* Clone() const = 0;

    // A text item named `itemName`, or by the text alone when that is empty, with the registered id of
    // that name; answers the id.
    virtual MessageId AddTextItem(const std::string& text, const std::string& itemName, int16_t flags = 0);
    // A text item with that id (nothing is registered), named by the text alone. The model alone takes it.
    virtual MessageId AddTextItemWithId(const std::string& text, MessageId id, int16_t flags = 0);
    // A text item named by this menu's prefix followed by the text.
    virtual MessageId AddItem(const std::string& text, int16_t flags = 0);
    virtual UINT_PTR AddClone(const MenuItem& item);
    // Takes the item (the menu owns it from now on); answers its GetId.
    virtual UINT_PTR AddMenuItem(MenuItem* item);
    virtual UINT_PTR AddPopupClone(const std::string& text, const Menu& submenu);
    // The submenu (owned from now on) takes the prefix made from this menu's prefix and the text.
    virtual UINT_PTR AddPopup(const std::string& text, Menu* submenu);
    // A picture item of the container's group (or of its current group) with the registered id of
    // messageName.
    virtual MessageId AddBitmapItem(const std::string& containerName, const std::string& groupName,
                                    const std::string& itemName, const std::string& messageName,
                                    int16_t flags = 0);
    virtual MessageId AddBitmapItem(const std::string& containerName, const std::string& itemName,
                                    const std::string& messageName, int16_t flags = 0);
    virtual MessageId AddSeparator();
    // The next item starts a new column; with a bar between the columns for AddBarBreak.
    virtual MessageId AddColumnBreak();
    virtual MessageId AddBarBreak();

    virtual void RemoveItem(const std::string& itemName);
    virtual void RemoveItem(MessageId id);
    // Off is the same as UncheckItem.
    virtual void CheckItem(const std::string& itemName, bool on);
    virtual void CheckItem(MessageId id, bool on);
    virtual void UncheckItem(const std::string& itemName);
    virtual void UncheckItem(MessageId id);
    // Grayed items are disabled too; off is the same as UngrayItem, which enables the item.
    virtual void GrayItem(const std::string& itemName, bool on);
    virtual void GrayItem(MessageId id, bool on);
    virtual void UngrayItem(const std::string& itemName);
    virtual void UngrayItem(MessageId id);
    // On clears the disabled and grayed state; off is the same as DisableItem.
    virtual void EnableItem(const std::string& itemName, bool on);
    virtual void EnableItem(MessageId id, bool on);
    virtual void DisableItem(const std::string& itemName);
    virtual void DisableItem(MessageId id);

    virtual HMENU GetHandle() const = 0;
    // Shows the menu as a popup at a screen point; the choice goes to the main window as a command.
    virtual void TrackPopup(Point screenPoint) = 0;

    // The first item with the id, in this menu or its submenus; null when there is none.
    MenuItem* FindItem(MessageId id) const;
    // False when there is no such item, so IsChecked and IsUnchecked are both false for a missing one.
    bool IsChecked(MessageId id) const;
    bool IsChecked(const std::string& itemName) const;
    bool IsUnchecked(MessageId id) const;
    bool IsUnchecked(const std::string& itemName) const;
    bool IsGrayed(MessageId id) const;
    bool IsGrayed(const std::string& itemName) const;
    bool IsNotGrayed(MessageId id) const;
    bool IsNotGrayed(const std::string& itemName) const;
    bool IsEnabled(MessageId id) const;
    bool IsEnabled(const std::string& itemName) const;
    bool IsDisabled(MessageId id) const;
    bool IsDisabled(const std::string& itemName) const;

    // The submenu of the item at that position when it is a popup, else null.
    Menu* SubmenuAt(int32_t index) const;
    // The submenu of the first popup whose text, made a message name, is `popupName` ("Leader" finds
    // "&Leader"); null when there is none.
    Menu* FindSubmenu(const std::string& popupName) const;
    // Every item's name takes the prefix in front, and so does the menu's own.
    virtual void Rename(const std::string& prefix);

    const std::string& GetName() const { return name; }
    const List<MenuItem*>& Items() const { return items; }

  protected:
    // The id a name stands for, or 0 (no item) when nothing registered it.
    static MessageId IdOfName(const std::string& itemName);
    // Whether the item with the id exists and has the flag set (or clear, for set false).
    bool HasState(MessageId id, int16_t flag, bool set) const;

    List<MenuItem*> items;
    std::string name;
};
