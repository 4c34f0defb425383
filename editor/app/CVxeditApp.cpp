#include "editor/app/CVxeditApp.h"

#include "editor/app/CAboutDlg.h"
#include "editor/app/InstallPath.h"
#include "editor/document/CVxeditDoc.h"
#include "editor/model/EditorTables.h"
#include "platform/core/win32/input.h"
#include "platform/display/dropfiles.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxcmn.h"

namespace {

constexpr const char* kScenarioString =
    "\nScenar\nVXLR\nScenario Files (*.scn)\n.scn\nVxedit.Document\nScenario Document";

}  // namespace

CVxeditApp::CVxeditApp(HINSTANCE resources) : CWinApp("vxedit"), resources_(resources) {
    LoadInstallPath();
}

CVxeditApp::~CVxeditApp() {
    // The windows go before the scenarios they show, and the scenarios before the frame they tell.
    if (frame_ != nullptr) frame_->DestroyChildren();
    if (scenarios_ != nullptr) scenarios_->CloseAllDocuments();
    frame_.reset();
    CVxeditView::FreeImages();
    AfxEnableDialogWindows(nullptr);
}

BOOL CVxeditApp::InitInstance() {
    AfxEnableDialogWindows(resources_);
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // The documents and views ask the frame, which exists before any of them is made.
    auto scenarios = std::make_unique<CMultiDocTemplate>(
        129, kScenarioString,
        [this]() -> std::unique_ptr<CDocument> { return std::make_unique<CVxeditDoc>(*frame_); },
        [this]() -> std::unique_ptr<CView> { return std::make_unique<CVxeditView>(frame_.get()); });
    scenarios_ = scenarios.get();
    AddDocTemplate(std::move(scenarios));
    CVxeditView::LoadImages();
    frame_ = std::make_unique<CMainFrame>(*scenarios_);
    if (!frame_->LoadFrame(resources_)) {
        frame_.reset();
        return FALSE;
    }
    m_pMainWnd = frame_.get();
    // Scenario files let go on the frame open as scenarios.
    DragAcceptFiles(frame_->m_hWnd, TRUE);
    accelerators_ = LoadAccelerators(resources_, MAKEINTRESOURCE(128));
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) return FALSE;
    // Only the new scenario of start-up is refused: after a scenario named on the command line, the first
    // New the person asks for runs as every later one does.
    CScenario::skipFirstNew = false;
    frame_->ShowDocuments();
    ShowWindow(frame_->m_hWnd, SW_SHOW);
    UpdateWindow(frame_->m_hWnd);
    return TRUE;
}

int CVxeditApp::ExitInstance() {
    CVxeditView::FreeImages();
    return CWinApp::ExitInstance();
}

int CVxeditApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
    return ShowMessageBox(prompt, type, EditorTitle);
}

int CVxeditApp::Run() {
    MSG message{};
    while (GetMessage(&message, nullptr, 0, 0)) {
        if (PreTranslateMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return ExitInstance();
}

BOOL CVxeditApp::PreTranslateMessage(MSG* message) {
    if (frame_ == nullptr || frame_->m_hWnd == nullptr || accelerators_ == nullptr) return FALSE;
    return TranslateAccelerator(frame_->m_hWnd, accelerators_, message) != 0 ? TRUE : FALSE;
}

void CVxeditApp::OnAppAbout() {
    CAboutDlg about(frame_ != nullptr ? frame_->m_hWnd : nullptr);
    about.DoModal();
}
