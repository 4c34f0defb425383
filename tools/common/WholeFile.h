// Whole files for the data tools: read at once, and written beside the target and then put in its place,
// so that a failed run never leaves half a file where the build looks for one.
#pragma once

#include <string>

namespace tools {

bool ReadWholeFile(const std::string& path, std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace tools
