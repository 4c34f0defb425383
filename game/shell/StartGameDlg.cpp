// The main menu's choices, its large buttons and its help.
#include "game/shell/StartGameDlg.h"

#include "framework/bus/Application.h"
#include "game/shell/BigDialogButton.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"

StartGameDlg::StartGameDlg() : Dialog("Dialog Bitmaps", "Start Game") {}

void StartGameDlg::RegisterHandlers() {
    Dialog::RegisterHandlers();
    if (GetBus() != nullptr) Query(msg::CloseSplashScreen);
}

void StartGameDlg::OnInitDialog() {
    command = -1;
    Centre();
    EnableItem(kVideo, 0);
}

void StartGameDlg::OnCommand(int16_t id, int16_t code) {
    if (GlobalApplication != nullptr) GlobalApplication->EndWait();
    switch (id) {
        case kLoadSavedGame:
        case kCampaign:
        case kMultiplayer:
        case kBattle:
            command = id;
            End(1);
            break;
        case kTutorial:
            shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kTutorialContext);
            break;
        case kContents:
            shell::ShowHelp(GetHwnd(), HELP_CONTENTS, 0);
            break;
        case kVideo:
            break;
        default:
            Dialog::OnCommand(id, code);
            break;
    }
}

DialogControl* StartGameDlg::CreateDefaultButton(int16_t, HWND hwnd, const std::string& text) {
    return new BigDialogButton(hwnd, text, Point(-1, -1), "DialogButtons", 1, 0);
}

DialogControl* StartGameDlg::CreatePushButton(int16_t, HWND hwnd, const std::string& text) {
    return new BigDialogButton(hwnd, text, Point(-1, -1), "DialogButtons", 0, 0);
}
