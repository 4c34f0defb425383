// Dialogs in windows: members shown in the controls at opening and taken back at OK, the checks that keep
// a dialog open with the focus on the offending box, the control wrappers, a worker thread's reports and
// questions shown by the window's thread, and the headless fallback for a dialog whose template the
// program does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/mfc/display/afxcmn.h"
#include "tests/platform/display/DialogDriver.h"

extern const HINSTANCE MfcTestResources;

namespace {

constexpr int kName = 301;
constexpr int kCount = 302;
constexpr int kSpin = 303;
constexpr int kByte = 304;
constexpr int kRome = 305;
constexpr int kNumidia = 307;
constexpr int kFog = 308;
constexpr int kCombo = 309;
constexpr int kList = 310;

class ExchangeDialog : public CDialog {
  public:
    ExchangeDialog() : CDialog(300) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const char* name : {"Gamma", "Alpha", "Beta"}) {
            combo.SetItemData(combo.AddString(name), static_cast<DWORD_PTR>(name[0]));
            list.AddString(name);
        }
        combo.SetCurSel(comboIndex);
        spin.SetRange(0, 50);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Control(exchange, kSpin, spin);
        DDX_Control(exchange, kCombo, combo);
        DDX_Control(exchange, kList, list);
        DDX_Text(exchange, kName, name);
        DDX_Text(exchange, kCount, count);
        DDV_MinMax(exchange, count, 1, 50);
        DDX_Text(exchange, kByte, byte);
        DDX_Radio(exchange, kRome, side);
        DDX_Check(exchange, kFog, fog);
        DDX_CBIndex(exchange, kCombo, comboIndex);
    }

    CSpinButtonCtrl spin;
    CComboBox combo;
    CListBox list;
    std::string name = "Hannibal";
    int count = 5;
    BYTE byte = 7;
    int side = 1;
    bool fog = true;
    int comboIndex = 2;
};

class DialogWindowTest : public ::testing::Test {
  protected:
    DialogWindowTest() { AfxEnableDialogWindows(MfcTestResources); }
    ~DialogWindowTest() override { AfxEnableDialogWindows(nullptr); }

    // Empties the box and types the text into it.
    void Retype(int id, const std::string& text) {
        driver.Then([id](HWND dialog) { SetDlgItemText(dialog, id, ""); });
        driver.Type(id, text);
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{test};
};

std::string Text(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

TEST_F(DialogWindowTest, TheMembersAreShownAtOpeningAndAPersonsInputIsTakenAtOK) {
    ExchangeDialog dialog;
    std::vector<std::string> shown;
    driver.Then([&](HWND window) {
        shown = {Text(window, kName), Text(window, kCount), Text(window, kByte)};
        EXPECT_EQ(window, dialog.m_hWnd);
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(window, kRome + 1));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(window, kFog));
        // Sorted rows keep their data; the index chosen at opening is the third row.
        EXPECT_EQ("Gamma", dialog.combo.GetLBText(dialog.combo.GetCurSel()));
        EXPECT_EQ(static_cast<DWORD_PTR>('B'), dialog.combo.GetItemData(1));
        EXPECT_EQ(1, dialog.combo.FindStringExact(-1, "beta"));
        EXPECT_EQ(-1, dialog.list.FindStringExact(-1, "Delta"));
        EXPECT_EQ(0, dialog.combo.SelectString(-1, "Al"));
        EXPECT_EQ("Alpha", dialog.list.GetText(0));
        int lower = -1, upper = -1;
        dialog.spin.GetRange(lower, upper);
        EXPECT_EQ(0, lower);
        EXPECT_EQ(50, upper);
    });
    Retype(kName, "Scipio");
    Retype(kCount, "12");
    driver.Click(kNumidia);
    driver.Click(kFog);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Hannibal", "5", "7"}), shown);
    EXPECT_EQ("Scipio", dialog.name);
    EXPECT_EQ(12, dialog.count);
    EXPECT_EQ(2, dialog.side);
    EXPECT_FALSE(dialog.fog);
    EXPECT_EQ(0, dialog.comboIndex);
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

struct BadInput {
    int id;
    const char* text;
    const char* complaint;
};

TEST_F(DialogWindowTest, AFailedCheckTellsTheUserAndKeepsTheDialogOpenWithTheFocusOnTheBox) {
    const BadInput cases[] = {
        {kCount, "0", "Please enter an integer between 1 and 50."},
        {kCount, "51", "Please enter an integer between 1 and 50."},
        {kCount, "x", "Please enter an integer."},
        {kCount, "", "Please enter an integer."},
        {kByte, "256", "Please enter an integer between 0 and 255."},
    };
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(std::string(bad.text) + " in " + std::to_string(bad.id));
        ExchangeDialog dialog;
        test.ScriptMessageBox(IDOK);
        Retype(bad.id, bad.text);
        Retype(kName, "Scipio");
        driver.Click(IDOK);
        bool open = false;
        HWND focus = nullptr;
        driver.Then([&](HWND window) {
            open = IsWindow(window) != FALSE;
            focus = GetFocus() == GetDlgItem(window, bad.id) ? GetFocus() : nullptr;
        });
        driver.Key(VK_ESCAPE);
        const std::size_t before = test.MessageBoxes().size();
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        ASSERT_EQ(before + 1, test.MessageBoxes().size());
        EXPECT_EQ(bad.complaint, test.MessageBoxes().back().text);
        EXPECT_TRUE(open);
        EXPECT_NE(nullptr, focus);
    }
}

