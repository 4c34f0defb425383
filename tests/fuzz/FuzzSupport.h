// What the fuzz targets share: a platform of their own with message boxes answered as a program without a
// display answers them, the input as a byte buffer or as a file, and the stop for a broken law.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/bus/SuperString.h"
#include "platform/core/backend.h"
#include "platform/core/testing.h"

namespace fuzz {

// Stops the run with `what` when `law` does not hold: libFuzzer keeps the input that broke it.
inline void Require(bool law, const char* what) {
    if (law) return;
    std::fprintf(stderr, "broken law: %s\n", what);
    std::abort();
}

// A fresh platform (memory registry, driven clock) for the whole run, made at the first call. Every message
// box takes the answer that goes on; the failure reports among them are counted and shown.
class Platform {
  public:
    Platform() {
        platform::SetMessageBoxPolicy(
            [this](HWND, const std::string& text, const std::string& caption, UINT flags) {
                // The failure box by its caption and its stop icon: a box whose caption comes from a file
                // (the help viewer's, titled as the help) may start alike.
                if (caption.starts_with("Failure in") && (flags & 0xF0u) == MB_ICONSTOP) {
                    ++failureReports;
                    std::fprintf(stderr, "failure report: %s %s\n", caption.c_str(), text.c_str());
                }
                return platform::SafeMessageBoxAnswer(flags);
            });
    }

    platform::TestPlatform testPlatform;
    int failureReports = 0;
};

inline Platform& Sandbox() {
    static Platform* sandbox = new Platform;
    return *sandbox;
}

// Requires that no failure report is raised while it lives: a reader refuses bad bytes with its own error,
// never as a broken invariant.
class NoFailureReports {
  public:
    explicit NoFailureReports(const char* law) : law_(law), before_(Sandbox().failureReports) {}
    ~NoFailureReports() { Require(Sandbox().failureReports == before_, law_); }
    NoFailureReports(const NoFailureReports&) = delete;
    NoFailureReports& operator=(const NoFailureReports&) = delete;

  private:
    const char* law_;
    int before_;
};

inline void Fill(SuperString& stream, const uint8_t* data, size_t size) {
    if (size > 0) stream.Append(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
}

// A file of this process's own scratch folder that takes each input in turn.
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / ("vx_fuzz_" + std::to_string(::getpid()))),
          path_((folder_ / name).string()) {
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's content; answers its path.
    const std::string& Write(const uint8_t* data, size_t size) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path_;
    }
    const std::string& Path() const { return path_; }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace fuzz
