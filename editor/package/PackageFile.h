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
// The most bytes a package's directory takes: its header and five names of 255 bytes with their sizes.
inline constexpr std::size_t kMaxPackageDirectory = 2 + 4 + kMaxPackageEntries * (1 + 255 + 4);
// The largest file an entry's size can tell.
inline constexpr std::uint64_t kMaxPackedFileSize = 0x7FFFFFFF;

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
// The directory of a package whose files have these names and sizes (at most kMaxPackedFileSize each), in
// entry order; each file's bytes follow it in the same order.
std::string PackageDirectory(const std::vector<std::string>& names, const std::vector<std::uint64_t>& sizes);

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
// The same for a package of `total` bytes of which `head` holds the first (at least kMaxPackageDirectory
// of them, or all): the directory is read from `head`, and the files' bytes must lie within `total`.
bool ReadPackageDirectory(const std::vector<uint8_t>& head, std::uint64_t total,
                          std::vector<PackedFile>& files, std::string& error);

}  // namespace editor
