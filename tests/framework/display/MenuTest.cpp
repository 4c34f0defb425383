// Menus: message names made from menu texts, item states and their mirror in the platform's menu handle,
// menus built from resources binding their command numbers to names, breaks, popups named by their path,
// bitmap items and their pictures, the window menu of a bar, and popups tracked for the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/WinApp.h"
#include "framework/display/Menu.h"
#include "framework/display/WindowsMenu.h"
#include "platform/core/testing.h"
#include "platform/display/gdi.h"
#include "platform/display/window.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"
#include "tests/framework/display/MenuKeys.h"
#include "tests/framework/display/ScriptModule.h"

namespace {

// The string table lists menu names under numbers. Number 2 names a menu that does not exist, and
// 4 is left out, so the walk over the table meets both a missing resource and a gap. Battle holds
// grayed, inactive and checked items, both kinds of break and a nested popup.
const char* const kMenuScript = R"(
STRINGTABLE
{
    1, "Battle"
    2, "Missing"
    3, "Frame"
    5, "Unreached"
}

Battle MENU
{
    POPUP "&Game"
    {
        MENUITEM "&Save\tCtrl+S", 226
        MENUITEM "Save &As...", 227, GRAYED
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 101
    }
    POPUP "&Leader"
    {
        MENUITEM "&Center On Leader", 209
        MENUITEM SEPARATOR
        MENUITEM "&Group Move", 212, GRAYED
        MENUITEM "&Finish Leader", 224, INACTIVE, CHECKED
    }
    POPUP "&Map"
    {
        MENUITEM "Zoom &Out", 216
        MENUITEM "&Normal", 217, CHECKED
        MENUITEM "Zoom &In", 218, MENUBREAK
        POPUP "Hex &Grid"
        {
            MENUITEM "&Show", 257
            MENUITEM "&Hide", 258, MENUBARBREAK
        }
    }
    POPUP "&Window"
    {
        MENUITEM "&Cascade", 104
    }
}

Frame MENU
{
    POPUP "&Window"
    {
        MENUITEM "Tile &Vertical", 107
    }
}

Unreached MENU
{
    POPUP "&Game"
    {
        MENUITEM "&Quit", 300
    }
}
)";

// The module is built on the first call and then kept, so the instance handed to AppInstance stays
// valid from test to test.
fixtures::ScriptModule& MenuModule() {
    static fixtures::ScriptModule module(kMenuScript);
    return module;
}

// The tree as text: "-" a separator, "|" a column break, "||" a bar break, a text item as its text, "=",
// its id and its state letters (c checked, d disabled, g grayed), a popup as its text and its items in
// braces.
std::string Tree(const Menu& menu) {
    std::string out;
    for (const MenuItem* item : menu.Items()) {
        if (!out.empty()) out += " ";
        // Separators and breaks are items of the model too. They are dealt with first because they
        // have neither a text nor a state to show.
        if (item->IsMarker()) {
            out += item->GetId() == MenuItem::kSeparator     ? "-"
                   : item->GetId() == MenuItem::kColumnBreak ? "|"
                                                             : "||";
            continue;
        }
        // The text is null for an item that is not a TextItem, such as a bitmap item, which is
        // then shown as "#".
        const auto* text = dynamic_cast<const TextItem*>(item);
        // A popup is written by its contents and not by an id, so it must be caught before the id
        // is added below.
        if (const auto* popup = dynamic_cast<const PopupItem*>(item)) {
            out += text->GetText() + "{" + Tree(*popup->GetSubmenu()) + "}";
            continue;
        }
        out += (text != nullptr ? text->GetText() : std::string("#")) + "=" + std::to_string(item->GetId());
        if (item->IsChecked()) out += "c";
        if (item->IsDisabled()) out += "d";
        if (item->IsGrayed()) out += "g";
    }
    return out;
}

