// The campaign's dialogs driven as a player does: the army's flag dragged onto provinces it may and may not
// enter, the log with the round's header, the auto-scroll, the map that closes by itself after the last
// round, and the result page; then the campaign started from the program and going on after its battles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/SavedGame.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/text.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/shell/CampaignDraws.h"
#include "tests/game/shell/DialogApp.h"

using campaign::MapPoint;

namespace {

constexpr int kMapWidth = 700, kMapHeight = 420, kArea = 40, kFlag = 10;
// The backgrounds are larger than their templates, as the game's are.
constexpr int kMapPageWidth = 600, kMapPageHeight = 456, kResultWidth = 640, kResultHeight = 450;
using campaigntest::kStay;

fixtures::ItemSketch Item(const std::string& name, int width, int height, uint8_t colour, int type) {
    return fixtures::Glyph(name, width, 0, height, colour, type);
}

// Each area is a painted square of 40 pixels at its province's place; the flags are squares of 10.
std::vector<fixtures::GroupSketch> CampaignArt() {
    fixtures::GroupSketch outlines{"Area Outlines", {}}, blackouts{"Area Blackout", {}};
    for (int p = 0; p < campaign::kProvinceCount; ++p) {
        outlines.items.push_back(Item("Outline", kArea, kArea, 3, 2));
        blackouts.items.push_back(Item("Blackout", kArea, kArea, 4, 2));
    }
    return {
        {"Dialog", {Item("Background", kMapPageWidth, kMapPageHeight, 1, 1)}},
        {"Map", {Item("Map", kMapWidth, kMapHeight, 2, 1)}},
        {"Scroll Ends", {Item("End 1", 4, 4, 11, 2), Item("End 2", 4, 4, 12, 2), Item("End 3", 4, 4, 13, 2)}},
        outlines,
        blackouts,
        {"Flags",
         {Item("Orlathian", kFlag, kFlag, 5, 2), Item("Drevanian", kFlag, kFlag, 6, 2),
          Item("Commander", kFlag, kFlag, 7, 2)}},
        {"Navy", {Item("Galley", 12, 6, 8, 2)}},
        {"Victory", {Item("Background", kResultWidth, kResultHeight, 1, 1), Item("Orlathian", 20, 20, 9, 1)}},
        {"Defeat",
         {Item("Background", kResultWidth, kResultHeight, 1, 1), Item("Orlathian", 20, 20, 10, 1)}}};
}

class CampaignDlgTest : public shelltest::DialogApp {
  protected:
    CampaignDlgTest() {
        const std::string folder = data.primary() + "/";
        std::ofstream(folder + "campaign.vxs", std::ios::binary) << fixtures::Container(CampaignArt()).file;
        data.WriteDialogArt({{"campaign.vxs", "Campaign Game"}});
    }

