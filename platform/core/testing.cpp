// The test platform: installs a fresh driven state of every part of the core for one test.
#include "platform/core/testing.h"

#include <deque>
#include <initializer_list>

#include "platform/core/backend.h"
#include "platform/core/detail.h"

namespace platform {

namespace {

// Shared between the test platform and the policies it installs: answers are taken from the front,
// and the records only grow.
struct Scripts {
    std::deque<int> boxAnswers;
    std::vector<ShownMessageBox> boxes;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<ShownFileDialog> fileDialogs;
};

// Only the type bits are compared, so an icon flag added to MB_YESNO still allows just IDYES and
// IDNO. An unknown type accepts no answer.
bool IsButtonOf(UINT flags, int answer) {
    auto among = [answer](std::initializer_list<int> buttons) {
        for (int button : buttons)
            if (button == answer) return true;
        return false;
    };
    switch (flags & MB_TYPEMASK) {
        case MB_OK:
            return among({IDOK});
        case MB_OKCANCEL:
            return among({IDOK, IDCANCEL});
        case MB_ABORTRETRYIGNORE:
            return among({IDABORT, IDRETRY, IDIGNORE});
        case MB_YESNOCANCEL:
            return among({IDYES, IDNO, IDCANCEL});
        case MB_YESNO:
            return among({IDYES, IDNO});
        case MB_RETRYCANCEL:
            return among({IDRETRY, IDCANCEL});
        default:
            return false;
    }
}

// Makes the NUL-separated list printable by ending each part with a bar: the parts "Maps" and
// "*.map" become "Maps|*.map|". A null filter gives an empty text.
std::string FilterText(LPCSTR filter) {
    std::string text;
    if (filter == nullptr) return text;
    // The list ends with an empty text, that is with two NULs in a row.
    while (*filter != '\0') {
        std::string part = filter;
        text += part + "|";
        filter += part.size() + 1;
    }
    return text;
}

// Stops a loop whose procedures keep posting to themselves instead of hanging the test.
constexpr int kMostDispatches = 1000000;

}  // namespace

// Holds what was in force before this platform, for the destructor to put back, along with this
// platform's own scripts.
struct TestPlatform::Saved {
    std::shared_ptr<Scripts> scripts = std::make_shared<Scripts>();
    std::shared_ptr<detail::UserState> user;
    std::shared_ptr<detail::RegistryStore> registry;
    MessageBoxPolicy messageBoxPolicy;
    OpenFilePolicy openFilePolicy;
    uint32_t generator = 0;
    uint32_t shownGenerator = 0;
    bool bottomUp = false;
};

namespace {
// How many TestPlatforms are alive.
int testPlatforms = 0;
}  // namespace

// A count rather than a flag, so that ending an inner platform leaves an outer one in force.
bool detail::TestPlatformInForce() {
    return testPlatforms > 0;
}

TestPlatform::TestPlatform(DWORD startTime) : saved_(std::make_unique<Saved>()) {
    ++testPlatforms;
    // Installing returns the state it replaces, which is kept for the destructor.
    saved_->user = detail::InstallUserState(detail::NewUserState(true, startTime));
    saved_->registry = detail::InstallRegistry(detail::NewMemoryRegistry());
    // The generators' states are read before being set to 1, so that tests start from the same
    // state and the old one can come back.
    saved_->generator = detail::GeneratorState();
    detail::SetGeneratorState(1);
    saved_->shownGenerator = detail::ShownGeneratorState();
    detail::SetShownGeneratorState(1);
    saved_->bottomUp = SetRecommendedBottomUp(false);
    // The policies capture this pointer instead of the platform object, so they share ownership of
    // the scripts.
    std::shared_ptr<Scripts> scripts = saved_->scripts;
    saved_->messageBoxPolicy = SetMessageBoxPolicy(
        [scripts](HWND owner, const std::string& text, const std::string& caption, UINT flags) {
            // Recorded with answer 0 before any check, so a box that makes the test fail is still
            // listed.
            scripts->boxes.push_back(ShownMessageBox{owner, text, caption, flags, 0});
            if (scripts->boxAnswers.empty())
                throw TestError("Unexpected message box \"" + caption + "\": " + text +
                                " (no answer was scripted)");
            int answer = scripts->boxAnswers.front();
            scripts->boxAnswers.pop_front();
            // Checked only now because the buttons are not known when the answer is scripted. A
            // wrong answer has already been taken off the queue.
            if (!IsButtonOf(flags, answer))
                throw TestError("Scripted answer " + std::to_string(answer) +
                                " is not a button of the message box \"" + caption + "\": " + text);
            scripts->boxes.back().answer = answer;
            return answer;
        });
    saved_->openFilePolicy = SetOpenFilePolicy([scripts](const OPENFILENAME& dialog) {
        // The dialog's texts are copied, with null pointers becoming empty texts, so the record
        // does not depend on the caller's buffers.
        scripts->fileDialogs.push_back(ShownFileDialog{
            dialog.hwndOwner, dialog.lpstrTitle ? dialog.lpstrTitle : "", FilterText(dialog.lpstrFilter),
            dialog.lpstrInitialDir ? dialog.lpstrInitialDir : "", std::nullopt});
        if (scripts->fileAnswers.empty())
            throw TestError("Unexpected open-file dialog \"" + scripts->fileDialogs.back().title +
                            "\" (no answer was scripted)");
        std::optional<std::string> answer = scripts->fileAnswers.front();
        scripts->fileAnswers.pop_front();
        scripts->fileDialogs.back().answer = answer;
        return answer;
    });
}

// Each platform restores what it found, so nested ones must end in the reverse order of their
// making. The count drops last, keeping the platform in force during the restoring.
TestPlatform::~TestPlatform() {
    SetOpenFilePolicy(std::move(saved_->openFilePolicy));
    SetMessageBoxPolicy(std::move(saved_->messageBoxPolicy));
    detail::SetGeneratorState(saved_->generator);
    detail::SetShownGeneratorState(saved_->shownGenerator);
    SetRecommendedBottomUp(saved_->bottomUp);
    detail::InstallRegistry(std::move(saved_->registry));
    detail::InstallUserState(std::move(saved_->user));
    --testPlatforms;
}

void TestPlatform::SetTime(DWORD time) {
    detail::SetDrivenTime(time);
}

// Only moves the clock; the messages of timers that fall due wait for DispatchPending or RunFor.
void TestPlatform::AdvanceTime(DWORD ms) {
    detail::SetDrivenTime(GetTickCount() + ms);
}

// Moves the clock from one due timer to the next, so that each is handled at its own time. Run for
// 100 from 1000 with timers due at 1040 and 1120, it stops at 1040, then goes to 1100 and leaves
// the second waiting.
int TestPlatform::RunFor(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    int count = 0;
    for (;;) {
        int dispatched = DispatchPending();
        count += dispatched;
        MSG msg;
        // A quit message ends the run early, with the clock left where it is and the message still
        // queued.
        if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT) return count;
        DWORD due = 0;
        DWORD now = GetTickCount();
        // The signed difference keeps the order right when the tick count wraps: due 0x10 against
        // end 0xFFFFFFF0 gives 32, so it is later. A timer due exactly at the end still runs.
        if (!detail::NextTimerDue(&due) || static_cast<int32_t>(due - end) > 0) break;
        // An overdue timer must not turn the clock back, so the time then stays at now.
        detail::SetDrivenTime(static_cast<int32_t>(due - now) > 0 ? due : now);
    }
    detail::SetDrivenTime(end);
    return count + DispatchPending();
}

