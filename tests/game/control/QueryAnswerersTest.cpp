// Every question the game asks and whose answer it uses has a component of the game that answers it: a
// message declared with an answer type is subscribed somewhere in the sources of the game's libraries (the
// framework, the platform and the game's own folders, which the program is built from). A question left
// without an answerer makes its asker fall back on "no answer" for ever, as a departed player's leader was
// once never handed over because nothing opened the dialog that chooses his new owner.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One declaration `inline constexpr Message<Payload, Reply> Name{wire}`.
struct Declaration {
    std::string name;
    std::string wire;  // a quoted name or a fixed id, as written
    std::string reply;
    std::string file;
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The file without its line comments.
std::string ReadCode(const fs::path& path) {
    std::ifstream file(path);
    std::string line, code;
    while (std::getline(file, line)) {
        const size_t comment = line.find("//");
        code += (comment == std::string::npos ? line : line.substr(0, comment)) + "\n";
    }
    return code;
}

// The arguments between the '<' (or '(') before `at` and its closing partner, split at the top-level commas;
// `at` moves past the closing partner.
std::vector<std::string> Arguments(const std::string& code, size_t& at, char open, char close) {
    std::vector<std::string> arguments(1);
    int depth = 1;
    for (; at < code.size(); ++at) {
        const char c = code[at];
        if (c == open || c == '<' || c == '(' || c == '{') ++depth;
        if (c == close || c == '>' || c == ')' || c == '}') --depth;
        if (depth == 0) break;
        if (c == ',' && depth == 1) {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
    }
    ++at;
    for (std::string& argument : arguments) argument = Trim(argument);
    return arguments;
}

struct Sources {
    std::vector<Declaration> questions;
    // The first argument of every subscription: the declaration (msg::Name) or its number, the name or the
    // fixed id.
    std::set<std::string> subscribed;
};

void Scan(const std::string& file, const std::string& code, Sources& sources) {
    const std::string declaration = "inline constexpr Message<";
    for (size_t at = code.find(declaration); at != std::string::npos; at = code.find(declaration, at)) {
        at += declaration.size();
        const std::vector<std::string> types = Arguments(code, at, '<', '>');
        const size_t brace = code.find('{', at);
        const size_t end = code.find('}', brace);
        if (brace == std::string::npos || end == std::string::npos) break;
        const std::string name = Trim(code.substr(at, brace - at));
        if (types.size() == 2 && types[1] != "NoReply")
            sources.questions.push_back(
                {name, Trim(code.substr(brace + 1, end - brace - 1)), types[1], file});
        at = end;
    }
    const std::string subscribe = "Subscribe";
    for (size_t at = code.find(subscribe); at != std::string::npos; at = code.find(subscribe, at + 1)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_'))
            continue;
        size_t next = at + subscribe.size();
        while (next < code.size() &&
               (std::isalnum(static_cast<unsigned char>(code[next])) || code[next] == '_'))
            ++next;
        if (next < code.size() && code[next] == '<') {
            ++next;
            Arguments(code, next, '<', '>');
        }
        while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next]))) ++next;
        if (next >= code.size() || code[next] != '(') continue;
        ++next;
        const std::vector<std::string> arguments = Arguments(code, next, '(', ')');
        if (arguments.empty()) continue;
        // A subscription by the declaration's number: msg::Name.Id().
        std::string target = arguments.front();
        if (target.ends_with(".Id()")) target.resize(target.size() - 5);
        sources.subscribed.insert(target);
    }
}

Sources ScanGameSources() {
    Sources sources;
    for (const char* folder : {"framework", "game", "platform"}) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::path(VX_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            Scan(fs::relative(entry.path(), VX_SOURCE_DIR).string(), ReadCode(entry.path()), sources);
        }
    }
    return sources;
}

// The one question no component answers by design: a unit asks whether its hex lies in its leader's command
// range and takes no answer for "no".
const std::set<std::string> kUnansweredByDesign = {"UnitInCommandRange"};

TEST(QueryAnswerers, EveryQuestionWhoseAnswerTheGameUsesHasAnAnswerer) {
    const Sources sources = ScanGameSources();
    ASSERT_GT(sources.questions.size(), 20u) << "the declarations were not found";
    std::vector<std::string> unanswered;
    for (const Declaration& question : sources.questions) {
        if (kUnansweredByDesign.contains(question.name)) continue;
        if (sources.subscribed.contains("msg::" + question.name) ||
            sources.subscribed.contains(question.wire))
            continue;
        unanswered.push_back(question.name + " (" + question.wire + ", answering " + question.reply + ", " +
                             question.file + ")");
    }
    std::ostringstream list;
    for (const std::string& name : unanswered) list << "\n  " << name;
    EXPECT_TRUE(unanswered.empty()) << "asked, but answered by no component of the game:" << list.str();
}

}  // namespace
