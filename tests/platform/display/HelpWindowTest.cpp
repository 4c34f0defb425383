// The help viewer's window, driven as a person would with clicks and keys: links lead to their topics,
// Back returns to the page as it was, the page scrolls, the window closes by Close, Escape and HELP_QUIT,
// and a damaged help file gives a message that says what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/core/win32/modules.h"
#include "platform/display/boxwindows.h"
#include "platform/display/helpwindow.h"
#include "platform/display/screen.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

using platform::HelpPage;
using platform::testing::DialogDriver;

// A help file of four topics: the contents, two that link to each other, and a long one.
std::string SmallHelp() {
    // A bracketed line starts a topic, the next line is its title and the rest its text. The links
    // are the titles listed after "See also:" or "Topics:". Marching names a "Contents Page" that
    // no topic has as its title, which the test of damaged files uses as a dead link.
    std::string text =
        "# A small help\n[contents]\nSmall Help\nEvery topic of the small help.\n\nTopics: Marching; "
        "Fighting; "
        "A Long Read.\n[42]\nMarching\nHow the army marches.\n1. First a step that is long enough to be "
        "wrapped "
        "on to a second row of the page, hanging under its words.\n\nSee also: Fighting; Contents Page.\n"
        "[43]\nFighting\nHow the army fights.\n\nSee also: Marching.\n[44]\nA Long Read\n";
    // The text so far ends with the title of topic 44, so these lines become its body. Sixty of
    // them make the page taller than its window, and the link added last can be seen only after
    // scrolling.
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " of the long read, one line.\n";
    return text + "See also: Marching.\n";
}

// Runs the viewer against a help file written for the test. The calls on the driver only queue
// steps; they run in order once the viewer is open, and opening it returns after a step has closed
// it. That is why the tests list their steps first and open the viewer near the end. A step list
// must therefore finish by closing the window.
class HelpWindowTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
    DialogDriver driver{test};
    // The process id in the name keeps test programs running side by side from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vxhelp-window-" + std::to_string(::getpid()) + ".hlp"))
            .string();

    HelpWindowTest() { Write(SmallHelp()); }
    ~HelpWindowTest() override { std::filesystem::remove(path); }

    // Replaces the whole file. The stream is a temporary, so the file is closed and complete when
    // this returns, and binary mode keeps the line ends as they are.
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    // By default this opens topic 42, Marching. It returns true after a viewer was shown and
    // closed, and false when the file or the topic could not be used.
    BOOL Open(UINT command = HELP_CONTEXT, uintptr_t data = 42) {
        return platform::RunHelpWindow(driver.owner, path, command, data);
    }

    // A press and release of the left button at a point of the screen, as far from the click before as a
    // person's clicks are.
    void ClickAt(POINT point) {
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, point, 0);
    }

    static HelpPage PageOf(HWND dialog) {
        // A window without a page gives an empty one, so the callers' comparisons fail or run on
        // default values and never read an empty optional.
        std::optional<HelpPage> page = platform::HelpWindowPage(dialog);
        return page.value_or(HelpPage{});
    }

    // Clicks the link of that title where the page shows it.
    void ClickLink(const std::string& title) {
        // The title is captured by value because the step runs after this call has returned. The
        // links are looked up when the step runs, so their places match the page and scroll
        // position of that moment.
        driver.Then([this, title](HWND dialog) {
            for (const HelpPage::Link& link : PageOf(dialog).links)
                if (link.title == title) {
                    const int x = (link.place.left + link.place.right) / 2;
                    const int y = (link.place.top + link.place.bottom) / 2;
                    POINT point{x, y};
                    // Link places are relative to the page control, not to the dialog, so that
                    // control has to do the conversion to screen coordinates.
                    ClientToScreen(GetDlgItem(dialog, platform::kHelpPageId), &point);
                    ClickAt(point);
                    return;
                }
            ADD_FAILURE() << "no link to " << title;
        });
    }

    void Expect(const std::string& title, const std::string& why) {
        // Both strings are copied into the step, since the caller's temporaries are gone by the
        // time it runs.
        driver.Then([title, why](HWND dialog) { EXPECT_EQ(title, PageOf(dialog).title) << why; });
    }
};

