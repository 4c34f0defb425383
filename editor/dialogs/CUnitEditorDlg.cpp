// The Unit Editor, and the exchange of a unit's fields with it.
#include "editor/dialogs/CUnitEditorDlg.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <typeinfo>

#include "editor/dialogs/CChooseUnitType.h"
#include "editor/dialogs/DialogChecks.h"
#include "editor/document/CScenario.h"
#include "platform/core/codepage.h"
#include "platform/core/win32/modules.h"
#include "platform/display/window.h"

namespace {

// Edits the templates and scenario units of a CUnitList. The filtered list picks `current_`;
// EnableForType clears the fields and enables those of its type, CBaseUnit::Exchange copies values
// between unit and dialog members, and UpdateData moves them between members and boxes. CommitUnit
// writes the edits back, and runs before another unit is chosen, the list is refilled or the
// dialog closes. The artwork table, keyed by unit type and missile, settles which missiles a type
// may have and which artwork it starts with.
struct ArtworkCell {
    int type;
    int missile;
    std::vector<SCENARIO_ARTWORK> artworks;
};

// Both ends are included: Range(42, 44) gives 42, 43 and 44.
std::vector<SCENARIO_ARTWORK> Range(SCENARIO_ARTWORK first, SCENARIO_ARTWORK last) {
    std::vector<SCENARIO_ARTWORK> range;
    for (SCENARIO_ARTWORK artwork = first; artwork <= last; ++artwork) range.push_back(artwork);
    return range;
}

// `head` is a copy that grows and is returned; Join(Range(72, 75), {77}) gives 72 to 75, then 77.
std::vector<SCENARIO_ARTWORK> Join(std::vector<SCENARIO_ARTWORK> head,
                                   const std::vector<SCENARIO_ARTWORK>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The cells that are not empty: the type's artworks with that missile, the default first.
const std::vector<ArtworkCell>& ArtworkCells() {
    // Built on the first call and kept, so the returned reference stays valid. A pair without a
    // cell is a combination the editor refuses.
    static const std::vector<ArtworkCell> cells{
        {UNIT_LEADER, 0, Range(0, 17)},
        {UNIT_ARTILLERY, 4, Range(18, 23)},
        {UNIT_HEAVY_CAVALRY, 0, Range(24, 30)},
        {UNIT_LIGHT_CAVALRY, 1, {34, 36, 38}},
        {UNIT_LIGHT_CAVALRY, 3, {31, 32, 33, 35, 37}},
        {UNIT_CHARIOT, 1, {40}},
        {UNIT_CHARIOT, 3, {39, 41}},
        {UNIT_ELEPHANT, 3, Range(42, 44)},
        {UNIT_HEAVY_INFANTRY, 0, Range(45, 54)},
        {UNIT_LIGHT_INFANTRY, 1, {56, 62}},
        {UNIT_LIGHT_INFANTRY, 3, Join(Join({55}, Range(58, 61)), Range(63, 69))},
        {UNIT_LIGHT_INFANTRY, 5, {57}},
        {UNIT_MEDIUM_INFANTRY, 0, Join(Range(72, 75), {77})},
        {UNIT_MEDIUM_INFANTRY, 3, {70, 71, 76}},
        {UNIT_LANCER, 0, Range(78, 83)},
        {UNIT_SKIRMISHER, 1, {86, 89, 91, 94, 96, 98, 100}},
        {UNIT_SKIRMISHER, 2, {84, 87, 92, 93, 95, 97, 99}},
        {UNIT_SKIRMISHER, 3, {85, 88, 90}},
        {UNIT_OXYBELE, 4, {101}},
        {UNIT_PHALANX, 0, {102, 103}},
        {UNIT_LEGIONNAIRE, 3, Range(104, 106)},
        {UNIT_ROMAN_CAVALRY, 0, Range(107, 110)},
        {UNIT_BARBARIAN_INFANTRY, 0, {111}},
        {UNIT_BARBARIAN_INFANTRY, 5, {57}},
        {UNIT_BARBARIAN_CAVALRY, 0, {112, 113}},
        {UNIT_COHORT, 3, Range(114, 119)},
    };
    return cells;
}

// The Range and Max texts of each missile code.
constexpr const char* kMissileDefaults[editor::kMissileCount][2] = {
    {"0", "0"}, {"4", "10"}, {"2", "10"}, {"1", "3"}, {"6", "99"}, {"1", "2"},
};

// Compares as int, so one helper serves fields of different integer types; both limits must fit T
// for the cast back.
template <class T>
void Clamp(T& value, int low, int high) {
    value = static_cast<T>(std::clamp<int>(value, low, high));
}

bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // The length test comes first because std::equal reads as many characters of `text` as
    // `prefix` has. An empty prefix matches any text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char above 127 may have,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The field groups: their controls, and which values they reset.
constexpr int kIdentity[] = {1042, 1044, 1045, 1185, 1187, 1174, 1184, 1186};
constexpr int kLeaderStatistics[] = {1055, 1056, 1057, 1058, 1060};
constexpr int kCombatStatistics[] = {1064, 1066, 1063, 1065};
constexpr int kMissileGroup[] = {1081, 1069, 1071, 1073, 1068, 1070, 1072};
constexpr int kLegionClasses[] = {1082, 1075, 1076, 1077};
// 1082 is in the legion group too. EnableForType disables both groups before it enables either, so
// the shared control is not switched off again.
constexpr int kExperiences[] = {1082, 1083, 1078, 1079, 1080};

}  // namespace

// Edits go straight into the units of this list, which is held by reference and must outlive the
// dialog.
CUnitEditorDlg::CUnitEditorDlg(CUnitList& units, HWND parent) : CDialog(IDD), units_(units) {
    m_hWndOwner = parent;
}

CUnitEditorDlg::~CUnitEditorDlg() = default;

// An empty result means the type cannot have that missile; OnSelChangeMissileType refuses the
// choice on that ground.
std::vector<SCENARIO_ARTWORK> CUnitEditorDlg::AllowedArtwork(int type, int missile) {
    for (const ArtworkCell& cell : ArtworkCells())
        if (cell.type == type && cell.missile == missile) return cell.artworks;
    return {};
}

// Splits "Archers 12" into "Archers" and 12. The character before the digits counts as the
// separator and is dropped; a name without final digits comes back whole with 0, and one of digits
// alone has an empty base.
std::pair<std::string, int> CUnitEditorDlg::SplitNameNumber(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
    if (digits == name.size()) return {name, 0};
    int number = 0;
    // Stops at INT_MAX instead of overflowing: the largest value still multiplied is 214748363,
    // which gives at most 2147483639. Once reached, INT_MAX stays through the remaining digits.
    for (std::size_t i = digits; i < name.size(); ++i)
        number = number > (INT_MAX - 9) / 10 ? INT_MAX : number * 10 + (name[i] - '0');
    return {digits > 0 ? name.substr(0, digits - 1) : std::string(), number};
}

// Row -1 and a list not yet attached to its window both give -1. Item data is unsigned, and the
// signed cast brings a stored -1 back as -1.
int CUnitEditorDlg::CodeAt(const CComboBox& list, int row) {
    return row < 0 || list.m_hWnd == nullptr ? -1
                                             : static_cast<int>(static_cast<intptr_t>(list.GetItemData(row)));
}

// Searches by item data, since a row number need not equal its code. The -1 for a missing code
// clears the selection when passed to SetCurSel.
int CUnitEditorDlg::RowOf(const CComboBox& list, int code) {
    for (int row = 0; row < list.GetCount(); ++row)
        if (CodeAt(list, row) == code) return row;
    return -1;
}

// The "No Selection" row answers -1 for nation and type but 0 for missiles, as OnInitDialog stored
// them.
int CUnitEditorDlg::FilterCode(const CComboBox& filter) {
    return CodeAt(filter, filter.GetCurSel());
}

void CUnitEditorDlg::DoDataExchange(CDataExchange* exchange) {
    const std::pair<int, CWnd*> controls[] = {
        {kNationFilter, &nationFilter_},   {kTypeFilter, &typeFilter_},
        {kMissileFilter, &missileFilter_}, {kUnits, &unitList_},
        {kTypeList, &typeList_},           {kNationList, &nationList_},
        {kMissileList, &missileList_},
    };
    // Attaches the lists first; CodeAt answers -1 for a list without a window.
    for (const auto& [id, control] : controls) DDX_Control(exchange, id, *control);
    editor::DDX_Number(exchange, kCommandRange, commandRange);
    DDX_Check(exchange, kEliteLeader, eliteLeader);
    editor::DDX_Number(exchange, kInitiative, initiative);
    editor::DDX_Number(exchange, kMovementRange, movementRange);
    DDX_Text(exchange, kName, name);
    editor::DDX_Number(exchange, kMissileMaximum, missileMaximum);
    editor::DDX_Number(exchange, kMissileRange, missileRange);
    editor::DDX_Number(exchange, kTQ, tq);
    DDX_Check(exchange, kDoubleSize, doubleSize);
    DDX_Check(exchange, kCataphract, cataphract);
    editor::DDX_Number(exchange, kSize, size);
    // The combo boxes exchange row numbers; the codes behind them are in the item data.
    DDX_CBIndex(exchange, kNationList, nationIndex);
    DDX_CBIndex(exchange, kMissileList, missileIndex);
    DDX_Radio(exchange, kHastati, legionClass);
    DDX_Radio(exchange, kVeteran, experience);
    DDX_Radio(exchange, kMainUnitFile, source);
    DDX_CBIndex(exchange, kTypeList, typeIndex);
}

void CUnitEditorDlg::Enable(std::initializer_list<int> ids, bool enable) {
    // An id without a control is passed over.
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

BOOL CUnitEditorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (NATION nation = 0; nation < editor::kNationCount; ++nation) {
        // AddString returns the row the text landed in, so the code is stored with the right line
        // even if the list sorts itself.
        nationFilter_.SetItemData(nationFilter_.AddString(NationNames[nation]),
                                  static_cast<DWORD_PTR>(nation));
        nationList_.SetItemData(nationList_.AddString(NationNames[nation]), static_cast<DWORD_PTR>(nation));
    }
    // Selecting the new row at once lets the next line find it through GetCurSel, wherever it was
    // placed.
    nationFilter_.SetCurSel(nationFilter_.AddString("-- No Selection --"));
    nationFilter_.SetItemData(nationFilter_.GetCurSel(), static_cast<DWORD_PTR>(-1));
    for (int type = 0; type < editor::kUnitTypeCount; ++type) {
        typeList_.SetItemData(typeList_.AddString(UnitTypeNames[type]), static_cast<DWORD_PTR>(type));
        // The type list keeps the oxybele while the filter leaves it out; OnCreateUnit refuses to
        // make one.
        if (type != UNIT_OXYBELE)
            typeFilter_.SetItemData(typeFilter_.AddString(UnitTypeNames[type]), static_cast<DWORD_PTR>(type));
    }
    typeFilter_.SetCurSel(typeFilter_.AddString("-- No Selection --"));
    typeFilter_.SetItemData(typeFilter_.GetCurSel(), static_cast<DWORD_PTR>(-1));
    for (int missile = 0; missile < editor::kMissileCount; ++missile) {
        missileFilter_.SetItemData(missileFilter_.AddString(MissileNames[missile]),
                                   static_cast<DWORD_PTR>(missile));
        missileList_.SetItemData(missileList_.AddString(MissileNames[missile]),
                                 static_cast<DWORD_PTR>(missile));
    }
    missileFilter_.SetCurSel(missileFilter_.AddString("-- No Selection --"));
    // 0 rather than -1, because RefillUnitList takes missile 0 as "do not filter"; choosing the
    // missile with code 0 therefore shows all units as well.
    missileFilter_.SetItemData(missileFilter_.GetCurSel(), 0);
    source = kSourceMain;
    UpdateData(FALSE);
    Enable({kNew}, true);
    Enable({kCopy, kDelete, kRestore, kChangeArtwork}, false);
    RefillUnitList();
    RECT area{};
    HWND pictureArea = GetDlgItem(kPicture)->m_hWnd;
    GetClientRect(pictureArea, &area);
    if (pictureArea != nullptr) {
        // The dialog pointer is stored before the procedure is replaced, because PictureAreaProc
        // looks it up at every message.
        SetWindowLongPtr(pictureArea, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        pictureAreaProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(pictureArea, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureAreaProc)));
    }
    // Four pixels smaller than the area each way, which leaves its border visible; the lower bound
    // of 0 covers an area too small for that.
    picture_ = std::make_unique<CDIB>(
        SIZE{std::max<LONG>(0, area.right - 4), std::max<LONG>(0, area.bottom - 4)}, true);
    // RefillUnitList called this too, but without a picture it could only note the number; now the
    // grey area and its text appear.
    SetArtwork(-1);
    GetDlgItem(kMasterUnitFile)->ShowWindow(SW_HIDE);
    // Hidden, yet its value is still exchanged: a new phalanx is given double size without the
    // user seeing the box.
    GetDlgItem(kDoubleSize)->ShowWindow(SW_HIDE);
    return TRUE;
}

