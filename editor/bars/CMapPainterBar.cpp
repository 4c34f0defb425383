// The map painter bar.
#include "editor/bars/CMapPainterBar.h"

#include <cstdlib>
#include <string>

#include "platform/core/win32/modules.h"
#include "platform/display/window.h"

namespace {

// Keeps the paint mode and the altitude typed, for others to read through the getters, and makes
// the picture beside a terrain button act as part of it. Init must run once the controls exist: it
// pairs buttons with pictures and replaces the pictures' window procedure, keeping the former one
// here for all of them. A click then travels from picture to button to OnCommand, which sets the
// mode and has the frame switch off the unit painter's Drop.
WNDPROC labelProc = nullptr;

// A terrain button's picture: it takes the pointer as its button does, and a press on it clicks the button
// (held in the picture's user data).
LRESULT PictureProc(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
    // A static control without SS_NOTIFY answers HTTRANSPARENT, and the press would go to the bar
    // instead of the picture.
    if (message == WM_NCHITTEST) return HTCLIENT;
    if (message == WM_LBUTTONDOWN) {
        SendMessage(reinterpret_cast<HWND>(GetWindowLongPtr(picture, GWLP_USERDATA)), BM_CLICK, 0, 0);
        return 0;
    }
    return CallWindowProc(labelProc, picture, message, wParam, lParam);
}

// The picture standing right of the button: the nearest bitmap label beginning at or past its right edge.
HWND PictureBeside(HWND bar, HWND button) {
    RECT box{};
    GetWindowRect(button, &box);
    HWND nearest = nullptr;
    LONG nearestLeft = 0;
    for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[16] = {};
        GetClassName(child, kind, sizeof kind);
        if (std::string(kind) != "Static" || (GetWindowLongPtr(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        RECT picture{};
        GetWindowRect(child, &picture);
        // Pictures must also overlap the button in height, which rules out other rows. With a
        // right edge at 50 and pictures starting at 54 and 120 in the same row, the one at 54
        // wins.
        if (picture.left < box.right || picture.bottom <= box.top || picture.top >= box.bottom) continue;
        if (nearest == nullptr || picture.left < nearestLeft) {
            nearest = child;
            nearestLeft = picture.left;
        }
    }
    return nearest;
}

}  // namespace

void CMapPainterBar::Init(PainterFrame* frame) {
    frame_ = frame;
    for (int id : {kBlueHex, kWoods, kRocky, kRoad}) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        HWND picture = button != nullptr ? PictureBeside(m_hWnd, button) : nullptr;
        // User data already set means the picture was paired by an earlier Init and needs no
        // second hook.
        if (picture == nullptr || GetWindowLongPtr(picture, GWLP_USERDATA) != 0) continue;
        // The button is stored before the procedure is replaced, since PictureProc reads it on a
        // press.
        SetWindowLongPtr(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(button));
        const auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureProc)));
        // Keeping PictureProc itself as the former procedure would make CallWindowProc call it
        // without end.
        if (previous != &PictureProc) labelProc = previous;
    }
    SetDlgItemText(kAltitudeBox, "1");
    OnAltitudeChange();
    CheckRadioButton(m_hWnd, kAltitude, kNone, kNone);
    CSpinButtonCtrl spin;
    spin.m_hWnd = ::GetDlgItem(m_hWnd, kAltitudeSpin);
    // The range binds the arrows, not the keyboard: a typed 300 stays 300 in typed_, while
    // GetAltitude gives its low 8 bits, 44.
    spin.SetRange(0, 9);
}

void CMapPainterBar::Paint(int mode) {
    mode_ = mode;
    if (frame_ != nullptr) frame_->ClearUnitDrop();
}

void CMapPainterBar::OnAltitudeChange() {
    // As atoi: the leading digits, 0 without any.
    typed_ = std::atoi(GetDlgItemText(kAltitudeBox).c_str());
}

// Does not call the frame, so the unit painter can have the map painter reset without being called
// back.
void CMapPainterBar::Reset() {
    CheckRadioButton(m_hWnd, kAltitude, kNone, kNone);
    mode_ = 0;
}

BOOL CMapPainterBar::OnCommand(UINT id, UINT code) {
    // Handled before the BN_CLICKED test because an edit box sends other codes; those besides
    // EN_CHANGE are taken and ignored.
    if (id == kAltitudeBox) {
        if (code == EN_CHANGE) OnAltitudeChange();
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case kNone:
            OnNone();
            return TRUE;
        case kAltitude:
            OnAltitude();
            return TRUE;
        case kBlueHex:
            OnPaintBlueHex();
            return TRUE;
        case kWoods:
            OnPaintWoods();
            return TRUE;
        case kRocky:
            OnPaintRocky();
            return TRUE;
        case kRoad:
            OnPaintRoad();
            return TRUE;
        default:
            return FALSE;
    }
}
