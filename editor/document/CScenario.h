// One open scenario without its windows: the map, the units, the groups with their AI orders and the
// scenario settings, the scenario file (.scn) that the game plays, and the information, save and open
// operations. The questions it asks its frame and dialogs go through ScenarioQuestions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/model/CGameMap.h"
#include "editor/model/CGroup.h"
#include "editor/model/CUnitList.h"
#include "editor/model/EditorFiles.h"
#include "editor/model/EditorTables.h"
#include "platform/core/win32/guid.h"

class CScenario;

// What the Hex Properties dialog answers when accepted: the edited record (its altitude is not used), which
// sides it changed (by side index, CHex::SideIndex), whether it changed the codes, and the altitude text,
// which gives a new altitude unless it begins with "-".
struct HexProperties {
    CHex hex;
    std::array<bool, 6> sideChanged{};
    bool attributesChanged = false;
    std::string altitudeText;
};

// What the Scenario Information dialog shows and edits: the turn limit as shown (the stored one plus one)
// and each rout edge as the index of its radio button (0 N, 1 E, 2 S, 3 W).
struct ScenarioInfo {
    std::string title;
    std::string author;
    std::string description;
    bool useTurnLimit = false;
    int turnLimit = 1;
    int turnLimitSide = 0;
    NATION homeNation = -1;
    NATION visitorNation = -1;
    int homeWithdrawal = 1;
    int visitorWithdrawal = 1;
    int homeEdgeIndex = 0;
    int visitorEdgeIndex = 2;
};

// The scenario's questions to the frame and its dialogs.
class ScenarioQuestions {
  public:
    virtual ~ScenarioQuestions() = default;
    // The Scenario Information dialog over `info`, with the nation lists disabled when `nationsLocked`;
    // true when accepted. The dialog says through CScenario::SetScenarioInfoEntered whether its fields are
    // all valid.
    virtual bool RunScenarioInfo(CScenario& scenario, ScenarioInfo& info, bool nationsLocked) = 0;
    // The Map Information dialog over the map, keeping its file name when `locked`; may resize the map.
    // True when the dialog was accepted and the map took its information.
    virtual bool RunMapInfo(CGameMap& map, bool locked, CPtrList& units) = 0;
    // A save file dialog: the chosen path, or nothing for Cancel.
    virtual std::optional<std::string> SaveFileDialog(const std::string& defaultExtension,
                                                      const std::string& initialName,
                                                      const std::string& filter) = 0;
    // The "Multiple Scenarios - One Map" dialog with the titles of the other scenarios; true for Yes.
    virtual bool AskOverwriteMapFile(const std::vector<std::string>& titles) = 0;

    // The editing commands' questions. Without a frame there is nothing to drop or paint, and every
    // dialog is closed with Escape.
    // The unit chosen in the unit painter, or null.
    virtual const CBaseUnit* GetUnitToDrop() { return nullptr; }
    // The map painter's mode (kPaint...) and the altitude typed in its box, whole (not cut to a byte):
    // painting refuses one the painter does not offer.
    virtual int GetMapPaintMode() { return 0; }
    virtual int GetPaintAltitude() { return 1; }
    // The Alliance dialog: the side nation (home or visitor) the unit is to fight for, or -1. A choice
    // remembered in `memory` for the unit's nation closes the dialog at once with it; "All Units of this
    // Nation" remembers the choice there.
    virtual NATION RunFightingFor(NATION home, NATION visitor, const std::string& unitName, NATION unitNation,
                                  std::array<NATION, editor::kNationCount>& memory) {
        (void)home, (void)visitor, (void)unitName;
        return unitNation >= 0 && unitNation < editor::kNationCount ? memory[unitNation] : -1;
    }
    // The Hex Properties dialog over the selected hexes; true when accepted, with its answer filled.
    virtual bool RunHexProperties(const std::vector<int16_t>& hexes, CGameMap& map, HexProperties& answer) {
        (void)hexes, (void)map, (void)answer;
        return false;
    }
    // The Unit Editor dialog over the unit list.
    virtual void RunUnitEditor(CUnitList& units) { (void)units; }
    virtual void RefreshUnitPainter() {}
    // The group bar: the list of groups changed; it is to show the leader's group (null: none).
    virtual void RefreshGroups() {}
    virtual void SelectGroupOfLeader(const CLeader* leader) { (void)leader; }
};

