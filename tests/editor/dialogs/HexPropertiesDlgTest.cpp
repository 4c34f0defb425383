// The Hex Properties dialog: the mixed state of hexes that differ, a changed side shown from the working
// hex alone, and the answer the scenario applies to every selected hex.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/dialogs/DialogQuestions.h"
#include "platform/display/window.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/model/MapSheets.h"

// The fixture is named as the editor's own HexProperties record is; this file's tests alone see it.
namespace hexpropertiesdlgtest {

namespace {

// Runs the dialog against a small map and checks what it shows, what it answers and what the
// scenario then writes back. A test prepares hexes with SetHex and queues its clicks, keys and
// Look callbacks beforehand; DoModal, or EditHexProperties which runs the dialog itself, then
// plays them in the order queued. Values seen on screen are copied into locals inside the
// callbacks, because the window is gone once the dialog returns, and are compared afterwards. A
// queue therefore has to end with OK or Escape.
class HexProperties : public editortest::DialogFixture {
  protected:
    HexProperties() { scenario.map.Resize(5, 5); }

    // Works on a copy of the hex, so the final SetHex is what puts the changes into the map. Codes
    // are added to the attributes already there, not put in their place, and a riverSide of 0
    // means no river.
    void SetHex(int hex, int altitude, std::initializer_list<uint8_t> codes, int riverSide = 0) {
        CHex record = scenario.map.GetHex(hex);
        record.SetAltitude(static_cast<int8_t>(altitude));
        for (uint8_t code : codes) record.AddAttribute(code);
        if (riverSide != 0) record.AddSideCode(riverSide, editor::kMinorRiver);
        scenario.map.SetHex(hex, record);
    }
    // Gives the button states in the order of the ids, so a whole group can be compared with one
    // expected vector.
    static std::vector<UINT> Checks(HWND dialog, std::initializer_list<int> ids) {
        std::vector<UINT> checks;
        for (int id : ids) checks.push_back(IsDlgButtonChecked(dialog, id));
        return checks;
    }

    editortest::ScratchInstall install{false};
    // Declared before the scenario because the scenario's constructor takes it; members are built
    // in this order and destroyed in reverse.
    DialogQuestions questions;
    CScenario scenario{questions};
};

// The two hexes differ in both respects: altitude 2 against 3, and woods against no attribute.
// Neither hex's values may be shown as if they held for both.
TEST_F(HexProperties, HexesThatDifferShowNoChoiceAndHyphensForTheAltitude) {
    SetHex(1000, 2, {editor::kWoods});
    SetHex(1001, 3, {});
    const std::vector<int16_t> hexes{1000, 1001};
    CHexPropertiesDlg dialog(hexes, scenario.map);
    std::string altitude;
    std::vector<UINT> attributes;
    Look([&](HWND window) {
        altitude = Text(window, CHexPropertiesDlg::kAltitude);
        attributes = Checks(window, {CHexPropertiesDlg::kAttributeNone, CHexPropertiesDlg::kWoods,
                                     CHexPropertiesDlg::kRocky, CHexPropertiesDlg::kRoad});
    });
    // Queued after the callback, so the boxes are read while the dialog is still open.
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("----------", altitude);
    // The button for no attribute is among the four: it stays unchecked too, although hex 1001 by
    // itself would check it.
    EXPECT_EQ(std::vector<UINT>(4, BST_UNCHECKED), attributes);
}

// Hex 1000 has a river on side 2 and hex 1001 has none, while on side 1 both are bare. Side 1 thus
// opens with "none" checked and side 2 shows no choice. After the click, side 1 has to show the
// river although both map hexes still lack it there.
TEST_F(HexProperties, AChangedSideIsShownFromTheWorkingHexWithoutComparingAgain) {
    SetHex(1000, 1, {}, 2);
    const std::vector<int16_t> hexes{1000, 1001};
    CHexPropertiesDlg dialog(hexes, scenario.map);
    std::vector<UINT> atOpening, sideTwo, backOnOne;
    const auto kinds = {CHexPropertiesDlg::kSideNone, CHexPropertiesDlg::kMinorRiver};
    Look([&](HWND window) { atOpening = Checks(window, kinds); });
    driver.Click(CHexPropertiesDlg::kMinorRiver);
    driver.Click(CHexPropertiesDlg::kSideNE);
    Look([&](HWND window) { sideTwo = Checks(window, kinds); });
    driver.Click(CHexPropertiesDlg::kSideN);
    Look([&](HWND window) { backOnOne = Checks(window, kinds); });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}), atOpening);
    EXPECT_EQ((std::vector<UINT>{BST_UNCHECKED, BST_UNCHECKED}), sideTwo) << "the hexes differ on side 2";
    EXPECT_EQ((std::vector<UINT>{BST_UNCHECKED, BST_CHECKED}), backOnOne);
    EXPECT_TRUE(dialog.SideChanged(1));
    // Looking at side 2 without clicking a kind does not count as a change, so the differing
    // rivers there can be left alone.
    EXPECT_FALSE(dialog.SideChanged(2));
    EXPECT_TRUE(dialog.GetHex().HasSideCode(1, editor::kMinorRiver));
    // The value 3 names no side here, unlike 1 and 2. The call answers false and puts up a message
    // box, whose reply has to be scripted before the call.
    test.ScriptMessageBox(IDOK);
    EXPECT_FALSE(dialog.SideChanged(3));
    EXPECT_EQ("Illegal direction in CHexPropertiesDlg::SideChanged", Told().back());
}