// The same from the platform's handle, breaks shown before the item that starts the column.
std::string HandleTree(HMENU menu) {
    std::string out;
    // Goes by position, since separators and popups have no command id to look them up by.
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        if (!out.empty()) out += " ";
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if ((state & MF_MENUBARBREAK) != 0) out += "|| ";
        if ((state & MF_MENUBREAK) != 0) out += "| ";
        // Texts longer than 99 characters would be cut here.
        char text[100] = {};
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        // Popups must be handled before the separator test. For a popup the high byte of the state
        // is its number of items, so one with eight items would give 0x0800, the same bit as
        // MF_SEPARATOR. The break flags are in the low byte and can be read for both.
        if (HMENU popup = GetSubMenu(menu, position)) {
            out += std::string(text) + "{" + HandleTree(popup) + "}";
            continue;
        }
        if ((state & MF_SEPARATOR) != 0) {
            out += "-";
            continue;
        }
        // A bitmap item is written as "#" here as in Tree, so one expected string can serve for
        // both.
        out += ((state & MF_BITMAP) != 0 ? std::string("#") : std::string(text)) + "=" +
               std::to_string(GetMenuItemID(menu, position));
        if ((state & MF_CHECKED) != 0) out += "c";
        if ((state & MF_DISABLED) != 0) out += "d";
        if ((state & MF_GRAYED) != 0) out += "g";
    }
    return out;
}

// Menus are loaded from the module in AppInstance, which this fixture sets. The application is a
// member, so it is up before the constructor's body runs and still there when the destructor's
// body clears the global.
class MenuTest : public ::testing::Test {
  protected:
    MenuTest() { AppInstance = MenuModule().Instance(); }
    ~MenuTest() override { AppInstance = nullptr; }

    fixtures::AppFixture fixture;
};

