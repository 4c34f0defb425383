// Libraries the platform holds in itself, the custom controls' registration, replaced window procedures,
// the plain beep and the help viewer over our own text help files.
#include "platform/core/win32/modules.h"

#include <cctype>
#include <mutex>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/helpfile.h"
#include "platform/core/resources.h"
#include "platform/core/win32/dialogs.h"
#include "platform/core/win32/input.h"
#include "platform/core/win32/sync.h"

namespace {

// Stands in for a few system services: two libraries known by name, a pass-through for window
// procedures, the beep and the help viewer. LoadLibraryA gives the address of one of two constant
// objects as the module handle, and FreeLibrary recognises those same addresses without counting
// uses. WinHelpA first offers a request to the viewer set by SetHelpViewer, which is shared under
// a mutex, and otherwise shows the topic from the help file in a message box.
const ModuleObject kRichEdit{"RICHED32.DLL", nullptr, 0, nullptr, 0, nullptr, 0};
const ModuleObject kCustomControls{"BWCC.DLL", nullptr, 0, nullptr, 0, nullptr, 0};

std::string UpperBaseName(const std::string& path) {
    // Folder and drive are dropped and case is ignored: `C:\bin\riched32.dll` becomes
    // `RICHED32.DLL`. The extension has to be there for a match.
    const size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::mutex helpViewerMutex;
platform::HelpViewer helpViewer;

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    const std::string wanted = UpperBaseName(name != nullptr ? name : "");
    if (wanted == kRichEdit.name) return &kRichEdit;
    if (wanted == kCustomControls.name) return &kCustomControls;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    return module == &kRichEdit || module == &kCustomControls ? TRUE : FALSE;
}

BOOL BWCCRegister(HINSTANCE) {
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

BOOL Beep(DWORD, DWORD) {
    return MessageBeep(0xFFFFFFFFu);
}

namespace platform {

HelpViewer SetHelpViewer(HelpViewer viewer) {
    std::lock_guard lock(helpViewerMutex);
    // After the swap the parameter holds the former viewer, which the caller can put back later.
    std::swap(viewer, helpViewer);
    return viewer;
}

}  // namespace platform

BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data) {
    // A request that yields no key is refused before any viewer sees it; HELP_QUIT needs none.
    if (command != HELP_QUIT && platform::HelpKey(command, data).empty()) return FALSE;
    platform::HelpViewer viewer;
    {
        std::lock_guard lock(helpViewerMutex);
        // Copied so that the viewer runs without the lock: it may then call SetHelpViewer itself
        // without a deadlock.
        viewer = helpViewer;
    }
    BOOL answer = FALSE;
    if (viewer && viewer(owner, helpFile != nullptr ? helpFile : "", command, data, &answer)) return answer;
    if (command == HELP_QUIT) return TRUE;
    if (helpFile == nullptr) return FALSE;
    const std::optional<platform::HelpFile> file = platform::ReadHelpFile(helpFile, nullptr);
    const platform::HelpTopic* topic = file ? file->ByKey(platform::HelpKey(command, data)) : nullptr;
    if (topic == nullptr || topic->title.empty()) return FALSE;
    MessageBox(owner, topic->text.c_str(), topic->title.c_str(), MB_OK | MB_ICONINFORMATION);
    return TRUE;
}
