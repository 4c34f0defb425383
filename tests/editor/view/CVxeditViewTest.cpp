// The scenario view's mouse: selection with and without Ctrl, painting and dropping, dragging units
// (a double-size unit's second hex checked as dropping checks it), every press starting afresh, the status
// texts and the highlight of a group.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/model/HexDirections.h"
#include "editor/view/CVxeditView.h"
#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/viewport.h"
#include "platform/display/window.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"
#include "tests/editor/view/ViewMouse.h"
#include "tests/platform/display/Canvas.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/Sheets.h"
#include "tools/vxeditdata/ViewSheets.h"

namespace {

using platform::testing::Canvas;

// The frame as the view and the document see it: the painters' state set by the test, the status panes
// recorded.
class StatusFrame : public editortest::UnaskedAs<DocumentFrame>, public ViewFrame {
  public:
    int GetMapPaintMode() override { return mode; }
    int GetPaintAltitude() override { return altitude; }
    const CBaseUnit* GetUnitToDrop() override { return drop; }
    bool IsDropOn() override { return dropOn; }
    void SetStatusText(int pane, const std::string& text) override { status[pane] = text; }

    // With mode 0 and dropOn false a press neither paints nor drops, so it selects a hex or takes
    // hold of a unit; tests switch to painting or dropping by setting these fields directly.
    int mode = 0;
    int altitude = 1;
    const CBaseUnit* drop = nullptr;
    bool dropOn = false;
    // Only the last text written to a pane is kept: pane 0 holds the unit's name, pane 1 the hex
    // number and pane 2 the altitude.
    std::map<int, std::string> status;
};

// Joins a real document and a real view through the recorded frame, on a map of 5 columns and 7
// rows. Tests act through the mouse helper or the view's handlers and then read the result from
// the map, the unit list or the view's selection.
class View : public ::testing::Test {
  protected:
    // The map gets its size before the view is added and given its initial update, so the view
    // starts from a map that has a picture. Nation 0, the one the tests' units are given, is the
    // home side.
    View() {
        CScenario& scenario = document.GetScenario();
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        scenario.map.Resize(5, 7);
        scenario.map.RedrawAll();
        document.AddView(&view);
        view.OnInitialUpdate();
    }
    // Members are destroyed in reverse order, the view before the document, so the document must
    // let go of the view here or it would go on listing one that no longer exists.
    ~View() override { document.RemoveView(&view); }

    CGameMap& Map() { return document.GetScenario().map; }
    // Hex numbers on a map begin at its start number, so the number worked out from column and row
    // is only an offset from it.
    int Hex(int column, int row) { return Map().GetStartNumber() + HexNumber(column, row); }
    POINT Centre(int hex) { return mouse.Centre(hex); }
    void Click(int hex, bool control = false) { mouse.Click(hex, control); }
    void Drag(int from, int to) { mouse.Drag(from, to); }
    // Puts a unit straight into the scenario's list and onto the map, passing by the document and
    // the checks a drop goes through. Both steps are needed, as the list and the map each keep
    // their own record. The list is given the unit, and nothing here deletes it. A test that wants
    // a double-size unit sets doubleSize on the result afterwards.
    template <class Unit>
    Unit* Place(int hex, const char* name, DIRECTION facing = 3) {
        auto* unit = new Unit;
        unit->name = name;
        unit->nation = 0;
        unit->hex = static_cast<int16_t>(hex);
        unit->facing = facing;
        document.GetScenario().unitList.AddScenarioUnit(unit);
        Map().PlaceUnit(unit, hex);
        return unit;
    }

