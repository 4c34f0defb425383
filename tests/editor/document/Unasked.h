// Questions for a scenario that runs without anyone to answer: every dialog is cancelled and no map
// name is given anew. For saves that name every file themselves, and for reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/document/CScenario.h"

namespace editortest {

// `Questions` is ScenarioQuestions or an interface built on it.
template <class Questions = ScenarioQuestions>
class UnaskedAs : public Questions {
  public:
    bool RunScenarioInfo(CScenario&, ScenarioInfo&, bool) override { return false; }
    bool RunMapInfo(CGameMap&, bool, CPtrList&) override { return false; }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::string&,
                                              const std::string&) override {
        return std::nullopt;
    }
    bool AskOverwriteMapFile(const std::vector<std::string>&) override { return false; }
};

using Unasked = UnaskedAs<>;

}  // namespace editortest
