// The headless dialog: its modal loop serves timers until EndDialog, and message boxes asked by a worker
// thread are shown on the dialog's own thread with the answers handed back.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/testing.h"
#include "platform/mfc/afxwin.h"

namespace {

// Starts a worker that asks two questions and ends with the sum of the answers; polls it every 10 ms.
class AskingDialog : public CDialog {
  public:
    AskingDialog() : CDialog(7) { AddControl<CWnd>(1); }

    BOOL OnInitDialog() override {
        worker = AfxBeginThread(
            [](LPVOID self) -> UINT {
                auto& dialog = *static_cast<AskingDialog*>(self);
                dialog.SetDlgItemText(1, "asking");
                dialog.askedFrom = std::this_thread::get_id();
                const int first = dialog.MessageBox("First?", "Q", MB_YESNO);
                const int second = dialog.MessageBox("Second?", "Q", MB_YESNO);
                return static_cast<UINT>(first + second);
            },
            this);
        SetTimer(100, 10);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        ++ticks;
        DWORD code = 0;
        worker->GetExitCode(&code);
        if (id != 100 || code == STILL_ACTIVE) return;
        exitCode = code;
        KillTimer(100);
        EndDialog(IDCANCEL);
    }

    std::unique_ptr<CWinThread> worker;
    std::thread::id askedFrom;
    DWORD exitCode = 0;
    int ticks = 0;
};

TEST(Dialogs, AWorkersMessageBoxesAreShownByTheDialogsThreadUntilTheWorkerEnds) {
    platform::TestPlatform platform;
    platform.ScriptMessageBox(IDYES);
    platform.ScriptMessageBox(IDNO);
    AskingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.exitCode, static_cast<DWORD>(IDYES + IDNO));
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "First?");
    EXPECT_EQ(platform.MessageBoxes()[1].text, "Second?");
    EXPECT_NE(dialog.askedFrom, std::this_thread::get_id());
    EXPECT_GE(dialog.ticks, 1);
    EXPECT_EQ(dialog.GetDlgItemText(1), "asking");
    EXPECT_EQ(dialog.GetDlgItemText(2), "") << "no such control";
}

TEST(Dialogs, ADocumentsViewsHearItsChangesUntilTheyLeave) {
    struct View : CView {
        void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(static_cast<int>(hint)); }
        std::vector<int> hints;
    };
    View sender, view;
    {
        CDocument document;
        document.AddView(&sender);
        document.AddView(&view);
        document.UpdateAllViews(&sender, 3);
        EXPECT_TRUE(sender.hints.empty()) << "the sender knows";
        EXPECT_EQ(view.hints, std::vector<int>{3});
        document.SetPathName("C:\\battles\\hill.scn");
        EXPECT_EQ(document.GetTitle(), "hill.scn");
        // Paths are UTF-8, the title is in the windows' page.
        document.SetPathName("/home/Donn\u00e9es/Zama caf\u00e9.scn");
        EXPECT_EQ(document.GetTitle(), "Zama caf\xE9.scn");
        {
            View passing;
            document.AddView(&passing);
        }
        EXPECT_EQ(document.GetViewCount(), 2) << "a destroyed view leaves";
    }
    EXPECT_EQ(view.GetDocument(), nullptr) << "a destroyed document leaves its views";
}

}  // namespace
