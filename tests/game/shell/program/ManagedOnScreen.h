// A program of ours under a window manager, as a player's desktop has one: what the manager and the X server
// know of its windows (which of them it manages, their stacking, which is active and which has the keyboard),
// and the checks that the game's and the editor's tests under a manager share. Each check is made on the
// program's own windows, found by what the manager lists once the program has shown them, and waits for
// what it checks: after an action, until the manager and the program have both taken it in (the manager
// answers a request sent after it, the program two pings), then for the state the case expects, within a
// deadline.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

// Each window of the program that the manager lists (all but `others`, other programs') carries the
// program's WM_CLASS, and its frame an icon for the task bar.
inline void ExpectClassAndIcon(const fixtures::XServer& server, XWindow frame, const std::string& className,
                               const std::string& what, const std::vector<XWindow>& others = {}) {
    const std::vector<XWindow> managed = server.Managed();
    EXPECT_FALSE(managed.empty()) << what << ": the manager lists no window";
    for (XWindow window : managed)
        if (std::find(others.begin(), others.end(), window) == others.end())
            EXPECT_EQ(className, server.Class(window).second) << what << ": " << Named(server, window);
    EXPECT_FALSE(server.Icons(frame).empty())
        << what << ": the frame " << Named(server, frame) << " has no icon";
}

