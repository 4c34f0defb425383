// The dialog from templates: static items drawn as text tiles, the children wrapped in drawn controls and
// painted from the surface, radio groups by WS_GROUP, the three ways of running and ending, centring,
// combo and list texts, and templates that are missing or damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/TemplateModule.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

using fixtures::PixelAt;

// The dialogs of these tests. "Choices" has two radio groups: Rome, Carthage and (past an edit field
// without WS_GROUP) Numidia; then Gaul and Britain after the check box that closes the first.
const char* const kScript = R"(
Choices DIALOG 10, 10, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE
CLASS "MerovinDialog"
CAPTION "Choices"
FONT 8, "MS Sans Serif"
{
  LTEXT "Name:", -1, 4, 4, 40, 8
  LTEXT "Second", -1, 4, 14, 40, 8
  CTEXT "Count", 20, 50, 4, 40, 8
  DEFPUSHBUTTON "OK", 1, 140, 4, 50, 14
  PUSHBUTTON "Cancel", 2, 140, 22, 50, 14
  RADIOBUTTON "Rome", 10, 4, 30, 50, 10, WS_GROUP
  AUTORADIOBUTTON "Carthage", 11, 4, 42, 50, 10
  EDITTEXT 40, 60, 30, 60, 12
  RADIOBUTTON "Numidia", 12, 4, 54, 50, 10
  CHECKBOX "Fog", 30, 4, 66, 50, 10, WS_GROUP
  AUTORADIOBUTTON "Gaul", 13, 4, 78, 50, 10, WS_GROUP
  RADIOBUTTON "Britain", 14, 4, 90, 50, 10
  AUTO3STATE "Maybe", 31, 60, 66, 50, 10
  GROUPBOX "Frame", 32, 120, 40, 70, 40
  LISTBOX 41, 60, 78, 50, 30
  COMBOBOX 42, 120, 84, 70, 30, CBS_DROPDOWNLIST
}
Plain DIALOG 0, 0, 100, 60
STYLE WS_POPUP | WS_VISIBLE
CLASS "MerovinDialog"
{
  DEFPUSHBUTTON "OK", 1, 10, 10, 40, 14
}
Hidden DIALOG 0, 0, 100, 60
STYLE WS_POPUP
CLASS "MerovinDialog"
{
  DEFPUSHBUTTON "OK", 1, 10, 10, 40, 14
}
)";

// The templates with a damaged copy of "Plain" that ends inside its header.
HINSTANCE TestTemplates() {
    static fixtures::TemplateModule templates(kScript);
    static const bool cut = (templates.AddCut("DAMAGED", "PLAIN", 30), true);
    static_cast<void>(cut);
    return templates.Instance();
}

// The dialog font and the controls' art of the control tests (the push button in colour 20), and a
// background tile 8 x 8 of colour 77.
class DialogTest : public ::testing::Test {
  protected:
    DialogTest() {
        fixtures::WriteDialogArt(folder, {"Intro"});
        fixture.app.SetPalette(&palette);
        AppInstance = TestTemplates();
    }
    ~DialogTest() override {
        AppInstance = nullptr;
        fixture.app.SetPalette(nullptr);
    }

    // Runs `step` inside the dialog's loop, then ends the dialog with 0.
    int16_t RunWith(Dialog& dialog, const std::string& name,
                    const platform::testing::DialogDriver::Step& step, int32_t mode = Dialog::kModal) {
        driver.Then(step);
        driver.Then([&dialog](HWND) { dialog.End(0); });
        return dialog.Run(name, mode, 0, driver.owner);
    }

    const std::string folder = fixtures::TestFolder("vx-dialogs");
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
};

// Where a colour first shows on the surface inside a box, or (-1, -1).
Point ColourIn(const Bitmap& surface, Box box, uint8_t colour) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (PixelAt(surface, x, y) == colour)
                return Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
    return Point(-1, -1);
}

