// The scenario chooser: the listing of the scenario folder and the choice.
#include "game/shell/ScenarioDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "game/rules/UnitTypeTable.h"
#include "game/shell/StartGameDlg.h"
#include "platform/core/files.h"
#include "platform/display/controls.h"

ScenarioDlg::ScenarioDlg(const std::string& folder)
    : Dialog("Dialog Bitmaps", "Scenario Map"), folder(folder), font("MS Sans Serif 2") {}

int16_t ScenarioDlg::TableIndexOf(const std::string& fileName) {
    const auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(fileName);
    // The last entry stands for every file outside the table and names none.
    for (size_t index = 0; index + 1 < rules::kScenarioTable.size(); ++index)
        if (wanted == rules::kScenarioTable[index].file) return static_cast<int16_t>(index);
    return static_cast<int16_t>(rules::kScenarioTable.size() - 1);
}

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

std::vector<std::string> ScenarioDlg::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        std::string name = file.path().filename().string();
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() > extension.size() && lower.ends_with(extension) && platform::IsPlainFileName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ScenarioDlg::OnInitDialog() {
    shell::FitToBackground(*this, art, backgroundGroup);
    Centre();
    for (const std::string& name : ListFiles(folder, ".scn")) {
        Entry entry;
        entry.fileName = name;
        // A file that cannot be read, or whose first word is not 0, is left out.
        if (!ReadHeader((std::filesystem::path(folder) / name).string(), entry)) continue;
        entries.push_back(entry);
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.title.c_str()));
    }
    // The list keeps its scroll bar only for more battles than it shows at once.
    HWND list = GetDlgItem(GetHwnd(), kList);
    RECT inside{};
    GetClientRect(list, &inside);
    const LRESULT row = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    if (list != nullptr && row > 0 && static_cast<LRESULT>(entries.size()) * row <= inside.bottom) {
        SetWindowLongPtr(list, GWL_STYLE, GetWindowLongPtr(list, GWL_STYLE) & ~WS_VSCROLL);
        SetWindowPos(list, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    EnableItem(IDOK, entries.empty() ? 0 : 1);
    if (!entries.empty()) {
        SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, 0, 0);
        Select(0);
    }
}

void ScenarioDlg::DrawBackground() {
    Dialog::DrawBackground();
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return;
    const Entry& entry = entries[static_cast<size_t>(selected)];
    // The font draws on baselines: each text starts on a line of its own below the last one drawn, and no
    // line goes below the box.
    const int32_t lowest = kTextBox.y + kTextBox.height - font.Descent();
    int32_t baseline = kTextBox.y + font.Ascent();
    for (const std::string* text : {&entry.title, &entry.author, &entry.description}) {
        if (text->empty()) continue;
        if (baseline > lowest) break;
        const Box box(kTextBox.x, static_cast<int16_t>(baseline), kTextBox.width,
                      static_cast<int16_t>(lowest - baseline));
        baseline = font.DrawTextInBox(this, box, *text, 3) + kLineGap + font.Ascent();
    }
}

void ScenarioDlg::Select(int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    selected = index;
    chosen = entries[static_cast<size_t>(index)].fileName;
    DrawBackground();
    Paint();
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
