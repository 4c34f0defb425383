// The unit painter bar.
#include "editor/bars/CUnitPainterBar.h"

#include <algorithm>
#include <utility>

namespace {

// Lists the main templates of a borrowed CUnitList that pass the nation, type and missile filters,
// and hands out the chosen one for dropping. Init comes first: it notes the controls' original
// places, which FitToHeight works from, and fills the filters. A changed filter or a new unit list
// leads to Refill, which builds the rows anew with pointers to the templates themselves. Drop and
// Advance are mirrored in flags, so code that sets the check boxes must set the flags too.
constexpr const char* kNoSelection = "-- No Selection --";

// The code travels as the row's data, so it need not equal the row number. Going through intptr_t
// lets -1 come back as -1 in Code.
void AddRow(CComboBox& list, const char* text, int code) {
    list.SetItemData(list.AddString(text), static_cast<DWORD_PTR>(static_cast<intptr_t>(code)));
}

// No chosen row gives -1, the same code as the "No Selection" row of the nation and type filters.
int Code(const CComboBox& list) {
    const int row = list.GetCurSel();
    return row < 0 ? -1 : static_cast<int>(static_cast<intptr_t>(list.GetItemData(row)));
}

}  // namespace

void CUnitPainterBar::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, kNation, nation_);
    DDX_Control(exchange, kType, type_);
    DDX_Control(exchange, kMissile, missile_);
    DDX_Control(exchange, kUnits, list_);
}

void CUnitPainterBar::Init(PainterFrame* frame) {
    frame_ = frame;
    // The places must be taken before FitToHeight first moves anything, or a shortened layout
    // would count as the original.
    madeList_ = PlaceOf(kUnits);
    madeAdvance_ = PlaceOf(kAdvance);
    madeDrop_ = PlaceOf(kDrop);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    madeHeight_ = client.bottom;
    for (NATION nation = 0; nation < editor::kNationCount; ++nation)
        AddRow(nation_, NationNames[nation], nation);
    AddRow(nation_, kNoSelection, -1);
    nation_.SelectString(-1, kNoSelection);
    for (int type = 0; type < editor::kUnitTypeCount; ++type)
        if (type != UNIT_OXYBELE) AddRow(type_, UnitTypeNames[type], type);
    AddRow(type_, kNoSelection, -1);
    type_.SelectString(-1, kNoSelection);
    for (int missile = 0; missile < editor::kMissileCount; ++missile)
        AddRow(missile_, MissileNames[missile], missile);
    // For missiles 0 is the code that filters nothing, so this row carries 0 and not -1.
    AddRow(missile_, kNoSelection, 0);
    missile_.SelectString(-1, kNoSelection);
}

void CUnitPainterBar::SetUnitList(CUnitList* units) {
    units_ = units;
    Refill();
}

// To be called before the unit list goes away, because the rows point at its units. Another
// document's list is left on show.
void CUnitPainterBar::ForgetUnitList(CUnitList& units) {
    if (units_ == &units) SetUnitList(nullptr);
}

void CUnitPainterBar::Refill() {
    list_.ResetContent();
    const int nation = Code(nation_);
    const int type = Code(type_);
    // Turns the -1 of an empty choice into 0, which lets units with any missile or none through.
    int missile = std::max(0, Code(missile_));
    // Leaders are listed whatever missile was chosen. The local value is cleared as well, since it
    // was read before the box changed.
    if (type == UNIT_LEADER) {
        missile_.SetCurSel(0);
        missile = 0;
    }
    if (units_ == nullptr) return;
    CPtrList& templates = units_->GetMainTemplates();
    for (POSITION at = templates.GetHeadPosition(); at != nullptr;) {
        auto* unit = static_cast<CBaseUnit*>(templates.GetNext(at));
        // Null for a unit that cannot carry missiles; such a unit passes when the missile code is
        // 0. With nation 2, type -1 and missile 3, units of nation 2 carrying missile 3 are
        // listed, whatever their type.
        const auto* missiles = dynamic_cast<const CMissileCapable*>(unit);
        if ((nation == -1 || unit->nation == nation) && (type == -1 || unit->unitType == type) &&
            (missile == 0 || (missiles != nullptr && missiles->missile == missile)))
            list_.SetItemDataPtr(list_.AddString(unit->name), unit);
    }
}

