// The scenario's questions answered by the editor's dialogs: scenario and map information, the save
// file dialog, the shared-map question, the alliance of a third nation's unit, the hex properties and the
// unit editor.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/CScenario.h"

namespace editor {

bool AskScenarioInfo(CScenario& scenario, ScenarioInfo& info, bool nationsLocked, HWND owner);
std::optional<std::string> AskSaveFile(const std::string& defaultExtension, const std::string& initialName,
                                       const std::string& filter, HWND owner);
bool AskOverwriteMapFile(const std::vector<std::string>& titles, HWND owner);
NATION AskFightingFor(NATION home, NATION visitor, const std::string& unitName, NATION unitNation,
                      std::array<NATION, kNationCount>& memory, HWND owner);
bool AskHexProperties(const std::vector<int16_t>& hexes, CGameMap& map, HexProperties& answer, HWND owner);
void RunUnitEditor(CUnitList& units, HWND owner);

}  // namespace editor

// `Questions` is ScenarioQuestions or an interface built on it (the main frame's).
template <class Questions = ScenarioQuestions>
class DialogQuestionsAs : public Questions {
  public:
    bool RunScenarioInfo(CScenario& scenario, ScenarioInfo& info, bool nationsLocked) override {
        return editor::AskScenarioInfo(scenario, info, nationsLocked, DialogOwner());
    }
    bool RunMapInfo(CGameMap& map, bool locked, CPtrList& units) override {
        return map.EditMapInformation(locked, units);
    }
    std::optional<std::string> SaveFileDialog(const std::string& defaultExtension,
                                              const std::string& initialName,
                                              const std::string& filter) override {
        return editor::AskSaveFile(defaultExtension, initialName, filter, DialogOwner());
    }
    bool AskOverwriteMapFile(const std::vector<std::string>& titles) override {
        return editor::AskOverwriteMapFile(titles, DialogOwner());
    }
    NATION RunFightingFor(NATION home, NATION visitor, const std::string& unitName, NATION unitNation,
                          std::array<NATION, editor::kNationCount>& memory) override {
        return editor::AskFightingFor(home, visitor, unitName, unitNation, memory, DialogOwner());
    }
    bool RunHexProperties(const std::vector<int16_t>& hexes, CGameMap& map, HexProperties& answer) override {
        return editor::AskHexProperties(hexes, map, answer, DialogOwner());
    }
    void RunUnitEditor(CUnitList& units) override { editor::RunUnitEditor(units, DialogOwner()); }

  protected:
    // The window the dialogs are owned by; null for the active window.
    virtual HWND DialogOwner() { return nullptr; }
};

using DialogQuestions = DialogQuestionsAs<>;
