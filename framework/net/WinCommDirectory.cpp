// The dialing directory and the entry editor of the connection directory.
#include "framework/net/WinCommDirectory.h"

#include <algorithm>
#include <cstdio>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/bus/WinApp.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"

namespace {

// Runs two modal dialogs over a connection directory: a list to pick, dial or delete from, and an
// editor for a single entry. The static dialog procedures find their directory through the owner
// pointers, which are set before a dialog starts and cleared when it returns. The member `current`
// carries the chosen slot from the list to the editor, whose working copy `edited` reaches the
// directory only on OK. Dialing itself is left to the bus: the list dialog just posts a message
// and closes.
std::string ItemText(HWND dialog, int id, int most) {
    // One more than `most` for the terminator GetDlgItemText writes; the resize then cuts the text
    // to the characters really copied.
    std::string text(static_cast<size_t>(most) + 1, '\0');
    const UINT n = GetDlgItemText(dialog, id, text.data(), most + 1);
    text.resize(std::min<size_t>(n, static_cast<size_t>(most)));
    return text;
}

int SelectedRow(HWND dialog) {
    return static_cast<int>(SendDlgItemMessage(dialog, WinCommDirectory::kEntries, LB_GETCURSEL, 0, 0));
}

// The directory whose dialog of that kind is open; the dialogs run one at a time.
WinCommDirectory* dialOwner = nullptr;
// Adding and editing share this owner; it is separate from dialOwner because the editor opens on
// top of the dialing dialog.
WinCommDirectory* editorOwner = nullptr;

// A dialog opened for another directory than the one whose dialog of that kind runs ends at once with 0.
bool EndedAsSecond(HWND dialog, const WinCommDirectory* owner, LPARAM opener) {
    if (owner != nullptr && reinterpret_cast<const WinCommDirectory*>(opener) == owner) return false;
    EndDialog(dialog, 0);
    return true;
}

}  // namespace

WinCommDirectory::WinCommDirectory(const std::string& fileName, int32_t capacity, int32_t current,
                                   const std::string& name)
    : CommDirectory(fileName, capacity, current, name) {}

WinCommDirectory::~WinCommDirectory() = default;

int32_t WinCommDirectory::ShowDialDialog() {
    if (dialOwner != nullptr) return 0;
    dialOwner = this;
    const auto result = static_cast<int32_t>(DialogBoxParam(AppInstance, kDialTemplate, MainWindowHandle,
                                                            DialDlgProc, reinterpret_cast<LPARAM>(this)));
    dialOwner = nullptr;
    // DialogBoxParam gives -1 when the dialog cannot be made; callers see that as 0, the same as a
    // cancel.
    return std::max(result, 0);
}

int32_t WinCommDirectory::ShowAddNumberDialog() {
    const int32_t previous = current;
    // The editor works on slot `current`, so with a count of 3 it loads and saves slot 3. A
    // cancelled or refused run puts the old selection back.
    current = count;
    const int32_t result = RunEditor();
    if (result == 0) current = previous;
    return result;
}

int32_t WinCommDirectory::ShowEditNumberDialog() {
    return RunEditor();
}

int32_t WinCommDirectory::RunEditor() {
    // editorOpen guards this directory, editorOwner all of them; a refused call returns 0 like a
    // cancel.
    if (editorOpen != 0 || editorOwner != nullptr) return 0;
    editorOpen = 1;
    editorOwner = this;
    const auto result = static_cast<int32_t>(DialogBoxParam(
        AppInstance, kEditorTemplate, MainWindowHandle, AddNumberDlgProc, reinterpret_cast<LPARAM>(this)));
    editorOwner = nullptr;
    editorOpen = 0;
    return std::max(result, 0);
}

void WinCommDirectory::EnableChoices(HWND dialog, bool selected) {
    EnableWindow(GetDlgItem(dialog, kEdit), selected ? TRUE : FALSE);
    // Dial needs both a selected row and no open connection; Edit and Delete need only the row.
    EnableWindow(GetDlgItem(dialog, kDial), selected && connected == 0 ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kDelete), selected ? TRUE : FALSE);
}

void WinCommDirectory::Refresh(HWND dialog) {
    HWND list = GetDlgItem(dialog, kEntries);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const DirectoryEntry entry = GetEntry(slot);
        // Stopping at the first unused slot, not skipping it, keeps row numbers equal to slot
        // numbers, which OnDialCommand relies on when it indexes `entries` by row.
        if (entry.Unused()) break;
        const std::string row = entry.number + " " + entry.name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    // The selection is read back from the list, since `current` may be -1 or name a slot that has
    // no row.
    EnableChoices(dialog, SelectedRow(dialog) >= 0 && capacity > 0);
    SetFocus(list);
}