// Who hears of the scenario's changes: the views of its document.
class ScenarioViews {
  public:
    virtual ~ScenarioViews() = default;
    // Hint CScenario::kHintHex after a change to `hex` alone, kHintAll (hex 0) after wider changes.
    virtual void UpdateAllViews(int hint, int hex) = 0;
};

class CScenario {
  public:
    // The longest title, author, full path of a map or AI file the scenario file holds, and the longest
    // file names (last components) the game takes for a map and an AI script.
    static constexpr std::size_t kMaxText = 255;
    static constexpr std::size_t kMaxMapFileName = 29;
    static constexpr std::size_t kMaxScriptFileName = 99;
    // The longest unit name and the longest missile range the game takes.
    static constexpr std::size_t kMaxUnitName = 127;
    static constexpr int kMaxMissileRange = 7;

    // Defaults everywhere; loads the unit templates of the installation folder. `views`, when given, hears
    // of every change.
    explicit CScenario(ScenarioQuestions& questions, ScenarioViews* views = nullptr);
    ~CScenario();
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;

    // Refused (false) the first time in the process, so the editor starts with no scenario; otherwise runs
    // both information dialogs and answers whether the scenario information was entered. A map information
    // left unentered (cancelled) can be entered later, its file name still open.
    bool OnNewDocument();
    void EditScenarioInfo();
    void EditMapInfo();
    // True when the save is to stop: asks about missing information while the check flag is set.
    bool CheckComplete();
    // Each answers true when the scenario, its map and its AI scripts were all written. On false the
    // scenario stays modified and every failure has been reported.
    bool SaveScenario();
    bool SaveScenarioAs();
    // Saves to `path` (the scenario's path from now on).
    bool OnSaveDocument(const std::string& path);
    // Saves, then packs the scenario, its map and both sides' first AI scripts into a package file chosen
    // by the user.
    void PackageScenario();
    // Reads the scenario file into this new scenario; false, reported and with nothing taken, when it cannot
    // be opened or is damaged. Its map and AI scripts are named beside it, whatever folder the file names;
    // a name that is no file name here (a device) is reported and left out.
    bool OpenScenario(const std::string& path);

    void SetScenarioInfoEntered(bool entered) { scenarioInfoEntered = entered; }
    void SetMapInfoEntered(bool entered) { mapInfoEntered = entered; }
    bool GroupNameExists(const std::string& name) const;
    CPtrList& GetScenarioUnits() { return unitList.GetScenarioUnits(); }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    // The part of the path after its last separator, in the windows' page.
    const std::string& GetTitle() const { return documentTitle_; }

    // The scenario file's bytes with the given identifier. False, reported, when a text, file or unit name is
    // too long for the file or the game, a missile range is beyond the game's table, a fighting unit has no
    // troop quality or size, a unit carries missiles without a weapon, a unit has no artwork, or a side's
    // nation is not chosen.
    bool WriteScenarioFile(editor::ByteWriter& out, const std::array<uint8_t, 16>& identifier) const;
    // Why the scenario file could not be saved holding this unit, or nothing when it could.
    static std::optional<std::string> UnitSaveProblem(const CBaseUnit& unit);
    // What a save would write for the scenario and its map, less their identifiers and unchecked: two
    // scenarios with the same form save the same files.
    std::string SavedForm() const;

    // Held over an editing command: the scenario is marked modified when the command changed its saved
    // form, and left as it was when it did not.
    class Edit {
      public:
        explicit Edit(CScenario& scenario);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

      private:
        CScenario& scenario_;
        std::string before_;
    };

    // Hints of UpdateAllViews.
    static constexpr int kHintAll = 0;
    static constexpr int kHintHex = 1;
    // The map painter's modes.
    static constexpr int kPaintAltitude = 1;
    static constexpr int kPaintWater = 2;
    static constexpr int kPaintWoods = 3;
    static constexpr int kPaintRocky = 4;
    static constexpr int kPaintRoad = 5;
    // The altitudes the map painter paints: 0 (water) to 9.
    static constexpr int kHighestPaintAltitude = 9;

    void SetActiveGroup(CGroup* group) { activeGroup = group; }
    CGroup* GetActiveGroup() const { return activeGroup; }
    // Only while a group is active.
    int32_t GetActiveGroupBehaviour() const;
    void SetActiveGroupBehaviour(int32_t behaviour);

