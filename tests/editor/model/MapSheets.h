// A scratch installation folder for map tests: InstallPath points at it while it lives, and it holds hex
// and road sheets whose every tile is one flat colour, so that a drawn pixel names the tile it came from.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/image/CDIB.h"
#include "editor/model/EditorTables.h"
#include "tools/vxeditdata/DibBytes.h"

namespace editortest {

// The colour of the hex sheet's tile (column, row) and of the road sheet's tile (row, column).
inline uint16_t HexTile(int column, int row) {
    return static_cast<uint16_t>(0x1000 + 0x100 * row + column + 1);
}
inline uint16_t RoadTile(int row, int column) {
    return static_cast<uint16_t>(0x2000 + 0x10 * row + column + 1);
}

class ScratchInstall {
  public:
    explicit ScratchInstall(bool withSheets = true)
        : folder_(std::filesystem::temp_directory_path() / ("vx_install_" + std::to_string(::getpid()))),
          previous_(InstallPath) {
        std::filesystem::create_directories(folder_ / "vxedit");
        InstallPath = folder_.string();
        if (!withSheets) return;
        Write("hexes.dib", Sheet(11, 4, [](int column, int row) { return HexTile(column, row); }));
        Write("roads.dib", Sheet(5, 5, [](int column, int row) { return RoadTile(row, column); }));
    }
    ~ScratchInstall() {
        InstallPath = previous_;
        std::filesystem::remove_all(folder_);
    }
    ScratchInstall(const ScratchInstall&) = delete;
    ScratchInstall& operator=(const ScratchInstall&) = delete;

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  private:
    template <class Colour>
    static CDIB Sheet(int columns, int rows, Colour colour) {
        CDIB sheet({43 * columns, 77 * rows}, false);
        for (int y = 0; y < 77 * rows; ++y)
            for (int x = 0; x < 43 * columns; ++x) sheet.SetPixel(x, y, colour(x / 43, y / 77));
        return sheet;
    }
    void Write(const std::string& name, const CDIB& sheet) const {
        std::ofstream(folder_ / "vxedit" / name, std::ios::binary) << vxeditdata::DibBytes(sheet);
    }

    std::filesystem::path folder_;
    std::string previous_;
};

}  // namespace editortest
