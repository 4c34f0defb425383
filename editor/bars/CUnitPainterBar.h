// The unit painter: the main templates of a document's unit list through three filters, the unit a click
// drops, Drop and Advance.
#pragma once

#include "editor/bars/PainterFrame.h"
#include "editor/model/CUnitList.h"
#include "platform/mfc/display/afxcmn.h"

class CUnitPainterBar : public CDialogBar {
  public:
    static constexpr UINT kTemplate = 107;
    static constexpr UINT kBarId = 108;
    enum : int {
        kUnits = 1102,
        kNation = 1103,
        kType = 1104,
        kMissile = 1105,
        kDrop = 1106,
        kAdvance = 1107,
    };

    // Fills the filters, each with "-- No Selection --" chosen.
    void Init(PainterFrame* frame);
    // The list whose main templates are offered (null: none), and the list filled again.
    void SetUnitList(CUnitList* units);
    // Offers nothing more from `units` when it is the list offered.
    void ForgetUnitList(CUnitList& units);
    void Refill();
    void ClearDrop();
    // The chosen unit, or null; with Advance on the choice then moves to the next line (past the last
    // line, none is chosen).
    const CBaseUnit* GetUnitToDrop();
    bool IsDropOn() const { return dropOn_; }
    void Disable();
    void Enable();
    // Fits the controls to the bar's height: in a bar shorter than its template the list is shortened,
    // so that Advance and Drop stay below it in view; in one as tall or taller they stand as made.
    void FitToHeight();

    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnDrop();
    void OnAdvance();

  private:
    void EnableControls(bool enable);
    // The place of a control in the bar's client area.
    RECT PlaceOf(int id) const;

    // The list's, Advance's and Drop's places and the client height as the template makes them.
    RECT madeList_{}, madeAdvance_{}, madeDrop_{};
    LONG madeHeight_ = 0;

    PainterFrame* frame_ = nullptr;
    CUnitList* units_ = nullptr;
    bool dropOn_ = false;
    bool advanceOn_ = false;
    CComboBox nation_, type_, missile_;
    CListBox list_;
};