    // The order of declaration matters: the platform, the display and the scratch installation
    // must exist before the document and the view are built, and outlast them.
    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install;
    StatusFrame frame;
    CVxeditDoc document{frame};
    CVxeditView view{&frame};
    editortest::ViewMouse mouse{view, document.GetScenario().map};
};

// The selection goes from a, b, c to a, c when Ctrl takes b out, and then to b alone when a plain
// click replaces it. The vectors are compared whole, so the order of the hexes counts as well.
TEST_F(View, AClickSelectsAHexAloneAndCtrlAddsOrRemovesOne) {
    const int a = Hex(1, 1), b = Hex(2, 3), c = Hex(3, 2);
    Click(a);
    Click(b, true);
    Click(c, true);
    EXPECT_EQ((std::vector<int>{a, b, c}), view.GetSelection());
    Click(b, true);
    EXPECT_EQ((std::vector<int>{a, c}), view.GetSelection());
    Click(b);
    EXPECT_EQ((std::vector<int>{b}), view.GetSelection());
    // The scenario keeps its own list of selected hexes in 16-bit numbers, which the document's
    // commands work from, so it has to follow the view's selection.
    EXPECT_EQ((std::vector<int16_t>{static_cast<int16_t>(b)}), document.GetScenario().selectedHexes);
    EXPECT_EQ(Map().GetPicture().GetWidth(), view.GetViewImage().GetWidth());
    EXPECT_EQ(Map().GetPicture().GetHeight(), view.GetViewImage().GetHeight());
}

// The four hexes crossed end at altitudes 2, 2, 1 and 1: the press paints the first, the first
// move the second, the third is refused and the fourth is passed over because the drag has ended.
TEST_F(View, ADragPaintsEveryHexCrossedUntilTheDocumentRefusesOne) {
    frame.mode = CScenario::kPaintAltitude;
    frame.altitude = 2;
    view.OnLButtonDown(false, Centre(Hex(2, 2)));
    view.OnMouseMove(false, Centre(Hex(2, 3)));
    frame.altitude = 4;  // a step of more than 1: refused, and the drag paints no more
    // The refusal shows a message box, so its answer must be queued before the move that brings it
    // up.
    test.ScriptMessageBox(IDOK);
    view.OnMouseMove(false, Centre(Hex(2, 4)));
    // Altitude 2 beside ground of altitude 1 is a step the document accepts, so if the last hex
    // stays at 1 it is because the drag stopped painting, not because of a second refusal.
    frame.altitude = 2;
    view.OnMouseMove(false, Centre(Hex(2, 5)));
    view.OnLButtonUp(Centre(Hex(2, 5)));
    EXPECT_EQ(2, Map().GetHex(Hex(2, 2)).GetAltitude());
    EXPECT_EQ(2, Map().GetHex(Hex(2, 3)).GetAltitude());
    EXPECT_EQ(1, Map().GetHex(Hex(2, 4)).GetAltitude());
    EXPECT_EQ(1, Map().GetHex(Hex(2, 5)).GetAltitude());
}

// The first click paints, which would leave a painting state behind if a press did not reset it.
// The second press drops a leader, and the move after it must paint nothing although the mode then
// asks for painting.
TEST_F(View, EveryPressStartsAfreshSoADropIsNotFollowedByPainting) {
    frame.mode = CScenario::kPaintAltitude;
    frame.altitude = 2;
    Click(Hex(1, 1));
    ASSERT_EQ(2, Map().GetHex(Hex(1, 1)).GetAltitude());
    CLeader leader;
    leader.name = "Leonidas";
    leader.nation = 0;
    leader.artwork = 0;
    frame.mode = 0;
    frame.dropOn = true;
    frame.drop = &leader;
    view.OnLButtonDown(false, Centre(Hex(3, 3)));
    frame.mode = CScenario::kPaintAltitude;  // the painter changed while the button is held
    view.OnMouseMove(false, Centre(Hex(3, 4)));
    view.OnLButtonUp(Centre(Hex(3, 4)));
    EXPECT_NE(nullptr, document.GetUnitAt(Hex(3, 3), false));
    EXPECT_EQ(1, Map().GetHex(Hex(3, 4)).GetAltitude()) << "the drop's press does not paint";
}

// Goes through the targets one at a time: an occupied hex, a free one, one whose second hex falls
// off the map, one whose second hex is taken, and last a drag by the second hex itself. A refused
// drag leaves the unit where it was, so each step can start from the place the one before left.
TEST_F(View, DraggingAUnitMovesItOnlyOntoAFreeHexAndADoubleSizeUnitsSecondHexIsCheckedToo) {
    CHeavyInfantry* single = Place<CHeavyInfantry>(Hex(0, 0), "Single");
    CPhalanx* phalanx = Place<CPhalanx>(Hex(2, 2), "Phalanx");
    phalanx->doubleSize = 1;
    Drag(Hex(0, 0), Hex(2, 2));
    EXPECT_EQ(Hex(0, 0), single->hex) << "onto another unit";
    Drag(Hex(0, 0), Hex(0, 1));
    EXPECT_EQ(Hex(0, 1), single->hex);
    // A target whose hex behind the phalanx would lie off the map.
    int offEdge = -1;
    // The break leaves only the inner loop; the outer one ends by its own condition once offEdge
    // is set.
    for (int column = 0; column < 5 && offEdge == -1; ++column)
        for (int row = 0; row < 7; ++row) {
            const int hex = Hex(column, row);
            // The second hex lies two steps clockwise from the unit's facing, so this looks for a
            // free hex on the map whose neighbour in that direction is off it.
            if (Map().IsOnMap(hex) && !Map().IsOnMap(HexNeighbour(hex, Clockwise(phalanx->facing, 2))) &&
                document.GetUnitAt(hex, true) == nullptr) {
                offEdge = hex;
                break;
            }
        }
    ASSERT_NE(-1, offEdge);
    Drag(Hex(2, 2), offEdge);
    EXPECT_EQ(Hex(2, 2), phalanx->hex) << "its second hex would be off the map";
    // Its second hex's neighbour taken by the single unit.
    const int blocked = HexNeighbour(single->hex, CounterClockwise(phalanx->facing, 2));
    // The target must itself be on the map and free, or a refusal would say nothing about the
    // second hex; otherwise the case is skipped.
    if (Map().IsOnMap(blocked) && document.GetUnitAt(blocked, true) == nullptr) {
        Drag(Hex(2, 2), blocked);
        EXPECT_EQ(Hex(2, 2), phalanx->hex) << "its second hex would be taken";
    }
    // Grabbed by its second hex, the phalanx moves so that the second hex lands where it is released.
    const int free = Hex(3, 4);
    // The view has to allow for the half that was grabbed: moving the main hex to the point of
    // release would put the second hex one further on.
    Drag(phalanx->SecondHex(), free);
    EXPECT_EQ(free, phalanx->SecondHex());
}

// The whole map of panes is compared first, which also shows that no pane but 0, 1 and 2 was
// written.
TEST_F(View, TheStatusBarNamesTheUnitUnderThePointerAndTheHexAndItsAltitude) {
    CPhalanx* phalanx = Place<CPhalanx>(Hex(2, 2), "Phalanx");
    phalanx->doubleSize = 1;
    view.OnMouseMove(false, Centre(Hex(0, 0)));
    EXPECT_EQ((std::map<int, std::string>{{0, "Unit: NONE"}, {1, std::to_string(Hex(0, 0))}, {2, "Alt:1"}}),
              frame.status);
    // A double-size unit is named over its second hex too, though its own hex field holds only the
    // main one.
    view.OnMouseMove(false, Centre(phalanx->SecondHex()));
    EXPECT_EQ("Unit: Phalanx", frame.status[0]);
}

// The click beforehand selects a hex outside the group, so the highlight must replace the
// selection and not add to it. The unit of group 5 must stay out, and the main hex comes before
// the second.
TEST_F(View, HighlightingAGroupSelectsBothHexesOfItsDoubleSizeUnits) {
    CPhalanx* phalanx = Place<CPhalanx>(Hex(2, 2), "Phalanx");
    phalanx->doubleSize = 1;
    phalanx->groupId = 4;
    Place<CHeavyInfantry>(Hex(0, 0), "Other")->groupId = 5;
    Click(Hex(4, 4));
    view.HighlightGroup(4);
    EXPECT_EQ((std::vector<int>{Hex(2, 2), phalanx->SecondHex()}), view.GetSelection());
}

TEST_F(View, ClearHexPropertiesClearsEverySelectedHexAndNoOther) {
    for (int hex : {Hex(1, 1), Hex(1, 2), Hex(3, 3)}) {
        // This is a copy of the hex's record, so the woods reach the map only when SetHex writes
        // it back.
        CHex record = Map().GetHex(hex);
        record.AddAttribute(editor::kWoods);
        Map().SetHex(hex, record);
    }
    Click(Hex(1, 1));
    Click(Hex(1, 2), true);
    view.OnClearHexProperties();
    EXPECT_FALSE(Map().GetHex(Hex(1, 1)).HasAttribute(editor::kWoods));
    EXPECT_FALSE(Map().GetHex(Hex(1, 2)).HasAttribute(editor::kWoods));
    EXPECT_TRUE(Map().GetHex(Hex(3, 3)).HasAttribute(editor::kWoods));
}

TEST_F(View, DraggingAUnitAndClearingHexPropertiesMarkTheScenarioModifiedOnlyWhenTheyChangeSomething) {
    Place<CHeavyInfantry>(Hex(0, 0), "Single");
    CHex record = Map().GetHex(Hex(1, 1));
    record.AddAttribute(editor::kWoods);
    Map().SetHex(Hex(1, 1), record);
    // Reads the flag and clears it at once, so each expectation judges only what was done since
    // the one before.
    const auto modified = [this] {
        const bool was = document.IsModified() != FALSE;
        document.SetModifiedFlag(FALSE);
        return was;
    };
    Drag(Hex(0, 0), Hex(0, 0));
    EXPECT_FALSE(modified()) << "let go where it stood";
    Drag(Hex(0, 0), Hex(0, 1));
    EXPECT_TRUE(modified()) << "moved";
    Click(Hex(1, 1));
    view.OnClearHexProperties();
    EXPECT_TRUE(modified()) << "woods cleared";
    view.OnClearHexProperties();
    EXPECT_FALSE(modified()) << "nothing left to clear";
}

// Remove Units must work on the outlined hexes, not on the hex last dropped on, and with two views
// on the scenario it must follow the one activated last.
TEST_F(View, TheUnitsCommandsActOnWhatTheViewOutlines) {
    CLeader leader;
    leader.name = "Leonidas";
    leader.nation = 0;
    leader.artwork = 0;
    CPhalanx phalanx;
    phalanx.name = "Hoplites";
    phalanx.nation = 0;
    phalanx.artwork = 20;
    phalanx.troopQuality = phalanx.size = 5;
    frame.dropOn = true;
    frame.drop = &leader;
    Click(Hex(1, 1));
    // While dropping is on, a click drops a unit; it is turned off here so that the same hex can
    // be clicked to select the leader.
    frame.dropOn = false;
    Click(Hex(1, 1));
    // Another unit of his group dropped elsewhere joins it and leaves the leader outlined.
    frame.dropOn = true;
    frame.drop = &phalanx;
    Click(Hex(3, 3));
    ASSERT_NE(nullptr, document.GetUnitAt(Hex(3, 3), false));
    EXPECT_EQ(document.GetUnitAt(Hex(1, 1), false)->groupId, document.GetUnitAt(Hex(3, 3), false)->groupId);
    EXPECT_EQ(std::vector<int>{Hex(1, 1)}, view.GetSelection());
    // The leader's group still has the phalanx in it, so the command is refused with a message box
    // that needs an answer ready.
    test.ScriptMessageBox(IDOK);
    document.OnCommand(CVxeditDoc::ID_REMOVE_UNITS);
    ASSERT_EQ(1u, test.MessageBoxes().size());
    EXPECT_EQ("You must remove or reassign units of this leader's group before you remove him.",
              test.MessageBoxes()[0].text);
    EXPECT_EQ(2, document.GetScenarioUnits().GetCount()) << "the unit not outlined stays";

    // With a second window on the scenario, the commands act on what the active one outlines.
    Place<CHeavyInfantry>(Hex(0, 4), "Single");
    CVxeditView second{&frame};
    document.AddView(&second);
    second.OnInitialUpdate();
    editortest::ViewMouse secondMouse{second, Map()};
    frame.dropOn = false;
    secondMouse.Click(Hex(0, 4));
    second.OnActivateView();
    // This click is in the first view while the second is the active one; activating the first
    // then makes its hex the scenario's selection.
    Click(Hex(3, 3));
    view.OnActivateView();
    EXPECT_EQ((std::vector<int16_t>{static_cast<int16_t>(Hex(3, 3))}), document.GetScenario().selectedHexes);
    // Activating the second view brings its own selection back, so the command removes the unit at
    // column 0, row 4 although the latest click was on the phalanx.
    second.OnActivateView();
    document.OnCommand(CVxeditDoc::ID_REMOVE_UNITS);
    EXPECT_EQ(nullptr, document.GetUnitAt(Hex(0, 4), false));
    EXPECT_NE(nullptr, document.GetUnitAt(Hex(3, 3), false));
    // The second view is a local that ends before the fixture's document does, so it must be taken
    // off the document first.
    document.RemoveView(&second);
}

// The press both selects the unit and begins the drag, so the command removes the very unit the
// view is dragging. The move and release that follow must not bring it back or put it on the
// target hex.
TEST_F(View, AUnitRemovedWhileItIsDraggedIsLeftAloneWhenTheButtonIsLetGo) {
    Place<CHeavyInfantry>(Hex(0, 0), "Single");
    view.OnLButtonDown(false, Centre(Hex(0, 0)));
    // The context menu's Remove Units, chosen while the left button is held.
    ASSERT_TRUE(document.OnCommand(CVxeditDoc::ID_REMOVE_UNITS));
    ASSERT_EQ(nullptr, document.GetUnitAt(Hex(0, 0), true));
    view.OnMouseMove(false, Centre(Hex(0, 1)));
    view.OnLButtonUp(Centre(Hex(0, 1)));
    EXPECT_EQ(nullptr, document.GetUnitAt(Hex(0, 1), true));
    EXPECT_EQ(0, document.GetScenarioUnits().GetCount());
}

TEST_F(View, EveryChangeOfTheScenarioRepaintsTheWindowShowingTheView) {
    HWND window = CreateWindow("Static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                               nullptr, nullptr, nullptr);
    view.SetWindow(window);
    // Validating empties the window's update region, so what GetUpdateRect reports afterwards
    // comes from a later change. It is done again before the second change for the same reason.
    ValidateRect(window, nullptr);
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(window, &dirty, FALSE));
    // A change made elsewhere: in another window's view or by a dialog.
    frame.mode = CScenario::kPaintWater;
    ASSERT_TRUE(document.PaintHex(Hex(1, 1)));
    EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE)) << "one hex";
    ValidateRect(window, nullptr);
    Place<CHeavyInfantry>(Hex(0, 0), "Single");
    document.SelectHex(Hex(0, 0), false);
    ASSERT_TRUE(document.OnCommand(CVxeditDoc::ID_REFACE_W));
    EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE)) << "everything";
    // The view outlives this window, so it is parted from it before the window is destroyed.
    view.SetWindow(nullptr);
    DestroyWindow(window);
}

