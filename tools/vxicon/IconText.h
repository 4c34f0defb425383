// Icons drawn as text: one line a row, one letter a pixel from the sixteen colours' letters, '.' for a
// clear pixel; every row as long as the first, at most 256 rows of at most 256 pixels. Blank lines are
// skipped.
#pragma once

#include <string>

namespace vxicon {

// The bytes of a 16-colour icon file holding the picture, or false with `error` naming the first fault.
bool MakeIconFile(const std::string& text, std::string& icon, std::string& error);

}  // namespace vxicon
