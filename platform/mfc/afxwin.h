// The editor's windows without a screen: a dialog keeps its controls' texts and progress values, runs its
// modal loop with its timers, and shows on its own thread the message boxes other threads ask for; the
// worker thread a dialog polls for its exit code; documents with their views. A dialog whose template
// the display part finds runs in a window instead (platform/mfc/display), with the same handlers, its
// data exchanged with the window's controls, and the controls it holds itself shown in the window's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/mfc/afx.h"

#define STILL_ACTIVE 259
#define THREAD_PRIORITY_NORMAL 0
// Posted to a dialog's window when another thread changed a control the dialog holds or asks a message
// box: the window's thread shows the change and the box.
#define WM_SERVEDIALOG 0x0364

using AFX_THREADPROC = UINT (*)(LPVOID);
using INT_PTR = intptr_t;

// A thread running one function. Its owner deletes it, which waits for the function to end.
class CWinThread {
  public:
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // STILL_ACTIVE while the function runs, then what it returned.
    BOOL GetExitCode(DWORD* code) const;

  private:
    std::atomic<DWORD> exitCode_{STILL_ACTIVE};
    std::thread thread_;
};

// Starts `proc` (param) on a new thread of normal priority with the default stack.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param,
                                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0);

class CDialog;

// A control of a dialog: its text, safe to use from any thread. Attached to a window (m_hWnd), it is that
// window: its text, state and messages are the window's.
class CWnd {
  public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Without a window these answer as a visible, enabled control and change nothing.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void SetFocus();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int GetDlgCtrlID() const;

    HWND m_hWnd = nullptr;

  protected:
    // Tells the dialog that holds the control of a change to show.
    void Changed();

    mutable std::mutex mutex_;

  private:
    friend class CDialog;
    CDialog* holder_ = nullptr;
    std::string text_;
};

// A progress bar: a range of 16-bit values and a position. Safe to use from any thread.
class CProgressCtrl : public CWnd {
  public:
    void SetRange(short lower, short upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;

  private:
    short lower_ = 0;
    short upper_ = 100;
    int position_ = 0;
};

// One exchange between a dialog's members and its controls: showing them (m_bSaveAndValidate false) or
// taking and checking them. The first check that fails has told the user, marks the exchange failed and
// gives the focus to the control last prepared; the rest of the exchange then changes nothing.
class CDataExchange {
  public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The window of the control `id`, which a failure puts the focus on.
    HWND PrepareCtrl(int id);
    void Fail();
    bool Failed() const { return failed_; }

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

  private:
    HWND lastControl_ = nullptr;
    bool failed_ = false;
};

class CDialog {
  public:
    explicit CDialog(UINT templateId);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Initialises and paints the dialog, then serves its timers and the message boxes of other threads
    // until EndDialog; answers the code given there.
    INT_PTR DoModal();
    // Ends the modal loop with `result` once the current handler returns.
    void EndDialog(int result);

    // Shows the members in the controls.
    virtual BOOL OnInitDialog();
    virtual void OnPaint() {}
    virtual void OnTimer(UINT_PTR id) { (void)id; }
    // OK takes the controls into the members and ends the dialog with IDOK when they pass their checks;
    // Cancel (the Escape key, the close box) ends it with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A control's notification or a command; TRUE when the dialog handled it. OK and Cancel come here
    // first.
    virtual BOOL OnCommand(UINT id, UINT code) {
        (void)id, (void)code;
        return FALSE;
    }
    // Each member with its control, in the direction of the exchange.
    virtual void DoDataExchange(CDataExchange* exchange) { (void)exchange; }
    // Shows the members (FALSE) or takes and checks the controls (TRUE); FALSE when a check failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // A timer of the dialog, served by its modal loop every `elapseMs` milliseconds; set again, it is
    // replaced.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);

    // The control of that id, or null.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    // "" for a control the dialog does not have.
    std::string GetDlgItemText(int id) const;

    // The application's message box, owned by the dialog. Asked from another thread while the dialog runs,
    // it is shown by the dialog's own thread and the asker waits for the answer.
    int MessageBox(const std::string& text, const std::string& caption, UINT type);

    // The controls the dialog holds itself (AddControl), by id. A window shows them in its controls of
    // the same ids.
    std::vector<std::pair<int, CWnd*>> HeldControls() const;

    UINT GetTemplateId() const { return templateId_; }

