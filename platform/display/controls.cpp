// The standard controls: their window procedures, state, input, notifications and drawing. Each keeps
// its state behind a pointer in its first extra slot, freed at WM_NCDESTROY.
#include "platform/display/controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/bitmaps.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

using platform::controls::ColoursFromParent;
using platform::controls::Inside;
using platform::controls::Notify;
using platform::controls::StateOf;
using platform::controls::StyleOf;

// Implements the button and static controls and registers the window classes of these and the
// other standard controls. A window procedure reads the kind from the window's style and the rest
// from a state object found through StateOf; input changes the state and invalidates the window,
// and the next WM_PAINT draws from it. Buttons report a click to their parent through Click, after
// their own check mark has changed. RegisterControls ties class names to procedures and reserves
// the slot the state needs.
int IdOf(HWND window) {
    return GetDlgCtrlID(window);
}

RECT ClientRectOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

// The halves are signed, since a captured mouse also reports points left of or above the control.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// Draws a dark outer line and a one-pixel bevel inside it. Pressed, the bevel is a plain shadow
// ring; otherwise it is light at the top and left and dark at the bottom and right.
void Raised(HDC dc, RECT r, bool pressed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (pressed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    // The light lines stop a pixel short, so the top right and bottom left corners belong to the
    // shadow.
    RECT top{r.left, r.top, r.right - 1, r.top + 1};
    RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &left, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
}

// The reverse bevel, drawn on the rectangle's own outermost pixels: the caller fills the inside
// first, or the fill would cover it.
void Sunken(HDC dc, RECT r) {
    RECT top{r.left, r.top, r.right, r.top + 1};
    RECT left{r.left, r.top, r.left + 1, r.bottom};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &left, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

struct FontHolder : platform::WindowExtension {
    // Set by WM_SETFONT and only borrowed: the control does not delete it. Null stands for the
    // system font.
    HFONT font = nullptr;
};

// Returns the object that was selected before; the caller selects it back before it ends the
// painting.
HGDIOBJ UseFont(HDC dc, HFONT font) {
    return SelectObject(dc, font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

// Takes the title from the window's record without sending a message; empty for a window that has
// no record.
std::string WindowTextOf(HWND window) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    return record != nullptr ? record->title : std::string();
}

// Buttons.

struct Button : FontHolder {
    // The kind the button was created as: a check box or radio button that its dialog draws itself
    // (turned owner-drawn) stays one for the dialog's keys.
    DWORD madeAs = BS_PUSHBUTTON;
    // Runs from BST_UNCHECKED (0) over BST_CHECKED (1) to the third state (2); Click and
    // BM_SETCHECK rely on these values with % 3.
    UINT check = BST_UNCHECKED;
    // Drawn as pressed now: the space bar is held, or the mouse button is held with the pointer
    // over the control.
    bool pushed = false;
    bool focus = false;
    // True from the mouse press to its release, even while the pointer is outside and `pushed` is
    // false.
    bool tracking = false;
};

// Read from the style whenever it is needed, as BM_SETSTYLE can change the kind of a living
// button.
DWORD KindOf(HWND button) {
    return StyleOf(button) & BS_TYPEMASK;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

void SetCheck(HWND button, UINT check) {
    Button* state = StateOf<Button>(button);
    // An unchanged mark is not redrawn, which spares the radio buttons of a group that were
    // already clear.
    if (state->check == check) return;
    state->check = check;
    Redraw(button);
}

// An automatic radio button checks itself and clears the others of its group.
void CheckInGroup(HWND button) {
    HWND dialog = GetParent(button);
    SetCheck(button, BST_CHECKED);
    if (dialog == nullptr) return;
    // The search wraps round at the end of the group, so coming back to the button itself ends the
    // loop.
    for (HWND other = GetNextDlgGroupItem(dialog, button, FALSE); other != nullptr && other != button;
         other = GetNextDlgGroupItem(dialog, other, FALSE))
        if (KindOf(other) == BS_AUTORADIOBUTTON) SetCheck(other, BST_UNCHECKED);
}

// Only the automatic kinds change their own mark. A plain check box or radio button just reports
// the click, and the parent sets the mark with BM_SETCHECK.
void Click(HWND button) {
    DWORD kind = KindOf(button);
    Button* state = StateOf<Button>(button);
    if (kind == BS_AUTOCHECKBOX) SetCheck(button, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    // Goes round the three states: 0, 1, 2 and back to 0.
    if (kind == BS_AUTO3STATE) SetCheck(button, (state->check + 1) % 3);
    if (kind == BS_AUTORADIOBUTTON) CheckInGroup(button);
    // Comes last: the parent finds the new mark already in place, and the state is not touched
    // again should the parent destroy the button in answer.
    Notify(button, BN_CLICKED);
}

// The round mark of a radio button in a 12-pixel box: a shaded ring, the inside, and the dot when checked.
void Round(HDC dc, RECT box, int inside, bool checked) {
    // Half the width of each pixel row: the first covers 4 pixels (centre - 2 to centre + 2), the
    // middle four the full 12.
    static const int half[12] = {2, 4, 5, 5, 6, 6, 6, 6, 5, 5, 4, 2};
    int centre = box.left + 6;
    for (int row = 0; row < 12; ++row) {
        RECT line{centre - half[row], box.top + row, centre + half[row], box.top + row + 1};
        // Dark upper and light lower rows make the ring look sunken.
        FillRect(dc, &line, GetSysColorBrush(row < 6 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        // The outermost rows are ring only; the others keep one ring pixel at either end.
        if (row == 0 || row == 11) continue;
        RECT in{line.left + 1, line.top, line.right - 1, line.bottom};
        FillRect(dc, &in, GetSysColorBrush(inside));
    }
    if (!checked) return;
    RECT dot{centre - 2, box.top + 4, centre + 2, box.top + 8};
    FillRect(dc, &dot, GetSysColorBrush(COLOR_WINDOWTEXT));
}

void PaintButton(HWND button) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (dc == nullptr) return;
    Button* state = StateOf<Button>(button);
    DWORD kind = KindOf(button);
    RECT client = ClientRectOf(button);
    bool enabled = IsWindowEnabled(button) != FALSE;
    // The parent draws the whole button, told by the item's state flags whether it is pressed,
    // disabled or has the focus; nothing is drawn here besides.
    if (kind == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item{ODT_BUTTON,
                            static_cast<UINT>(IdOf(button)),
                            0,
                            ODA_DRAWENTIRE,
                            (state->pushed ? ODS_SELECTED : 0u) | (enabled ? 0u : ODS_DISABLED) |
                                (state->focus ? ODS_FOCUS : 0u),
                            button,
                            dc,
                            client,
                            0};
        SendMessage(GetParent(button), WM_DRAWITEM, static_cast<WPARAM>(IdOf(button)),
                    reinterpret_cast<LPARAM>(&item));
        EndPaint(button, &paint);
        return;
    }
    // Asked before the text colour and background mode are set below, so those settings win over
    // what the parent put into the context.
    HBRUSH brush = ColoursFromParent(
        button, dc, kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    HGDIOBJ oldFont = UseFont(dc, state->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::string text = WindowTextOf(button);
    RECT focusRing{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = client;
        // The default button has one more dark line round it, and its bevel moves in by a pixel to
        // make room.
        if (kind == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
            edge = RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
        }
        Raised(dc, edge, state->pushed);
        RECT label = client;
        // The label moves a pixel right and down with the press.
        if (state->pushed) label = RECT{label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
        DrawText(dc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else if (kind == BS_GROUPBOX) {
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // The top line runs through the middle of the caption: with a text height of 16 it lies 8
        // pixels down.
        RECT frame{client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        SIZE extent{};
        GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // Clears a gap in the line, 2 pixels wider than the caption on either side: a text 40 wide
        // clears 6 to 50 and is drawn from 8 to 48. It must come after the frame.
        RECT label{client.left + 6, client.top, client.left + 10 + extent.cx, client.top + metrics.tmHeight};
        FillRect(dc, &label, brush);
        label.left += 2;
        DrawText(dc, text.c_str(), -1, &label, DT_LEFT | DT_SINGLELINE);
    } else {
        FillRect(dc, &client, brush);
        int box = 12;
        // Centres the 12-pixel mark: a control 20 high has it from 4 to 16.
        int top = (client.bottom - box) / 2;
        RECT mark{0, top, box, top + box};
        if (IsRadio(kind)) {
            Round(dc, mark, state->pushed ? COLOR_BTNFACE : COLOR_WINDOW, state->check == BST_CHECKED);
        } else {
            FillRect(dc, &mark, GetSysColorBrush(state->pushed ? COLOR_BTNFACE : COLOR_WINDOW));
            Sunken(dc, mark);
            if (state->check != BST_UNCHECKED) {
                RECT inner{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
                // The third state shows the same 6-pixel square as a check, but in grey.
                FillRect(dc, &inner,
                         GetSysColorBrush(state->check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            }
        }
        RECT label{box + 4, client.top, client.right, client.bottom};
        DrawText(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // The focus ring of a check box or radio button goes round its text, a pixel clear of it, within
        // the control: a box inset from a control barely taller than its text ran through the letters.
        SIZE extent{};
        GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // Repeats the centring that DT_VCENTER gives the label, so that the ring fits the drawn
        // text.
        const int textTop = (client.bottom - extent.cy) / 2;
        if (!text.empty())
            focusRing = RECT{std::max(label.left - 1, client.left), std::max(textTop - 1, client.top),
                             std::min<LONG>(label.left + extent.cx + 1, client.right),
                             std::min<LONG>(textTop + extent.cy + 1, client.bottom)};
        else
            focusRing = RECT{};
    }
    // Drawn after the label and the face, which would otherwise paint over it.
    if (state->focus) FrameRect(dc, &focusRing, GetSysColorBrush(COLOR_BTNSHADOW));
    SelectObject(dc, oldFont);
    EndPaint(button, &paint);
}

// Cases that return have dealt with the message fully; those that break also let DefWindowProc do
// its part, such as storing a new title.
LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD kind = KindOf(button);
    switch (message) {
        case WM_NCHITTEST:
            // A group box lets the pointer through to the controls it frames.
            if (kind == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case WM_CREATE:
            // Noted before a dialog can turn the button owner-drawn with BM_SETSTYLE, which leaves
            // this field alone.
            StateOf<Button>(button)->madeAs = kind;
            break;
        case WM_GETDLGCODE: {
            if (kind == BS_GROUPBOX) return DLGC_STATIC;
            if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            const DWORD madeAs = StateOf<Button>(button)->madeAs;
            // An owner-drawn button that began as a radio button or check box still reports that
            // role, so the dialog does not treat it as a push button that can become the default.
            if (kind == BS_OWNERDRAW && (IsRadio(madeAs) || IsCheck(madeAs)))
                return DLGC_BUTTON | (IsRadio(madeAs) ? DLGC_RADIOBUTTON : 0);
            if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON | (IsRadio(kind) ? DLGC_RADIOBUTTON : 0);
        }
        case WM_SETFONT:
            StateOf<Button>(button)->font = reinterpret_cast<HFONT>(wParam);
            if (lParam != 0) Redraw(button);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(StateOf<Button>(button)->font);
        case WM_PAINT:
            PaintButton(button);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased: PaintButton fills what it needs, and a separate
            // erase would flicker.
            return 1;
        case WM_SETTEXT:
        case WM_ENABLE:
            // This only marks the window for painting, so the later paint already sees the title
            // or state that DefWindowProc sets after the break.
            Redraw(button);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            StateOf<Button>(button)->focus = message == WM_SETFOCUS;
            // A space bar held while the focus moves away no longer counts, so its release does
            // not click.
            if (message == WM_KILLFOCUS) StateOf<Button>(button)->pushed = false;
            Redraw(button);
            return 0;
        case WM_LBUTTONDOWN:
        // The class asks for double clicks, so the second of two quick presses arrives as this
        // message and must act as a normal press, or it would be lost.
        case WM_LBUTTONDBLCLK: {
            if (kind == BS_GROUPBOX) return 0;
            Button* state = StateOf<Button>(button);
            SetFocus(button);
            // With the capture the button still gets the moves and the release when the pointer
            // has left it.
            SetCapture(button);
            state->tracking = true;
            state->pushed = true;
            Redraw(button);
            return 0;
        }
        case WM_MOUSEMOVE: {
            Button* state = StateOf<Button>(button);
            if (!state->tracking) return 0;
            bool inside = Inside(ClientRectOf(button), PointOf(lParam));
            if (inside != state->pushed) {
                // Leaving the button with the mouse held lets it up, and coming back presses it
                // again; `tracking` stays set throughout.
                state->pushed = inside;
                Redraw(button);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            Button* state = StateOf<Button>(button);
            if (!state->tracking) return 0;
            state->tracking = false;
            ReleaseCapture();
            bool inside = Inside(ClientRectOf(button), PointOf(lParam));
            state->pushed = false;
            Redraw(button);
            // A release outside the button cancels the click. The state is settled and the capture
            // gone by now, so the parent may open a dialog from its handler.
            if (inside) Click(button);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && kind != BS_GROUPBOX) {
                StateOf<Button>(button)->pushed = true;
                Redraw(button);
            }
            return 0;
        case WM_KEYUP:
            // Clicks only if the press was seen here too: a space bar pressed in another control
            // and released in this one does nothing.
            if (wParam == VK_SPACE && StateOf<Button>(button)->pushed) {
                StateOf<Button>(button)->pushed = false;
                Redraw(button);
                Click(button);
            }
            return 0;
        case BM_CLICK:
            // Clicks at once without showing the button pressed; a disabled button ignores it.
            if (IsWindowEnabled(button)) Click(button);
            return 0;
        case BM_GETCHECK:
            return IsRadio(kind) || IsCheck(kind) ? StateOf<Button>(button)->check : BST_UNCHECKED;
        case BM_SETCHECK:
            // Two-state kinds turn any value but 0 into checked, three-state kinds take the value
            // modulo 3. The other radio buttons of the group are not cleared here, and the parent
            // gets no notification.
            if (IsRadio(kind) || IsCheck(kind))
                SetCheck(button, (kind == BS_3STATE || kind == BS_AUTO3STATE) ? static_cast<UINT>(wParam) % 3
                                                                              : (wParam != 0 ? 1u : 0u));
            return 0;
        case BM_GETSTATE: {
            Button* state = StateOf<Button>(button);
            // The mark takes the lowest bits (0 to 2), with the pressed and focus flags added
            // above it.
            return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focus ? BST_FOCUS : 0);
        }
        case BM_SETSTATE:
            StateOf<Button>(button)->pushed = wParam != 0;
            Redraw(button);
            return 0;
        case BM_SETSTYLE:
            // Replaces only the type bits and keeps the others, among them WS_VISIBLE and
            // WS_CHILD.
            SetWindowLongPtr(
                button, GWL_STYLE,
                static_cast<LONG_PTR>((StyleOf(button) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
            if (lParam != 0) Redraw(button);
            return 0;
        default:
            break;
    }
    return DefWindowProc(button, message, wParam, lParam);
}

// Statics.

struct DeleteBitmap {
    // Lets a unique_ptr release the bitmap as a GDI object, through DeleteObject instead of
    // delete.
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};

struct Label : FontHolder {
    // The bitmap shown. It is either the one in `own` or one lent by STM_SETIMAGE, which the
    // control never deletes.
    HBITMAP image = nullptr;
    std::unique_ptr<BitmapObject, DeleteBitmap> own;  // the image when loaded from the module at creation
};

void FitToImage(HWND label, HBITMAP image) {
    SIZE size = platform::BitmapSize(image);
    // A null handle or one that is no bitmap measures 0 x 0 and leaves the window's size as it is.
    if (size.cx > 0)
        SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawImage(HDC dc, HBITMAP image) {
    SIZE size = platform::BitmapSize(image);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // Takes the image out of the memory context before that goes, since a bitmap still selected
    // cannot be deleted or selected elsewhere.
    SelectObject(memory, old);
    DeleteDC(memory);
}

LRESULT StaticProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool bitmap = (StyleOf(label) & SS_TYPEMASK) == SS_BITMAP;
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // For a bitmap static the window text is the name of a resource, such as "#101", and
            // not a text to show.
            if (!bitmap || create->lpszName == nullptr || create->lpszName[0] == '\0') break;
            Label& state = *StateOf<Label>(label);
            state.own.reset(LoadBitmap(create->hInstance, create->lpszName));
            // When the resource cannot be loaded both stay null, and the control paints only its
            // background.
            state.image = state.own.get();
            FitToImage(label, state.image);
            break;
        }
        case STM_GETIMAGE:
            return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(StateOf<Label>(label)->image) : 0;
        case STM_SETIMAGE: {
            if (wParam != IMAGE_BITMAP || !bitmap) return 0;
            Label& state = *StateOf<Label>(label);
            // Only a lent image is handed back, for the caller to delete or reuse. One the control
            // loaded itself is deleted on the next line, so the answer is null then.
            HBITMAP old = state.own ? nullptr : state.image;
            state.own.reset();
            state.image = reinterpret_cast<HBITMAP>(lParam);
            FitToImage(label, state.image);
            Redraw(label);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_SETTEXT:
            if (!bitmap) Redraw(label);
            break;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            // Without SS_NOTIFY the label is transparent to the mouse, and the window beneath gets
            // the click.
            return (StyleOf(label) & SS_NOTIFY) != 0 ? HTCLIENT : HTTRANSPARENT;
        case WM_SETFONT:
            StateOf<Label>(label)->font = reinterpret_cast<HFONT>(wParam);
            if (lParam != 0) Redraw(label);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(StateOf<Label>(label)->font);
        case WM_ENABLE:
            Redraw(label);
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(label, &paint);
            if (dc == nullptr) return 0;
            RECT client = ClientRectOf(label);
            DWORD kind = StyleOf(label) & SS_TYPEMASK;
            // The parent may set its own text colour in the context here; it stands unless the
            // label is disabled, which turns the text grey below.
            HBRUSH brush = ColoursFromParent(label, dc, WM_CTLCOLORSTATIC);
            if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
                int colour = kind == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                             : kind == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                   : COLOR_WINDOW;
                FillRect(dc, &client, GetSysColorBrush(colour));
            } else if (kind == SS_BLACKFRAME) {
                FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
            } else if (kind == SS_BITMAP) {
                if (brush != nullptr) FillRect(dc, &client, brush);
                if (HBITMAP image = StateOf<Label>(label)->image) DrawImage(dc, image);
            } else {
                if (brush != nullptr) FillRect(dc, &client, brush);
                HGDIOBJ oldFont = UseFont(dc, StateOf<Label>(label)->font);
                SetBkMode(dc, TRANSPARENT);
                if (!IsWindowEnabled(label)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
                UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                // The other text kinds break lines at words to fit the width; these two keep a
                // line as long as it is.
                if (kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
                if ((StyleOf(label) & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
                std::string text = WindowTextOf(label);
                DrawText(dc, text.c_str(), -1, &client, format | DT_EXPANDTABS);
                SelectObject(dc, oldFont);
            }
            EndPaint(label, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(label, message, wParam, lParam);
}

}  // namespace

namespace platform::controls {

// Shared with the other control files.
LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
// Declared here because RegisterControls needs the addresses of these procedures, which are
// defined with their own controls.
LRESULT ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND updown, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND progress, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterDialogClass();
void RegisterMdiClient();

}  // namespace platform::controls

namespace {

// Registers one class an entry. The edit and rich edit names share a procedure, so both behave as
// the same control.
void RegisterControls() {
    struct Entry {
        const char* name;
        WNDPROC proc;
        int cursor;
        int background;
    };
    const Entry entries[] = {
        {WC_BUTTON, ButtonProc, 32512, 0},
        {WC_STATIC, StaticProc, 32512, 0},
        {WC_EDIT, platform::controls::EditProc, 32513, 0},
        {RICHEDIT_CLASS, platform::controls::EditProc, 32513, 0},
        {WC_LISTBOX, platform::controls::ListBoxProc, 32512, 0},
        {WC_COMBOBOX, platform::controls::ComboBoxProc, 32512, 0},
        {WC_SCROLLBAR, platform::controls::ScrollBarProc, 32512, 0},
        {UPDOWN_CLASS, platform::controls::UpDownProc, 32512, 0},
        {PROGRESS_CLASS, platform::controls::ProgressProc, 32512, 0},
    };
    for (const Entry& entry : entries) {
        // Zeroed, so the class has no background brush and a control paints its own background.
        WNDCLASS windowClass{};
        // CS_DBLCLKS makes the window receive double click messages, which ButtonProc takes as
        // presses.
        windowClass.style = CS_DBLCLKS | CS_PARENTDC;
        windowClass.lpfnWndProc = entry.proc;
        // Room for the pointer to the control's state; without this extra slot StateOf would have
        // nowhere to find it.
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(entry.cursor));
        windowClass.lpszClassName = entry.name;
        RegisterClass(&windowClass);
    }
    // The dialog and MDI client classes have their own set-up and are registered along with the
    // controls, so one call makes them all known.
    platform::controls::RegisterDialogClass();
    platform::controls::RegisterMdiClient();
}

}  // namespace

namespace platform::display {

// CreateWindowEx of the core registers the system's classes here when it meets a class it does not know
// (install.cpp).
void InstallControls() {
    // Hands over the function without calling it; the classes are registered when the core first
    // needs them.
    platform::SetSystemClasses(RegisterControls);
}

}  // namespace platform::display

namespace platform::controls {

// Registers the classes at once, for callers that cannot wait for the first unknown class name.
void RegisterAll() {
    RegisterControls();
}

}  // namespace platform::controls
