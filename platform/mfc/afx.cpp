// The current application: its message box, templates, command line and recent-file list.
#include "platform/mfc/afx.h"

#include <algorithm>
#include <cctype>

#include "platform/mfc/afxdoc.h"

namespace {

// Keeps one current application, registered by its constructor, through which the free functions
// find the name and message box. The application owns its document templates and sends file
// opening through them, whether asked directly or by the command line. Its recent-file list lives
// in memory, newest first, between a load from the registry and a save at exit. SetRegistryKey has
// to come before the load, since without a key nothing is read or stored.
CWinApp* currentApp = nullptr;

constexpr std::size_t kMostRecentFiles = 16;
constexpr const char* kRecentFileSection = "Recent File List";

}  // namespace

// Compares byte by byte without regard to case; paths of different length differ, and so do "/"
// and "\". The unsigned char parameters matter because tolower is undefined for negative values.
BOOL AfxComparePath(const std::string& a, const std::string& b) {
    return std::ranges::equal(
               a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); })
               ? TRUE
               : FALSE;
}

// Only the pointer to the name is kept, so the text must outlive the application. The application
// constructed last becomes the current one.
CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) {
    currentApp = this;
}

CWinApp::~CWinApp() {
    // Documents go before the application that holds their templates.
    for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) (*it)->CloseAllDocuments();
    // An application that a later one has replaced leaves the later one registered.
    if (currentApp == this) currentApp = nullptr;
}

int CWinApp::ExitInstance() {
    for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) (*it)->CloseAllDocuments();
    // Saved after the documents close, so a change to the list during closing is stored too. The
    // destructor closes documents but does not save.
    SaveRecentFileList();
    return 0;
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
    return ShowMessageBox(prompt, type, m_pszAppName);
}

int CWinApp::ShowMessageBox(LPCSTR prompt, UINT type, LPCSTR caption) const {
    // Modal over the window active now (a dialog running, or the main window), or else the main window,
    // so that the program takes no other input while the box is up.
    HWND owner = GetActiveWindow();
    if (owner == nullptr && m_pMainWnd != nullptr) owner = m_pMainWnd->m_hWnd;
    return ::MessageBox(owner, prompt, caption, type);
}

void CWinApp::SetRegistryKey(LPCSTR key) {
    m_pszRegistryKey = key;
    m_pszProfileName = m_pszAppName;
}

// Write access creates the missing path, while read access only opens it, so loading adds nothing
// to the registry. A non-null key belongs to the caller, who must close it.
HKEY CWinApp::OpenRecentFileKey(REGSAM access) const {
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr) return nullptr;
    const std::string path =
        std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName + "\\" + kRecentFileSection;
    HKEY key = nullptr;
    const LSTATUS status = (access & KEY_SET_VALUE) != 0
                               ? RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                                REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
                               : RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    // Set before the key is opened, so the list works in memory even without a registry key. A
    // request for 20 keeps 16; 0 turns the list off.
    maxRecentFiles_ = std::min<std::size_t>(maxRecentFiles, kMostRecentFiles);
    recentFiles_.clear();
    HKEY key = OpenRecentFileKey(KEY_READ);
    if (key == nullptr) return;
    // Entries that are not texts, empty or repeated are passed over.
    for (std::size_t entry = 1; entry <= maxRecentFiles_; ++entry) {
        const std::string name = "File" + std::to_string(entry);
        DWORD type = 0;
        DWORD size = 0;
        // This first query passes no buffer and only learns the type and size; the second fetches
        // the text.
        if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ || size == 0)
            continue;
        std::string path(size, '\0');
        if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        // Drops the stored terminator: "a.txt" saved as 6 bytes becomes 5 characters. Without a
        // terminator, find gives npos and the size decides.
        path.resize(std::min<std::size_t>(size, path.find('\0')));
        const bool known = std::ranges::any_of(
            recentFiles_, [&](const std::string& recent) { return AfxComparePath(recent, path); });
        if (!path.empty() && !known) recentFiles_.push_back(path);
    }
    RegCloseKey(key);
}