// Returns the list itself, not a copy. Any source other than scenario or master means the main
// templates.
CPtrList& CUnitEditorDlg::SourceList() {
    if (source == kSourceScenario) return units_.GetScenarioUnits();
    if (source == kSourceMaster) return units_.GetMasterTemplates();
    return units_.GetMainTemplates();
}

// Rebuilds the list from the source and the filters and leaves no unit chosen. The commit has to
// come first, as EnableForType clears the very fields it reads and ResetContent removes the line
// it may rename.
void CUnitEditorDlg::RefillUnitList() {
    if (current_ != nullptr) {
        // A refused number has been said; the unit keeps what it had.
        (void)CommitUnit();
        current_ = nullptr;
        Enable({kChangeArtwork}, false);
    }
    EnableForType(-1);
    SetArtwork(-1);
    unitList_.ResetContent();
    Enable({kCopy, kDelete, kRestore}, false);
    const int nation = FilterCode(nationFilter_);
    const int type = FilterCode(typeFilter_);
    // A missile filter without a selection gives -1, which is raised to 0 and so filters nothing.
    const int missile = std::max(0, FilterCode(missileFilter_));
    CPtrList& list = SourceList();
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        auto* unit = static_cast<CBaseUnit*>(list.GetNext(at));
        // Null for a unit that cannot carry missiles; such a unit drops out as soon as a missile
        // filter is set.
        const auto* missiles = dynamic_cast<const CMissileCapable*>(unit);
        if ((nation == -1 || unit->nation == nation) && (type == -1 || unit->unitType == type) &&
            (missile == 0 || (missiles != nullptr && missiles->missile == missile)))
            unitList_.SetItemDataPtr(unitList_.AddString(unit->name), unit);
    }
}

