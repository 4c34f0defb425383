// The document over the scenario: its life with the frame's bars, its commands and its views.
#include "editor/document/CVxeditDoc.h"

#include <algorithm>
#include <utility>

// Ties one scenario to the platform's document calls and to the bars that all documents share. A
// document joins the frame only once its scenario was made new or opened; from then on it counts
// in liveDocuments_, and its destructor undoes the joining. Commands come in through OnCommand and
// go on to the scenario or the frame, while a successful opening or save brings the scenario's
// path and title back to the document.
int CVxeditDoc::liveDocuments_ = 0;
// Stays set until the last joined document goes, so a second document does not take the group bar
// on joining; it gets the bar when its view is activated.
bool CVxeditDoc::groupBarServed_ = false;

CVxeditDoc::CVxeditDoc(DocumentFrame& frame) : frame_(frame), scenario_(frame, this) {}

void CVxeditDoc::JoinFrame() {
    if (joined_) return;
    joined_ = true;
    frame_.SetUnitPainterList(scenario_.unitList);
    if (!groupBarServed_) {
        frame_.SetGroupBarDocView(this, nullptr);
        groupBarServed_ = true;
    }
    // Tested before the count goes up, so only the first joined document makes the dialog.
    if (liveDocuments_ == 0) {
        frame_.MakePlanDialog();
        frame_.AttachPlanDialog(this);
    }
    ++liveDocuments_;
    frame_.EnablePainters();
}

CVxeditDoc::~CVxeditDoc() {
    // A document that never joined was not counted, so it must not lower the count or touch the
    // bars of the others.
    if (!joined_) return;
    frame_.SetGroupList(nullptr);
    // Runs while scenario_ still exists: members are destroyed only after this body, so the
    // painter can let go of the list in time.
    frame_.ForgetUnitPainterList(scenario_.unitList);
    if (--liveDocuments_ == 0) {
        groupBarServed_ = false;
        frame_.DestroyPlanDialog();
        frame_.DisablePainters();
    }
}

BOOL CVxeditDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument() || !scenario_.OnNewDocument()) return FALSE;
    JoinFrame();
    return TRUE;
}

bool CVxeditDoc::OpenScenario(const std::string& path) {
    if (!scenario_.OpenScenario(path)) return false;
    TakePath();
    JoinFrame();
    return true;
}

BOOL CVxeditDoc::OnSaveDocument(LPCSTR path) {
    if (!scenario_.OnSaveDocument(path)) return FALSE;
    TakePath();
    return TRUE;
}

bool CVxeditDoc::SaveScenario() {
    if (!scenario_.SaveScenario()) return false;
    TakePath();
    return true;
}

bool CVxeditDoc::SaveScenarioAs() {
    if (!scenario_.SaveScenarioAs()) return false;
    TakePath();
    return true;
}

void CVxeditDoc::PackageScenario() {
    scenario_.PackageScenario();
    // Packaging returns no result, so the path and title are taken only when the scenario is left
    // unmodified.
    if (!scenario_.IsModified()) TakePath();
}

void CVxeditDoc::TakePath() {
    CDocument::SetPathName(scenario_.path);
    // Follows SetPathName because in MFC that call also sets a title from the file name.
    SetTitle(scenario_.GetTitle());
}

// True means the command belongs to this document, not that it succeeded: a failed or cancelled
// save still answers true.
bool CVxeditDoc::OnCommand(UINT id) {
    switch (id) {
        case ID_SCENE_INFO:
            EditScenarioInfo();
            return true;
        case ID_MAP_INFO:
            EditMapInfo();
            return true;
        case ID_FILE_SAVE:
            SaveScenario();
            return true;
        case ID_FILE_SAVE_AS:
            SaveScenarioAs();
            return true;
        case ID_PACK:
            PackageScenario();
            return true;
        case ID_HIGHLIGHT:
            frame_.HighlightGroup();
            return true;
        case ID_CUSTOMIZE:
            if (CGroup* group = GetActiveGroup()) {
                // Lives until the modal dialog has closed, so it spans the whole run.
                const CScenario::Edit edit(scenario_);
                frame_.RunPlanDialog(*group);
            }
            return true;
        case ID_HEX_PROPERTIES:
            if (IsCommandEnabled(id)) scenario_.EditHexProperties();
            return true;
        case ID_UNIT_EDITOR:
            scenario_.RunUnitEditor();
            return true;
        case ID_ADD_TO_GROUP:
            scenario_.AddSelectionToGroup();
            return true;
        case ID_REMOVE_UNITS:
            scenario_.RemoveSelectedUnits();
            return true;
        default:
            break;
    }
    static constexpr std::pair<UINT, DIRECTION> kRefacings[] = {{ID_REFACE_E, 3},  {ID_REFACE_NE, 2},
                                                                {ID_REFACE_NW, 8}, {ID_REFACE_SE, 4},
                                                                {ID_REFACE_SW, 6}, {ID_REFACE_W, 7}};
    for (const auto& [command, facing] : kRefacings) {
        if (command != id) continue;
        scenario_.RefaceSelection(facing);
        return true;
    }
    return false;
}

bool CVxeditDoc::IsCommandEnabled(UINT id) const {
    switch (id) {
        case ID_HEX_PROPERTIES:
        case ID_CLEAR_HEX_PROPERTIES:
            return !scenario_.selectedHexes.empty();
        // The lookup passes true, so a selected hex that is only the second hex of a double-size
        // unit counts too.
        case ID_ADD_TO_GROUP:
            // As the context menu offers it: a group to join and a unit selected to join it.
            return GetActiveGroup() != nullptr &&
                   std::any_of(scenario_.selectedHexes.begin(), scenario_.selectedHexes.end(),
                               [this](int16_t hex) { return scenario_.map.GetUnitAt(hex, true) != nullptr; });
        default:
            return true;
    }
}

void CVxeditDoc::OnViewActivated(CView* view) {
    frame_.SetGroupBarDocView(this, view);
    frame_.SetGroupList(&scenario_.groups);
    frame_.SetUnitPainterList(scenario_.unitList);
    frame_.AttachPlanDialog(this);
    frame_.EnablePainters();
}

// The hint object lives on the stack for this one call, so a view must not keep its pointer. Hints
// other than kHintHex carry no object.
void CVxeditDoc::UpdateAllViews(int hint, int hex) {
    CHexHint hexHint(hex);
    CDocument::UpdateAllViews(nullptr, hint, hint == CScenario::kHintHex ? &hexHint : nullptr);
}
