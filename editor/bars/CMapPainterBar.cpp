// The map painter bar.
#include "editor/bars/CMapPainterBar.h"

#include <cstdlib>

void CMapPainterBar::Init(PainterFrame* frame) {
    frame_ = frame;
    SetDlgItemText(kAltitudeBox, "1");
    OnAltitudeChange();
    CheckRadioButton(m_hWnd, kAltitude, kNone, kNone);
    CSpinButtonCtrl spin;
    spin.m_hWnd = ::GetDlgItem(m_hWnd, kAltitudeSpin);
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

void CMapPainterBar::Reset() {
    CheckRadioButton(m_hWnd, kAltitude, kNone, kNone);
    mode_ = 0;
}

BOOL CMapPainterBar::OnCommand(UINT id, UINT code) {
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