// Where the tracked pop-up stood; Escape dismisses it.
POINT menuShownAt{-1, -1};
// A pop-up menu runs its own message loop and holds the caller until it is dismissed. When that
// loop falls idle it sends the owner WM_ENTERIDLE with the menu's window in lParam; the menu is on
// the screen by then, so its corner can be read and Escape sent to end the loop. Without the key
// the test would wait for ever.
LRESULT MenuOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && lParam != 0) {
        RECT rect{};
        GetWindowRect(reinterpret_cast<HWND>(lParam), &rect);
        menuShownAt = {rect.left, rect.top};
        platform::SendKeyInput(VK_ESCAPE, true);
        platform::SendKeyInput(VK_ESCAPE, false);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The result of RegisterClass is not looked at: if the class is still there from an earlier test,
// CreateWindow finds it all the same.
HWND MakeMenuOwner() {
    WNDCLASS ownerClass{};
    ownerClass.lpfnWndProc = MenuOwnerProc;
    ownerClass.lpszClassName = "ViewMenuOwner";
    RegisterClass(&ownerClass);
    return CreateWindow("ViewMenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                        nullptr, nullptr, nullptr);
}

// A point of -1, -1 is what Windows sends when the context menu is asked for by the keyboard, so
// the view must choose a place itself. A menu dismissed without a choice gives no command, and the
// count of message boxes taken beforehand shows that this is not reported as an error.
TEST_F(View, TheMenuKeyShowsTheContextMenuAtTwoHundredAndAHundredAndADismissalIsNoFailure) {
    CVxeditView::LoadImages();
    HWND owner = MakeMenuOwner();
    const std::size_t told = test.MessageBoxes().size();
    view.OnContextMenu(owner, POINT{-1, -1});
    EXPECT_EQ(200, menuShownAt.x);
    EXPECT_EQ(100, menuShownAt.y);
    EXPECT_EQ(told, test.MessageBoxes().size());
    DestroyWindow(owner);
    CVxeditView::FreeImages();
}

// The second argument is where the menu appears and the third the point clicked in the view. The
// owner dismisses each menu at once, so only the change of selection remains, and the Reface
// command is then sent by hand: facing 7 is west, and 3 is the facing Place gives by default.
TEST_F(View, TheContextMenuActsOnTheHexClickedWhichBecomesTheSelectionUnlessItIsSelectedAlready) {
    HWND owner = MakeMenuOwner();
    Place<CHeavyInfantry>(Hex(0, 0), "Here");
    Place<CHeavyInfantry>(Hex(2, 2), "There");
    Click(Hex(2, 2));
    Click(Hex(3, 3), true);
    view.OnContextMenu(owner, POINT{10, 10}, Centre(Hex(3, 3)));
    EXPECT_EQ((std::vector<int>{Hex(2, 2), Hex(3, 3)}), view.GetSelection()) << "clicked in the selection";
    view.OnContextMenu(owner, POINT{10, 10}, Centre(Hex(0, 0)));
    EXPECT_EQ((std::vector<int>{Hex(0, 0)}), view.GetSelection());
    ASSERT_TRUE(document.OnCommand(CVxeditDoc::ID_REFACE_W));
    EXPECT_EQ(7, document.GetUnitAt(Hex(0, 0), false)->facing);
    EXPECT_EQ(3, document.GetUnitAt(Hex(2, 2), false)->facing) << "the unit selected before is not turned";
    DestroyWindow(owner);
}

TEST_F(View, TheContextMenuGreysWhatNeedsASelectedUnitOrAGroupAndShowsTheRefaceArrows) {
    CVxeditView::LoadImages();
    // Gives the greyed states in the order unit editor, add to group, remove units, Reface, and
    // checks the arrows on the way. The menu is built anew for each call, since its states are
    // settled when it is built.
    const auto states = [this] {
        HMENU menu = view.BuildContextMenu();
        std::vector<bool> greyed;
        for (UINT command :
             {CVxeditDoc::ID_UNIT_EDITOR, CVxeditDoc::ID_ADD_TO_GROUP, CVxeditDoc::ID_REMOVE_UNITS})
            greyed.push_back((GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0);
        // Reface is a submenu and has no command number, so it is asked for by its position, the
        // fourth entry.
        greyed.push_back((GetMenuState(menu, 3, MF_BYPOSITION) & MF_GRAYED) != 0);
        HMENU reface = GetSubMenu(menu, 3);
        // The six Reface commands are numbered in a row from ID_REFACE_W, and the submenu must
        // list them in that same order for each picture to match.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(CVxeditView::RefaceBitmap(CVxeditDoc::ID_REFACE_W + static_cast<UINT>(i)),
                      platform::MenuItemBitmap(reface, i));
        DestroyMenu(menu);
        return greyed;
    };
    EXPECT_EQ((std::vector<bool>{false, true, true, true}), states()) << "nothing selected";
    Place<CHeavyInfantry>(Hex(1, 1), "Foot");
    Click(Hex(1, 1));
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), states()) << "a unit, no active group";
    CGroup group(3, "G");
    // The document is given a pointer to a local group, so it is cleared again before the group
    // goes out of scope.
    document.SetActiveGroup(&group);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), states());
    document.SetActiveGroup(nullptr);
    EXPECT_NE(nullptr, CVxeditView::RefaceBitmap(CVxeditDoc::ID_REFACE_SW));
    EXPECT_EQ(nullptr, CVxeditView::RefaceBitmap(CVxeditDoc::ID_REMOVE_UNITS));
    CVxeditView::FreeImages();
}

