// The help viewer's window: one topic of a help file at a time, its title and text on a page that
// scrolls, each entry of its "See also:" and "Topics:" lines a link the player follows by a click or by
// Tab and Enter, and the Contents, Back and Close buttons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"

namespace platform {

// The window's controls: the page, and its buttons (Close is IDCANCEL, which Escape and the close box
// press too).
constexpr int kHelpPageId = 100;
constexpr int kHelpContentsId = 101;
constexpr int kHelpBackId = 102;

// Runs the viewer for WinHelpA's command: HELP_CONTEXT opens the topic of the context number `data`,
// HELP_CONTENTS and HELP_FINDER the contents, each as a modal window over the owner's top-level window
// until the player closes it, or in the viewer already open, which turns to the topic; HELP_QUIT closes
// the viewer open. When the file cannot be read, has no such topic, or ends before the topic's title, a
// message box says so and nothing else is shown: FALSE. TRUE otherwise.
// On the page, Backspace goes back, the arrows, Page Up, Page Down, Home and End scroll, and Tab and
// Shift+Tab pick the next or previous link (at first the first or last one in view), which Enter follows. A
// link to a title the file lacks gives a message box and leaves the page as it was.
BOOL RunHelpWindow(HWND owner, const std::string& file, UINT command, uintptr_t data);

// What the open viewer `window` shows, as a person sees it: the topic, how far the page is scrolled
// and can be, and its links at their places in the page's client area. Nothing for another window.
struct HelpPage {
    struct Link {
        std::string title;
        RECT place{};
    };
    std::string key;
    std::string title;
    int scroll = 0;
    int mostScroll = 0;
    std::vector<Link> links;
    int selected = -1;  // the link Tab picked, or -1
};
std::optional<HelpPage> HelpWindowPage(HWND window);

}  // namespace platform
