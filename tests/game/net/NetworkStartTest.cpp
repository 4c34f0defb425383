// How a network game starts on one machine: the player's name, the link that will not open, and what the
// game network component asks of the game once the battle is loaded, on the host and on a client.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/net/NetMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/ResourceIds.h"
#include "game/net/VXNetChat.h"
#include "game/net/VXNetComponent.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/DialogEvent.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/ImageFiles.h"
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

class StartingMachine : public VXNetComponent {
  public:
    std::unique_ptr<SerialIO> MakeSessionLink(const std::string& name) override {
        madeFor = name;
        return std::make_unique<DeadLink>(&opened);
    }
    void SetName(const std::string& name) { playerName = name; }

    std::string madeFor;
    int opened = 0;
    // What the lobby ends with, and whether the leaders are assigned through the dialog or only counted.
    int16_t lobbyResult = 0;
    bool assignThroughDialog = true;
    int assigned = 0;

    // The lobby itself, run as the game runs it, for a test that plays in it.
    std::function<int16_t(VXConnectNetDlg&)> lobbyPlay;
    int16_t RunRealLobby(VXConnectNetDlg& lobby) { return VXNetComponent::RunLobby(lobby); }

  protected:
    int16_t RunLobby(VXConnectNetDlg& lobby) override { return lobbyPlay ? lobbyPlay(lobby) : lobbyResult; }
    void AssignLeaders(TeamInfoStruct& team) override {
        ++assigned;
        if (assignThroughDialog) VXNetComponent::AssignLeaders(team);
    }
};

class NetworkStartTest : public ::testing::Test {
  protected:
    NetworkStartTest() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        MainWindowHandle = driver.owner;
        machine.AttachToBus(&fixture.app);
        log.AttachToBus(&fixture.app);
    }
    ~NetworkStartTest() override {
        fixture.app.SetPalette(nullptr);
        std::filesystem::remove_all(folder);
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    void RunTasks() {
        while (fixture.app.PendingTasks() > 0) fixture.app.RunTask();
    }

    // The application's data folder holds the art of the dialogs and the chat.
    const std::string folder = [] {
        std::string made = fixtures::TestFolder("vx-network-start");
        fixtures::WriteDialogArt(made, {"Intro", "Chat"});
        return made;
    }();
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    StartingMachine machine;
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

// What the machine asks once its battle is loaded, named as the game names the messages, and what its
// chat and its leader assignment show. Scipio hosts, Hannibal and Mago join.
class LoadedTest : public NetworkStartTest {
  protected:
    LoadedTest() {
        for (const char* name : {"CreateGameControl", "InitializeUnits", "RoutLevels", "OpenDisplayWindows",
                                 "BlockSaveMenu", "BlockLeaderMenu", "GameEnded", "LoadGame"})
            game.ids.push_back(RegisterMessageName(name));
        for (int32_t id : {ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM, BEGIN_GAME})
            game.ids.push_back(id);
        game.AttachToBus(&fixture.app);
        sender.AttachToBus(&fixture.app);
        machine.SetPlayers("Scipio", fixtures::ListOf<std::string>({"Scipio", "Hannibal", "Mago"}),
                           fixtures::ListOf<unsigned long>({1, 7, 8}));
    }
    ~LoadedTest() override {
        // The game closes as the shell closes it; the chat window goes with it.
        static_cast<void>(sender.Query(msg::CloseGame));
        EXPECT_EQ(machine.Chat(), nullptr);
    }
    // The battle of the test: two leaders a side, the first side Roman, the second Carthaginian.
    static TeamInfoStruct Team() {
        return TeamInfoStruct(NATION_ROMAN, "Romans", fixtures::ListOf<std::string>({"Varro", "Paullus"}),
                              NATION_CARTHAGINIAN, "Carthaginians",
                              fixtures::ListOf<std::string>({"Barca", "Maharbal (cavalry)"}));
    }
    // Makes the machine's game one resumed from a saved game holding `pairs`.
    void Resume(const List<LeaderInfo>& pairs) {
        SuperString block(SuperString::kDefaultSizeLimit);
        VXNetComponent::WriteBlock(block, NetworkBlock{9, "Cannae.scn", 3, "Scipio", pairs});
        const std::string path = folder + "resumed.sav";
        std::ofstream(path, std::ios::binary)
            << std::string(16, '\0') << std::string("\x14\0\0\0", 4) << block.Bytes();
        std::string error;
        ASSERT_TRUE(machine.ReadSavedBlock(path, error)) << error;
    }
    static std::string Joined(const List<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
        return text;
    }
    static std::vector<std::string> Pairs(const List<LeaderInfo>& pairs) {
        std::vector<std::string> texts;
        for (const LeaderInfo& pair : pairs) texts.push_back(pair.leader + ":" + pair.player);
        return texts;
    }

    // Every message with its payload: numbers, a menu command, the leaders of each side. On "GameEnded" it
    // closes the game as the shell does.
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
            BusMessage command;
            TeamInfoStruct team;
            if (ExtractPayload(data, value)) name += " " + std::to_string(value);
            if (ExtractPayload(data, small)) name += " " + std::to_string(small);
            if (ExtractPayload(data, command)) name += " " + std::to_string(command.Id());
            if (ExtractPayload(data, team))
                name += " " + Joined(team.firstLeaders) + "/" + Joined(team.secondLeaders);
            self->asked.push_back(name);
            if (name.starts_with("GameEnded")) static_cast<void>(self->Query(msg::CloseGame));
            return nullptr;
        }
        std::vector<std::string> asked;
        std::vector<int32_t> ids;
    } game;
    fixtures::Sender sender;
};

