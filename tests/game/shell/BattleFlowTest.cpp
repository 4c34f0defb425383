// Closing and ending a battle: the question before anything is closed, the second stage outside the first
// stage's delivery, the teardown's order, and the way back to the main menu or on into the campaign; a saved
// game opened whole, or refused whole when any owner refuses its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/CampaignGame.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/SavedGame.h"
#include "game/shell/ShellMessages.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/rules/ClosingPeer.h"
#include "tests/game/shell/BoxAnswers.h"
#include "tests/game/shell/DialogApp.h"

namespace {

class BattleFlowTest : public shelltest::DialogApp {
  protected:
    BattleFlowTest() {
        app->SubscribeHandlers();
        ids = {CLOSE_CONNECTION, DISABLE_MENU_ITEM, UNCHECK_MENU_ITEM};
        ids.push_back(ENABLE_MENU_ITEM);
        for (const char* name :
             {"BlockLeaderMenu", "Command", "StopPaletteAnimation", "AllAmbientStop", "CloseGame",
              "ShowMainDlg", "StartCampaign", "LoadScenario", "StartPaletteAnimation", "OceanStart",
              "RiverStart", "MinorRiverStart", "AmbientStart"})
            ids.push_back(RegisterMessageName(name));
        recorder.emplace("rec", &trace, ids);
        recorder->AttachToBus(&*app);
        sender.AttachToBus(&*app);
    }
    ~BattleFlowTest() override {
        recorder->AttachToBus(nullptr);
        sender.AttachToBus(nullptr);
    }
    // The trace as message names and values.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& line : trace) {
            const size_t space = line.find(' ');
            const size_t slash = line.find('/');
            const size_t equals = line.find('=');
            const auto id = static_cast<MessageId>(std::stoi(line.substr(space + 1, slash - space - 1)));
            std::string name = MessageNameOf(id);
            if (name.empty()) name = std::to_string(id);
            names.push_back(name + "=" + line.substr(equals + 1));
        }
        return names;
    }
    void PostNamed(const char* name, short value) {
        sender.Post(RegisterMessageName(name), Container<short>(value));
    }

    std::vector<int32_t> ids;
    fixtures::Trace trace;
    std::optional<fixtures::Recorder> recorder;
    fixtures::Sender sender;
};

// The teardown's queries after the first stage's CLOSE_CONNECTION.
std::vector<std::string> Teardown() {
    std::vector<std::string> names{"62=BusMessage", "62=BusMessage", "BlockLeaderMenu=0"};
    for (int command : {209, 220, 221, 235, 219, 246, 213, 214, 225, 255}) {
        names.push_back("62=BusMessage");
        if (command == 219 || command == 246) names.push_back("64=BusMessage");
    }
    for (const char* name :
         {"Command=BusMessage", "StopPaletteAnimation=0", "AllAmbientStop=0", "CloseGame=0"})
        names.push_back(name);
    return names;
}

TEST_F(BattleFlowTest, CancelOfTheCloseQuestionKeepsTheBattleAndEveryConnection) {
    app->SetGameType(0);
    driver.Click(IDCANCEL);
    sender.PostEmpty(RegisterMessageName("GameClose"));
    EXPECT_TRUE(Names().empty()) << "nothing is closed before the player confirms";
    EXPECT_EQ(app->GameType(), 0);
}

TEST_F(BattleFlowTest, ConfirmedCloseTearsDownOnceAndShowsTheMainMenu) {
    app->SetGameType(0);
    driver.Click(IDOK);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    sender.PostEmpty(RegisterMessageName("GameClose"));
    std::vector<std::string> expected{"15=0"};
    for (const std::string& name : Teardown()) expected.push_back(name);
    expected.push_back("ShowMainDlg=0");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(app->GameType(), 3);
    trace.clear();
    driver.Click(IDOK);
    sender.PostEmpty(RegisterMessageName("GameClose"));
    EXPECT_TRUE(Names().empty()) << "the first stage is back; with no game, OK closes nothing";
}

