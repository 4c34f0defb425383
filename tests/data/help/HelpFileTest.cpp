// The game's help file as the build installs it, opened through the help viewer: every help context that
// the game's and the editor's code and resources name opens a topic with a title and a paragraph of text,
// every link of every topic leads to a topic that exists, and the contents list every topic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/core/win32.h"
#include "platform/core/win32/modules.h"

namespace {

// A line of a topic that lists linked topics by their titles: "See also: A; B; C." or, in the contents and
// its parts, "Topics: A; B; C.".
const char* const kSeeAlso = "See also: ";
const char* const kContentsEntries = "Topics: ";

struct Topic {
    std::string key;  // "contents" or the context number
    std::string title;
    std::vector<std::string> lines;
};

std::vector<Topic> ReadTopics(const std::string& path) {
    std::ifstream in(path);
    std::vector<Topic> topics;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            topics.push_back({line.substr(1, line.find(']') - 1), {}, {}});
        } else if (!topics.empty() && topics.back().title.empty()) {
            topics.back().title = line;
        } else if (!topics.empty()) {
            topics.back().lines.push_back(line);
        }
    }
    return topics;
}

// The titles a line links to; none when it is no link line (or, with `entriesOnly`, no contents entries).
std::vector<std::string> LinksOf(const std::string& line, bool entriesOnly = false) {
    for (const char* label : {kContentsEntries, kSeeAlso}) {
        if (entriesOnly && label != kContentsEntries) continue;
        const std::string prefix = label;
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string list = line.substr(prefix.size());
        if (!list.empty() && list.back() == '.') list.pop_back();
        std::vector<std::string> titles;
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find("; ", start), list.size());
            titles.push_back(list.substr(start, end - start));
            start = end + 2;
        }
        return titles;
    }
    return {};
}

// The help contexts named in the sources under `folder`: the constants of the Help buttons and tutorials
// ("kHelpContext = 1000000320") and the contexts handed to the viewer directly; "contents" when the
// contents are opened.
void CollectContexts(const std::filesystem::path& folder, std::set<std::string>& contexts) {
    static const std::regex kConstant(R"(\b\w*(Help|Tutorial)\w*Context\s*=\s*(\d+))");
    static const std::regex kCall(R"(HELP_CONTEXT\s*,\s*(\d+))");
    static const std::regex kContents(R"(\bHELP_(CONTENTS|FINDER)\b)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".rc"))
            continue;
        // Only the few lines that mention a context are matched: the patterns are slow on whole files.
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (line.find("Context") != std::string::npos && std::regex_search(line, match, kConstant))
                contexts.insert(match[2]);
            if (line.find("HELP_") == std::string::npos) continue;
            if (std::regex_search(line, match, kCall)) contexts.insert(match[1]);
            if (std::regex_search(line, kContents)) contexts.insert("contents");
        }
    }
}

// A paragraph: a line of at least two sentences' worth of words that ends as a sentence does.
bool HasParagraph(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.size() >= 80 && std::string(".!?:").find(line.back()) != std::string::npos) return true;
    return false;
}

// Opens a topic through the viewer, as a Help button does, and answers the box it shows.
struct Shown {
    bool opened = false;
    std::string title;
    std::string text;
};

Shown Open(platform::TestPlatform& platform, const std::string& key) {
    const size_t before = platform.MessageBoxes().size();
    platform.ScriptMessageBox(IDOK);
    Shown shown;
    shown.opened =
        (key == "contents" ? WinHelpA(nullptr, VX_HELP_FILE, HELP_CONTENTS, 0)
                           : WinHelpA(nullptr, VX_HELP_FILE, HELP_CONTEXT, std::stoul(key))) != FALSE;
    if (platform.MessageBoxes().size() == before + 1) {
        shown.title = platform.MessageBoxes().back().caption;
        shown.text = platform.MessageBoxes().back().text;
    }
    return shown;
}

class HelpFileTest : public ::testing::Test {
  protected:
    platform::TestPlatform platform;
    std::vector<Topic> topics = ReadTopics(VX_HELP_FILE);

    std::map<std::string, const Topic*> ByTitle() const {
        std::map<std::string, const Topic*> titles;
        for (const Topic& topic : topics) titles.emplace(topic.title, &topic);
        return titles;
    }
};

