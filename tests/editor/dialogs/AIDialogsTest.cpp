// The A/I Order and A/I Plan dialogs: the plan's lines, an order changed through its dialog and kept
// only by the plan's OK, and the order dialog's checks of duration and target hex.
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/CAIOrderDlg.h"
#include "editor/dialogs/CAIPlanDlg.h"
#include "editor/document/CScenario.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// Runs the plan and order dialogs against a scenario whose active group has a first order of two
// turns of defence and default orders after it. Steps are queued on the driver and carried out
// inside DoModal, so they must be queued before it and in the order they are to happen, also where
// the order dialog opens on top of the plan. An accepted order returns to its line in the plan,
// and the plan's OK writes it to the group.
constexpr uint32_t kDefend = 1;
constexpr uint32_t kMove = 2;
constexpr uint32_t kAttack = 3;
// Rows of the sorted order list.
constexpr int kRowDefend = 2;
constexpr int kRowMove = 3;

// An order without a target keeps hex 0, the value the order dialog also gives to an order that is
// not a move.
CAIOrder Order(uint32_t kind, uint16_t duration, uint16_t target = 0) {
    CAIOrder order;
    order.kind = kind;
    order.duration = duration;
    order.targetHex = target;
    return order;
}

TEST(AIPlanLines, EachOrderShowsItsKindDurationAndForAMoveItsHex) {
    // The index counts from 0 and the line from 1. A target given to an order other than a move is
    // left out of the text, as the next check shows.
    EXPECT_EQ("1 - Group Move for 3 turn(s) towards hex 1012",
              CAIPlanDlg::OrderLine(0, Order(kMove, 3, 1012)));
    EXPECT_EQ("1 - Group Defend for 2 turn(s)", CAIPlanDlg::OrderLine(0, Order(kDefend, 2, 1012)));
    // An order of 0 turns reads as default behaviour even with the kind set to attack; a kind
    // without a name, such as 9, is shown by its number.
    EXPECT_EQ("7 - Default Behavior", CAIPlanDlg::OrderLine(6, Order(kAttack, 0)));
    EXPECT_EQ("20 - Order 9 for 1 turn(s)", CAIPlanDlg::OrderLine(19, Order(9, 1)));
}

class AIDialogs : public editortest::DialogFixture {
  protected:
    AIDialogs() {
        // Five columns of fifteen rows: the hexes run from 1000 to 1014 in the first column and
        // from 1400 to 1414 in the last.
        scenario.map.Resize(5, 15);
        leader.name = "Caesar";
        auto group = std::make_unique<CGroup>(0, "Caesar");
        group->leader = &leader;
        group->orders[0] = Order(kDefend, 2);
        // The pointer is taken before the group is moved into the list, since `group` is null
        // after the move.
        scenario.activeGroup = group.get();
        scenario.groups.push_back(std::move(group));
    }

    // Double-clicks the plan's row.
    void DoubleClickRow(int row) {
        driver.Pick(CAIPlanDlg::kOrders, row);
        Look([](HWND dialog) {
            HWND list = GetDlgItem(dialog, CAIPlanDlg::kOrders);
            const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            POINT point{4, 1 * height + height / 2};
            ClientToScreen(list, &point);
            platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
            platform::SendMouseInput(WM_LBUTTONUP, point, 0);
        });
    }
    // Makes the second order a move of 3 turns towards 1012 in the order dialog and leaves it with `end`.
    void EditSecondOrder(int end) {
        DoubleClickRow(1);
        // Group Move is picked before the typing because the target box is enabled for that order
        // alone among those tried here.
        driver.Pick(CAIOrderDlg::kOrderList, kRowMove);
        Retype(CAIOrderDlg::kTargetHex, "1012");
        Retype(CAIOrderDlg::kDuration, "3");
        // This closes the order dialog; the plan is still open behind it and needs a click of its
        // own.
        driver.Click(end);
    }
    static std::string Row(HWND dialog, int row) {
        char text[128] = {};
        SendDlgItemMessage(dialog, CAIPlanDlg::kOrders, LB_GETTEXT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(text));
        return text;
    }

    editortest::ScratchInstall install{false};
    editortest::Unasked questions;
    CScenario scenario{questions};
    CLeader leader;
};

TEST_F(AIDialogs, ThePlanListsTheActiveGroupsOrdersAndKeepsAnEditedOrderOnlyOnOK) {
    // Cancel has to come first: it leaves the group as it was, so the second pass finds the same
    // opening lines. After an OK the second line would already be the move.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        CAIPlanDlg plan;
        plan.SetDocument(&scenario);
        std::vector<std::string> before, after;
        Look([&](HWND dialog) {
            EXPECT_EQ("A/I Plan for Caesar", WindowTitle(dialog));
            EXPECT_EQ(20, SendDlgItemMessage(dialog, CAIPlanDlg::kOrders, LB_GETCOUNT, 0, 0));
            before = {Row(dialog, 0), Row(dialog, 1), Row(dialog, 19)};
        });
        EditSecondOrder(IDOK);
        // Read while the plan is still open, so the edited line is expected in the pass that is
        // then cancelled too.
        Look([&](HWND dialog) { after = {Row(dialog, 0), Row(dialog, 1)}; });
        driver.Click(end);
        EXPECT_EQ(end, plan.DoModal());
        EXPECT_EQ((std::vector<std::string>{"1 - Group Defend for 2 turn(s)", "2 - Default Behavior",
                                            "20 - Default Behavior"}),
                  before);
        EXPECT_EQ((std::vector<std::string>{"1 - Group Defend for 2 turn(s)",
                                            "2 - Group Move for 3 turn(s) towards hex 1012"}),
                  after);
        const CAIOrder& kept = scenario.activeGroup->orders[1];
        EXPECT_EQ(end == IDOK ? Order(kMove, 3, 1012) : CAIOrder{}, kept);
    }
}

