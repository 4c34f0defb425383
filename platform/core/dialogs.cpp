// Message boxes and the open-file dialog, answered by the installed policies, else by a display's own
// windows, else by the default policies; and the program's work on each turn of a modal loop.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/core/testing.h"

namespace platform {

namespace {

// Guards the five variables below. It is held only while they are copied or swapped, never while a
// policy or hook runs, so one of these may itself install another without deadlock.
std::mutex policyMutex;
MessageBoxPolicy messageBoxPolicy;
OpenFilePolicy openFilePolicy;
DisplayDialogs displayDialogs;
ModalLoopWork modalLoopWork = nullptr;
std::thread::id modalLoopThread;

// In a test run an unscripted box throws, so the test fails with the box's text instead of going
// on with a made-up answer. Otherwise the text goes to stderr and the box is answered at once.
int DefaultMessageBox(HWND, const std::string& text, const std::string& caption, UINT flags) {
    if (detail::InTestRun())
        throw TestError("Unexpected message box \"" + caption + "\": " + text + " (no answer was scripted)");
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return SafeMessageBoxAnswer(flags);
}

// An empty result counts as the user cancelling.
std::optional<std::string> DefaultOpenFile(const OPENFILENAME& dialog) {
    std::string title = dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : "Open";
    if (detail::InTestRun())
        throw TestError("Unexpected open-file dialog \"" + title + "\" (no answer was scripted)");
    std::fprintf(stderr, "%s: no file can be chosen without a display\n", title.c_str());
    return std::nullopt;
}

// An installed policy has the last word, and the display is not asked. Without one the display may
// decline by returning false, which leads to the default.
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    MessageBoxPolicy policy;
    DisplayDialogs display;
    {
        std::lock_guard lock(policyMutex);
        policy = messageBoxPolicy;
        display = displayDialogs;
    }
    std::string shownText = text != nullptr ? text : "";
    std::string shownCaption = caption != nullptr ? caption : "Error";
    if (policy) return policy(owner, shownText, shownCaption, flags);
    int answer = 0;
    if (display.messageBox && display.messageBox(owner, shownText, shownCaption, flags, &answer))
        return answer;
    return DefaultMessageBox(owner, shownText, shownCaption, flags);
}

}  // namespace

// Hands back the policy that was in force, so that a caller can restore it later.
MessageBoxPolicy SetMessageBoxPolicy(MessageBoxPolicy policy) {
    std::lock_guard lock(policyMutex);
    std::swap(policy, messageBoxPolicy);
    return policy;
}

// Gives the answer that commits to least. The mask strips icon and default-button flags, so
// MB_YESNO with MB_ICONQUESTION still gives IDNO; types not listed, such as MB_OKCANCEL, give
// IDCANCEL.
int SafeMessageBoxAnswer(UINT flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDCANCEL;
    }
}

OpenFilePolicy SetOpenFilePolicy(OpenFilePolicy policy) {
    std::lock_guard lock(policyMutex);
    std::swap(policy, openFilePolicy);
    return policy;
}

ModalLoopWork SetModalLoopWork(ModalLoopWork work) {
    std::lock_guard lock(policyMutex);
    // The work is bound to the thread that installs it, and RunModalLoopWork does nothing on
    // others.
    modalLoopThread = std::this_thread::get_id();
    std::swap(work, modalLoopWork);
    return work;
}

void RunModalLoopWork() {
    ModalLoopWork work = nullptr;
    {
        std::lock_guard lock(policyMutex);
        if (modalLoopThread == std::this_thread::get_id()) work = modalLoopWork;
    }
    if (work != nullptr) work();
}

DisplayDialogs SetDisplayDialogs(DisplayDialogs dialogs) {
    std::lock_guard lock(policyMutex);
    std::swap(dialogs, displayDialogs);
    return dialogs;
}

}  // namespace platform

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    return platform::ShowMessageBox(owner, text, caption, flags);
}

int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    return platform::ShowMessageBox(owner, text, caption, flags);
}

namespace {

// Asks for a path in the same order as ShowMessageBox, then fills in the caller's structure. Only
// the display hook learns whether the dialog is for saving.
BOOL ChooseFile(OPENFILENAME* dialog, bool save) {
    if (dialog == nullptr) return FALSE;
    platform::OpenFilePolicy policy;
    platform::DisplayDialogs display;
    {
        std::lock_guard lock(platform::policyMutex);
        policy = platform::openFilePolicy;
        display = platform::displayDialogs;
    }
    std::optional<std::string> path;
    if (policy)
        path = policy(*dialog);
    else if (!display.chooseFile || !display.chooseFile(*dialog, save, &path))
        path = platform::DefaultOpenFile(*dialog);
    // The default extension is added only when the name itself has no dot; dots in folders don't
    // count. With "dat", C:\my.dir\save becomes C:\my.dir\save.dat.
    if (path && save && dialog->lpstrDefExt != nullptr && *dialog->lpstrDefExt != '\0') {
        const std::size_t slash = path->find_last_of("\\/");
        if (path->find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
            *path += std::string(".") + dialog->lpstrDefExt;
    }
    // The terminator needs a place too, so an nMaxFile of 8 takes at most 7 characters, an added
    // extension included. On failure the caller's buffers stay as they were.
    if (!path || dialog->lpstrFile == nullptr || path->size() >= dialog->nMaxFile) return FALSE;
    std::memcpy(dialog->lpstrFile, path->c_str(), path->size() + 1);
    std::size_t slash = path->find_last_of("\\/");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path->find_last_of('.');
    // Both offsets count from the start of the path: C:\GAMES\A.DAT gives 9 for the name and 11
    // for the extension. Without a dot in the name the extension offset points at the terminator.
    dialog->nFileOffset = static_cast<WORD>(nameStart);
    dialog->nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : path->size());
    if (dialog->lpstrFileTitle != nullptr && dialog->nMaxFileTitle > 0) {
        // A title that is too long is cut to fit, whereas a path that is too long fails the call.
        std::size_t length = std::min<std::size_t>(path->size() - nameStart, dialog->nMaxFileTitle - 1);
        std::memcpy(dialog->lpstrFileTitle, path->c_str() + nameStart, length);
        dialog->lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* dialog) {
    return ChooseFile(dialog, false);
}

BOOL GetSaveFileName(OPENFILENAME* dialog) {
    return ChooseFile(dialog, true);
}
