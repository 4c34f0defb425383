// vxeditdata: makes the editor's data folder: the two unit template files from the unit table, the hex
// and road sheets, the view's sprites and the unit editor's artwork; or the map painter's pictures that
// the editor's resources take in.
//   vxeditdata <unit table> <output folder>
//   vxeditdata --pictures <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "editor/model/CUnitList.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/PainterPictures.h"
#include "tools/vxeditdata/Sheets.h"
#include "tools/vxeditdata/UnitTable.h"
#include "tools/vxeditdata/ViewSheets.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    if (editor::ReplaceFile(path, bytes)) return true;
    std::fprintf(stderr, "vxeditdata: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: vxeditdata <unit table> <output folder>\n"
                     "       vxeditdata --pictures <output folder>\n");
        return 2;
    }
    if (std::string(argv[1]) == "--pictures") {
        bool written = true;
        for (int picture = 0; written && picture < 4; ++picture)
            written = WriteFile(std::string(argv[2]) + "/" + vxeditdata::kPainterPictureFiles[picture],
                                vxeditdata::PainterPictureBytes(picture));
        written = written &&
                  WriteFile(std::string(argv[2]) + "/" + vxeditdata::kHexPictureFile,
                            vxeditdata::HexPictureBytes()) &&
                  WriteFile(std::string(argv[2]) + "/" + vxeditdata::kNorthArrowFile,
                            vxeditdata::NorthArrowBytes());
        return written ? 0 : 1;
    }
    const std::string table = argv[1], folder = argv[2];
    std::ifstream in(table);
    if (!in) {
        std::fprintf(stderr, "vxeditdata: cannot read %s\n", table.c_str());
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::unique_ptr<CBaseUnit>> units;
    std::string error;
    if (!vxeditdata::ReadUnitTable(text, units, error)) {
        std::fprintf(stderr, "%s: %s\n", table.c_str(), error.c_str());
        return 1;
    }

    // The master and the main templates start alike; each links to its twin through its template id. The
    // files of an earlier run go first, or the list would load them.
    const std::string master = folder + "/OriginalUnits.unt", mainFile = folder + "/MainUnits.unt";
    std::error_code ignored;
    std::filesystem::remove(master, ignored);
    std::filesystem::remove(mainFile, ignored);
    CUnitList list;
    list.SetFilesAndLoad(master, mainFile);
    for (const auto& unit : units) {
        CBaseUnit* master = editor::MakeUnit(unit->unitType);
        master->CopyFrom(*unit);
        list.GetMasterTemplates().AddTail(master);
        CBaseUnit* main = editor::MakeUnit(unit->unitType);
        main->CopyFrom(*unit);
        list.AddMainTemplate(main);
    }
    if (!list.SaveMasterUnits() || !list.SaveMainUnits()) {
        std::fprintf(stderr, "vxeditdata: cannot write the template files in %s\n", folder.c_str());
        return 1;
    }
    bool sheets = WriteFile(folder + "/hexes.dib", vxeditdata::DibBytes(vxeditdata::DrawHexSheet())) &&
                  WriteFile(folder + "/roads.dib", vxeditdata::DibBytes(vxeditdata::DrawRoadSheet())) &&
                  WriteFile(folder + "/outline.dib", vxeditdata::DibBytes(vxeditdata::DrawOutline())) &&
                  WriteFile(folder + "/nation.dib", vxeditdata::DibBytes(vxeditdata::DrawNationSheet())) &&
                  WriteFile(folder + "/units.dib", vxeditdata::DibBytes(vxeditdata::DrawUnitSheet()));
    for (int direction = 1; sheets && direction <= 8; ++direction)
        if (const char* file = vxeditdata::FacingFile(direction))
            sheets = WriteFile(folder + "/" + file, vxeditdata::DibBytes(vxeditdata::DrawFacing(direction)));
    for (int artwork = 0; sheets && artwork < editor::kArtworkCount; ++artwork)
        sheets = WriteFile(folder + "/" + ArtworkFiles[artwork],
                           vxeditdata::DibBytes(vxeditdata::DrawArtwork(ArtworkNames[artwork])));
    return sheets ? 0 : 1;
}
