// The scenario maker: reads battle descriptions and writes each battle's scenario, map and AI scripts
// through the editor, then reads them back with the game's loader.
//
//   vxscenario <editor data folder> <output folder> <description>...
//
// The editor data folder holds "vxedit" with the unit templates; the output folder must hold the library
// of battle plans the scripts import. Each description "NAME.txt" makes "NAME.SCN". Exits 1, naming the
// file and line, on the first description refused.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/model/EditorTables.h"
#include "tools/vxscenario/Description.h"
#include "tools/vxscenario/EditorSide.h"
#include "tools/vxscenario/GameSide.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <editor data folder> <output folder> <description>...\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    InstallPath = fs::absolute(argv[1], error).string();
    std::vector<std::pair<fs::path, std::string>> descriptions;
    for (int i = 3; i < argc; ++i) {
        const fs::path path = fs::absolute(argv[i], error);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        descriptions.emplace_back(path, text.str());
    }
    fs::current_path(argv[2], error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    for (const auto& [path, text] : descriptions) {
        std::string stem = path.stem().string();
        for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string scenarioFile = stem + ".SCN";
        std::string problem;
        try {
            const vxscenario::Battle battle = vxscenario::ReadDescription(text, path.filename().string());
            problem = vxscenario::SaveWithEditor(battle, scenarioFile);
            if (problem.empty()) problem = vxscenario::CheckWithGame(scenarioFile);
        } catch (const vxscenario::DescriptionError& refused) {
            problem = refused.what();
        } catch (const std::exception& failed) {
            problem = path.filename().string() + ": " + failed.what();
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
    }
    return 0;
}
