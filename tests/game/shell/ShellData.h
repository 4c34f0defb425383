// A data folder for the game application's start-up: the image-set descriptions file with one record, the
// image-set file it names, and the installation values pointing at the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "platform/core/testing.h"
#include "tests/fixtures/TestApp.h"

namespace shelltest {

// One record of the descriptions file: a container of one group holding one 4 x 2 image of `fileName`.
inline std::string HeaderRecord(const std::string& container, const std::string& fileName) {
    std::string bytes;
    auto fixed = [&](const std::string& text, size_t size) {
        std::string field = text.substr(0, size);
        field.resize(size, '\0');
        bytes += field;
    };
    auto u16 = [&](uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xFFFF));
        u16(static_cast<uint16_t>(v >> 16));
    };
    fixed(container, 64);
    fixed(fileName, 13);
    u16(1);
    u16(1);
    fixed("Group", 24);
    u16(1);
    fixed("Item", 24);
    u16(4);
    u16(2);
    u16(0);
    u16(0);
    u16(0);
    u32(8);
    u32(0);
    return bytes;
}

class DataFolder {
  public:
    DataFolder() : root(std::filesystem::temp_directory_path() / ("vxshell-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(primary());
        std::filesystem::create_directories(root / "disc");
        ClearMessageRegistry();
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", primary());
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
        fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", "disc");
    }
    ~DataFolder() { std::filesystem::remove_all(root); }

    std::string primary() const { return (root / "vxlr").string(); }
    std::string disc() const { return (root / "disc").string(); }
    void Write(const std::string& folder, const std::string& name, const std::string& bytes) const {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    // The usual start: one container whose file lies in the primary folder.
    void WriteStandard() const {
        Write(primary(), "tesselfile.hed", HeaderRecord("Dialog Bitmaps", "dialogs.vxs"));
        Write(primary(), "dialogs.vxs", std::string(16, '\0'));
    }

  private:
    std::filesystem::path root;
};

}  // namespace shelltest
