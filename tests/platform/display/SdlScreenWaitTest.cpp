// The SDL2 backend's waits on a real X server: on the real clock an idle wait waits in the display until a
// post, a timer or its own time ends it, windows that come and go while other threads wake those waits never
// end the program however late the X server takes a wake-up, nor does an error the X server still sends
// about a window the program closed.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/detail.h"
#include "platform/display/sdlx11.h"

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

// The X server serves its clients in turns: the wake-up SDL sends a waiting thread on a connection of its own
// may be taken after requests the thread sent later on its main connection, such as a window's destruction.
// While a Sender is installed, SDL's wake-ups reach the server that much later: the Sender's thread sends
// each a while after SDL asked. The X library's Status and Bool are spelled as the int they stand for: the
// fixture undefines their macros.
namespace late {

using Send = int (*)(Display*, Window, int, long, XEvent*);

Send RealSend() {
    static const auto real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "XSendEvent"));
    return real;
}

class Sender {
  public:
    static constexpr auto kLate = std::chrono::milliseconds(2);
    Sender() : thread_([this] { Run(); }) {}
    // Sends what it holds yet, and waits for the server's answer to it.
    ~Sender() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void Hand(Display* display, Window window, const XEvent& event) {
        {
            std::lock_guard lock(mutex_);
            held_.push_back(Held{display, window, event, std::chrono::steady_clock::now() + kLate});
        }
        changed_.notify_all();
    }

  private:
    struct Held {
        Display* display;
        Window window;
        XEvent event;
        std::chrono::steady_clock::time_point due;
    };
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_ || !held_.empty()) {
            if (held_.empty()) {
                changed_.wait(lock);
                continue;
            }
            Held next = held_.front();
            if (!stop_ && std::chrono::steady_clock::now() < next.due) {
                changed_.wait_until(lock, next.due);
                continue;
            }
            held_.pop_front();
            lock.unlock();
            RealSend()(next.display, next.window, 0, NoEventMask, &next.event);
            XSync(next.display, 0);
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Held> held_;
    bool stop_ = false;
    std::thread thread_;
};

std::atomic<Sender*> installed{nullptr};

}  // namespace late

extern "C" int XSendEvent(Display* display, Window window, int propagate, long mask, XEvent* event) {
    late::Sender* sender = late::installed.load();
    if (sender != nullptr && event->type == ClientMessage &&
        event->xclient.message_type == XInternAtom(display, "_SDL_WAKEUP", 0)) {
        sender->Hand(display, window, *event);
        return 1;
    }
    return late::RealSend()(display, window, propagate, mask, event);
}

namespace sdlscreentest {
namespace {

// On the real clock a wait with nothing to do waits in the display until something happens, instead of
// looking again and again: a message another thread posts, a timer falling due and the wait's own time
// running out each end it within a wait or two, and nothing is composed meanwhile.
TEST_F(SdlScreen, AnIdleWaitLastsUntilAPostATimerOrItsTimeAndComposesNothing) {
    RealClock clock;
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }))
        << "the X server never showed the window as the headless picture";
    // Long enough for waits in short slices to come back many times over.
    static constexpr UINT kIdleMs = 300;
    static constexpr UINT kPosted = WM_USER + 1;
    constexpr uint64_t kMostWaits = 3;
    const uint64_t composed = screen->ComposedPixels();
    MSG msg{};

    uint64_t before = screen->Waits();
    std::thread poster([frame] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        PostMessage(frame, kPosted, 1, 0);
    });
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    poster.join();
    EXPECT_EQ(kPosted, msg.message) << "the wait ended without the post";
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for another thread's post";

    before = screen->Waits();
    SetTimer(frame, kStepTimer, kIdleMs, nullptr);
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    KillTimer(frame, kStepTimer);
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message) << "the wait ended without the timer";
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for a timer";

    before = screen->Waits();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMs, 0));
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for its own time";

    EXPECT_EQ(composed, screen->ComposedPixels()) << "pixels were composed while nothing was drawn";
    DestroyWindow(frame);
    screen->Present();
}

// Tool tips come and go while other threads keep posting to the program, each post waking the display's
// wait: however late the X server takes a wake-up, the program lives on, and the posts end the waits.
TEST_F(SdlScreen, PopupsComeAndGoWhileOtherThreadsWakeTheWait) {
    RealClock clock;
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(RegisterPopupClass("SdlTip", DefWindowProc));
    ASSERT_TRUE(OpenScreen());
    const uint64_t woken = screen->Woken();
    late::Sender sender;
    late::installed = &sender;
    static constexpr UINT kPosted = WM_USER + 2;
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (unsigned poster = 0; poster < 2; ++poster)
        posters.emplace_back([&stop, frame, poster] {
            for (unsigned step = 0; !stop.load(); ++step) {
                PostMessage(frame, kPosted, 0, 0);
                std::this_thread::sleep_for(
                    std::chrono::microseconds(500 + (step * 379 + poster * 1013) % 2500));
            }
        });
    const auto takeAll = [] {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        HWND tip =
            CreateWindow("SdlTip", "", WS_POPUP | WS_VISIBLE, 260 + (round * 13) % 200,
                         200 + (round * 7) % 150, 60 + round % 40, 18, frame, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, tip);
        // The waits show the tip and wait for a post or their time; the next takes the tip off the display.
        for (int wait = 0; wait < 3; ++wait) {
            takeAll();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, 0);
        }
        DestroyWindow(tip);
        takeAll();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, 0);
    }
    stop = true;
    for (std::thread& poster : posters) poster.join();
    late::installed = nullptr;
    takeAll();
    DestroyWindow(frame);
    screen->Present();
    EXPECT_GE(screen->Woken() - woken, static_cast<uint64_t>(kRounds / 3)) << "the posts woke few waits";
}

// An X error about a window the program closed, as the server may still send one, is let pass: the program
// lives on.
TEST_F(SdlScreen, AnXErrorAboutAWindowTheProgramClosedLetsItLiveOn) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }));
    // The frame's own X window, in a frame of the manager's or not.
    fixtures::XWindow closed = 0;
    for (const fixtures::TopLevel& shown : server.MappedTopLevels())
        if (shown.title == "frame") closed = shown.client;
    ASSERT_NE(closed, 0u);
    const uint64_t letPass = platform::sdlx11::ErrorsLetPass();
    DestroyWindow(frame);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 8;
    // Sent from a connection of the test's own, the event may reach the server before the program's
    // destruction of the window does: until then it is the window's, and no error comes.
    EXPECT_TRUE(Await([&] {
        XSendEvent(x, closed, 0, NoEventMask, &event);
        XSync(x, 0);
        return platform::sdlx11::ErrorsLetPass() > letPass;
    })) << "no error about the closed window was let pass";
}

}  // namespace
}  // namespace sdlscreentest