// Clears every field and disables every group, then enables what the type needs; -1 leaves
// everything off. Callers that show a unit must fill the fields afterwards.
void CUnitEditorDlg::EnableForType(int type) {
    const auto enable = [this](const auto& ids, bool on) {
        for (int id : ids)
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    enable(kIdentity, false);
    name.clear();
    movementRange = 0;
    nationIndex = -1;
    typeIndex = -1;
    Enable({kTypeList}, false);
    enable(kLeaderStatistics, false);
    initiative = commandRange = 0;
    eliteLeader = false;
    enable(kCombatStatistics, false);
    tq = size = 0;
    Enable({kDoubleSize}, false);
    doubleSize = false;
    enable(kMissileGroup, false);
    missileIndex = -1;
    missileRange = missileMaximum = 0;
    Enable({kCataphract}, false);
    cataphract = false;
    enable(kLegionClasses, false);
    legionClass = -1;
    enable(kExperiences, false);
    experience = -1;
    if (type != -1) {
        enable(kIdentity, true);
        if (type == UNIT_LEADER) {
            enable(kLeaderStatistics, true);
        } else {
            enable(kCombatStatistics, true);
            // A phalanx ends with the combat fields only, heavy cavalry adds the cataphract box,
            // and a cohort adds missiles and experience.
            if (type == UNIT_HEAVY_CAVALRY) {
                Enable({kCataphract}, true);
            } else if (type != UNIT_HEAVY_INFANTRY && type != UNIT_LANCER && type != UNIT_PHALANX &&
                       type != UNIT_ROMAN_CAVALRY && type != UNIT_BARBARIAN_CAVALRY) {
                enable(kMissileGroup, true);
                if (type == UNIT_LEGIONNAIRE) enable(kLegionClasses, true);
                if (type == UNIT_COHORT) enable(kExperiences, true);
            }
        }
    }
    // Puts the cleared members into the boxes, so nothing of the previous unit stays on screen.
    UpdateData(FALSE);
}

// Notes the number, then composes the picture in memory. The unit itself does not change here; it
// takes the artwork at the next commit.
void CUnitEditorDlg::SetArtwork(SCENARIO_ARTWORK artwork) {
    artwork_ = artwork;
    artworkImage_.reset();
    if (picture_ == nullptr) return;
    // The whole picture is painted grey first, since an image smaller than the area would leave
    // parts of the previous one around it.
    const uint16_t grey = CColor555(191, 191, 191).GetValue();
    for (int y = 0; y < picture_->GetHeight(); ++y)
        for (int x = 0; x < picture_->GetWidth(); ++x) picture_->SetPixel(x, y, grey);
    if (artwork < 0 || artwork >= editor::kArtworkCount) {
        SetDlgItemText(kPicture, "No scenario artwork associated");
        return;
    }
    SetDlgItemText(kPicture, "");
    artworkImage_ = std::make_unique<CDIB>();
    artworkImage_->Load(InstallPath + "\\vxedit\\" + ArtworkFiles[artwork], true);
    // Centres the image: 60 pixels wide in a picture of 200, it starts at 100 - 30 = 70.
    picture_->CopyGreyed(*artworkImage_, 0, 0, artworkImage_->GetWidth(), artworkImage_->GetHeight(),
                         picture_->GetWidth() / 2 - artworkImage_->GetWidth() / 2,
                         picture_->GetHeight() / 2 - artworkImage_->GetHeight() / 2);
    // Shows the new artwork at once instead of waiting for the area's next WM_PAINT.
    DrawArtwork();
}

void CUnitEditorDlg::DrawArtwork() {
    // With no artwork there is nothing to draw, and the label's own text stays visible.
    if (picture_ == nullptr || artwork_ < 0 || picture_->GetSectionHandle() == nullptr) return;
    CWnd* area = m_hWnd != nullptr ? GetDlgItem(kPicture) : nullptr;
    if (area == nullptr || area->m_hWnd == nullptr) return;
    HDC dc = GetDC(area->m_hWnd);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture_->GetSectionHandle());
    // Starts at 1, 1: in an area 104 wide the picture of 100 covers columns 1 to 100.
    BitBlt(dc, 1, 1, picture_->GetWidth(), picture_->GetHeight(), memory, 0, 0, SRCCOPY);
    // The old bitmap goes back before the context is deleted, so the picture's bitmap is free to
    // be selected again at the next drawing.
    if (old != nullptr) SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(area->m_hWnd, dc);
}

