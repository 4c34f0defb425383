// The shell's answers on the battle's bus: a unit's view-details opening its page with its missile column,
// and the leaders' questions answered by their dialogs.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "framework/bus/Bus.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/shell/BattleDialogs.h"
#include "game/shell/ViewUnitDlg.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/shell/DialogApp.h"

namespace {

using Column = std::array<std::string, 4>;

class BattleDialogsTest : public shelltest::DialogApp {
  protected:
    BattleDialogsTest() {
        dialogs.AttachToBus(&battle);
        sender.AttachToBus(&battle);
    }
    ~BattleDialogsTest() override {
        sender.DetachFromBus();
        dialogs.DetachFromBus();
    }
    static std::string Caption(HWND window) {
        char text[64] = {};
        GetWindowText(window, text, sizeof text);
        return text;
    }

    Bus battle{"battle"};
    BattleDialogs dialogs{nullptr};
    fixtures::Sender sender;
};

TEST_F(BattleDialogsTest, AUnitsViewDetailsShowsItsPageUntilOK) {
    doubles::UnitOptions options;
    options.name = "Triarii";
    options.hex = 1204;
    doubles::StubCombat unit(options);
    unit.AttachToBus(&battle);
    std::string caption;
    driver.Then([&](HWND page) { caption = Caption(page); });
    driver.Click(IDOK);
    EXPECT_EQ(unit.ViewDetails(), 0);
    unit.DetachFromBus();
    EXPECT_EQ(caption, "Unit Details");
}

TEST_F(BattleDialogsTest, TheMissileColumnNamesTheWeaponOrShowsNotApplicable) {
    doubles::UnitOptions options;
    doubles::StubCombat infantry(options);
    EXPECT_EQ(ViewUnitDlg::MissileColumn(infantry), (Column{"N/A", "N/A", "N/A", "N/A"}));
    doubles::StubMissileUnit slingers(options, MISSILE_SLING, 4, 10);
    slingers.SetMissileSupply(7);
    EXPECT_EQ(ViewUnitDlg::MissileColumn(slingers), (Column{"Slinger", "4", "10", "7"}));
    doubles::StubMissileUnit none(options, MISSILE_NONE, 4, 10);
    EXPECT_EQ(ViewUnitDlg::MissileColumn(none), (Column{"N/A", "N/A", "N/A", "N/A"}));
    const std::pair<int32_t, const char*> names[] = {
        {1, "Archer"},  {2, "Archer"}, {3, "Slinger"}, {4, "Javelin"}, {5, "Archer"}, {6, "Archer"},
        {7, "Javelin"}, {8, "Bolts"},  {9, "Axes"},    {0, "N/A"},     {10, "N/A"}};
    for (const auto& [type, name] : names) EXPECT_EQ(ViewUnitDlg::MissileName(type), name) << type;
}

TEST_F(BattleDialogsTest, TheLeadersQuestionsAreAnsweredByTheirDialogs) {
    std::string title;
    driver.Then([&](HWND window) { title = Caption(window); });
    driver.Click(IDCANCEL);
    EXPECT_EQ(sender.Query(msg::GroupCommandConfirm, std::string("Line Extension")).value_or(-1), 0);
    EXPECT_EQ(title, "Line Extension");

    driver.Then([&](HWND window) { title = Caption(window); });
    driver.Click(IDOK);
    EXPECT_EQ(sender.DirectQuery(msg::EliteInitiativeDialog, std::string("Hannibal")).value_or(-1), 1);
    EXPECT_EQ(title, "Hannibal's Elite Initiative");

    LeaderOrderRequest request;
    request.table.Append(LeaderUnitInfo("Scipio", "", 1, NATION_ROMAN, 0, nullptr));
    request.done.Append(0);
    driver.Click(IDCANCEL);
    EXPECT_FALSE(sender.Query(msg::LeaderCheatDlg, request).has_value()) << "cancelled";
    driver.Click(IDOK);
    EXPECT_EQ(sender.Query(msg::LeaderCheatDlg, request), LeaderOrderChoice(0, 0));
}

}  // namespace
