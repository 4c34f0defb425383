// Reading the framework's drawn message box in tests that answer the dialogs a program shows: its lines
// are drawn on the dialog's surface, not child windows of their own.
#pragma once

#include <string>

#include "framework/net/InformationDialogs.h"

namespace nettest {

// The message box bound to the dialog window, or null when the window shows another dialog.
inline InformationDlg* MessageBoxOf(HWND dialog) {
    return dynamic_cast<InformationDlg*>(Dialog::FromWindow(dialog));
}

// The shown row `line` (from 0) of the message box in the window; "" for any other dialog.
inline std::string ShownLine(HWND dialog, int line) {
    InformationDlg* box = MessageBoxOf(dialog);
    return box != nullptr ? box->GetItemText(static_cast<int16_t>(InformationDlg::kFirstLineControl + line))
                          : std::string();
}

// The rows of the message box in the window, its template's included; none for any other dialog.
inline int ShownRows(HWND dialog) {
    InformationDlg* box = MessageBoxOf(dialog);
    return box != nullptr ? box->ShownRows() : 0;
}

// The shown rows one after the other: a line cut into rows reads whole.
inline std::string ShownLines(HWND dialog) {
    std::string text;
    for (int line = 0; line < ShownRows(dialog); ++line) text += ShownLine(dialog, line);
    return text;
}

}  // namespace nettest
