// Fuzz target: a help file as WinHelpA's viewer reads it. It is read exactly when a line opens a topic, and
// refused with what is wrong otherwise; every topic read is found again by its key and its title; and the
// viewer shows the first two topics a context number or the contents open: the page holds the topic, scrolls
// to its end, follows its first link (or says the file lacks it) and goes back, without a failure report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/helpfile.h"
#include "platform/core/win32/modules.h"
#include "platform/display/dialogs.h"
#include "platform/display/helpwindow.h"
#include "platform/display/screen.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The topic the viewer is opened on, which its first idle moment checks and walks.
const platform::HelpTopic* expected = nullptr;

void Walk(HWND dialog) {
    const std::optional<platform::HelpPage> page = platform::HelpWindowPage(dialog);
    fuzz::Require(page.has_value(), "the viewer shows a page");
    fuzz::Require(page->key == expected->key && page->title == expected->title,
                  "the page is the topic opened");
    fuzz::Require(page->scroll == 0 && page->mostScroll >= 0, "the page opens at its top");
    for (const platform::HelpPage::Link& link : page->links)
        fuzz::Require(
            !link.title.empty() && link.place.left < link.place.right && link.place.top < link.place.bottom,
            "every link has a title and a place");
    HWND viewed = GetDlgItem(dialog, platform::kHelpPageId);
    UpdateWindow(viewed);
    SendMessage(viewed, WM_KEYDOWN, VK_END, 0);
    const std::optional<platform::HelpPage> end = platform::HelpWindowPage(dialog);
    fuzz::Require(end.has_value() && end->scroll == end->mostScroll, "End scrolls to the foot of the page");
    UpdateWindow(viewed);
    SendMessage(viewed, WM_KEYDOWN, VK_TAB, 0);
    SendMessage(viewed, WM_KEYDOWN, VK_RETURN, 0);
    UpdateWindow(viewed);
    SendMessage(viewed, WM_KEYDOWN, VK_BACK, 0);
    UpdateWindow(viewed);
    EndDialog(dialog, IDCANCEL);
}

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && expected != nullptr) {
        Walk(reinterpret_cast<HWND>(lParam));
        expected = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Whether some line of the bytes opens a topic.
bool OpensATopic(std::string_view bytes) {
    return bytes.starts_with('[') || bytes.find("\n[") != std::string_view::npos;
}

// The WinHelpA command that opens a topic, when one does: its context number, written as the number is
// written, or the contents.
std::optional<std::pair<UINT, uintptr_t>> CommandOpening(const std::string& key) {
    if (key == "contents") return std::pair<UINT, uintptr_t>{HELP_CONTENTS, 0};
    if (key.empty() || key.size() > 18 || key.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto number = static_cast<uintptr_t>(std::stoull(key));
    if (std::to_string(number) != key) return std::nullopt;
    return std::pair<UINT, uintptr_t>{HELP_CONTEXT, number};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("fuzz.hlp");
    static platform::TestDisplay* display = new platform::TestDisplay;
    static HWND owner = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.lpszClassName = "HelpFuzzOwner";
        RegisterClass(&windowClass);
        return CreateWindow("HelpFuzzOwner", "Owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    }();
    (void)display;
    fuzz::NoFailureReports noReports("the help file and its viewer raise no failure report");
    const std::string& path = file.Write(data, size);
    std::string error;
    const std::optional<platform::HelpFile> help = platform::ReadHelpFile(path, &error);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Require(help.has_value() == OpensATopic(bytes), "a file is read exactly when a line opens a topic");
    if (!help) {
        fuzz::Require(error == "The help file fuzz.hlp holds no help topics.",
                      "a refusal says what is wrong");
        return 0;
    }
    for (std::size_t at = 0; at < help->topics.size(); ++at) {
        const platform::HelpTopic& topic = help->topics[at];
        fuzz::Require(topic.key.find(']') == std::string::npos, "a key ends at its bracket");
        fuzz::Require(topic.title.find('\n') == std::string::npos, "a title is one line");
        fuzz::Require(topic.text.empty() || topic.text.back() != '\n', "a text ends with its last line");
        const platform::HelpTopic* byKey = help->ByKey(topic.key);
        fuzz::Require(byKey != nullptr && byKey <= &topic && byKey->key == topic.key,
                      "a topic is found by its key");
        const platform::HelpTopic* byTitle = help->ByTitle(topic.title);
        fuzz::Require(topic.title.empty()
                          ? byTitle == nullptr
                          : byTitle != nullptr && byTitle <= &topic && byTitle->title == topic.title,
                      "a topic is found by its title");
    }
    // The viewer opens the first two topics a command reaches; each is a modal window of its own.
    int opened = 0;
    for (const platform::HelpTopic& topic : help->topics) {
        const std::optional<std::pair<UINT, uintptr_t>> command = CommandOpening(topic.key);
        if (!command || help->ByKey(topic.key) != &topic) continue;
        if (++opened > 2) break;
        expected = topic.title.empty() ? nullptr : &topic;
        const BOOL shown = platform::RunHelpWindow(owner, path, command->first, command->second);
        fuzz::Require((shown != FALSE) == !topic.title.empty(),
                      "a topic with a title is shown, one without is not");
        fuzz::Require(expected == nullptr, "the viewer was walked");
    }
    return 0;
}
