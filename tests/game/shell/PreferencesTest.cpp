// The preferences: the dialog against its record, and what the application does with the dialog's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "framework/bus/Component.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "game/shell/InfoDialogs.h"
#include "game/shell/LeaderTurnDialogs.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/PreferenceDlg.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/ViewUnitDlg.h"
#include "platform/core/win32/modules.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Every post of the options, as "name=value".
class OptionRecorder : public Component {
  public:
    // The name passed to Component labels the recorder on the bus; the subscriptions themselves
    // are made in RegisterHandlers.
    OptionRecorder() : Component("Options recorder") {}
    void RegisterHandlers() override {
        // One handler serves every name in the list, so posts keeps the messages in the order they
        // arrive. A message not listed here leaves no trace in the recorder.
        for (const char* name :
             {"ToggleWalkingAnimation", "ToggleCombatAnimation", "ToggleMusic", "SoundOn", "AmbientSoundOn",
              "ShowFinishLeader", "ShowGroupMoveConfirm", "ShowOCR", "SoundVolume", "MusicVolume",
              "ToggleSparseLandscape", "SetLeaderOrder", "AutomaticWin"})
            Subscribe(RegisterMessageName(name), &OptionRecorder::Handle);
    }
    // Being static, the handler has no `this`: the recorder arrives as `object` and is cast back.
    // The message id is turned back into its name, so a volume of 700 is stored as
    // "SoundVolume=700".
    static ContainerBase* Handle(void* object, int32_t id, const ContainerBase* data) {
        // Stays 0 if the payload yields no value, so the text never shows an uninitialised number.
        short value = 0;
        ExtractPayload(data, value);
        static_cast<OptionRecorder*>(object)->posts.push_back(MessageNameOf(MessageIdOf(id)) + "=" +
                                                              std::to_string(value));
        return nullptr;
    }
    // Grows until a test clears it; tests with several passes clear it between them so that one
    // pass cannot satisfy the next.
    std::vector<std::string> posts;
};

class PreferencesTest : public shelltest::DialogApp {
  protected:
    PreferencesTest() { recorder.AttachToBus(&*app); }
    // The destructor body runs before the members and the base are destroyed, so the recorder
    // leaves the bus while both it and the application still exist.
    ~PreferencesTest() override { recorder.AttachToBus(nullptr); }

    OptionRecorder recorder;
};

TEST_F(PreferencesTest, TheDialogShowsTheRecordAndChangesItOnlyOnOk) {
    VXPreferences record = app->Preferences();
    // Values that differ from what the dialog must show or from what OK must leave: sparse trees
    // is later switched to dense, and the automatic win must not appear as a ticked box.
    record[VXPreferences::SparseTrees] = 1;
    record[VXPreferences::AutomaticWin] = 1;
    record[VXPreferences::Volume] = 1234;
    const VXPreferences before = record;
    // Cancel goes first on the same record. If it wrote anything, the OK pass would open with box
    // 101 already cleared and its first check would fail.
    for (int16_t button : {IDCANCEL, IDOK}) {
        PreferenceDlg dialog(record);
        dialog.AttachToBus(&*app);
        // The steps are queued before Run and carried out in this order while the dialog is up, so
        // these checks see its opening state, ahead of the clicks below.
        driver.Then([&dialog](HWND) {
            EXPECT_EQ(dialog.IsChecked(101), 1);
            EXPECT_EQ(dialog.IsChecked(105), 0);
            EXPECT_EQ(dialog.IsChecked(13), 0) << "the one-shot commands start cleared";
            EXPECT_EQ(dialog.GetRadioSelection(PreferenceDlg::kSparse), 0);
            // The two volumes differ, 1234 against 5000, so sliders filled from each other's
            // option would be noticed.
            EXPECT_EQ(dialog.SoundVolume().GetValue(), 1234);
            EXPECT_EQ(dialog.MusicVolume().GetValue(), 5000);
        });
        // Box 101 starts ticked, so one click clears it and MovementAnimation ends at 0; box 14
        // starts cleared, so one click sets AutomaticLoss to 1. Button 254 picks dense, which
        // turns SparseTrees from 1 to 0.
        driver.Click(101);
        driver.Click(14);
        driver.Click(254);
        driver.Click(button);
        EXPECT_EQ(dialog.Run(PreferenceDlg::kTemplate), button == IDOK ? 1 : 0);
        if (button == IDCANCEL) {
            EXPECT_EQ(std::vector<int16_t>(record.value, record.value + 20),
                      std::vector<int16_t>(before.value, before.value + 20))
                << "Cancel leaves the record";
        }
    }
    EXPECT_EQ(record[VXPreferences::MovementAnimation], 0);
    // The record came in with 1, but box 13 opened cleared and was not clicked, so OK writes 0.
    EXPECT_EQ(record[VXPreferences::AutomaticWin], 0);
    EXPECT_EQ(record[VXPreferences::AutomaticLoss], 1);
    EXPECT_EQ(record[VXPreferences::SparseTrees], 0) << "\"&Dense\" chosen";
    EXPECT_EQ(record[VXPreferences::Volume], 1234);
}

