// Every question the game asks and whose answer it uses has a component of the game that answers it: a
// message declared with an answer type is subscribed somewhere in the sources of the game's libraries (the
// framework, the platform and the game's own folders, which the program is built from). A question left
// without an answerer makes its asker fall back on "no answer" for ever: a departed player's leader would
// never be handed over if nothing opened the dialog that chooses his new owner. Only code counts: a
// subscription in a comment, in a string or under a literal false condition answers nothing. A handler that
// answers nothing cannot be bound to a question that declares an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Message.h"

namespace {

namespace fs = std::filesystem;

// A handler answering nothing is refused for a question that declares an answer, and taken for a message
// without one; one answering a payload, even a null one, is taken for both.
inline constexpr Message<short, short> kQuestion{"TestQuestion"};
inline constexpr Message<short> kNews{"TestNews"};

class Listener : public Component {
  public:
    Listener() : Component("listener") {}
    void Heard(short) {}
    ContainerBase* Watched(short) { return nullptr; }
    short Answered(short value) { return value; }
};

template <auto Method, class M>
concept Subscribable = requires(Listener& listener, const M& message) {
    listener.Subscribe<Method>(message);
};
static_assert(!Subscribable<&Listener::Heard, Message<short, short>>);
static_assert(Subscribable<&Listener::Heard, Message<short>>);
static_assert(Subscribable<&Listener::Watched, Message<short, short>>);
static_assert(Subscribable<&Listener::Answered, Message<short, short>>);

// One declaration `[inline] [static] const[expr] Message<Payload, Reply> Name{wire}` (or `(wire)`).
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

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The source with what is not code blanked out, each character kept in its place: comments wholly, and the
// insides of string and character literals (raw strings too), whose quotes stay.
std::string BlankNonCode(const std::string& source) {
    std::string code = source;
    const auto blank = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < code.size(); ++i)
            if (code[i] != '\n') code[i] = ' ';
    };
    size_t at = 0;
    while (at < source.size()) {
        const char c = source[at];
        const char next = at + 1 < source.size() ? source[at + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = source.find('\n', at);
            blank(at, end == std::string::npos ? source.size() : end);
            at = end == std::string::npos ? source.size() : end;
        } else if (c == '/' && next == '*') {
            const size_t end = source.find("*/", at + 2);
            const size_t after = end == std::string::npos ? source.size() : end + 2;
            blank(at, after);
            at = after;
        } else if (c == 'R' && next == '"' &&
                   (at == 0 || !IsWordChar(source[at - 1]) || source[at - 1] == '8' ||
                    source[at - 1] == 'L' || source[at - 1] == 'u' || source[at - 1] == 'U')) {
            const size_t open = source.find('(', at + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + source.substr(at + 2, open - at - 2) + "\"";
            const size_t end = source.find(close, open);
            const size_t last = end == std::string::npos ? source.size() : end + close.size() - 1;
            blank(at + 2, last);
            at = last + 1;
        } else if (c == '"' ||
                   (c == '\'' && !(at > 0 && std::isdigit(static_cast<unsigned char>(source[at - 1]))))) {
            size_t end = at + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n')
                end += source[end] == '\\' ? 2 : 1;
            blank(at + 1, end);
            at = end + 1;
        } else {
            ++at;
        }
    }
    return code;
}

// The index just past the partner of the opening bracket at `open`, or the end.
size_t PastPartner(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t at = open; at < code.size(); ++at) {
        const char c = code[at];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') --depth;
        if (depth == 0) return at + 1;
    }
    return code.size();
}

// Blanks the statement under every literal false condition (`if (false)`, `if (0)`, `if constexpr (false)`):
// a block to its closing brace, or one statement to its semicolon. An `else` after it stays.
void BlankDeadCode(std::string& code) {
    for (size_t at = code.find("if"); at != std::string::npos; at = code.find("if", at + 2)) {
        if ((at > 0 && IsWordChar(code[at - 1])) || (at + 2 < code.size() && IsWordChar(code[at + 2])))
            continue;
        size_t next = code.find_first_not_of(" \t\r\n", at + 2);
        if (next != std::string::npos && code.compare(next, 9, "constexpr") == 0)
            next = code.find_first_not_of(" \t\r\n", next + 9);
        if (next == std::string::npos || code[next] != '(') continue;
        const size_t condition = PastPartner(code, next);
        const std::string test = Trim(code.substr(next + 1, condition - next - 2));
        if (test != "false" && test != "0") continue;
        const size_t body = code.find_first_not_of(" \t\r\n", condition);
        if (body == std::string::npos) break;
        size_t end = body;
        if (code[body] == '{') {
            end = PastPartner(code, body);
        } else {
            int depth = 0;
            for (; end < code.size(); ++end) {
                if (code[end] == '(' || code[end] == '{') ++depth;
                if (code[end] == ')' || code[end] == '}') --depth;
                if (code[end] == ';' && depth == 0) break;
            }
        }
        for (size_t i = body; i < end && i < code.size(); ++i)
            if (code[i] != '\n') code[i] = ' ';
    }
}