void CUnitPainterBar::OnDrop() {
    dropOn_ = IsDlgButtonChecked(m_hWnd, kDrop) == BST_CHECKED;
    // Turning Drop off leaves the map painter alone; turning it on sends it back to None.
    if (dropOn_ && frame_ != nullptr) frame_->ResetMapPainter();
}

// The flag is set by hand because CheckDlgButton sends no click. The frame is not called, so the
// two painters cannot set each other off in a circle.
void CUnitPainterBar::ClearDrop() {
    CheckDlgButton(m_hWnd, kDrop, BST_UNCHECKED);
    dropOn_ = false;
}

void CUnitPainterBar::OnAdvance() {
    advanceOn_ = IsDlgButtonChecked(m_hWnd, kAdvance) == BST_CHECKED;
}

const CBaseUnit* CUnitPainterBar::GetUnitToDrop() {
    const int row = list_.GetCurSel();
    if (row < 0) return nullptr;
    const auto* unit = static_cast<const CBaseUnit*>(list_.GetItemDataPtr(row));
    // The unit is read before the choice moves on. In a list of five, dropping row 4 leaves -1,
    // and the next call returns null.
    if (unit != nullptr && advanceOn_) list_.SetCurSel(row + 1 < list_.GetCount() ? row + 1 : -1);
    return unit;
}

void CUnitPainterBar::EnableControls(bool enable) {
    for (CWnd* control : {static_cast<CWnd*>(&list_), static_cast<CWnd*>(&nation_),
                          static_cast<CWnd*>(&type_), static_cast<CWnd*>(&missile_)})
        control->EnableWindow(enable ? TRUE : FALSE);
    GetDlgItem(kAdvance)->EnableWindow(enable ? TRUE : FALSE);
    GetDlgItem(kDrop)->EnableWindow(enable ? TRUE : FALSE);
}

RECT CUnitPainterBar::PlaceOf(int id) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    RECT box{};
    GetWindowRect(control, &box);
    POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    // GetWindowRect gives screen coordinates, while MoveWindow wants a child's place in its
    // parent's client area.
    for (POINT& corner : corners) ScreenToClient(m_hWnd, &corner);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Works from the original places and not the current ones, so repeated calls do not add up. A
// height of 0 means Init has not run yet.
void CUnitPainterBar::FitToHeight() {
    if (m_hWnd == nullptr || madeHeight_ == 0) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The list gives up what the bar lacks, down to a few lines.
    const LONG made = madeList_.bottom - madeList_.top;
    // For a list made 200 high in a bar of 300, a bar of 250 gives 150 and moves the buttons up by
    // 50; a bar of 100 gives 0, raised to 40; a bar of 400 stays at 200. The inner min keeps the
    // lower bound from passing the upper one, which std::clamp requires.
    const LONG height =
        std::clamp<LONG>(made - (madeHeight_ - client.bottom), std::min<LONG>(made, 40), made);
    const LONG shift = height - made;
    MoveWindow(::GetDlgItem(m_hWnd, kUnits), madeList_.left, madeList_.top, madeList_.right - madeList_.left,
               height, TRUE);
    for (const auto& [id, box] : {std::pair{kAdvance, madeAdvance_}, std::pair{kDrop, madeDrop_}})
        MoveWindow(::GetDlgItem(m_hWnd, id), box.left, box.top + shift, box.right - box.left,
                   box.bottom - box.top, TRUE);
}

// The unit list stays remembered, but its rows are gone until the next Refill; Enable does not
// bring them back.
void CUnitPainterBar::Disable() {
    list_.ResetContent();
    for (CComboBox* filter : {&nation_, &type_, &missile_}) filter->SetCurSel(0);
    CheckDlgButton(m_hWnd, kAdvance, BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kDrop, BST_UNCHECKED);
    dropOn_ = advanceOn_ = false;
    EnableControls(false);
}

void CUnitPainterBar::Enable() {
    EnableControls(true);
}

BOOL CUnitPainterBar::OnCommand(UINT id, UINT code) {
    if ((id == kNation || id == kType || id == kMissile) && code == CBN_SELCHANGE) {
        Refill();
        return TRUE;
    }
    // Selecting a line needs no action, as GetUnitToDrop reads the choice when it is wanted.
    if (id == kUnits) return TRUE;
    if (id == kDrop && code == BN_CLICKED) {
        OnDrop();
        return TRUE;
    }
    if (id == kAdvance && code == BN_CLICKED) {
        OnAdvance();
        return TRUE;
    }
    return CDialogBar::OnCommand(id, code);
}
