// TemplateDialog: the least of a resource-template dialog that the link dialogs need (runs modal or modal
// with the bus kept running, ends with a code, centres itself, sets and reads its controls).
#pragma once

#include <string>

#include "platform/display/dialogs.h"

// LATER(drawn dialog art): the dialogs draw with the system's controls until the framework's drawn dialog
// base exists; these operations keep its names so that the dialogs move onto it unchanged.
class TemplateDialog {
  public:
    enum RunMode { MODAL = 0, MODAL_WITH_BUS = 2 };

    TemplateDialog() = default;
    // Ends a running dialog first.
    virtual ~TemplateDialog();
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    // Runs the dialog of the application's template `templateName` owned by `owner` (none: the main
    // window) until it ends; answers the end code, or -1 when the dialog could not be made. MODAL runs the
    // dialog manager's loop; MODAL_WITH_BUS keeps the owner disabled and handles one window message and
    // one bus task at a time, so that bus messages reach the dialog while it is open.
    int Run(const std::string& templateName, int mode = MODAL, HWND owner = nullptr);
    // Ends the running dialog; `code` becomes the result of Run.
    void End(int code);
    bool IsActive() const { return active; }
    HWND GetHwnd() const { return window; }

    // Centres the dialog on the main window, or on the screen when there is none or it is minimised.
    void Centre();
    void EnableItem(int id, bool on);
    void SetItemText(int id, const std::string& text);
    std::string GetItemText(int id) const;

  protected:
    // Runs at the end of the dialog's initialisation.
    virtual void OnInitDialog() {}
    // Id 1 runs OnOK and ends with 1; id 2 ends with 0; other commands do nothing.
    virtual void OnCommand(int id, int notification);
    virtual void OnOK() {}
    // The dialog's procedure: WM_COMMAND goes to OnCommand; FALSE leaves a message to the dialog manager.
    virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    int RunWithBus(const std::string& templateName, HWND owner);

    HWND window = nullptr;
    bool active = false;
    bool modal = false;
    int endCode = 0;
};