// A static window procedure has no object of its own, so it finds the dialog through the window's
// user data. Until that and the former procedure are both known, messages get the default
// handling.
LRESULT CUnitEditorDlg::PictureAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<CUnitEditorDlg*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (dialog == nullptr || dialog->pictureAreaProc_ == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    const LRESULT result = CallWindowProc(dialog->pictureAreaProc_, window, message, wParam, lParam);
    // The area paints as the label it is, then shows the picture over it.
    if (message == WM_PAINT) dialog->DrawArtwork();
    return result;
}

BOOL CUnitEditorDlg::OnCommand(UINT id, UINT code) {
    // Selection changes carry their own notification codes, so they are tested before the switch,
    // which takes clicks only.
    if (code == CBN_SELCHANGE && (id == kNationFilter || id == kTypeFilter || id == kMissileFilter)) {
        OnSelChangeFilter();
        return TRUE;
    }
    if (id == kUnits && code == LBN_SELCHANGE) {
        OnSelChangeUnitList();
        return TRUE;
    }
    if (id == kTypeList && code == CBN_SELCHANGE) {
        OnSelChangeType();
        return TRUE;
    }
    if (id == kMissileList && code == CBN_SELCHANGE) {
        OnSelChangeMissileType();
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        // One handler serves both buttons, because its exchange reads which of them is checked.
        case kMainUnitFile:
        case kMasterUnitFile:
            OnUnitFile();
            return TRUE;
        case kScenarioUnits:
            OnScenarioUnits();
            return TRUE;
        case kNew:
            OnNew();
            return TRUE;
        case kCopy:
            OnCopy();
            return TRUE;
        case kRestore:
            OnRestoreUnit();
            return TRUE;
        case kDelete:
            OnDelete();
            return TRUE;
        case kChangeArtwork:
            OnChangeArtwork();
            return TRUE;
        case kCreate:
            OnCreateUnit();
            return TRUE;
        case kChange:
            (void)CommitUnit();
            return TRUE;
        default:
            return FALSE;
    }
}

