// The editor's hex selection and the menu commands that act on it: the map menu's hex commands greyed until a
// hex is selected, Ctrl clicks and a Ctrl drag that select several, and the units menu's Reface arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/model/HexDirections.h"
#include "tests/editor/app/EditorFixture.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

using editorapptest::Editor;

// Drives the editor's frame with sent mouse, keyboard and command messages, then checks which
// hexes are selected and what the commands do to them. Each test starts the program on the
// fixture's 5 by 7 scenario. Clicks land on the screen point Centre gives for a hex and show up in
// the scenario's selectedHexes, which the commands sent to the frame then work from. No menu is
// really opened: WM_INITMENUPOPUP is sent in its place, and the greying or the bitmaps are read
// back from the menu afterwards.
TEST_F(Editor, TheMapMenuGreysTheHexCommandsUntilAHexIsSelected) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    HMENU mapMenu = GetSubMenu(GetMenu(Frame().m_hWnd), 2);
    auto greyed = [&](UINT id) {
        SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mapMenu), 2);
        return (GetMenuState(mapMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(greyed(CVxeditDoc::ID_HEX_PROPERTIES));
    EXPECT_TRUE(greyed(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES));
    const POINT at = Centre(*child, 1, 1);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_FALSE(greyed(CVxeditDoc::ID_HEX_PROPERTIES));
    EXPECT_FALSE(greyed(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES));
}

// Ctrl held on the keyboard while clicking and dragging adds hexes to the selection, and the selection's
// commands then act on every hex of it.
TEST_F(Editor, CtrlClicksAndACtrlDragSelectSeveralHexesThatTheCommandsThenChangeTogether) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CScenario& scenario = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario();
    // Hex numbers start at the map's own start number, not at 0; the cast matches the element type
    // of selectedHexes, so the two lists can be compared directly.
    const auto hexAt = [&](int column, int row) {
        return static_cast<int16_t>(scenario.map.GetStartNumber() + HexNumber(column, row));
    };
    const std::vector<std::pair<int, int>> places{{1, 1}, {2, 3}, {3, 1}, {3, 2}};
    std::vector<CBaseUnit*> units;
    for (const auto& [column, row] : places) {
        auto* unit = new CPhalanx;
        unit->name = "P";
        unit->nation = 0;
        unit->hex = hexAt(column, row);
        // Differs from the 3 that Reface E must give below, so a command that skipped a unit would
        // be noticed.
        unit->facing = 2;
        scenario.unitList.AddScenarioUnit(unit);
        scenario.map.PlaceUnit(unit, unit->hex);
        units.push_back(unit);
    }
    // The point is worked out anew at each call. On the 5-wide map hex (3,1) lies at x 40*3-20+21
    // = 121 and (3,2) at 81, both at y 206, so the drag below crosses one hex border.
    const auto mouse = [&](UINT message, std::pair<int, int> place) {
        platform::SendMouseInput(message, Centre(*child, place.first, place.second),
                                 message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
    };
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[0]);
    mouse(WM_LBUTTONUP, places[0]);
    // A second between presses is longer than Windows' default double-click time of 500 ms, so
    // they count as separate clicks.
    test.AdvanceTime(1000);
    // Ctrl goes down only after the first, plain click, and as a key: the mouse messages carry no
    // MK_CONTROL.
    platform::SendKeyInput(VK_CONTROL, true);
    mouse(WM_LBUTTONDOWN, places[1]);
    mouse(WM_LBUTTONUP, places[1]);
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[2]);
    mouse(WM_MOUSEMOVE, places[3]);
    mouse(WM_LBUTTONUP, places[3]);
    platform::SendKeyInput(VK_CONTROL, false);
    test.DispatchPending();
    std::vector<int16_t> selected = scenario.selectedHexes;
    // Both lists are sorted because the order of selecting doesn't matter here; a missing, extra
    // or repeated hex still makes them differ.
    std::sort(selected.begin(), selected.end());
    std::vector<int16_t> expected;
    for (const auto& [column, row] : places) expected.push_back(hexAt(column, row));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, selected);

    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_REFACE_E, 0);
    for (const CBaseUnit* unit : units) EXPECT_EQ(3, unit->facing) << unit->hex;
    // The dialog's clicks are lined up before the command is sent, since SendMessage doesn't
    // return until the dialog has closed.
    platform::testing::DialogDriver driver(test);
    platform::testing::PassIdleTo(Frame().m_hWnd, driver.owner);
    driver.Click(CHexPropertiesDlg::kWoods);
    driver.Click(IDOK);
    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_HEX_PROPERTIES, 0);
    for (int16_t hex : expected) EXPECT_TRUE(scenario.map.GetHex(hex).HasAttribute(editor::kWoods)) << hex;
    // Comes last of the commands: from here on the check goes by hex number and the pointers in
    // `units` are no longer read.
    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_REMOVE_UNITS, 0);
    for (int16_t hex : expected) EXPECT_EQ(nullptr, scenario.GetUnitAt(hex, true)) << hex;
    // A plain click starts the selection afresh.
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[1]);
    mouse(WM_LBUTTONUP, places[1]);
    test.DispatchPending();
    EXPECT_EQ((std::vector<int16_t>{hexAt(2, 3)}), scenario.selectedHexes);
}

TEST_F(Editor, TheRefaceItemsOfTheUnitsMenuShowTheirArrowsWhenTheMenuOpens) {
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(nullptr, Frame().GetActiveChild());
    HMENU menu = GetMenu(Frame().m_hWnd);
    HMENU units = nullptr;
    for (int position = 0; position < GetMenuItemCount(menu) && units == nullptr; ++position) {
        char text[32] = {};
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "Units") units = GetSubMenu(menu, position);
    }
    ASSERT_NE(nullptr, units);
    // Reface is found as the last item of the Units menu, so an item added after it breaks this
    // lookup.
    HMENU reface = GetSubMenu(units, GetMenuItemCount(units) - 1);
    ASSERT_NE(nullptr, reface);
    SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(reface), 0);
    for (int i = 0; i < 6; ++i) {
        // The six commands must have consecutive ids from ID_REFACE_W on, in the order of the
        // menu's items.
        const UINT id = CVxeditDoc::ID_REFACE_W + static_cast<UINT>(i);
        // Without this check the comparison below would also pass when both bitmaps are null.
        EXPECT_NE(nullptr, platform::MenuItemBitmap(reface, i)) << id;
        EXPECT_EQ(CVxeditView::RefaceBitmap(id), platform::MenuItemBitmap(reface, i)) << id;
        EXPECT_EQ(id, GetMenuItemID(reface, i));
    }
}

}  // namespace
