// The message box window: its caption, its text wrapped to a readable width, a row of buttons, and the
// keys that answer it.
#include <algorithm>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"

namespace platform {

namespace {

constexpr int kBoxMargin = 12;
constexpr int kButtonGap = 6;
// Longer lines are wrapped: about sixty characters of the dialog font.
constexpr int kMostTextWidth = 360;
// Differs from the ids that ButtonsOf hands out, so BoxProc can't take the text for an answer.
constexpr int kTextId = 0xFFFF;

struct Button {
    int id;
    const char* label;
};

// The order matters: Layout makes the first button the default and gives it the focus. An unlisted
// type gets a lone OK.
std::vector<Button> ButtonsOf(UINT flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

// Lives on the stack of RunMessageBoxWindow while the dialog runs; the dialog keeps only a pointer
// to it, in DWLP_USER.
struct Box {
    std::string text;
    std::vector<Button> buttons;

    bool Has(int id) const {
        return std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; });
    }
};

void Layout(HWND dialog, const Box& box) {
    // The unwrapped size is tried first, so a short text gets a box no wider than it needs.
    SIZE text = boxes::TextExtent(dialog, box.text, 0);
    if (text.cx > kMostTextWidth) text = boxes::TextExtent(dialog, box.text, kMostTextWidth);
    const int count = static_cast<int>(box.buttons.size());
    // One gap fewer than buttons: three buttons take three widths and 2 * 6 = 12 pixels of gaps.
    const int row = count * boxes::kButtonWidth + (count - 1) * kButtonGap;
    const int width = std::max<int>(text.cx, row) + 2 * kBoxMargin;
    // Three margins: above the text, between text and buttons, and below the buttons.
    const int height = kBoxMargin + text.cy + kBoxMargin + boxes::kButtonHeight + kBoxMargin;
    boxes::AddControl(dialog, WC_STATIC, box.text, SS_LEFT | SS_NOPREFIX,
                      RECT{kBoxMargin, kBoxMargin, kBoxMargin + text.cx, kBoxMargin + text.cy}, kTextId);
    // When the buttons are wider than the text, this comes to (row + 24 - row) / 2 = 12, exactly
    // the margin.
    int x = (width - row) / 2;
    const int y = height - kBoxMargin - boxes::kButtonHeight;
    HWND first = nullptr;
    for (const Button& button : box.buttons) {
        // `first` stays null until a control is made, so the default style and the group start go
        // to the first button that exists.
        const DWORD style = (first == nullptr ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                            (first == nullptr ? WS_GROUP : 0);
        HWND made =
            boxes::AddControl(dialog, WC_BUTTON, button.label, style,
                              RECT{x, y, x + boxes::kButtonWidth, y + boxes::kButtonHeight}, button.id);
        if (first == nullptr) first = made;
        x += boxes::kButtonWidth + kButtonGap;
    }
    boxes::SizeAndCentre(dialog, width, height);
    if (first != nullptr) SetFocus(first);
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        Layout(dialog, *reinterpret_cast<const Box*>(lParam));
        // FALSE keeps the dialog manager from moving the focus away from the button Layout chose.
        return FALSE;
    }
    // BN_CLICKED is 0, so the Cancel command that Escape sends, with nothing in its high word,
    // passes this test too.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const auto* box = reinterpret_cast<const Box*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Null until WM_INITDIALOG has stored the pointer.
    if (box == nullptr) return FALSE;
    int id = LOWORD(wParam);
    // Escape and the close box send Cancel: a lone OK takes it as OK, a box without Cancel ignores it.
    if (id == IDCANCEL && !box->Has(IDCANCEL)) id = box->buttons.size() == 1 ? IDOK : 0;
    if (id != 0 && box->Has(id)) EndDialog(dialog, id);
    return TRUE;
}

}  // namespace

int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    Box box{text, ButtonsOf(flags)};
    const INT_PTR answer = boxes::RunEmptyDialog(owner, caption, BoxProc, reinterpret_cast<LPARAM>(&box));
    // An answer that is none of the box's buttons, such as a failure value, is replaced by the
    // safe answer for these flags.
    return box.Has(static_cast<int>(answer)) ? static_cast<int>(answer) : SafeMessageBoxAnswer(flags);
}

}  // namespace platform
