// The variant chooser: the variants of a scenario of the table, or the scenario files outside the table.
#include "game/shell/VariantDlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/rules/UnitTypeTable.h"
#include "game/shell/DialogText.h"
#include "game/shell/ScenarioDlg.h"
#include "platform/core/files.h"
#include "platform/display/controls.h"

namespace {

// Offers a list of scenario files and turns the selected line back into a file name. Filling the
// dialog builds `fileNames` and the list box in step, so that line n stands for the entry at
// `firstLine` + n; OK relies on this to find the choice. The entries before `firstLine` are never
// shown. When there is nothing to choose between, the dialog ends itself while it is being set up.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

VariantDlg::VariantDlg(int16_t scenarioIndex, const std::string& folder)
    : Dialog("Dialog Bitmaps", "Intro"), scenarioIndex(scenarioIndex), folder(folder) {}

// Reads into a local record and copies it out only at the end, so `variant` is unchanged when the
// result is false.
bool VariantDlg::ReadVariant(const std::string& path, Variant& variant) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const auto number = [&in](int bytes) {
        uint32_t value = 0;
        // The lowest byte comes first: the bytes 2 and 1 give 2 + 256 = 258. Past the end of the
        // file the bytes are meaningless, which the stream checks below catch.
        for (int b = 0; b < bytes; ++b)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(in.get())) << (8 * b);
        return value;
    };
    const auto text = [&]() {
        std::string value(number(2), '\0');
        in.read(value.data(), static_cast<std::streamsize>(value.size()));
        return value;
    };
    Variant read;
    read.scenarioIndex = static_cast<int32_t>(number(4));
    if (!in || read.scenarioIndex < 0 || read.scenarioIndex > kOutsideTable) return false;
    read.fileName = text();
    in.ignore(4);
    read.title = text();
    if (!in || !platform::IsPlainFileName(read.fileName)) return false;
    variant = read;
    return true;
}

void VariantDlg::OnInitDialog() {
    Centre();
    HWND list = GetDlgItem(GetHwnd(), kList);
    const auto addLine = [list](const std::string& line) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    };
    const bool outside = scenarioIndex == kOutsideTable;
    fileNames.clear();
    for (const rules::ScenarioTableRow& row : rules::kScenarioTable) fileNames.emplace_back(row.file);
    tableCount = static_cast<int16_t>(fileNames.size());
    if (!outside) {
        // The scenario's own file is added a second time, after the table's names, to pair with
        // the "Standard" line.
        fileNames.emplace_back(rules::kScenarioTable[static_cast<size_t>(scenarioIndex)].file);
        addLine(shell::LoadText(kStandardText));
    }
    bool variantFound = false;
    for (const std::string& name : ScenarioDlg::ListFiles(folder, ".var")) {
        Variant variant;
        if (!ReadVariant((std::filesystem::path(folder) / name).string(), variant)) continue;
        // Outside the table every readable variant is kept whatever its index, so that its
        // scenario file is left out of the list below.
        if (!outside && variant.scenarioIndex != scenarioIndex) continue;
        fileNames.push_back(variant.fileName);
        variantFound = true;
        if (!outside) addLine(variant.title);
    }
    variantEnd = static_cast<int16_t>(fileNames.size());
    // Outside the table the lines are the scenario files after the variants; else "Standard" and the
    // variants after the table's names.
    firstLine = outside ? static_cast<size_t>(variantEnd) : static_cast<size_t>(tableCount);
    if (outside) {
        for (const std::string& name : ScenarioDlg::ListFiles(folder, ".scn")) {
            // Names are compared without regard to case, as Windows treats file names.
            if (std::any_of(fileNames.begin(), fileNames.end(),
                            [&name](const std::string& known) { return SameName(known, name); }))
                continue;
            fileNames.push_back(name);
            addLine(name);
        }
        if (fileNames.size() == firstLine) {
            End(0);
            return;
        }
    } else if (!variantFound) {
        // The standard file is the only choice, so it is taken without asking.
        chosen = fileNames[firstLine];
        End(1);
        return;
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EnableItem(kDetails, 0);
}

void VariantDlg::Choose() {
    const int16_t line = GetListSelection(kList);
    // Without a selection the line is negative, and `chosen` keeps its former value.
    if (line >= 0 && firstLine + static_cast<size_t>(line) < fileNames.size())
        chosen = fileNames[firstLine + static_cast<size_t>(line)];
}

void VariantDlg::OnCommand(int16_t id, int16_t code) {
    // A double-click becomes OK, so both take the same path. The choice is read before the base
    // class handles the command, and Cancel skips it.
    if (id == kList && code == LBN_DBLCLK) id = static_cast<int16_t>(IDOK);
    if (id == IDOK) Choose();
    if (id == IDOK || id == IDCANCEL) Dialog::OnCommand(id, code);
}