TEST_F(DialogTest, StaticItemsAreTextTilesFoundByIdAndDrawnOnTheBackground) {
    Dialog dialog("Dialog Bitmaps", "Intro");
    EXPECT_EQ(RunWith(dialog, "Choices",
                      [&dialog](HWND window) {
                          // No static became a window; the edit field did.
                          EXPECT_EQ(GetDlgItem(window, 20), nullptr);
                          EXPECT_NE(GetDlgItem(window, 40), nullptr);
                          ASSERT_EQ(dialog.TextTiles().Count(), 3);
                          EXPECT_EQ(dialog.GetItemText(20), "Count");
                          EXPECT_EQ(dialog.GetItemText(-1), "Name:");
                          EXPECT_EQ(dialog.GetItemText(1), "OK");
                          EXPECT_EQ(dialog.GetItemText(99), "");
                          // Each tile has the box the dialog manager gives a control of its units
                          // (the template's are kept as they are for the main window's font). The first
                          // one's "N" (colour 78) stands on the tiled background (77).
                          const RECT units[] = {{4, 4, 44, 12}, {4, 14, 44, 22}, {50, 4, 90, 12}};
                          int k = 0;
                          for (TextTile* tile : dialog.TextTiles()) {
                              RECT box = units[k++];
                              MapDialogRect(window, &box);
                              EXPECT_EQ(tile->GetBox(), Box::FromRECT(box)) << tile->GetText();
                          }
                          const Box first = (*dialog.TextTiles().begin())->GetBox();
                          EXPECT_EQ(ColourIn(dialog, first, 'N'), first.Origin());
                          EXPECT_EQ(PixelAt(dialog, 0, 0), 77);
                          // Of two statics with id -1 the first takes the text and is drawn again.
                          dialog.SetItemText(-1, "Who:");
                          EXPECT_EQ(dialog.GetItemText(-1), "Who:");
                          EXPECT_EQ(ColourIn(dialog, first, 'N'), Point(-1, -1));
                          EXPECT_EQ(ColourIn(dialog, first, 'W'), first.Origin());
                          std::vector<std::string> texts;
                          for (TextTile* tile : dialog.TextTiles()) texts.push_back(tile->GetText());
                          EXPECT_EQ(texts, (std::vector<std::string>{"Who:", "Second", "Count"}));
                      }),
              0);
    EXPECT_EQ(dialog.TextTiles().Count(), 0);
    EXPECT_FALSE(dialog.IsActive());
}

TEST_F(DialogTest, ButtonsAreWrappedByStyleAndOtherChildrenAreLeftToWindows) {
    Dialog dialog("Dialog Bitmaps");
    struct Wrapped {
        std::string kind;  // of the drawn control, "" for none
        DWORD styleBits = 0;
    };
    std::map<int, Wrapped> seen;
    RunWith(dialog, "Choices", [&](HWND window) {
        for (int id : {1, 2, 10, 11, 30, 31, 32, 40, 41, 42}) {
            HWND child = GetDlgItem(window, id);
            DialogControl* control = dialog.ControlOf(child);
            std::string kind = control == nullptr                               ? ""
                               : dynamic_cast<DialogRadio*>(control) != nullptr ? "radio"
                               : dynamic_cast<DialogCheck*>(control) != nullptr ? "check"
                               : dynamic_cast<DialogButton*>(control) != nullptr
                                   ? (static_cast<DialogButton*>(control)->IsDefault() ? "default" : "push")
                                   : "static";
            seen[id] = {kind, static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE)) & 0xF};
        }
    });
    const std::map<int, std::pair<std::string, DWORD>> expected = {
        {1, {"default", BS_OWNERDRAW}}, {2, {"push", BS_OWNERDRAW}},   {10, {"radio", BS_OWNERDRAW}},
        {11, {"radio", BS_OWNERDRAW}},  {30, {"check", BS_OWNERDRAW}}, {31, {"", BS_AUTO3STATE}},
        {32, {"", BS_GROUPBOX}}};
    for (const auto& [id, want] : expected) {
        EXPECT_EQ(seen[id].kind, want.first) << id;
        EXPECT_EQ(seen[id].styleBits, want.second) << id;
    }
    for (int id : {40, 41, 42}) EXPECT_EQ(seen[id].kind, "") << id;
}