int TestPlatform::DispatchPending() {
    int count = 0;
    MSG msg;
    // Looks before removing, so that a quit message stays in the queue for whoever runs the loop.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        // Reached only with another message waiting, so exactly the limit may still be dispatched.
        if (count == kMostDispatches) throw TestError("Messages keep coming: the queue never empties");
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

void TestPlatform::ScriptMessageBox(int answer) {
    saved_->scripts->boxAnswers.push_back(answer);
}

// Refers to the live list: a later box adds to it and may move its elements.
const std::vector<ShownMessageBox>& TestPlatform::MessageBoxes() const {
    return saved_->scripts->boxes;
}

void TestPlatform::ScriptOpenFile(const std::string& path) {
    saved_->scripts->fileAnswers.push_back(path);
}

// Queues an empty answer, which differs from an empty queue: the first cancels the dialog, the
// second throws.
void TestPlatform::ScriptOpenFileCancel() {
    saved_->scripts->fileAnswers.push_back(std::nullopt);
}

// An entry without an answer was either cancelled or had no answer scripted.
const std::vector<ShownFileDialog>& TestPlatform::FileDialogs() const {
    return saved_->scripts->fileDialogs;
}

void TestPlatform::PressKey(int virtualKey) {
    SetKeyDown(virtualKey, true);
}

void TestPlatform::ReleaseKey(int virtualKey) {
    SetKeyDown(virtualKey, false);
}

std::size_t TestPlatform::LiveTimers() const {
    return detail::LiveTimerCount();
}

void TestPlatform::DiscardMemory() {
    detail::DiscardUnlockedMemory();
}

HCURSOR TestPlatform::Cursor() const {
    return detail::CurrentCursor();
}

const std::vector<UINT>& TestPlatform::Beeps() const {
    return detail::BeepRecord();
}

}  // namespace platform
