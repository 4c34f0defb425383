// The map and unit painters as bars of a frame, clicked as a person clicks them: the paint modes and
// the altitude box, the filters of the unit list, Drop and Advance, and painting and dropping never both
// applying.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/bars/CMapPainterBar.h"
#include "editor/bars/CUnitPainterBar.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/editor/EditorResources.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// Puts the map and unit painter bars into one frame window, works them through mouse input and
// window messages, and reads the results back from the bars' getters and controls. The fixture is
// itself the PainterFrame that both bars are initialised with, so a choice in one bar reaches the
// other through ClearUnitDrop and ResetMapPainter. The unit bar lists the templates a test has
// added once SetUnitList is called. Paint modes are plain numbers: 0 for none, 1 for altitude and
// 2 to 5 for the terrain buttons in the order blue hex, woods, rocky, road.
class Bars : public ::testing::Test, public PainterFrame {
  protected:
    Bars() {
        AfxEnableDialogWindows(EditorResources);
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = DefWindowProc;
        frameClass.lpszClassName = "BarsFrame";
        RegisterClass(&frameClass);
        frame = CreateWindow("BarsFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
        EXPECT_TRUE(mapBar.Create(frame, CMapPainterBar::kTemplate, CMapPainterBar::kBarId));
        EXPECT_TRUE(unitBar.Create(frame, CUnitPainterBar::kTemplate, CUnitPainterBar::kBarId));
        // Clicks are aimed at points of the screen, so the two bars must not lie over each other.
        // The unit bar takes the right of the frame: 440 + 200 = 640.
        MoveWindow(unitBar.m_hWnd, 440, 60, 200, 400, TRUE);
        mapBar.Init(this);
        unitBar.Init(this);
    }
    ~Bars() override { AfxEnableDialogWindows(nullptr); }

    // These two calls carry the rule that dropping and painting exclude each other: what one bar
    // asks of its frame is passed to the other bar.
    void ClearUnitDrop() override { unitBar.ClearDrop(); }
    void ResetMapPainter() override { mapBar.Reset(); }

    void Click(CDialogBar& bar, int id) { editortest::ClickBarControl(test, bar.m_hWnd, id); }
    // Sets the whole text in one step, so "300" does not reach the bar by way of "3" and "30".
    void Type(CDialogBar& bar, int id, const char* text) {
        SetDlgItemText(bar.m_hWnd, id, text);
        test.DispatchPending();
    }
    void Filter(int id, const char* text) {
        HWND list = GetDlgItem(unitBar.m_hWnd, id);
        // CB_SELECTSTRING takes the first row that begins with the text and sends no notification,
        // so the CBN_SELCHANGE a user's choice would cause is sent by hand.
        SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        SendMessage(unitBar.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list));
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        const int count =
            static_cast<int>(SendDlgItemMessage(unitBar.m_hWnd, CUnitPainterBar::kUnits, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            // LB_GETTEXT is not told the size of the buffer, so a template's name must stay below
            // 64 characters.
            char text[64] = {};
            SendDlgItemMessage(unitBar.m_hWnd, CUnitPainterBar::kUnits, LB_GETTEXT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(text));
            names.push_back(text);
        }
        return names;
    }
    template <class Unit>
    Unit* Template(const char* name, NATION nation, int missile = 0) {
        auto* unit = new Unit;
        unit->name = name;
        unit->nation = nation;
        // For a unit type not derived from CMissileCapable the missile argument is dropped without
        // notice.
        if constexpr (std::is_base_of_v<CMissileCapable, Unit>) unit->missile = missile;
        units.AddMainTemplate(unit);
        return unit;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install{false};
    HWND frame = nullptr;
    CMapPainterBar mapBar;
    CUnitPainterBar unitBar;
    CUnitList units;
};

TEST_F(Bars, TheMapPainterStartsOnNoneWithAltitudeOneAndKeepsTheLowByteOfWhatIsTyped) {
    EXPECT_EQ(0, mapBar.GetMode());
    EXPECT_EQ(1, mapBar.GetAltitude());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(mapBar.m_hWnd, CMapPainterBar::kNone));
    Click(mapBar, CMapPainterBar::kAltitude);
    EXPECT_EQ(1, mapBar.GetMode());
    // The altitude is the low byte of the number typed: 300 - 256 = 44, while GetTypedAltitude
    // still gives 300. Text without a leading digit counts as 0, and "3rd" is read as far as its
    // digits go.
    const struct {
        const char* typed;
        int altitude;
        int whole;
    } typed[] = {{"7", 7, 7}, {"300", 44, 300}, {"x", 0, 0}, {"3rd", 3, 3}};
    for (const auto& t : typed) {
        Type(mapBar, CMapPainterBar::kAltitudeBox, t.typed);
        EXPECT_EQ(t.altitude, mapBar.GetAltitude()) << t.typed;
        EXPECT_EQ(t.whole, mapBar.GetTypedAltitude()) << t.typed;
    }
    Click(mapBar, CMapPainterBar::kRoad);
    EXPECT_EQ(5, mapBar.GetMode());
    Click(mapBar, CMapPainterBar::kNone);
    EXPECT_EQ(0, mapBar.GetMode());
}

TEST_F(Bars, TheAltitudeArrowsStepTheBoxFromWhatItShowsWithinZeroToNine) {
    HWND spin = GetDlgItem(mapBar.m_hWnd, CMapPainterBar::kAltitudeSpin);
    RECT rect{};
    GetClientRect(spin, &rect);
    // Clicks the upper or the lower arrow, on the third pixel from its edge (`bottom` itself lies
    // outside the window), and checks that the box shows the same number as the bar reports. With
    // `quick` the clock is not moved on, so the click falls close enough to the last one to pair
    // with it.
    const auto arrow = [&](bool up, bool quick = false) {
        POINT point{rect.right / 2, up ? 2 : rect.bottom - 3};
        ClientToScreen(spin, &point);
        if (!quick) test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, point, 0);
        test.DispatchPending();
        char text[16] = {};
        GetDlgItemText(mapBar.m_hWnd, CMapPainterBar::kAltitudeBox, text, sizeof text);
        EXPECT_EQ(std::to_string(mapBar.GetAltitude()), text);
        return mapBar.GetAltitude();
    };
    // The bar opens at altitude 1, so the first step up gives 2.
    EXPECT_EQ(2, arrow(true));
    EXPECT_EQ(3, arrow(true));
    EXPECT_EQ(2, arrow(false));
    // A quick second click, a double click to the window, steps again.
    EXPECT_EQ(3, arrow(true));
    EXPECT_EQ(4, arrow(true, true));
    // The last step left 4. Going to 9 shows that the arrows count from the typed 8, and the
    // second click that they stop at 9 and do not wrap round.
    Type(mapBar, CMapPainterBar::kAltitudeBox, "8");
    EXPECT_EQ(9, arrow(true));
    EXPECT_EQ(9, arrow(true));
    Type(mapBar, CMapPainterBar::kAltitudeBox, "0");
    EXPECT_EQ(0, arrow(false));
}

