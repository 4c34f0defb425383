// Writing and reading the package file.
#include "editor/package/PackageFile.h"

#include <algorithm>
#include <cctype>

#include "editor/model/EditorFiles.h"
#include "platform/core/files.h"

namespace editor {

namespace {

// Names Windows gives to devices in every folder, whatever the extension.
bool IsDeviceName(const std::string& name) {
    // Only the part before the first full stop counts: "nul.tar.gz" gives the stem "nul", compared
    // as "NUL", and the blank of "con .txt" is stripped below before the comparison.
    std::string stem = name.substr(0, name.find('.'));
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // of UTF-8 names can have as plain char.
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    if (std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices)) return true;
    // The length is tested first, so stem[3] exists when it is read; "COM1" matches, while "COM10"
    // and "COMA" do not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
           stem[3] <= '9';
}

// Whether two file names name one file here: as on the file systems packages unpack to, letters match
// without regard to case.
bool SameFileName(const std::string& a, const std::string& b) {
    // With both end iterators given, names of different lengths compare unequal instead of being
    // read past the shorter one's end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// The result points into the caller's vector and lasts only as long as that is unchanged. For
// "a.scn", "b.map", "A.SCN" it is the third name, the later of the pair.
const std::string* FirstRepeatedName(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (SameFileName(names[i], names[j])) return &names[i];
    return nullptr;
}

bool IsPackageFileName(const std::string& name) {
    if (!platform::IsPlainFileName(name) || IsDeviceName(name)) return false;
    if (name.find_first_of("<>\"|?*") != std::string::npos) return false;
    // Windows drops a trailing blank or full stop, which would make the name another one.
    return name.back() != ' ' && name.back() != '.';
}

std::string PackageDirectory(const std::vector<std::string>& names, const std::vector<std::uint64_t>& sizes) {
    ByteWriter out;
    out.Write(uint8_t{1});
    out.Write(uint8_t{0});
    // The count is stored less one: four files write 3, and an empty list writes -1, which the
    // reader turns back into no entries.
    out.Write(static_cast<int32_t>(names.size()) - 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The cast keeps only eight bits, so a name over 255 bytes would put a wrong length before
        // its characters; CPackage::Pack refuses such names beforehand.
        out.Write(static_cast<uint8_t>(names[i].size()));
        out.Chars(names[i]);
        out.Write(static_cast<int32_t>(sizes[i]));
    }
    return out.Bytes();
}

std::string PackageBytes(const std::vector<PackageEntry>& entries) {
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;
    for (const PackageEntry& entry : entries) {
        names.push_back(entry.name);
        sizes.push_back(entry.data->size());
    }
    std::string bytes = PackageDirectory(names, sizes);
    for (const PackageEntry& entry : entries) bytes.append(entry.data->begin(), entry.data->end());
    return bytes;
}

bool ReadPackage(const std::vector<uint8_t>& bytes, std::vector<PackedFile>& files, std::string& error) {
    // The whole package is in memory here, so its own length serves as the total that the entries
    // are checked against.
    return ReadPackageDirectory(bytes, bytes.size(), files, error);
}

bool ReadPackageDirectory(const std::vector<uint8_t>& bytes, std::uint64_t total,
                          std::vector<PackedFile>& files, std::string& error) {
    constexpr const char* kShort = "Aborting, Unexpected end of pack file.";
    // The caller's list is emptied at once and filled only at the very end, so after a failure it
    // holds no half-read entries.
    files.clear();
    ByteReader in(bytes);
    int32_t lastIndex = -1;
    if (!in.Skip(2) || !in.Read(lastIndex)) {
        error = kShort;
        return false;
    }
    // An index of 4 means five entries, the most allowed. Testing before the addition below keeps
    // lastIndex + 1 from overflowing and the vector small.
    if (lastIndex >= kMaxPackageEntries) {
        error = "Aborting, The pack file holds more than " + std::to_string(kMaxPackageEntries) + " files.";
        return false;
    }
    std::vector<PackedFile> read(static_cast<std::size_t>(std::max(lastIndex + 1, 0)));
    for (PackedFile& file : read) {
        uint8_t length = 0;
        int32_t size = 0;
        if (!in.Read(length) || !in.Chars(length, file.name) || !in.Read(size)) {
            error = kShort;
            return false;
        }
        if (!IsPackageFileName(file.name)) {
            error = "Aborting, Bad file name in pack file: " + file.name;
            return false;
        }
        if (size < 0) {
            error = "Aborting, Bad file size in pack file: " + file.name;
            return false;
        }
        file.size = static_cast<std::size_t>(size);
    }
    // Two entries of one name would land on one file, the second over the first.
    std::vector<std::string> names;
    for (const PackedFile& file : read) names.push_back(file.name);
    if (const std::string* repeated = FirstRepeatedName(names)) {
        error = "Aborting, Two files in pack file have the name: " + *repeated;
        return false;
    }
    // File data starts where the directory ended. With a directory of 19 bytes and sizes 3 and 5,
    // the offsets become 19 and 22, and total must be at least 27.
    std::uint64_t offset = bytes.size() - in.Remaining();
    for (PackedFile& file : read) {
        // Once offset is known not to exceed total, the subtraction cannot wrap below zero, so a
        // huge size is caught without adding it first.
        if (total < offset || total - offset < file.size) {
            error = kShort;
            return false;
        }
        file.offset = offset;
        offset += file.size;
    }
    files = std::move(read);
    return true;
}

}  // namespace editor
