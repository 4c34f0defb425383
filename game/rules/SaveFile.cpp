/*
 * Adds a block to the end of an existing saved game and later finds it again through a 4-byte
 * directory word near the file's start. Writing puts the block down before its offset, and reading
 * checks that offset before handing anything back.
 */
#include "game/rules/SaveFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"

namespace rules {

bool AppendSaveBlock(const std::string& file, const std::string& block, uint32_t directoryWord) {
    // Opening for both reading and writing keeps the existing contents and fails when there is no
    // file.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!out) {
        return false;
    }
    out.seekp(0, std::ios::end);
    const std::streamoff start = out.tellp();
    // With the word at 8, the file must already hold 12 bytes; a failed tellp gives -1 and is
    // refused here too.
    if (start < static_cast<std::streamoff>(directoryWord) + 4 ||
        static_cast<std::uintmax_t>(start) > kMaxSavedGameBytes - block.size()) {
        return false;
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    SuperString word;
    WriteUnsignedInt(word, static_cast<uint32_t>(start));
    const std::string wordBytes = word.Bytes();
    // If the block's write failed, the stream stays failed, so this seek and the write after it do
    // nothing and the old word remains.
    out.seekp(directoryWord);
    out.write(wordBytes.data(), static_cast<std::streamsize>(wordBytes.size()));
    out.flush();
    return out.good();
}

bool ReadSaveFile(const std::string& file, uint32_t directoryWord, std::string& bytes, uint32_t& start) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in || size > kMaxSavedGameBytes) {
        return false;
    }
    std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SuperString stream(static_cast<int32_t>(read.size()) + 1);
    uint32_t word = 0;
    if (!stream.Append(read.data(), static_cast<int32_t>(read.size()))) {
        return false;
    }
    stream.SetReadPosition(static_cast<int32_t>(directoryWord));
    ReadUnsignedInt(stream, word);
    // An offset equal to the file's size passes, leaving the caller nothing to read there.
    if (stream.Failed() || word < directoryWord + 4 || word > read.size()) {
        return false;
    }
    // The outputs are set only after every check, so a refusal leaves them as they were.
    bytes = std::move(read);
    start = word;
    return true;
}

}  // namespace rules