TEST_F(LoadedTest, TheHostAssignsTheLeadersInItsChatsCompanyAndBeginsTheGameForEverybody) {
    machine.SetServer(1);
    machine.SetName("Scipio");
    bool chatShown = false, okOffered = true;
    driver.Then([&](HWND dialog) {
        // The chat is open beside the dialog with every player; OK waits for a leader given away.
        const VXNetChat* chat = machine.Chat();
        chatShown = chat && chat->IsActive() && chat->IsVisible() && chat->IndexOfName("Mago") == 2;
        okOffered = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    });
    driver.Pick(321, 1);  // Barca to Hannibal
    driver.Pick(302, 2);  // Paullus to Mago
    driver.Click(IDOK);
    machine.OnScenarioLoaded(Team());
    RunTasks();
    EXPECT_TRUE(chatShown);
    EXPECT_FALSE(okOffered);
    // The chat shows itself and its command; the units are those of the host's own leaders.
    EXPECT_EQ(game.asked,
              (std::vector<std::string>{"CreateGameControl", "CHECK_MENU_ITEM 241", "ENABLE_MENU_ITEM 241",
                                        "InitializeUnits Varro/Maharbal (cavalry)", "RoutLevels 1",
                                        "OpenDisplayWindows 0", "BlockSaveMenu 0", "BlockLeaderMenu 0",
                                        "ENABLE_MENU_ITEM 241", "CHECK_MENU_ITEM 241", "BEGIN_GAME 0"}));
    EXPECT_EQ(Pairs(machine.LeaderAssignments()),
              (std::vector<std::string>{"Varro:Scipio", "Paullus:Mago", "Barca:Hannibal",
                                        "Maharbal (cavalry):Scipio"}));
    EXPECT_EQ(machine.ChoosingLeaders(), 0);
    // The chat took the assignment; the host, leading on both sides, counts with the second.
    const VXNetChat* chat = machine.Chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->PlayerColour(1), NATION_CARTHAGINIAN) << "Hannibal leads a Carthaginian";
    EXPECT_EQ(chat->PlayerColour(2), NATION_ROMAN) << "Mago leads a Roman";

    // The close ends the chat and takes its command from the menu.
    game.asked.clear();
    static_cast<void>(sender.Query(msg::CloseGame));
    RunTasks();
    EXPECT_EQ(machine.Chat(), nullptr);
    EXPECT_EQ(game.asked, std::vector<std::string>{"DISABLE_MENU_ITEM 241"});
}

TEST_F(LoadedTest, AClientTakesTheHostsChoicesAndWaitsForItsBeginning) {
    machine.SetServer(0);
    machine.SetName("Hannibal");
    // The host's moves as the link delivers them: Barca to Hannibal, then OK.
    driver.Then([&](HWND) { sender.Post(msg::DialogEventMessage, DialogEvent(321, 0, 1)); });
    driver.Then([&](HWND) { sender.Post(msg::DialogEventMessage, DialogEvent(IDOK, 4, 1)); });
    machine.OnScenarioLoaded(Team());
    RunTasks();
    EXPECT_EQ(game.asked, (std::vector<std::string>{
                              "CHECK_MENU_ITEM 241", "ENABLE_MENU_ITEM 241", "InitializeUnits /Barca",
                              "RoutLevels 0", "OpenDisplayWindows 0", "BlockSaveMenu 0", "BlockLeaderMenu 0",
                              "ENABLE_MENU_ITEM 241", "CHECK_MENU_ITEM 241"}));
    EXPECT_EQ(Pairs(machine.LeaderAssignments()),
              (std::vector<std::string>{"Varro:Scipio", "Paullus:Scipio", "Barca:Hannibal",
                                        "Maharbal (cavalry):Scipio"}));
}

