// The message dialog with its line cutting and wrapping, and the one-line text dialog.
#include "framework/net/InformationDialogs.h"

#include <algorithm>

#include "framework/display/PixelLayout.h"
#include "framework/display/Tile.h"
#include "platform/display/controls.h"

namespace {

constexpr const char* kCutShort = "...";

}  // namespace

InformationDlg::InformationDlg(const std::string& text, int showCancel)
    : lines{text}, showCancel(static_cast<int16_t>(showCancel)) {}

InformationDlg::InformationDlg(const std::string& caption, const std::string& text, int showCancel)
    : lines(CutLines(text)), showCancel(static_cast<int16_t>(showCancel)), caption(caption) {}

std::vector<std::string> InformationDlg::CutLines(const std::string& text) {
    return CutLines(text, [](const std::string& line) { return line.size() <= kLineLength; });
}

std::vector<std::string> InformationDlg::CutLines(const std::string& text,
                                                  const std::function<bool(const std::string&)>& fits) {
    std::vector<std::string> cut;
    std::string rest = text;
    while (!rest.empty() && !fits(rest)) {
        std::size_t length = 1;
        while (length < rest.size() && fits(rest.substr(0, length + 1))) ++length;
        const std::size_t blank = rest.find_last_of(' ', length);
        // A blank at the very start gives no line: the word after it is cut instead.
        const std::size_t at = blank == std::string::npos || blank == 0 ? length : blank;
        cut.push_back(rest.substr(0, at));
        rest.erase(0, at);
    }
    cut.push_back(rest);
    return cut;
}

void InformationDlg::AddLine(const std::string& text) {
    lines.push_back(text);
    if (IsActive()) ShowLines();
}

int16_t InformationDlg::ShownRows() const {
    if (!IsActive()) return kTemplateLines;
    int16_t rows = 0;
    for (const TextTile* tile : textTiles)
        if (tile->GetId() >= kFirstLineControl && tile->GetId() < kFirstLineControl + 256) ++rows;
    return rows;
}

void InformationDlg::ShowLines() {
    TextTile* first = nullptr;
    TextTile* second = nullptr;
    for (TextTile* tile : textTiles) {
        if (tile->GetId() == kFirstLineControl) first = tile;
        if (tile->GetId() == kFirstLineControl + 1) second = tile;
    }
    if (first == nullptr) return;
    const Point origin = first->GetPlacement();
    const Dim size = first->GetSize();
    const int32_t pitch = second != nullptr && second->GetPlacement().y > origin.y
                              ? second->GetPlacement().y - origin.y
                              : size.height;
    // Measured in the rows' own font, at their width.
    const std::string shown = first->GetText();
    const auto fits = [first, size](const std::string& row) {
        first->SetText(row);
        return first->TextWidth() <= size.width;
    };
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        const std::vector<std::string> cut = CutLines(line, fits);
        rows.insert(rows.end(), cut.begin(), cut.end());
    }
    // The window grows down a row's height for each row the template lacks, as far as the screen's room.
    const int32_t existing = ShownRows();
    RECT box{};
    GetWindowRect(GetHwnd(), &box);
    const int32_t height = box.bottom - box.top;
    const DialogRoom room = ScreenRoom();
    const int32_t most =
        room.height > 0 ? existing + std::max(0, (room.height - height) / std::max(1, pitch)) : INT16_MAX;
    if (static_cast<int32_t>(rows.size()) > most) {
        rows.resize(static_cast<std::size_t>(most));
        std::string& last = rows.back();
        while (!last.empty() && !fits(last + kCutShort)) last.pop_back();
        last += kCutShort;
    }
    const int32_t wanted = std::max(existing, static_cast<int32_t>(rows.size()));
    if (wanted > existing) {
        for (int32_t row = existing; row < wanted; ++row) {
            auto* tile = new TextTile(static_cast<int16_t>(kFirstLineControl + row), "",
                                      Point(origin.x, static_cast<int16_t>(origin.y + row * pitch)), size);
            textTiles.Append(tile);
            const LayoutMetrics metrics = AbsoluteMetrics(Box::FromPointDim(tile->GetPlacement(), size));
            tile->AttachTo(this, metrics);
            // Placed at once: a tile attached is laid out only when the layout is solved.
            SetTileMetrics(tile, metrics);
        }
        // Moved to where it stands as well as sized, which the dialog takes as a resize: its art is laid
        // anew out to its new edges and the rows added take their places, before the rows are drawn.
        SetWindowPos(GetHwnd(), nullptr, box.left, box.top, box.right - box.left,
                     height + (wanted - existing) * pitch, SWP_NOZORDER | SWP_NOACTIVATE);
        Centre();
    }
    first->SetText(shown);
    // A row's glyphs reach into the box of the row below: the rows are drawn from the last up, and a row
    // whose text stays is not drawn again.
    for (int32_t row = wanted - 1; row >= 0; --row) {
        const auto id = static_cast<int16_t>(kFirstLineControl + row);
        const std::string text =
            row < static_cast<int32_t>(rows.size()) ? rows[static_cast<std::size_t>(row)] : "";
        if (GetItemText(id) != text) SetItemText(id, text);
    }
}

void InformationDlg::OnInitDialog() {
    Centre();
    if (!showCancel) ShowWindow(GetDlgItem(GetHwnd(), IDCANCEL), SW_HIDE);
    if (!caption.empty()) SetWindowText(GetHwnd(), caption.c_str());
    ShowLines();
}

GetStringDialog::GetStringDialog(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText)
    : prompt(prompt), caption(caption), defaultText(defaultText) {}

void GetStringDialog::OnInitDialog() {
    Centre();
    EnableItem(IDOK, 0);
    SetWindowText(GetHwnd(), caption.c_str());
    SetItemText(kPromptControl, prompt);
    SetItemText(kEditControl, defaultText);
    // Setting the text sends no update notice; a default text can be confirmed as it stands.
    EnableItem(IDOK, defaultText.empty() ? 0 : 1);
}

void GetStringDialog::OnCommand(int16_t id, int16_t notification) {
    if (id == IDOK) {
        result = GetItemText(kEditControl);
        End(1);
    } else if (id == IDCANCEL) {
        result = defaultText;
        End(0);
    } else if (id == kEditControl && notification == kUpdateNotice) {
        EnableItem(IDOK, GetItemText(kEditControl).empty() ? 0 : 1);
    } else if (id == kEditControl && notification == kFocusNotice) {
        // Posted: a click that gave the keyboard puts the caret where it landed once this notice is done.
        PostMessage(GetDlgItem(GetHwnd(), kEditControl), EM_SETSEL, 0, -1);
    }
}