TEST_F(DialogTest, RadioGroupsRunFromOneWsGroupToTheNext) {
    Dialog dialog("Dialog Bitmaps");
    std::vector<int16_t> states;
    auto look = [&](HWND window) {
        states.clear();
        for (int id : {10, 11, 12, 13, 14})
            states.push_back(
                static_cast<DialogButton*>(dialog.ControlOf(GetDlgItem(window, id)))->GetState());
    };
    driver.Then([&](HWND) {
        EXPECT_EQ(dialog.GetRadioSelection(12), 0);
        dialog.SetRadioSelection(12, 2);
        dialog.SetRadioSelection(14, 1);
        // Not radio buttons: nothing happens and nothing is answered.
        dialog.SetRadioSelection(30, 0);
        EXPECT_EQ(dialog.GetRadioSelection(30), -1);
        EXPECT_EQ(dialog.GetRadioSelection(20), -1);
    });
    driver.Then(look);
    driver.Then([&](HWND) {
        EXPECT_EQ(states, (std::vector<int16_t>{0, 0, 1, 0, 1}));
        EXPECT_EQ(dialog.GetRadioSelection(10), 2);
    });
    driver.Click(11);
    driver.Then(look);
    driver.Click(IDCANCEL);
    dialog.Run("Choices", Dialog::kModal, 0, driver.owner);
    // Numidia stood past the edit field, in Rome's group; Britain's group is the last one, closed after the
    // walk over the children.
    EXPECT_EQ(states, (std::vector<int16_t>{0, 1, 0, 0, 1}));
}

// A list stays a window of its own: the drawn surface, copied to the window whenever it changes, must
// leave the list's pixels alone, or the list vanishes under the background.
// Notes the state of one drawn button when OK is pressed.
class OkWatch : public Dialog {
  public:
    explicit OkWatch(int16_t watched) : Dialog("Dialog Bitmaps"), watched(watched) {}
    int16_t State() const {
        auto* button = dynamic_cast<DialogButton*>(ControlOf(GetDlgItem(GetHwnd(), watched)));
        return button != nullptr ? button->GetState() : int16_t{-1};
    }
    void OnOK() override { atOk = State(); }

    const int16_t watched;
    int16_t atOk = -1;
};

