// Fuzz target: a scenario package read back, as packages arrive from other people. A package read whole
// names only plain files inside the folder, at most five, whose bytes all lie inside the package, and
// packing them again gives a package that reads back to the same files. Its directory read from the
// package's first bytes alone, as unpacking reads it, gives the same answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/package/PackageFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFailureReports noReports("a damaged package is refused, never a broken invariant");
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<editor::PackedFile> files;
    std::string error;
    const bool read = editor::ReadPackage(bytes, files, error);
    {
        const std::vector<uint8_t> head(
            bytes.begin(),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, editor::kMaxPackageDirectory)));
        std::vector<editor::PackedFile> fromHead;
        std::string headError;
        fuzz::Require(editor::ReadPackageDirectory(head, size, fromHead, headError) == read &&
                          headError == (read ? std::string() : error) && fromHead.size() == files.size(),
                      "the directory reads the same from the package's first bytes");
        for (std::size_t i = 0; i < files.size(); ++i)
            fuzz::Require(fromHead[i].name == files[i].name && fromHead[i].offset == files[i].offset &&
                              fromHead[i].size == files[i].size,
                          "the same entries from the first bytes");
    }
    if (!read) {
        fuzz::Require(files.empty() && !error.empty(), "a refused package gives no file and a message");
        return 0;
    }
    fuzz::Require(files.size() <= editor::kMaxPackageEntries, "at most five files");
    std::vector<std::vector<uint8_t>> contents;
    for (const editor::PackedFile& file : files) {
        fuzz::Require(editor::IsPackageFileName(file.name), "only plain names");
        fuzz::Require(file.offset <= size && size - file.offset >= file.size, "bytes inside the package");
        contents.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(file.offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(file.offset + file.size));
    }
    std::vector<editor::PackageEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) entries.push_back({files[i].name, &contents[i]});
    const std::string again = editor::PackageBytes(entries);
    std::vector<editor::PackedFile> reread;
    fuzz::Require(editor::ReadPackage(std::vector<uint8_t>(again.begin(), again.end()), reread, error),
                  "what is packed reads back");
    fuzz::Require(reread.size() == files.size(), "the same files");
    for (std::size_t i = 0; i < reread.size(); ++i)
        fuzz::Require(reread[i].name == files[i].name && reread[i].size == files[i].size,
                      "the same names and sizes");
    return 0;
}