TEST_F(Bars, EachTerrainButtonHasItsPictureBesideIt) {
    // Lets the waiting paint messages run, since the pixels of the pictures are read below.
    test.DispatchPending();
    // The pictures follow the buttons in the bar's order; each shows the colour of its terrain: blue
    // water, bright green trees, grey rocks, a yellow road.
    std::vector<HWND> pictures;
    // A control without a bitmap answers 0 to STM_GETIMAGE and is passed over, so what remains is
    // the pictures in the order of the child windows.
    for (HWND child = GetWindow(mapBar.m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if (SendMessage(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) pictures.push_back(child);
    ASSERT_EQ(4u, pictures.size());
    // Row i is compared with pictures[i], and the last loop expects mode i + 2 from it, so the
    // rows must stay in the bar's order.
    const struct {
        int button;
        BYTE colour;
    } expected[] = {{CMapPainterBar::kBlueHex, 252},
                    {CMapPainterBar::kWoods, 250},
                    {CMapPainterBar::kRocky, 248},
                    {CMapPainterBar::kRoad, 251}};
    for (std::size_t i = 0; i < 4; ++i) {
        RECT button{}, picture{};
        GetWindowRect(GetDlgItem(mapBar.m_hWnd, expected[i].button), &button);
        GetWindowRect(pictures[i], &picture);
        EXPECT_EQ(20, picture.right - picture.left) << i;
        EXPECT_EQ(20, picture.bottom - picture.top) << i;
        // The picture starts between 0 and 7 pixels to the right of its button.
        EXPECT_GE(picture.left, button.right) << i;
        EXPECT_LT(picture.left, button.right + 8) << i;
        std::optional<platform::SurfaceView> view = platform::WindowSurface(pictures[i]);
        ASSERT_TRUE(view.has_value());
        int shown = 0;
        // A pixel is one byte, and row y starts y * stride bytes after `top`. Of the 20 x 20 = 400
        // pixels of a picture, 31 in the terrain's colour are enough, so the drawing's exact shape
        // does not matter.
        for (int y = view->clip.top; y < view->clip.bottom; ++y)
            for (int x = view->clip.left; x < view->clip.right; ++x)
                shown += view->top[y * view->stride + x] == expected[i].colour;
        EXPECT_LT(30, shown) << i;
    }
    // A click on a picture chooses its button as a click on the button does.
    for (std::size_t i = 0; i < 4; ++i) {
        RECT picture{};
        GetWindowRect(pictures[i], &picture);
        const POINT centre{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, centre, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, centre, 0);
        test.DispatchPending();
        EXPECT_EQ(static_cast<int>(i) + 2, mapBar.GetMode()) << i;
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(mapBar.m_hWnd, expected[i].button)) << i;
    }
}

TEST_F(Bars, DropAndAPaintModeNeverBothApply) {
    // Woods is chosen first so that Drop has a paint mode to cancel; the second half of the test
    // goes the other way and lets Woods cancel Drop.
    Click(mapBar, CMapPainterBar::kWoods);
    Click(unitBar, CUnitPainterBar::kDrop);
    EXPECT_TRUE(unitBar.IsDropOn());
    EXPECT_EQ(0, mapBar.GetMode());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(mapBar.m_hWnd, CMapPainterBar::kNone));
    Click(mapBar, CMapPainterBar::kWoods);
    EXPECT_EQ(3, mapBar.GetMode());
    EXPECT_FALSE(unitBar.IsDropOn());
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(unitBar.m_hWnd, CUnitPainterBar::kDrop));
}

