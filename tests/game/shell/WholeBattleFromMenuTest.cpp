// A whole battle from the main menu and back, headless, on the data the build makes: a scripted player
// answers every dialog as a person would, chooses a battle, leads its first side and ends each of his
// leaders' orders with Finish Leader; the computer leads the other side until the battle ends. Every command
// the game enables meanwhile is one a menu, a tool bar button or a key sends. The dice are seeded by the
// test (VX_DICE_SEED names another seed), so that a failure plays the same battle again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/CampaignGame.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "game/shell/VXPreferences.h"
#include "game/shell/VXToolbar.h"
#include "game/shell/WinMain.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/timers.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/shell/CampaignDraws.h"
#include "tests/game/shell/DialogCaption.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

constexpr int16_t kFinishLeader = 224, kCloseBattle = 211;
// The dice every battle here is played with.
constexpr unsigned kDiceSeed = 1;

// Every command a component of the game enables, as the frame and the tool bar hear it.
class EnabledCommands : public Component {
  public:
    EnabledCommands() : Component("enabled commands") {}
    void RegisterHandlers() override { Subscribe<&EnabledCommands::OnEnable>(msg::EnableMenuItem); }
    void OnEnable(const BusMessage& command) { seen.insert(command.Id()); }
    std::set<MessageId> seen;
};

// Whether the player can send `command`: an item of the frame's menu or a battle window's, a tool bar
// button, or a key.
bool Reachable(MessageId command) {
    for (const char* bar : {"AppMenu", "ChildMenu"}) {
        HMENU menu = LoadMenu(GameResources, bar);
        const bool there =
            menu != nullptr && GetMenuState(menu, command, MF_BYCOMMAND) != static_cast<UINT>(-1);
        if (menu != nullptr) DestroyMenu(menu);
        if (there) return true;
    }
    if (std::find(std::begin(VXToolbar::kCommands), std::end(VXToolbar::kCommands), command) !=
        std::end(VXToolbar::kCommands))
        return true;
    const HACCEL keys = LoadAccelerators(GameResources, "Main");
    return keys != nullptr && std::any_of(keys->entries, keys->entries + keys->count,
                                          [command](const ACCEL& key) { return key.cmd == command; });
}

// What the line extension, ordered from the menu by the player's first leader, showed.
struct LineExtension {
    int32_t side = -1;
    bool cohorts = false;
    bool offered = false;
    int16_t ordersUsed = 0;
    int16_t initiative = 0;
    bool greyedAfter = false;
};
// The leader-control dialog's buttons: the first side's Player, the second side's Computer.
constexpr int16_t kFirstSideComputer = 103, kFirstSidePlayer = 104, kSecondSideComputer = 105,
                  kSecondSidePlayer = 106;

// What the scripted player did and saw.
struct Player {
    platform::testing::DialogDriver* driver = nullptr;
    WNDPROC frameProc = nullptr;
    // The scenario's row in the chooser.
    int scenarioRow = 0;
    // Each dialog answered, named by its caption (or by what it is when it has none).
    std::vector<std::string> dialogs;
    int mainMenus = 0;
    int finishedLeaders = 0;
    int turnsSeen = 0;
    bool endOfGame = false;
    // The side he leads, and the one-shot option he takes at his leader's first orders, if any.
    bool leadsFirst = true;
    std::optional<VXPreferences::Field> automatic;
    bool automaticTaken = false;
    // What the end of the game showed: 1 victory, 0 defeat.
    std::optional<int16_t> victory;
    // In a campaign: the campaign's maps seen, and where the enemy army 2 stood at the second; what ends
    // the scripted draws of its first round.
    bool campaign = false;
    Component* roundDiceEnd = nullptr;
    int campaignMaps = 0;
    std::optional<PROVINCE> armyTwoAfter;
    // Every command enabled from the first main menu to the last, when watched.
    EnabledCommands* commands = nullptr;
    // Whether his first leader orders the line extension from the battle window's menu, and what it did; the
    // battle is closed then.
    bool orderLineExtension = false;
    std::optional<LineExtension> lineExtension;
};
Player player;

bool Has(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != nullptr;
}

void ClickIfThere(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && IsWindowEnabled(button)) SendMessage(dialog, WM_COMMAND, id, 0);
}

// The campaign's draws from its start to the end of its first round: the enemy armies hold their
// provinces. They end when the campaign's battle is loaded, whose dice are the game's own.
std::optional<platform::DiceScript> roundDice;

// Draws enough for every enemy army to stay at home.
void HoldTheEnemyArmiesAtHome() {
    roundDice.emplace(std::initializer_list<long>{});
    for (int draw = 0; draw < 20; ++draw) roundDice->Add(campaigntest::kStay);
}

