// The Map Information dialog, and the map's operation that runs it.
#include "editor/dialogs/CMapInfoDlg.h"

#include <cstdio>
#include <vector>

#include "editor/dialogs/DialogChecks.h"
#include "editor/model/CGameMap.h"
#include "editor/model/EditorFiles.h"
#include "platform/core/codepage.h"
#include "platform/mfc/display/afxdlgs.h"

// Collects a map's size, name, start number, hex set and file name, and applies them to the map.
// EditMapInformation copies the map's values into the dialog, runs it and, after OK, either reads
// the file named there or updates its own fields. Choosing an existing map fills the boxes from
// that file's header. OnOK closes the dialog only after its checks pass.
CMapInfoDlg::CMapInfoDlg(HWND parent) : CDialog(IDD) {
    m_hWndOwner = parent;
}

void CMapInfoDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, kWidthSpin, widthSpin_);
    DDX_Control(exchange, kHeightSpin, heightSpin_);
    editor::DDX_Number(exchange, kWidth, width);
    editor::DDX_Number(exchange, kHeight, height);
    DDX_Radio(exchange, kLush, hexSet);
    DDX_Text(exchange, kMapName, mapName);
    editor::DDX_Number(exchange, kStartNumber, startNumber);
    editor::DDX_FileName(exchange, kFileName, mapFileName);
}

BOOL CMapInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The spin range is that of a BYTE; the limit of 50 is enforced in OnOK.
    widthSpin_.SetRange(0, 255);
    heightSpin_.SetRange(0, 255);
    if (fileNameLocked) GetDlgItem(kFileName)->EnableWindow(FALSE);
    return TRUE;
}

BOOL CMapInfoDlg::OnCommand(UINT id, UINT code) {
    if (id == kLoadExistingMap && code == BN_CLICKED) {
        OnLoadExistingMap();
        return TRUE;
    }
    return FALSE;
}

// Reads the header only, to show it; the map itself is loaded by EditMapInformation after OK.
void CMapInfoDlg::OnLoadExistingMap() {
    CFileDialog chooser(TRUE, "map", nullptr, OFN_HIDEREADONLY, "Ostrel Map Files|*.map||", m_hWnd);
    if (chooser.DoModal() != IDOK) return;
    mapFileName = chooser.GetPathName();
    std::vector<uint8_t> bytes;
    if (!editor::ReadWholeFile(mapFileName, bytes)) {
        // Sets this one box directly: UpdateData(FALSE) would also replace what the user typed in
        // the others.
        SetDlgItemText(kFileName, platform::PageFromUtf8(mapFileName));
        return;
    }
    // The header as the map file begins: version, identifier, name, height, width, start number.
    editor::ByteReader in(bytes);
    int32_t version = -1;
    uint16_t nameLength = 0;
    std::string name;
    uint8_t fileHeight = 0, fileWidth = 0;
    int16_t start = 0;
    // Each read continues where the one before ended, so the order is the file's own. The values
    // land in locals, and a header that stops early leaves the dialog's fields as they were.
    const bool read = in.Read(version) && version == 0 && in.Skip(16) && in.Read(nameLength) &&
                      in.Chars(nameLength, name) && in.Read(fileHeight) && in.Read(fileWidth) &&
                      in.Read(start);
    if (!read) {
        SetDlgItemText(kFileName, platform::PageFromUtf8(mapFileName));
        editor::Tell(*this, "This map is damaged or is in an unsupported format.");
        return;
    }
    mapName = name;
    height = fileHeight;
    width = fileWidth;
    startNumber = start;
    hexSet = 0;
    UpdateData(FALSE);
}

void CMapInfoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    editor::InvalidFields invalid;
    // The flag treats a height or width of 0 as a missing entry; a start number of 0 is accepted.
    const struct {
        int id;
        const char* name;
        bool zero;
    } boxes[] = {
        {kHeight, "Height", height == 0},      {kWidth, "Width", width == 0},
        {kStartNumber, "Start Number", false}, {kMapName, "Map Name", false},
        {kFileName, "Map Filename", false},
    };
    for (const auto& box : boxes)
        if (editor::TrimBox(*this, box.id).empty() || box.zero) invalid.Add(*this, box.id, box.name);
    if (!invalid.Empty()) {
        editor::Tell(*this, invalid.Message());
        return;
    }
    // Parity comes first: 52 gets this message, 51 the limit's. The tallest map accepted is
    // therefore 49, the widest 50.
    if (height % 2 == 0) {
        editor::Tell(*this, "The map must have an odd height");
    } else if (height > 50) {
        editor::Tell(*this, "The map must have a height of 50 or less.");
        GetDlgItem(kHeight)->SetFocus();
    } else if (width > 50) {
        editor::Tell(*this, "The map must have a width of 50 or less");
        GetDlgItem(kWidth)->SetFocus();
    } else {
        CDialog::OnOK();
    }
}

bool CGameMap::EditMapInformation(bool locked, const CPtrList& units) {
    CMapInfoDlg dialog;
    dialog.mapName = name_;
    dialog.startNumber = startNumber_;
    dialog.height = height_;
    dialog.width = width_;
    dialog.hexSet = hexSet_;
    dialog.mapFileName = fileName_;
    if (locked) dialog.LockFileName();
    if (dialog.DoModal() != IDOK) return false;
    // Tested before any field changes, so a refusal leaves the map as it was.
    if (!CanResize(dialog.height, dialog.width, units)) {
        ::MessageBox(nullptr, "Map could not be resized, without removing units.", EditorTitle, MB_OK);
        return false;
    }
    // A new name that leads to a readable file loads that map, and the other values of the dialog
    // are dropped. Otherwise the present map goes on under the new name.
    if (fileName_.empty() || fileName_ != dialog.mapFileName) {
        fileName_ = dialog.mapFileName;
        std::vector<uint8_t> bytes;
        if (editor::ReadWholeFile(fileName_, bytes)) return Read();
    }
    name_ = dialog.mapName;
    startNumber_ = static_cast<int16_t>(dialog.startNumber);
    if (dialog.height != height_ || dialog.width != width_) Resize(dialog.height, dialog.width);
    hexSet_ = dialog.hexSet;
    RedrawAll();
    return true;
}
