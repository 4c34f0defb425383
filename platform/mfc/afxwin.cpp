// The worker thread, the controls and the dialog's modal loop.
#include "platform/mfc/afxwin.h"

#include <vector>

#include "platform/core/codepage.h"
#include "platform/mfc/afx.h"

// Runs worker threads, controls, modal dialogs and the links between documents and views. A
// control with a window handle passes calls to the system; one without keeps its state under a
// lock. Changes to such state reach the dialog through Changed and Wake, which post to the
// dialog's window or wake the loop in DoModal. That loop serves questions from other threads, then
// timers, until EndDialog sets a result. Documents and views point to each other, and each side
// clears the other's pointer when it goes.
CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param)
    : thread_([this, proc, param] { exitCode_ = proc(param); }) {}

// Waits for the procedure to return, so destroying the object can block for as long as the thread
// works.
CWinThread::~CWinThread() {
    if (thread_.joinable()) thread_.join();
}

BOOL CWinThread::GetExitCode(DWORD* code) const {
    *code = exitCode_;
    return TRUE;
}

// The thread's function holds the object's address, so the object is made in place on the heap. A
// caller that drops the answer waits at once for the thread to finish. The last two arguments have
// no effect.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT) {
    return std::make_unique<CWinThread>(proc, param);
}

void CWnd::SetWindowText(const std::string& text) {
    if (m_hWnd != nullptr) {
        ::SetWindowText(m_hWnd, text.c_str());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        text_ = text;
    }
    // Called after the lock is released, so the holder's Wake does not run under the control's
    // lock.
    Changed();
}

void CWnd::Changed() {
    if (holder_ != nullptr) holder_->Wake();
}