void CUnitEditorDlg::OnUnitFile() {
    // Reads the new `source`, which SourceList needs during the refill. The same call takes in the
    // edited fields of the chosen unit.
    UpdateData(TRUE);
    Enable({kNew}, true);
    RefillUnitList();
}

void CUnitEditorDlg::OnScenarioUnits() {
    UpdateData(TRUE);
    // New is off here because OnCreateUnit adds units to the template lists only.
    Enable({kNew}, false);
    RefillUnitList();
}

void CUnitEditorDlg::OnSelChangeUnitList() {
    if (unitList_.GetCount() == 0) return;
    // A unit whose numbers are refused stays chosen until they are mended.
    if (current_ != nullptr && !CommitUnit()) {
        // The click has already moved the highlight, so it is put back on the unit still being
        // edited.
        unitList_.SetCurSel(currentLine_);
        return;
    }
    // Read after the commit. A rename there replaces the old line at the same index, so the other
    // rows keep their numbers.
    const int row = unitList_.GetCurSel();
    current_ = row < 0 ? nullptr : UnitAt(row);
    currentLine_ = row;
    if (current_ == nullptr) return;
    Enable({kChangeArtwork}, true);
    // The order matters: this clears the fields, Exchange fills the members from the unit, and
    // UpdateData shows them.
    EnableForType(current_->unitType);
    current_->Exchange(*this, false);
    UpdateData(FALSE);
    // -1 means the unit is tied to no template. Such a main template can be deleted but has
    // nothing to be restored from; a tied one is the reverse.
    const bool fromTemplate = current_->templateId != -1;
    Enable({kCopy}, source != kSourceScenario);
    Enable({kDelete}, source == kSourceMaster || (source == kSourceMain && !fromTemplate));
    Enable({kRestore}, source != kSourceMaster && fromTemplate);
}

void CUnitEditorDlg::OnSelChangeType() {
    const int row = typeList_.GetCurSel();
    if (row == typeIndex) return;
    typeIndex = row;
    EnableForType(CodeAt(typeList_, row));
}

void CUnitEditorDlg::OnSelChangeMissileType() {
    const int row = missileList_.GetCurSel();
    if (row == missileIndex) return;
    const int type = GetTypeCode();
    const int missile = CodeAt(missileList_, row);
    // An elephant has artworks for missile 3 only, so choosing 1 is refused and the list returns
    // to `missileIndex`, the last accepted row.
    if (AllowedArtwork(type, missile).empty()) {
        const std::string refusal = std::string("A ") + (type >= 0 ? UnitTypeNames[type] : "") +
                                    " unit cannot have missiles of type \"" +
                                    (missile >= 0 ? MissileNames[missile] : "") + "\"";
        AfxMessageBox(refusal.c_str());
        missileList_.SetCurSel(missileIndex);
        return;
    }
    missileIndex = row;
    SetMissileDefaults(missile);
}

