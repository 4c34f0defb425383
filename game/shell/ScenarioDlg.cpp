// The scenario chooser: the listing of the scenario folder and the choice.
#include "game/shell/ScenarioDlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/files.h"
#include "platform/display/controls.h"

ScenarioDlg::ScenarioDlg(const std::string& folder)
    : Dialog("Dialog Bitmaps", "Scenario Map"), folder(folder) {}

bool ScenarioDlg::ReadHeader(const std::string& path, Entry& entry) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const auto byte = [&in]() { return static_cast<uint8_t>(in.get()); };
    const auto word = [&]() {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b) value |= static_cast<uint32_t>(byte()) << (8 * b);
        return value;
    };
    const auto text = [&in](size_t length) {
        std::string value(length, '\0');
        in.read(value.data(), static_cast<std::streamsize>(length));
        return value;
    };
    if (word() != 0 || !in) return false;
    in.ignore(20);
    Entry read;
    read.title = text(byte());
    read.author = text(byte());
    const uint32_t length = word();
    if (!in) return false;
    read.description = text(std::min<size_t>(length, kMaxDescription));
    if (!in) return false;
    entry.title = read.title;
    entry.author = read.author;
    entry.description = read.description;
    return true;
}

void ScenarioDlg::OnInitDialog() {
    Centre();
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        std::string name = file.path().filename().string();
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() > 4 && lower.ends_with(".scn") && platform::IsPlainFileName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Entry entry;
        entry.fileName = name;
        // A file that cannot be read, or whose first word is not 0, is left out.
        if (!ReadHeader((std::filesystem::path(folder) / name).string(), entry)) continue;
        entries.push_back(entry);
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.title.c_str()));
    }
    EnableItem(IDOK, entries.empty() ? 0 : 1);
    if (!entries.empty()) {
        SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, 0, 0);
        Select(0);
    }
    // LATER(scenario map art): the selected entry's title, author and description drawn on the background.
}

void ScenarioDlg::Select(int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    selected = index;
    chosen = entries[static_cast<size_t>(index)].fileName;
}

void ScenarioDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kList && code == LBN_SELCHANGE) {
        Select(GetListSelection(kList));
    } else if (id == kList && code == LBN_DBLCLK) {
        Select(GetListSelection(kList));
        if (!chosen.empty()) End(1);
    } else if (id == IDOK && chosen.empty()) {
        return;
    } else if (id == 1 || id == 2) {
        Dialog::OnCommand(id, code);
    }
}
