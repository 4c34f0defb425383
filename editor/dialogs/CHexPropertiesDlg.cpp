// The Hex Properties dialog.
#include "editor/dialogs/CHexPropertiesDlg.h"

#include "editor/model/EditorTables.h"

namespace {

// The attribute radio index of a hex's terrain: 1 woods, 2 rocky, 3 road, 0 none of them.
int TerrainIndex(const CHex& hex) {
    // The first match wins: a hex with both woods and road gives 1.
    if (hex.HasAttribute(editor::kWoods)) return 1;
    if (hex.HasAttribute(editor::kRocky)) return 2;
    if (hex.HasAttribute(editor::kRoad)) return 3;
    return 0;
}

}  // namespace

// Copies the first selected hex as the working hex, then turns each shared value into "no choice"
// where a selected hex differs. `hexes` and `map` are held by reference and must outlive the
// dialog.
CHexPropertiesDlg::CHexPropertiesDlg(const std::vector<int16_t>& hexes, CGameMap& map, HWND parent)
    : CDialog(IDD), hexes_(hexes), map_(map) {
    m_hWndOwner = parent;
    if (hexes_.empty()) return;
    workingHex_ = map_.GetHex(hexes_.front());
    altitudeText = std::to_string(workingHex_.GetAltitude());
    attribute = TerrainIndex(workingHex_);
    impassable = workingHex_.HasAttribute(editor::kImpassable) ? 1 : 0;
    // `attribute` may turn to -1 inside the loop, so the comparison needs its own copy: with
    // woods, rocky, woods, the third hex is still tested against woods.
    const int first = attribute;
    for (int16_t number : hexes_) {
        const CHex& hex = map_.GetHex(number);
        if (hex.GetAltitude() != workingHex_.GetAltitude()) altitudeText = kMixedAltitude;
        const bool woods = hex.HasAttribute(editor::kWoods);
        const bool rocky = hex.HasAttribute(editor::kRocky);
        const bool road = hex.HasAttribute(editor::kRoad);
        if ((first == 1 && !woods) || (first == 2 && !rocky) || (first == 3 && !road) ||
            (first == 0 && (woods || rocky || road)))
            attribute = -1;
        // Nothing in the loop sets this back from -1, so one differing hex decides the result.
        if (hex.HasAttribute(editor::kImpassable) != (impassable == 1)) impassable = -1;
    }
    // Direction 1 agrees with the starting values of `direction` (index 0) and `currentSide_`.
    ShowSide(1);
}

void CHexPropertiesDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kAltitude, altitudeText);
    DDX_Check(exchange, kImpassable, impassable);
    DDX_Check(exchange, kSideImpassable, sideImpassable);
    DDX_Radio(exchange, kSideN, direction);
    DDX_Radio(exchange, kAttributeNone, attribute);
    DDX_Radio(exchange, kSideNone, sideKind);
}

void CHexPropertiesDlg::ShowSide(int d) {
    sideKind = workingHex_.HasSideCode(d, editor::kMinorRiver) ? 1 : 0;
    sideImpassable = workingHex_.HasSideCode(d, editor::kImpassable) ? 1 : 0;
    // The selected hexes in the map do not hold the edit yet; comparing with them would hide the
    // new value behind "no choice".
    if (ChangedFlag(d)) return;
    for (int16_t number : hexes_) {
        const CHex& hex = map_.GetHex(number);
        if (hex.HasSideCode(d, editor::kMinorRiver) != (sideKind == 1)) sideKind = -1;
        if (hex.HasSideCode(d, editor::kImpassable) != (sideImpassable == 1)) sideImpassable = -1;
    }
}

void CHexPropertiesDlg::OnSide(int d) {
    // Takes in the typed altitude and the other boxes first, because the UpdateData(FALSE) below
    // writes every field back.
    UpdateData(TRUE);
    ShowSide(d);
    currentSide_ = d;
    UpdateData(FALSE);
}

// Edits the working hex only. The flag stands for the whole side, whichever code was changed.
void CHexPropertiesDlg::ChangeSide(uint8_t code, bool add) {
    ChangedFlag(currentSide_) = true;
    if (add)
        workingHex_.AddSideCode(currentSide_, code);
    else
        workingHex_.RemoveSideCode(currentSide_, code);
}

// Takes away the river alone; an impassable code on the side stays.
void CHexPropertiesDlg::OnSideNone() {
    ChangeSide(editor::kMinorRiver, false);
}

void CHexPropertiesDlg::OnSideMinorRiver() {
    ChangeSide(editor::kMinorRiver, true);
}

void CHexPropertiesDlg::OnSideImpassable() {
    // The handler needs the box's new state, which reaches `sideImpassable` only through this
    // exchange. A value of 0 or -1 removes the code.
    UpdateData(TRUE);
    ChangeSide(editor::kImpassable, sideImpassable == 1);
    UpdateData(FALSE);
}

void CHexPropertiesDlg::SetTerrain(uint8_t code) {
    attributesChanged_ = true;
    // The old terrain goes before the new one is added, so at most one of the three remains; the
    // impassable attribute is not touched.
    for (uint8_t terrain : {editor::kWoods, editor::kRocky, editor::kRoad})
        if (terrain != code) workingHex_.RemoveAttribute(terrain);
    if (code != 0) workingHex_.AddAttribute(code);
}

bool CHexPropertiesDlg::SideChanged(int d) {
    // ChangedFlag converts the index to an unsigned type, where a negative one would become a huge
    // array index, so the direction is tested first.
    if (CHex::SideIndex(d) < 0) {
        AfxMessageBox("Illegal direction in CHexPropertiesDlg::SideChanged");
        return false;
    }
    return ChangedFlag(d);
}

// The altitude and the hex's own impassable box have no case here: their values arrive through the
// data exchange.
BOOL CHexPropertiesDlg::OnCommand(UINT id, UINT code) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case kSideN:
            OnSideN();
            return TRUE;
        case kSideNE:
            OnSideNE();
            return TRUE;
        case kSideSE:
            OnSideSE();
            return TRUE;
        case kSideS:
            OnSideS();
            return TRUE;
        case kSideSW:
            OnSideSW();
            return TRUE;
        case kSideNW:
            OnSideNW();
            return TRUE;
        case kSideNone:
            OnSideNone();
            return TRUE;
        case kMinorRiver:
            OnSideMinorRiver();
            return TRUE;
        case kSideImpassable:
            OnSideImpassable();
            return TRUE;
        case kAttributeNone:
            OnAttributeNone();
            return TRUE;
        case kWoods:
            OnWoods();
            return TRUE;
        case kRocky:
            OnRocky();
            return TRUE;
        case kRoad:
            OnRoad();
            return TRUE;
        default:
            return FALSE;
    }
}
