// WinCommDirectory: the connection directory with its Windows dialogs: the dialing directory ("DialDlg"),
// which lists the entries and chooses, adds, edits, deletes and dials them, and the entry editor
// ("AddNumberDlg"). One dialing directory and one entry editor can be open at a time.
#pragma once

#include <cstdint>
#include <string>

#include "framework/net/CommDirectory.h"
#include "platform/display/dialogs.h"

class WinCommDirectory : public CommDirectory {
  public:
    static constexpr const char* kDialTemplate = "DialDlg";
    static constexpr const char* kEditorTemplate = "AddNumberDlg";
    // The dialing directory's controls, and its command that refreshes the list.
    static constexpr int kDelete = 202, kEntries = 203, kAdd = 207, kEdit = 208, kRefresh = 2000,
                         kDial = 2001;
    // The entry editor's controls; 203 and 204 are the option's radio buttons.
    static constexpr int kNumber = 202, kFirstOption = 203, kSecondOption = 204, kName = 206, kDetail = 207,
                         kHidden = 208;
    // The most characters the editor takes for the number and each of the two texts.
    static constexpr int kNumberLimit = 30, kTextLimit = 29;

    WinCommDirectory(const std::string& fileName, int32_t capacity, int32_t current,
                     const std::string& name = "WinCommDirectory");
    ~WinCommDirectory() override;

    // Each answers the dialog's end code; a dialog of the kind already open answers 0 at once.
    int32_t ShowDialDialog() override;
    // Edits a new entry in the first free slot; the current entry stays when the editor is cancelled.
    int32_t ShowAddNumberDialog() override;
    int32_t ShowEditNumberDialog() override;

    static INT_PTR DialDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR AddNumberDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    int32_t RunEditor();
    // The dialing directory's list filled again from the slots.
    void Refresh(HWND dialog);
    void EnableChoices(HWND dialog, bool selected);
    void OnDialCommand(HWND dialog, int id, int code);
    void OpenEditor(HWND dialog);
    void SaveEditor(HWND dialog);

    int16_t editorOpen = 0;
    // The entry the open editor shows, its hidden text as typed.
    DirectoryEntry edited;
};
