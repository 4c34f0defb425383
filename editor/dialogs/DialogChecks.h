// What the editor's dialogs share when they check their fields: trimmed boxes and the message that
// lists the invalid ones.
#pragma once

#include <limits>
#include <optional>
#include <string>

#include "platform/mfc/afxwin.h"

namespace editor {

// The whole number the text holds (blanks around it allowed), a number past [minimum, maximum] taken as
// the nearer end; nothing when the text holds anything else.
std::optional<long long> WholeNumber(const std::string& text, long long minimum, long long maximum);

// Exchanges a number box with the member. Taking, any whole number is taken, one past what the member holds
// as the nearer end of its range, so that the field's own check judges it and names the field's range; a box
// that holds no whole number tells "Please enter an integer." and fails the exchange.
void ExchangeNumber(CDataExchange* exchange, int id, long long& value, long long minimum, long long maximum);
template <class Number>
void DDX_Number(CDataExchange* exchange, int id, Number& value) {
    static_assert(sizeof(Number) <= 4, "a member of at most 32 bits");
    long long wide = value;
    ExchangeNumber(exchange, id, wide, std::numeric_limits<Number>::min(),
                   std::numeric_limits<Number>::max());
    value = static_cast<Number>(wide);
}

// Exchanges a box showing a file name with the member, which holds it as the system names files (UTF-8):
// the box shows it in the windows' page, and taking converts what was typed back. A name the box still
// shows as given is kept whole, letters the page lacks included.
void DDX_FileName(CDataExchange* exchange, int id, std::string& path);

// The box's text trimmed of leading and trailing blanks, written back into the box.
std::string TrimBox(CDialog& dialog, int id);

// Collects the names of invalid fields, each ended by ", " as the message wants them.
class InvalidFields {
  public:
    // Adds the field's name and puts the focus on its box.
    void Add(CDialog& dialog, int id, const char* name);
    bool Empty() const { return list_.empty(); }
    // "The following field(s) are invalid: \n" with the names separated by ", " and a final ".".
    std::string Message() const;

  private:
    std::string list_;
};

// The editor's own message box: caption "VXLR vxedit", an OK button.
void Tell(CDialog& dialog, const std::string& text);

}  // namespace editor
