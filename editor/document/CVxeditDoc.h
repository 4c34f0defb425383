// The editor's document: one open scenario as the platform's document, with the commands of its menus and
// group bar, its views, and the frame's painter bars, group bar and A/I plan dialog that follow the
// document of the active view. The scenario itself (CScenario) holds the data, the files and the editing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/document/CScenario.h"
#include "platform/mfc/afxwin.h"

class CVxeditDoc;

// What a document tells and asks the main frame beyond the scenario's questions. The editor's frame
// answers it; without one nothing is shown.
class DocumentFrame : public ScenarioQuestions {
  public:
    // The unit painter offers the templates of this list.
    virtual void SetUnitPainterList(CUnitList& units) { (void)units; }
    // The list is going: a unit painter offering its templates empties itself until it is given another.
    virtual void ForgetUnitPainterList(CUnitList& units) { (void)units; }
    virtual void EnablePainters() {}
    virtual void DisablePainters() {}
    // The group bar serves this document and view (null: no view yet) and lists these groups (null: none).
    virtual void SetGroupBarDocView(CVxeditDoc* document, CView* view) { (void)document, (void)view; }
    virtual void SetGroupList(std::vector<std::unique_ptr<CGroup>>* groups) { (void)groups; }
    // The A/I plan dialog, one for all documents: made for the first document, attached to the active one,
    // run modally on a group, destroyed with the last document.
    virtual void MakePlanDialog() {}
    virtual void AttachPlanDialog(CVxeditDoc* document) { (void)document; }
    virtual void RunPlanDialog(CGroup& group) { (void)group; }
    virtual void DestroyPlanDialog() {}
    // The group bar's Highlight button.
    virtual void HighlightGroup() {}
};

// The hint object of an update of one hex (hint CScenario::kHintHex).
class CHexHint : public CObject {
  public:
    explicit CHexHint(int hex) : hex(hex) {}
    int hex;
};

class CVxeditDoc : public CDocument, private ScenarioViews {
  public:
    // Command identifiers of the menus and the group bar.
    enum : UINT {
        ID_SCENE_INFO = 32784,
        ID_MAP_INFO = 32772,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_PACK = 32795,
        ID_HIGHLIGHT = 1176,
        ID_CUSTOMIZE = 1179,
        ID_HEX_PROPERTIES = 32790,
        ID_CLEAR_HEX_PROPERTIES = 32794,
        ID_UNIT_EDITOR = 32785,
        ID_ADD_TO_GROUP = 32788,
        ID_REMOVE_UNITS = 32792,
        ID_REFACE_NW = 32798,
        ID_REFACE_NE = 32799,
        ID_REFACE_E = 32800,
        ID_REFACE_SE = 32801,
        ID_REFACE_SW = 32802,
        ID_REFACE_W = 32797,
    };

    // Loads the unit templates. The frame hears of the document only once it is made new or opened, so
    // that one refused or failing to open leaves the bars as they were.
    explicit CVxeditDoc(DocumentFrame& frame);
    // A document the frame heard of takes its templates from the unit painter; the last one leaves the
    // group bar without groups, destroys the A/I plan dialog and disables the painter bars.
    ~CVxeditDoc() override;

    // Refused for the document the platform makes at start-up; otherwise both information dialogs.
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR path) override { return OpenScenario(path) ? TRUE : FALSE; }
    // Reads the scenario at `path`; then, as OnNewDocument once accepted, hands the templates to the unit
    // painter and enables the painter bars, the first document also giving the group bar a document and
    // making the A/I plan dialog.
    bool OpenScenario(const std::string& path);
    // Saves to `path`; FALSE, reported and still modified, when the save failed.
    BOOL OnSaveDocument(LPCSTR path) override;
    // Saves as File Save does, asking for a file name for a scenario that has none.
    BOOL DoFileSave() override { return SaveScenario() ? TRUE : FALSE; }
    BOOL IsModified() override { return scenario_.IsModified() ? TRUE : FALSE; }
    void SetModifiedFlag(BOOL modified = TRUE) override { scenario_.SetModifiedFlag(modified != FALSE); }

    // Carries out a command of the document; false for one it does not handle.
    bool OnCommand(UINT id);
    // Whether the document's command may be chosen now.
    bool IsCommandEnabled(UINT id) const;

    void EditScenarioInfo() { scenario_.EditScenarioInfo(); }
    void EditMapInfo() { scenario_.EditMapInfo(); }
    bool SaveScenario();
    bool SaveScenarioAs();
    void PackageScenario();

    // The group bar, the A/I plan dialog, the unit painter and the painter bars turn to this document.
    void OnViewActivated(CView* view);

    // For the view, the bars and the dialogs.
    bool PaintHex(int hex) { return scenario_.PaintHex(hex); }
    void SelectHex(int hex, bool add) { scenario_.SelectHex(hex, add); }
    bool DropUnit(int hex) { return scenario_.DropUnit(hex); }
    CBaseUnit* GetUnitAt(int hex, bool alsoSecondHex) { return scenario_.GetUnitAt(hex, alsoSecondHex); }
    bool RemoveUnitAt(int hex) { return scenario_.RemoveUnitAt(hex); }
    void SetActiveGroup(CGroup* group) { scenario_.SetActiveGroup(group); }
    CGroup* GetActiveGroup() const { return scenario_.GetActiveGroup(); }
    int32_t GetActiveGroupBehaviour() const { return scenario_.GetActiveGroupBehaviour(); }
    void SetActiveGroupBehaviour(int32_t behaviour) { scenario_.SetActiveGroupBehaviour(behaviour); }
    bool GroupNameExists(const std::string& name) const { return scenario_.GroupNameExists(name); }
    CPtrList& GetScenarioUnits() { return scenario_.GetScenarioUnits(); }
    void SetScenarioInfoEntered(bool entered) { scenario_.SetScenarioInfoEntered(entered); }
    void SetMapInfoEntered(bool entered) { scenario_.SetMapInfoEntered(entered); }

    CScenario& GetScenario() { return scenario_; }

  private:
    void UpdateAllViews(int hint, int hex) override;
    // The path and title of a saved or opened scenario.
    void TakePath();
    // Tells the frame of the document made new or opened (once).
    void JoinFrame();

    DocumentFrame& frame_;
    CScenario scenario_;
    bool joined_ = false;

    // The documents the frame heard of.
    static int liveDocuments_;
    static bool groupBarServed_;
};
