// The editor application: the scenario template, the view's images, the main frame, the command line, and
// the message loop that runs until the frame is closed.
#pragma once

#include <memory>

#include "editor/app/CMainFrame.h"
#include "platform/mfc/afxdoc.h"

class CVxeditApp : public CWinApp {
  public:
    // Reads the installation folder.
    explicit CVxeditApp(HINSTANCE resources);
    ~CVxeditApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The platform's boxes (a question before a modified scenario closes, a field refused) are captioned
    // as the editor's own, with its title; the application's name still names its settings.
    int DoMessageBox(LPCSTR prompt, UINT type, UINT promptId) override;
    // The messages of the program until WM_QUIT; answers ExitInstance's code.
    int Run();
    // A key of the accelerator table becomes its command for the main frame: TRUE when the message was
    // taken so.
    BOOL PreTranslateMessage(MSG* message);
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return frame_.get(); }

  private:
    HINSTANCE resources_;
    CDocTemplate* scenarios_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::unique_ptr<CMainFrame> frame_;
};
