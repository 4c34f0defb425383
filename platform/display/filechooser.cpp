// The file dialog window: the folder's entries under the chosen filter, the name field, moving between
// folders, and the checks made before a name is answered. Names are shown and typed in the dialogs' page
// while the entries and the answer keep the system's own (UTF-8) names.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/detail.h"
#include "platform/core/files.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Layout gives each control its id and the other methods find the control by it, so the ids must
// stay distinct.
constexpr int kFolderId = 1088;
constexpr int kListId = 1120;
constexpr int kFilterId = 1136;
constexpr int kNameId = 1152;
constexpr int kChooserMargin = 10;
constexpr int kListWidth = 420;
constexpr int kListHeight = 200;
constexpr int kLabelWidth = 80;
constexpr int kFieldHeight = 21;
// A filter text without its ending empty pair is read no further than this many pairs.
constexpr int kMostFilters = 64;

// A star tries the rest of the pattern at each remaining position, the empty tail included. For
// "*.txt" and "a.txt", ".txt" fails at "a" and then matches one place on. The comparison is by
// exact character, so the caller lowers the case first.
bool Matches(const char* pattern, const char* name) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (Matches(pattern + 1, rest)) return true;
                if (*rest == '\0') return false;
            }
        }
        if (*name == '\0' || (*pattern != '?' && *pattern != *name)) return false;
    }
    return *name == '\0';
}

// Splits the patterns at semicolons and trims blanks, so "*.c; *.h" gives "*.c" and "*.h". Empty
// pieces match nothing.
bool MatchesAny(const std::string& patterns, const std::string& name) {
    const std::string lowerName = detail::Lower(name);
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = detail::Lower(patterns.substr(start, end - start));
        // A piece of blanks becomes empty: find_first_not_of gives npos, which erases everything,
        // and in the next line npos + 1 wraps to 0.
        pattern.erase(0, pattern.find_first_not_of(' '));
        pattern.erase(pattern.find_last_not_of(' ') + 1);
        // Taken as every name, since Matches would demand a dot and so leave out a file called
        // "readme".
        if (pattern == "*.*" || (!pattern.empty() && Matches(pattern.c_str(), lowerName.c_str())))
            return true;
        start = end + 1;
    }
    return false;
}