// The cases fix these rules: marks, spaces and dots are dropped, each word starts with a capital,
// a hyphen stays, and the text ends at a tab. A mark inside a word starts no new word, so
// "c&ohesion" becomes "Cohesion", and a text with nothing before its tab gives an empty name.
TEST(MessageNameFromText, FollowsTheMarksSpacesAndTabOfTheText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&Undo Last Action", "UndoLastAction"},
        {"Rotate C&ounter-clockwise", "RotateCounter-clockwise"},
        {"Save &As...", "SaveAs"},
        {"&Save\tCtrl+S", "Save"},
        {"Open &Map", "OpenMap"},
        {"Leader&Group Move", "LeaderGroupMove"},
        {"group &restore c&ohesion", "GroupRestoreCohesion"},
        {"Center On &Unit", "CenterOnUnit"},
        {"a & b", "AB"},
        {"\tAccelerator only", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(MessageNameFromText(text), name) << text;
}

// Each item starts with all three states set, so a clear that took more than its own bit would
// leave the wrong flags.
TEST(MenuItemFlags, ClearingOneStateLeavesTheOthers) {
    const std::vector<std::pair<void (MenuItem::*)(), int16_t>> cases = {
        {&MenuItem::ClearChecked, MenuItem::kDisabled | MenuItem::kGrayed},
        {&MenuItem::ClearDisabled, MenuItem::kChecked | MenuItem::kGrayed},
        {&MenuItem::ClearGrayed, MenuItem::kChecked | MenuItem::kDisabled},
    };
    for (const auto& [clear, left] : cases) {
        MenuItem item(100, MenuItem::kChecked | MenuItem::kDisabled | MenuItem::kGrayed);
        (item.*clear)();
        EXPECT_EQ(item.GetFlags(), left);
    }
}

// A name is the path without marks and spaces: "&Show" in "Hex &Grid" in "&Map" becomes
// "MapHexGridShow". The model and the platform's handle are compared separately, since either
// could be built wrongly on its own.
TEST_F(MenuTest, AResourceBindsEachCommandToTheNameOfItsMenuPath) {
    WindowsMenu menu("Battle", MenuKind::kMenuBar);
    EXPECT_EQ(Tree(menu),
              "&Game{&Save\tCtrl+S=226 Save &As...=227g - E&xit=101} "
              "&Leader{&Center On Leader=209 - &Group Move=212g &Finish Leader=224cd} "
              "&Map{Zoom &Out=216 &Normal=217c | Zoom &In=218 Hex &Grid{&Show=257 || &Hide=258}} "
              "&Window{&Cascade=104}");
    EXPECT_EQ(HandleTree(menu.GetHandle()),
              "&Game{&Save\tCtrl+S=226 Save &As...=227g - E&xit=101} "
              "&Leader{&Center On Leader=209 - &Group Move=212g &Finish Leader=224cd} "
              "&Map{Zoom &Out=216 &Normal=217c | Zoom &In=218 Hex &Grid{&Show=257 || "
              "&Hide=258}} &Window{&Cascade=104}");
    const std::vector<std::pair<MessageId, std::string>> bound = {
        {226, "GameSave"},        {227, "GameSaveAs"},
        {101, "GameExit"},        {209, "LeaderCenterOnLeader"},
        {212, "LeaderGroupMove"}, {224, "LeaderFinishLeader"},
        {218, "MapZoomIn"},       {257, "MapHexGridShow"},
        {104, "WindowCascade"},
    };
    for (const auto& [id, name] : bound) EXPECT_EQ(MessageNameOf(id), name) << id;
    // Operations by name reach items of the popups.
    EXPECT_TRUE(menu.IsGrayed("LeaderGroupMove"));
    EXPECT_TRUE(menu.IsChecked("MapNormal"));
    // Submenus are found by name without the mark, and a nested popup is not found from the bar by
    // its path. The bar has four popups, so index 9 gives null.
    EXPECT_EQ(menu.FindSubmenu("Leader"), menu.SubmenuAt(1));
    EXPECT_EQ(menu.FindSubmenu("&Leader"), nullptr);
    EXPECT_EQ(menu.FindSubmenu("MapHexGrid"), nullptr);
    EXPECT_EQ(menu.SubmenuAt(9), nullptr);
}

// Covers both ways a binding can clash: number 226 already has another name, and the name
// "LeaderGroupMove" already has another number. In both the item keeps the number of the resource.
TEST_F(MenuTest, ANumberBoundBeforeKeepsItsFirstNameAndItsItemKeepsTheNumber) {
    RegisterMessageNameWithId(226, "GameSaveMenu");
    const MessageId groupMove = RegisterMessageName("LeaderGroupMove");
    // If the fresh number happened to be 212 there would be no clash, and the rest of the test
    // would prove nothing.
    ASSERT_NE(groupMove, 212);
    WindowsMenu menu("Battle", MenuKind::kMenuBar);
    EXPECT_EQ(MessageNameOf(226), "GameSaveMenu");
    // A result of 0 means that the name is not bound.
    EXPECT_EQ(FindMessageId("GameSave"), 0);
    EXPECT_NE(menu.FindItem(212), nullptr);
    EXPECT_EQ(menu.FindItem(groupMove), nullptr);
    // The resource's item is reached through the name that was registered first, because both
    // stand for 226.
    menu.CheckItem("GameSaveMenu", true);
    EXPECT_TRUE(menu.IsChecked(226));
}

TEST_F(MenuTest, AMissingResourceGivesAnEmptyMenuAndADamagedOneIsReportedToo) {
    WindowsMenu missing("Nowhere", MenuKind::kPopup);
    EXPECT_TRUE(missing.Items().IsEmpty());
    EXPECT_TRUE(IsMenu(missing.GetHandle()));
    // A resource that is not there is passed over without a message; only a damaged one is
    // reported.
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());

    // Static, so that the module is still alive while AppInstance points at its instance; the
    // fixture's destructor clears that pointer.
    static fixtures::ScriptModule damaged("Cut MENU { POPUP \"&Game\" { MENUITEM \"&Save\", 226 } }");
    AppInstance = damaged.Instance();
    // The resource is cut at several lengths so that reading fails at different depths. Each round
    // uses up one scripted answer of No, which lets the program go on, hence four message boxes in
    // the end.
    for (size_t size : {size_t{0}, size_t{3}, size_t{10}, size_t{20}}) {
        damaged.Cut(0, size);
        fixture.platform.ScriptMessageBox(IDNO);
        WindowsMenu menu("Cut", MenuKind::kMenuBar);
        EXPECT_TRUE(menu.Items().IsEmpty()) << size;
        // The menu is empty after the failure but must still be usable, in the model and in the
        // handle.
        menu.AddItem("&Open");
        EXPECT_EQ(HandleTree(menu.GetHandle()), "&Open=" + std::to_string(FindMessageId("Open")));
    }
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 4u);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("The menu resource Cut is damaged"),
              std::string::npos);
    // None of the damaged copies may have bound its command number on the way to the failure.
    EXPECT_EQ(MessageNameOf(226), "");
}

