// Reading and replacing whole files.
#include "tools/common/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tools {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // In blocks: a file of the music runs to a hundred megabytes.
    bytes.clear();
    char block[1 << 16];
    // A short last read fails, yet gcount still holds its bytes: 70000 bytes arrive as 65536, then
    // 4464, then 0, which ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    // Reaching the end also sets the fail bit, so only bad() tells a read error.
    return !in.bad();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a failed last write shows in the check below, before the
        // rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (failed) std::remove(temporary.c_str());
    return !failed;
}

}  // namespace tools
