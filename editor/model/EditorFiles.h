// The byte streams of the editor's binary files (little-endian fields, no padding) and the whole-file read
// and safe replace they travel through. Readers check every field against what remains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace editor {

// Reads fields from bytes it does not own. A read past the end fails the reader for good and leaves its
// target unchanged.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    // A little-endian field of the size of T.
    template <class T>
    requires std::is_integral_v<T>
    bool Read(T& value) {
        if (!Has(sizeof(T))) return false;
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | data_[position_ + i]);
        value = static_cast<T>(bits);
        position_ += sizeof(T);
        return true;
    }
    // `count` characters.
    bool Chars(std::size_t count, std::string& text);
    bool Skip(std::size_t count);

    std::size_t Remaining() const { return failed_ ? 0 : size_ - position_; }
    bool Failed() const { return failed_; }

  private:
    bool Has(std::size_t count) {
        if (!failed_ && size_ - position_ >= count) return true;
        failed_ = true;
        return false;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Gathers fields in memory.
class ByteWriter {
  public:
    // The low sizeof(T) bytes of the value, little-endian.
    template <class T>
    requires std::is_integral_v<T>
    void Write(T value) {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes_ += static_cast<char>(bits & 0xFF);
            bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
        }
    }
    void Chars(const std::string& text) { bytes_ += text; }

    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// The whole file (Windows-style paths accepted); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes `bytes` to a temporary file beside `path`, then puts it in the place of `path`. False, with any old
// file untouched, when a write, the close or the rename fails.
bool ReplaceFile(const std::string& path, const std::string& bytes);
// The two halves of ReplaceFile, for writes that must all succeed before any file is replaced: the name of
// the complete temporary file beside `path`, or "" (and nothing left behind) on failure; then putting it in
// the place of `path`, false (and the temporary file removed) when that fails.
std::string WriteTemporaryFile(const std::string& path, const std::string& bytes);
bool CommitTemporaryFile(const std::string& temporary, const std::string& path);

}  // namespace editor
