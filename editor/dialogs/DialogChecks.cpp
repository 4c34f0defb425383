// Trimmed boxes and the invalid-fields message.
#include "editor/dialogs/DialogChecks.h"

#include "editor/model/EditorTables.h"

namespace editor {

std::string TrimBox(CDialog& dialog, int id) {
    std::string text = dialog.GetDlgItemText(id);
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    dialog.SetDlgItemText(id, text);
    return text;
}

void InvalidFields::Add(CDialog& dialog, int id, const char* name) {
    list_ += name;
    list_ += ", ";
    if (CWnd* box = dialog.GetDlgItem(id)) box->SetFocus();
}

std::string InvalidFields::Message() const {
    return "The following field(s) are invalid: \n" + list_.substr(0, list_.size() - 2) + ".";
}

void Tell(CDialog& dialog, const std::string& text) {
    dialog.MessageBox(text, EditorTitle, MB_OK);
}

}  // namespace editor
