// A whole battle from the main menu and back, headless, on the data the build makes: a scripted player
// answers every dialog as a person would, chooses a battle, leads its first side and ends each of his
// leaders' orders with Finish Leader; the computer leads the other side until the battle ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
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
#include "game/shell/WinMain.h"
#include "platform/core/registry.h"
#include "platform/core/testing.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/shell/CampaignDraws.h"
#include "tests/game/shell/DialogCaption.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

constexpr int16_t kFinishLeader = 224;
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

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vxbattle-" + std::to_string(::getpid()))).string();
};

TEST_F(WholeBattleFromMenu, TheComputerAndAScriptedPlayerFightABattleToItsEndAndTheMainMenuComesBack) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    Install();
    player = Player{};
    player.driver = &driver;
    driver.Then(&Answer);
    ASSERT_NE(SetTimer(nullptr, 0, 250, &Look), 0u);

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
    Install();
    player = Player{};
    player.driver = &driver;
    player.leadsFirst = GetParam().leadsFirst;
    player.automatic = GetParam().option;
    driver.Then(&Answer);
    ASSERT_NE(SetTimer(nullptr, 0, 250, &Look), 0u);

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
    Install();
    player = Player{};
    player.driver = &driver;
    player.campaign = true;
    player.roundDiceEnd = &diceEnd;
    player.automatic = GetParam().option;
    driver.Then(&Answer);
    ASSERT_NE(SetTimer(nullptr, 0, 250, &Look), 0u);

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