TEST_F(HelpFileTest, EveryHelpContextOfTheGameAndTheEditorOpensATopicWithAParagraph) {
    std::set<std::string> contexts;
    for (const char* folder : {"game", "editor", "resources"})
        CollectContexts(std::filesystem::path(VX_SOURCE_DIR) / folder, contexts);
    ASSERT_TRUE(contexts.count("contents")) << "the main menu opens the contents";
    ASSERT_GE(contexts.size(), 10u) << "the Help buttons' contexts were not found in the sources";
    for (const std::string& context : contexts) {
        const Shown shown = Open(platform, context);
        ASSERT_TRUE(shown.opened) << "no topic for the help context " << context;
        EXPECT_FALSE(shown.title.empty()) << context;
        EXPECT_TRUE(HasParagraph(shown.text)) << "the topic " << context << " has no paragraph of text";
    }
}

TEST_F(HelpFileTest, EveryTopicHasAUniqueTitleAndEveryLinkOpensATopicOfThatTitle) {
    ASSERT_FALSE(topics.empty());
    std::set<std::string> keys;
    const auto titles = ByTitle();
    for (const Topic& topic : topics) {
        EXPECT_TRUE(keys.insert(topic.key).second) << "two topics of the context " << topic.key;
        EXPECT_FALSE(topic.title.empty()) << topic.key;
        const Shown shown = Open(platform, topic.key);
        EXPECT_TRUE(shown.opened && shown.title == topic.title)
            << "the topic " << topic.key << " does not open";
        EXPECT_TRUE(HasParagraph(shown.text)) << topic.title;
    }
    EXPECT_EQ(titles.size(), topics.size()) << "two topics share a title";

    for (const Topic& topic : topics)
        for (const std::string& line : topic.lines)
            for (const std::string& link : LinksOf(line)) {
                const auto target = titles.find(link);
                ASSERT_NE(target, titles.end()) << topic.title << " links to a missing topic: " << link;
                EXPECT_EQ(Open(platform, target->second->key).title, link);
            }
}

TEST_F(HelpFileTest, TheContentsListEveryTopicAndTheTutorialLeadsThroughItsSteps) {
    const auto titles = ByTitle();
    const auto contents =
        std::find_if(topics.begin(), topics.end(), [](const Topic& t) { return t.key == "contents"; });
    ASSERT_NE(contents, topics.end());
    // The contents list their parts, and each part its topics.
    std::set<std::string> listed;
    std::vector<const Topic*> pages{&*contents};
    while (!pages.empty()) {
        const Topic* page = pages.back();
        pages.pop_back();
        for (const std::string& line : page->lines)
            for (const std::string& entry : LinksOf(line, true))
                if (listed.insert(entry).second && titles.count(entry)) pages.push_back(titles.at(entry));
    }
    for (const Topic& topic : topics) {
        if (&topic != &*contents) {
            EXPECT_TRUE(listed.count(topic.title)) << "the contents leave out " << topic.title;
        }
    }

    // From the tutorial that View Tutorial opens, each step's topic links on to the next one.
    ASSERT_TRUE(titles.count("Tutorial"));
    const Topic* page = titles.at("Tutorial");
    int steps = 0;
    while (page != nullptr) {
        const std::string next = "Tutorial " + std::to_string(steps + 1) + ": ";
        const Topic* found = nullptr;
        for (const std::string& line : page->lines)
            for (const std::string& link : LinksOf(line))
                if (link.compare(0, next.size(), next) == 0 && titles.count(link)) found = titles.at(link);
        if (found != nullptr) ++steps;
        page = found;
    }
    EXPECT_GE(steps, 8) << "the tutorial's steps do not lead on from one to the next";
}

// The viewer shows a topic in a box whose text wraps at about 55 characters of the dialog font, 13 pixels a
// line; on the game's 640 x 480 screen a box of more than about 30 lines loses its OK button below the
// screen. Counted here with words wrapped at 52 characters, to be safe.
TEST_F(HelpFileTest, EveryTopicFitsTheViewersBoxOnTheGamesScreen) {
    constexpr size_t kWidth = 52;
    constexpr size_t kMostLines = 30;
    for (const Topic& topic : topics) {
        std::vector<std::string> lines = topic.lines;
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        size_t count = 0;
        for (const std::string& line : lines) {
            size_t used = 0;
            ++count;
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                if (used > 0 && used + 1 + word.size() > kWidth) {
                    ++count;
                    used = word.size();
                } else {
                    used += (used > 0 ? 1 : 0) + word.size();
                }
            }
        }
        EXPECT_LE(count, kMostLines) << topic.title << " is too long for the viewer's box";
    }
}

}  // namespace
