// A data folder for the game application's start-up: the image-set descriptions file with one record, the
// image-set file it names, and the installation values pointing at the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/PaletteFile.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/ScrollFixture.h"

namespace shelltest {

// One record of the descriptions file: a container of one group holding one 4 x 2 image of `fileName`.
inline std::string HeaderRecord(const std::string& container, const std::string& fileName) {
    return fixtures::FieldBytes()
        .Padded(container, 64)
        .Padded(fileName, 13)
        .Shorts({1, 1})
        .Padded("Group", 24)
        .Short(1)
        .Padded("Item", 24)
        .Shorts({4, 2, 0, 0, 0})
        .Long(8)
        .Long(0)
        .Bytes();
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
        Write(primary(), "palette.pal", fixtures::PaletteBytes());
        WriteLoadingArt();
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

    // What the loading page shows as the start begins: its font, a plain "Intro" background and the two
    // company logos (17 x 14 of colour 90, then 13 x 10 of colour 91), with the index naming them.
    void WriteLoadingArt() const {
        const std::string folder = primary() + "/";
        std::ofstream(folder + "glyphs.vxs", std::ios::binary)
            << fixtures::Container(fixtures::DialogGlyphs()).file;
        std::ofstream(folder + "intro.vxs", std::ios::binary)
            << fixtures::Container({{"Intro", {fixtures::Glyph("Background", 8, 0, 8, 77, 1)}}}).file;
        WriteLogos();
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"glyphs.vxs", "MS Sans Serif 2"},
                                    {"intro.vxs", "Dialog Bitmaps"},
                                    {"logos.vxs", "Company Logos"}});
    }
    void WriteLogos() const {
        std::ofstream(primary() + "/logos.vxs", std::ios::binary)
            << fixtures::Container({{"Kestrow", {fixtures::Glyph("Logo", 17, 0, 14, 90, 1)}},
                                    {"Dunmere", {fixtures::Glyph("Logo", 13, 0, 10, 91, 1)}}})
                   .file;
    }

    // The art of the drawn dialogs: their font (also as the chiseled title font), button art, a plain "Intro"
    // background, the slider and the spinner's arrows, with the index naming them and the `extra` containers
    // (file and name) a test writes itself.
    void WriteDialogArt(const std::vector<std::pair<std::string, std::string>>& extra = {}) const {
        const std::string folder = primary() + "/";
        fixtures::WriteDialogArtFiles(folder, {"Intro"});
        std::ofstream(folder + "slider.vxs", std::ios::binary)
            << fixtures::Container(fixtures::SliderArt()).file;
        std::vector<fixtures::ItemSketch> arrows;
        for (const char* arrow : {"Top end up", "Top end down", "Bottom end up", "Bottom end down"})
            arrows.push_back(fixtures::Glyph(arrow, 6, 0, 5, 200));
        std::ofstream(folder + "spinner.vxs", std::ios::binary)
            << fixtures::Container({{"Vertical", arrows}}).file;
        std::vector<std::pair<std::string, std::string>> index{
            {"glyphs.vxs", "MS Sans Serif 2"}, {"glyphs.vxs", "Chiseled Text"},
            {"buttons.vxs", "DialogButtons"},  {"dialogs.vxs", "Dialog Bitmaps"},
            {"slider.vxs", "Slider"},          {"spinner.vxs", "Spinner"},
            {"logos.vxs", "Company Logos"}};
        index.insert(index.end(), extra.begin(), extra.end());
        std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(index);
    }

  private:
    std::filesystem::path root;
};

}  // namespace shelltest
