// The wave files the game plays: RIFF files of 16-bit PCM whose format sits at byte 20 and whose samples
// start at byte 194 (a padding chunk fills the bytes between), so that a reader that walks the chunks and
// one that takes those fixed places find the same sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxsound {

constexpr std::size_t kFormatOffset = 20;
constexpr std::size_t kSamplesOffset = 194;

// The file's bytes for interleaved samples in -1 … 1 (rounded, and held to the 16-bit range).
std::string MakeWaveFile(const std::vector<float>& samples, int channels, int rate);

// The samples (-1 … 1, interleaved), channels and rate of a file in that layout; false for bytes that are no
// 16-bit wave of one or two channels.
bool ReadWaveFile(const std::string& bytes, std::vector<float>& samples, int& channels, int& rate);

}  // namespace vxsound