TEST_F(PreferencesTest, CancelChangesNothingAndOkBroadcastsStoresAndPostsTheOneShotOnce) {
    VXPreferences edited = app->Preferences();
    edited[VXPreferences::Volume] = 700;
    edited[VXPreferences::AutomaticWin] = 1;
    edited[VXPreferences::AutomaticLoss] = 1;
    edited[VXPreferences::ChooseLeaderOrder] = 1;
    // With false as the dialog's answer, the edited record must be dropped whole: nothing is
    // posted and the volume stays 5000 instead of 700.
    app->ApplyPreferences(false, edited);
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(app->Preferences()[VXPreferences::Volume], 5000);

    app->ApplyPreferences(true, edited);
    // Comparing the whole vector fixes the order and the number of posts as well as the values.
    // Both one-shot options are set in the edited record, yet one AutomaticWin=1 is expected, at
    // the end.
    EXPECT_EQ(recorder.posts,
              (std::vector<std::string>{"ToggleWalkingAnimation=1", "ToggleCombatAnimation=1",
                                        "ToggleMusic=1", "SoundOn=1", "AmbientSoundOn=1",
                                        "ShowFinishLeader=1", "ShowGroupMoveConfirm=1", "ShowOCR=1",
                                        "SoundVolume=700", "MusicVolume=5000", "ToggleSparseLandscape=0",
                                        "SetLeaderOrder=1", "AutomaticWin=1"}));
    EXPECT_EQ(app->Preferences()[VXPreferences::AutomaticWin], 0) << "never kept";
    EXPECT_EQ(app->Preferences()[VXPreferences::AutomaticLoss], 0);
    // Read back through LoadPreferences into a separate record, so the 700 has to come from
    // storage and not from the application's copy.
    VXPreferences stored;
    LoadPreferences(stored);
    EXPECT_EQ(stored[VXPreferences::Volume], 700);

    recorder.posts.clear();
    app->ApplyPreferences(true, app->Preferences());
    // AutomaticWin comes after SetLeaderOrder in the sequence, so SetLeaderOrder being last shows
    // that the one-shot was not posted again.
    EXPECT_EQ(recorder.posts.back(), "SetLeaderOrder=1") << "no second AutomaticWin";
}

// A volume keeps the low 16 bits of its value as every option does, then is held to the sliders' range.
TEST_F(PreferencesTest, AStoredVolumeBeyondTheSlidersRangeIsHeldToItWhereItIsRead) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    shell::WriteDword(key, "Movement Animation", 1);
    // The cut to 16 signed bits comes before the clamp to 0..10000. 0x10000 + 1234 is cut to 1234
    // and stays so, where clamping first would give 10000; 0xFFFF becomes -1 and is raised to 0;
    // 0x12710 is cut to 0x2710, which is 10000.
    const struct {
        DWORD stored;
        int16_t read;
    } cases[] = {{0, 0},          {7000, 7000},     {10000, 10000},        {10001, 10000},
                 {32767, 10000},  {0xFFFF, 0},      {0x8000, 0},           {0xFFFFFFFF, 0},
                 {0x80000000, 0}, {0x12710, 10000}, {0x10000 + 1234, 1234}};
    for (const auto& c : cases) {
        shell::WriteDword(key, "Volume", c.stored);
        shell::WriteDword(key, "Music Volume", c.stored);
        // A new record for each case, so a value read in the previous one cannot carry over.
        VXPreferences read;
        LoadPreferences(read);
        EXPECT_EQ(read[VXPreferences::Volume], c.read) << c.stored;
        EXPECT_EQ(read[VXPreferences::MusicVolume], c.read) << c.stored;
    }
    RegCloseKey(key);
}