// The view's images as the build draws them, in the scratch installation.
void InstallViewImages() {
    // The files go where the view looks for its images, so this must run before LoadImages. They
    // are written in binary mode to keep the bytes as they are.
    const auto write = [](const std::string& name, const CDIB& image) {
        std::ofstream(InstallPath + "/vxedit/" + name, std::ios::binary) << vxeditdata::DibBytes(image);
    };
    write("outline.dib", vxeditdata::DrawOutline());
    write("nation.dib", vxeditdata::DrawNationSheet());
    write("units.dib", vxeditdata::DrawUnitSheet());
    // Not every number from 1 to 8 is a facing with a picture; FacingFile gives null for the
    // others, and they are passed over.
    for (int direction = 1; direction <= 8; ++direction)
        if (const char* file = vxeditdata::FacingFile(direction))
            write(file, vxeditdata::DrawFacing(direction));
}

TEST_F(View, UnitsAreDrawnAsTheirNationsPlateAndSymbolWithTheirFacingAndADoubleSizeUnitsConnector) {
    InstallViewImages();
    CVxeditView::LoadImages();
    Place<CHeavyInfantry>(Hex(2, 2), "Foot");  // facing 3, down on the screen
    CPhalanx* phalanx = Place<CPhalanx>(Hex(4, 1), "Pikes");
    phalanx->doubleSize = 1;
    // Place and the doubleSize set after it go round the document, so the view is told to draw
    // everything again.
    view.OnUpdate(nullptr, CScenario::kHintAll, nullptr);
    const CDIB& image = view.GetViewImage();
    const uint16_t blue = CColor555(40, 90, 220).GetValue();  // nation 0
    // In 15-bit colour white has all five bits of red, green and blue set, which is 0x7FFF.
    const uint16_t white = 0x7FFF;
    // A hex's plate lies 4 pixels right of its box's corner and 6 below.
    const auto at = [this, &image](int hex, int dx, int dy) {
        // Goes from the hex's centre back to its box's corner, 21 left and 38 up, and then adds
        // the offset: 4 + 16 and 6 + 3 read the pixel 20 right of the corner and 9 below it.
        const POINT centre = Centre(hex);
        return image.GetPixel(centre.x - 21 + dx, centre.y - 38 + dy);
    };
    EXPECT_EQ(blue, at(Hex(2, 2), 4 + 16, 6 + 3)) << "the plate above the symbol";
    EXPECT_EQ(white, at(Hex(2, 2), 4 + 24, 6 + 30)) << "the symbol's box";
    EXPECT_EQ(white, at(Hex(2, 2), 21, 66)) << "the facing marker at the bottom of the hex";
    // The phalanx's second hex lies left of its main hex, the straight connector between their plates.
    ASSERT_EQ(Hex(4, 2), phalanx->SecondHex());
    EXPECT_EQ(blue, at(Hex(4, 1), 1, 6 + 30)) << "the connector";
    EXPECT_EQ(blue, at(Hex(4, 2), 4 + 16, 6 + 3)) << "the second hex's plate";
    EXPECT_EQ(0x1000 + 0x100 * 0 + 1, at(Hex(1, 1), 4 + 16, 6 + 3)) << "a hex without a unit";

    // The window shows the image through the section: white stays white, the plate shows the nearest
    // colour the screen has, and the origin the scrolling view set decides what lies at the corner.
    const POINT corner{Centre(Hex(2, 2)).x - 21, Centre(Hex(2, 2)).y - 38};
    Canvas canvas(60, 80, 7);
    // The negative origin brings the hex's corner to the canvas's 0, 0, so the offsets used on the
    // image serve here too.
    SetViewportOrgEx(canvas.dc, -corner.x, -corner.y, nullptr);
    view.OnDraw(canvas.dc);
    // The canvas holds palette indices: 255 is white and 252 blue among the system's static
    // colours. It was filled with 7, so neither can be left over from the start.
    EXPECT_EQ(255, canvas.At(4 + 24, 6 + 30));
    EXPECT_EQ(252, canvas.At(4 + 16, 6 + 3)) << "blue";
    CVxeditView::FreeImages();
}