TEST_F(HelpWindowTest, ALinkOpensItsTopicAndBackAndContentsLeadAboutUntilEscapeCloses) {
    driver.Then([](HWND dialog) {
        const HelpPage page = PageOf(dialog);
        EXPECT_EQ("Marching", page.title);
        // A failed ASSERT leaves only this step, before links[0] is touched; the queued steps
        // after it still run.
        ASSERT_EQ(2u, page.links.size());
        EXPECT_EQ("Fighting", page.links[0].title);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, platform::kHelpBackId))) << "nothing to go back to";
        std::vector<char> caption(64);
        GetWindowText(dialog, caption.data(), 64);
        EXPECT_STREQ("Small Help", caption.data()) << "the help's own title";
    });
    ClickLink("Fighting");
    Expect("Fighting", "a click on a link opens its topic");
    ClickLink("Marching");
    Expect("Marching", "and back by its own link");
    // The topics shown so far are Marching, Fighting, Marching, so going back one gives Fighting.
    driver.Click(platform::kHelpBackId);
    Expect("Fighting", "Back returns to the topic before");
    driver.Click(platform::kHelpContentsId);
    Expect("Small Help", "Contents shows the contents");
    ClickLink("A Long Read");
    driver.Then([](HWND dialog) { EXPECT_GT(PageOf(dialog).mostScroll, 0) << "a long topic scrolls"; });
    // Clicking a link does not scroll to it, so the page first goes to its end, where its only
    // link is.
    driver.Key(VK_END);
    driver.Then([](HWND dialog) {
        const HelpPage page = PageOf(dialog);
        EXPECT_EQ(page.mostScroll, page.scroll);
        ASSERT_EQ(1u, page.links.size());
        RECT client{};
        GetClientRect(GetDlgItem(dialog, platform::kHelpPageId), &client);
        EXPECT_LE(page.links[0].place.bottom, client.bottom) << "its last link is in view at the end";
    });
    ClickLink("Marching");
    // The page was left at its greatest scroll, which makes a return to the top visible as a
    // failure.
    driver.Key(VK_BACK);
    driver.Then([](HWND dialog) {
        const HelpPage page = PageOf(dialog);
        EXPECT_EQ("A Long Read", page.title);
        EXPECT_EQ(page.mostScroll, page.scroll) << "Back returns to the page where it was scrolled";
    });
    driver.Key(VK_ESCAPE);
    // All the steps above run inside this call, with the last one, Escape, ending it.
    EXPECT_TRUE(Open());
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    EXPECT_TRUE(test.MessageBoxes().empty());
}

TEST_F(HelpWindowTest, TabPicksTheLinksInTurnAndEnterFollowsThePickedOne) {
    driver.Key(VK_TAB);
    driver.Key(VK_TAB);
    // Selection counts from 0: the first Tab picks link 0 and the second link 1.
    driver.Then([](HWND dialog) { EXPECT_EQ(1, PageOf(dialog).selected); });
    // This one steps backwards, to link 0, so Enter leads to Fighting.
    driver.Key(VK_TAB, true);
    driver.Key(VK_RETURN);
    Expect("Fighting", "Enter follows the link Tab picked");
    driver.Key(VK_BACK);
    Expect("Marching", "Backspace goes back");
    driver.Click(IDCANCEL);
    EXPECT_TRUE(Open());
}

TEST_F(HelpWindowTest, TheLongPageScrollsByItsBarAndItsKeys) {
    driver.Then([](HWND dialog) {
        const HelpPage page = PageOf(dialog);
        EXPECT_EQ(0, page.scroll);
        // The room has to exceed the page and line steps that follow, or the end of the page would
        // cut them short and spoil the comparison.
        EXPECT_GT(page.mostScroll, 300);
    });
    driver.Key(VK_NEXT);
    int afterPage = 0;
    // The scroll positions are captured by reference and filled in while the viewer runs, so they
    // are compared only after Open returns.
    driver.Then([&](HWND dialog) { afterPage = PageOf(dialog).scroll; });
    driver.Key(VK_DOWN);
    int afterLine = 0;
    driver.Then([&](HWND dialog) { afterLine = PageOf(dialog).scroll; });
    // The bar's lower arrow, at the page's bottom right corner.
    driver.Then([this](HWND dialog) {
        HWND page = GetDlgItem(dialog, platform::kHelpPageId);
        RECT box{};
        GetWindowRect(page, &box);
        // The window rectangle includes the scroll bar and is already in screen coordinates. Six
        // pixels in from the corner lands on the arrow.
        ClickAt(POINT{box.right - 6, box.bottom - 6});
    });
    int afterArrow = 0;
    driver.Then([&](HWND dialog) { afterArrow = PageOf(dialog).scroll; });
    driver.Key(VK_HOME);
    driver.Then([](HWND dialog) { EXPECT_EQ(0, PageOf(dialog).scroll); });
    driver.Key(VK_ESCAPE);
    EXPECT_TRUE(Open(HELP_CONTEXT, 44));
    EXPECT_GT(afterPage, 200) << "Page Down scrolls nearly the page's height";
    // This must hold for the next check to mean anything: if neither scrolled, both differences
    // would be 0 and equal.
    EXPECT_GT(afterLine, afterPage);
    EXPECT_EQ(afterArrow - afterLine, afterLine - afterPage) << "the arrow scrolls a line, as Down does";
}