std::string CWnd::GetWindowText() const {
    if (m_hWnd != nullptr) {
        // One more than the length for the closing null, cut off again by the resize: "Save" needs
        // 5 characters and ends up with 4.
        std::string text(static_cast<std::size_t>(::GetWindowTextLength(m_hWnd)) + 1, '\0');
        text.resize(
            static_cast<std::size_t>(::GetWindowText(m_hWnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    std::lock_guard lock(mutex_);
    return text_;
}

// Without a window the answer is FALSE, which for this call means the control was not disabled
// before; this agrees with IsWindowEnabled answering TRUE.
BOOL CWnd::EnableWindow(BOOL enable) {
    return m_hWnd != nullptr ? ::EnableWindow(m_hWnd, enable) : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd != nullptr ? ::IsWindowEnabled(m_hWnd) : TRUE;
}

BOOL CWnd::ShowWindow(int command) {
    return m_hWnd != nullptr ? ::ShowWindow(m_hWnd, command) : TRUE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd != nullptr ? ::IsWindowVisible(m_hWnd) : TRUE;
}

void CWnd::SetFocus() {
    if (m_hWnd != nullptr) ::SetFocus(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_hWnd != nullptr ? ::SendMessage(m_hWnd, message, wParam, lParam) : 0;
}

int CWnd::GetDlgCtrlID() const {
    return m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0;
}

// Remembers the control so that a following Fail can put the focus on it.
HWND CDataExchange::PrepareCtrl(int id) {
    lastControl_ = m_pDlgWnd->m_hWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    return lastControl_;
}

// The first failure alone moves the focus; later ones leave it on the first field to be corrected.
void CDataExchange::Fail() {
    if (!failed_ && lastControl_ != nullptr) ::SetFocus(lastControl_);
    failed_ = true;
}

// Both bounds change under one lock, so GetRange cannot see a new lower bound with an old upper
// one.
void CProgressCtrl::SetRange(short lower, short upper) {
    {
        std::lock_guard lock(mutex_);
        lower_ = lower;
        upper_ = upper;
    }
    Changed();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    std::lock_guard lock(mutex_);
    lower = lower_;
    upper = upper_;
}

// The position is stored as given, not limited to the range.
int CProgressCtrl::SetPos(int position) {
    int previous = 0;
    {
        std::lock_guard lock(mutex_);
        previous = position_;
        position_ = position;
    }
    Changed();
    return previous;
}

int CProgressCtrl::GetPos() const {
    std::lock_guard lock(mutex_);
    return position_;
}

CDialog::Windows* CDialog::windows = nullptr;

CDialog::CDialog(UINT templateId) : templateId_(templateId) {}

CDialog::~CDialog() = default;

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// A failed exchange leaves the dialog open.
void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

void CDialog::WindowStarted(HWND window) {
    m_hWnd = window;
    std::lock_guard lock(mutex_);
    serveWindow_ = window;
    // A mark left from an earlier window would keep Wake from posting to this one.
    servePosted_ = false;
}

void CDialog::WindowEnded() {
    m_hWnd = nullptr;
    windowControls_.clear();
    std::lock_guard lock(mutex_);
    serveWindow_ = nullptr;
}

// The pointers are borrowed; the dialog still owns the controls.
std::vector<std::pair<int, CWnd*>> CDialog::HeldControls() const {
    std::vector<std::pair<int, CWnd*>> held;
    for (const auto& [id, control] : controls_) held.emplace_back(id, control.get());
    return held;
}

void CDialog::Wake() {
    HWND post = nullptr;
    {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
        // One post covers all changes until it is served: ten calls before ServeOtherThreads runs
        // put one message in the queue. Without a window the notification above is enough.
        if (serveWindow_ == nullptr || servePosted_) return;
        servePosted_ = true;
        post = serveWindow_;
    }
    // Posted outside the lock: the queue has a lock of its own. A window gone since is no window, and
    // the post is dropped.
    ::PostMessage(post, WM_SERVEDIALOG, 0, 0);
}

void CDialog::ServeOtherThreads(const std::function<void(int id, CWnd& control)>& show) {
    {
        // Cleared first: a change made while the controls are shown posts again.
        std::lock_guard lock(mutex_);
        servePosted_ = false;
    }
    for (const auto& [id, control] : controls_) show(id, *control);
    ServeQuestion();
}

void CDialog::ServeQuestion() {
    std::unique_lock lock(mutex_);
    if (question_ == nullptr || question_->answer) return;
    Question& question = *question_;
    // The lock is not held while the box is up, since other threads need it for Wake.
    lock.unlock();
    // The asker waits for this answer, so the question outlives the box.
    const int answer = ::MessageBox(m_hWnd, question.text.c_str(), question.caption.c_str(), question.type);
    lock.lock();
    question.answer = answer;
    changed_.notify_all();
}

INT_PTR CDialog::DoModal() {
    {
        std::lock_guard lock(mutex_);
        modalThread_ = std::this_thread::get_id();
        running_ = true;
        // A result from an earlier run would end the loop below at once.
        result_.reset();
    }
    // However the dialog ends, in a window or not, by its result or an exception, a thread still waiting
    // for its box's answer is let go.
    struct Ending {
        CDialog& dialog;
        ~Ending() {
            std::lock_guard lock(dialog.mutex_);
            dialog.running_ = false;
            dialog.changed_.notify_all();
        }
    } ending{*this};
    // An empty result from RunModal leads on to the loop below, which runs the dialog without a
    // window.
    if (windows != nullptr)
        if (const std::optional<INT_PTR> result = windows->RunModal(*this)) return *result;
    OnInitDialog();
    OnPaint();
    // Declared after `ending`, so it is released first on return; Ending's destructor takes the
    // same lock.
    std::unique_lock lock(mutex_);
    while (!result_) {
        if (question_ != nullptr && !question_->answer) {
            lock.unlock();
            ServeQuestion();
            lock.lock();
            continue;
        }
        // Timer handlers run unlocked because they may call EndDialog, which takes the lock.
        lock.unlock();
        const std::optional<Clock::time_point> next = ServeTimers();
        lock.lock();
        // Looked at again before waiting: a result or question that came while the lock was free
        // has already sent its notification, and the wait would miss it.
        if (result_ || (question_ != nullptr && !question_->answer)) continue;
        if (next)
            changed_.wait_until(lock, *next);
        else
            changed_.wait(lock);
    }
    return *result_;
}

void CDialog::EndDialog(int result) {
    // With a window the result goes through `windows`; without one it is stored here and the loop
    // in DoModal is woken.
    if (m_hWnd != nullptr && windows != nullptr) {
        windows->End(*this, result);
        return;
    }
    std::lock_guard lock(mutex_);
    result_ = result;
    changed_.notify_all();
}

std::optional<CDialog::Clock::time_point> CDialog::ServeTimers() {
    // A handler may set or kill timers, so each due one is looked up again.
    const Clock::time_point now = Clock::now();
    std::vector<UINT_PTR> due;
    for (const auto& [id, timer] : timers_)
        if (timer.due <= now) due.push_back(id);
    for (UINT_PTR id : due) {
        const auto timer = timers_.find(id);
        if (timer == timers_.end()) continue;
        // Set before the handler runs, so that the handler can still change or kill the timer.
        // Counted from now, so missed ticks are not made up: a period of 100 due at 1000 and
        // served at 1350 fires once and is next due at 1450.
        timer->second.due = now + timer->second.period;
        OnTimer(id);
        if (result_) break;
    }
    std::optional<Clock::time_point> next;
    for (const auto& [id, timer] : timers_)
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapseMs) {
    if (m_hWnd != nullptr) return ::SetTimer(m_hWnd, id, elapseMs, nullptr);
    // Raised to the minimum, since a period of 0 would be due on every pass and the loop would
    // never rest. Setting an id again replaces its timer and starts the period anew.
    const std::chrono::milliseconds period(elapseMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : elapseMs);
    timers_[id] = Timer{period, Clock::now() + period};
    return id;
}

BOOL CDialog::KillTimer(UINT_PTR id) {
    if (m_hWnd != nullptr) return ::KillTimer(m_hWnd, id);
    return timers_.erase(id) != 0 ? TRUE : FALSE;
}

CWnd* CDialog::GetDlgItem(int id) const {
    const auto control = controls_.find(id);
    if (control != controls_.end()) return control->second.get();
    if (m_hWnd == nullptr) return nullptr;
    HWND window = ::GetDlgItem(m_hWnd, id);
    if (window == nullptr) return nullptr;
    std::unique_ptr<CWnd>& standIn = windowControls_[id];
    if (standIn == nullptr) standIn = std::make_unique<CWnd>();
    standIn->m_hWnd = window;
    return standIn.get();
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(int id) const {
    const CWnd* control = GetDlgItem(id);
    return control != nullptr ? control->GetWindowText() : std::string();
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    const auto show = [&] { return ::MessageBox(nullptr, text.c_str(), caption.c_str(), type); };
    std::unique_lock lock(mutex_);
    // The dialog's own thread shows the box itself: waiting for an answer would block the very
    // loop that has to give it.
    if (!running_ || std::this_thread::get_id() == modalThread_) {
        lock.unlock();
        return show();
    }
    // One question at a time: a second asker waits for the first to be answered.
    changed_.wait(lock, [&] { return question_ == nullptr || !running_; });
    std::optional<int> answer;
    if (running_) {
        // Lives on the asker's stack, so `question_` is cleared before this block is left.
        Question question{text, caption, type, std::nullopt};
        question_ = &question;
        lock.unlock();
        Wake();
        lock.lock();
        changed_.wait(lock, [&] { return question.answer.has_value() || !running_; });
        question_ = nullptr;
        // Lets the next waiting asker put its question.
        changed_.notify_all();
        answer = question.answer;
    }
    lock.unlock();
    // The dialog closed before it could show the box: shown here.
    return answer ? *answer : show();
}

CView::~CView() {
    if (document_ != nullptr) document_->RemoveView(this);
}

// Views may outlive the document; with the pointer cleared their destructors do not call back into
// it.
CDocument::~CDocument() {
    for (CView* view : views_) view->document_ = nullptr;
}

BOOL CDocument::OnNewDocument() {
    path_.clear();
    title_.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

// TRUE means the document may be closed. Yes depends on the save succeeding, No gives the changes
// up, and any other answer keeps the document open.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    switch (
        AfxMessageBox(("Save changes to " + GetTitle() + "?").c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            return DoFileSave();
        case IDNO:
            return TRUE;
        default:
            return FALSE;
    }
}

// A document without a path answers FALSE, so SaveModified then refuses too.
BOOL CDocument::DoFileSave() {
    return !path_.empty() && OnSaveDocument(path_.c_str()) ? TRUE : FALSE;
}

void CDocument::OnCloseDocument() {
    while (!views_.empty()) RemoveView(views_.back());
}

void CDocument::SetPathName(const std::string& path) {
    path_ = path;
    if (CWinApp* app = AfxGetApp(); app != nullptr && !path.empty()) app->AddToRecentFileList(path.c_str());
    // Either slash separates: for "maps/one.txt" the separator is at 4 and the title is "one.txt".
    // A path without one is the title as a whole.
    const std::size_t separator = path.find_last_of("\\/");
    // The system names files in UTF-8; the title is shown in the windows' page.
    SetTitle(platform::PageFromUtf8(separator == std::string::npos ? path : path.substr(separator + 1)));
}

// A view belongs to one document at a time, so it leaves its former one first. Adding it twice
// changes nothing, which keeps it from being listed and updated twice.
void CDocument::AddView(CView* view) {
    if (view->document_ == this) return;
    if (view->document_ != nullptr) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
    std::erase(views_, view);
    if (view->document_ == this) view->document_ = nullptr;
}

// A null sender leaves no view out. Views that have moved to another document or to none are
// skipped.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // A view may leave while it updates: walk a copy.
    const std::vector<CView*> views = views_;
    for (CView* view : views)
        if (view != sender && view->document_ == this) view->OnUpdate(sender, hint, hintObject);
}
