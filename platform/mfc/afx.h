// The root of the editor's object classes and the application's message box, in the shape the editor's
// classes rely on. The game never links this part of the platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/win32.h"

// Base of the editor's model objects. Objects are not copied through the base: a class that can be copied
// says so itself and constructs a fresh base.
class CObject {
  public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

  protected:
    CObject() = default;
};

class CDocTemplate;
class CDocument;
class CWnd;

// What the program's command line asks: a new document, or the document of a file.
class CCommandLineInfo {
  public:
    enum { FileNew, FileOpen } m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// The program's application object: its name is the caption of the application's message boxes and names
// its per-user settings. It holds the document templates, the main window and the recent-file list.
class CWinApp {
  public:
    // Becomes the current application until it is destroyed.
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up: TRUE when the program may run.
    virtual BOOL InitInstance() { return TRUE; }
    // Shut-down: closes every document and saves the recent-file list; answers the exit code, 0.
    virtual int ExitInstance();

    // Shows `prompt` in a message box of `type` captioned with the application's name; answers the button.
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT promptId);
    // The box DoMessageBox shows, captioned `caption`: for an application that captions its boxes with a
    // title other than its name.
    int ShowMessageBox(LPCSTR prompt, UINT type, LPCSTR caption) const;

    // The per-user settings then live under HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(LPCSTR key);
    // Loads the recent-file list, which then keeps up to `maxRecentFiles` entries (at most 16).
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    // Puts `path` first in the recent-file list, once (letters compared without regard to case).
    virtual void AddToRecentFileList(LPCSTR path);
    int GetRecentFileCount() const { return static_cast<int>(recentFiles_.size()); }
    // Most recent first; "" outside the list.
    std::string GetRecentFile(int index) const;
    // Takes entry `index` out of the list (a file that would not open); nothing outside the list.
    void RemoveRecentFile(int index);

    // The application owns its templates; the first one makes new documents.
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocTemplate* GetDocTemplate(int index) const;
    // File New: a new document of the first template.
    void OnFileNew();
    // The document of that file: the open one of that path, or one opened by the first template. Null when
    // it cannot be opened.
    virtual CDocument* OpenDocumentFile(LPCSTR path);

    // Reads m_arguments: the first argument that is no option ("-x", or "/x" with no further '/') names a
    // file to open.
    void ParseCommandLine(CCommandLineInfo& info) const;
    // Carries out the command line; FALSE when it failed. A new document refused does not fail while the
    // main window exists.
    BOOL ProcessShellCommand(const CCommandLineInfo& info);

    LPCSTR m_pszAppName;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    // The program's arguments after its own name.
    std::vector<std::string> m_arguments;
    CWnd* m_pMainWnd = nullptr;

  private:
    // The key of the recent-file list, opened for `access`, or null.
    HKEY OpenRecentFileKey(REGSAM access) const;
    void SaveRecentFileList() const;

    std::vector<std::unique_ptr<CDocTemplate>> templates_;
    std::vector<std::string> recentFiles_;
    std::size_t maxRecentFiles_ = 0;
};

// The current application, or null.
CWinApp* AfxGetApp();
// The current application's name, or null without one.
LPCSTR AfxGetAppName();

// The application's message box: the current application shows it, or a plain box when there is none.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
