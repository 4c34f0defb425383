// The standard dialogs' base: their art and their run.
#include "framework/net/TemplateDialog.h"

TemplateDialog::TemplateDialog() : Dialog("Dialog Bitmaps", "Intro") {}

int TemplateDialog::Run(const std::string& templateName, int32_t mode, HWND owner) {
    return Dialog::Run(templateName, mode, 0, owner);
}
