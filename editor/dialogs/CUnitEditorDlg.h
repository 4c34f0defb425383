// The Unit Editor: the units of the main unit file or of the scenario through three filters, one unit at
// a time in the fields (its values live in the dialog until the unit is stored), new units of a chosen
// type, copies with the next free number, restoring from a template, deleting, and the artwork that
// stands for a unit.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/image/CDIB.h"
#include "editor/model/CUnitList.h"
#include "platform/mfc/display/afxcmn.h"

class CUnitEditorDlg : public CDialog {
  public:
    enum { IDD = 145 };
    enum : int {
        kNationFilter = 1038,
        kTypeFilter = 1039,
        kMissileFilter = 1040,
        kUnits = 1041,
        kName = 1042,
        kTypeList = 1043,
        kNationList = 1044,
        kMovementRange = 1045,
        kInitiative = 1055,
        kCommandRange = 1056,
        kEliteLeader = 1057,
        kTQ = 1064,
        kSize = 1066,
        kDoubleSize = 1067,
        kMissileList = 1069,
        kMissileRange = 1071,
        kMissileMaximum = 1073,
        kCataphract = 1074,
        kHastati = 1075,
        kVeteran = 1078,
        kNew = 1084,
        kChangeArtwork = 1085,
        kCopy = 1087,
        kPicture = 1088,
        kMainUnitFile = 1089,
        kScenarioUnits = 1090,
        kRestore = 1091,
        kCreate = 1092,
        kMasterUnitFile = 1093,
        kChange = 1098,
        kDelete = 1170,
    };
    // Sources of the unit list.
    static constexpr int kSourceMain = 0;
    static constexpr int kSourceScenario = 1;
    static constexpr int kSourceMaster = 2;

    explicit CUnitEditorDlg(CUnitList& units, HWND parent = nullptr);
    ~CUnitEditorDlg() override;

    // The artworks a unit of the type may have with the missile, its default first; empty when the type
    // cannot carry the missile.
    static std::vector<SCENARIO_ARTWORK> AllowedArtwork(int type, int missile);
    // A name ending in decimal digits splits into the text before the character that precedes them and
    // their value; any other name is its own base with number 0.
    static std::pair<std::string, int> SplitNameNumber(const std::string& name);

    // The codes of the chosen entries of the Type, Nation and missile lists (-1 for none); setting one
    // chooses the entry of that code.
    int GetTypeCode() const { return CodeAt(typeList_, typeIndex); }
    void SetTypeCode(int code) { typeIndex = RowOf(typeList_, code); }
    int GetNationCode() const { return CodeAt(nationList_, nationIndex); }
    void SetNationCode(int code) { nationIndex = RowOf(nationList_, code); }
    int GetMissileCode() const { return CodeAt(missileList_, missileIndex); }
    void SetMissileCode(int code) { missileIndex = RowOf(missileList_, code); }
    SCENARIO_ARTWORK GetArtwork() const { return artwork_; }
    // Shows the artwork greyed in the picture, or the text of no artwork for -1.
    void SetArtwork(SCENARIO_ARTWORK artwork);
    const CDIB* GetPicture() const { return picture_.get(); }
    // Copies the picture into the picture area's window; nothing without an artwork or a window.
    void DrawArtwork();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSelChangeFilter() { RefillUnitList(); }
    void OnUnitFile();
    void OnScenarioUnits();
    void OnSelChangeUnitList();
    void OnSelChangeType();
    void OnSelChangeMissileType();
    void OnNew();
    void OnCopy();
    void OnRestoreUnit();
    void OnDelete();
    void OnChangeArtwork();
    void OnCreateUnit();
    // Takes the dialog's values into the chosen unit; false, said, when a box holds no number, the unit
    // then keeping every value it had.
    bool CommitUnit();

    // The values exchanged with the controls; the indices are rows of the sorted lists.
    short commandRange = 0;
    bool eliteLeader = false;
    short initiative = 0;
    short movementRange = 0;
    std::string name;
    short missileMaximum = 0;
    short missileRange = 0;
    short tq = 0;
    bool doubleSize = false;
    bool cataphract = false;
    short size = 0;
    int nationIndex = -1;
    int missileIndex = -1;
    int legionClass = -1;
    int experience = -1;
    int source = -1;
    int typeIndex = -1;

  private:
    static int CodeAt(const CComboBox& list, int row);
    static int RowOf(const CComboBox& list, int code);
    static int FilterCode(const CComboBox& filter);
    void RefillUnitList();
    // Disables every field group, resetting its values, then enables those of the type (-1: none) and
    // shows the values.
    void EnableForType(int type);
    void SetNewUnitDefaults(int type);
    void SetMissileDefaults(int missile);
    void ShowUnit(CBaseUnit* unit);
    void Enable(std::initializer_list<int> ids, bool enable);
    // The list of the source: main, scenario or master units.
    CPtrList& SourceList();
    CBaseUnit* UnitAt(int row) const { return static_cast<CBaseUnit*>(unitList_.GetItemDataPtr(row)); }

    CUnitList& units_;
    CBaseUnit* current_ = nullptr;
    int currentLine_ = -1;
    SCENARIO_ARTWORK artwork_ = -1;
    std::unique_ptr<CDIB> artworkImage_;
    std::unique_ptr<CDIB> picture_;
    // The picture area's own procedure, under ours that draws the picture after it paints.
    WNDPROC pictureAreaProc_ = nullptr;
    static LRESULT PictureAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    CComboBox nationFilter_, typeFilter_, missileFilter_, typeList_, nationList_, missileList_;
    CListBox unitList_;
};
