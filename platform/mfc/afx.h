// The root of the editor's object classes and the application's message box, in the shape the editor's
// classes rely on. The game never links this part of the platform.
#pragma once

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

// The program's application object: its name is the caption of the application's message boxes.
class CWinApp {
  public:
    // Becomes the current application until it is destroyed.
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Shows `prompt` in a message box of `type` captioned with the application's name; answers the button.
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT promptId);

    LPCSTR m_pszAppName;
};

// The current application, or null.
CWinApp* AfxGetApp();
// The current application's name, or null without one.
LPCSTR AfxGetAppName();

// The application's message box: the current application shows it, or a plain box when there is none.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
