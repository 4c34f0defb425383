// WindowsMenu: a menu whose tree is mirrored in a platform menu handle, built empty, from a menu resource
// (binding each command number to the message name of its menu path) or from a handle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/Menu.h"
#include "platform/display/menus.h"

enum class MenuKind : int16_t { kMenuBar = 0, kPopup = 1 };

class WindowsMenu : public Menu {
  public:
    // An empty popup menu or menu bar.
    explicit WindowsMenu(MenuKind kind);
    // The menu resource of that name in the program's resources, its commands bound to the message names
    // of their menu paths (a number bound before keeps its first name). A missing resource gives an empty
    // menu; a damaged one too, after a failure report.
    WindowsMenu(const std::string& resourceName, MenuKind kind);
    // The tree read from a menu handle, which the new menu owns.
    WindowsMenu(HMENU handle, MenuKind kind);
    WindowsMenu(const WindowsMenu&) = delete;
    WindowsMenu& operator=(const WindowsMenu&) = delete;
    // Destroys the handle and releases the pictures made for it.
    ~WindowsMenu() override;

    // The handle keeps its identity (a window or a parent menu showing it keeps showing it): it is
    // emptied, the pictures made for it are released, and every item is appended again.
    void Rebuild() override;
    // A menu of the same kind with a new handle and a copy of every item.
    Menu* Clone() const override;
    // Appends the item to the handle too.
    UINT_PTR AddMenuItem(MenuItem* item) override;

    using Menu::CheckItem;
    using Menu::DisableItem;
    using Menu::EnableItem;
    using Menu::GrayItem;
    using Menu::RemoveItem;
    using Menu::UncheckItem;
    using Menu::UngrayItem;
    void RemoveItem(MessageId id) override;
    void CheckItem(MessageId id, bool on) override;
    void UncheckItem(MessageId id) override;
    void GrayItem(MessageId id, bool on) override;
    void UngrayItem(MessageId id) override;
    // Off leaves the platform's item disabled but not grayed.
    void EnableItem(MessageId id, bool on) override;
    // The platform's item is disabled and grayed.
    void DisableItem(MessageId id) override;

    HMENU GetHandle() const override { return handle; }
    // Runs the platform's popup at the screen point, owned by the application's main window, which
    // receives the choice as a command.
    void TrackPopup(Point screenPoint) override;
    // The items take the prefix, and the handle shows their new ids.
    void Rename(const std::string& prefix) override;

    MenuKind Kind() const { return kind; }

    // Builds every menu whose resource name the string table holds at 1, 2, ... up to its first missing
    // entry, and deletes it again: what stays is the binding of its command numbers to names.
    static void RegisterAllMenus();
    // The window menu of a menu bar, to which the frame adds its child windows: the second-last popup on
    // the bar, popups counted alone; null when the bar holds fewer than two.
    static HMENU WindowMenuOf(HMENU bar);

  private:
    struct Prefixed {};
    // A popup read from a submenu handle of a resource, its names made with the prefix.
    WindowsMenu(HMENU handle, const std::string& prefix, Prefixed);

    void BuildFrom(const std::string& prefix);
    void AppendToHandle(MenuItem* item);
    // The item's position in the handle (breaks take none); -1 when it is not one of this menu's items.
    int32_t HandlePosition(const MenuItem* item) const;
    void ReleasePicture(const MenuItem* item);
    void ReleasePictures();
    // Takes every item out of the handle, leaving the submenus' handles to their menus.
    void EmptyHandle();

    HMENU handle = nullptr;
    MenuKind kind;
    // The break the next appended item starts with: MF_MENUBREAK, MF_MENUBARBREAK or 0.
    UINT pendingBreak = 0;
    // The pictures made for bitmap items shown in the handle, released with it.
    std::vector<std::pair<const MenuItem*, HBITMAP>> pictures;
};
