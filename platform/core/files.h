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

// What a file's status says of its contents: its size and the time it was last written (nanoseconds). Two
// stamps of one path differ once the file has been written again; a file that cannot be read has none.
struct FileStamp {
    uint64_t size = 0;
    int64_t writtenNs = -1;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& windowsPath);

// The system calls the file functions of win32.h have made in this process (opening, reading, closing).
uint64_t FileSystemCalls();

}  // namespace platform