struct MenuStateCase {
    std::string what;
    // Gets the id of the second item; the cases that work by name or with an unknown id ignore it.
    std::function<void(Menu&, MessageId)> act;
    std::string model;   // the item's entry in Tree
    std::string handle;  // and in HandleTree
};

// The model and the handle may differ straight after an operation. Disabling gives "d" in the
// model but "dg" in the handle, and graying gives "dg" in the model but "g" in the handle. A
// rebuild makes the handle from the model, so it then shows the model's letters.
TEST_F(MenuTest, ItemOperationsChangeTheModelAndTheHandle) {
    const std::vector<MenuStateCase> cases = {
        {"disable", [](Menu& m, MessageId id) { m.DisableItem(id); }, "d", "dg"},
        {"enable off", [](Menu& m, MessageId id) { m.EnableItem(id, false); }, "d", "d"},
        {"gray", [](Menu& m, MessageId id) { m.GrayItem(id, true); }, "dg", "g"},
        {"gray then ungray", [](Menu& m, MessageId id) { m.GrayItem(id, true), m.GrayItem(id, false); }, "",
         ""},
        {"disable then enable", [](Menu& m, MessageId id) { m.DisableItem(id), m.EnableItem(id, true); }, "",
         ""},
        {"check", [](Menu& m, MessageId id) { m.CheckItem(id, true); }, "c", "c"},
        {"check then off", [](Menu& m, MessageId id) { m.CheckItem(id, true), m.CheckItem(id, false); }, "",
         ""},
        {"by name", [](Menu& m, MessageId) { m.CheckItem("Second", true), m.DisableItem("Second"); }, "cd",
         "cdg"},
        {"unchecking a disabled item leaves it disabled",
         [](Menu& m, MessageId id) { m.DisableItem(id), m.CheckItem(id, true), m.UncheckItem(id); }, "d",
         "dg"},
        {"enabling a checked item leaves it checked",
         [](Menu& m, MessageId id) { m.CheckItem(id, true), m.GrayItem(id, true), m.EnableItem(id, true); },
         "c", "c"},
        {"an id that no item has",
         [](Menu& m, MessageId) { m.DisableItem(999), m.CheckItem("Nobody", true); }, "", ""},
    };
    for (const MenuStateCase& c : cases) {
        SCOPED_TRACE(c.what);
        WindowsMenu menu(MenuKind::kPopup);
        // The first item is never touched, so its entry must stay without state letters in each
        // comparison.
        const MessageId first = menu.AddItem("&First");
        const MessageId second = menu.AddItem("&Second");
        c.act(menu, second);
        const std::string firstEntry = "&First=" + std::to_string(first);
        const std::string secondEntry = "&Second=" + std::to_string(second);
        EXPECT_EQ(Tree(menu), firstEntry + " " + secondEntry + c.model);
        EXPECT_EQ(HandleTree(menu.GetHandle()), firstEntry + " " + secondEntry + c.handle);
        // A rebuild shows the model's state.
        menu.Rebuild();
        // This compares with the model's letters and not the handle's: after "disable" the handle
        // changes from "dg" to "d".
        EXPECT_EQ(HandleTree(menu.GetHandle()), firstEntry + " " + secondEntry + c.model);
    }
}