// Writes the boxes and the members alike, so that a later exchange in either direction keeps the
// values. Missile 1 gives range 4 and maximum 10. The artwork moves to the first one allowed for
// the type with this missile.
void CUnitEditorDlg::SetMissileDefaults(int missile) {
    if (missile < 0 || missile >= editor::kMissileCount) return;
    SetDlgItemText(kMissileRange, kMissileDefaults[missile][0]);
    SetDlgItemText(kMissileMaximum, kMissileDefaults[missile][1]);
    missileRange = static_cast<short>(std::stoi(kMissileDefaults[missile][0]));
    missileMaximum = static_cast<short>(std::stoi(kMissileDefaults[missile][1]));
    const std::vector<SCENARIO_ARTWORK> allowed = AllowedArtwork(GetTypeCode(), missile);
    if (!allowed.empty()) SetArtwork(allowed.front());
}

// Expects the fields to have been cleared by EnableForType and sets only those the type uses.
// Nothing is created here; OnCreateUnit reads the result back from the boxes.
void CUnitEditorDlg::SetNewUnitDefaults(int type) {
    name = "New Unit";
    SetTypeCode(type);
    // A row of the nation list, not a nation code.
    nationIndex = 1;
    movementRange = 5;
    UpdateData(FALSE);
    if (type == UNIT_LEADER) {
        initiative = 5;
        eliteLeader = false;
        commandRange = 5;
        SetArtwork(0);
        UpdateData(FALSE);
        return;
    }
    tq = 5;
    size = 5;
    // The missile picked for a type must have a cell in the artwork table, or no artwork would be
    // set. Types not named here stay at 0, medium infantry among them although it may also have
    // missile 3.
    int missile = 0;
    if (type == UNIT_ARTILLERY || type == UNIT_OXYBELE) missile = 4;
    if (type == UNIT_LIGHT_CAVALRY || type == UNIT_CHARIOT || type == UNIT_ELEPHANT ||
        type == UNIT_LIGHT_INFANTRY || type == UNIT_LEGIONNAIRE || type == UNIT_COHORT)
        missile = 3;
    if (type == UNIT_SKIRMISHER) missile = 1;
    UpdateData(FALSE);
    if (missile != 0) {
        // The missile must be in place before its defaults, which replace the range, the maximum
        // and the artwork.
        SetMissileCode(missile);
        UpdateData(FALSE);
        SetMissileDefaults(missile);
        return;
    }
    if (type == UNIT_HEAVY_CAVALRY) cataphract = false;
    if (type == UNIT_PHALANX) doubleSize = true;
    // Types without a missile start with the first artwork of their cell for 0: heavy infantry
    // gets 45.
    const std::vector<SCENARIO_ARTWORK> allowed = AllowedArtwork(type, 0);
    if (!allowed.empty()) SetArtwork(allowed.front());
    UpdateData(FALSE);
}

void CUnitEditorDlg::OnNew() {
    CChooseUnitType chooser(m_hWnd);
    // The return value is not needed, as GetType answers -1 after Cancel.
    chooser.DoModal();
    const int type = chooser.GetType();
    if (type == -1) return;
    if (current_ != nullptr) {
        if (!CommitUnit()) return;
        // Without this, the refill after creation would commit the new unit's fields into the old
        // unit.
        current_ = nullptr;
    }
    EnableForType(type);
    SetNewUnitDefaults(type);
    OnCreateUnit();
}

// Makes a unit from the boxes, hands it to the list of the current source and shows it. A refused
// number or type creates nothing.
void CUnitEditorDlg::OnCreateUnit() {
    if (!UpdateData(TRUE)) return;
    const int type = GetTypeCode();
    std::unique_ptr<CBaseUnit> unit(type == UNIT_OXYBELE ? nullptr : editor::MakeUnit(type));
    if (unit == nullptr) {
        AfxMessageBox("Unrecognized unit type in CUnitList::OnCreateUnit");
        return;
    }
    unit->Exchange(*this, true);
    unit->templateId = -1;
    // Kept for ShowUnit, since release() empties the smart pointer.
    CBaseUnit* made = unit.get();
    if (source == kSourceMain) {
        // The list takes over the unit here. A master template is released only once it was
        // accepted; in the remaining cases the smart pointer deletes it.
        units_.AddMainTemplate(unit.release());
    } else if (source == kSourceMaster && units_.AddMasterTemplate(made)) {
        unit.release();
    } else {
        // Not taken by any list: nothing would own it.
        return;
    }
    ShowUnit(made);
}

// Makes sure the filters admit the unit, rebuilds the list and chooses the unit's line.
void CUnitEditorDlg::ShowUnit(CBaseUnit* unit) {
    const auto follow = [](CComboBox& filter, int code, int none) {
        // Moves a filter only if it is set and names another code: with nation 2 chosen and a unit
        // of nation 5 it goes to 5, while "No Selection" stays.
        if (FilterCode(filter) != none && FilterCode(filter) != code) filter.SetCurSel(RowOf(filter, code));
    };
    follow(nationFilter_, unit->nation, -1);
    follow(typeFilter_, unit->unitType, -1);
    if (const auto* missiles = dynamic_cast<const CMissileCapable*>(unit))
        follow(missileFilter_, missiles->missile, 0);
    RefillUnitList();
    int line = 0;
    for (int row = 0; row < unitList_.GetCount(); ++row)
        if (UnitAt(row) == unit && unitList_.GetText(row) == unit->name) line = row;
    unitList_.SetCurSel(line);
    // SetCurSel sends no selection message, so the handler is called directly.
    OnSelChangeUnitList();
}