    // The editing commands. Each refusal is reported in the application's message box and changes nothing
    // for the unit or hex concerned.
    // Paints the hex with the map painter's mode; false when refused (an altitude out of the painter's range
    // or a step of more than 1).
    bool PaintHex(int hex);
    // Without `add` the selection is emptied first; then a selected hex is unselected, another appended
    // (-1 only empties).
    void SelectHex(int hex, bool add);
    // Drops a copy of the unit painter's unit on the hex; true when it was placed. A leader founds a group
    // and becomes the active one; another unit joins the active group. The selection is left as it is. A hex
    // no unit may stand on (either hex of a double sized unit) is refused as an occupied one is.
    bool DropUnit(int hex);
    CBaseUnit* GetUnitAt(int hex, bool alsoSecondHex) { return map.GetUnitAt(hex, alsoSecondHex); }
    // Removes the unit of the hex (a leader with his group); false, with nothing removed, for a leader whose
    // group still has units.
    bool RemoveUnitAt(int hex);
    // The selected units that fight for the active group's side join it.
    void AddSelectionToGroup();
    void RemoveSelectedUnits();
    void RefaceSelection(DIRECTION facing);
    // Moves a unit of the scenario to `hex` (its main hex), the views told; refused with a message where
    // either of its hexes would stand where no unit may stand.
    void MoveUnit(CBaseUnit& unit, int hex);
    // Clears the codes of the selected hexes and the minor rivers of their sides.
    void ClearSelectedHexProperties();
    void EditHexProperties();
    void RunUnitEditor();

    // Process-wide: where saves take their identifiers (the system's GUIDs; tests put a failing source).
    static HRESULT (*createGuid)(GUID* guid);
    // Process-wide: refuse the next new scenario (the one the platform makes at start-up).
    static bool skipFirstNew;

    CGroup* activeGroup = nullptr;
    CGameMap map;
    std::string path;
    std::string title;
    std::string author;
    std::string description;
    NATION homeNation = -1;
    NATION visitorNation = -1;
    DIRECTION homeRoutEdge = 1;
    DIRECTION visitorRoutEdge = 5;
    int16_t homeWithdrawal = 1;
    int16_t visitorWithdrawal = 1;
    std::vector<NATION> homeAllies;
    std::vector<NATION> visitorAllies;
    std::vector<std::string> homeAIFiles;
    std::vector<std::string> visitorAIFiles;
    uint8_t useTurnLimit = 0;
    // The turn limit minus one.
    int16_t turnLimit = 0;
    // 0 the home side, 1 the visitors.
    uint8_t turnLimitSide = 0;
    std::vector<std::unique_ptr<CGroup>> groups;
    CUnitList unitList;
    int32_t nextGroupId = 0;
    std::vector<int16_t> selectedHexes;
    // For each nation that is neither side's: the side nation its units fight for, or -1. Never saved.
    std::array<NATION, editor::kNationCount> fightingFor;
    bool checkFlag = false;
    bool mapInfoEntered = false;
    bool scenarioInfoEntered = false;

  private:
    // The scenario file's fields, unchecked.
    void WriteFields(editor::ByteWriter& out, const std::array<uint8_t, 16>& identifier) const;
    // The map file name the save uses, settled with the user; nothing when the save is to stop.
    std::optional<std::string> SettleMapFileName();
    // The titles of the other scenarios beside this one that use `mapFile`.
    std::vector<std::string> ScenariosSharingMap(const std::string& mapFile) const;
    bool WriteAIScripts() const;
    // Whether the hex may take `altitude` next to its neighbours, reading a neighbour's altitude through
    // `altitudeOf`.
    template <class AltitudeOf>
    bool AltitudeFits(int hex, int altitude, AltitudeOf altitudeOf);
    // The Hex Properties dialog's answer applied to the selected hexes, all of it or, refused with a
    // message, none: for an altitude a step too far from a neighbour, or a change that closes a hex a unit
    // stands on.
    void ApplyHexProperties(const HexProperties& answer);
    // The group led by the unit, or groups.end().
    std::vector<std::unique_ptr<CGroup>>::iterator GroupOf(const CBaseUnit& leader);

    void UpdateAllViews(int hint, int hex) const {
        if (views_ != nullptr) views_->UpdateAllViews(hint, hex);
    }

    ScenarioQuestions& questions_;
    ScenarioViews* views_;
    bool modified_ = false;
    std::string documentTitle_;
};
