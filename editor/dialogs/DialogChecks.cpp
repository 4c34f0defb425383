// Trimmed boxes and the invalid-fields message.
#include "editor/dialogs/DialogChecks.h"

#include <algorithm>
#include <cctype>

#include "editor/model/EditorTables.h"
#include "platform/core/codepage.h"
#include "platform/mfc/display/afxcmn.h"

namespace editor {

// Spaces and tabs around the number are ignored. An empty text, a lone sign or any other character
// gives nullopt, while a number outside the range is pulled to its nearer end: "250" with 0 to 100
// gives 100.
std::optional<long long> WholeNumber(const std::string& text, long long minimum, long long maximum) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    std::size_t at = first;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') ++at;
    if (at > last) return std::nullopt;
    // Digits past the range add nothing: the value stays one past its end.
    long long value = 0;
    for (; at <= last; ++at) {
        // Runs for every digit, even once the value has stopped growing, so a stray letter late in
        // a long number is still refused. The cast keeps negative chars out of isdigit, where they
        // are undefined.
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
        if (value <= maximum - minimum) value = value * 10 + (text[at] - '0');
    }
    return std::clamp(negative ? -value : value, minimum, maximum);
}

// When saving, value changes only if the box parses; otherwise the user is told and the exchange
// fails with value as it was.
void ExchangeNumber(CDataExchange* exchange, int id, long long& value, long long minimum, long long maximum) {
    std::string text = std::to_string(value);
    DDX_Text(exchange, id, text);
    if (!exchange->m_bSaveAndValidate || exchange->Failed()) return;
    if (const std::optional<long long> taken = WholeNumber(text, minimum, maximum)) {
        value = *taken;
        return;
    }
    AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
    exchange->Fail();
}

void DDX_FileName(CDataExchange* exchange, int id, std::string& path) {
    const std::string given = platform::PageFromUtf8(path);
    std::string shown = given;
    DDX_Text(exchange, id, shown);
    // An untouched box leaves path alone, since characters the code page lacks would not survive
    // the trip back to UTF-8.
    if (exchange->m_bSaveAndValidate && shown != given) path = platform::Utf8FromPage(shown);
}

std::string TrimBox(CDialog& dialog, int id) {
    std::string text = dialog.GetDlgItemText(id);
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    // A blank box needs its own case, because substr throws when started at npos.
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    dialog.SetDlgItemText(id, text);
    return text;
}

void InvalidFields::Add(CDialog& dialog, int id, const char* name) {
    list_ += name;
    list_ += ", ";
    // Every call moves the focus, so the field added last ends up with it.
    if (CWnd* box = dialog.GetDlgItem(id)) box->SetFocus();
}

std::string InvalidFields::Message() const {
    // Cuts the final separator: "Name, Size, " becomes "Name, Size.".
    return "The following field(s) are invalid: \n" + list_.substr(0, list_.size() - 2) + ".";
}

void Tell(CDialog& dialog, const std::string& text) {
    dialog.MessageBox(text, EditorTitle, MB_OK);
}

}  // namespace editor