// Enter with the focus on a drawn check box or radio button presses OK and leaves the box as it was; a
// drawn push button with the focus is still pressed by Enter.
TEST_F(DialogTest, EnterOnADrawnCheckBoxOrRadioButtonPressesOk) {
    struct Case {
        int16_t focused;
        int16_t ends;
    };
    for (const Case c : {Case{10, 1}, Case{11, 1}, Case{30, 1}, Case{31, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.focused);
        OkWatch dialog(c.focused);
        int16_t before = -1;
        driver.Then([&](HWND window) {
            HWND control = GetDlgItem(window, c.focused);
            SetFocus(control);
            before = dialog.State();
            MSG enter{control, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
            IsDialogMessage(window, &enter);
            if (IsWindowVisible(window)) dialog.End(9);
        });
        EXPECT_EQ(dialog.Run("Choices", Dialog::kModal, 0, driver.owner), c.ends);
        if (c.ends == 1) EXPECT_EQ(before, dialog.atOk);
    }
}

TEST_F(DialogTest, TheDrawnSurfaceLeavesTheListsThatStayWindowsShowing) {
    Dialog dialog("Dialog Bitmaps");
    RunWith(dialog, "Choices", [&dialog](HWND window) {
        HWND list = GetDlgItem(window, 41);
        ASSERT_NE(list, nullptr);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Gaul"));
        UpdateWindow(window);
        // The dialog alone draws again, as when its drawn controls change.
        dialog.Redraw();
        RECT rect{};
        GetWindowRect(list, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        const std::optional<platform::SurfaceView> shown = platform::WindowSurface(window);
        ASSERT_TRUE(shown.has_value());
        // The list's border and its line of text show where the plain dialog is all 255.
        int marked = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) marked += shown->top[y * shown->stride + x] != 255;
        EXPECT_GT(marked, 0);
        dialog.End(IDOK);
    });
}

TEST_F(DialogTest, DrawnControlsArePaintedFromTheSurfaceWithTheDefaultButtonFramed) {
    Dialog dialog("Dialog Bitmaps");
    RunWith(dialog, "Choices", [&dialog](HWND window) {
        auto boxOf = [&](int id) {
            RECT rect{};
            GetWindowRect(GetDlgItem(window, id), &rect);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
            return Box::FromRECT(rect);
        };
        UpdateWindow(window);
        // A plain background shows colour 255; the default button's two outer rings are dark (index 0 of
        // this palette) around its art (20), the other button has no frame.
        EXPECT_EQ(PixelAt(dialog, 0, 0), 255);
        const Box ok = boxOf(IDOK);
        EXPECT_EQ(PixelAt(dialog, ok.x, ok.y), 0);
        EXPECT_EQ(PixelAt(dialog, ok.x + 1, ok.y + 1), 0);
        EXPECT_NE(ColourIn(dialog, ok, 20), Point(-1, -1));
        const Box cancel = boxOf(IDCANCEL);
        EXPECT_EQ(PixelAt(dialog, cancel.x, cancel.y), 255);
        EXPECT_NE(ColourIn(dialog, cancel, 'C'), Point(-1, -1));
        // A static made from the class name stays a window without text, drawn by its control.
        HWND named = CreateWindow("Static", "Named", WS_CHILD | WS_VISIBLE, 10, 100, 60, 12, window, nullptr,
                                  nullptr, nullptr);
        Dialog::ReplaceControl(named, reinterpret_cast<LPARAM>(&dialog));
        EXPECT_EQ(GetWindowTextLength(named), 0);
        EXPECT_EQ(dialog.ControlOf(named)->GetText(), "Named");
        InvalidateRect(named, nullptr, TRUE);
        UpdateWindow(named);
        EXPECT_NE(ColourIn(dialog, Box(10, 100, 60, 12), 'N'), Point(-1, -1));
    });
}

TEST_F(DialogTest, ModalDialogAnswersTheEndCodeAndAnnouncesOnlyItsClosing) {
    fixtures::Trace trace;
    fixtures::Recorder sound("sound", &trace,
                             {msg::ModalDialogBoxOpening.Id(), msg::ModalDialogBoxClosing.Id()});
    sound.AttachToBus(&fixture.app);
    Dialog dialog("Dialog Bitmaps");
    dialog.AttachToBus(&fixture.app);
    driver.Then([&](HWND) {
        EXPECT_FALSE(IsWindowEnabled(driver.owner));
        // The sounds play on while it is open: nothing told them to pause.
        EXPECT_TRUE(trace.empty());
        // A dialog that runs already is not run again.
        EXPECT_EQ(dialog.Run("Plain"), Dialog::kNotRun);
        dialog.End(7);
    });
    EXPECT_EQ(dialog.Run("Plain", Dialog::kModal, 0, driver.owner), 7);
    const auto closing = std::to_string(msg::ModalDialogBoxClosing.Id());
    EXPECT_EQ(trace, (fixtures::Trace{"sound " + closing + "/1=0"}));
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    EXPECT_EQ(dialog.Background(), nullptr);
}

// Counts its own deletion.
class CountedDialog : public Dialog {
  public:
    explicit CountedDialog(int* deleted) : Dialog("Dialog Bitmaps"), deleted(deleted) {}
    ~CountedDialog() override { ++*deleted; }

  private:
    int* deleted;
};

TEST_F(DialogTest, ModelessDialogRunWithDeleteOnCloseIsDeletedTwoHundredMillisecondsAfterItEnds) {
    int deleted = 0;
    auto* dialog = new CountedDialog(&deleted);
    CountedDialog kept(&deleted);
    EXPECT_EQ(dialog->Run("Plain", Dialog::kModeless, 1, driver.owner), 0);
    EXPECT_EQ(kept.Run("Plain", Dialog::kModeless, 0, driver.owner), 0);
    HWND window = dialog->GetHwnd();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    dialog->End(3);
    kept.End(4);
    EXPECT_FALSE(IsWindow(window));
    // Until the timer fires the ended dialog can still be asked.
    EXPECT_EQ(dialog->GetEndCode(), 3);
    fixture.platform.RunFor(Dialog::kDeleteDelayMs - 1);
    EXPECT_EQ(deleted, 0);
    fixture.platform.RunFor(1);
    EXPECT_EQ(deleted, 1);
    fixture.platform.RunFor(1000);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kept.GetEndCode(), 4);
}

TEST_F(DialogTest, LoopDialogRunsBusTasksWhileItsCallerWaitsAndGivesTheOwnerBack) {
    for (int16_t keepOwnerEnabled : {0, 1}) {
        fixtures::Trace trace;
        const MessageId news = RegisterMessageName("DialogNews");
        fixtures::Recorder listener("listener", &trace, {news});
        listener.AttachToBus(&fixture.app);
        fixtures::Sender sender;
        sender.AttachToBus(&fixture.app);
        Dialog dialog("Dialog Bitmaps");
        bool ownerEnabled = false;
        std::size_t heardWhileOpen = 0;
        driver.Then([&](HWND) {
            ownerEnabled = IsWindowEnabled(driver.owner) != FALSE;
            sender.PostEmpty(news);
        });
        driver.Then([&](HWND) { heardWhileOpen = trace.size(); });
        driver.Click(IDOK);
        EXPECT_EQ(dialog.Run("Plain", Dialog::kModelessLoop, 0, driver.owner, keepOwnerEnabled), 1);
        EXPECT_EQ(heardWhileOpen, 1u) << keepOwnerEnabled;
        EXPECT_EQ(ownerEnabled, keepOwnerEnabled != 0);
        EXPECT_TRUE(IsWindowEnabled(driver.owner));
        EXPECT_EQ(GetFocus(), driver.owner);
        EXPECT_FALSE(IsWindow(dialog.GetHwnd()));
    }
}

TEST_F(DialogTest, LoopDialogShowsItselfAsAModalOneWhateverItsTemplateSays) {
    Dialog dialog("Dialog Bitmaps");
    bool shown = false;
    driver.Then([&](HWND window) { shown = IsWindowVisible(window) != FALSE; });
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("Hidden", Dialog::kModelessLoop, 0, driver.owner), 1);
    EXPECT_TRUE(shown);
}