TEST_F(AIDialogs, CancelInTheOrderDialogChangesNothing) {
    CAIPlanDlg plan;
    plan.SetDocument(&scenario);
    // The plan's OK follows the cancelled order dialog, so the order stays at its default because
    // the edit was dropped and not because the plan was.
    EditSecondOrder(IDCANCEL);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, plan.DoModal());
    EXPECT_EQ(CAIOrder{}, scenario.activeGroup->orders[1]);
}

TEST_F(AIDialogs, WithoutAnActiveGroupThePlanClosesAtOnce) {
    scenario.activeGroup = nullptr;
    CAIPlanDlg plan;
    plan.SetDocument(&scenario);
    // No step is queued, so the dialog has to end by itself.
    EXPECT_EQ(IDCANCEL, plan.DoModal());
}

// One run of the order dialog: the order picked, what is typed, and the message expected in
// return.
struct OrderCase {
    const char* name;
    int row;
    const char* target;  // typed only into an enabled box
    const char* duration;
    const char* complaint;  // null: accepted
};

TEST_F(AIDialogs, TheOrderDialogChecksTheDurationAndAMovesTargetHex) {
    // Durations are tried on both sides of the range 1 to 50 and at its upper end. 1015 lies one
    // past the last row of its column, 999 one before the first hex, and 1414 is the map's last
    // hex.
    const OrderCase cases[] = {
        {"duration 0", kRowDefend, nullptr, "0", "Duration must be between 1 and 50."},
        {"duration 51", kRowDefend, nullptr, "51", "Duration must be between 1 and 50."},
        {"duration 50", kRowDefend, nullptr, "50", nullptr},
        {"a move off the map", kRowMove, "1015", "3", "Hex Number is invalid."},
        {"a move before the first hex", kRowMove, "999", "3", "Hex Number is invalid."},
        {"a move on the map", kRowMove, "1414", "3", nullptr},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order at the start differs from what the cases enter, so a refused entry that leaked
        // into the result would be seen.
        CAIOrderDlg dialog(Order(kAttack, 1));
        dialog.SetDocument(&scenario);
        driver.Pick(CAIOrderDlg::kOrderList, c.row);
        if (c.target != nullptr) Retype(CAIOrderDlg::kTargetHex, c.target);
        Retype(CAIOrderDlg::kDuration, c.duration);
        // The record of message boxes grows over all the cases, so each case counts from where it
        // began.
        const std::size_t told = test.MessageBoxes().size();
        if (c.complaint != nullptr) {
            test.ScriptMessageBox(IDOK);
            driver.Click(IDOK);
            // After the complaint the dialog stays open, and without this key nothing would end
            // it.
            driver.Key(VK_ESCAPE);
            EXPECT_EQ(IDCANCEL, dialog.DoModal());
            ASSERT_EQ(told + 1, test.MessageBoxes().size());
            EXPECT_EQ(c.complaint, test.MessageBoxes().back().text);
            EXPECT_EQ("VXLR vxedit", test.MessageBoxes().back().caption);
            EXPECT_EQ(Order(kAttack, 1), dialog.GetOrder());
        } else {
            driver.Click(IDOK);
            EXPECT_EQ(IDOK, dialog.DoModal());
            EXPECT_EQ(told, test.MessageBoxes().size());
            EXPECT_EQ(static_cast<uint16_t>(std::stoi(c.duration)), dialog.GetOrder().duration);
            EXPECT_EQ(c.target != nullptr ? std::stoi(c.target) : 0, dialog.GetOrder().targetHex);
        }
    }
}

TEST_F(AIDialogs, LeavingGroupMoveDisablesTheTargetAndShowsZero) {
    CAIOrderDlg dialog(Order(kMove, 4, 1012));
    dialog.SetDocument(&scenario);
    // Both flags start at the opposite of what is expected, so a step that did not run fails the
    // test.
    bool enabledAtOpening = false, enabledAfter = true;
    std::string shown;
    Look([&](HWND window) {
        enabledAtOpening = IsWindowEnabled(GetDlgItem(window, CAIOrderDlg::kTargetHex)) != FALSE;
        EXPECT_EQ("1012", Text(window, CAIOrderDlg::kTargetHex));
        EXPECT_EQ("4", Text(window, CAIOrderDlg::kDuration));
    });
    driver.Pick(CAIOrderDlg::kOrderList, kRowDefend);
    Look([&](HWND window) {
        enabledAfter = IsWindowEnabled(GetDlgItem(window, CAIOrderDlg::kTargetHex)) != FALSE;
        shown = Text(window, CAIOrderDlg::kTargetHex);
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(enabledAtOpening);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ("0", shown);
    // The duration of 4 outlives the change of order, while the target goes from 1012 to 0.
    EXPECT_EQ(Order(kDefend, 4, 0), dialog.GetOrder());
}

}  // namespace
