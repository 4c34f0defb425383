// Dialog and menu templates: what the resource compiler writes, the readers give back; a damaged
// template is refused with what is wrong; menus load from the program's resources.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/menus.h"
#include "tools/vxrc/Compiler.h"

// Compiles small scripts to resource bytes in memory, or takes the menu built into the test
// program, and hands them to the dialog and menu readers. Intact bytes must give back the values
// of the script. Bytes cut short or changed in one place must be refused, with the exact error
// text or its beginning checked. The menu tests read a loaded menu back through the ordinary menu
// calls, and the last test looks up resources and maps a pointer back to the resource it lies in.
extern const HINSTANCE DisplayTestResources;

namespace {

// The script must hold exactly one resource. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value; the empty vector then keeps a script without resources
// from indexing past the end.
std::vector<uint8_t> Compiled(const std::string& script) {
    vxrc::Module module;
    vxrc::Parse(script, "test.rc", module);
    EXPECT_EQ(1u, module.resources.size());
    return module.resources.empty() ? std::vector<uint8_t>{} : module.resources[0].data;
}

// The values are picked to be easy to lose: a negative position, an id of -1, a default style
// taken away with NOT, a control class without a number of its own, and an extended style behind
// the size.
const char* const kDialog =
    "Ask DIALOG 10, -4, 120, 60\n"
    "STYLE DS_MODALFRAME | WS_POPUP\n"
    "CAPTION \"Ask\"\n"
    "FONT 8, \"Sans\"\n"
    "CLASS \"MerovinDialog\"\n"
    "{\n"
    "  LTEXT \"Name:\", -1, 4, 4, 40, 8\n"
    "  EDITTEXT 101, 48, 4, 60, 12, ES_AUTOHSCROLL | NOT WS_BORDER\n"
    "  CONTROL \"\", 102, \"msctls_progress32\", PBS_SMOOTH, 4, 24, 100, 8, WS_EX_STATICEDGE\n"
    "  DEFPUSHBUTTON \"OK\", 1, 4, 40, 50, 14\n"
    "}\n";

TEST(DialogTemplate, ReadsBackWhatTheCompilerWrote) {
    std::vector<uint8_t> bytes = Compiled(kDialog);
    platform::DialogTemplate dialog;
    std::string error;
    ASSERT_TRUE(platform::ReadDialogTemplate(bytes.data(), bytes.size(), &dialog, &error)) << error;
    // The STYLE line names only the first two flags. CAPTION adds WS_CAPTION and FONT adds
    // DS_SETFONT.
    EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT), dialog.style);
    EXPECT_EQ(10, dialog.x);
    EXPECT_EQ(-4, dialog.y);
    EXPECT_EQ(120, dialog.cx);
    EXPECT_EQ(60, dialog.cy);
    EXPECT_EQ("Ask", dialog.title);
    EXPECT_EQ("MerovinDialog", dialog.className);
    EXPECT_EQ("", dialog.menu);
    EXPECT_EQ(8, dialog.pointSize);
    EXPECT_EQ("Sans", dialog.faceName);
    ASSERT_EQ(4u, dialog.items.size());
    const platform::DialogItem& label = dialog.items[0];
    EXPECT_EQ("Static", label.className);
    // An item's id is a 16-bit word, so the script's -1 comes back as 65535; code that wants -1
    // must cast it to a signed 16-bit value.
    EXPECT_EQ(0xFFFF, label.id);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT), label.style);
    const platform::DialogItem& edit = dialog.items[1];
    EXPECT_EQ("Edit", edit.className);
    // The child, visible and tab stop flags come from the EDITTEXT statement itself, and NOT
    // WS_BORDER has removed the border it would otherwise add.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL), edit.style);
    EXPECT_EQ(48, edit.x);
    EXPECT_EQ(60, edit.cx);
    const platform::DialogItem& progress = dialog.items[2];
    EXPECT_EQ("msctls_progress32", progress.className);
    // A generic CONTROL gets only the child and visible flags beside its own, with no tab stop.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | PBS_SMOOTH), progress.style);
    EXPECT_EQ(static_cast<DWORD>(WS_EX_STATICEDGE), progress.exStyle);
    EXPECT_EQ(102, progress.id);
    EXPECT_EQ("Button", dialog.items[3].className);
    EXPECT_EQ("OK", dialog.items[3].title);
    // The mask leaves the button kind alone, so the window flags in the same word do not matter
    // here.
    EXPECT_EQ(static_cast<DWORD>(BS_DEFPUSHBUTTON), dialog.items[3].style & BS_TYPEMASK);
}