class RoundDiceEnd : public Component {
  public:
    RoundDiceEnd() : Component("round dice end") {}
    void RegisterHandlers() override { Subscribe<&RoundDiceEnd::OnLoadScenario>(msg::LoadScenario); }
    void OnLoadScenario(const ScenarioInfoStruct&) { roundDice.reset(); }
};

// Answers the dialog whose loop waits, and stays ready for the next one.
void Answer(HWND dialog) {
    player.driver->Then(&Answer);
    const std::string caption = shelltest::DialogCaption(dialog, static_cast<VXApp*>(GlobalApplication));
    if (player.dialogs.empty() || player.dialogs.back() != caption) player.dialogs.push_back(caption);

    if (caption == "Main Menu") {
        ++player.mainMenus;
        if (player.commands != nullptr) {
            if (player.mainMenus == 1)
                player.commands->AttachToBus(GlobalApplication);
            else
                player.commands->DetachFromBus();
        }
        // Start Battle (or Campaign) the first time; Exit when the battle is over.
        const int16_t start = player.campaign ? StartGameDlg::kCampaign : StartGameDlg::kBattle;
        // The enemy armies plan their first moves as the campaign begins: they stay at home, so that none
        // reaches Roma while the player fights, which loses the campaign whatever the battle gives.
        if (player.campaign && player.mainMenus == 1) HoldTheEnemyArmiesAtHome();
        SendMessage(dialog, WM_COMMAND, player.mainMenus == 1 ? start : IDCANCEL, 0);
    } else if (caption == "Campaign") {
        // The first map: the enemy army 2, whose battle is Thapsus, comes to the player's army, and the
        // round ends. The next map is left with Cancel, which ends the campaign.
        CampaignGame* game = static_cast<VXApp*>(GlobalApplication)->Campaign();
        if (++player.campaignMaps == 1) {
            game->SetPosition(2, game->Position(0));
            HoldTheEnemyArmiesAtHome();
            if (player.roundDiceEnd != nullptr) player.roundDiceEnd->AttachToBus(GlobalApplication);
            SendMessage(dialog, WM_COMMAND, CampaignDlg::kFinish, 0);
        } else {
            player.armyTwoAfter = game->Position(2);
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    } else if (caption == "Choose Scenario") {
        SendMessage(GetDlgItem(dialog, 101), LB_SETCURSEL, static_cast<WPARAM>(player.scenarioRow), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, 101)));
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Leader Control") {
        SendMessage(dialog, WM_COMMAND, player.leadsFirst ? kFirstSidePlayer : kFirstSideComputer, 0);
        SendMessage(dialog, WM_COMMAND, player.leadsFirst ? kSecondSideComputer : kSecondSidePlayer, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Army Rout Levels and Deployment") {
        // Hard: the player's army breaks sooner.
        SendMessage(dialog, WM_COMMAND, ArmyRoutDlg::kHard, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "End Of Game") {
        player.endOfGame = true;
        if (player.roundDiceEnd != nullptr) player.roundDiceEnd->DetachFromBus();
        if (const auto* end = dynamic_cast<const EndOfGameDlg*>(Dialog::FromWindow(dialog)))
            player.victory = end->Victory();
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Game Overview") {
        ++player.turnsSeen;
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (Has(dialog, IDOK)) {
        ClickIfThere(dialog, IDOK);
    } else if (Has(dialog, 101)) {
        ClickIfThere(dialog, 101);
    } else {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

LRESULT HandIdleStepsToTheDriver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) return SendMessage(player.driver->owner, message, wParam, lParam);
    return CallWindowProc(player.frameProc, window, message, wParam, lParam);
}

// Between dialogs: once the frame exists, its idle steps go to the driver; while one of the player's leaders
// gives orders and no dialog holds the frame, the player ends them with Finish Leader.
void Look(HWND, UINT, UINT_PTR, DWORD) {
    if (MainWindowHandle == nullptr) return;
    if (player.frameProc == nullptr)
        player.frameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
            MainWindowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandIdleStepsToTheDriver)));
    auto* app = static_cast<VXApp*>(GlobalApplication);
    if (app == nullptr || app->LogicalLayer() == nullptr || !IsWindowEnabled(MainWindowHandle)) return;
    for (Leader* leader : app->LogicalLayer()->Leaders()) {
        if (leader->IsActive() == 0 || leader->IsComputerControlled() != 0 || leader->IsFinished() != 0)
            continue;
        if (player.automatic && !player.automaticTaken) {
            // Preferences with the option checked, and OK.
            player.automaticTaken = true;
            VXPreferences edited = app->Preferences();
            edited[*player.automatic] = 1;
            app->ApplyPreferences(true, edited);
            return;
        }
        if (player.orderLineExtension) {
            if (player.lineExtension) return;  // the battle is closing
            LineExtension& seen = player.lineExtension.emplace();
            seen.side = leader->GetSide();
            if (const Group* group = leader->GetGroup())
                for (VXUnit* member : group->GetUnits())
                    seen.cohorts =
                        seen.cohorts || (member->IsCombatUnit() &&
                                         static_cast<Combat*>(member)->GetCombatType() == COMBAT_COHORT);
            HMENU bar = GetMenu(MainWindowHandle);
            const UINT before = GetMenuState(bar, model::kLineExtensionCommand, MF_BYCOMMAND);
            seen.offered = before != static_cast<UINT>(-1) && (before & MF_GRAYED) == 0;
            SendMessage(MainWindowHandle, WM_COMMAND, model::kLineExtensionCommand, 0);
            seen.ordersUsed = leader->GetOrdersUsed();
            seen.initiative = leader->GetInitiative();
            seen.greyedAfter =
                (GetMenuState(bar, model::kLineExtensionCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
            SendMessage(MainWindowHandle, WM_COMMAND, kCloseBattle, 0);
            return;
        }
        ++player.finishedLeaders;
        SendMessage(MainWindowHandle, WM_COMMAND, kFinishLeader, 0);
        return;
    }
}

class WholeBattleFromMenu : public ::testing::Test {
  protected:
    WholeBattleFromMenu() {
        std::filesystem::create_directories(folder);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~WholeBattleFromMenu() override {
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(folder);
    }

    // The build's installation, with quiet preferences and no automatic saves in the build's data.
    static void Install() {
        ClearMessageRegistry();
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", VX_GAME_DATA);
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
        fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", "vxlr");
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, &disposition),
                  ERROR_SUCCESS);
        for (const char* name : {"Movement Animation", "Combat Animation", "Sound", "Ambient Sound", "Music",
                                 "Auto Save", "Show Intro Video"})
            shell::WriteDword(key, name, 0);
        RegCloseKey(key);
    }

    // The installation, the test's dice, and a fresh player who answers the driver's dialogs and looks at the
    // frame between them.
    static void Prepare(platform::testing::DialogDriver& driver) {
        Install();
        crt::srand(kDiceSeed);
        player = Player{};
        player.driver = &driver;
        driver.Then(&Answer);
        ASSERT_NE(SetTimer(nullptr, 0, 250, &Look), 0u);
    }

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vxbattle-" + std::to_string(::getpid()))).string();
};