// An outline taken off a hex leaves the map's picture as it was, even where the picture is as dark as the
// outline's own pixels; the outlines of the hexes still selected stay whole, through any redrawing.
TEST_F(View, TheSelectionsOutlinesLeaveNoTraceWhereTheSelectionMovesOn) {
    InstallViewImages();
    CVxeditView::LoadImages();
    CDIB& picture = Map().GetPicture();
    // Every second row is made black, so the outline crosses both dark and untouched rows, and a
    // way of removing it that relied on the colours beneath would leave traces.
    for (int y = 0; y < picture.GetHeight(); y += 2)
        for (int x = 0; x < picture.GetWidth(); ++x) picture.SetPixel(x, y, uint16_t{0});
    view.OnUpdate(nullptr, CScenario::kHintAll, nullptr);
    const auto pixels = [](const CDIB& image) {
        std::vector<uint16_t> all;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) all.push_back(image.GetPixel(x, y));
        return all;
    };
    const int a = Hex(1, 1), b = Hex(1, 2), c = Hex(3, 3);
    // From here the selection runs a, then c, then c and b, then b, then nothing, so outlines are
    // removed both by a plain click and by Ctrl.
    Click(a);
    ASSERT_NE(pixels(picture), pixels(view.GetViewImage())) << "the outline shows";
    Click(c);
    Click(b, true);
    Click(c, true);
    Click(b, true);
    EXPECT_EQ(pixels(picture), pixels(view.GetViewImage())) << "the selection moved on and was taken away";
    // With a and its neighbour b selected, taking b off keeps a's outline, and a change of the whole map
    // draws it again.
    Click(a);
    // Keeps the picture with only a outlined; adding and removing its neighbour b must come back
    // to exactly this, including the pixels where the two outlines meet.
    const std::vector<uint16_t> alone = pixels(view.GetViewImage());
    Click(b, true);
    Click(b, true);
    EXPECT_EQ(alone, pixels(view.GetViewImage()));
    view.OnUpdate(nullptr, CScenario::kHintAll, nullptr);
    EXPECT_EQ(alone, pixels(view.GetViewImage()));
    CVxeditView::FreeImages();
}