TEST_F(PreferencesTest, TheGamePreferencesCommandRunsTheDialogAndCancelChangesNothing) {
    data.Write(data.primary(), "orlath.hlp", "[1000000320]\nPreferences\nThe options.\n");
    // The answer is scripted before the dialog runs, so it is ready when the Help click brings up
    // the message box.
    platform.ScriptMessageBox(IDOK);
    driver.Click(PreferenceDlg::kHelp);
    driver.Click(101);
    driver.Click(IDCANCEL);
    app->EditPreferences();
    // An assertion that ends the test, because the next line indexes the first box.
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Preferences") << "the help topic of the dialog";
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(app->Preferences()[VXPreferences::MovementAnimation], 1);
}

// A client of a network game, whose battle the host's turn control runs, is not offered the automatic end:
// its boxes are disabled and confirming the dialog ends nothing. The host is offered it.
TEST_F(PreferencesTest, AClientOfANetworkGameIsNotOfferedTheAutomaticEnd) {
    app->SubscribeHandlers();
    for (const short server : {0, 1}) {
        recorder.posts.clear();
        // Sent for its effect, so the answer is discarded: 0 makes this pass a client, 1 the host.
        static_cast<void>(app->Query(msg::IsServer, server));
        driver.Then([&](HWND dialog) {
            for (int id : {13, 14})
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != 0, server == 1) << id << " " << server;
        });
        driver.Click(13);
        driver.Click(IDOK);
        app->EditPreferences();
        // OK posts the other options too, so the test looks for this one entry instead of
        // comparing the list.
        const bool ended =
            std::find(recorder.posts.begin(), recorder.posts.end(), "AutomaticWin=1") != recorder.posts.end();
        EXPECT_EQ(ended, server == 1) << server;
    }
}

// The help file the build puts in the data folder has a topic for the context of every Help button.
TEST_F(PreferencesTest, EveryHelpButtonOpensItsOwnTopicOfTheGamesHelpFile) {
    // Without an overwrite option copy_file throws if the target exists, so the data folder must
    // not hold a help file yet.
    std::filesystem::copy_file(VX_GAME_DATA "/orlath.hlp", data.primary() + "/orlath.hlp");
    const struct {
        uint32_t context;
        const char* title;
    } kTopics[] = {{PreferenceDlg::kHelpContext, "Preferences"},
                   {LoadSaveDlg::kSaveHelpContext, "Saving a Game"},
                   {LoadSaveDlg::kLoadHelpContext, "Loading a Game"},
                   {StartGameDlg::kTutorialContext, "Tutorial"},
                   {EliteInitiativeDlg::kHelpContext, "Elite Initiative"},
                   {BattleDetailsDlg::kHelpContext, "Battle Details"},
                   {ViewUnitDlg::kHelpContext, "Unit Details"},
                   {ArmyRoutDlg::kHelpContext, "Army Rout Levels and Deployment"},
                   {EndTurnDlg::kHelpContext, "Game Overview"},
                   {CampaignDlg::kHelpContext, "Campaign Map"}};
    for (const auto& topic : kTopics) {
        platform.ScriptMessageBox(IDOK);
        shell::ShowHelp(nullptr, HELP_CONTEXT, topic.context);
        // Guards back() on an empty list. Later on, a topic that opens no box leaves the previous
        // caption last, and the differing titles expose it.
        ASSERT_FALSE(platform.MessageBoxes().empty()) << topic.context;
        EXPECT_EQ(platform.MessageBoxes().back().caption, topic.title) << topic.context;
    }
    EXPECT_EQ(platform.MessageBoxes().size(), std::size(kTopics));

    // The rout levels' Help button lies outside its dialog, as its template places it; its command still
    // opens the topic.
    const std::string first = "Romans", second = "Gauls";
    ArmyRoutDlg levels(&first, &second, 30, 60, 40, 80, 1, 1, 1, 1);
    platform.ScriptMessageBox(IDOK);
    // The command is sent straight to the dialog instead of clicking the button; the zero high
    // word of WPARAM is the code of a button click.
    driver.Then([](HWND dialog) { SendMessage(dialog, WM_COMMAND, ArmyRoutDlg::kHelp, 0); });
    driver.Click(IDOK);
    levels.Run(ArmyRoutDlg::kTemplate);
    // The loop above ended on "Campaign Map", so this caption can only come from a new box.
    EXPECT_EQ(platform.MessageBoxes().back().caption, "Army Rout Levels and Deployment");
}

}  // namespace
