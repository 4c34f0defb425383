// Whole-file reads and replacing writes of the editor's files, and the reader's character fields.
#include "editor/model/EditorFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/files.h"

namespace editor {

// The bounds check comes first, so a length beyond the end leaves the text and the position alone
// and fails later reads too.
bool ByteReader::Chars(std::size_t count, std::string& text) {
    if (!Has(count)) return false;
    text.assign(reinterpret_cast<const char*>(data_ + position_), count);
    position_ += count;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (!Has(count)) return false;
    position_ += count;
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const std::string mapped = platform::MapPath(path);
    // A folder opens as a stream but throws on the first read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(mapped, error)) return false;
    std::ifstream file(mapped, std::ios::binary);
    if (!file) return false;
    // An empty file succeeds with no bytes.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::string WriteTemporaryFile(const std::string& path, const std::string& bytes) {
    // The temporary file sits in the target's folder, so the later rename stays on one volume. The
    // name returned is already mapped.
    const std::string temporary = platform::MapPath(path) + ".saving";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return {};
    // Output is buffered, so a full disk may only show at the flush or the close. The three
    // results are kept apart so that the close runs even after a failed write, before the file is
    // removed.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written && flushed && closed) return temporary;
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return {};
}

bool CommitTemporaryFile(const std::string& temporary, const std::string& path) {
    std::error_code error;
    // Only the target still needs mapping. The rename replaces an existing file, and the error
    // code stands in for an exception.
    std::filesystem::rename(temporary, platform::MapPath(path), error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = WriteTemporaryFile(path, bytes);
    // An empty name means nothing was written, so the commit is skipped.
    return !temporary.empty() && CommitTemporaryFile(temporary, path);
}

}  // namespace editor