// Names that differ in case alone fall back to the plain comparison, which gives them a fixed
// order.
bool NameOrder(const std::string& a, const std::string& b) {
    const std::string lowerA = detail::Lower(a);
    const std::string lowerB = detail::Lower(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

// The error_code form doesn't throw on a file system error; an unreadable, missing or empty path
// counts as no folder.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

struct Entry {
    std::string name;
    bool folder;
};

// The state of one run of the dialog. It lives on the stack of RunFileChooserWindow and refers to
// the caller's request, so both must outlast the window.
struct Chooser {
    const OPENFILENAME& request;
    bool save;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description and patterns
    std::string folder;
    // An index here equals the row in the list box. Fill rebuilds both together, and the list must
    // stay without LBS_SORT, or Selected would return the wrong entry.
    std::vector<Entry> entries;  // the list's rows
    std::optional<std::string> answer;

    void Fill(HWND dialog) {
        SetDlgItemText(dialog, kFolderId, PageFromUtf8(folder).c_str());
        // With nothing chosen CB_GETCURSEL gives -1, which the cast turns into a huge number, and
        // the size test below then falls back to "*.*".
        const std::size_t chosen =
            static_cast<std::size_t>(SendDlgItemMessage(dialog, kFilterId, CB_GETCURSEL, 0, 0));
        const std::string patterns = chosen < filters.size() ? filters[chosen].second : "*.*";
        FolderListing listing = ListFolder(folder, patterns);
        entries.clear();
        // The root "/" has no relative part, so it gets no row leading upwards.
        if (fs::path(folder).has_relative_path()) entries.push_back({"..", true});
        for (std::string& name : listing.folders) entries.push_back({std::move(name), true});
        for (std::string& name : listing.files) entries.push_back({std::move(name), false});
        HWND list = GetDlgItem(dialog, kListId);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const Entry& entry : entries) {
            const std::string shown = PageFromUtf8(entry.name);
            // The brackets exist in the shown row alone. Selection goes by index, so they don't
            // get into a path.
            const std::string row = entry.folder ? "[" + shown + "]" : shown;
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        }
    }

    // Shows another folder. The name field is emptied, so a caller that wants a name in it must
    // set it afterwards, as Start does.
    void Enter(HWND dialog, const std::string& path) {
        folder = fs::path(path).lexically_normal().string();
        // Normalising "/data/maps/.." leaves "/data/", which becomes "/data" here; the length test
        // keeps "/" itself whole.
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        SetDlgItemText(dialog, kNameId, "");
        Fill(dialog);
    }

    // The pointer leads into entries and is good until the next Fill. No selection gives -1, which
    // the cast makes larger than any row, hence null.
    const Entry* Selected(HWND dialog) const {
        const auto row = static_cast<std::size_t>(SendDlgItemMessage(dialog, kListId, LB_GETCURSEL, 0, 0));
        return row < entries.size() ? &entries[row] : nullptr;
    }

    std::string Typed(HWND dialog) const {
        HWND field = GetDlgItem(dialog, kNameId);
        // One more than the text length, for the ending zero that GetWindowText writes.
        std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(field)) + 1, '\0');
        GetWindowText(field, text.data(), static_cast<int>(text.size()));
        std::string typed = text.data();
        typed.erase(0, typed.find_first_not_of(' '));
        typed.erase(typed.find_last_not_of(' ') + 1);
        return typed;
    }

    // The default extension goes to a name without one, as the caller will give it.
    std::string WithExtension(std::string path) const {
        // Dots count after the last slash only: "/v1.2/map" with the default extension "txt"
        // becomes "/v1.2/map.txt", while "map.dat" stays as it is.
        const std::size_t slash = path.find_last_of('/');
        const bool hasDot = path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
        if (!hasDot && request.lpstrDefExt != nullptr && *request.lpstrDefExt != '\0')
            path += std::string(".") + request.lpstrDefExt;
        return path;
    }

    // Shows the message and leaves the dialog open, so that the user can correct the name.
    void Refuse(HWND dialog, const std::string& text) const {
        MessageBox(dialog, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }

    // OK, Enter or a double click: opens a folder, or answers a file once it passes the checks.
    void Choose(HWND dialog, bool fromList) {
        const Entry* selected = Selected(dialog);
        std::string typed = Typed(dialog);
        // The selected row decides on a double click or when no name is typed; otherwise the name
        // field wins, even over a selected folder.
        if (fromList || (typed.empty() && selected != nullptr)) {
            if (selected == nullptr) return;
            // The new path is built before Enter clears entries. After that selected points at
            // nothing, so this branch must return at once.
            if (selected->folder) return Enter(dialog, folder + "/" + selected->name);
            typed = selected->name;
        } else if (selected != nullptr && !selected->folder && typed == PageFromUtf8(selected->name)) {
            // The chosen file's name as the field shows it, which may have lost letters the page lacks.
            typed = selected->name;
        } else {
            typed = Utf8FromPage(typed);
        }
        if (typed.empty()) return;
        std::replace(typed.begin(), typed.end(), '\\', '/');
        // A leading slash or a drive such as "C:" makes the name absolute; other names are taken
        // from the folder on show. The test for empty text above makes front() valid.
        const bool absolute = typed.front() == '/' || (typed.size() >= 2 && typed[1] == ':');
        std::string path = MapPath(absolute ? typed : folder + "/" + typed);
        path = fs::path(path).lexically_normal().string();
        // Comes before the extension is added: with the default "dat", an existing folder "maps"
        // would otherwise be looked up as "maps.dat".
        if (IsFolder(path)) return Enter(dialog, path);
        path = WithExtension(path);
        const std::string name = PageFromUtf8(fs::path(path).filename().string());
        // Applies to opening and saving alike, whatever the request's flags say.
        if (!IsFolder(fs::path(path).parent_path().string()))
            return Refuse(dialog, name + "\nPath does not exist.\nCheck the path and try again.");
        const bool exists = Exists(path);
        if (!save && (request.Flags & OFN_FILEMUSTEXIST) != 0 && !exists)
            return Refuse(dialog, name + "\nFile not found.\nCheck the file name and try again.");
        // The question comes last in the condition, so it is asked just when the other tests hold.
        // An answer other than Yes returns to the open dialog.
        if (save && (request.Flags & OFN_OVERWRITEPROMPT) != 0 && exists &&
            MessageBox(dialog, (name + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
        // Set before the dialog ends, because RunFileChooserWindow reads it once the result is
        // IDOK.
        answer = path;
        EndDialog(dialog, IDOK);
    }

    // The filter list sits above the folder's list, over which it drops down.
    void Layout(HWND dialog) {
        // The letters reach above and below the baseline, so their height serves as the height of
        // a text line. From here on y is the top of the next row.
        const int line = boxes::TextExtent(dialog, "Ag", 0).cy;
        const int right = kChooserMargin + kListWidth;
        const int fieldLeft = kChooserMargin + kLabelWidth;
        int y = kChooserMargin;
        boxes::AddControl(dialog, WC_STATIC, "Look in:", SS_LEFTNOWORDWRAP,
                          RECT{kChooserMargin, y, fieldLeft, y + line}, -1);
        // SS_NOPREFIX keeps an ampersand in a folder's name from being taken as a shortcut mark.
        boxes::AddControl(dialog, WC_STATIC, "", SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                          RECT{fieldLeft, y, right, y + line}, kFolderId);
        y += line + 8;
        boxes::AddControl(dialog, WC_STATIC, "Files of &type:", SS_LEFTNOWORDWRAP,
                          RECT{kChooserMargin, y + 3, fieldLeft, y + 3 + line}, -1);
        // The height includes the dropped list: 21 for the field and 100 for the list. Below, y
        // moves on by the field alone, so the list box starts under the closed control.
        HWND filter =
            boxes::AddControl(dialog, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                              RECT{fieldLeft, y, right, y + kFieldHeight + kListHeight / 2}, kFilterId);
        y += kFieldHeight + 8;
        boxes::AddControl(dialog, WC_LISTBOX, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP,
                          RECT{kChooserMargin, y, right, y + kListHeight}, kListId);
        y += kListHeight + 10;
        // The buttons are placed from the right edge inwards, and the name field ends 10 short of
        // the first one.
        const int cancelLeft = right - boxes::kButtonWidth;
        const int okLeft = cancelLeft - 6 - boxes::kButtonWidth;
        boxes::AddControl(dialog, WC_STATIC, "File &name:", SS_LEFTNOWORDWRAP,
                          RECT{kChooserMargin, y + 4, fieldLeft, y + 4 + line}, -1);
        boxes::AddControl(dialog, WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                          RECT{fieldLeft, y + 1, okLeft - 10, y + 1 + kFieldHeight}, kNameId);
        boxes::AddControl(dialog, WC_BUTTON, save ? "&Save" : "&Open",
                          BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                          RECT{okLeft, y, okLeft + boxes::kButtonWidth, y + boxes::kButtonHeight}, IDOK);
        boxes::AddControl(dialog, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP,
                          RECT{cancelLeft, y, right, y + boxes::kButtonHeight}, IDCANCEL);
        y += boxes::kButtonHeight + kChooserMargin;
        for (const auto& [description, patterns] : filters)
            SendMessage(filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        const DWORD index = request.nFilterIndex;
        // The request counts filters from 1 and the control from 0. With three filters, 2 selects
        // row 1, while 0 or 4 selects row 0.
        SendMessage(filter, CB_SETCURSEL, index >= 1 && index <= filters.size() ? index - 1 : 0, 0);
        boxes::SizeAndCentre(dialog, right + kChooserMargin, y);
    }

    // Layout must run first, since Enter fills the list and reads the chosen filter.
    void Start(HWND dialog) {
        Layout(dialog);
        std::string file;
        // The length is bounded by nMaxFile, so a buffer without an ending zero isn't read past
        // its end.
        if (request.lpstrFile != nullptr)
            file.assign(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
        std::replace(file.begin(), file.end(), '\\', '/');
        const std::size_t slash = file.find_last_of('/');
        // The first of these that is a folder wins: the initial directory, the folder part of the
        // given file name, the current directory.
        std::string start = request.lpstrInitialDir != nullptr ? MapPath(request.lpstrInitialDir) : "";
        // The slash is kept, so that "/map.txt" gives "/" and not an empty path.
        if (!IsFolder(start) && slash != std::string::npos) start = MapPath(file.substr(0, slash + 1));
        std::error_code error;
        if (!IsFolder(start)) start = fs::current_path(error).string();
        Enter(dialog, fs::absolute(start, error).string());
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        SetDlgItemText(dialog, kNameId, PageFromUtf8(name).c_str());
        HWND field = GetDlgItem(dialog, kNameId);
        // Selects the whole name, so that typing replaces it.
        SendMessage(field, EM_SETSEL, 0, -1);
        SetFocus(field);
    }
};

// Reads zero-terminated strings in pairs: "Text\0*.txt\0\0" gives one pair, and the second zero
// ends the loop. The result holds at least one pair, even for a null filter.
std::vector<std::pair<std::string, std::string>> ReadFilters(const char* filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (filter != nullptr && *filter != '\0' && static_cast<int>(pairs.size()) < kMostFilters) {
        std::string description = filter;
        filter += description.size() + 1;
        std::string patterns = filter;
        filter += patterns.size() + 1;
        // A description without its patterns ends the text.
        const bool ended = patterns.empty();
        pairs.emplace_back(std::move(description), ended ? "*.*" : std::move(patterns));
        // The pointer now stands past the empty string that closed the text, so reading on could
        // leave the caller's memory.
        if (ended) break;
    }
    if (pairs.empty()) pairs.emplace_back("All Files (*.*)", "*.*");
    return pairs;
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Later messages find the chooser through this slot; until it is set, the null test below
        // ignores them.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        reinterpret_cast<Chooser*>(lParam)->Start(dialog);
        // FALSE tells the dialog manager to leave the focus where Start put it, on the name field.
        return FALSE;
    }
    auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message != WM_COMMAND || chooser == nullptr) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDOK) {
        // Enter pressed in the list picks its row, but just while the name field is empty.
        chooser->Choose(dialog, GetFocus() == GetDlgItem(dialog, kListId) && chooser->Typed(dialog).empty());
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (id == kListId && code == LBN_DBLCLK) {
        chooser->Choose(dialog, true);
    } else if (id == kListId && code == LBN_SELCHANGE) {
        const Entry* selected = chooser->Selected(dialog);
        // Selecting a folder leaves the name field alone, so a typed name survives a look through
        // the folders.
        if (selected != nullptr && !selected->folder)
            SetDlgItemText(dialog, kNameId, PageFromUtf8(selected->name).c_str());
    } else if (id == kFilterId && code == CBN_SELCHANGE) {
        // Fill alone, not Enter, because the folder and the typed name stay when the filter
        // changes.
        chooser->Fill(dialog);
    } else {
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// Folders are listed whatever the patterns are. A folder that can't be opened gives an empty
// listing, and an error on the way ends the loop with what was found so far.
FolderListing ListFolder(const std::string& folder, const std::string& patterns) {
    FolderListing listing;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        // A separate error code, so that one entry of unknown kind doesn't stop the loop; such an
        // entry is treated as a file.
        std::error_code kind;
        if (it->is_directory(kind))
            listing.folders.push_back(name);
        else if (MatchesAny(patterns, name))
            listing.files.push_back(name);
    }
    // The directory iterator promises no order.
    std::sort(listing.folders.begin(), listing.folders.end(), NameOrder);
    std::sort(listing.files.begin(), listing.files.end(), NameOrder);
    return listing;
}

std::optional<std::string> RunFileChooserWindow(const OPENFILENAME& dialog, bool save) {
    // The values follow the order in which Chooser declares its fields, so the two must change
    // together.
    Chooser chooser{dialog, save, "", ReadFilters(dialog.lpstrFilter), "", {}, std::nullopt};
    chooser.title = dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : save ? "Save As" : "Open";
    // Any result other than IDOK gives no answer, whether the user cancelled or the dialog failed
    // to run.
    if (boxes::RunEmptyDialog(dialog.hwndOwner, chooser.title, ChooserProc,
                              reinterpret_cast<LPARAM>(&chooser)) != IDOK)
        return std::nullopt;
    return chooser.answer;
}

}  // namespace platform