TEST_F(View, AWindowShowsTheWoodsAndTheAltitudesApartInTheViewsColours) {
    // The build's sheet, whose greens of the altitudes the twenty static colours would show as one.
    std::ofstream(InstallPath + "/vxedit/hexes.dib", std::ios::binary)
        << vxeditdata::DibBytes(vxeditdata::DrawHexSheet());
    // The fixture's document was made before the sheet was written, so the test builds a document
    // and a view of its own after it.
    CVxeditDoc drawn{frame};
    CVxeditView drawnView{&frame};
    CGameMap& map = drawn.GetScenario().map;
    // The size must match the fixture's map, because Hex and Centre still work out their numbers
    // and points from that one.
    map.Resize(5, 7);
    // GetHex gives the map's own record here, so the change needs no SetHex, but the picture shows
    // it only after RedrawAll.
    ASSERT_TRUE(map.GetHex(Hex(1, 1)).AddAttribute(editor::kWoods));
    map.GetHex(Hex(1, 3)).SetAltitude(4);
    map.RedrawAll();
    drawn.AddView(&drawnView);
    drawnView.OnInitialUpdate();
    CVxeditView::LoadImages();
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 420, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr)
        << "the system's classes are there in every program that links the display part";
    HDC dc = GetDC(window);
    drawnView.OnDraw(dc);
    // The colours a hex's middle shows.
    const auto shown = [&](int hex) {
        std::set<COLORREF> colours;
        const POINT centre = Centre(hex);
        for (int y = -12; y <= 12; ++y)
            for (int x = -12; x <= 12; ++x) colours.insert(GetPixel(dc, centre.x + x, centre.y + y));
        return colours;
    };
    EXPECT_EQ(1u, shown(Hex(1, 2)).size());
    EXPECT_LT(1u, shown(Hex(1, 1)).size()) << "the trees show on the ground";
    EXPECT_NE(shown(Hex(1, 2)), shown(Hex(1, 3))) << "altitudes 1 and 4 in greens of their own";
    ReleaseDC(window, dc);
    DestroyWindow(window);
    CVxeditView::FreeImages();
    drawn.RemoveView(&drawnView);
}

// The map is never given a size, so there is no picture to measure; the view falls back to 100 by
// 100 and draws a text instead.
TEST_F(View, AMapWithoutSizeSaysSoAndScrollsNoFurtherThanAHundredPixels) {
    CVxeditDoc empty{frame};
    CVxeditView bare{&frame};
    empty.AddView(&bare);
    bare.OnInitialUpdate();
    EXPECT_EQ(100, bare.GetTotalSize().cx);
    EXPECT_EQ(100, bare.GetTotalSize().cy);
    // The canvas starts filled with 255, which is white, so black pixels can only come from the
    // text.
    Canvas canvas(200, 30, 255);
    bare.OnDraw(canvas.dc);
    const std::string picture = canvas.Picture();
    EXPECT_NE(std::string::npos, picture.find('.')) << "the text is written in black";
    empty.RemoveView(&bare);
}

}  // namespace