TEST_F(WholeBattleFromMenu, TheComputerAndAScriptedPlayerFightABattleToItsEndAndTheMainMenuComesBack) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    Prepare(driver);
    SCOPED_TRACE("dice seed " + std::to_string(platform::StartingSeed()));
    EnabledCommands commands;
    player.commands = &commands;

    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 0);

    std::string seen;
    for (const std::string& dialog : player.dialogs) seen += " [" + dialog + "]";
    EXPECT_EQ(player.mainMenus, 2) << seen;
    EXPECT_TRUE(player.endOfGame) << seen;
    EXPECT_GT(player.finishedLeaders, 0) << "the player led his side";
    EXPECT_GT(player.turnsSeen, 0) << seen;
    ASSERT_GE(player.dialogs.size(), 4u);
    EXPECT_EQ(player.dialogs[0], "Main Menu");
    EXPECT_EQ(player.dialogs[1], "Choose Scenario");
    EXPECT_EQ(player.dialogs.back(), "Main Menu");
    EXPECT_TRUE(platform.MessageBoxes().empty()) << platform.MessageBoxes().front().text;
    EXPECT_EQ(MainWindowHandle, nullptr);
    // Nothing the game offers is out of the player's reach.
    EXPECT_GT(commands.seen.size(), 10u);
    for (MessageId command : commands.seen)
        EXPECT_TRUE(Reachable(command))
            << "command " << command << " is enabled, but no menu item, button or key sends it";
    AppInstance = nullptr;
}

// At Bibracte the player's army is the home side's legions: the first of his leaders to give orders, whose
// group holds cohorts, finds his line extension offered in the battle window's Leader menu, and ordering it
// there spends his orders on it and greys it. The battle is closed then.
TEST_F(WholeBattleFromMenu, ALeaderOfCohortsIsOfferedHisLineExtensionAndTheMenuOrdersIt) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    Prepare(driver);
    SCOPED_TRACE("dice seed " + std::to_string(platform::StartingSeed()));
    player.orderLineExtension = true;

    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 0);

    std::string seen;
    for (const std::string& dialog : player.dialogs) seen += " [" + dialog + "]";
    ASSERT_TRUE(player.lineExtension.has_value()) << "the player's leader never gave orders:" << seen;
    const LineExtension& extension = *player.lineExtension;
    EXPECT_EQ(extension.side, NATION_ORLATHIAN);
    EXPECT_TRUE(extension.cohorts);
    EXPECT_TRUE(extension.offered) << "Line Extension is not an enabled item of the battle's menu";
    EXPECT_EQ(extension.ordersUsed, extension.initiative) << "the line extension takes all his orders";
    EXPECT_GT(extension.initiative, 0);
    EXPECT_TRUE(extension.greyedAfter);
    EXPECT_EQ(player.mainMenus, 2) << seen;
    EXPECT_TRUE(platform.MessageBoxes().empty()) << platform.MessageBoxes().front().text;
    AppInstance = nullptr;
}

