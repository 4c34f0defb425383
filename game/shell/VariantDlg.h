// VariantDlg: chooses among a scenario's variants (the ".var" files of the scenario folder that name it), or,
// opened for a scenario outside the table, among the scenario files the table does not name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"

class VariantDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "VariantDlg";
    static constexpr int16_t kList = 101;
    static constexpr int16_t kDetails = 10;
    static constexpr uint32_t kStandardText = 47;
    // The scenario index of a scenario outside the table.
    static constexpr int16_t kOutsideTable = 9;

    // A variant file: the scenario index it varies, its scenario file and its title.
    struct Variant {
        int32_t scenarioIndex = 0;
        std::string fileName;
        std::string title;
    };

    // For the scenario of `scenarioIndex` (0 to 9), with the files of `folder`.
    VariantDlg(int16_t scenarioIndex, const std::string& folder);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;

    // After OK: the chosen scenario file, without folder.
    const std::string& ChosenFile() const { return chosen; }

    // A variant file: i32 scenario index (0 to 9), the file name (16-bit length), 4 bytes, the title (16-bit
    // length); false for a file that cannot be read whole, an index out of range or a name that is no plain
    // file name.
    static bool ReadVariant(const std::string& path, Variant& variant);

  private:
    // The file of the selected line: the lines follow the file names from `firstLine` on.
    void Choose();

    int16_t scenarioIndex;
    std::string folder;
    std::string chosen;
    std::vector<std::string> fileNames;
    // The scenario table's names at the start of the file names, and the count after the variants.
    int16_t tableCount = 10;
    int16_t variantEnd = 0;
    size_t firstLine = 0;
};
