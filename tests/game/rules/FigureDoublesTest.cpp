// The presentation's stand-ins of the rules tests: the figures end every command with its follow-up on a
// later task, in the order the test releases them, and the map window answers from its view or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/ModelMessages.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/rules/FigureDoubles.h"

namespace {

// The figures and the map window share one asynchronous bus with a log, without a loaded battle.
class FigureDoubles : public testing::Test {
  protected:
    // The bus joins the application first, then the others join the bus; the teardown goes in
    // reverse.
    void SetUp() override {
        bus.AttachToBus(&fixture.app);
        figures.AttachToBus(&bus);
        window.AttachToBus(&bus);
        log.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }
    void TearDown() override {
        sender.DetachFromBus();
        log.DetachFromBus();
        window.DetachFromBus();
        figures.DetachFromBus();
        bus.DetachFromBus();
    }
    // `message` picks the subscription that delivers the command, while the command id inside is
    // the same for both. `echo` is the second payload, which the follow-up brings back, so a test
    // can tell whose answer it hears.
    void Command(const Message<LogicalCommandInfo>& message, short unit, short echo) {
        sender.Post(message, LogicalCommandInfo(static_cast<uint16_t>(unit), nullptr, 0, msg::UnitCombat.Id(),
                                                msg::RoutingDone.Id(), new Container<short>(echo)));
    }

    fixtures::AppFixture fixture;
    fixtures::AsyncBattleBus bus;
    fixtures::EchoingFigures figures;
    fixtures::MapWindowDouble window;
    fixtures::PayloadLog log{"log", {"UnitCombat", "RoutingDone"}, {LOGICAL_COMMAND}};
    fixtures::Sender sender;
};

TEST_F(FigureDoubles, FiguresAnswerEachCommandWithItsFollowUpOnALaterTask) {
    // Both commands are queued before any task runs, yet each is logged directly ahead of its own
    // follow-up.
    Command(msg::UnitCombat, 0, -1);
    Command(msg::LogicalCommand, 4, 4);
    fixture.app.RunAllTasks();
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"UnitCombat", "RoutingDone", "LOGICAL_COMMAND", "RoutingDone"}));
    EXPECT_EQ(log.All<short>("RoutingDone"), (std::vector<short>{-1, 4}));
}

TEST_F(FigureDoubles, HeldCommandsEndInTheOrderReleased) {
    figures.hold = true;
    Command(msg::UnitCombat, 0, -1);
    Command(msg::UnitCombat, 0, -2);
    fixture.app.RunAllTasks();
    EXPECT_TRUE(log.All<short>("RoutingDone").empty());
    // Index 1 is the second command, so -2 comes first. ReleaseAll then passes over it as already
    // answered and ends only index 0, giving -1.
    figures.Release(1);
    figures.ReleaseAll();
    fixture.app.RunAllTasks();
    EXPECT_EQ(log.All<short>("RoutingDone"), (std::vector<short>{-2, -1}));
}

TEST_F(FigureDoubles, TheMapWindowAnswersFromItsViewOrNotAtAll) {
    const WillCombatFitStruct corners(109, 101, 509, 501);  // five columns, nine rows
    // With no view set the window returns nothing, which the query reports as no value rather than
    // 0.
    EXPECT_FALSE(sender.Query(msg::WillCombatFit, corners).has_value());
    window.view = fixtures::MapWindowDouble::View{5, 9};
    // The columns run from 1 to 5 and the rows from 1 to 9. The differences, 4 and 8, are below 5
    // and 9, so it fits; with 8 rows, 8 is not below 8 and the answer is 0.
    EXPECT_EQ(sender.Query(msg::WillCombatFit, corners), std::optional<short>(1));
    window.view = fixtures::MapWindowDouble::View{5, 8};
    EXPECT_EQ(sender.Query(msg::WillCombatFit, corners), std::optional<short>(0));
    // The unanswered question counts too, as it is recorded before the view is looked at.
    EXPECT_EQ(window.asked.size(), 3u);
}

}  // namespace