struct AutomaticEnd {
    const char* name;
    bool leadsFirst;
    VXPreferences::Field option;
    int16_t victory;
};

class AutomaticEndFromMenu : public WholeBattleFromMenu,
                             public ::testing::WithParamInterface<AutomaticEnd> {};

// Automatic Win or Automatic Loss taken in the preferences at the player's first orders ends the battle at
// once, won or lost for the side he leads, whichever it is; the end of the game shows it.
TEST_P(AutomaticEndFromMenu, EndsTheBattleWonOrLostForTheSideThePlayerLeads) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    Prepare(driver);
    SCOPED_TRACE("dice seed " + std::to_string(platform::StartingSeed()));
    player.leadsFirst = GetParam().leadsFirst;
    player.automatic = GetParam().option;

    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 0);

    std::string seen;
    for (const std::string& dialog : player.dialogs) seen += " [" + dialog + "]";
    EXPECT_TRUE(player.automaticTaken) << seen;
    EXPECT_EQ(player.finishedLeaders, 0) << "the battle ended at the player's first orders";
    ASSERT_TRUE(player.victory.has_value()) << seen;
    EXPECT_EQ(*player.victory, GetParam().victory);
    EXPECT_EQ(player.mainMenus, 2) << seen;
    EXPECT_TRUE(platform.MessageBoxes().empty()) << platform.MessageBoxes().front().text;
    AppInstance = nullptr;
}

// In the campaign's Thapsus the player's army is the second side: Automatic Win wins the battle for it and
// the campaign goes on with the enemy army destroyed; Automatic Loss loses it, and the campaign with it.
class AutomaticEndInTheCampaign : public WholeBattleFromMenu,
                                  public ::testing::WithParamInterface<AutomaticEnd> {};

TEST_P(AutomaticEndInTheCampaign, AtThapsusTheCampaignFollowsTheBattle) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    RoundDiceEnd diceEnd;
    Prepare(driver);
    SCOPED_TRACE("dice seed " + std::to_string(platform::StartingSeed()));
    player.campaign = true;
    player.roundDiceEnd = &diceEnd;
    player.automatic = GetParam().option;

    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 0);
    roundDice.reset();

    std::string seen;
    for (const std::string& dialog : player.dialogs) seen += " [" + dialog + "]";
    EXPECT_TRUE(player.automaticTaken) << seen;
    ASSERT_TRUE(player.victory.has_value()) << seen;
    EXPECT_EQ(*player.victory, GetParam().victory);
    if (GetParam().victory != 0) {
        EXPECT_EQ(player.campaignMaps, 2) << "a won battle leads to the next round:" << seen;
        EXPECT_EQ(player.armyTwoAfter, std::optional<PROVINCE>(campaign::kDestroyed));
    } else {
        EXPECT_EQ(player.campaignMaps, 1) << "a lost battle ends the campaign:" << seen;
    }
    EXPECT_EQ(player.mainMenus, 2) << seen;
    EXPECT_TRUE(platform.MessageBoxes().empty()) << platform.MessageBoxes().front().text;
    AppInstance = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Thapsus, AutomaticEndInTheCampaign,
                         ::testing::Values(AutomaticEnd{"Win", false, VXPreferences::AutomaticWin, 1},
                                           AutomaticEnd{"Loss", false, VXPreferences::AutomaticLoss, 0}),
                         [](const ::testing::TestParamInfo<AutomaticEnd>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(
    Sides, AutomaticEndFromMenu,
    ::testing::Values(AutomaticEnd{"WinLeadingTheFirstSide", true, VXPreferences::AutomaticWin, 1},
                      AutomaticEnd{"LossLeadingTheFirstSide", true, VXPreferences::AutomaticLoss, 0},
                      AutomaticEnd{"WinLeadingTheSecondSide", false, VXPreferences::AutomaticWin, 1},
                      AutomaticEnd{"LossLeadingTheSecondSide", false, VXPreferences::AutomaticLoss, 0}),
    [](const ::testing::TestParamInfo<AutomaticEnd>& info) { return std::string(info.param.name); });

}  // namespace
