// The corpus of small scripts under scripts/: each is compiled with the test vocabulary and run as its
// first lines say ("' run start", "' run conditions", "' run exceptions [group]", "' run orders group"),
// every run answering 1, and the values it recorded must be those of its "' log" line. Imports are found
// in scripts/data, the data folder of these runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/ai/ScriptHost.h"

namespace {

// The corpus lies beside this file, in the source tree the fixtures name.
const std::filesystem::path kScripts =
    std::filesystem::path(VX_FIXTURES_DIR).parent_path() / "game" / "ai" / "scripts";

std::vector<std::string> CorpusNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts))
        if (entry.path().extension() == ".ai") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Directives {
    std::vector<std::vector<std::string>> runs;
    std::vector<int32_t> log;
};

Directives ReadDirectives(const std::filesystem::path& path) {
    Directives directives;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.starts_with("'")) {
        std::istringstream words(line.substr(1));
        std::string what;
        words >> what;
        if (what == "run") {
            std::vector<std::string> run;
            for (std::string word; words >> word;) run.push_back(word);
            directives.runs.push_back(run);
        } else if (what == "log") {
            for (int32_t value; words >> value;) directives.log.push_back(value);
        }
    }
    return directives;
}

int32_t Perform(Interpreter& interpreter, const std::vector<std::string>& run) {
    const std::string group = run.size() > 1 ? run[1] : "";
    if (run[0] == "start") return interpreter.RunStart();
    if (run[0] == "conditions") return interpreter.RunConditions();
    if (run[0] == "orders") return interpreter.RunOrdersFor(group);
    if (run[0] == "exceptions")
        return group.empty() ? interpreter.RunExceptions() : interpreter.RunExceptionsFor(group);
    ADD_FAILURE() << "unknown run " << run[0];
    return 0;
}

class ScriptCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(ScriptCorpusTest, CompilesRunsAndRecordsItsExpectedValues) {
    const std::filesystem::path path = kScripts / (GetParam() + ".ai");
    const Directives directives = ReadDirectives(path);
    ASSERT_FALSE(directives.runs.empty());
    fixtures::AppFixture app((kScripts / "data").string());
    aitest::ScriptHost host;
    ASSERT_EQ(host.compiler.CompileFile(path.string()), 1)
        << host.compiler.ErrorText() << " at line " << host.compiler.ErrorLine();
    for (const auto& run : directives.runs)
        EXPECT_EQ(Perform(host.interpreter, run), 1) << run[0] << " " << host.interpreter.LastFault();
    EXPECT_EQ(aitest::RecordLog(), directives.log);
    EXPECT_EQ(host.interpreter.LastFault(), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCorpusTest, testing::ValuesIn(CorpusNames()),
                         [](const auto& info) { return fixtures::CaseName(info.param); });

}  // namespace