TEST_F(LoadedTest, AResumedGameReadsItsBlocksAndAssignsTheLeadersFromTheSavedPairs) {
    machine.SetServer(1);
    // Gisco left the game that was saved: his leader goes to the host.
    Resume(fixtures::ListOf<LeaderInfo>({{"Hannibal", "Barca"}, {"Mago", "Paullus"}, {"Gisco", "Varro"}}));
    std::vector<LRESULT> shown;
    bool okOffered = false;
    driver.Then([&](HWND dialog) {
        for (int id : {301, 302, 321, 322})
            shown.push_back(SendMessage(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
        okOffered = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    });
    driver.Click(IDOK);
    machine.OnScenarioLoaded(Team());
    RunTasks();
    EXPECT_EQ(shown, (std::vector<LRESULT>{0, 2, 1, 0})) << "Scipio, Mago, Hannibal, Scipio";
    EXPECT_TRUE(okOffered);
    // No rout levels are asked again; the game begins as a resumed one.
    EXPECT_EQ(game.asked,
              (std::vector<std::string>{"CreateGameControl", "CHECK_MENU_ITEM 241", "ENABLE_MENU_ITEM 241",
                                        "LoadGame", "InitializeUnits Varro/Maharbal (cavalry)",
                                        "OpenDisplayWindows 1", "BlockSaveMenu 0", "BlockLeaderMenu 0",
                                        "ENABLE_MENU_ITEM 241", "CHECK_MENU_ITEM 241", "BEGIN_GAME 1"}));
    EXPECT_EQ(Pairs(machine.LeaderAssignments()),
              (std::vector<std::string>{"Varro:Scipio", "Paullus:Mago", "Barca:Hannibal",
                                        "Maharbal (cavalry):Scipio"}));
}

TEST_F(LoadedTest, APlayerLeavingWhileLeadersAreAssignedStopsTheBattleBeforeItBegins) {
    machine.SetServer(1);
    machine.SetName("Scipio");
    fixture.platform.ScriptMessageBox(IDOK);
    driver.Then([&](HWND) { machine.OnConnectionClosed("", 8); });
    machine.OnScenarioLoaded(Team());
    RunTasks();
    // The game ends and closes at once, its chat with it; nothing of the battle is set up after that.
    EXPECT_EQ(game.asked,
              (std::vector<std::string>{"CreateGameControl", "CHECK_MENU_ITEM 241", "ENABLE_MENU_ITEM 241",
                                        "GameEnded 0", "DISABLE_MENU_ITEM 241"}));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(machine.Chat(), nullptr);
    EXPECT_EQ(machine.ChoosingLeaders(), 0);

    // The next game on the same machine opens a chat of its own and starts.
    game.asked.clear();
    machine.SetPlayers("Scipio", fixtures::ListOf<std::string>({"Scipio", "Hannibal"}),
                       fixtures::ListOf<unsigned long>({1, 7}));
    driver.Pick(321, 1);
    driver.Click(IDOK);
    machine.OnScenarioLoaded(Team());
    RunTasks();
    ASSERT_NE(machine.Chat(), nullptr);
    EXPECT_EQ(machine.Chat()->IndexOfName("Mago"), -1);
    EXPECT_EQ(game.asked.back(), "BEGIN_GAME 0");
}

TEST_F(LoadedTest, ANetworkGameClosedBeforeItsScenarioLoadedLeavesNothingForTheNextBattle) {
    machine.SetServer(0);
    machine.SetName("Hannibal");
    machine.lobbyResult = 1;
    machine.assignThroughDialog = false;
    DeadLink link(&machine.opened);
    // The host started the game from the lobby: the scenario's load is asked for and the machine waits.
    ASSERT_EQ(machine.SetUpClientRelays(link), 1);
    EXPECT_FALSE(fixture.app.IsNotWaiting());
    // The scenario does not load here (its map is missing) and the shell closes the game.
    static_cast<void>(sender.Query(msg::CloseGame));
    RunTasks();
    EXPECT_TRUE(fixture.app.IsNotWaiting());

    // A battle on this machine alone loads next: the network component takes no part in it.
    game.asked.clear();
    sender.Post(msg::ScenarioLoaded, Team());
    RunTasks();
    EXPECT_EQ(machine.assigned, 0);
    EXPECT_EQ(machine.Chat(), nullptr);
    EXPECT_TRUE(game.asked.empty()) << ::testing::PrintToString(game.asked);

    // The next network game is set up once.
    ASSERT_EQ(machine.SetUpClientRelays(link), 1);
    sender.Post(msg::ScenarioLoaded, Team());
    RunTasks();
    EXPECT_EQ(machine.assigned, 1);
    EXPECT_EQ(std::count(game.asked.begin(), game.asked.end(), "OpenDisplayWindows 0"), 1);
}

// Runs a step from a task of the bus, as the game's own messages run: what the step posts waits its turn.
class InATask : public Component {
  public:
    InATask() : Component("in a task") {}
    void Run(std::function<void()> step) {
        pending = std::move(step);
        PostNamedEmpty("RunInATask");
    }
    void RegisterHandlers() override { SubscribeNamed("RunInATask", &InATask::Handle); }

  private:
    static ContainerBase* Handle(void* object, int32_t, const ContainerBase*) {
        static_cast<InATask*>(static_cast<Component*>(object))->pending();
        return nullptr;
    }
    std::function<void()> pending;
};

// A player who leaves once the lobby has started the game, before this machine has taken the lobby's
// players, leaves by the game's rules all the same, whether the departure is delivered while the lobby's
// loop ends or only after the players are taken (it was announced before this machine heard departures
// by the rules): the host without a client left, or a client whose host left, tells its player and ends
// the game, asking for no battle when it knew in time; a host that keeps a client plays on without the one
// who left.
TEST_F(LoadedTest, APlayerWhoLeavesAsTheLobbyStartsTheGameLeavesByTheGamesRules) {
    struct Case {
        const char* name;
        bool host;
        std::vector<std::pair<std::string, uint32_t>> joined;
        uint32_t departs;
        uint32_t told;  // the departure's text, or 0 when the game goes on
    };
    const std::vector<Case> cases = {
        {"the host's only client", true, {{"Hannibal", 7}}, 7, VXNetComponent::kLastClientLeftText},
        {"a client's host", false, {{"Scipio", 1}, {"Hannibal", 7}}, 1, VXNetComponent::kServerLeftText},
        {"one of the host's two clients", true, {{"Hannibal", 7}, {"Mago", 8}}, 8, 0},
    };
    InATask task;
    task.AttachToBus(&fixture.app);
    for (const Case& c : cases) {
        for (const bool inTheLobby : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (inTheLobby ? ", delivered in the lobby" : ", delivered after"));
            fixtures::PayloadLog loads{"loads", {"LoadScenario"}};
            loads.AttachToBus(&fixture.app);
            StartingMachine racing;
            racing.AttachToBus(&fixture.app);
            racing.SetServer(c.host ? 1 : 0);
            racing.SetName(c.host ? "Scipio" : "Hannibal");
            racing.lobbyPlay = [&](VXConnectNetDlg& lobby) {
                driver.Then([&](HWND) {
                    // The players the session announced, then the start.
                    if (!c.host)
                        sender.PostNamed("ConnectionEvent", Container<ConnectionEvent>(ConnectionEvent(
                                                                ConnectionEvent::SERVER_NAME, "Scipio", 0)));
                    for (const auto& [name, id] : c.joined)
                        sender.PostNamed("ConnectionEvent", Container<ConnectionEvent>(ConnectionEvent(
                                                                ConnectionEvent::LOGGED_ON, name, id)));
                    RunTasks();
                    lobby.End(1);
                    if (!inTheLobby) return;
                    sender.Post(msg::ConnectionClosed, ConnectionInfo("", c.departs));
                    RunTasks();
                });
                const int16_t started = racing.RunRealLobby(lobby);
                // Announced as the lobby's loop ends, delivered in its turn.
                if (!inTheLobby) sender.Post(msg::ConnectionClosed, ConnectionInfo("", c.departs));
                return started;
            };
            if (c.told != 0) fixture.platform.ScriptMessageBox(IDOK);
            const size_t boxes = fixture.platform.MessageBoxes().size();
            game.asked.clear();
            DeadLink link(&racing.opened);
            task.Run([&] {
                if (c.host) {
                    const std::unique_ptr<ContainerBase> started(racing.OnServerReady("Scipio"));
                } else {
                    EXPECT_EQ(racing.SetUpClientRelays(link), 1);
                }
            });
            RunTasks();
            std::vector<std::string> told;
            for (size_t i = boxes; i < fixture.platform.MessageBoxes().size(); ++i)
                told.push_back(fixture.platform.MessageBoxes()[i].text);
            if (c.told != 0) {
                EXPECT_EQ(told, std::vector<std::string>{model::LoadText(c.told)});
                EXPECT_EQ(game.asked, std::vector<std::string>{"GameEnded 0"});
                EXPECT_EQ(loads.names.size(), inTheLobby ? 0u : 1u);
                // The game closed: nothing of it is heard any more, and nothing waits for a battle.
                EXPECT_FALSE(racing.ListensForDepartures());
                EXPECT_TRUE(fixture.app.IsNotWaiting());
            } else {
                EXPECT_TRUE(told.empty());
                EXPECT_EQ(loads.names, std::vector<std::string>{"LoadScenario"});
                EXPECT_EQ(Joined(racing.PlayerNames()), "Scipio,Hannibal");
                EXPECT_EQ(racing.PlayerCount(), 2);
                EXPECT_TRUE(racing.ListensForDepartures());
                static_cast<void>(sender.Query(msg::CloseGame));
                RunTasks();
            }
        }
    }
}

}  // namespace
