// The Hex Properties dialog: the mixed state of hexes that differ, a changed side shown from the working
// hex alone, and the answer the scenario applies to every selected hex.
#include <string>
#include <vector>

#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/dialogs/DialogQuestions.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/model/MapSheets.h"

// The fixture is named as the editor's own HexProperties record is; this file's tests alone see it.
namespace hexpropertiesdlgtest {

namespace {

class HexProperties : public editortest::DialogFixture {
  protected:
    HexProperties() { scenario.map.Resize(5, 5); }

    void SetHex(int hex, int altitude, std::initializer_list<uint8_t> codes, int riverSide = 0) {
        CHex record = scenario.map.GetHex(hex);
        record.SetAltitude(static_cast<int8_t>(altitude));
        for (uint8_t code : codes) record.AddAttribute(code);
        if (riverSide != 0) record.AddSideCode(riverSide, editor::kMinorRiver);
        scenario.map.SetHex(hex, record);
    }
    static std::vector<UINT> Checks(HWND dialog, std::initializer_list<int> ids) {
        std::vector<UINT> checks;
        for (int id : ids) checks.push_back(IsDlgButtonChecked(dialog, id));
        return checks;
    }

    editortest::ScratchInstall install{false};
    DialogQuestions questions;
    CScenario scenario{questions};
};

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
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("----------", altitude);
    EXPECT_EQ(std::vector<UINT>(4, BST_UNCHECKED), attributes);
}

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
    EXPECT_FALSE(dialog.SideChanged(2));
    EXPECT_TRUE(dialog.GetHex().HasSideCode(1, editor::kMinorRiver));
    test.ScriptMessageBox(IDOK);
    EXPECT_FALSE(dialog.SideChanged(3));
    EXPECT_EQ("Illegal direction in CHexPropertiesDlg::SideChanged", Told().back());
}

TEST_F(HexProperties, TheScenarioAppliesTheAcceptedTerrainAndAltitudeToEverySelectedHex) {
    SetHex(1000, 1, {editor::kRocky});
    scenario.SelectHex(1000, false);
    scenario.SelectHex(1001, true);
    driver.Click(CHexPropertiesDlg::kWoods);
    Retype(CHexPropertiesDlg::kAltitude, "2");
    driver.Click(IDOK);
    scenario.EditHexProperties();
    for (int hex : {1000, 1001}) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(2, scenario.map.GetHex(hex).GetAltitude());
        EXPECT_TRUE(scenario.map.GetHex(hex).HasAttribute(editor::kWoods));
        EXPECT_FALSE(scenario.map.GetHex(hex).HasAttribute(editor::kRocky));
    }
    EXPECT_EQ(1, scenario.map.GetHex(1002).GetAltitude());
}

}  // namespace

}  // namespace hexpropertiesdlgtest
