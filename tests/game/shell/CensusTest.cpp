// The census of what the application holds sees each kind of thing a flow can leave behind, by name; a
// flow's wait for one answer is made once and ends with the answer or with the flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "game/shell/Census.h"
#include "game/shell/FlowWaits.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/win32.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// A component of the test's own that waits for one answer at a time.
class Asker : public Component {
  public:
    Asker() : Component("asker") {}
    void RegisterHandlers() override {}
    void OnAnswer() {
        if (waits.Take<&Asker::OnAnswer>(msg::ShowMainDlg)) ++answers;
    }
    static ContainerBase* Tick(void*, int32_t, const ContainerBase*) { return nullptr; }

    FlowWaits waits{*this};
    int answers = 0;
};

using CensusTest = shelltest::DialogApp;

TEST_F(CensusTest, EachThingLeftBehindIsCountedByName) {
    Asker asker;
    asker.AttachToBus(&*app);
    const shell::Census before = shell::TakeCensus(*app);
    EXPECT_EQ(before.count("component " + app->Name() + " / asker"), 1u);

    asker.Subscribe(msg::ShowMainDlg.Id(), &BusEntry<&Asker::OnAnswer>);
    AddTimerCallback(static_cast<Component*>(&asker), &Asker::Tick, 4);
    HWND window =
        CreateWindow("Static", "left open", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const int statics = before.count("window Static") != 0 ? before.at("window Static") : 0;
    const std::vector<std::string> left = shell::CensusDifference(before, shell::TakeCensus(*app));
    EXPECT_EQ(left, (std::vector<std::string>{
                        "periodic asker: 0 -> 1",
                        "subscription " + app->Name() + " / asker / ShowMainDlg: 0 -> 1", "timer: 0 -> 1",
                        "window Static: " + std::to_string(statics) + " -> " + std::to_string(statics + 1)}))
        << "a subscription, a periodic callback with the timer behind it, and a window";

    DestroyWindow(window);
    RemoveTimerCallback(static_cast<Component*>(&asker), &Asker::Tick);
    asker.Unsubscribe(msg::ShowMainDlg.Id(), &BusEntry<&Asker::OnAnswer>);
    asker.DetachFromBus();
    const std::vector<std::string> gone = shell::CensusDifference(before, shell::TakeCensus(*app));
    EXPECT_EQ(gone, (std::vector<std::string>{"component " + app->Name() + " / asker: 1 -> 0"}));
}

TEST_F(CensusTest, AWaitIsMadeOnceAndEndsWithItsAnswerOrWithTheFlow) {
    Asker asker;
    asker.AttachToBus(&*app);
    fixtures::Sender sender;
    sender.AttachToBus(&*app);
    const shell::Census before = shell::TakeCensus(*app);

    // Asked twice, answered once: the answer is taken once and nothing waits after it.
    asker.waits.Await<&Asker::OnAnswer>(msg::ShowMainDlg);
    asker.waits.Await<&Asker::OnAnswer>(msg::ShowMainDlg);
    sender.Post(msg::ShowMainDlg);
    app->RunAllTasks();
    EXPECT_EQ(asker.answers, 1);
    EXPECT_EQ(asker.waits.Count(), 0u);
    EXPECT_TRUE(shell::CensusDifference(before, shell::TakeCensus(*app)).empty());

    // A flow that ends unanswered ends its wait: a late answer finds nobody.
    asker.waits.Await<&Asker::OnAnswer>(msg::ShowMainDlg);
    asker.waits.EndAll();
    sender.Post(msg::ShowMainDlg);
    app->RunAllTasks();
    EXPECT_EQ(asker.answers, 1);
    EXPECT_TRUE(shell::CensusDifference(before, shell::TakeCensus(*app)).empty());
    sender.DetachFromBus();
    asker.DetachFromBus();
}

}  // namespace