    // The dialog point of a map point at the map's scroll.
    static POINT OnDialog(const CampaignDlg& map, MapPoint at) {
        return {at.x - map.Map().Scroll().x + campaign::kViewOrigin.x,
                at.y - map.Map().Scroll().y + campaign::kViewOrigin.y};
    }
    // A point inside a province's area, and one on the player's flag.
    static MapPoint InArea(PROVINCE p) {
        const MapPoint area = campaign::kAreaOrigin[static_cast<size_t>(p)];
        return {area.x + kArea / 2, area.y + kArea / 2};
    }
    static MapPoint OnArmy(const CampaignDlg& map) {
        const MapPoint flag = map.Map().FlagOnMap(0);
        return {flag.x + kFlag / 2, flag.y + kFlag / 2};
    }
    void Mouse(HWND dialog, UINT message, POINT point) {
        ClientToScreen(dialog, &point);
        platform::SendMouseInput(message, point, message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
    }
    // Picks the army up, carries it to the map point and lets it go, in three steps of the dialog's loop.
    void Drag(CampaignDlg& map, MapPoint to) {
        driver.Then([this, &map](HWND dialog) {
            platform.AdvanceTime(1000);
            Mouse(dialog, WM_LBUTTONDOWN, OnDialog(map, OnArmy(map)));
        });
        driver.Then([this, &map, to](HWND dialog) { Mouse(dialog, WM_MOUSEMOVE, OnDialog(map, to)); });
        driver.Then([this, &map, to](HWND dialog) { Mouse(dialog, WM_LBUTTONUP, OnDialog(map, to)); });
    }
};

TEST_F(CampaignDlgTest, TheArmyEntersOnlyANeighbourOfItsStartAndFinishEndsTheRound) {
    CampaignGame game;
    CampaignDlg map(game, campaign::kSamnium, game.Log());
    std::vector<PROVINCE> after;
    const auto record = [&] { driver.Then([&](HWND) { after.push_back(game.Position(0)); }); };
    // Cyrenaica is no neighbour of Samnium; Samnium itself and the open sea are no move.
    for (PROVINCE illegal : {PROVINCE{10}, campaign::kSamnium}) {
        Drag(map, InArea(illegal));
        record();
    }
    Drag(map, {480, 300});
    record();
    Drag(map, InArea(campaign::kRoma));
    record();
    // A change of mind within the round is judged from where the army stood when the map opened.
    Drag(map, InArea(campaign::kGraecia));
    record();
    driver.Click(CampaignDlg::kFinish);
    EXPECT_EQ(map.Run(CampaignDlg::kTemplate), 1);
    EXPECT_EQ(after, (std::vector<PROVINCE>{campaign::kSamnium, campaign::kSamnium, campaign::kSamnium,
                                            campaign::kRoma, campaign::kGraecia}));
}

TEST_F(CampaignDlgTest, TheMapAndTheResultPageTakeTheSizeOfTheirPicturesToShowTheViewAndThePicture) {
    CampaignGame game;
    CampaignDlg map(game, campaign::kSamnium, game.Log());
    RECT mapClient{}, pageClient{};
    driver.Then([&](HWND dialog) { GetClientRect(dialog, &mapClient); });
    driver.Click(CampaignDlg::kFinish);
    EXPECT_EQ(map.Run(CampaignDlg::kTemplate), 1);
    EXPECT_EQ(mapClient.right, kMapPageWidth);
    // On the test's screen of 640 x 480 the window, with its caption and frame, stops at the screen's
    // bottom edge: the picture's last row of plain ground is left off.
    EXPECT_EQ(mapClient.bottom, kMapPageHeight - 1);
    EXPECT_GT(mapClient.right, campaign::kViewOrigin.x + campaign::kViewSize.x) << "the whole view shows";
    EndOfCampaignDlg page(1, 4, "ORLATH MAGNVS");
    driver.Then([&](HWND dialog) { GetClientRect(dialog, &pageClient); });
    driver.Click(1);
    EXPECT_EQ(page.Run(EndOfCampaignDlg::kTemplate), 1);
    EXPECT_EQ(pageClient.right, kResultWidth);
    EXPECT_GE(pageClient.bottom, kResultHeight);
}

TEST_F(CampaignDlgTest, TheLogReplaysTheCampaignsTextAndAddsTheRoundsHeaderInBold) {
    CampaignGame game;
    game.AddLogLine("Orlath moves his forces into ");
    game.AddLogLine("Roma\n");
    CampaignDlg map(game, campaign::kSamnium, game.Log());
    std::string shown;
    CHARFORMAT older{}, header{};
    driver.Then([&](HWND) {
        shown = map.BoxText();
        const auto formatAt = [&map](LONG position, CHARFORMAT& format) {
            CHARRANGE range{position, position + 1};
            SendMessage(map.TextBox(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            format.cbSize = sizeof format;
            SendMessage(map.TextBox(), EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&format));
        };
        formatAt(2, older);
        formatAt(40, header);
    });
    // The box shows whole lines within the place the page gives it: no line cut through by its lower edge.
    RECT box{}, client{};
    driver.Then([&](HWND dialog) {
        GetWindowRect(map.TextBox(), &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        GetClientRect(map.TextBox(), &client);
    });
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(map.Run(CampaignDlg::kTemplate), 0) << "Cancel abandons the campaign";
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC system{};
    GetTextMetrics(dc, &system);
    HFONT arial =
        CreateFont(system.tmHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, arial);
    TEXTMETRIC line{};
    GetTextMetrics(dc, &line);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(arial);
    DeleteDC(dc);
    const int margins = 4;
    EXPECT_EQ((client.bottom - margins) % line.tmHeight, 0)
        << client.bottom << " rows of lines " << line.tmHeight;
    EXPECT_GE((client.bottom - margins) / line.tmHeight, 2);
    EXPECT_GE(box.top, 374);
    EXPECT_LE(box.bottom, 374 + 43);
    EXPECT_EQ(shown,
              "Orlath moves his forces into Roma\n ----------------- Round #0 -----------------\n"
              "You have 11 turn(s) left to win the civil war.\n");
    EXPECT_EQ(older.dwEffects & CFE_BOLD, 0u);
    EXPECT_NE(header.dwEffects & CFE_BOLD, 0u);
    EXPECT_STREQ(header.szFaceName, "Arial");
    ASSERT_EQ(game.Log().size(), 4u) << "the header joins the campaign's log";
    EXPECT_EQ(game.Log()[3], "You have 11 turn(s) left to win the civil war.\n");
}

TEST_F(CampaignDlgTest, AFlagHeldAtTheRightEdgeScrollsTwentyPixelsEachFiftyMillisecondsToTheClamp) {
    CampaignGame game;
    CampaignDlg map(game, campaign::kSamnium, game.Log());
    std::vector<int32_t> scrolls;
    driver.Then([&](HWND dialog) {
        platform.AdvanceTime(1000);
        Mouse(dialog, WM_LBUTTONDOWN, OnDialog(map, OnArmy(map)));
    });
    driver.Then([&](HWND dialog) {
        Mouse(dialog, WM_MOUSEMOVE, {campaign::kViewOrigin.x + campaign::kViewSize.x - 5, 100});
    });
    for (int tick = 0; tick < 3; ++tick)
        driver.Then([&](HWND) {
            scrolls.push_back(map.Map().Scroll().x);
            platform.AdvanceTime(campaign::kAutoScrollMilliseconds);
        });
    for (int tick = 0; tick < 10; ++tick)
        driver.Then([&](HWND) { platform.AdvanceTime(campaign::kAutoScrollMilliseconds); });
    driver.Then([&](HWND dialog) {
        scrolls.push_back(map.Map().Scroll().x);
        Mouse(dialog, WM_LBUTTONUP, {campaign::kViewOrigin.x + campaign::kViewSize.x - 5, 100});
    });
    driver.Click(CampaignDlg::kFinish);
    EXPECT_EQ(map.Run(CampaignDlg::kTemplate), 1);
    ASSERT_EQ(scrolls.size(), 4u);
    // Scrolled to Samnium's area first: its middle across the view.
    EXPECT_EQ(scrolls[0], 282 + kArea / 2 - campaign::kViewSize.x / 2);
    for (size_t k = 1; k < 3; ++k) EXPECT_EQ(scrolls[k], scrolls[0] + 20 * static_cast<int32_t>(k)) << k;
    EXPECT_EQ(scrolls[3], kMapWidth - campaign::kViewSize.x) << "held at the clamp";
    EXPECT_EQ(game.Position(0), campaign::kSamnium);
}

TEST_F(CampaignDlgTest, AfterTheLastRoundTheMapClosesByItselfAndTheDefeatPageShowsTheRating) {
    // The player goes to Roma in the first round and stays: ten rounds pass without a battle.
    // Three draws a round for the armies at home, one for the commander's escape from Roma.
    platform::DiceScript dice{};
    for (int draw = 0; draw < 34; ++draw) dice.Add(kStay);
    std::vector<std::string> pages;
    int maps = 0;
    campaign::CampaignScreens screens = campaign::DialogScreens();
    const auto runMap = screens.map;
    screens.map = [&](CampaignGame& game, PROVINCE start) {
        ++maps;
        return runMap(game, start);
    };
    screens.results = [&](int16_t victory, int16_t rounds, const std::string& title) {
        EndOfCampaignDlg page(victory, rounds, title);
        driver.Then([&](HWND) { pages.push_back(page.RoundsText() + " " + page.Title()); });
        driver.Click(1);
        EXPECT_EQ(page.Run(EndOfCampaignDlg::kTemplate), 1);
    };
    CampaignGame game(screens);
    driver.Then([&](HWND dialog) {
        game.SetPosition(0, campaign::kRoma);
        PostMessage(dialog, WM_COMMAND, CampaignDlg::kFinish, 0);
    });
    for (int round = 2; round <= 10; ++round) driver.Click(CampaignDlg::kFinish);
    EXPECT_EQ(game.NextBattle(1), -1);
    EXPECT_EQ(maps, 11) << "the eleventh map only shows the results line and closes";
    EXPECT_EQ(game.Log().back(), " -------------- Round #10 Results ------------\n");
    EXPECT_EQ(pages, (std::vector<std::string>{"11 ORLATH NEQVAM"}));
}

// The battles the program asks the rules to load, and whether each comes as a campaign's.
class LoadedBattles : public Component {
  public:
    LoadedBattles() : Component("loaded battles") {}
    void RegisterHandlers() override { Subscribe<&LoadedBattles::OnLoad>(msg::LoadScenario); }
    void OnLoad(const ScenarioInfoStruct& request) {
        files.push_back(request.file);
        campaignFlags.push_back(request.campaign);
    }
    std::vector<std::string> files;
    std::vector<int16_t> campaignFlags;
};

TEST_F(CampaignDlgTest, FromTheProgramAWonBattleLeadsToTheNextAcrossASaveAndTheCampaignEndsOnCancel) {
    // The battles themselves are not fought here: the rules never see the requests to load them.
    app->LogicalLayer()->DetachFromBus();
    app->SubscribeHandlers();
    LoadedBattles loaded;
    loaded.AttachToBus(&*app);
    fixtures::Sender sender;
    sender.AttachToBus(&*app);
    const auto settle = [&] {
        app->RunAllTasks();
        platform.DispatchPending();
    };
    platform::DiceScript dice{kStay, kStay, kStay};

    // The main menu's choice: enemy army 3 has come to Graecia, where the army goes to meet both.
    std::string log;
    driver.Then([&](HWND) { app->Campaign()->SetPosition(3, campaign::kGraecia); });
    driver.Then([&](HWND dialog) {
        auto* map = dynamic_cast<CampaignDlg*>(Dialog::FromWindow(dialog));
        ASSERT_NE(map, nullptr);
        platform.AdvanceTime(1000);
        Mouse(dialog, WM_LBUTTONDOWN, OnDialog(*map, OnArmy(*map)));
        Mouse(dialog, WM_MOUSEMOVE, OnDialog(*map, InArea(campaign::kGraecia)));
        Mouse(dialog, WM_LBUTTONUP, OnDialog(*map, InArea(campaign::kGraecia)));
    });
    driver.Click(CampaignDlg::kFinish);
    app->SetGameType(1);
    app->StartCampaign(1);
    settle();
    EXPECT_EQ(loaded.files, (std::vector<std::string>{"PHARSAL.SCN"})) << "enemy army 1's battle first";
    EXPECT_EQ(app->ScenarioIndex(), 1);

    // Saved during the first battle and loaded again: a new campaign reads its block with the game.
    const std::string folder = app->DataPath(8);
    std::filesystem::create_directories(folder);
    savegame::Header header;
    header.description = "Between battles";
    header.scenarioIndex = 1;
    header.scenarioFile = "PHARSAL.SCN";
    header.gameType = 1;
    std::ofstream(folder + "/between.vx", std::ios::binary)
        << savegame::HeaderBytes(header, app->SaveVersion());
    ASSERT_EQ(app->Campaign()->WriteSaveBlock(folder + "/between.vx"), 1);
    // The campaigns are told apart by what they hold: a new one may well stand where the old one stood.
    const std::string saved = app->Campaign()->SaveBlockBytes();
    app->OpenSavedGame("between.vx", "Between battles");
    settle();
    ASSERT_NE(app->Campaign(), nullptr);
    EXPECT_NE(app->Campaign()->SaveBlockBytes(), saved) << "a fresh campaign until the block is read";
    EXPECT_TRUE(app->Campaign()->Battles().empty());
    sender.Query(msg::LoadGame, app->SaveFile());
    EXPECT_EQ(app->Campaign()->Battles(), (std::vector<int32_t>{campaign::ArmyBattle(3)}));
    EXPECT_EQ(app->Campaign()->SaveBlockBytes(), saved) << "the campaign as it was saved";

    // The first battle is won: the second follows without a round between them.
    sender.Post(msg::GameEnded, short{1});
    settle();
    EXPECT_EQ(loaded.files, (std::vector<std::string>{"PHARSAL.SCN", "PHARSAL.SCN", "MUNDA.SCN"}));
    EXPECT_EQ(loaded.campaignFlags, (std::vector<int16_t>{1, 1, 1}));

    // The second is won: both armies fall, and the next round's map is left with Cancel.
    dice.Add(kStay);
    driver.Then([&](HWND) {
        for (const std::string& fragment : app->Campaign()->Log()) log += fragment;
    });
    driver.Key(VK_ESCAPE);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    sender.Post(msg::GameEnded, short{1});
    settle();
    EXPECT_NE(log.find("Orlath moves his forces into Graecia\nOrlath defeats Drevanian forces in Graecia\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(app->Campaign(), nullptr);
    EXPECT_EQ(app->GameType(), 3);
    EXPECT_EQ(loaded.files.size(), 3u);
    sender.DetachFromBus();
    loaded.DetachFromBus();
}

}  // namespace
