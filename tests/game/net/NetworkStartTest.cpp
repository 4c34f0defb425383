// How a network game starts on one machine: the player's name, the link that will not open, and what the
// game network component asks of the game once the battle is loaded, on the host and on a client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "game/net/VXNetComponent.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

// A link whose connection never opens.
class DeadLink : public SerialIO {
  public:
    explicit DeadLink(int* opened) : SerialIO(FRAME_MODE, "dead"), opened(opened) {}
    int16_t Open() override {
        ++*opened;
        return 0;
    }
    void Close() override {}
    int16_t Read() override { return 1; }
    void SetProtocol(int16_t) override {}
    int16_t Write(const char*, uint16_t, int16_t) override { return 1; }

  private:
    int* opened;
};

class Machine : public VXNetComponent {
  public:
    std::unique_ptr<SerialIO> MakeSessionLink(const std::string& name) override {
        madeFor = name;
        return std::make_unique<DeadLink>(&opened);
    }
    // A player leaving while the leaders are being assigned.
    void AssignLeaders(TeamInfoStruct&) override {
        if (leaveWhileChoosing) OnConnectionClosed("Mago", 8);
    }

    std::string madeFor;
    int opened = 0;
    bool leaveWhileChoosing = false;
};

class NetworkStartTest : public ::testing::Test {
  protected:
    NetworkStartTest() {
        AppInstance = GameResources;
        MainWindowHandle = driver.owner;
        machine.AttachToBus(&fixture.app);
        log.AttachToBus(&fixture.app);
    }
    ~NetworkStartTest() override {
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    void RunTasks() {
        while (fixture.app.PendingTasks() > 0) fixture.app.RunTask();
    }

    fixtures::AppFixture fixture;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    Machine machine;
    fixtures::PayloadLog log{"log", {"ShowMainDlg"}, {CLOSE_CONNECTION}};
};

TEST_F(NetworkStartTest, CancellingTheNameShowsTheMainMenuWithoutALink) {
    driver.Click(IDCANCEL);
    machine.OnStartNetworkGame();
    RunTasks();
    EXPECT_EQ(log.names, std::vector<std::string>{"ShowMainDlg"});
    EXPECT_TRUE(machine.Links().empty());
    EXPECT_EQ(machine.opened, 0);
}

TEST_F(NetworkStartTest, ALinkThatDoesNotOpenIsClosedAndTheMainMenuShown) {
    driver.Then([](HWND dialog) {
        // The name dialog offers OK only once a name is there.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    });
    driver.Type(101, "Scipio");
    driver.Click(IDOK);
    machine.OnStartNetworkGame();
    RunTasks();
    EXPECT_EQ(machine.madeFor, "Scipio");
    EXPECT_EQ(machine.opened, 1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"CLOSE_CONNECTION", "ShowMainDlg"}));
    EXPECT_TRUE(machine.Links().empty());
    EXPECT_FALSE(machine.ListensForDepartures());
}

// What the machine asks once its battle is loaded, named as the game names the messages.
class LoadedTest : public NetworkStartTest {
  protected:
    LoadedTest() {
        const std::vector<std::string> names = {"CreateGameControl",  "InitializeUnits", "RoutLevels",
                                                "OpenDisplayWindows", "BlockSaveMenu",   "BlockLeaderMenu",
                                                "GameEnded"};
        for (const std::string& name : names) ids.push_back(RegisterMessageName(name));
        ids.push_back(ENABLE_MENU_ITEM);
        ids.push_back(BEGIN_GAME);
        game.ids = ids;
        game.AttachToBus(&fixture.app);
        machine.SetPlayers("Scipio", fixtures::ListOf<std::string>({"Scipio", "Hannibal", "Mago"}),
                           fixtures::ListOf<unsigned long>({1, 7, 8}));
    }
    struct Game : Component {
        Game() : Component("game") {}
        void RegisterHandlers() override {
            for (int32_t id : ids) Subscribe(id, &Game::Handle);
        }
        static ContainerBase* Handle(void* object, int32_t id, const ContainerBase* data) {
            auto* self = static_cast<Game*>(static_cast<Component*>(object));
            std::string name = MessageNameOf(id);
            if (name.empty()) name = PredefinedMessageName(MessageIdOf(id));
            long value = -1;
            short small = -1;
            if (ExtractPayload(data, value)) name += " " + std::to_string(value);
            if (ExtractPayload(data, small)) name += " " + std::to_string(small);
            self->asked.push_back(name);
            return nullptr;
        }
        std::vector<std::string> asked;
        std::vector<int32_t> ids;
    } game;
    std::vector<int32_t> ids;
};

TEST_F(LoadedTest, TheHostCreatesTheTurnControlAndBeginsTheGameForEverybody) {
    machine.SetServer(1);
    machine.OnScenarioLoaded(TeamInfoStruct());
    RunTasks();
    EXPECT_EQ(game.asked, (std::vector<std::string>{
                              "CreateGameControl", "InitializeUnits", "RoutLevels 1", "OpenDisplayWindows 0",
                              "BlockSaveMenu 0", "BlockLeaderMenu 0", "ENABLE_MENU_ITEM", "BEGIN_GAME 0"}));
    EXPECT_EQ(machine.ChoosingLeaders(), 0);
}

TEST_F(LoadedTest, AClientFollowsTheHostsTurnControlAndWaitsForItsBeginning) {
    machine.SetServer(0);
    machine.OnScenarioLoaded(TeamInfoStruct());
    RunTasks();
    EXPECT_EQ(game.asked,
              (std::vector<std::string>{"InitializeUnits", "RoutLevels 0", "OpenDisplayWindows 0",
                                        "BlockSaveMenu 0", "BlockLeaderMenu 0", "ENABLE_MENU_ITEM"}));
}

TEST_F(LoadedTest, APlayerLeavingWhileLeadersAreAssignedStopsTheBattleBeforeItBegins) {
    machine.SetServer(1);
    machine.leaveWhileChoosing = true;
    fixture.platform.ScriptMessageBox(IDOK);
    machine.OnScenarioLoaded(TeamInfoStruct());
    RunTasks();
    // The game ends at once; nothing of the battle's opening follows.
    EXPECT_EQ(game.asked, (std::vector<std::string>{"CreateGameControl", "GameEnded 0", "InitializeUnits",
                                                    "RoutLevels 1"}));
}

}  // namespace
