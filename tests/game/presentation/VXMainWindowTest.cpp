// The game's frame: the view items greyed when the last map window goes, the caption, the status bar emptied
// at the end of a battle, the palette cycle suspended and resumed as the palette comes and goes, and the
// close box confirmed before the program is asked to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/PaletteAnimator.h"
#include "framework/display/StatusBar.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "platform/display/mdi.h"
#include "platform/display/screen.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/presentation/MapViewFixture.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

using Lines = std::vector<std::string>;

// A status bar without a window of its own.
struct PlainStatusBar : StatusBar {
    PlainStatusBar() : StatusBar(2) {}
    // SetText can run without a window because nothing is painted here. The text just stays in the
    // bar, where GetText reads it back.
    void Redraw() override {}
};

class VXMainWindowTest : public ::testing::Test {
  protected:
    VXMainWindowTest() { recorder.AttachToBus(&field.root); }
    ~VXMainWindowTest() override { recorder.DetachFromBus(); }

    // Dispatches the platform's pending messages first and then runs the application's tasks, so
    // work that a message hands to a task is done before the trace is read. The swap empties the
    // trace, so each call returns only what was heard since the one before.
    Lines Heard() {
        field.fixture.platform.DispatchPending();
        field.fixture.app.RunAllTasks();
        Lines heard;
        heard.swap(trace);
        return heard;
    }

    fixtures::Battlefield field;
    fixtures::Trace trace;
    // Holds a pointer to the trace, so it is declared after it. Of the messages on the root bus it
    // is given just these three ids to note.
    fixtures::Recorder recorder{
        "root",
        &trace,
        {msg::SuspendPaletteAnimation.Id(), msg::ResumePaletteAnimation.Id(), msg::ExitGame.Id()}};
};

TEST_F(VXMainWindowTest, ClosingTheLastMapWindowGreysAndUnchecksTheViewItems) {
    VXMapWindow& window = field.Open();
    field.log.lines.clear();
    // MDI children are destroyed through the client window, not the frame, with the child's handle
    // in wParam.
    SendMessage(field.frame.GetClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window.GetHwnd()), 0);
    field.fixture.platform.DispatchPending();
    EXPECT_EQ(Lines({"disable 251", "disable 250", "disable 223", "disable 218", "disable 217", "disable 216",
                     "uncheck 218", "uncheck 217", "uncheck 216", "disable 107", "disable 106", "disable 104",
                     "disable 257", "disable 258"}),
              field.log.lines);
    EXPECT_TRUE(field.primary.Viewports().IsEmpty()) << "the layer let the window's viewport go";
    EXPECT_EQ(-1, VXPhysicalLayer::ViewedLayerNumber());
}

TEST_F(VXMainWindowTest, TheCaptionIsTheTextItIsGivenAndTheEndOfABattleEmptiesTheStatusBar) {
    // The empty text comes second, so it has to replace a caption that is already there.
    for (const std::string text : {"Pharsalus - Turn 3 - Caesar", ""}) {
        field.sender.Post(msg::ChangeMainCaption, text);
        EXPECT_STREQ(text.c_str(), field.frame.GetTitle());
    }
    PlainStatusBar bar;
    field.frame.SetStatusBar(&bar);
    bar.SetText("Legio X", 0);
    bar.SetText("Turn 3", 1);
    field.sender.Post(msg::CloseGame);
    EXPECT_EQ("", bar.GetText(0));
    EXPECT_EQ("", bar.GetText(1));
    // The bar lives on this test's stack, so the frame must drop its pointer before the bar goes
    // out of scope.
    field.frame.SetStatusBar(nullptr);
}

TEST_F(VXMainWindowTest, AnotherProgramsPaletteSuspendsTheCycleAndGettingThePaletteBackResumesIt) {
    HWND frame = field.frame.GetHwnd();
    // The wParam of WM_PALETTECHANGED is the window that caused the change. The frame compares it
    // with its own handle, since its own change is no reason to stop the cycle.
    SendMessage(frame, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(frame), 0);
    EXPECT_TRUE(Heard().empty()) << "the frame's own palette change";
    HWND other =
        CreateWindow("STATIC", "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SendMessage(frame, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(Lines({"root " + std::to_string(msg::SuspendPaletteAnimation.Id()) + "/3=0"}), Heard());
    SendMessage(frame, WM_QUERYNEWPALETTE, 0, 0);
    EXPECT_EQ(Lines({"root " + std::to_string(msg::ResumePaletteAnimation.Id()) + "/2=0"}), Heard());
    DestroyWindow(other);
}

// The frame hands the confirmation's idle turns to the driver, which answers it as a person would.
class ConfirmedClose : public ::testing::Test {
  protected:
    struct DrivenFrame : VXMainWindow {
        explicit DrivenFrame(platform::testing::DialogDriver& driver)
            : VXMainWindow(Point(0, 0), Dim(300, 200), "Vexillor", SW_SHOWNORMAL), driver(driver) {}
        LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
            // A modal dialog sends WM_ENTERIDLE to its owner when its queue runs empty. Passing it
            // to the driver's window is what lets queued steps run while SendMessage is still
            // waiting inside the confirmation.
            if (message == WM_ENTERIDLE) return SendMessage(driver.owner, message, wParam, lParam);
            return VXMainWindow::FrameMessage(message, wParam, lParam);
        }
        platform::testing::DialogDriver& driver;
    };

    ConfirmedClose() {
        AppInstance = GameResources;
        fixture.app.SetMainWindow(&frame);
        frame.AttachToBus(&root);
        recorder.AttachToBus(&root);
    }
    // Undoes the constructor in reverse. The root bus is declared after the frame and so dies
    // before it, which is why the frame must be detached here and not left to its own destructor.
    ~ConfirmedClose() override {
        recorder.DetachFromBus();
        frame.DetachFromBus();
        fixture.app.SetMainWindow(nullptr);
        AppInstance = nullptr;
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    DrivenFrame frame{driver};
    Bus root{"application"};
    fixtures::Trace trace;
    fixtures::Recorder recorder{"root", &trace, {msg::ExitGame.Id()}};
};

TEST_F(ConfirmedClose, CancelKeepsTheProgramAndOkAsksItToEndOnce) {
    std::string shown;
    // The steps are queued before WM_CLOSE is sent, because that call does not return until the
    // dialog has been answered.
    driver.Then([&shown](HWND dialog) { shown = nettest::ShownLine(dialog, 0); });
    driver.Click(IDCANCEL);
    SendMessage(frame.GetHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ("This will exit the program.", shown);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(IsWindowVisible(frame.GetHwnd()));
    driver.Click(IDOK);
    SendMessage(frame.GetHwnd(), WM_CLOSE, 0, 0);
    // The trace was empty after the cancel, so equality with a single line proves that OK asked
    // for the end exactly once.
    EXPECT_EQ(fixtures::Trace{"root " + std::to_string(msg::ExitGame.Id()) + "/1=0"}, trace);
}

TEST_F(ConfirmedClose, AnUnaskedCloseEndsTheProgramWithoutTheQuestion) {
    bool asked = false;
    driver.Then([&asked](HWND) { asked = true; });
    // Should the question appear after all, this answers it with Cancel, so the test fails on its
    // checks and does not wait for a person.
    driver.Click(IDCANCEL);
    SendMessage(frame.GetHwnd(), WM_CLOSE, 0, VXMainWindow::kCloseUnasked);
    EXPECT_FALSE(asked);
    EXPECT_EQ(fixtures::Trace{"root " + std::to_string(msg::ExitGame.Id()) + "/1=0"}, trace);
}

}  // namespace
