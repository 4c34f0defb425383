// The message dialog with its line cutting, and the one-line text dialog.
#include "framework/net/InformationDialogs.h"

InformationDlg::InformationDlg(const std::string& text, int showCancel)
    : lines{text}, showCancel(static_cast<int16_t>(showCancel)) {}

InformationDlg::InformationDlg(const std::string& caption, const std::string& text, int showCancel)
    : lines(CutLines(text)), showCancel(static_cast<int16_t>(showCancel)), caption(caption) {}

std::vector<std::string> InformationDlg::CutLines(const std::string& text) {
    std::vector<std::string> cut;
    std::string rest = text;
    while (rest.size() > kLineLength) {
        const std::size_t blank = rest.find_last_of(' ', kLineLength);
        // A blank at the very start gives no line: the word after it is cut instead.
        const std::size_t at = blank == std::string::npos || blank == 0 ? kLineLength : blank;
        cut.push_back(rest.substr(0, at));
        rest.erase(0, at);
    }
    cut.push_back(rest);
    return cut;
}

void InformationDlg::AddLine(const std::string& text) {
    lines.push_back(text);
    const std::size_t index = lines.size() - 1;
    if (IsActive() && index < kShownLines) SetItemText(static_cast<int16_t>(kFirstLineControl + index), text);
}

void InformationDlg::OnInitDialog() {
    Centre();
    if (!showCancel) ShowWindow(GetDlgItem(GetHwnd(), IDCANCEL), SW_HIDE);
    if (!caption.empty()) SetWindowText(GetHwnd(), caption.c_str());
    for (std::size_t i = 0; i < kShownLines && i < lines.size(); ++i)
        SetItemText(static_cast<int16_t>(kFirstLineControl + i), lines[i]);
}

GetStringDialog::GetStringDialog(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText)
    : prompt(prompt), caption(caption), defaultText(defaultText) {}

void GetStringDialog::OnInitDialog() {
    Centre();
    EnableItem(IDOK, 0);
    SetWindowText(GetHwnd(), caption.c_str());
    SetItemText(kPromptControl, prompt);
    SetItemText(kEditControl, defaultText);
    // Setting the text sends no update notice; a default text can be confirmed as it stands.
    EnableItem(IDOK, defaultText.empty() ? 0 : 1);
}

void GetStringDialog::OnCommand(int16_t id, int16_t notification) {
    if (id == IDOK) {
        result = GetItemText(kEditControl);
        End(1);
    } else if (id == IDCANCEL) {
        result = defaultText;
        End(0);
    } else if (id == kEditControl && notification == kUpdateNotice) {
        EnableItem(IDOK, GetItemText(kEditControl).empty() ? 0 : 1);
    }
}