void CUnitEditorDlg::OnCopy() {
    if (current_ != nullptr) {
        if (!CommitUnit()) return;
        // The fields now describe the copy; with the original still chosen, the refill would write
        // the copy's name into it.
        current_ = nullptr;
    }
    const int nation = GetNationCode();
    const int type = GetTypeCode();
    const auto [base, number] = SplitNameNumber(GetDlgItemText(kName));
    (void)number;
    // Starting from 1 gives the first copy of "Archers" the name "Archers 2". With "Archers 4"
    // also listed, the copy becomes "Archers 5".
    int next = 1;
    for (int row = 0; row < unitList_.GetCount(); ++row) {
        const std::string line = unitList_.GetText(row);
        const CBaseUnit* unit = UnitAt(row);
        // A quick test by prefix, nation and type; the exact base is compared below, so "Archers
        // Guard 7" does not count for "Archers".
        if (!BeginsWithIgnoringCase(line, base) || unit->nation != nation || unit->unitType != type) continue;
        const auto [lineBase, lineNumber] = SplitNameNumber(line);
        if (lineBase == base) next = std::max(next, lineNumber);
    }
    // INT_MAX is used as it is, since adding 1 would overflow. Only the box is set; OnCreateUnit's
    // exchange carries the name to the member.
    SetDlgItemText(kName, base + " " + std::to_string(next == INT_MAX ? next : next + 1));
    OnCreateUnit();
}

// Goes one level up for the values: a main template is restored from the master templates, a
// scenario unit from the main ones.
void CUnitEditorDlg::OnRestoreUnit() {
    if (current_ == nullptr) return;
    CPtrList* templates = nullptr;
    if (source == kSourceMain)
        templates = &units_.GetMasterTemplates();
    else if (source == kSourceScenario)
        templates = &units_.GetMainTemplates();
    if (templates == nullptr) {
        AfxMessageBox("You should never see this message box...\nfrom CUnitEditorDlg::OnRestoreUnit");
        return;
    }
    const CBaseUnit* found = nullptr;
    for (POSITION at = templates->GetHeadPosition(); at != nullptr;) {
        const auto* unit = static_cast<const CBaseUnit*>(templates->GetNext(at));
        // The search runs to the end, so the last of several equal ids is taken.
        if (unit->templateId == current_->templateId) found = unit;
    }
    // The chosen unit alone takes the template's values; its place on the map, its group and its link to
    // the template stay its own.
    if (found == nullptr || typeid(*found) != typeid(*current_)) return;
    const int16_t hex = current_->hex;
    const DIRECTION facing = current_->facing;
    const int16_t group = current_->groupId;
    const int32_t templateId = current_->templateId;
    current_->CopyFrom(*found);
    current_->hex = hex;
    current_->facing = facing;
    current_->groupId = group;
    current_->templateId = templateId;
    // The boxes must follow the unit, or the next commit would write the values from before the
    // restore back into it.
    current_->Exchange(*this, false);
    UpdateData(FALSE);
}

void CUnitEditorDlg::OnDelete() {
    UpdateData(TRUE);
    CBaseUnit* unit = current_;
    // Cleared before the refill, which would otherwise commit the fields into a deleted unit.
    current_ = nullptr;
    // The templates are the user's work: a failed write is said, as the editor's other writes say it.
    const auto tellFailed = [](bool written, const std::string& file) {
        if (!written)
            AfxMessageBox(("Can't write the unit template file: " + platform::PageFromUtf8(file)).c_str());
    };
    if (unit != nullptr && source == kSourceMain) {
        // Taken out of the list before saving, so the file is written without it, and deleted only
        // when the list no longer points to it.
        units_.RemoveMainTemplate(unit);
        tellFailed(units_.SaveMainUnits(), units_.GetMainFile());
        delete unit;
    } else if (unit != nullptr && source == kSourceMaster) {
        units_.RemoveMasterTemplate(unit);
        tellFailed(units_.SaveMasterUnits(), units_.GetMasterFile());
        delete unit;
    }
    RefillUnitList();
}

void CUnitEditorDlg::OnChangeArtwork() {
    if (current_ == nullptr) return;
    // A local that lives until the dialog has closed, as the chooser keeps only a reference to it.
    // No missile choice counts as missile 0.
    const std::vector<SCENARIO_ARTWORK> offered =
        AllowedArtwork(GetTypeCode(), std::max(0, GetMissileCode()));
    CChooseArtDlg chooser(offered, current_->artwork, m_hWnd);
    if (chooser.DoModal() == IDOK) SetArtwork(chooser.GetResult());
}