    // Who runs dialogs in windows: the display part installs it. Without one, or when it has no window
    // for the dialog (RunModal answers nothing), the dialog runs headless.
    class Windows {
      public:
        virtual ~Windows() = default;
        virtual std::optional<INT_PTR> RunModal(CDialog& dialog) = 0;
        virtual void End(CDialog& dialog, int result) = 0;
    };
    static Windows* windows;

    // The dialog's window while it runs in one; null headless. The display part calls WindowStarted when
    // the window is made and WindowEnded when it goes.
    HWND m_hWnd = nullptr;
    void WindowStarted(HWND window);
    void WindowEnded();
    // On the window's thread, for WM_SERVEDIALOG: hands each held control to `show` for the window, then
    // shows the message box another thread waits for, owned by the window.
    void ServeOtherThreads(const std::function<void(int id, CWnd& control)>& show);
    // The window the dialog is owned by; null for the active window.
    HWND m_hWndOwner = nullptr;

  protected:
    // Gives the dialog a control of the class `Control` under `id`; made at construction.
    template <class Control>
    Control& AddControl(int id) {
        auto control = std::make_unique<Control>();
        control->holder_ = this;
        Control& made = *control;
        controls_[id] = std::move(control);
        return made;
    }

  private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        std::chrono::milliseconds period;
        Clock::time_point due;
    };
    struct Question {
        std::string text;
        std::string caption;
        UINT type;
        std::optional<int> answer;
    };

    // Runs the due timers; answers when the next one falls due.
    std::optional<Clock::time_point> ServeTimers();
    // Shows the box another thread waits for, if any, and gives it the answer.
    void ServeQuestion();
    // A held control changed, or a question waits: wakes the thread that runs the dialog.
    void Wake();
    friend class CWnd;

    UINT templateId_;
    std::map<int, std::unique_ptr<CWnd>> controls_;
    // Stand-ins for the controls of the dialog's window that were asked for by id.
    mutable std::map<int, std::unique_ptr<CWnd>> windowControls_;

    std::thread::id modalThread_;
    bool running_ = false;
    std::optional<int> result_;
    std::map<UINT_PTR, Timer> timers_;
    // Guards what other threads reach: the questions and the wake-up of the loop.
    std::mutex mutex_;
    std::condition_variable changed_;
    Question* question_ = nullptr;
    // The window other threads' requests are posted to while it runs, and whether one is on its way.
    HWND serveWindow_ = nullptr;
    bool servePosted_ = false;
};

class CDocument;

// A view shows one document and hears of its changes.
class CView {
  public:
    CView() = default;
    // Leaves its document.
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return document_; }
    // A change of the document: `hint` and `hintObject` say what the document says they mean.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
        (void)sender, (void)hint, (void)hintObject;
    }

  private:
    friend class CDocument;
    CDocument* document_ = nullptr;
};

// A document: its path and title, whether it holds unsaved changes, and its views.
class CDocument {
  public:
    CDocument() = default;
    // Its views stay, without a document.
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // A new, empty document: no path, unmodified. TRUE.
    virtual BOOL OnNewDocument();
    // The document of an existing file: its path taken, unmodified. TRUE.
    virtual BOOL OnOpenDocument(LPCSTR path);
    // Records that the document was saved to `path`. TRUE.
    virtual BOOL OnSaveDocument(LPCSTR path);
    // Closes the document: its views leave it.
    virtual void OnCloseDocument();
    // Before a modified document is closed: "Save changes to <title>?" with Yes, No and Cancel. Yes saves it
    // (DoFileSave); TRUE when it may close (saved, unmodified, or No).
    virtual BOOL SaveModified();
    // Saves the document under its path; FALSE when it has none or the save failed.
    virtual BOOL DoFileSave();

    virtual BOOL IsModified() { return modified_; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }
    const std::string& GetTitle() const { return title_; }
    virtual void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetPathName() const { return path_; }
    // Also sets the title to the path's file name and puts the path first in the application's recent
    // files.
    virtual void SetPathName(const std::string& path);

    // A view joins or leaves the document; a view is in one document at a time.
    void AddView(CView* view);
    void RemoveView(CView* view);
    int GetViewCount() const { return static_cast<int>(views_.size()); }
    // Tells every view but `sender` of a change.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  private:
    std::string path_;
    std::string title_;
    BOOL modified_ = FALSE;
    std::vector<CView*> views_;
};
