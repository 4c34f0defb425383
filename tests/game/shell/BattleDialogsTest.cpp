// The shell's answers on the battle's bus: a unit's view-details opening its page with its missile column,
// and the leaders' questions answered by their dialogs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/net/EnumDialog.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/shell/BattleDialogs.h"
#include "game/shell/LeaderTurnDialogs.h"
#include "game/shell/ViewUnitDlg.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/shell/DialogApp.h"
#include "tests/game/shell/PageLaw.h"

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

// The unit's page keeps its labels and values apart and on the page, for the longest values a unit can show.
TEST_F(BattleDialogsTest, TheUnitsPageKeepsEveryLabelClearOfItsValueAndInsideThePage) {
    doubles::UnitOptions plain;
    plain.name = "Triarii";
    doubles::UnitOptions largest = plain;
    largest.tq = largest.size = 65535;
    largest.allowance = 32768;
    largest.hits = 65535;
    doubles::StubCombat infantry(plain), routing(largest);
    routing.SetRouting(1);
    routing.SetUsedThisTurn(1);
    doubles::StubMissileUnit javelins(largest, MISSILE_JAVELIN, 65535, 65535);
    javelins.SetMissileSupply(65535);
    doubles::StubMissileUnit slingers(plain, MISSILE_SLING, 4, 10);
    int opened = 0, looked = 0;
    for (Combat* unit : std::initializer_list<Combat*>{&infantry, &routing, &javelins, &slingers}) {
        driver.Then([&, unit](HWND window) {
            ++looked;
            const Dialog* page = Dialog::FromWindow(window);
            ASSERT_NE(page, nullptr);
            const shell::PageText text(page->GetWingDC(), shell::PageText::Face::kBold);
            const std::vector<shell::PlacedText> texts = ViewUnitDlg::Texts(*unit, text, page->GetWidth());
            EXPECT_EQ(texts.size(), 24u);
            shelltest::ExpectTextsFitThePage(texts, page->GetWidth(), text.LineHeight(), unit->Name());
        });
        driver.Click(IDOK);
        unit->AttachToBus(&battle);
        EXPECT_EQ(unit->ViewDetails(), 0);
        unit->DetachFromBus();
        ++opened;
    }
    EXPECT_EQ(looked, opened) << "a page did not open";
}

// The unit's page titles it in the game's chiselled capitals, spaces and all, within the page: a name too
// wide for one line takes two, broken at a blank. With its spaces, "Orlathian Cohort Veteran" ran off both
// sides of the page.
TEST(UnitTitle, ANameTooWideForThePageTakesTwoLinesEachInsideIt) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    AllCapsFont font("Chiseled Text");
    ASSERT_GT(font.TextWidth("A B"), font.TextWidth("AB") + 3) << "the title's font has its space";
    constexpr int kRoom = 347;
    EXPECT_EQ(ViewUnitDlg::TitleLines(font, "Velites", kRoom), std::vector<std::string>{"Velites"});
    for (const std::string name : {"Orlathian Cohort Veteran", "Macedonian Light Cavalry (Javelin)"}) {
        const std::vector<std::string> lines = ViewUnitDlg::TitleLines(font, name, kRoom);
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0] + " " + lines[1], name);
        for (const std::string& line : lines) EXPECT_LE(font.TextWidth(line), kRoom) << line;
    }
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

    // The choice of a new owner for a departed player's leader answers the index of the player chosen.
    const EnumDialogRequest owners("Choose New Owner for Labienus",
                                   List<std::string>().AppendChained("Scipio").AppendChained("Crassus"));
    driver.Then([&](HWND window) { title = Caption(window); });
    driver.Pick(EnumDialog::kList, 1);
    driver.Click(IDOK);
    EXPECT_EQ(sender.Query(msg::EnumDialog, owners), 1);
    EXPECT_EQ(title, "Choose New Owner for Labienus");
    driver.Click(IDCANCEL);
    EXPECT_EQ(sender.Query(msg::EnumDialog, owners), -1) << "cancelled";
}

// The battle's leaders as the battle holds them: deleted, and the list emptied, when the battle closes.
class BattleDialogsLeaders : public Component {
  public:
    BattleDialogsLeaders() : Component("leaders") {}
    ~BattleDialogsLeaders() override { OnCloseGame(); }
    void RegisterHandlers() override { Subscribe<&BattleDialogsLeaders::OnCloseGame>(msg::CloseGame); }
    void Add(const std::string& name, int16_t hex) {
        doubles::UnitOptions options;
        options.name = name;
        options.hex = hex;
        list.Append(new doubles::FakeLeader(options));
    }
    void OnCloseGame() {
        for (Leader* leader : list) delete leader;
        list.Clear();
    }

    List<Leader*> list;
};

// A battle closed while its elite-initiative question stands, as when a peer leaves meanwhile, takes the
// question with it: the dialog ends unanswered, and what the player would have done after it is not done.
TEST_F(BattleDialogsTest, TheEliteInitiativeQuestionEndsUnansweredWhenItsBattleCloses) {
    BattleDialogsLeaders leaders;
    leaders.Add("Caesar", 1204);
    leaders.Add("Labienus", 1510);
    leaders.AttachToBus(&battle);
    bool closed = false;
    driver.Then([&](HWND) {
        sender.Post(msg::CloseGame);
        closed = true;
    });
    driver.Pick(EliteInitiativeDlg::kList, 1);
    driver.Click(IDOK);
    const std::string chosen = dialogs.RunEliteInitiativeDialog(battle, leaders.list);
    leaders.DetachFromBus();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(leaders.list.IsEmpty()) << "the close did not reach the battle";
    EXPECT_EQ(chosen, "") << "the question of a closed battle stayed open and was answered";
}

}  // namespace

// Every other question of a leader's turn ends unanswered too when its battle closes while it stands (one
// that stayed open would wait for a step the driver was not given).
TEST_F(BattleDialogsTest, EveryLeadersQuestionEndsUnansweredWhenItsBattleCloses) {
    LeaderOrderRequest request;
    request.table.Append(LeaderUnitInfo("Scipio", "", 1, NATION_ROMAN, 0, nullptr));
    request.done.Append(0);
    const std::pair<const char*, std::function<bool()>> questions[] = {
        {"group command",
         [&] {
             return sender.Query(msg::GroupCommandConfirm, std::string("Line Extension")).value_or(-1) == 1;
         }},
        {"elite initiative",
         [&] {
             return sender.DirectQuery(msg::EliteInitiativeDialog, std::string("Hannibal")).value_or(-1) == 1;
         }},
        {"next leader", [&] { return sender.Query(msg::LeaderCheatDlg, request).has_value(); }},
        {"new owner",
         [&] {
             return sender
                        .Query(msg::EnumDialog,
                               EnumDialogRequest("Choose", List<std::string>().AppendChained("Ann")))
                        .value_or(-1) >= 0;
         }},
    };
    for (const auto& [name, ask] : questions) {
        bool closed = false;
        driver.Then([&](HWND) {
            sender.Post(msg::CloseGame);
            closed = true;
        });
        EXPECT_FALSE(ask()) << "the " << name << " question of a closed battle was answered";
        EXPECT_TRUE(closed) << name;
    }
}