// The arguments between the bracket before `at` (in `code`) and its closing partner, split at the top-level
// commas and read from `source`, which holds the same text in the same places; `at` moves past the partner.
std::vector<std::string> Arguments(const std::string& source, const std::string& code, size_t& at) {
    std::vector<std::string> arguments(1);
    int depth = 1;
    for (; at < code.size(); ++at) {
        const char c = code[at];
        if (c == '<' || c == '(' || c == '{') ++depth;
        if (c == '>' || c == ')' || c == '}') --depth;
        if (depth == 0) break;
        if (c == ',' && depth == 1) {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += source[at];
    }
    ++at;
    for (std::string& argument : arguments) argument = Trim(argument);
    return arguments;
}

struct Sources {
    std::vector<Declaration> questions;
    // The first argument of every subscription: the declaration's name without its namespace, or the wire
    // name or fixed id.
    std::set<std::string> subscribed;
};

void ScanDeclarations(const std::string& file, const std::string& source, const std::string& code,
                      Sources& sources) {
    const std::string message = "Message<";
    for (size_t at = code.find(message); at != std::string::npos; at = code.find(message, at)) {
        const size_t start = at;
        at += message.size();
        if (start > 0 && IsWordChar(code[start - 1])) continue;
        const std::vector<std::string> types = Arguments(source, code, at);
        size_t name = code.find_first_not_of(" \t\r\n", at);
        size_t nameEnd = name;
        while (nameEnd < code.size() && IsWordChar(code[nameEnd])) ++nameEnd;
        const size_t open = code.find_first_not_of(" \t\r\n", nameEnd);
        if (name == std::string::npos || nameEnd == name || open == std::string::npos ||
            (code[open] != '{' && code[open] != '('))
            continue;
        // A variable: `const` or `constexpr` in its statement before the type.
        const size_t statement = code.find_last_of(";{}", start);
        std::string before = code.substr(statement == std::string::npos ? 0 : statement + 1,
                                         start - (statement == std::string::npos ? 0 : statement + 1));
        std::replace_if(
            before.begin(), before.end(), [](char c) { return !IsWordChar(c); }, ' ');
        std::istringstream words(before);
        bool constant = false;
        for (std::string word; words >> word;) constant = constant || word == "const" || word == "constexpr";
        if (!constant) continue;
        size_t inside = open + 1;
        const std::vector<std::string> wire = Arguments(source, code, inside);
        if (types.size() == 2 && types[1] != "NoReply")
            sources.questions.push_back({code.substr(name, nameEnd - name), wire.front(), types[1], file});
        at = inside;
    }
}

void ScanSubscriptions(const std::string& source, const std::string& code, Sources& sources) {
    const std::string subscribe = "Subscribe";
    for (size_t at = code.find(subscribe); at != std::string::npos; at = code.find(subscribe, at + 1)) {
        if (at > 0 && IsWordChar(code[at - 1])) continue;
        size_t next = at + subscribe.size();
        while (next < code.size() && IsWordChar(code[next])) ++next;
        if (next < code.size() && code[next] == '<') {
            ++next;
            Arguments(source, code, next);
        }
        next = code.find_first_not_of(" \t\r\n", next);
        if (next == std::string::npos || code[next] != '(') continue;
        ++next;
        const std::vector<std::string> arguments = Arguments(source, code, next);
        if (arguments.empty() || arguments.front().empty()) continue;
        // A subscription by the declaration's number: msg::Name.Id().
        std::string target = arguments.front();
        if (target.ends_with(".Id()")) target.resize(target.size() - 5);
        if (target.front() != '"' && target.rfind("::") != std::string::npos)
            target = target.substr(target.rfind("::") + 2);
        sources.subscribed.insert(target);
    }
}

void Scan(const std::string& file, const std::string& source, Sources& sources) {
    std::string code = BlankNonCode(source);
    BlankDeadCode(code);
    ScanDeclarations(file, source, code, sources);
    ScanSubscriptions(source, code, sources);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The questions no subscription answers, named "Name (wire, answering Reply, file)".
std::vector<std::string> Unanswered(const Sources& sources, const std::set<std::string>& byDesign = {}) {
    std::vector<std::string> unanswered;
    for (const Declaration& question : sources.questions) {
        if (byDesign.contains(question.name)) continue;
        if (sources.subscribed.contains(question.name) || sources.subscribed.contains(question.wire))
            continue;
        unanswered.push_back(question.name + " (" + question.wire + ", answering " + question.reply + ", " +
                             question.file + ")");
    }
    return unanswered;
}

Sources ScanGameSources() {
    Sources sources;
    for (const char* folder : {"framework", "game", "platform"}) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::path(VX_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            Scan(fs::relative(entry.path(), VX_SOURCE_DIR).string(), ReadFile(entry.path()), sources);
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
    const auto declared = [&](const std::string& name) {
        return std::any_of(sources.questions.begin(), sources.questions.end(),
                           [&](const Declaration& question) { return question.name == name; });
    };
    EXPECT_TRUE(declared("kGetRegions")) << "a question declared without inline";
    const std::vector<std::string> unanswered = Unanswered(sources, kUnansweredByDesign);
    std::ostringstream list;
    for (const std::string& name : unanswered) list << "\n  " << name;
    EXPECT_TRUE(unanswered.empty()) << "asked, but answered by no component of the game:" << list.str();
}

// A source whose questions are subscribed only in comments, strings and code under a false condition, or
// declared without "inline": the scan names every one of them and takes the two answered ones.
TEST(QueryAnswerers, SubscriptionsOutsideLiveCodeAnswerNothing) {
    Sources sources;
    const std::string file = "tests/fixtures/answerers/Fooled.cpp.txt";
    Scan(file, ReadFile(fs::path(VX_SOURCE_DIR) / file), sources);
    std::vector<std::string> names;
    for (const std::string& line : Unanswered(sources)) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"InLineComment", "InBlockComment", "InString", "InRawString",
                                               "BehindFalse", "BehindFalseStatement", "kNotInline"}));
    EXPECT_EQ(sources.questions.size(), 9u) << "Told declares no answer";
}

}  // namespace