TEST_F(HexProperties, TheScenarioAppliesTheAcceptedTerrainAndAltitudeToEverySelectedHex) {
    SetHex(1000, 1, {editor::kRocky});
    scenario.SelectHex(1000, false);
    // The second call adds to the selection: hex 1000 stays selected, as the loop below expects
    // both hexes to change.
    scenario.SelectHex(1001, true);
    driver.Click(CHexPropertiesDlg::kWoods);
    Retype(CHexPropertiesDlg::kAltitude, "2");
    driver.Click(IDOK);
    // This call runs the dialog itself, so the input above must already be queued.
    scenario.EditHexProperties();
    for (int hex : {1000, 1001}) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(2, scenario.map.GetHex(hex).GetAltitude());
        EXPECT_TRUE(scenario.map.GetHex(hex).HasAttribute(editor::kWoods));
        // The chosen terrain replaces the old one: hex 1000 began rocky and ends with woods alone
        // of the two.
        EXPECT_FALSE(scenario.map.GetHex(hex).HasAttribute(editor::kRocky));
    }
    // Hex 1002 was not selected and keeps the altitude of an untouched hex, 1.
    EXPECT_EQ(1, scenario.map.GetHex(1002).GetAltitude());
}

TEST_F(HexProperties, TheSideButtonsStandAroundAPictureOfAHexUnderNorthAndItsArrowPointingRight) {
    const std::vector<int16_t> hexes{1000};
    CHexPropertiesDlg dialog(hexes, scenario.map);
    std::vector<RECT> pictures;
    RECT north{}, sides[6]{};
    std::vector<uint32_t> pixels;
    LONG width = 0;
    Look([&](HWND window) {
        RECT frame{};
        GetWindowRect(window, &frame);
        // Each box in the dialog window's pixels.
        const auto box = [&frame](HWND control) {
            // GetWindowRect answers in screen coordinates. Taking off the frame's corner gives
            // positions that match the pixels of the window surface read below.
            RECT rect{};
            GetWindowRect(control, &rect);
            return RECT{rect.left - frame.left, rect.top - frame.top, rect.right - frame.left,
                        rect.bottom - frame.top};
        };
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            // A static control that shows a bitmap answers with its handle, other controls with 0,
            // so the pictures are found without knowing their ids.
            if (SendMessage(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) pictures.push_back(box(child));
            char text[16] = {};
            GetWindowText(child, text, sizeof text);
            if (std::string(text) == "North") north = box(child);
        }
        const int ids[] = {CHexPropertiesDlg::kSideN, CHexPropertiesDlg::kSideNE, CHexPropertiesDlg::kSideSE,
                           CHexPropertiesDlg::kSideS, CHexPropertiesDlg::kSideSW, CHexPropertiesDlg::kSideNW};
        for (int i = 0; i < 6; ++i) sides[i] = box(GetDlgItem(window, ids[i]));
        // The pixels are composed while the window exists and kept row by row, which is why a
        // point is later found at y * width + x.
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
        ASSERT_TRUE(view.has_value());
        width = view->width;
        pixels.resize(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), pixels.data());
    });
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(2u, pictures.size()) << "the hex and the arrow";
    // The larger is the hex's, the other the arrow's.
    if (pictures[0].right - pictures[0].left < pictures[1].right - pictures[1].left)
        std::swap(pictures[0], pictures[1]);
    const RECT hex = pictures[0], arrow = pictures[1];
    const auto at = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
    // The corner of the hex's box lies outside the hexagon, so its colour serves as the dialog's
    // background for the comparisons below.
    const uint32_t face = at(hex.left, hex.top);

    // Right (north), lower right, lower left, left, upper left and upper right of the hex.
    const POINT middle{(hex.left + hex.right) / 2, (hex.top + hex.bottom) / 2};
    const auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    // The sides run N, NE, SE, S, SW, NW. With north turned to the right, the whole ring is turned
    // a quarter clockwise, which puts NE at the lower right and NW at the upper right.
    EXPECT_GE(sides[0].left, hex.right);
    EXPECT_LE(sides[3].right, hex.left);
    for (int i : {1, 5}) EXPECT_GT(centre(sides[i]).x, middle.x) << i;
    for (int i : {2, 4}) EXPECT_LT(centre(sides[i]).x, middle.x) << i;
    for (int i : {1, 2}) EXPECT_GT(centre(sides[i]).y, middle.y) << i;
    for (int i : {4, 5}) EXPECT_LT(centre(sides[i]).y, middle.y) << i;
    // A hex with a point at its top and its bottom: its middle drawn, the corners of its box not; its
    // top row drawn in the middle only.
    EXPECT_NE(face, at(middle.x, middle.y));
    // The right and bottom of a RECT lie just outside it, hence the 1 taken off for the last
    // column and row.
    for (const POINT corner : {POINT{hex.left, hex.top}, POINT{hex.right - 1, hex.top},
                               POINT{hex.left, hex.bottom - 1}, POINT{hex.right - 1, hex.bottom - 1}})
        EXPECT_EQ(face, at(corner.x, corner.y));
    EXPECT_NE(face, at(middle.x, hex.top + 1));
    EXPECT_NE(face, at(hex.left + 1, middle.y));

    // The arrow beside "North", above the hex, its head at the right: more of it drawn in its right
    // half than in its left.
    EXPECT_GE(arrow.left, north.right);
    // Together with the next check this asks that the arrow and the word overlap in height, not
    // that they line up exactly.
    EXPECT_LT(arrow.top, north.bottom);
    EXPECT_GT(arrow.bottom, north.top);
    EXPECT_LE(arrow.bottom, hex.top);
    int left = 0, right = 0;
    // Counts the pixels that differ from the background on either side of the middle column, which
    // itself falls to the right. With left 10 and right 21 the middle is 15: columns 10 to 14
    // count as left, 15 to 20 as right.
    for (LONG y = arrow.top; y < arrow.bottom; ++y)
        for (LONG x = arrow.left; x < arrow.right; ++x)
            if (at(x, y) != face) ++(x < (arrow.left + arrow.right) / 2 ? left : right);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, left);
}

}  // namespace

}  // namespace hexpropertiesdlgtest