// Writes the fields into the chosen unit; true with no unit chosen. On false the unit is
// unchanged, and callers give up what they were about to do.
bool CUnitEditorDlg::CommitUnit() {
    if (current_ == nullptr) return true;
    // A box that holds no number has been said by the exchange; the unit keeps every value it had rather
    // than the values read up to that box.
    if (!UpdateData(TRUE)) return false;
    // Values out of range are pulled in without a message: an initiative of 150 becomes 99. Fields
    // the unit does not have are clamped too, but Exchange passes them over.
    Clamp(initiative, 1, 99);
    Clamp(commandRange, 1, 20);
    Clamp(movementRange, 1, 20);
    Clamp(tq, 1, 99);
    Clamp(size, 1, 99);
    if (GetMissileCode() > 0) {
        Clamp(missileMaximum, 1, 99);
        // No farther than the game shoots: a scenario holding the unit could not be saved.
        Clamp(missileRange, 1, CScenario::kMaxMissileRange);
    } else {
        missileMaximum = missileRange = 0;
    }
    if (currentLine_ >= 0 && currentLine_ < unitList_.GetCount() && unitList_.GetText(currentLine_) != name) {
        // A list box line cannot be renamed in place, so it is replaced. InsertString keeps the
        // position even in a sorted list, and the unit's pointer has to be attached anew.
        unitList_.DeleteString(currentLine_);
        unitList_.SetItemDataPtr(unitList_.InsertString(currentLine_, name), current_);
    }
    current_->Exchange(*this, true);
    return true;
}

// A refused number keeps the dialog open.
void CUnitEditorDlg::OnOK() {
    if (CommitUnit()) EndDialog(IDOK);
}

// Cancel commits as well: the edits stay in the unit, and only the returned code differs from OK.
void CUnitEditorDlg::OnCancel() {
    if (CommitUnit()) EndDialog(IDCANCEL);
}

// Copies between the unit and the dialog's members, never the boxes: callers exchange those before
// writing to the unit and after reading from it. Each cast is null unless the unit is of that
// class, so a group of fields is copied only where it exists.
void CBaseUnit::Exchange(CUnitEditorDlg& dialog, bool toUnit) {
    auto* leader = dynamic_cast<CLeader*>(this);
    auto* combat = dynamic_cast<CCombat*>(this);
    auto* heavyCavalry = dynamic_cast<CHeavyCav*>(this);
    auto* missiles = dynamic_cast<CMissileCapable*>(this);
    auto* legionnaire = dynamic_cast<CLegionnaire*>(this);
    auto* cohort = dynamic_cast<CCohort*>(this);
    if (toUnit) {
        name = dialog.name;
        movementRange = dialog.movementRange;
        nation = dialog.GetNationCode();
        // With no row chosen the type code is -1, and the unit keeps the type it has.
        unitType = dialog.GetTypeCode() >= 0 ? dialog.GetTypeCode() : unitType;
        artwork = dialog.GetArtwork();
        if (leader != nullptr) {
            leader->initiative = dialog.initiative;
            leader->commandRange = dialog.commandRange;
            leader->elite = dialog.eliteLeader ? 1 : 0;
        }
        if (combat != nullptr) {
            combat->troopQuality = dialog.tq;
            combat->size = dialog.size;
            combat->doubleSize = dialog.doubleSize ? 1 : 0;
        }
        if (heavyCavalry != nullptr) heavyCavalry->cataphract = dialog.cataphract ? 1 : 0;
        if (missiles != nullptr) {
            // A missing choice is stored as 0, so a unit never holds a negative missile code from
            // here.
            missiles->missile = std::max(0, dialog.GetMissileCode());
            missiles->missileRange = dialog.missileRange;
            missiles->missileMaximum = dialog.missileMaximum;
        }
        if (legionnaire != nullptr) legionnaire->cohortClass = dialog.legionClass;
        if (cohort != nullptr) cohort->experience = dialog.experience;
        return;
    }
    dialog.name = name;
    dialog.movementRange = movementRange;
    dialog.SetNationCode(nation);
    dialog.SetTypeCode(unitType);
    // Redraws the picture at once, unlike the other values, which wait for UpdateData.
    dialog.SetArtwork(artwork);
    if (leader != nullptr) {
        dialog.initiative = leader->initiative;
        dialog.commandRange = leader->commandRange;
        dialog.eliteLeader = leader->elite != 0;
    }
    if (combat != nullptr) {
        dialog.tq = combat->troopQuality;
        dialog.size = combat->size;
        dialog.doubleSize = combat->doubleSize != 0;
    }
    if (heavyCavalry != nullptr) dialog.cataphract = heavyCavalry->cataphract != 0;
    if (missiles != nullptr) {
        dialog.SetMissileCode(missiles->missile);
        dialog.missileRange = missiles->missileRange;
        dialog.missileMaximum = missiles->missileMaximum;
    }
    if (legionnaire != nullptr) dialog.legionClass = legionnaire->cohortClass;
    if (cohort != nullptr) dialog.experience = cohort->experience;
}