// Tries each length from 0 to one byte short of the whole, so every field is at some point the one
// that is cut.
TEST(DialogTemplate, EveryCutTemplateIsRefusedAndNothingIsReadPastTheEnd) {
    std::vector<uint8_t> bytes = Compiled(kDialog);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly that size, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        platform::DialogTemplate dialog;
        // A marker to show that a refused template leaves the caller's dialog as it was, with no
        // half-read fields.
        dialog.title = "untouched";
        std::string error;
        EXPECT_FALSE(platform::ReadDialogTemplate(cut.data(), cut.size(), &dialog, &error)) << size;
        EXPECT_TRUE(error.starts_with("the dialog template ends inside")) << error;
        EXPECT_EQ("untouched", dialog.title);
    }
}

// Changes one byte per case, so each error can have only that byte as its cause.
TEST(DialogTemplate, DamagedItemsAreRefusedWithWhatIsWrong) {
    std::vector<uint8_t> bytes =
        Compiled("D DIALOG 0, 0, 10, 10 { CONTROL \"\", 5, \"Button\", 0, 0, 0, 1, 1 }");
    // The item starts on the first 4-byte boundary after the header's three empty texts and class.
    std::size_t item = 24;
    // An item's fixed fields take 18 bytes, then 0xFF announces a class given by number. If the
    // offset were wrong the cases below would damage other fields, so the test stops here.
    ASSERT_EQ(0xFF, bytes[item + 18]);
    struct Case {
        std::size_t at;
        uint8_t value;
        const char* error;
    };
    // From the item's start, the class number is at 20, the empty title at 22 and the creation
    // data count at 24. 0x86 is 134, one past the combo box, the last predefined class. A count of
    // 9 reaches beyond the bytes left. Offset 8 is the header's item count: with 2, the reader
    // looks for a second item after the only one.
    const Case cases[] = {
        {item + 20, 0x86, "the dialog template has an unknown control class number 134 in item 1"},
        {item + 24, 1, "the dialog template has a creation data count of 1 in item 1"},
        {item + 24, 9, "the dialog template ends inside item 1"},
        {8, 2, "the dialog template ends inside item 2"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        damaged[c.at] = c.value;
        std::string error;
        EXPECT_FALSE(platform::ReadDialogTemplate(damaged.data(), damaged.size(), nullptr, &error));
        EXPECT_EQ(c.error, error);
    }
}

// An item as the menu calls report it; for a pop-up, the state also carries its number of items in
// the high byte.
struct MenuItemView {
    std::string text;
    UINT id;
    UINT state;
};

// Goes by position, since separators and pop-ups have no command id to be found by. Texts longer
// than 63 characters would be cut by the buffer.
std::vector<MenuItemView> Items(HMENU menu) {
    std::vector<MenuItemView> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64];
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(
            {text, GetMenuItemID(menu, i), GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
    }
    return items;
}

TEST(MenuTemplate, TheProgramsMenuLoadsWithItsPopupsAndStates) {
    platform::TestPlatform test;
    HMENU menu = LoadMenu(DisplayTestResources, "main");
    ASSERT_NE(nullptr, menu);
    std::vector<MenuItemView> bar = Items(menu);
    ASSERT_EQ(3u, bar.size());
    EXPECT_EQ("&Game", bar[0].text);
    // A pop-up has no command id, which GetMenuItemID reports as -1.
    EXPECT_EQ(static_cast<UINT>(-1), bar[0].id);
    // Five items in the high byte and the pop-up flag below: 0x500 | 0x10 = 0x510. The five are
    // counted again in the submenu.
    EXPECT_EQ((5u << 8) | MF_POPUP, bar[0].state);
    EXPECT_EQ(static_cast<UINT>(MF_HELP), bar[2].state);
    HMENU game = GetSubMenu(menu, 0);
    std::vector<MenuItemView> items = Items(game);
    ASSERT_EQ(5u, items.size());
    EXPECT_EQ("&Save\tCtrl+S", items[1].text);
    EXPECT_EQ(226u, items[1].id);
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), items[1].state);
    EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), items[2].state);
    HMENU recent = GetSubMenu(game, 3);
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(recent, 230, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_DISABLED | MF_MENUBREAK), GetMenuState(menu, 231, MF_BYCOMMAND));
    EXPECT_EQ(nullptr, LoadMenu(DisplayTestResources, "Missing"));
    EXPECT_EQ(nullptr, LoadMenu(DisplayTestResources, MAKEINTRESOURCE(1)));
    EXPECT_TRUE(DestroyMenu(menu));
    // Destroying the bar destroys its pop-ups too, so the submenu's handle must have gone stale.
    EXPECT_FALSE(IsMenu(game));
}

