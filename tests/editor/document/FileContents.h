// The bytes of a file the editor wrote, for the document tests to compare.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace editortest {

// The whole file at `path`, or "" when it cannot be read.
inline std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace editortest
