// The current application and its message box.
#include "platform/mfc/afx.h"

namespace {

CWinApp* currentApp = nullptr;

}  // namespace

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) {
    currentApp = this;
}

CWinApp::~CWinApp() {
    if (currentApp == this) currentApp = nullptr;
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
    return ::MessageBox(nullptr, prompt, m_pszAppName, type);
}

CWinApp* AfxGetApp() {
    return currentApp;
}

LPCSTR AfxGetAppName() {
    return currentApp != nullptr ? currentApp->m_pszAppName : nullptr;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
    if (currentApp != nullptr) return currentApp->DoMessageBox(text, type, helpId);
    return ::MessageBox(nullptr, text, nullptr, type);
}