TEST_F(BattleFlowTest, AnEndedBattleReturnsToTheMainMenuAndASecondEndIsIgnored) {
    app->SetGameType(0);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    PostNamed("GameEnded", 1);
    std::vector<std::string> expected{"15=0"};
    for (const std::string& name : Teardown()) expected.push_back(name);
    expected.push_back("ShowMainDlg=0");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(app->BattleResult(), 1);
    trace.clear();
    PostNamed("GameEnded", 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"15=0"});
    EXPECT_EQ(app->BattleResult(), 1);
}

TEST_F(BattleFlowTest, ACampaignBattleIsWonWhenThePlayersOrlathianArmyWonItOnEitherSide) {
    // The end's results go to the application alone; the campaign's next step is only recorded.
    app->LogicalLayer()->DetachFromBus();
    app->Unsubscribe<&VXApp::OnStartCampaign>(msg::StartCampaign);
    const struct {
        NATION first, second, winner;
        short firstWon;  // what "GameEnded" says
        short won;       // what the campaign is told
    } cases[] = {
        {NATION_DREVANIAN, NATION_ORLATHIAN, NATION_ORLATHIAN, 0, 1},
        {NATION_DREVANIAN, NATION_ORLATHIAN, NATION_DREVANIAN, 1, 0},
        {NATION_DREVANIAN, NATION_ORLATHIAN, NATION_NONE, 0, 0},
        {NATION_ORLATHIAN, NATION_DREVANIAN, NATION_ORLATHIAN, 1, 1},
        {NATION_ORLATHIAN, NATION_DREVANIAN, NATION_DREVANIAN, 0, 0},
        // A battle without the Orlathian army goes by the first side.
        {NATION_GREEK, NATION_MACEDONIAN, NATION_GREEK, 1, 1},
    };
    for (const auto& c : cases) {
        trace.clear();
        app->SetGameType(1);
        EndOfGameResults results;
        results.firstSide = c.first;
        results.secondSide = c.second;
        results.winner = c.winner;
        sender.Post(msg::EndOfGame, results);
        PostNamed("GameEnded", c.firstWon);
        ASSERT_FALSE(Names().empty());
        EXPECT_EQ(Names().back(), "StartCampaign=" + std::to_string(c.won))
            << c.first << " against " << c.second << ", won by " << c.winner;
    }
    // The results of a battle before do not count for one that ended without them.
    trace.clear();
    app->SetGameType(1);
    sender.Post(msg::EndOfGame, EndOfGameResults{});
    app->LoadScenario();
    PostNamed("GameEnded", 1);
    EXPECT_EQ(Names().back(), "StartCampaign=1");
}

TEST_F(BattleFlowTest, ASavedGameOfAnotherVersionOrDamagedIsRefusedWithItsMessageAndAMissingOneQuietly) {
    const uint32_t version = app->SaveVersion();
    data.Write(data.primary(), "other.vx", savegame::HeaderBytes({"Other", 9, "a.scn", 0}, version + 1));
    data.Write(data.primary(), "damaged.vx", savegame::HeaderBytes({"Damaged", 12, "a.scn", 0}, version));
    for (const char* file : {"other.vx", "damaged.vx"}) {
        driver.Click(IDOK);
        driver.Click(IDCANCEL);  // Exit of the main menu that comes back
        app->OpenSavedGame(file, "x");
    }
    driver.Click(IDCANCEL);
    app->OpenSavedGame("missing.vx", "x");
    EXPECT_EQ(Names(), (std::vector<std::string>{"ShowMainDlg=0", "ShowMainDlg=0", "ShowMainDlg=0"}))
        << "no scenario is loaded";
}

// The network component reads a resumed game's blocks itself: a block refused then ends the game, with the
// damaged-save message once however many owners refuse.
TEST_F(BattleFlowTest, ABlockRefusedInAGameTheNetworkResumesEndsItWithOneMessage) {
    app->SetGameType(2);
    std::vector<std::string> boxes;
    shelltest::AnswerBox(driver, boxes);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    sender.DirectQuery(msg::SaveBlockFailed);
    sender.DirectQuery(msg::SaveBlockFailed);
    app->RunAllTasks();
    EXPECT_EQ(boxes, std::vector<std::string>{"The saved game you have selected is damaged."});
    std::vector<std::string> expected{"15=0"};
    for (const std::string& name : Teardown()) expected.push_back(name);
    expected.push_back("ShowMainDlg=0");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(app->GameType(), 3);
}

