// A program of ours under a window manager, as a player's desktop has one: what the manager and the X server
// know of its windows (which of them it manages, their stacking, which is active and which has the keyboard),
// and the checks that the game's and the editor's tests under a manager share. Each check is made on the
// program's own windows, found by what the manager lists once the program has shown them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/shell/program/ProgramOnScreen.h"

namespace program_on_screen {

using fixtures::TopLevel;
using fixtures::XWindow;

// Whether `test` came true within `most`, asked every 100 ms.
inline bool Within(std::chrono::milliseconds most, const std::function<bool()>& test) {
    for (auto end = std::chrono::steady_clock::now() + most;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The mapped top-level window that holds the client, if it is shown.
inline std::optional<TopLevel> ShownWindow(const fixtures::XServer& server, XWindow client) {
    for (const TopLevel& top : server.MappedTopLevels())
        if (top.client == client || top.window == client) return top;
    return std::nullopt;
}

// The largest of the managed windows shown: a program's frame, which fills the screen; 0 for none.
inline XWindow LargestManaged(const fixtures::XServer& server) {
    XWindow largest = 0;
    LONG area = 0;
    for (XWindow window : server.Managed())
        if (const std::optional<TopLevel> top = ShownWindow(server, window)) {
            const LONG size = (top->box.right - top->box.left) * (top->box.bottom - top->box.top);
            if (size > area) {
                area = size;
                largest = window;
            }
        }
    return largest;
}

// The managed window shown last of those not in `before`, once there is one; 0 when none came within
// `most`.
inline XWindow AwaitNewManaged(const fixtures::XServer& server, const std::vector<XWindow>& before,
                               std::chrono::seconds most = std::chrono::seconds(30)) {
    XWindow found = 0;
    Within(most, [&] {
        for (XWindow window : server.Managed())
            if (std::find(before.begin(), before.end(), window) == before.end() &&
                ShownWindow(server, window))
                found = window;
        return found != 0;
    });
    return found;
}

// Where the window stands in the manager's stacking, bottom 0; -1 when it is not there.
inline int StackingPlace(const fixtures::XServer& server, XWindow window) {
    const std::vector<XWindow> stacking = server.Stacking();
    const auto at = std::find(stacking.begin(), stacking.end(), window);
    return at == stacking.end() ? -1 : static_cast<int>(at - stacking.begin());
}

// The window's title for a message, with its id.
inline std::string Named(const fixtures::XServer& server, XWindow window) {
    const std::optional<TopLevel> top = ShownWindow(server, window);
    return "0x" +
           [&] {
               char text[32];
               std::snprintf(text, sizeof text, "%lx", window);
               return std::string(text);
           }() +
           " \"" + (top ? top->title : std::string("(not shown)")) + "\"";
}

// The program's top-level windows shown that the manager does not manage (override-redirect), as menus and
// tool tips are.
inline std::vector<TopLevel> Unmanaged(const fixtures::XServer& server, int pid) {
    std::vector<TopLevel> found;
    for (const TopLevel& top : server.MappedTopLevels())
        if (top.pid == pid && top.overrideRedirect) found.push_back(top);
    return found;
}

// The window `upper` stands above `lower` in the manager's stacking, shows the pixels it showed in `was`
// (the screen before, `box` its place then) but for a few, and has the keyboard, the manager having made it
// active. `what` names the case in the messages.
inline void ExpectAboveAndFocused(const fixtures::XServer& server, XWindow upper, XWindow lower,
                                  const Picture& was, const RECT& box, const Picture& now,
                                  const std::string& what) {
    EXPECT_GT(StackingPlace(server, upper), StackingPlace(server, lower))
        << what << ": " << Named(server, upper) << " is not above " << Named(server, lower);
    EXPECT_LT(Changed(Part(now, box), Part(was, box)), 0.02)
        << what << ": the screen no longer shows " << Named(server, upper) << " where it stood";
    EXPECT_EQ(upper, server.Focus()) << what << ": the keyboard is with " << Named(server, server.Focus())
                                     << " instead of " << Named(server, upper);
    EXPECT_EQ(upper, server.Active())
        << what << ": the manager's active window is " << Named(server, server.Active()) << " instead of "
        << Named(server, upper);
}

// Each window of the program that the manager lists carries the program's WM_CLASS, and its frame an icon
// for the task bar.
inline void ExpectClassAndIcon(const fixtures::XServer& server, XWindow frame, const std::string& className,
                               const std::string& what) {
    const std::vector<XWindow> managed = server.Managed();
    EXPECT_FALSE(managed.empty()) << what << ": the manager lists no window";
    for (XWindow window : managed)
        EXPECT_EQ(className, server.Class(window).second) << what << ": " << Named(server, window);
    EXPECT_FALSE(server.Icons(frame).empty())
        << what << ": the frame " << Named(server, frame) << " has no icon";
}

// The base of a program's test under openbox (`Base` a ProgramOnScreen): the cases it shares, each looked
// at through the manager and the screen, and kept for a person to look at.
template <class Base>
class ManagedOnScreen : public Base {
  protected:
    explicit ManagedOnScreen(SIZE size) : Base(0, size) {}

    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ASSERT_EQ("openbox", this->server.Manager()) << "openbox is not installed: the cases are not tried";
    }

    void Keys(const std::vector<std::string>& keys) {
        fixtures::XPressKeys(this->server.Connection(), keys, 40);
    }

    // The screen and what the manager knew of each window shown, for a person to look at.
    void Keep(const std::string& what) {
        const fixtures::XServer& server = this->server;
        WritePng("managed-" + what, this->Screen());
        std::ofstream out(std::string(VX_ARTEFACTS) + "/managed-" + what + ".txt");
        out << "active " << Named(server, server.Active()) << "\nfocus " << Named(server, server.Focus())
            << "\nstacking";
        for (XWindow window : server.Stacking()) out << " " << Named(server, window);
        out << "\n";
        for (const TopLevel& top : server.MappedTopLevels()) {
            out << Named(server, top.client) << (top.overrideRedirect ? " override-redirect" : "") << " at "
                << top.box.left << "," << top.box.top << " " << top.box.right - top.box.left << "x"
                << top.box.bottom - top.box.top << " transient for " << server.TransientFor(top.client);
            for (const std::string& type : server.Types(top.client)) out << " " << type;
            for (const std::string& state : server.States(top.client)) out << " " << state;
            out << "\n";
        }
    }

    // The managed window of that title, 0 for none.
    XWindow Titled(const std::string& title) {
        for (XWindow window : this->server.Managed())
            if (const std::optional<TopLevel> top = ShownWindow(this->server, window);
                top && top->title == title)
                return window;
        return 0;
    }

    // The screen once the box of it has stood still for a second but for a caret's blinking, or as it is
    // after ten seconds: a battle's field may never stand still around it.
    Picture StillIn(const RECT& box) {
        const double area = static_cast<double>((box.right - box.left) * (box.bottom - box.top));
        Picture last = this->Screen();
        int still = 0;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             still < 4 && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Picture now = this->Screen();
            const bool same = Changed(Part(now, box), Part(last, box)) * area <= 30;
            still = same ? still + 1 : 0;
            last = std::move(now);
        }
        return last;
    }

    // The part of a window's box on the screen.
    RECT OnScreen(const RECT& box) const {
        const RECT& screen = this->screenBox;
        return {std::max(box.left, screen.left), std::max(box.top, screen.top),
                std::min(box.right, screen.right), std::min(box.bottom, screen.bottom)};
    }

    // Whether the program still runs; a failure that tells how it ended when it does not.
    bool StillRunning(const std::string& when) {
        if (this->Running()) return true;
        ADD_FAILURE() << "the program ended " << when << ", wait status " << this->ended.value_or(-1);
        return false;
    }

    // The screen once `test` holds for it, empty when it did not within ten seconds.
    Picture Showing(const std::function<bool(const Picture&)>& test) {
        Picture now;
        if (!Within(std::chrono::seconds(10), [&] { return test(now = this->Screen()); })) return {};
        return now;
    }

    // The frame minimised through the manager and shown again as a task bar shows it; whether it went and
    // came back.
    bool MinimiseAndRestore(XWindow frame) {
        const fixtures::XServer& server = this->server;
        server.Iconify(frame);
        const bool gone = Within(std::chrono::seconds(10), [&] { return !ShownWindow(server, frame); });
        server.Activate(frame);
        const bool back =
            Within(std::chrono::seconds(10), [&] { return ShownWindow(server, frame).has_value(); });
        return gone && back;
    }

    // A modal dialog opened by `open` over the frame: once it shows, the frame is clicked at `beside`, then
    // minimised and restored; after each the dialog is above the frame, as it showed, and has the keyboard.
    // Then the dialog is closed by `close`, pressed once its caption has been clicked.
    void ModalCase(const std::string& name, XWindow frame, const std::function<void()>& open, POINT beside,
                   const std::vector<std::string>& close) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        const std::vector<XWindow> before = server.Managed();
        open();
        const XWindow dialog = AwaitNewManaged(server, before, std::chrono::seconds(20));
        const std::optional<TopLevel> top = ShownWindow(server, dialog);
        if (dialog == 0 || !top) {
            Keep(name + "-not-shown");
            ADD_FAILURE() << "the dialog never showed as a managed window";
            return;
        }
        const RECT box = OnScreen(top->box);
        const Picture shown = StillIn(box);
        Keep(name + "-open");
        EXPECT_EQ(frame, server.TransientFor(dialog)) << "the dialog is not the frame's";

        this->Click(beside);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture clicked = StillIn(box);
        Keep(name + "-frame-clicked");
        if (!StillRunning("after a click on the frame")) return;
        ExpectAboveAndFocused(server, dialog, frame, shown, box, clicked, "after a click on the frame");

        EXPECT_TRUE(MinimiseAndRestore(frame)) << "the frame was not minimised and shown again";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture restored = StillIn(box);
        Keep(name + "-restored");
        if (!StillRunning("after the frame was minimised and restored")) return;
        ExpectAboveAndFocused(server, dialog, frame, shown, box, restored,
                              "after the frame was minimised and restored");

        this->Click({(box.left + box.right) / 2, box.top + 8});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Keys(close);
        const auto closed = [&] {
            const std::vector<XWindow> now = server.Managed();
            return std::find(now.begin(), now.end(), dialog) == now.end();
        };
        if (!Within(std::chrono::seconds(10), closed)) {
            Keep(name + "-not-closed");
            ADD_FAILURE() << "the dialog did not close";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // A popup made to show by `show`, and to go by `hide`: while it shows (`shown` tells it by the screen)
    // and after, the manager lists the windows it listed before and the keyboard stays where it was. The
    // popup is a mapped window of the program's own that the manager does not manage.
    void PopupCase(const std::string& name, const std::function<void()>& show,
                   const std::function<bool(const Picture&)>& shown, const std::function<void()>& hide) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        const std::vector<XWindow> managed = server.Managed();
        const XWindow focus = server.Focus(), active = server.Active();
        Keep(name + "-before");
        show();
        if (Showing(shown).empty()) {
            Keep(name + "-not-shown");
            ADD_FAILURE() << "the popup never showed";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Keep(name + "-shown");
            EXPECT_EQ(managed, server.Managed()) << "while it shows";
            EXPECT_EQ(focus, server.Focus())
                << "while it shows, the keyboard is with " << Named(server, server.Focus()) << " instead of "
                << Named(server, focus);
            EXPECT_EQ(active, server.Active()) << "while it shows";
            EXPECT_FALSE(Unmanaged(server, this->program).empty())
                << "no window of the program's own shows it";
        }
        hide();
        if (Showing([&](const Picture& now) { return !shown(now); }).empty())
            ADD_FAILURE() << "the popup never went";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Keep(name + "-after");
        EXPECT_EQ(managed, server.Managed()) << "after";
        EXPECT_EQ(focus, server.Focus()) << "after, the keyboard is with " << Named(server, server.Focus())
                                         << " instead of " << Named(server, focus);
        EXPECT_EQ(active, server.Active()) << "after";
    }
};

}  // namespace program_on_screen