TEST_F(HelpWindowTest, WinHelpTurnsTheOpenViewerToATopicAndHelpQuitClosesIt) {
    platform::ScreenDialogs screen;
    driver.Then([this](HWND dialog) {
        // Called from a step while the viewer is open, this changes the page in place, so the new
        // title can be read at once. The old topic goes into the history, which enables Back.
        EXPECT_TRUE(WinHelpA(driver.owner, path.c_str(), HELP_CONTEXT, 43))
            << "one viewer turns to the topic";
        EXPECT_EQ("Fighting", PageOf(dialog).title);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, platform::kHelpBackId)));
    });
    driver.Click(platform::kHelpBackId);
    Expect("Small Help", "Back returns to the topic shown before");
    driver.Then([this](HWND) { EXPECT_TRUE(WinHelpA(driver.owner, path.c_str(), HELP_QUIT, 0)); });
    // This opens the viewer at the contents and lets the queued steps run, up to the HELP_QUIT
    // that closes it.
    EXPECT_TRUE(WinHelpA(driver.owner, path.c_str(), HELP_FINDER, 0));
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    EXPECT_TRUE(WinHelpA(driver.owner, path.c_str(), HELP_QUIT, 0)) << "nothing open to close";
}

TEST_F(HelpWindowTest, ADamagedHelpFileGivesAMessageThatSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        uintptr_t context;
        std::string message;
    };
    // The five characters kept from "[44]" on are the heading and its newline, so the file ends
    // just where the title should follow.
    const std::string cut = SmallHelp().substr(0, SmallHelp().find("[44]") + 5);
    const Case cases[] = {
        {"missing", "", 42, "cannot be opened"},
        {"no topics", "# only a comment\nand some words\n", 42, "holds no help topics"},
        {"no such context", SmallHelp(), 99, "has no topic for this (context 99)"},
        {"cut before a title", cut, 44, "ends before the title of the topic 44"},
    };
    for (const Case& c : cases) {
        if (c.text.empty()) {
            std::filesystem::remove(path);
        } else {
            Write(c.text);
        }
        // The answer has to be set before the viewer is asked for, because the message appears
        // during that call. No steps are queued, as no window opens.
        test.ScriptMessageBox(IDOK);
        EXPECT_FALSE(Open(HELP_CONTEXT, c.context)) << c.name;
        ASSERT_FALSE(test.MessageBoxes().empty()) << c.name;
        EXPECT_NE(std::string::npos, test.MessageBoxes().back().text.find(c.message))
            << c.name << ": " << test.MessageBoxes().back().text;
    }
    // Messages add up over the cases, so this shows that each case gave exactly one.
    EXPECT_EQ(std::size(cases), test.MessageBoxes().size());

    // A link to a topic the file lacks says so and leaves the page as it was.
    Write(SmallHelp());
    // The last case left the cut file behind, so a whole one is written first. The message to come
    // is the fifth.
    test.ScriptMessageBox(IDOK);
    ClickLink("Contents Page");
    Expect("Marching", "a link to nothing leaves the page");
    driver.Key(VK_ESCAPE);
    EXPECT_TRUE(Open());
    ASSERT_EQ(std::size(cases) + 1, test.MessageBoxes().size());
    EXPECT_EQ("The topic \"Contents Page\" is not in the help file.", test.MessageBoxes().back().text);
}

}  // namespace
