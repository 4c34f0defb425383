// The blocks of a saved game: each owner appends its block at the file's end and points a word of the
// shell's directory to it, and reads it back through that word.
#pragma once

#include <cstdint>
#include <string>

namespace rules {

// The largest saved game read, and the largest block written.
inline constexpr std::uintmax_t kMaxSavedGameBytes = 16 * 1024 * 1024;

// Appends `block` to the saved game at `file`, then writes where it begins into the directory word at
// `directoryWord`, so that a block cut short is never pointed to. False when the file cannot be opened or
// written, is shorter than its directory or would grow past the largest saved game.
bool AppendSaveBlock(const std::string& file, const std::string& block, uint32_t directoryWord);
// The whole saved game at `file` into `bytes` and the offset its directory word at `directoryWord` names into
// `start`; false when the file cannot be read, is larger than the largest saved game, or the word points
// into the directory or past the file's end.
bool ReadSaveFile(const std::string& file, uint32_t directoryWord, std::string& bytes, uint32_t& start);

}  // namespace rules
