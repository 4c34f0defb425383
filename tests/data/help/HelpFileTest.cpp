// The game's help file as the build installs it, opened in the help viewer's window and read as a person
// reads it: every help context that the game's and the editor's code and resources name opens a topic with
// a title and a paragraph of text, every link of every topic leads to a topic that exists, the contents
// list every topic, and following links from the contents reaches every topic, each click opening the
// topic it names and Back returning to the page before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/core/win32.h"
#include "platform/core/win32/modules.h"
#include "platform/display/helpwindow.h"
#include "platform/display/screen.h"
#include "tests/platform/display/DialogDriver.h"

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

class HelpFileTest : public ::testing::Test {
  protected:
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    std::vector<Topic> topics = ReadTopics(VX_HELP_FILE);

    std::map<std::string, const Topic*> ByTitle() const {
        std::map<std::string, const Topic*> titles;
        for (const Topic& topic : topics) titles.emplace(topic.title, &topic);
        return titles;
    }

    const Topic* ByKey(const std::string& key) const {
        for (const Topic& topic : topics)
            if (topic.key == key) return &topic;
        return nullptr;
    }

    // Opens a topic in the viewer, as a Help button does, and closes it again: the title it showed, or
    // nothing when it did not open.
    std::optional<std::string> Open(const std::string& key) {
        std::optional<std::string> shown;
        driver.Then([&shown](HWND dialog) {
            if (const auto page = platform::HelpWindowPage(dialog)) shown = page->title;
        });
        driver.Key(VK_ESCAPE);
        const bool opened =
            (key == "contents" ? platform::RunHelpWindow(driver.owner, VX_HELP_FILE, HELP_CONTENTS, 0)
                               : platform::RunHelpWindow(driver.owner, VX_HELP_FILE, HELP_CONTEXT,
                                                         std::stoul(key))) != FALSE;
        return opened ? shown : std::nullopt;
    }

    // A press and release of the left button at the centre of a place in a window's client area.
    void ClickAt(HWND window, const RECT& place) {
        POINT point{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        ClientToScreen(window, &point);
        platform.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, point, 0);
    }
};

TEST_F(HelpFileTest, EveryHelpContextOfTheGameAndTheEditorOpensATopicWithAParagraph) {
    std::set<std::string> contexts;
    for (const char* folder : {"game", "editor", "resources"})
        CollectContexts(std::filesystem::path(VX_SOURCE_DIR) / folder, contexts);
    ASSERT_TRUE(contexts.count("contents")) << "the main menu opens the contents";
    ASSERT_GE(contexts.size(), 10u) << "the Help buttons' contexts were not found in the sources";
    for (const std::string& context : contexts) {
        const std::optional<std::string> shown = Open(context);
        const Topic* topic = ByKey(context);
        ASSERT_TRUE(shown && topic != nullptr) << "no topic for the help context " << context;
        EXPECT_EQ(topic->title, *shown) << context;
        EXPECT_FALSE(shown->empty()) << context;
        std::string text;
        for (const std::string& line : topic->lines) text += line + "\n";
        EXPECT_TRUE(HasParagraph(text)) << "the topic " << context << " has no paragraph of text";
    }
}

TEST_F(HelpFileTest, EveryTopicHasAUniqueTitleAndEveryLinkNamesATopic) {
    ASSERT_FALSE(topics.empty());
    std::set<std::string> keys;
    const auto titles = ByTitle();
    for (const Topic& topic : topics) {
        EXPECT_TRUE(keys.insert(topic.key).second) << "two topics of the context " << topic.key;
        EXPECT_FALSE(topic.title.empty()) << topic.key;
        std::string text;
        for (const std::string& line : topic.lines) text += line + "\n";
        EXPECT_TRUE(HasParagraph(text)) << topic.title;
    }
    EXPECT_EQ(titles.size(), topics.size()) << "two topics share a title";
    for (const Topic& topic : topics)
        for (const std::string& line : topic.lines)
            for (const std::string& link : LinksOf(line))
                EXPECT_TRUE(titles.count(link)) << topic.title << " links to a missing topic: " << link;
}

// From the contents, a reader who clicks every link he has not yet followed, scrolling to it where the page
// does not show it, and goes Back when a page has none left, reaches every topic of the file; each click
// opens the topic the link names, and each Back the page before.
TEST_F(HelpFileTest, FollowingLinksFromTheContentsReachesEveryTopic) {
    const auto titles = ByTitle();
    const Topic* contents = ByKey("contents");
    ASSERT_NE(contents, nullptr);
    std::set<std::string> seen{contents->title};
    std::vector<std::string> trail{contents->title};
    std::string expected = contents->title;
    int steps = 0;
    std::function<void(HWND)> walk = [&](HWND dialog) {
        const std::optional<platform::HelpPage> page = platform::HelpWindowPage(dialog);
        HWND pageWindow = GetDlgItem(dialog, platform::kHelpPageId);
        if (!page || page->title != expected || ++steps > 5000) {
            ADD_FAILURE() << "the viewer shows " << (page ? page->title : "nothing") << " where " << expected
                          << " was to open";
            platform::SendKeyInput(VK_ESCAPE, true);
            platform::SendKeyInput(VK_ESCAPE, false);
            return;
        }
        RECT client{};
        GetClientRect(pageWindow, &client);
        for (const platform::HelpPage::Link& link : page->links) {
            if (seen.count(link.title) || !titles.count(link.title)) continue;
            if (link.place.top < 0 || link.place.bottom > client.bottom) {
                // Scrolled towards it a page at a time, as a reader does.
                const int key = link.place.top < 0 ? VK_PRIOR : VK_NEXT;
                platform::SendKeyInput(key, true);
                platform::SendKeyInput(key, false);
            } else {
                seen.insert(link.title);
                trail.push_back(link.title);
                expected = link.title;
                ClickAt(pageWindow, link.place);
            }
            driver.Then(walk);
            return;
        }
        if (trail.size() == 1) {
            platform::SendKeyInput(VK_ESCAPE, true);
            platform::SendKeyInput(VK_ESCAPE, false);
            return;
        }
        trail.pop_back();
        expected = trail.back();
        HWND back = GetDlgItem(dialog, platform::kHelpBackId);
        RECT place{};
        GetClientRect(back, &place);
        ClickAt(back, place);
        driver.Then(walk);
    };
    driver.Then(walk);
    EXPECT_TRUE(platform::RunHelpWindow(driver.owner, VX_HELP_FILE, HELP_CONTENTS, 0));
    for (const Topic& topic : topics)
        EXPECT_TRUE(seen.count(topic.title)) << "no link leads from the contents to " << topic.title;
    EXPECT_TRUE(platform.MessageBoxes().empty());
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

}  // namespace
