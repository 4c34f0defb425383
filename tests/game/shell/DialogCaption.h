// What a scripted player of the game program calls the dialog in front of him: its caption, or, for the
// game's dialogs drawn without one, what they are by their controls.
#pragma once

#include <cstdint>
#include <string>

#include "game/shell/CampaignDlg.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "game/shell/PreferenceDlg.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "platform/core/win32.h"

namespace shelltest {

// The string of the load dialog's caption.
constexpr uint32_t kLoadDialogCaption = 70;

// "Main Menu", "End Of Game", "Load Game", "Preferences", "Campaign" and "View Battlefield" for the
// dialogs of the game that have no caption of their own (or a caption from the string table); any other
// dialog by its caption. `app` may be null.
inline std::string DialogCaption(HWND dialog, VXApp* app) {
    const auto has = [dialog](int id) { return GetDlgItem(dialog, id) != nullptr; };
    char text[128] = {};
    GetWindowText(dialog, text, sizeof text);
    const std::string caption = text;
    if (caption.empty() && has(StartGameDlg::kBattle)) return "Main Menu";
    if (caption.empty() && has(EndOfGameDlg::kOverview) && has(EndOfGameDlg::kViewField))
        return "End Of Game";
    if (app != nullptr && caption == app->LoadString(kLoadDialogCaption)) return "Load Game";
    if (has(PreferenceDlg::kSparse) && has(22) && has(105)) return "Preferences";
    if (has(CampaignDlg::kFinish) && has(CampaignDlg::kHelp) && !has(IDOK)) return "Campaign";
    if (caption.empty()) return "View Battlefield";
    return caption;
}

}  // namespace shelltest