INT_PTR WinCommDirectory::DialDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* directory = dialOwner;
    if (message == WM_INITDIALOG) {
        if (EndedAsSecond(dialog, directory, lParam)) return TRUE;
        if (directory->connected != 0) EnableWindow(GetDlgItem(dialog, kDial), FALSE);
        directory->Refresh(dialog);
        // FALSE keeps the focus Refresh gave to the list; TRUE would let Windows move it to the
        // default control.
        return FALSE;
    }
    if (message == WM_COMMAND && directory != nullptr) {
        directory->OnDialCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void WinCommDirectory::OnDialCommand(HWND dialog, int id, int code) {
    const int row = SelectedRow(dialog);
    switch (id) {
        case kRefresh:
            Refresh(dialog);
            break;
        case kEntries:
            if (code == LBN_SELCHANGE) EnableChoices(dialog, row >= 0);
            // A double-click takes the path of the Edit button, including its check of the row.
            if (code == LBN_DBLCLK) OnDialCommand(dialog, kEdit, BN_CLICKED);
            break;
        case IDOK:
            current = row;
            // OK sends the chosen entry itself, while Dial below only sets `current` and posts
            // CONNECT. Without a selection nothing is posted, but the dialog still ends with 1.
            if (row >= 0) Post(DIAL_REQUEST, Container<DirectoryEntry>(entries[static_cast<size_t>(row)]));
            EndDialog(dialog, 1);
            break;
        case IDCANCEL:
            EndDialog(dialog, 0);
            break;
        case kDelete: {
            if (row < 0 || row >= count || entries[static_cast<size_t>(row)].Unused()) break;
            char question[96];
            // snprintf cuts a long name to fit: 95 characters less the 8 fixed ones leave room for
            // 87.
            std::snprintf(question, sizeof question, "Delete %s?",
                          entries[static_cast<size_t>(row)].name.c_str());
            if (MessageBox(dialog, question, "Dialing Directory", MB_ICONQUESTION | MB_OKCANCEL) == IDOK) {
                DeleteEntry(row);
                Refresh(dialog);
            }
            break;
        }
        case kAdd:
            if (ShowAddNumberDialog() != 0) Refresh(dialog);
            break;
        case kEdit:
            if (row < 0 || row >= count || entries[static_cast<size_t>(row)].Unused()) break;
            current = row;
            if (ShowEditNumberDialog() != 0) Refresh(dialog);
            break;
        case kDial:
            current = row;
            // EndDialog only marks the dialog for closing, so the post after it still runs.
            EndDialog(dialog, 1);
            if (current >= 0) PostEmpty(CONNECT);
            break;
        default:
            break;
    }
}

INT_PTR WinCommDirectory::AddNumberDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* directory = editorOwner;
    if (message == WM_INITDIALOG) {
        if (EndedAsSecond(dialog, directory, lParam)) return TRUE;
        directory->OpenEditor(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND || directory == nullptr) return FALSE;
    const int id = LOWORD(wParam);
    if (id == kFirstOption || id == kSecondOption) {
        // The choice is recorded at the click, because SaveEditor does not read the radio buttons.
        directory->edited.option = id - kFirstOption;
    } else if (id == IDOK) {
        directory->SaveEditor(dialog);
        EndDialog(dialog, 1);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

void WinCommDirectory::OpenEditor(HWND dialog) {
    edited = GetEntry(current);
    // The field shows the readable text; SaveEditor obscures it again before storing.
    edited.hiddenText = DirectoryEntry::Reveal(edited.hiddenText);
    // Any non-zero option becomes 1, so that CheckRadioButton below gets one of the two buttons: 5
    // selects the second.
    edited.option = edited.option != 0 ? 1 : 0;
    SetDlgItemText(dialog, kName, edited.name.c_str());
    SetDlgItemText(dialog, kNumber, edited.number.c_str());
    SetDlgItemText(dialog, kDetail, edited.detail.c_str());
    SetDlgItemText(dialog, kHidden, edited.hiddenText.c_str());
    SendDlgItemMessage(dialog, kName, EM_LIMITTEXT, DirectoryEntry::kNameSize - 1, 0);
    SendDlgItemMessage(dialog, kNumber, EM_LIMITTEXT, kNumberLimit, 0);
    CheckRadioButton(dialog, kFirstOption, kSecondOption, kFirstOption + edited.option);
}

void WinCommDirectory::SaveEditor(HWND dialog) {
    const auto orDefault = [](std::string text, const char* empty) { return text.empty() ? empty : text; };
    edited.name = ItemText(dialog, kName, DirectoryEntry::kNameSize - 1);
    edited.number = orDefault(ItemText(dialog, kNumber, kTextLimit), "000-0000");
    edited.detail = orDefault(ItemText(dialog, kDetail, kTextLimit), "???");
    // The placeholder goes in before Obscure, so an empty field is stored in the same form as a
    // filled one and Reveal can undo it.
    edited.hiddenText = DirectoryEntry::Obscure(orDefault(ItemText(dialog, kHidden, kTextLimit), "???"));
    // Without a name nothing is stored, and the directory stays as it was.
    if (edited.name.empty()) return;
    // `current` is -1 after the dialing dialog was closed by OK with no row selected; there is no
    // slot to replace then, so the entry is added.
    if (current == -1) {
        AddEntry(edited);
    } else {
        SetEntry(edited, current);
    }
}
