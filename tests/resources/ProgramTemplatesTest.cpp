// Every dialog template a program's code asks for is in that program's compiled resources, whole: a
// dialog or bar whose template is missing runs without a window (or is not made at all), and nobody
// sees it. The requests are found in the programs' sources, so a dialog added later is held to it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/dialogs.h"
#include "resources/editor/EditorResources.h"
#include "resources/game/GameResources.h"

namespace {

namespace fs = std::filesystem;

// Each first capture of `pattern` in the lines of the C++ sources under the folders that hold `needle`
// (which spares the pattern most lines).
std::set<std::string> Requests(const std::vector<std::string>& folders, const std::string& needle,
                               const std::regex& pattern) {
    std::set<std::string> found;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VX_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::ifstream file(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(file, line))
                if (line.find(needle) != std::string::npos && std::regex_search(line, match, pattern))
                    found.insert(match[1].str());
        }
    return found;
}

// What is wrong with the template of that name or number in the module; "" when it is whole.
std::string TemplateFault(HINSTANCE module, LPCSTR name) {
    HRSRC resource = FindResource(module, name, RT_DIALOG);
    if (resource == nullptr) return "missing";
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    platform::DialogTemplate parsed;
    std::string error;
    if (!platform::ReadDialogTemplate(bytes, SizeofResource(module, resource), &parsed, &error))
        return "damaged: " + error;
    return "";
}

// The editor's dialog classes name their templates by number (IDD), as its bars do (kTemplate).
TEST(ProgramTemplates, EveryDialogAndBarTheEditorAsksForIsInItsResources) {
    platform::TestPlatform test;
    std::set<std::string> ids = Requests({"editor"}, "IDD", std::regex(R"(\bIDD\s*=\s*(\d+)\b)"));
    ids.merge(Requests({"editor"}, "kTemplate", std::regex(R"(\bkTemplate\s*=\s*(\d+)\b)")));
    // The scenario package, the about box and the three painter bars at least: the search itself works.
    for (const char* id : {"156", "100", "102", "107", "164"}) EXPECT_EQ(ids.count(id), 1u) << id;
    for (const std::string& id : ids)
        EXPECT_EQ(TemplateFault(EditorResources, MAKEINTRESOURCE(std::stoi(id))), "") << "dialog " << id;
}

// The game names its templates: in the dialog classes' constants and in the calls that run or make them.
TEST(ProgramTemplates, EveryDialogTheGameAsksForIsInItsResources) {
    platform::TestPlatform test;
    const std::vector<std::string> folders = {"game", "framework"};
    std::set<std::string> names =
        Requests(folders, "Template", std::regex(R"re(\bk\w*Template\s*=\s*"([^"]+)")re"));
    names.merge(Requests(folders, "Run(\"", std::regex(R"re(\bRun\(\s*"([^"]+)")re")));
    names.merge(
        Requests(folders, "DialogParam(",
                 std::regex(R"re(\b(?:DialogBoxParam|CreateDialogParam)\(\s*\w+\s*,\s*"([^"]+)")re")));
    for (const char* name : {"Preferences", "MessageBox", "DialDlg", "WaitBox"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // The serial link's wait and download boxes: the game's resources leave them out, so that the link
    // never shows them.
    const std::set<std::string> leftOut = {"WaitBox", "DownloadBox"};
    for (const std::string& name : names) {
        if (leftOut.count(name) != 0) {
            EXPECT_EQ(TemplateFault(GameResources, name.c_str()), "missing") << name;
            continue;
        }
        EXPECT_EQ(TemplateFault(GameResources, name.c_str()), "") << "dialog " << name;
    }
}

}  // namespace
