// The scenario's questions answered by the editor's dialogs.
#include "editor/dialogs/DialogQuestions.h"

#include "editor/dialogs/CFightingFor.h"
#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/dialogs/COverwriteMapFile.h"
#include "editor/dialogs/CScenarioInfoDlg.h"
#include "editor/dialogs/CUnitEditorDlg.h"
#include "platform/mfc/display/afxdlgs.h"

namespace editor {

// Runs the editor's modal dialogs for the scenario, one per function. Each function builds its
// dialog on the stack, hands it the caller's values and the owner window, and calls DoModal. Where
// the user can refuse, results are copied back only after IDOK, so a cancel returns false or
// nullopt and leaves the caller's info or answer as it was. AskFightingFor and RunUnitEditor do
// not look at how their dialog was closed.
bool AskScenarioInfo(CScenario& scenario, ScenarioInfo& info, bool nationsLocked, HWND owner) {
    CScenarioInfoDlg dialog(owner);
    dialog.SetDocument(&scenario);
    dialog.SetHomeNation(info.homeNation);
    dialog.SetVisitorNation(info.visitorNation);
    if (nationsLocked) dialog.LockNations();
    dialog.title = info.title;
    dialog.author = info.author;
    dialog.description = info.description;
    dialog.useTurnLimit = info.useTurnLimit;
    dialog.turnLimit = static_cast<short>(info.turnLimit);
    dialog.turnLimitSide = info.turnLimitSide;
    dialog.homeWithdrawal = info.homeWithdrawal;
    dialog.visitorWithdrawal = static_cast<short>(info.visitorWithdrawal);
    dialog.homeRoutEdge = info.homeEdgeIndex;
    dialog.visitorRoutEdge = info.visitorEdgeIndex;
    if (dialog.DoModal() != IDOK) return false;
    info.title = dialog.title;
    info.author = dialog.author;
    info.description = dialog.description;
    info.useTurnLimit = dialog.useTurnLimit;
    info.turnLimit = dialog.turnLimit;
    info.turnLimitSide = dialog.turnLimitSide;
    info.homeNation = dialog.GetHomeNation();
    info.visitorNation = dialog.GetVisitorNation();
    info.homeWithdrawal = dialog.homeWithdrawal;
    info.visitorWithdrawal = dialog.visitorWithdrawal;
    info.homeEdgeIndex = dialog.homeRoutEdge;
    info.visitorEdgeIndex = dialog.visitorRoutEdge;
    return true;
}

std::optional<std::string> AskSaveFile(const std::string& defaultExtension, const std::string& initialName,
                                       const std::string& filter, HWND owner) {
    // FALSE makes this a save dialog. With OFN_OVERWRITEPROMPT the dialog itself asks before it
    // accepts an existing file, so callers need not ask again.
    CFileDialog dialog(FALSE, defaultExtension.c_str(), initialName.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), owner);
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return dialog.GetPathName();
}

bool AskOverwriteMapFile(const std::vector<std::string>& titles, HWND owner) {
    COverwriteMapFile dialog(titles, owner);
    return dialog.DoModal() == IDOK;
}

NATION AskFightingFor(NATION home, NATION visitor, const std::string& unitName, NATION unitNation,
                      std::array<NATION, kNationCount>& memory, HWND owner) {
    CFightingFor dialog(owner);
    dialog.SetNations(home, visitor);
    dialog.SetUnit(unitName, unitNation);
    dialog.SetMemory(&memory);
    // The value of DoModal is not used: GetResult gives the nation however the dialog was closed,
    // so the caller gets no separate sign of a cancel.
    dialog.DoModal();
    return dialog.GetResult();
}

bool AskHexProperties(const std::vector<int16_t>& hexes, CGameMap& map, HexProperties& answer, HWND owner) {
    // Without hexes no dialog opens, and the caller sees the same false as for a cancel.
    if (hexes.empty()) return false;
    CHexPropertiesDlg dialog(hexes, map, owner);
    if (dialog.DoModal() != IDOK) return false;
    answer.hex = dialog.GetHex();
    // The direction codes have gaps at 3 and 7, so SideIndex turns each code into its place in
    // sideChanged; the code itself must not be used as the index.
    for (int direction : {1, 2, 4, 5, 6, 8})
        answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(direction))] =
            dialog.SideChanged(direction);
    answer.attributesChanged = dialog.AttributesChanged();
    answer.altitudeText = dialog.GetAltitudeText();
    return true;
}

void RunUnitEditor(CUnitList& units, HWND owner) {
    CUnitEditorDlg dialog(units, owner);
    dialog.DoModal();
}

}  // namespace editor