TEST_F(BattleFlowTest, ASavedGameIsLoadedAgainFromItsScenarioAndAMissingScenarioEndsTheBattle) {
    data.Write(data.primary(), "game.vx",
               savegame::HeaderBytes({"Mine", 9, "lost.scn", 0, "The old battle's last line\n"},
                                     app->SaveVersion()));
    driver.Click(IDOK);      // the rules' message about the missing scenario
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    app->OpenSavedGame("game.vx", "Mine");
    const std::vector<std::string> names = Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "LoadScenario=ScenarioInfoStruct");
    EXPECT_EQ(names[1], "15=0") << "the battle that could not be loaded ends";
    EXPECT_EQ(names.back(), "ShowMainDlg=0");
    EXPECT_EQ(app->GameType(), 3);
    EXPECT_EQ(app->Commentary().RestoredText(), "") << "the next battle does not open with the save's text";
}

// A battle of the build's data on the game's own rules and presentation, saved as the game saves it; then
// opened again whole, or refused whole when one owner's block is damaged.
class SavedBattleOpenTest : public ::testing::Test {
  protected:
    static constexpr int32_t kScenario = 6;

    SavedBattleOpenTest() {
        AppInstance = GameResources;
        // The build's data seen through a folder of the test's own, where the saves are written.
        for (const auto& entry : std::filesystem::directory_iterator(VX_GAME_DATA)) {
            const std::filesystem::path link =
                std::filesystem::path(data.primary()) / entry.path().filename();
            std::filesystem::remove_all(link);
            std::filesystem::create_symlink(entry.path(), link);
        }
        app.emplace();
        app->SetPalette(&palette);
        MainWindowHandle = driver.owner;
        app->SubscribeHandlers();
        sender.AttachToBus(&*app);
        log.AttachToBus(&*app);
    }
    ~SavedBattleOpenTest() override {
        log.DetachFromBus();
        sender.DetachFromBus();
        app->SetPalette(nullptr);
        app.reset();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }

