// TemplateDialog: the base of the framework's small standard dialogs (the message box, the one-line text
// dialog and the list choice): a drawn dialog on the "Intro" art of "Dialog Bitmaps", run by the names
// its callers use (modal, or modal with the bus kept running).
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Dialog.h"

class TemplateDialog : public Dialog {
  public:
    static constexpr int32_t MODAL = kModal;
    // The owner is disabled and one window message and one bus task are handled at a time, so that bus
    // messages reach the dialog while it is open.
    static constexpr int32_t MODAL_WITH_BUS = kModelessLoop;

    TemplateDialog();

    // Runs the dialog of the application's template `templateName` owned by `owner` (none: the main
    // window) until it ends; answers the end code, or kNotRun when the dialog could not be made.
    int Run(const std::string& templateName, int32_t mode = MODAL, HWND owner = nullptr);
};
