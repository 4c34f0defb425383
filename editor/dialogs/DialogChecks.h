// What the editor's dialogs share when they check their fields: trimmed boxes and the message that
// lists the invalid ones.
#pragma once

#include <string>

#include "platform/mfc/afxwin.h"

namespace editor {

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
