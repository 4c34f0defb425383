// The save and load dialog: listing, naming from the description, choosing, overwriting and deleting.
#include "game/shell/LoadSaveDlg.h"

#include <filesystem>

#include "framework/bus/Application.h"
#include "framework/net/InformationDialogs.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"

namespace {

// Runs one dialog in two modes, naming a game to save or choosing one to load. List fills `listed`
// and the list box in the same order, so a list index is also an index into `listed`. Typing and
// selecting both end in ShowFileName, which sets `shownFile`, the name that OnConfirm and OnDelete
// act on. The results the caller reads are set just before End(1), so they stay empty until a
// confirm succeeds.
constexpr uint32_t kSaveCaption = 69;
constexpr uint32_t kLoadCaption = 70;
// " (Normal)", " (Campaign)", " (Network)" by game type.
constexpr uint32_t kGameTypeSuffix[] = {72, 71, 87};

std::string AppString(uint32_t id) {
    return GlobalApplication != nullptr ? GlobalApplication->LoadString(id) : std::string();
}

}  // namespace

LoadSaveDlg::LoadSaveDlg(int16_t saveMode, const std::string& folder, uint32_t version)
    : Dialog("Dialog Bitmaps", "Intro"), saveMode(saveMode), folder(folder), version(version) {}

// A nonzero Win31FileSystem value means short names. `value` starts at 0, so a key that cannot be
// opened counts as long names being allowed.
bool LoadSaveDlg::LongFileNames() {
    HKEY key = nullptr;
    DWORD value = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\control\\FileSystem", 0, KEY_READ,
                     &key) == ERROR_SUCCESS) {
        static_cast<void>(shell::ReadDword(key, "Win31FileSystem", value));
        RegCloseKey(key);
    }
    return value == 0;
}

void LoadSaveDlg::OnInitDialog() {
    SetWindowText(GetHwnd(), AppString(saveMode != 0 ? kSaveCaption : kLoadCaption).c_str());
    Centre();
    longNames = LongFileNames();
    List();
}

void LoadSaveDlg::List() {
    // With the list rebuilt nothing is selected, so both buttons stay off until a selection or a
    // typed description turns them on again.
    EnableItem(IDOK, 0);
    EnableItem(kDelete, 0);
    SendDlgItemMessage(GetHwnd(), kList, LB_RESETCONTENT, 0, 0);
    listed = savegame::ListSavedGames(folder, version);
    for (const savegame::Listed& game : listed) {
        // The game type indexes the suffix table unchecked. ReadHeader has already refused types
        // outside 0 to 2, so type 1 takes string 71 and type 2 string 87.
        const std::string line = game.description + AppString(kGameTypeSuffix[game.gameType]);
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void LoadSaveDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kDescription && code == static_cast<int16_t>(EN_CHANGE)) {
        OnDescriptionChanged();
    } else if (id == kList && code == LBN_SELCHANGE) {
        OnSelected();
    } else if ((id == kList && code == LBN_DBLCLK) || id == IDOK) {
        // A double-click arrives here even while OK is disabled, which is why OnConfirm checks the
        // text and the name itself.
        OnConfirm();
    } else if (id == kDelete) {
        OnDelete();
    } else if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, saveMode != 0 ? kSaveHelpContext : kLoadHelpContext);
    } else {
        Dialog::OnCommand(id, code);
    }
}

void LoadSaveDlg::OnDescriptionChanged() {
    const std::string typed = GetItemText(kDescription);
    if (typed.empty()) {
        EnableItem(IDOK, 0);
        ShowFileName("");
        return;
    }
    std::string name = savegame::FileNameFromDescription(typed, longNames);
    if (saveMode != 0) {
        // When saving, a name already on disk is swapped for a free variant, so typing a
        // description does not by itself aim at an existing file. Selecting a listed game does.
        name = savegame::FreeFileName(folder, name);
        EnableItem(IDOK, 1);
    } else {
        // A typed description opens the listed game it names, whatever file name the text would make.
        const int match = savegame::FindDescription(listed, typed);
        if (match >= 0) name = listed[static_cast<size_t>(match)].fileName;
        EnableItem(IDOK, match >= 0 ? 1 : 0);
    }
    ShowFileName(name);
}

void LoadSaveDlg::ShowFileName(const std::string& name) {
    // The UTF-8 name is kept apart from the text on screen, because the page may lack some of its
    // characters and reading the field back could then name another file.
    shownFile = name;
    SetItemText(kFileName, platform::PageFromUtf8(name));
}

void LoadSaveDlg::OnSelected() {
    const int16_t selected = GetListSelection(kList);
    if (selected < 0 || static_cast<size_t>(selected) >= listed.size()) return;
    // Setting the text of an edit control can raise EN_CHANGE, and OnDescriptionChanged would then
    // put its own name in `shownFile`. The file name and the buttons are therefore set after the
    // description.
    SetItemText(kDescription, listed[static_cast<size_t>(selected)].description);
    ShowFileName(listed[static_cast<size_t>(selected)].fileName);
    EnableItem(IDOK, 1);
    EnableItem(kDelete, 1);
}

void LoadSaveDlg::OnConfirm() {
    const std::string typed = GetItemText(kDescription).substr(0, kMaxText);
    const std::string name = shownFile;
    if (typed.empty() || !platform::IsPlainFileName(name)) return;
    // The match only proves that the description is listed. The file opened is `shownFile`, so of
    // two games with equal descriptions the selected one is loaded.
    if (saveMode == 0 && savegame::FindDescription(listed, typed) < 0) return;
    std::error_code error;
    if (saveMode != 0 && std::filesystem::exists(std::filesystem::path(folder) / name, error)) {
        InformationDlg question("Overwrite " + platform::PageFromUtf8(name) + "?", 1);
        // Any answer but 1 returns without End, leaving the dialog open with its text for another
        // try.
        if (question.Run("YesNoDlg", TemplateDialog::MODAL) != 1) return;
    }
    description = typed;
    fileName = name;
    End(1);
}

void LoadSaveDlg::OnDelete() {
    const std::string name = shownFile;
    if (!platform::IsPlainFileName(name)) return;
    std::error_code error;
    // The error_code form does not throw when the file cannot be removed. List then reads the
    // folder afresh, so a game that is still there shows up again.
    std::filesystem::remove(std::filesystem::path(folder) / name, error);
    SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetItemText(kDescription, "");
    List();
}