void CWinApp::SaveRecentFileList() const {
    // With the list turned off, entries already in the registry stay as they are.
    if (maxRecentFiles_ == 0) return;
    HKEY key = OpenRecentFileKey(KEY_WRITE);
    if (key == nullptr) return;
    // Every entry a list may have is written, empty past the list's end, so a shorter list leaves no old
    // names behind.
    for (std::size_t entry = 0; entry < kMostRecentFiles; ++entry) {
        const std::string name = "File" + std::to_string(entry + 1);
        const std::string path = entry < recentFiles_.size() ? recentFiles_[entry] : std::string();
        // The size counts the terminator, so an empty entry is stored as 1 byte; loading reads it
        // as an empty path and skips it.
        RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                      static_cast<DWORD>(path.size() + 1));
    }
    RegCloseKey(key);
}

void CWinApp::AddToRecentFileList(LPCSTR path) {
    if (maxRecentFiles_ == 0 || path == nullptr || *path == '\0') return;
    // Copied before the erase, which may remove the very entry that `path` points into.
    const std::string added(path);
    std::erase_if(recentFiles_, [&](const std::string& recent) { return AfxComparePath(recent, added); });
    recentFiles_.insert(recentFiles_.begin(), added);
    // With a limit of 4 and four other files listed, the insertion makes five and the oldest falls
    // off.
    if (recentFiles_.size() > maxRecentFiles_) recentFiles_.resize(maxRecentFiles_);
}

void CWinApp::RemoveRecentFile(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= recentFiles_.size()) return;
    recentFiles_.erase(recentFiles_.begin() + index);
}

std::string CWinApp::GetRecentFile(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < recentFiles_.size()
               ? recentFiles_[static_cast<std::size_t>(index)]
               : std::string();
}

// Takes ownership and ignores null. Order matters: the first template added serves new documents
// and files not yet open.
void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    if (docTemplate != nullptr) templates_.push_back(std::move(docTemplate));
}

CDocTemplate* CWinApp::GetDocTemplate(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < templates_.size()
               ? templates_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void CWinApp::OnFileNew() {
    if (!templates_.empty()) templates_.front()->OpenDocumentFile(nullptr);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
    if (path == nullptr || *path == '\0' || templates_.empty()) return nullptr;
    // Every template is searched first, so a file already open is returned, and moved to the front
    // of the recent list, instead of being opened twice.
    for (const auto& docTemplate : templates_)
        if (CDocument* open = docTemplate->FindDocument(path)) {
            AddToRecentFileList(path);
            return open;
        }
    return templates_.front()->OpenDocumentFile(path);
}

// Takes the first argument that is not an option and ignores the rest: "/s" is skipped, "/data/s"
// is a file. If none qualifies, `info` is left unchanged.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    for (const std::string& argument : m_arguments) {
        // An option is "-x" or "/x"; a path from the root ("/folder/file") names a file.
        const bool option =
            !argument.empty() && (argument.front() == '-' ||
                                  (argument.front() == '/' && argument.find('/', 1) == std::string::npos));
        if (argument.empty() || option) continue;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = argument;
        return;
    }
}

BOOL CWinApp::ProcessShellCommand(const CCommandLineInfo& info) {
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr ? TRUE : FALSE;
    // OnFileNew answers nothing, so success is read from the first template's document count, for
    // example from 0 to 1. An unchanged count still succeeds when a main window exists.
    const int before = templates_.empty() ? 0 : templates_.front()->GetDocumentCount();
    OnFileNew();
    const bool made = !templates_.empty() && templates_.front()->GetDocumentCount() > before;
    return made || m_pMainWnd != nullptr ? TRUE : FALSE;
}

CWinApp* AfxGetApp() {
    return currentApp;
}

LPCSTR AfxGetAppName() {
    return currentApp != nullptr ? currentApp->m_pszAppName : nullptr;
}

// Before an application exists, or after it is gone, the box appears without owner or caption, and
// the help id is dropped.
int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
    if (currentApp != nullptr) return currentApp->DoMessageBox(text, type, helpId);
    return ::MessageBox(nullptr, text, nullptr, type);
}
