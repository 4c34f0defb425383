// Windows-style paths on this system: mapping them to real paths, and checking the plain file names
// that data may name. The file functions of win32.h map every path they are given this way.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Backslashes become '/', a drive prefix ("C:", "d:") is dropped and the rest taken from the root, and
// each part that does not exist as spelled is matched without regard to case within its folder (the
// first match in name order). Parts that match nothing are kept as given.
std::string MapPath(const std::string& windowsPath);

// True for a name that stays inside the folder it is looked up in: not empty, no separators ('/', '\'),
// no drive (':'), not "." or "..", no control characters.
bool IsPlainFileName(const std::string& name);

// The system calls the file functions of win32.h have made in this process (opening, reading, closing).
uint64_t FileSystemCalls();

}  // namespace platform