// A break waits for the next item added. Here the separator takes the first column break, so
// "&Two" starts no column, while "T&hree" and "&Four" get theirs from the breaks just before them.
TEST_F(MenuTest, ABreakStartsTheNextItemsColumnAndASeparatorUsesItUp) {
    WindowsMenu menu(MenuKind::kPopup);
    const MessageId one = menu.AddItem("&One");
    menu.AddColumnBreak();
    menu.AddSeparator();
    const MessageId two = menu.AddItem("&Two");
    menu.AddBarBreak();
    const MessageId three = menu.AddItem("T&hree");
    menu.AddColumnBreak();
    const MessageId four = menu.AddItem("&Four");
    const std::string expected = "&One=" + std::to_string(one) + " - &Two=" + std::to_string(two) +
                                 " || T&hree=" + std::to_string(three) + " | &Four=" + std::to_string(four);
    EXPECT_EQ(HandleTree(menu.GetHandle()), expected);
    menu.Rebuild();
    EXPECT_EQ(HandleTree(menu.GetHandle()), expected);
    // Removing an item after a break takes the right one out of the handle.
    menu.RemoveItem("Three");
    EXPECT_EQ(HandleTree(menu.GetHandle()), "&One=" + std::to_string(one) + " - &Two=" + std::to_string(two) +
                                                " | &Four=" + std::to_string(four));
}

TEST_F(MenuTest, ItemsAddedToAPopupAreNamedByItsPathAndAClonedPopupKeepsThemApart) {
    WindowsMenu bar(MenuKind::kMenuBar);
    auto* leader = new WindowsMenu(MenuKind::kPopup);
    // This item is added while the popup has no parent yet. Joining the bar gives it the name with
    // the path, and a number to match, so its id is looked up after the join and the one returned
    // here is not kept.
    leader->AddItem("&Group Move");
    HMENU leaderHandle = leader->GetHandle();
    bar.AddPopup("&Leader", leader);
    const MessageId finish = leader->AddItem("&Finish Leader");
    EXPECT_EQ(MessageNameOf(finish), "LeaderFinishLeader");
    const MessageId groupMove = FindMessageId("LeaderGroupMove");
    ASSERT_NE(groupMove, 0);
    EXPECT_EQ(HandleTree(bar.GetHandle()), "&Leader{&Group Move=" + std::to_string(groupMove) +
                                               " &Finish Leader=" + std::to_string(finish) + "}");
    // The popup keeps its handle through the renaming, and the bar through a rebuild.
    EXPECT_EQ(leader->GetHandle(), leaderHandle);
    bar.Rebuild();
    // DestroyMenu takes attached popups along with a bar, so a rebuild must not leave this popup
    // in a bar that it destroys.
    EXPECT_EQ(GetSubMenu(bar.GetHandle(), 0), leaderHandle);
    EXPECT_TRUE(IsMenu(leaderHandle));

    // The clone's names get the new title in front, "UnitLeaderGroupMove", and so numbers of their
    // own. The texts stay the same, and a command from one popup can be told from the same command
    // in the other.
    bar.AddPopupClone("&Unit", *leader);
    const Menu* unit = bar.FindSubmenu("Unit");
    ASSERT_NE(unit, nullptr);
    const MessageId unitGroupMove = FindMessageId("UnitLeaderGroupMove");
    const MessageId unitFinish = FindMessageId("UnitLeaderFinishLeader");
    // Also fails if neither name was bound, since both lookups would then give 0.
    EXPECT_NE(unitGroupMove, unitFinish);
    EXPECT_EQ(Tree(*unit), "&Group Move=" + std::to_string(unitGroupMove) +
                               " &Finish Leader=" + std::to_string(unitFinish));
    // The original is untouched.
    EXPECT_NE(leader->FindItem(groupMove), nullptr);
    // Removing by name from the bar reaches into the popup that holds the item.
    bar.RemoveItem("UnitLeaderFinishLeader");
    EXPECT_EQ(HandleTree(unit->GetHandle()), "&Group Move=" + std::to_string(unitGroupMove));
}

TEST_F(MenuTest, AMissingItemOrSubmenuIsReportedAndAddsNothing) {
    WindowsMenu menu(MenuKind::kMenuBar);
    // Each of the two calls below asks whether to abort and needs its own answer. No lets it
    // return 0, meaning that no item was added.
    fixture.platform.ScriptMessageBox(IDNO);
    fixture.platform.ScriptMessageBox(IDNO);
    EXPECT_EQ(menu.AddPopup("&Leader", nullptr), 0u);
    EXPECT_EQ(menu.AddMenuItem(nullptr), 0u);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "A popup was given no submenu  Abort?");
    EXPECT_TRUE(menu.Items().IsEmpty());
    EXPECT_EQ(GetMenuItemCount(menu.GetHandle()), 0);
}