TEST_F(DialogTest, ADialogWhoseWindowIsDestroyedWithoutEndHasEndedAndRunsAgain) {
    int deleted = 0;
    for (int32_t mode : {Dialog::kModal, Dialog::kModeless, Dialog::kModelessLoop}) {
        const int before = deleted;
        auto* dialog = new CountedDialog(&deleted);
        driver.Then([](HWND window) { DestroyWindow(window); });
        EXPECT_EQ(dialog->Run("Choices", mode, 1, driver.owner), 0) << mode;
        if (mode == Dialog::kModeless) {
            SendMessage(driver.owner, WM_ENTERIDLE, MSGF_DIALOGBOX,
                        reinterpret_cast<LPARAM>(dialog->GetHwnd()));
            fixture.platform.RunFor(Dialog::kDeleteDelayMs);
            EXPECT_EQ(deleted, before + 1);
            continue;
        }
        EXPECT_FALSE(dialog->IsActive()) << mode;
        EXPECT_EQ(dialog->TextTiles().Count(), 0) << mode;
        EXPECT_TRUE(IsWindowEnabled(driver.owner)) << mode;
        driver.Then([dialog](HWND) { dialog->End(9); });
        EXPECT_EQ(dialog->Run("Choices", mode, 0, driver.owner), 9) << mode;
        delete dialog;
    }
}