TEST_F(Bars, TheFiltersChooseTheTemplatesListed) {
    Template<CLeader>("Leonidas", 0);
    Template<CLeader>("Scipio", 6);
    Template<CSkirmisher>("Archers", 0, 1);
    Template<CSkirmisher>("Slingers", 6, 2);
    Template<CHeavyInfantry>("Hoplites", 0);
    unitBar.SetUnitList(&units);
    EXPECT_EQ((std::vector<std::string>{"Archers", "Hoplites", "Leonidas", "Scipio", "Slingers"}), Listed());
    // "Arrow" matches missile 1, which Archers alone have: Slingers carry 2 and the other three
    // none.
    Filter(CUnitPainterBar::kMissile, "Arrow");
    EXPECT_EQ((std::vector<std::string>{"Archers"}), Listed());
    // The arrow filter is still on at this point. Leaders carry no missile, so if it stayed on the
    // list would end up empty; Leonidas appearing shows it was reset, and Scipio is kept out by
    // his nation, 6.
    Filter(CUnitPainterBar::kNation, "Greek");
    Filter(CUnitPainterBar::kType, "Leader");
    EXPECT_EQ((std::vector<std::string>{"Leonidas"}), Listed()) << "a leader resets the missile filter";
    EXPECT_EQ(0, SendDlgItemMessage(unitBar.m_hWnd, CUnitPainterBar::kMissile, CB_GETCURSEL, 0, 0));
}

TEST_F(Bars, AdvanceHandsOutEachUnitInTurnAndAForgottenListNothing) {
    CLeader* first = Template<CLeader>("A", 0);
    CLeader* second = Template<CLeader>("B", 0);
    unitBar.SetUnitList(&units);
    EXPECT_EQ(nullptr, unitBar.GetUnitToDrop()) << "no line chosen";
    // LB_SETCURSEL sends no notification, so the bar has to look up the chosen line when it is
    // asked for a unit.
    SendDlgItemMessage(unitBar.m_hWnd, CUnitPainterBar::kUnits, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(first, unitBar.GetUnitToDrop());
    EXPECT_EQ(first, unitBar.GetUnitToDrop()) << "without Advance the choice stays";
    Click(unitBar, CUnitPainterBar::kAdvance);
    // With Advance on, the chosen unit is handed out first and the line moves on afterwards. Past
    // the last line there is nothing to drop; the choice does not go back to the top.
    EXPECT_EQ(first, unitBar.GetUnitToDrop());
    EXPECT_EQ(second, unitBar.GetUnitToDrop());
    EXPECT_EQ(nullptr, unitBar.GetUnitToDrop());
    // A line is chosen again so that the null below comes from forgetting the list and not from
    // having no line chosen.
    SendDlgItemMessage(unitBar.m_hWnd, CUnitPainterBar::kUnits, LB_SETCURSEL, 0, 0);
    unitBar.ForgetUnitList(units);
    EXPECT_EQ(nullptr, unitBar.GetUnitToDrop());
    EXPECT_TRUE(Listed().empty());
}

}  // namespace