// 212 comes from "Battle" under number 1 and 107 from "Frame" under 3, so the name without a menu
// under 2 does not end the walk. Number 4 is absent, which does, and 300 from the menu under 5
// stays without a name.
TEST_F(MenuTest, RegisterAllMenusBindsTheMenusOfTheStringTableUpToItsFirstGap) {
    WindowsMenu::RegisterAllMenus();
    EXPECT_EQ(MessageNameOf(212), "LeaderGroupMove");
    EXPECT_EQ(MessageNameOf(107), "WindowTileVertical");
    EXPECT_EQ(MessageNameOf(300), "");
}

// Plain commands do not count as popups. In "A1W2H" the popups are A, W and H, so the answer is W
// at index 1; in "AW12" it is A. A bar with fewer than two popups has no window menu.
TEST(WindowMenu, IsTheSecondLastPopupOfTheBar) {
    platform::TestPlatform test;
    // Each letter a popup, each digit a plain command; the answer is the index of the popup found, or -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", -1}, {"1", -1}, {"A", -1}, {"AB", 0}, {"ABCDEF", 4}, {"AWH1", 1}, {"A1W2H", 1}, {"AW12", 0},
    };
    for (const auto& [bar, window] : cases) {
        SCOPED_TRACE(bar);
        HMENU menu = CreateMenu();
        std::vector<HMENU> popups;
        for (char c : bar) {
            if (c >= '0' && c <= '9') {
                // The digit's character code serves as the command id, so it is never 0.
                AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(c), "Command");
                continue;
            }
            popups.push_back(CreatePopupMenu());
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popups.back()), "Popup");
        }
        EXPECT_EQ(WindowsMenu::WindowMenuOf(menu),
                  window < 0 ? nullptr : popups[static_cast<size_t>(window)]);
        // This destroys the attached popups as well, so the vector's handles need no cleaning up
        // of their own.
        DestroyMenu(menu);
    }
}

// The bitmap items' art: one container, "Pictures", with a group of two pictures.
class BitmapItemTest : public ::testing::Test {
  protected:
    // This body runs after all members are made, the application among them, so the files have to
    // be in place only by the time a menu asks for a picture. Each stream is a temporary and is
    // closed at the end of its statement.
    BitmapItemTest() {
        std::ofstream(folder + "/pictures.vxs", std::ios::binary) << container.file;
        std::ofstream(folder + "/tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"pictures.vxs", "Pictures"}});
    }
    ~BitmapItemTest() override { std::filesystem::remove_all(folder); }

    // Must stay declared before the application, which is constructed with this folder.
    const std::string folder = fixtures::TestFolder("vx-menu");
    // The group "Other" comes before "Icons", so a lookup that ignored the group's name would find
    // the wrong one. The flag is 3 wide and 2 high with a different value in each pixel, which
    // shows a flipped or shifted picture.
    const fixtures::ContainerBytes container = fixtures::Container(
        {{"Other", {{"plain", 2, 1, 0, 0, 1, {{1, 2}}}}},
         {"Icons",
          {{"flag", 3, 2, 0, 0, 1, {{1, 2, 3}, {4, 5, 6}}}, {"sword", 5, 1, 0, 0, 4, {{0, 9, 9, 0, 8}}}}}});
    fixtures::AppFixture fixture{folder};
};

COLORREF Colour(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The previous object goes back in before the context is deleted, so the bitmap is free again
    // and its owner can delete it.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

// Finds the colour of an index by drawing it the same way, in an 8-bit bitmap of one pixel, so
// that the tests need not know the palette.
COLORREF IndexColour(uint8_t index) {
    // Rows of a bitmap are padded, so more bytes are given than the single pixel needs.
    const uint8_t row[4] = {index, index, index, index};
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 8, row);
    const COLORREF colour = Colour(bitmap, 0, 0);
    DeleteObject(bitmap);
    return colour;
}

TEST_F(BitmapItemTest, PicturesAreMadeForTheHandleAndReleasedWhenItIsRebuiltOrGoes) {
    HBITMAP first = nullptr;
    HBITMAP second = nullptr;
    {
        // The menu lives in an inner block so that the release of its pictures can be checked
        // after it has gone.
        WindowsMenu menu(MenuKind::kPopup);
        const MessageId flag = menu.AddBitmapItem("Pictures", "Icons", "flag", "ShowFlag");
        menu.AddBitmapItem("Pictures", "Icons", "sword", "ShowSword");
        EXPECT_EQ(MessageNameOf(flag), "ShowFlag");
        EXPECT_EQ(HandleTree(menu.GetHandle()),
                  "#=" + std::to_string(flag) + " #=" + std::to_string(FindMessageId("ShowSword")));
        first = platform::MenuItemBitmap(menu.GetHandle(), 0);
        ASSERT_NE(first, nullptr);
        // The picture's rows, top row first.
        EXPECT_EQ(Colour(first, 0, 0), IndexColour(1));
        // Column 2 of row 1 is the last pixel, with value 6. A picture stored upside down would
        // give 3 here.
        EXPECT_EQ(Colour(first, 2, 1), IndexColour(6));

        menu.Rebuild();
        // GetObjectType returns 0 for a handle that is no longer an object, which is how the test
        // sees that a picture was deleted.
        EXPECT_EQ(GetObjectType(first), 0u);
        second = platform::MenuItemBitmap(menu.GetHandle(), 0);
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));

