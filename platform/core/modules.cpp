// Libraries the platform holds in itself, the custom controls' registration, replaced window procedures,
// the plain beep and the help viewer over our own text help files.
#include "platform/core/win32/modules.h"

#include <cctype>
#include <fstream>
#include <string>

#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/core/win32/dialogs.h"
#include "platform/core/win32/input.h"
#include "platform/core/win32/sync.h"

namespace {

const ModuleObject kRichEdit{"RICHED32.DLL", nullptr, 0, nullptr, 0, nullptr, 0};
const ModuleObject kCustomControls{"BWCC.DLL", nullptr, 0, nullptr, 0, nullptr, 0};

std::string UpperBaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The title and text of the topic `key` ("contents" or a number) of the help file; false when missing.
bool FindTopic(const std::string& path, const std::string& key, std::string& title, std::string& text) {
    std::ifstream in(platform::MapPath(path));
    if (!in) return false;
    const std::string wanted = "[" + key + "]";
    std::string line;
    bool inTopic = false;
    bool haveTitle = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (inTopic) break;
            inTopic = line == wanted;
            continue;
        }
        if (!inTopic) continue;
        if (!haveTitle) {
            title = line;
            haveTitle = true;
        } else {
            text += (text.empty() ? "" : "\n") + line;
        }
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return haveTitle;
}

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

BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data) {
    std::string key;
    switch (command) {
        case HELP_QUIT:
            return TRUE;
        case HELP_CONTEXT:
            key = std::to_string(data);
            break;
        case HELP_CONTENTS:
        case HELP_FINDER:
            key = "contents";
            break;
        default:
            return FALSE;
    }
    std::string title;
    std::string text;
    if (helpFile == nullptr || !FindTopic(helpFile, key, title, text)) return FALSE;
    MessageBox(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    return TRUE;
}
