// The editor's dialogs in windows: the standard controls as the dialog classes hold them, the data
// exchange between a dialog's members and its controls with the checks that keep a dialog open, and the
// switch that makes CDialog::DoModal run a dialog in a window made from its template.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/mfc/afxwin.h"

// From now on dialogs whose template `resources` holds (by their template id) run in windows, owned by
// their owner window or else the active window; the others stay headless. Null switches windows off.
void AfxEnableDialogWindows(HINSTANCE resources);
// The module dialogs and the editor's other windows take their resources from; null when none.
HINSTANCE AfxGetResourceHandle();

// Sent to a dialog bar's parent when the bar's caption is pressed, the bar's window in wParam: a parent that
// takes the bar up to dock it elsewhere answers nonzero, and the bar's window then stays where it is.
#define WM_BARCAPTIONDOWN 0x0363

// A bar of controls made from a dialog template (WS_CHILD) as a child of its frame window; its controls'
// notifications reach its OnCommand, and the button clicks it leaves go on to the frame as commands. Its
// window goes with it.
class CDialogBar : public CDialog {
  public:
    CDialogBar() : CDialog(0) {}
    ~CDialogBar() override;
    // FALSE when the template is missing or damaged.
    BOOL Create(HWND parent, UINT templateId, UINT barId);
    UINT GetBarId() const { return barId_; }
    // Hands a button's click to the frame; TRUE.
    BOOL OnCommand(UINT id, UINT code) override;

  private:
    UINT barId_ = 0;
};

// A page of a property sheet: a dialog of its own template, its controls exchanged as any dialog's.
class CPropertyPage : public CDialog {
  public:
    explicit CPropertyPage(UINT templateId) : CDialog(templateId) {}
};

using DWORD_PTR = uintptr_t;

class CButton : public CWnd {
  public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

namespace afx {
// The messages of a control that holds rows: a list box's or a combo box's.
struct RowMessages {
    UINT add, insert, remove, reset, count, getSelection, setSelection, getData, setData, textLength, text,
        find, findExact;
};
inline constexpr RowMessages kListBoxMessages{
    LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING,   LB_RESETCONTENT, LB_GETCOUNT,
    LB_GETCURSEL, LB_SETCURSEL,    LB_GETITEMDATA,    LB_SETITEMDATA,  LB_GETTEXTLEN,
    LB_GETTEXT,   LB_FINDSTRING,   LB_FINDSTRINGEXACT};
inline constexpr RowMessages kComboBoxMessages{
    CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING,   CB_RESETCONTENT, CB_GETCOUNT,
    CB_GETCURSEL, CB_SETCURSEL,    CB_GETITEMDATA,    CB_SETITEMDATA,  CB_GETLBTEXTLEN,
    CB_GETLBTEXT, CB_FINDSTRING,   CB_FINDSTRINGEXACT};

// The rows of a list box or combo box; every index is a row, -1 (LB_ERR, CB_ERR) when there is none.
class RowControl : public CWnd {
  public:
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent() { SendMessage(messages_.reset); }
    int GetCount() const { return static_cast<int>(SendMessage(messages_.count)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(messages_.getSelection)); }
    // -1 selects no row.
    int SetCurSel(int index);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) {
        return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
    }
    // The first row after `after` (-1: from the top) that begins with the text, or is the text, letter
    // case ignored.
    int FindString(int after, const std::string& text) const;
    int FindStringExact(int after, const std::string& text) const;

  protected:
    explicit RowControl(const RowMessages& messages) : messages_(messages) {}
    // The row's text; empty for no row.
    std::string RowText(int index) const;

  private:
    const RowMessages& messages_;
};
}  // namespace afx

class CListBox : public afx::RowControl {
  public:
    CListBox() : RowControl(afx::kListBoxMessages) {}
    std::string GetText(int index) const { return RowText(index); }
};

// A combo box: the rows of its list, the selection shown in its field.
class CComboBox : public afx::RowControl {
  public:
    CComboBox() : RowControl(afx::kComboBoxMessages) {}
    std::string GetLBText(int index) const { return RowText(index); }
    // Selects the first row after `after` that begins with the text; CB_ERR, with no row selected, when
    // there is none.
    int SelectString(int after, const std::string& text);
};

// An up-down control beside its buddy box.
class CSpinButtonCtrl : public CWnd {
  public:
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;
};

// Exchanges the member with the control's text. Taking a number that the text does not hold, or that
// does not fit the member, tells the user ("Please enter an integer.", for a byte "Please enter an
// integer between 0 and 255.") and fails the exchange.
void DDX_Text(CDataExchange* exchange, int id, std::string& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, short& value);
void DDX_Text(CDataExchange* exchange, int id, BYTE& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
// A check box's state: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* exchange, int id, int& value);
void DDX_Check(CDataExchange* exchange, int id, bool& value);
// The radio group that begins with the button `id` (up to the next control that starts a group): the
// index of its checked button, -1 for none; showing -1 unchecks them all.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
// A combo box's or list box's selected row, -1 for none.
void DDX_CBIndex(CDataExchange* exchange, int id, int& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& value);
// Attaches the member to the dialog's control.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// When taking: a value outside [minimum, maximum] tells the user "Please enter an integer between
// <minimum> and <maximum>." and fails the exchange, with the focus on the control last exchanged.
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
inline void DDV_MinMax(CDataExchange* exchange, int value, int minimum, int maximum) {
    DDV_MinMaxInt(exchange, value, minimum, maximum);
}
