// A folder of script files for the tests of one process, removed with the object; it can stand as the
// application's data folder, where imports are looked up.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace aitest {

class ScriptFolder {
  public:
    ScriptFolder() : folder_(NewFolder()) { std::filesystem::create_directories(folder_); }
    ~ScriptFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    // Writes the bytes as they stand (no line-end translation); answers the file's path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path;
    }
    std::string Path() const { return folder_.string(); }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  private:
    static std::filesystem::path NewFolder() {
        static std::atomic<int> next{0};
        return std::filesystem::temp_directory_path() /
               ("vx_ai_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
    }
    std::filesystem::path folder_;
};

}  // namespace aitest