constexpr int kStatus = 321;
constexpr int kProgress = 322;

// Its worker reports in the status and the progress bar, which the dialog holds, and asks a question; the
// dialog notes what its window shows on every tick of its timer and closes when the worker has ended.
class WorkingDialog : public CDialog {
  public:
    WorkingDialog() : CDialog(320) {
        AddControl<CWnd>(kStatus);
        progress_ = &AddControl<CProgressCtrl>(kProgress);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        window = m_hWnd;
        worker_ = AfxBeginThread(&Work, this);
        SetTimer(1, 10);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override {
        char text[64] = {};
        ::GetDlgItemText(m_hWnd, kStatus, text, sizeof text);
        const auto position = static_cast<int>(::SendDlgItemMessage(m_hWnd, kProgress, PBM_GETPOS, 0, 0));
        if (shown.empty() || shown.back() != std::pair<std::string, int>(text, position))
            shown.emplace_back(text, position);
        DWORD code = 0;
        worker_->GetExitCode(&code);
        if (code == STILL_ACTIVE) return;
        KillTimer(1);
        EndDialog(IDOK);
    }

    HWND window = nullptr;
    std::vector<std::pair<std::string, int>> shown;

  private:
    static UINT Work(LPVOID param) {
        auto& dialog = *static_cast<WorkingDialog*>(param);
        dialog.SetDlgItemText(kStatus, "Unpacking a.map");
        dialog.progress_->SetRange(0, 40);
        dialog.progress_->SetPos(25);
        return dialog.MessageBox("a.map already exists, do you want to overwrite?", "Unpacker", MB_YESNO) ==
                       IDYES
                   ? 0
                   : 1;
    }

    CProgressCtrl* progress_;
    std::unique_ptr<CWinThread> worker_;
};

// The window is the GUI thread's alone: what the worker sets and asks reaches it through that thread.
TEST(DialogWindowWorker, AWorkersReportsShowInTheWindowAndItsQuestionsInBoxesTheWindowOwns) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    AfxEnableDialogWindows(MfcTestResources);
    test.ScriptMessageBox(IDYES);
    WorkingDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    AfxEnableDialogWindows(nullptr);
    ASSERT_NE(nullptr, dialog.window);
    ASSERT_EQ(1u, test.MessageBoxes().size());
    EXPECT_EQ(dialog.window, test.MessageBoxes()[0].owner);
    EXPECT_EQ("a.map already exists, do you want to overwrite?", test.MessageBoxes()[0].text);
    const std::pair<std::string, int> reported{"Unpacking a.map", 25};
    EXPECT_NE(std::find(dialog.shown.begin(), dialog.shown.end(), reported), dialog.shown.end());
}

class HeadlessDialog : public CDialog {
  public:
    HeadlessDialog() : CDialog(999) {}
    BOOL OnInitDialog() override {
        hadWindow = m_hWnd != nullptr;
        EndDialog(IDOK);
        return TRUE;
    }
    bool hadWindow = true;
};

TEST_F(DialogWindowTest, ADialogWhoseTemplateTheProgramLacksRunsHeadless) {
    HeadlessDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(dialog.hadWindow);
}

}  // namespace

// A modal loop left by an exception (a test's driver that runs out of steps) takes the dialog's window with
// it and gives the owner back its input: nothing is left to call on the dialog object after it is gone.
TEST_F(DialogWindowTest, ALoopLeftByAnExceptionLeavesNoWindowAndTheOwnerEnabled) {
    HWND shown = nullptr;
    {
        ExchangeDialog dialog;
        dialog.m_hWndOwner = driver.owner;
        driver.Then([&](HWND window) { shown = window; });
        EXPECT_THROW(dialog.DoModal(), platform::TestError);
    }
    ASSERT_NE(nullptr, shown);
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
}

// The loop gives back only what it took: an owner disabled before the dialog opened stays disabled, and the
// window the loop blocked in its place is enabled again.
TEST_F(DialogWindowTest, ALoopLeftByAnExceptionLeavesAnOwnerDisabledBeforeItDisabled) {
    HWND frame = CreateWindow("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    SetActiveWindow(frame);
    EnableWindow(driver.owner, FALSE);
    {
        ExchangeDialog dialog;
        dialog.m_hWndOwner = driver.owner;
        driver.Then([](HWND) {});
        EXPECT_THROW(dialog.DoModal(), platform::TestError);
    }
    EXPECT_FALSE(IsWindowEnabled(driver.owner));
    EXPECT_TRUE(IsWindowEnabled(frame));
    EnableWindow(driver.owner, TRUE);
    DestroyWindow(frame);
}
