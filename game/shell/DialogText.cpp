// The drawn pages' texts.
#include "game/shell/DialogText.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/display/Dialog.h"
#include "platform/display/text.h"

namespace shell {

std::string LoadText(uint32_t id) {
    return GlobalApplication != nullptr ? GlobalApplication->LoadString(id) : std::string();
}

// Scans once from left to right, so the digits put in are never read again as a format. "Lost
// %d%%" with 40 gives "Lost 40%"; a second "%d" and a lone "%" at the end are copied as they
// stand.
std::string WithNumber(const std::string& format, int32_t value) {
    std::string out;
    bool placed = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            // Both characters are consumed here, so "%%d" comes out as the text "%d" and does not
            // take the number.
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && !placed) {
                out += std::to_string(value);
                placed = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// The cast yields null for a control of another kind, which then counts as unchecked.
int16_t IsChecked(Dialog& dialog, int16_t id) {
    auto* button = dynamic_cast<DialogButton*>(dialog.ControlOf(GetDlgItem(dialog.GetHwnd(), id)));
    return button != nullptr && button->GetState() != 0 ? 1 : 0;
}

void SetChecked(Dialog& dialog, int16_t id, int16_t on) {
    auto* button = dynamic_cast<DialogButton*>(dialog.ControlOf(GetDlgItem(dialog.GetHwnd(), id)));
    if (button != nullptr) button->SetState(on != 0 ? 1 : 0);
}

PageText::PageText(HDC dc, Face face) : dc(dc) {
    if (dc == nullptr) return;
    if (face == Face::kBold) {
        // A negative height asks for the character height without internal leading. At 96 dots an
        // inch, 8 points give 8 * 96 / 72, rounded to 11 pixels.
        made = CreateFont(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0,
                          0, 0, "MS Sans Serif");
        previous = SelectObject(dc, made);
    } else {
        // A stock font is not ours to delete, so `made` stays null and the destructor only
        // deselects it.
        previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
    SetBkMode(dc, TRANSPARENT);
}

PageText::~PageText() {
    if (dc == nullptr) return;
    // The former font goes back first, because a font still selected into a device context must
    // not be deleted.
    SelectObject(dc, previous);
    if (made != nullptr) DeleteObject(made);
}

int PageText::Width(const std::string& text) const {
    SIZE size{};
    if (dc != nullptr) GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int PageText::LineHeight() const {
    SIZE size{};
    if (dc != nullptr) GetTextExtentPoint32(dc, "A", 1, &size);
    return size.cy;
}

void PageText::Draw(int x, int y, const std::string& text) const {
    if (dc != nullptr) TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void PageText::DrawCentred(int x, int y, const std::string& text) const {
    Draw(x - Width(text) / 2, y, text);
}

PlacedText PageText::Place(int x, int y, std::string text) const {
    // Measured before the return, since the text is moved from there.
    const int width = Width(text);
    return {x, y, width, std::move(text)};
}

void PageText::Draw(const std::vector<PlacedText>& texts) const {
    for (const PlacedText& text : texts) Draw(text.x, text.y, text.text);
}

int RightEdge(const std::vector<PlacedText>& texts) {
    int right = 0;
    for (const PlacedText& text : texts) right = std::max(right, text.Right());
    return right;
}

void KeepInside(std::vector<PlacedText>& texts, int width, int margin) {
    if (texts.empty()) return;
    int left = texts.front().x;
    for (const PlacedText& text : texts) left = std::min(left, text.x);
    // With width 394, margin 6, left edge 28 and right edge 400, the shift is min(12, 28) = 12. A
    // right edge of 430 would need 42 but gets 28, so the leftmost text stops at 0.
    const int shift = std::min(RightEdge(texts) - (width - margin), left);
    if (shift <= 0) return;
    for (PlacedText& text : texts) text.x -= shift;
}

}  // namespace shell
