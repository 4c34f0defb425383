// The scenario chooser: the listing of the scenario folder and the choice.
#include "game/shell/ScenarioDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "framework/bus/WinApp.h"
#include "game/rules/UnitTypeTable.h"
#include "game/shell/StartGameDlg.h"
#include "platform/core/files.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"

// Fills a list box with the titles of a folder's scenario files and draws the selected one's texts
// in a scrolled box on the background picture. OnInitDialog appends to entries and to the list box
// in step, so a row number of the list is used directly as an index into entries. Select stores
// the file name, and FitScrollBar then measures the texts before DrawBackground draws them.
// HandleMessage turns scroll bar messages into a new firstLine through ScrollTo, with
// lastFirstLine as the upper limit. The measuring and the drawing both go through DrawTexts, so
// they break lines alike.
ScenarioDlg::ScenarioDlg(const std::string& folder)
    : Dialog("Dialog Bitmaps", "Scenario Map"), folder(folder), font("MS Sans Serif 2") {}

// Only the given name is put into upper case, so a table name matches only if the table holds it
// in upper case. When nothing matches, the index of the last entry is the answer.
int16_t ScenarioDlg::TableIndexOf(const std::string& fileName) {
    const auto upper = [](std::string text) {
        // The cast to unsigned char matters: toupper is undefined for the negative values a plain
        // char can take above 127.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(fileName);
    // The last entry stands for every file outside the table and names none.
    for (size_t index = 0; index + 1 < rules::kScenarioTable.size(); ++index)
        if (wanted == rules::kScenarioTable[index].file) return static_cast<int16_t>(index);
    return static_cast<int16_t>(rules::kScenarioTable.size() - 1);
}

// Reads into a local entry and copies the three texts over at the end, so a failure leaves `entry`
// as it was and success keeps the fileName the caller has already set.
bool ScenarioDlg::ReadHeader(const std::string& path, Entry& entry) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // At the end of the file get() yields -1, which becomes 255 here; the byte alone cannot show a
    // failure, so the stream is tested after the reads.
    const auto byte = [&in]() { return static_cast<uint8_t>(in.get()); };
    const auto word = [&]() {
        uint32_t value = 0;
        // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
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
    // One length byte bounds the text to 255 characters, so even a length misread past the end
    // asks for little memory before the stream is tested.
    read.title = text(byte());
    read.author = text(byte());
    const uint32_t length = word();
    if (!in) return false;
    // The cap also bounds the allocation when the length is damaged: a length of 2000 reads 1023
    // characters and leaves the rest unread.
    read.description = text(std::min<size_t>(length, kMaxDescription));
    if (!in) return false;
    entry.title = read.title;
    entry.author = read.author;
    entry.description = read.description;
    return true;
}

// The extension must be given in lower case, since it is compared with a lowered copy of the name;
// the names returned keep their own case. A file called just ".scn" is too short to count. The
// sort compares character codes, so "Zama.scn" comes before "alesia.scn".
std::vector<std::string> ScenarioDlg::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, and so an empty list.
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

// The window is grown to its picture before it is centred, because the growth keeps the top left
// corner in place and would push a centred window off the middle.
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
    // With rows of 16 pixels and a list 128 high, 8 entries take exactly 128 and lose the bar,
    // while 9 keep it.
    if (list != nullptr && row > 0 && static_cast<LRESULT>(entries.size()) * row <= inside.bottom) {
        SetWindowLongPtr(list, GWL_STYLE, GetWindowLongPtr(list, GWL_STYLE) & ~WS_VSCROLL);
        // Windows caches the frame, so the changed style takes effect only after a SetWindowPos
        // with SWP_FRAMECHANGED.
        SetWindowPos(list, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // A description longer than the box scrolls with a bar along the box's right edge.
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    // Created without WS_VISIBLE; FitScrollBar shows it when the texts need it. A bar 17 wide
    // starts at 41 + 382 - 17 = 406.
    scrollBar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, kTextBox.x + kTextBox.width - barWidth,
                             kTextBox.y, barWidth, kTextBox.height, GetHwnd(), nullptr, AppInstance, nullptr);
    EnableItem(IDOK, entries.empty() ? 0 : 1);
    if (!entries.empty()) {
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the first entry has to be selected explicitly as
        // well.
        SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, 0, 0);
        Select(0);
    }
}

// A visible bar takes its own width and a gap of 4 from the text: with a bar of 17 that leaves 382
// - 17 - 4 = 361.
int16_t ScenarioDlg::TextWidth() const {
    if (scrollBar == nullptr || !IsWindowVisible(scrollBar)) return kTextBox.width;
    RECT bar{};
    GetWindowRect(scrollBar, &bar);
    return static_cast<int16_t>(kTextBox.width - (bar.right - bar.left) - 4);
}