// The base of a program's test under a window manager (`Base` a ProgramOnScreen): the cases it shares, each
// looked at through the manager and the screen, and kept for a person to look at.
template <class Base>
class ManagedOnScreen : public Base {
  protected:
    ManagedOnScreen(SIZE size, fixtures::WindowManager manager) : Base(0, size, manager), manager(manager) {}
    ~ManagedOnScreen() override {
        if (other != 0) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
    }

    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ASSERT_EQ(fixtures::ManagerName(manager), this->server.Manager())
            << fixtures::ManagerName(manager) << " is not installed: the cases are not tried";
    }

    // Once the manager has handled what came before, and the program has read it and gone on to read more
    // (the frame, the largest window the manager lists, answers two pings one after the other); whether
    // both did within their deadlines.
    bool Heard() {
        const fixtures::XServer& server = this->server;
        const bool manager = server.ManagerCaughtUp();
        const XWindow frame = LargestManaged(server);
        const bool program = frame != 0 && server.Answers(frame) && server.Answers(frame);
        return manager && program;
    }

    // Once the action is heard, whether `test` comes true within ten seconds.
    bool Comes(const std::function<bool()>& test, std::chrono::milliseconds most = std::chrono::seconds(10)) {
        Heard();
        return Within(most, test);
    }

    void Keys(const std::vector<std::string>& keys) {
        fixtures::XPressKeys(this->server.Connection(), keys, 40);
    }

    // The screen and what the manager knew of each window shown, for a person to look at.
    void Keep(const std::string& what) {
        const fixtures::XServer& server = this->server;
        const std::string file = "managed-" + fixtures::ManagerName(manager) + "-" + what;
        WritePng(file, this->Screen());
        std::ofstream out(std::string(VX_ARTEFACTS) + "/" + file + ".txt");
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

    // Whether `upper` stands above `lower` in the manager's stacking, the screen `now` shows in `box` the
    // pixels of `was` but for a few, and `upper` has the keyboard and is the manager's active window.
    bool AboveAndFocused(XWindow upper, XWindow lower, const Picture& was, const RECT& box,
                         const Picture& now) {
        const fixtures::XServer& server = this->server;
        for (XWindow other : alsoBelow)
            if (StackingPlace(server, upper) < StackingPlace(server, other)) return false;
        return StackingPlace(server, upper) > StackingPlace(server, lower) &&
               Changed(Part(now, box), Part(was, box)) < 0.02 && server.Focus() == upper &&
               server.Active() == upper;
    }

    // Once the action before is heard, the screen when `upper` stands above `lower`, showing in `box` what
    // it showed in `was`, with the keyboard; failures that tell what differs when that did not come.
    Picture AwaitAboveAndFocused(XWindow upper, XWindow lower, const Picture& was, const RECT& box,
                                 const std::string& what) {
        Picture now;
        if (!Comes([&] { return AboveAndFocused(upper, lower, was, box, now = this->Screen()); })) {
            ExpectAboveAndFocused(this->server, upper, lower, was, box, now, what);
            for (XWindow other : alsoBelow)
                EXPECT_GT(StackingPlace(this->server, upper), StackingPlace(this->server, other))
                    << what << ": " << Named(this->server, other) << " stands above the dialog";
        }
        return now;
    }

    // The managed window that `open` shows, once it shows; 0 when none came within twenty seconds.
    XWindow Opened(const std::function<void()>& open) {
        const std::vector<XWindow> before = this->server.Managed();
        open();
        return AwaitNewManaged(this->server, before, std::chrono::seconds(20));
    }

    // Once the dialog was told to close, the manager no longer lists it within ten seconds; a failure, and
    // the screen kept, when it still does.
    void ExpectClosed(const std::string& name, XWindow dialog) {
        const auto closed = [&] {
            const std::vector<XWindow> now = this->server.Managed();
            return std::find(now.begin(), now.end(), dialog) == now.end();
        };
        if (!Within(std::chrono::seconds(10), closed)) {
            Keep(name + "-not-closed");
            ADD_FAILURE() << "the dialog did not close";
        }
        Heard();
    }

    // A modal dialog opened by `open` over the frame: once it shows, the frame is clicked at `beside`, then
    // minimised and restored; after each the dialog is above the frame, as it showed, and has the keyboard.
    // Then the dialog is closed by `close`, pressed once its caption has been clicked.
    void ModalCase(const std::string& name, XWindow frame, const std::function<void()>& open, POINT beside,
                   const std::vector<std::string>& close) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        const XWindow dialog = Opened(open);
        const std::optional<TopLevel> top = ShownWindow(server, dialog);
        if (dialog == 0 || !top) {
            Keep(name + "-not-shown");
            ADD_FAILURE() << "the dialog never showed as a managed window";
            return;
        }
        const RECT box = OnScreen(top->box);
        if (!Comes([&] { return StackingPlace(server, dialog) > StackingPlace(server, frame); }))
            ADD_FAILURE() << "the dialog did not come above the frame";
        for (XWindow other : belowFrame)
            EXPECT_LT(StackingPlace(server, other), StackingPlace(server, frame))
                << "as the dialog opened, " << Named(server, other) << " came above the frame";
        const Picture shown = StillIn(box);
        Keep(name + "-open");
        EXPECT_EQ(frame, server.TransientFor(dialog)) << "the dialog is not the frame's";

        this->Click(beside);
        AwaitAboveAndFocused(dialog, frame, shown, box, "after a click on the frame");
        Keep(name + "-frame-clicked");
        if (!StillRunning("after a click on the frame")) return;

        EXPECT_TRUE(MinimiseAndRestore(frame)) << "the frame was not minimised and shown again";
        AwaitAboveAndFocused(dialog, frame, shown, box, "after the frame was minimised and restored");
        Keep(name + "-restored");
        if (!StillRunning("after the frame was minimised and restored")) return;

        this->Click({(box.left + box.right) / 2, box.top + 8});
        Comes([&] { return server.Focus() == dialog; });
        Keys(close);
        ExpectClosed(name, dialog);
    }

    // A popup made to show by `show`, and to go by `hide`: while it shows (`shown` tells it by the screen)
    // and after, the manager lists the windows it listed before and the keyboard stays where it was. The
    // popup is a mapped window of the program's own that the manager does not manage. Each look is made
    // once the screen shows the popup, or no longer shows it, and the manager and the program have heard
    // all that came before.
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
            EXPECT_TRUE(Heard()) << "the manager or the program did not answer while the popup showed";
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
        EXPECT_TRUE(Heard()) << "the manager or the program did not answer after the popup went";
        Keep(name + "-after");
        EXPECT_EQ(managed, server.Managed()) << "after";
        EXPECT_EQ(focus, server.Focus()) << "after, the keyboard is with " << Named(server, server.Focus())
                                         << " instead of " << Named(server, focus);
        EXPECT_EQ(active, server.Active()) << "after";
    }

    // Another program's window beside the program's, as a desktop has one: an xlogo at `geometry` (X's
    // "160x120+300+880"), kept above the others when `above`, so that it shows over the maximised frame,
    // once the manager lists it; 0 when it did not show. Started before the program, it is the window the
    // person used last before the program's.
    XWindow StartOther(const std::string& geometry, bool above = true) {
        const std::vector<XWindow> before = this->server.Managed();
        std::vector<std::string> words{"/usr/bin/xlogo", "-geometry", geometry};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&other, argv[0], nullptr, nullptr, argv.data(), environ) != 0) other = 0;
        const XWindow shown =
            other == 0 ? 0 : AwaitNewManaged(this->server, before, std::chrono::seconds(20));
        if (above) this->server.KeepAbove(shown);
        if (this->Running())
            Heard();
        else
            this->server.ManagerCaughtUp();
        return shown;
    }

    // A popup made to show by `show` (`shown` tells it by the screen) ends when `away` takes the desktop to
    // another program's window (activates it, or clicks into it): no window of the program's own that the
    // manager does not manage is left but those there before, and the screen no longer shows it. Then the
    // frame is made active again.
    void PopupEndsCase(const std::string& name, XWindow frame, const std::function<void()>& show,
                       const std::function<bool(const Picture&)>& shown, const std::function<void()>& away) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        const size_t own = Unmanaged(server, this->program).size();
        show();
        if (Showing(shown).empty()) {
            Keep(name + "-not-shown");
            ADD_FAILURE() << "the popup never showed";
            Keys({"Escape"});
            return;
        }
        Heard();
        Keep(name + "-shown");
        away();
        const bool ended =
            Comes([&] { return Unmanaged(server, this->program).size() <= own && !shown(this->Screen()); });
        Keep(name + "-away");
        EXPECT_TRUE(ended) << "the popup still shows over the other program's window";
        if (!StillRunning("after the other program's window was activated")) return;
        server.Activate(frame);
        EXPECT_TRUE(Comes([&] { return server.Focus() == frame; }))
            << "the frame did not take the keyboard back";
    }

    // The frame minimised through the manager and shown again shows the screen it showed before, but for
    // `moving` of its pixels (a battle's field lives on).
    void RestoredAsBefore(const std::string& name, XWindow frame, double moving = 0.002) {
        SCOPED_TRACE(name);
        Heard();
        const Picture before = StillIn(this->screenBox);
        Keep(name + "-before");
        EXPECT_TRUE(MinimiseAndRestore(frame)) << "the frame was not minimised and shown again";
        Picture now;
        const bool same = Comes([&] { return Changed(now = this->Screen(), before) <= moving; });
        Keep(name + "-restored");
        EXPECT_TRUE(same) << "after a restore " << Changed(now, before) * 100 << "% of the screen differs";
    }

    // The owned window (the Running Commentary) neither asks for attention nor leaves the manager free to
    // list it in a task bar.
    void ExpectOffTaskBar(XWindow window, const std::string& when) {
        const std::vector<std::string> states = this->server.States(window);
        const auto has = [&](const char* state) {
            return std::find(states.begin(), states.end(), state) != states.end();
        };
        EXPECT_TRUE(has("_NET_WM_STATE_SKIP_TASKBAR")) << when << ": " << Named(this->server, window);
        EXPECT_FALSE(has("_NET_WM_STATE_DEMANDS_ATTENTION")) << when << ": " << Named(this->server, window);
    }

    // A dialog's caption pressed 8 pixels below the dialog's top and the pointer moved by each of `moves`
    // in one motion before the button is let go: the dialog follows the pointer the whole way.
    void CaptionDragCase(const std::string& name, XWindow dialog, const std::vector<POINT>& moves) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        for (const POINT move : moves) {
            const std::optional<TopLevel> top = ShownWindow(server, dialog);
            if (!top) {
                ADD_FAILURE() << "the dialog does not show";
                return;
            }
            const RECT was = top->box;
            const POINT from{(was.left + was.right) / 2, was.top + 8};
            fixtures::XMovePointer(server.Connection(), from);
            fixtures::XButton(server.Connection(), 1, true);
            Heard();
            fixtures::XMovePointer(server.Connection(), {from.x + move.x, from.y + move.y});
            Heard();
            fixtures::XButton(server.Connection(), 1, false);
            RECT now{};
            const bool followed = Comes([&] {
                const std::optional<TopLevel> moved = ShownWindow(server, dialog);
                if (moved) now = moved->box;
                return moved && now.left == was.left + move.x && now.top == was.top + move.y;
            });
            Keep(name + "-" + std::to_string(move.x) + "," + std::to_string(move.y));
            EXPECT_TRUE(followed) << "moved by (" << move.x << ", " << move.y << ") the dialog moved by ("
                                  << now.left - was.left << ", " << now.top - was.top << ")";
        }
    }

    // A modal dialog opened by `open` dragged by its caption till its buttons lie over the owned window
    // `covering` (the Running Commentary), which is then clicked where the dialog leaves it bare, as a
    // player does who looks for the dialog's buttons: whatever that does, a click on the dialog's caption
    // brings the dialog above it, showing whole, and so it stays once the frame is minimised and restored.
    // Then `nested`, when given, opens a box of the dialog's (told where the dialog stands), and once the
    // frame is minimised and restored again the box stands above the dialog and the dialog above the
    // covering window; the box is closed by Escape. Last the dialog is closed by `close`, told where it
    // stands.
    void CaptionRaisesCase(const std::string& name, XWindow frame, XWindow covering,
                           const std::function<void()>& open, const std::function<void(const RECT&)>& close,
                           const std::function<void(const RECT&)>& nested = {}) {
        SCOPED_TRACE(name);
        const fixtures::XServer& server = this->server;
        const XWindow dialog = Opened(open);
        const std::optional<TopLevel> top = ShownWindow(server, dialog);
        const std::optional<TopLevel> under = ShownWindow(server, covering);
        if (dialog == 0 || !top || !under) {
            Keep(name + "-not-shown");
            ADD_FAILURE() << "the dialog or the covering window does not show";
            return;
        }
        // The dialog's bottom right corner, where its buttons are, to the middle of the covering window.
        const RECT was = top->box, cover = under->box;
        const POINT grip{(was.left + was.right) / 2, was.top + 8};
        const POINT to{(cover.left + cover.right) / 2 - (was.right - was.left),
                       (cover.top + cover.bottom) / 2 - (was.bottom - was.top)};
        fixtures::XMovePointer(server.Connection(), grip);
        fixtures::XButton(server.Connection(), 1, true);
        Heard();
        fixtures::XMovePointer(server.Connection(), {grip.x + to.x - was.left, grip.y + to.y - was.top});
        Heard();
        fixtures::XButton(server.Connection(), 1, false);
        RECT box{};
        Comes([&] {
            const std::optional<TopLevel> moved = ShownWindow(server, dialog);
            if (moved) box = OnScreen(moved->box);
            return moved && moved->box.left == to.x && moved->box.top == to.y;
        });
        const Picture shown = StillIn(box);
        Keep(name + "-dragged");
        // The covering window clicked in its bare bottom right quarter, then the dialog's caption.
        this->Click({(box.right + cover.right) / 2, (box.bottom + cover.bottom) / 2});
        Heard();
        Keep(name + "-covering-clicked");
        this->Click({(box.left + box.right) / 2, box.top + 8});
        alsoBelow = {covering};
        AwaitAboveAndFocused(dialog, frame, shown, box, "after a click on the dialog's caption");
        Keep(name + "-caption-clicked");
        if (!StillRunning("after a click on the dialog's caption")) return;
        EXPECT_TRUE(MinimiseAndRestore(frame)) << "the frame was not minimised and shown again";
        AwaitAboveAndFocused(dialog, frame, shown, box, "after the frame was minimised and restored");
        Keep(name + "-restored");
        if (nested && StillRunning("after the frame was minimised and restored")) {
            // A box of the dialog's over it, the frame minimised and restored: the box stands above the
            // dialog, the dialog still above the covering window.
            const std::vector<XWindow> shownBefore = server.Managed();
            nested(box);
            const XWindow inner = AwaitNewManaged(server, shownBefore, std::chrono::seconds(20));
            const std::optional<TopLevel> innerTop = ShownWindow(server, inner);
            if (inner == 0 || !innerTop) {
                Keep(name + "-nested-not-shown");
                ADD_FAILURE() << "the dialog's box did not show";
            } else {
                const RECT innerBox = OnScreen(innerTop->box);
                const Picture innerShown = StillIn(innerBox);
                EXPECT_TRUE(MinimiseAndRestore(frame)) << "the frame was not minimised and shown again";
                alsoBelow = {dialog, covering};
                AwaitAboveAndFocused(inner, frame, innerShown, innerBox,
                                     "the dialog's box after the frame was minimised and restored");
                EXPECT_GT(StackingPlace(server, dialog), StackingPlace(server, covering))
                    << "under its box " << Named(server, dialog) << " is not above "
                    << Named(server, covering);
                Keep(name + "-nested-restored");
                Keys({"Escape"});
                Comes([&] { return !ShownWindow(server, inner); });
            }
        }
        alsoBelow.clear();
        close(box);
        ExpectClosed(name, dialog);
    }

    // The manager replaced again and again, each of the three in turn, taking the screen from the one
    // before (as a restart or a switch does) and killed outright (as one that crashes) by turns: after
    // each, the program runs, the new manager shows its frame as it was, and the program answers it. Three
    // times (icewm taking the screen, xfwm4 after icewm was killed, openbox taking the screen), which tries
    // each manager and both ways; VX_MANAGER_REPLACEMENTS times when it says (scripts/soak managers).
    void ReplacedManyTimes(const std::string& where) {
        SCOPED_TRACE(where);
        using fixtures::WindowManager;
        const char* asked = std::getenv("VX_MANAGER_REPLACEMENTS");
        const int times = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 3;
        std::vector<std::pair<WindowManager, bool>> replacements;
        constexpr WindowManager kTurns[] = {WindowManager::kIcewm, WindowManager::kXfwm4,
                                            WindowManager::kOpenbox};
        for (int turn = 0; turn < times; ++turn) replacements.emplace_back(kTurns[turn % 3], turn % 2 == 1);
        fixtures::XServer& server = this->server;
        int turn = 0;
        for (const auto& [next, killed] : replacements) {
            const std::string step = std::to_string(++turn) + "-" + fixtures::ManagerName(next) +
                                     (killed ? "-after-a-kill" : "-replacing");
            SCOPED_TRACE(step);
            ASSERT_TRUE(server.ReplaceManager(next, killed)) << server.ManagerProblem();
            if (!StillRunning("as the manager was replaced")) return;
            // The frame shows as it did, over the whole screen: a window the manager unmapped as it took
            // the screen is not minimised.
            XWindow frame = 0;
            const auto whole = [&] {
                const std::optional<TopLevel> top = ShownWindow(server, frame = LargestManaged(server));
                const RECT& screen = this->screenBox;
                return top && top->box.left <= screen.left && top->box.top <= screen.top &&
                       top->box.right >= screen.right && top->box.bottom >= screen.bottom;
            };
            EXPECT_TRUE(Within(std::chrono::seconds(20), whole))
                << "the new manager shows no window of the program over the screen";
            // The program answers a ping and the manager a request, each asked again until it did within
            // a deadline: on a loaded machine a single question may go unanswered in its while.
            bool answers = false, caughtUp = false;
            Within(std::chrono::seconds(30), [&] {
                answers = answers || (frame != 0 && server.Answers(frame, 3000));
                caughtUp = caughtUp || server.ManagerCaughtUp(3000);
                return answers && caughtUp;
            });
            EXPECT_TRUE(answers) << "the program does not answer";
            EXPECT_TRUE(caughtUp) << "the manager does not answer";
            Keep(where + "-replaced-" + step);
            if (!StillRunning("after the manager was replaced")) return;
        }
    }

    // The manager on the server.
    fixtures::WindowManager manager;
    // Windows of the program that a modal dialog stands above as well as its frame (ModalCase).
    std::vector<XWindow> alsoBelow;
    // Other programs' windows that stay below the frame as a modal dialog opens (ModalCase).
    std::vector<XWindow> belowFrame;
    // The other program, once started.
    pid_t other = 0;
};

}  // namespace program_on_screen