    // The battle set up as a new one is (its leaders' and rout levels' dialogs aside) and saved as
    // "good.vx", with a campaign's block when it is a campaign's battle; then closed.
    std::string SaveBattle(int32_t gameType) {
        const std::string file = rules::kScenarioTable[kScenario].file;
        log.names.clear();
        log.payloads.clear();
        sender.Post(msg::LoadScenario, ScenarioInfoStruct("", SCENARIO(kScenario), "", file,
                                                          static_cast<int16_t>(gameType == 1)));
        app->RunAllTasks();
        const std::vector<TeamInfoStruct> teams = log.All<TeamInfoStruct>("ScenarioLoaded");
        EXPECT_EQ(teams.size(), 1u) << "the rules loaded the scenario";
        sender.Query(msg::CreateGameControl, SCENARIO(kScenario));
        if (!teams.empty()) sender.Query(msg::InitializeUnits, teams.back());
        app->SetScenarioIndex(kScenario);
        app->SetScenarioFile(file);
        app->SetGameType(gameType);
        CampaignGame campaign;
        if (gameType == 1) campaign.AttachToBus(&*app);
        app->SaveAs("good.vx", "Saved");
        campaign.DetachFromBus();
        app->CloseBattle();
        app->SetGameType(3);
        app->RunAllTasks();
        log.names.clear();
        log.payloads.clear();
        std::ifstream in(data.primary() + "/good.vx", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Opens the saved game `name` as the load dialog does and lets everything it posts run.
    void Open(const std::string& name) {
        app->OpenSavedGame(name, "Saved");
        app->RunAllTasks();
        platform.DispatchPending();
    }
    // Every component on a bus, by slot.
    static std::vector<std::string> Attached(Bus& bus) {
        std::vector<std::string> names;
        for (int16_t slot = 0; slot < 1024; ++slot)
            if (Component* component = bus.ComponentAt(slot)) names.push_back(component->Name());
        return names;
    }
    size_t Heard(const std::string& name) const {
        return static_cast<size_t>(std::count(log.names.begin(), log.names.end(), name));
    }

    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    fixtures::ShiftPalette palette;
    shelltest::DataFolder data;
    std::optional<VXApp> app;
    fixtures::Sender sender;
    fixtures::PayloadLog log{
        "flow log",
        {"ScenarioLoaded", "LoadGame", "InitializeUnits", "MapOpen", "CloseGame", "ShowMainDlg"},
        {BEGIN_GAME}};
};

TEST_F(SavedBattleOpenTest, ASavedGameOfWhichAnyOwnerRefusesItsBlockIsRefusedWholeWithOneMessage) {
    for (const int32_t gameType : {0, 1}) {
        const std::string good = SaveBattle(gameType);
        ASSERT_GT(good.size(), 40u);
        // The sound save opens whole and its battle begins.
        Open("good.vx");
        EXPECT_EQ(Heard("InitializeUnits"), 1u);
        EXPECT_EQ(Heard("BEGIN_GAME"), 1u);
        ASSERT_EQ(app->GameType(), gameType);
        // Closed as the player closes it, back to the main menu, which is left at once.
        driver.Click(IDCANCEL);
        app->SetGameType(3);
        app->FinishCloseBattle();
        app->RunAllTasks();
        platform.DispatchPending();

        struct Owner {
            const char* name;
            size_t word;
        };
        std::vector<Owner> owners = {{"landscapes", 0}, {"physical layers", 4}, {"rules", 8}};
        if (gameType == 1) owners.push_back({"campaign", 12});
        for (const Owner& owner : owners) {
            SCOPED_TRACE(std::string(owner.name) + (gameType == 1 ? " of a campaign" : ""));
            std::string damaged = good;
            const auto past = static_cast<uint32_t>(good.size() + 100);
            for (size_t k = 0; k < 4; ++k) damaged[owner.word + k] = static_cast<char>(past >> (8 * k));
            data.Write(data.primary(), "damaged.vx", damaged);
            const std::vector<std::string> busBefore = Attached(*app);
            const CommentaryDlg* before = app->CurrentCommentary();
            const std::string commentaryBefore = before != nullptr ? before->RestoredText() : std::string();
            log.names.clear();
            log.payloads.clear();
            std::vector<std::string> boxes;
            shelltest::AnswerBox(driver, boxes);
            driver.Click(IDCANCEL);  // Exit of the main menu that comes back

            Open("damaged.vx");
            EXPECT_EQ(boxes, std::vector<std::string>{"The saved game you have selected is damaged."});
            EXPECT_EQ(Heard("LoadGame"), 1u);
            EXPECT_EQ(Heard("InitializeUnits"), 0u);
            EXPECT_EQ(Heard("MapOpen"), 0u);
            EXPECT_EQ(Heard("BEGIN_GAME"), 0u) << "no battle begins";
            EXPECT_EQ(Heard("CloseGame"), 1u) << "the battle being set up is torn down";
            EXPECT_EQ(Heard("ShowMainDlg"), 1u);
            EXPECT_EQ(app->GameType(), 3);
            EXPECT_EQ(app->Campaign(), nullptr);
            EXPECT_EQ(Attached(*app), busBefore);
            for (int16_t layer : {0, 1})
                EXPECT_TRUE(VXPhysicalLayer::FindByNumber(layer)->Viewports().IsEmpty());
            // The commentary keeps what it had, and the main menu holds none.
            const CommentaryDlg* after = app->CurrentCommentary();
            EXPECT_TRUE(after == nullptr || !after->IsActive());
            EXPECT_EQ(after != nullptr ? after->RestoredText() : std::string(), commentaryBefore);
        }
    }
}

// However a battle is closed while one of its leaders waits on a question (the player's Close, or the game's
// end, which the host's end and a lost host bring), the game comes back to its main menu with nothing of the
// battle left: the application's bus holds the components a battle closed as usual leaves, and the battle's
// bus the subscriptions it held before.
TEST_F(SavedBattleOpenTest, ABattleClosedUnderALeadersQuestionLeavesTheMainMenuAsItWasBeforeTheBattle) {
    VXLogicalLayer& layer = *app->LogicalLayer();
    const auto battleBefore = fixtures::SubscriptionsOf::Held(layer);
    const auto setUp = [&] {
        const std::string file = rules::kScenarioTable[kScenario].file;
        log.names.clear();
        log.payloads.clear();
        sender.Post(msg::LoadScenario, ScenarioInfoStruct("", SCENARIO(kScenario), "", file, 0));
        app->RunAllTasks();
        const std::vector<TeamInfoStruct> teams = log.All<TeamInfoStruct>("ScenarioLoaded");
        ASSERT_EQ(teams.size(), 1u);
        sender.Query(msg::CreateGameControl, SCENARIO(kScenario));
        sender.Query(msg::InitializeUnits, teams.back());
        app->SetScenarioIndex(kScenario);
        app->SetScenarioFile(file);
        app->SetGameType(0);
        driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    };
    const auto playersClose = [this] {
        app->SetGameType(3);
        app->FinishCloseBattle();
    };
    // The state a battle closed by the player leaves when no question waits.
    setUp();
    playersClose();
    app->RunAllTasks();
    platform.DispatchPending();
    const std::vector<std::string> appBefore = Attached(*app);
    const std::vector<std::pair<std::string, std::function<void()>>> closes = {
        {"the player's Close", playersClose},
        {"the game's end", [this] { sender.Post(msg::GameEnded, short{0}); }}};
    for (const auto& [how, closeBattle] : closes) {
        SCOPED_TRACE(how);
        const std::function<void()>& close = closeBattle;
        setUp();
        Leader* leader = nullptr;
        ASSERT_TRUE(layer.LocalLeaders().PeekFirst(leader));
        fixtures::ActWhileAnswering peer("CanAttemptMomentum", [&] {
            close();
            app->RunAllTasks();
            platform.DispatchPending();
        });
        peer.AttachToBus(&layer);

        // The leader is activated and ends his orders: he asks whether he may try for momentum.
        sender.Post(msg::ActivateLeader, static_cast<unsigned short>(leader->GetUnitNumber()));
        app->RunAllTasks();
        sender.Post(msg::EndOrdersPhase);
        app->RunAllTasks();
        platform.DispatchPending();
        ASSERT_TRUE(peer.asked) << "the leader never asked";
        peer.DetachFromBus();
        EXPECT_EQ(Heard("CloseGame"), 1u);
        EXPECT_EQ(Heard("ShowMainDlg"), 1u);
        EXPECT_EQ(app->GameType(), 3);
        EXPECT_TRUE(layer.Leaders().IsEmpty());
        EXPECT_EQ(layer.GetLandscape(), nullptr);
        EXPECT_EQ(Attached(*app), appBefore);
        EXPECT_EQ(fixtures::SubscriptionsOf::Held(layer), battleBefore);
    }
}

TEST_F(BattleFlowTest, TheBattleStartsWithThePaletteCycleItsScenariosAmbientSoundAndItsCommands) {
    for (const auto& [index, ambient] : std::vector<std::pair<int, std::string>>{{0, "OceanStart"},
                                                                                 {8, "RiverStart"},
                                                                                 {6, "MinorRiverStart"},
                                                                                 {9, "AmbientStart"},
                                                                                 {4, "AmbientStart"}}) {
        trace.clear();
        app->SetScenarioIndex(index);
        sender.Post(BEGIN_GAME, Container<short>(0));
        // The two commands are enabled at once; the posts arrive after the handler.
        EXPECT_EQ(Names(), (std::vector<std::string>{"61=BusMessage", "61=BusMessage",
                                                     "StartPaletteAnimation=0", ambient + "=0"}))
            << "scenario " << index;
    }
}

}  // namespace
