// What the SDL2 backend tells the X server and its window manager of a window, and the errors its handler
// lets pass, tried on windows of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/sdlx11.h"
#include "tests/fixtures/XServer.h"

// The X headers come last: their macros (None, Bool, Status) would change the names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using fixtures::WindowManager;
using fixtures::XServer;
using platform::sdlx11::Kind;
using platform::sdlx11::Relation;

// The errors the handler installed before the backend's was handed.
int passedOn = 0;
int CountError(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}

std::vector<std::string> AtomNames(Display* x, Window window, const char* property) {
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(x, atoms[i]);
            names.emplace_back(name != nullptr ? name : "");
            if (name != nullptr) XFree(name);
        }
    }
    if (data != nullptr) XFree(data);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& one : names)
        if (one == name) return true;
    return false;
}

Window MakeWindow(Display* x, int left) {
    return XCreateSimpleWindow(x, DefaultRootWindow(x), left, 20, 100, 80, 0, 0, 0);
}

class SdlX11 : public ::testing::Test {
  protected:
    void Open(WindowManager manager) {
        if (!XServer::Installed()) GTEST_SKIP() << "xvfb is not installed";
        server = std::make_unique<XServer>(0, 640, 480, manager);
        ASSERT_NE(nullptr, server->Connection());
        ASSERT_TRUE(server->ManagerProblem().empty()) << server->ManagerProblem();
        x = XOpenDisplay(server->Name().c_str());
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override {
        if (x != nullptr) XCloseDisplay(x);
    }
    std::unique_ptr<XServer> server;
    Display* x = nullptr;
};

// Whether a manager runs is read from the server, as the manager tells it.
TEST_F(SdlX11, AManagerIsFoundWhereOneRunsOnly) {
    for (WindowManager manager : {WindowManager::kNone, WindowManager::kOpenbox}) {
        if (x != nullptr) XCloseDisplay(x);
        x = nullptr;
        Open(manager);
        EXPECT_EQ(manager != WindowManager::kNone, platform::sdlx11::ManagerRunning(x));
    }
    EXPECT_FALSE(platform::sdlx11::ManagerRunning(nullptr));
}

// An owned window is its owner's transient, typed and kept off the task bar, modal while it runs modal and
// no more once it does not; a window of its own is a normal window; each carries the program's class, and
// an owned one shown without activating is one the manager does not focus.
TEST_F(SdlX11, AWindowIsDescribedAsItsOwnerAndModalityMakeIt) {
    Open(WindowManager::kOpenbox);
    const Window frame = MakeWindow(x, 10), dialog = MakeWindow(x, 200);
    const Relation main{Kind::kMain, 0, false}, modal{Kind::kDialog, frame, true};
    platform::sdlx11::Describe(x, frame, main, "vxlr", "Vexillor", true);
    platform::sdlx11::Describe(x, dialog, modal, "vxlr", "Vexillor", false);
    XMapWindow(x, frame);
    XMapWindow(x, dialog);
    XSync(x, False);
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(x, dialog, &owner) != 0 && owner == frame);
    EXPECT_FALSE(XGetTransientForHint(x, frame, &owner) != 0);
    EXPECT_EQ((std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"}),
              AtomNames(x, frame, "_NET_WM_WINDOW_TYPE"));
    EXPECT_EQ((std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}),
              AtomNames(x, dialog, "_NET_WM_WINDOW_TYPE"));
    for (const char* state : {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR"})
        EXPECT_TRUE(Has(AtomNames(x, dialog, "_NET_WM_STATE"), state)) << state;
    EXPECT_FALSE(Has(AtomNames(x, frame, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));
    XClassHint hint{};
    ASSERT_NE(0, XGetClassHint(x, dialog, &hint));
    EXPECT_STREQ("vxlr", hint.res_name);
    EXPECT_STREQ("Vexillor", hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    // Shown without activating: the manager does not give it the keyboard, which the program gives it when
    // it activates it, and has no focus of its own to refuse it (which a manager shows as a call for
    // attention).
    XWMHints* hints = XGetWMHints(x, dialog);
    ASSERT_NE(nullptr, hints);
    EXPECT_TRUE((hints->flags & InputHint) != 0 && hints->input == False);
    XFree(hints);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, dialog, XInternAtom(x, "_NET_WM_USER_TIME", False), 0, 1, False, XA_CARDINAL, &type,
                       &format, &count, &left, &data);
    EXPECT_EQ(0u, count);
    if (data != nullptr) XFree(data);
    // The shown dialog stops running modal: the manager takes the state off.
    platform::sdlx11::Relate(x, dialog, modal, Relation{Kind::kDialog, frame, false});
    bool modalNow = true;
    for (int tries = 0; tries < 100 && modalNow; ++tries) {
        XSync(x, False);
        modalNow = Has(AtomNames(x, dialog, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL");
        if (modalNow) usleep(20000);
    }
    EXPECT_FALSE(modalNow);
    EXPECT_TRUE(Has(AtomNames(x, dialog, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));
}

// The handler lets pass a refused focus (a window not viewable), an error about a window the backend has
// closed and one about another client's window, and hands every other error to the handler before it;
// removed, it puts that one back, unless another took its place meanwhile.
TEST_F(SdlX11, TheErrorHandlerLetsPassWhatConcernsWindowsThatMayGo) {
    Open(WindowManager::kNone);
    const XErrorHandler original = XSetErrorHandler(CountError);
    passedOn = 0;
    platform::sdlx11::InstallErrorHandler();
    const Window unmapped = MakeWindow(x, 10);
    XSetInputFocus(x, unmapped, RevertToParent, CurrentTime);
    XSync(x, False);
    EXPECT_EQ(0, passedOn) << "a refused focus";
    const Window closed = MakeWindow(x, 200);
    platform::sdlx11::WindowGone(closed);
    XDestroyWindow(x, closed);
    XMapWindow(x, closed);
    XSync(x, False);
    EXPECT_EQ(0, passedOn) << "a window closed before";
    // Another client's window may go at any moment, as a window manager's check window does when the
    // manager is replaced: neither a request about it nor reading whether a manager runs ends the program.
    Display* other = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(nullptr, other);
    const Window departing = MakeWindow(other, 300);
    XChangeProperty(other, DefaultRootWindow(other), XInternAtom(other, "_NET_SUPPORTING_WM_CHECK", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&departing), 1);
    XDestroyWindow(other, departing);
    XSync(other, False);
    EXPECT_FALSE(platform::sdlx11::ManagerRunning(x));
    XMapWindow(x, departing);
    XSync(x, False);
    XCloseDisplay(other);
    EXPECT_EQ(0, passedOn) << "another client's window, gone";
    const Window unknown = MakeWindow(x, 300);
    XDestroyWindow(x, unknown);
    XMapWindow(x, unknown);
    XSync(x, False);
    EXPECT_EQ(1, passedOn) << "a window of the program's own that it never said was gone";
    platform::sdlx11::RemoveErrorHandler();
    EXPECT_EQ(&CountError, XSetErrorHandler(nullptr)) << "the handler before is back";
    XSetErrorHandler(CountError);
    platform::sdlx11::InstallErrorHandler();
    XSetErrorHandler(nullptr);
    platform::sdlx11::RemoveErrorHandler();
    EXPECT_NE(&CountError, XSetErrorHandler(original)) << "a handler put in place since stays";
}

}  // namespace
