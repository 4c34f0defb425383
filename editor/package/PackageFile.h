// The scenario package file (.psf) that carries a scenario with its map and AI scripts to another player:
// bytes 1 and 0, the last entry index (signed 32), then per entry a name (8-bit length, characters) and a
// size (signed 32), then each entry's bytes in entry order. Packages come from other people: a reader keeps
// only plain file names, at most five entries, and sizes the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr int kMaxPackageEntries = 5;

// A file name a package may carry and unpack: a plain name that stays in the folder it is written to
// (no separators, drive, "." or "..", control or reserved characters) and no device name ("CON", "NUL.scn").
bool IsPackageFileName(const std::string& name);

// The first name that names the same file as one before it (letters match without regard to case, as on
// the file systems packages unpack to), or null when every name is its own.
const std::string* FirstRepeatedName(const std::vector<std::string>& names);

struct PackageEntry {
    std::string name;
    const std::vector<uint8_t>* data;
};

// The package of these entries (names must be package file names of at most 255 bytes).
std::string PackageBytes(const std::vector<PackageEntry>& entries);

// One entry of a package read back: its name and where its bytes lie in the package.
struct PackedFile {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Reads the directory of a package, checking every name, size and count against the bytes, and that no two
// entries name the same file. On a damaged package answers false with the message for the user; bytes past
// the last entry are ignored, and a negative last index means no entries.
bool ReadPackage(const std::vector<uint8_t>& bytes, std::vector<PackedFile>& files, std::string& error);

}  // namespace editor