TEST(MenuTemplate, EveryCutTemplateIsRefusedAndLeavesNoMenu) {
    HRSRC resource = FindResource(DisplayTestResources, "MAIN", RT_MENU);
    ASSERT_NE(nullptr, resource);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(DisplayTestResources, resource)));
    DWORD size = SizeofResource(DisplayTestResources, resource);
    // Starts with no bytes at all; each copy has exactly the cut size, so a read past it leaves
    // the allocation.
    for (DWORD cut = 0; cut < size; ++cut) {
        std::vector<BYTE> copy(bytes, bytes + cut);
        std::string error;
        EXPECT_EQ(nullptr, platform::ReadMenuTemplate(copy.data(), copy.size(), &error)) << cut;
        EXPECT_TRUE(error.starts_with("the menu template ends inside")) << error;
    }
    std::vector<BYTE> versioned(bytes, bytes + size);
    // The template opens with its version as a little-endian word, so this byte turns 0 into 1
    // while the rest stays valid.
    versioned[0] = 1;
    std::string error;
    EXPECT_EQ(nullptr, platform::ReadMenuTemplate(versioned.data(), versioned.size(), &error));
    EXPECT_EQ("the menu template has version 1 instead of 0", error);
}

TEST(MenuTemplate, PopupsNestedTooDeeplyAreRefused) {
    std::string script = "M MENU {";
    for (int i = 0; i < 20; ++i) script += " POPUP \"p\" {";
    script += " MENUITEM \"x\", 1";
    // One brace more than there are pop-ups, for the menu itself. Twenty levels are well over the
    // limit of 16, and the compiler must still accept them for the reader to be tested.
    for (int i = 0; i < 21; ++i) script += " }";
    std::vector<uint8_t> bytes = Compiled(script);
    std::string error;
    EXPECT_EQ(nullptr, platform::ReadMenuTemplate(bytes.data(), bytes.size(), &error));
    EXPECT_EQ("the menu template nests pop-ups deeper than 16", error);
}

TEST(Resources, AreFoundByTypeAndNameOrNumber) {
    EXPECT_NE(nullptr, FindResource(DisplayTestResources, "every", RT_DIALOG));
    EXPECT_EQ(nullptr, FindResource(DisplayTestResources, "every", RT_MENU));
    // A type given as text is not the numbered type RT_DIALOG, even when it spells the same word.
    EXPECT_EQ(nullptr, FindResource(DisplayTestResources, "every", "DIALOG"));
    EXPECT_EQ(nullptr, FindResource(nullptr, "every", RT_DIALOG));
    HRSRC resource = FindResource(DisplayTestResources, "EVERY", RT_DIALOG);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(DisplayTestResources, resource)));
    std::size_t remaining = 0;
    // Any address inside the data leads back to its resource, with the bytes left from there to
    // the end: 10 bytes in, the size less 10.
    EXPECT_EQ(resource, ResourceHolding(bytes + 10, &remaining));
    EXPECT_EQ(SizeofResource(DisplayTestResources, resource) - 10, remaining);
    int local = 0;
    // An address on the stack lies in no resource.
    EXPECT_EQ(nullptr, ResourceHolding(&local, &remaining));
}

}  // namespace