// Works down the page, taking each text's returned bottom as the start of the next, and gives 0
// when nothing is selected. An empty text is skipped and leaves no blank line.
int16_t ScenarioDlg::DrawTexts(Bitmap& page, int16_t width) {
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return 0;
    const Entry& entry = entries[static_cast<size_t>(selected)];
    // The font draws on baselines: each text starts on a line of its own below the last one drawn.
    const int32_t lowest = page.GetHeight() - font.Descent();
    int32_t baseline = font.Ascent();
    int32_t bottom = 0;
    for (const std::string* text : {&entry.title, &entry.author, &entry.description}) {
        if (text->empty()) continue;
        if (baseline > lowest) break;
        const Box box(0, static_cast<int16_t>(baseline), width, static_cast<int16_t>(lowest - baseline));
        bottom = font.DrawTextInBox(&page, box, *text, 3);
        baseline = bottom + kLineGap + font.Ascent();
    }
    // With ascent 11, descent 3 and gap 2 a line step is 16; three texts of one line each end at
    // 14, 30 and 46, and (46 + 2) / 16 = 3 lines.
    return static_cast<int16_t>((bottom + kLineGap) / LineStep());
}

void ScenarioDlg::DrawBackground() {
    Dialog::DrawBackground();
    const int16_t width = TextWidth();
    // The whole texts on a picture of their own (the longest description takes some thirty lines), of
    // which the lines from the first one shown on are drawn in the box, as many as it shows whole. Where
    // those lines fall the picture holds the box's background first, so that the font's shading draws
    // over the page as it does in the box.
    Bitmap page(Dim(width, static_cast<int16_t>(LineStep() * 64)), kPixelsOpaque);
    page.Fill(0);
    // The offset is in whole line steps: with a step of 16, a first line of 3 starts the strip at
    // 48.
    const int16_t top = static_cast<int16_t>(firstLine * LineStep());
    // Whole rows without the gap after the last: at a step of 16 the box shows (133 + 2) / 16 = 8
    // rows, 8 * 16 - 2 = 126 pixels, so no row is cut in half.
    const int16_t shown = static_cast<int16_t>(RowsShown() * LineStep() - kLineGap);
    if (background != nullptr)
        page.DrawPart(
            Point(background->GetHotSpot().x, static_cast<int16_t>(background->GetHotSpot().y + top)),
            *background, Box(kTextBox.x, kTextBox.y, width, shown), 1);
    DrawTexts(page, width);
    DrawPart(Point(kTextBox.x, kTextBox.y), page, Box(0, top, width, shown), 1);
}

// Measures by drawing on a throwaway page, first at the full width. If that is too long the bar is
// shown, which narrows TextWidth, and the lines are counted again because narrower text wraps into
// more. With 8 rows shown and 13 lines beside the bar, the last first line is 5.
void ScenarioDlg::FitScrollBar() {
    if (scrollBar == nullptr) return;
    const auto lines = [this](int16_t width) {
        Bitmap page(Dim(width, static_cast<int16_t>(LineStep() * 64)), kPixelsKeyed);
        page.Fill(0);
        return DrawTexts(page, width);
    };
    ShowWindow(scrollBar, SW_HIDE);
    lastFirstLine = 0;
    if (lines(kTextBox.width) > RowsShown()) {
        ShowWindow(scrollBar, SW_SHOW);
        lastFirstLine = static_cast<int16_t>(std::max(0, lines(TextWidth()) - RowsShown()));
    }
    // The range goes before the position, as the bar holds a position within its current range.
    SendMessage(scrollBar, SBM_SETRANGE, 0, lastFirstLine);
    ScrollTo(0);
}

// Clamps and records the line and moves the thumb, but draws nothing; the callers redraw.
void ScenarioDlg::ScrollTo(int line) {
    firstLine = static_cast<int16_t>(std::clamp(line, 0, static_cast<int>(lastFirstLine)));
    if (scrollBar != nullptr) SendMessage(scrollBar, SBM_SETPOS, static_cast<WPARAM>(firstLine), TRUE);
}

// Handles WM_VSCROLL only when lParam names this dialog's own bar, so other scrolling still
// reaches the base class.
LRESULT ScenarioDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL && scrollBar != nullptr && reinterpret_cast<HWND>(lParam) == scrollBar) {
        int line = firstLine;
        switch (LOWORD(wParam)) {
            case SB_LINEUP:
                --line;
                break;
            case SB_LINEDOWN:
                ++line;
                break;
            case SB_PAGEUP:
                // A page leaves one line of the old view in sight: with 8 rows shown it moves by
                // 7.
                line -= RowsShown() - 1;
                break;
            case SB_PAGEDOWN:
                line += RowsShown() - 1;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                line = static_cast<int16_t>(HIWORD(wParam));
                break;
            case SB_TOP:
                line = 0;
                break;
            case SB_BOTTOM:
                line = lastFirstLine;
                break;
            default:
                return 0;
        }
        // A request that ends on the line already shown, such as line up at the top, costs no
        // redraw.
        if (std::clamp(line, 0, static_cast<int>(lastFirstLine)) != firstLine) {
            ScrollTo(line);
            DrawBackground();
            Paint();
        }
        return 0;
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

// An index outside the entries, such as -1 for no selection, keeps the earlier choice. `selected`
// must be set before FitScrollBar, which measures the entry it points to.
void ScenarioDlg::Select(int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    selected = index;
    chosen = entries[static_cast<size_t>(index)].fileName;
    FitScrollBar();
    DrawBackground();
    Paint();
}

// A double click selects and ends with 1 like OK. OK without a chosen file is swallowed, and ids
// other than 1 and 2 do not reach the base class.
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