TEST_F(DialogTest, LoopDialogEndsWithZeroWhenTheProgramMustClose) {
    Dialog dialog("Dialog Bitmaps");
    driver.Then([](HWND) { PostQuitMessage(5); });
    EXPECT_EQ(dialog.Run("Plain", Dialog::kModelessLoop, 0, driver.owner), 0);
    EXPECT_FALSE(dialog.IsActive());
    MSG left{};
    ASSERT_TRUE(PeekMessage(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(left.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(DialogTest, MissingOrDamagedTemplatesAreReportedAndNothingRuns) {
    for (const char* name : {"Absent", "Damaged"}) {
        Dialog dialog("Dialog Bitmaps");
        for (int32_t mode : {Dialog::kModal, Dialog::kModeless, Dialog::kModelessLoop}) {
            fixture.platform.ScriptMessageBox(IDNO);
            EXPECT_EQ(dialog.Run(name, mode, 1, driver.owner), Dialog::kNotRun) << name << mode;
            EXPECT_FALSE(dialog.IsActive());
        }
        EXPECT_TRUE(IsWindowEnabled(driver.owner));
    }
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 6u);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("Absent is missing"), std::string::npos);
    EXPECT_NE(fixture.platform.MessageBoxes()[3].text.find("Damaged cannot be used"), std::string::npos);
}

TEST_F(DialogTest, ComboAndListTextsAreEmptyWhileNothingIsSelected) {
    Dialog dialog("Dialog Bitmaps");
    RunWith(dialog, "Choices", [&dialog](HWND window) {
        for (const char* name : {"Alpha", "Beta"}) {
            SendDlgItemMessage(window, 41, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            SendDlgItemMessage(window, 42, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        EXPECT_EQ(dialog.GetListSelection(41), -1);
        EXPECT_EQ(dialog.GetListText(41, -1), "");
        EXPECT_EQ(dialog.GetComboText(42, -1), "");
        EXPECT_EQ(dialog.GetListText(41, 5), "");
        EXPECT_EQ(dialog.GetComboText(42, 1), "Beta");
        SendDlgItemMessage(window, 41, LB_SETCURSEL, 1, 0);
        SendDlgItemMessage(window, 42, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(dialog.GetListSelection(41), 1);
        EXPECT_EQ(dialog.GetListText(41, -1), "Beta");
        EXPECT_EQ(dialog.GetComboText(42, -1), "Alpha");
    });
}

// A tile of colour 99 that draws only what is dirty in it, as a slider does.
struct DialogDirtyTile : Tile {
    DialogDirtyTile() : Tile(Box(), "Dirty tile") {}
    void OnAttached() override {}
    void Redraw() override {
        if (!DirtyBoxes().IsEmpty()) Fill(99);
        Tile::Redraw();
    }
};

TEST_F(DialogTest, ATileAttachedAsTheDialogOpensIsDrawnBeforeItIsShown) {
    struct Opening : Dialog {
        Opening() : Dialog("Dialog Bitmaps", "Intro") {}
        void OnInitDialog() override {
            tile.AttachTo(this, LayoutMetrics());
            tile.SetBounds(Box(150, 150, 20, 10));
        }
        DialogDirtyTile tile;
    } dialog;
    RunWith(dialog, "Choices", [&dialog](HWND) { EXPECT_EQ(PixelAt(dialog, 155, 155), 99); });
    dialog.tile.Detach();
}

TEST_F(DialogTest, CentreCentresOnTheMainWindowWhereverItStands) {
    HWND main = CreateWindow("DialogDriverOwner", "Main", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    Dialog dialog("Dialog Bitmaps");
    RECT centred{};
    RECT onScreen{};
    RunWith(dialog, "Choices", [&](HWND window) {
        MainWindowHandle = main;
        dialog.Centre();
        GetWindowRect(window, &centred);
        ShowWindow(main, SW_MINIMIZE);
        dialog.Centre();
        GetWindowRect(window, &onScreen);
        MainWindowHandle = nullptr;
    });
    const int width = centred.right - centred.left;
    const int height = centred.bottom - centred.top;
    EXPECT_EQ(centred.left, 50 + 200 - width / 2);
    EXPECT_EQ(centred.top, 50 + 150 - height / 2);
    EXPECT_EQ(onScreen.left, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
    EXPECT_EQ(onScreen.bottom - onScreen.top, height);
}

TEST_F(DialogTest, KeysReachAModelessDialogThroughTheApplicationsLoop) {
    for (int32_t mode : {Dialog::kModeless, Dialog::kModelessLoop}) {
        Dialog dialog("Dialog Bitmaps");
        driver.Key(VK_ESCAPE);
        EXPECT_EQ(dialog.Run("Choices", mode, 0, driver.owner), 0);
        if (mode == Dialog::kModeless) {
            // The step runs when the owner hears that the dialog is idle; the application's own loop then
            // hands the keys to the dialog.
            SendMessage(driver.owner, WM_ENTERIDLE, MSGF_DIALOGBOX,
                        reinterpret_cast<LPARAM>(dialog.GetHwnd()));
            while (fixture.app.IsMessageWaiting()) fixture.app.HandleOneMessage();
        }
        EXPECT_FALSE(dialog.IsActive()) << mode;
        EXPECT_FALSE(IsWindow(dialog.GetHwnd())) << mode;
    }
}

TEST_F(DialogTest, TheSurfaceFollowsSizeChangesOnlyAndTheWaitCursorStays) {
    Dialog dialog("Dialog Bitmaps", "Intro");
    RunWith(dialog, "Plain", [&](HWND window) {
        const Dim before = dialog.GetSize();
        const uint8_t* pixels = dialog.GetPixels();
        SetWindowPos(window, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(dialog.GetPixels(), pixels);
        RECT outer{};
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 20, outer.bottom - outer.top + 10,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(dialog.GetSize(), before);
        SetWindowPos(window, nullptr, 5, 5, outer.right - outer.left + 20, outer.bottom - outer.top + 10,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(dialog.GetSize(),
                  Dim(static_cast<int16_t>(before.width + 20), static_cast<int16_t>(before.height + 10)));
        // The new surface is the background again, out to its new edge.
        EXPECT_EQ(PixelAt(dialog, dialog.GetWidth() - 1, dialog.GetHeight() - 1), 77);

        fixture.app.BeginWait();
        const HCURSOR waiting = fixture.platform.Cursor();
        const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
        EXPECT_EQ(SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), overClient), 1);
        EXPECT_EQ(fixture.platform.Cursor(), waiting);
        fixture.app.EndWait();
        SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), overClient);
        EXPECT_EQ(fixture.platform.Cursor(), dialog.GetCursor());
    });
}

// More than 64 KiB of template, nearly all of it static text: once the statics are taken out, what Windows
// is given is small.
HINSTANCE LongTemplate() {
    static fixtures::TemplateModule templates([] {
        std::string script = "Long DIALOG 0, 0, 200, 100\nSTYLE WS_POPUP\nCLASS \"MerovinDialog\"\n{\n";
        for (int k = 0; k < 1000; ++k)
            script +=
                "  LTEXT \"A line of the long report\", " + std::to_string(1000 + k) + ", 0, 0, 10, 8\n";
        return script + "  DEFPUSHBUTTON \"OK\", 1, 10, 10, 40, 14\n}\n";
    }());
    return templates.Instance();
}

TEST_F(DialogTest, ATemplateLongerThanSixtyFourKilobytesIsCopiedWhole) {
    AppInstance = LongTemplate();
    HRSRC found = FindResource(AppInstance, "Long", RT_DIALOG);
    ASSERT_GT(SizeofResource(AppInstance, found), 0x10000u);
    Dialog dialog("Dialog Bitmaps");
    int16_t tiles = 0;
    std::string last;
    RunWith(dialog, "Long", [&](HWND) {
        tiles = dialog.TextTiles().Count();
        last = dialog.GetItemText(1999);
    });
    EXPECT_EQ(tiles, 1000);
    EXPECT_EQ(last, "A line of the long report");
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

}  // namespace