        // A copy shares the picture; removing the item releases its own picture only.
        std::unique_ptr<Menu> copy(menu.Clone());
        // Clone keeps the command ids, so the copy's item is found by the original's number.
        const auto* copied = dynamic_cast<const BitmapItem*>(copy->FindItem(flag));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->GetBitmap(), dynamic_cast<const BitmapItem*>(menu.FindItem(flag))->GetBitmap());
        // The items share their source picture, but each menu handle has a bitmap of its own. That
        // is why removing the item from the copy deletes this one and leaves the original menu's
        // alone.
        HBITMAP copiedPicture = platform::MenuItemBitmap(copy->GetHandle(), 0);
        copy->RemoveItem(flag);
        EXPECT_EQ(GetObjectType(copiedPicture), 0u);
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));
    }
    EXPECT_EQ(GetObjectType(second), 0u);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

// The application's main window, which records the commands it receives; a menu loop that waits presses
// the keys the test gave.
std::vector<int> pendingKeys;
// These are global because a window procedure is a plain function that cannot be handed the test's
// locals.
std::vector<UINT> commands;

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // TrackPopup does not return until the menu closes, so the keys can be pressed only from
    // inside its loop, and this message is the chance to do it.
    if (message == WM_ENTERIDLE) {
        fixtures::PressWaitingKeys(pendingKeys, window);
        return 0;
    }
    // The low word of wParam is the command id; the high word is left out of the record.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(MenuTest, ATrackedPopupSendsTheChoiceToTheMainWindow) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = MainProc;
    windowClass.lpszClassName = "MenuMain";
    RegisterClass(&windowClass);
    // A tracked popup sends its choice to the window in this global, so it must be set before
    // tracking starts.
    MainWindowHandle = CreateWindow("MenuMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                                    nullptr, nullptr, nullptr, nullptr);
    commands.clear();
    WindowsMenu menu("Battle", MenuKind::kMenuBar);
    // The first arrow selects "&Center On Leader", which Enter chooses.
    pendingKeys = {VK_DOWN, VK_RETURN};
    menu.FindSubmenu("Leader")->TrackPopup(Point(20, 20));
    // The chosen command waits in the queue, so it is dispatched before the record is read.
    fixture.platform.DispatchPending();
    EXPECT_EQ(commands, std::vector<UINT>{209});
    DestroyWindow(MainWindowHandle);
    // The global outlives the test and must not keep the handle of a destroyed window.
    MainWindowHandle = nullptr;
}

}  // namespace
