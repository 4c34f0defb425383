// InformationDlg, the framework's message dialog, which shows its whole text with OK and an optional Cancel
// (or Yes and an optional No), and GetStringDialog, which asks for one line of text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/net/TemplateDialog.h"

// Runs with the template "MessageBox" or "YesNoDlg"; ends with 1 for the first button, 0 for the second.
// Every line is shown: a line wider than the template's text is cut at its width (CutLines), and the dialog
// grows down by a line's height for each row past the template's, as far as the screen allows.
class InformationDlg : public TemplateDialog {
  public:
    // The longest line the three-argument constructor cuts.
    static constexpr std::size_t kLineLength = 30;
    // The text controls of the rows, the template's first; further rows take the ids after them.
    static constexpr int16_t kFirstLineControl = 101;
    static constexpr int16_t kTemplateLines = 3;

    InformationDlg() = default;
    // `text` becomes the first line as it stands.
    InformationDlg(const std::string& text, int showCancel);
    // `text` is cut into lines (CutLines); `caption` replaces the template's when not empty.
    InformationDlg(const std::string& caption, const std::string& text, int showCancel);

    // Appends a line, shown at once while the dialog runs.
    void AddLine(const std::string& text);
    const std::vector<std::string>& Lines() const { return lines; }
    // The rows of text the running dialog has, its template's included (kTemplateLines while none runs).
    int16_t ShownRows() const;

    // Cuts `text` at the last blank within its first kLineLength + 1 characters, again and again, each
    // further line beginning with the blank it was cut at. A word too long for a line is cut at
    // kLineLength characters, so that no line is longer and the cutting always ends.
    static std::vector<std::string> CutLines(const std::string& text);
    // The same cutting where `fits` says what a line holds: the longest start of the rest that fits (one
    // character at least), cut at its last blank, or inside a word wider than a line.
    static std::vector<std::string> CutLines(const std::string& text,
                                             const std::function<bool(const std::string&)>& fits);

  protected:
    void OnInitDialog() override;

  private:
    // Cuts the lines at the rows' width, adds the rows the template lacks and grows the window for them,
    // then shows every row's text.
    void ShowLines();

    std::vector<std::string> lines;
    int16_t showCancel = 0;
    std::string caption;
};

// Runs with the template "GetString"; its OK stays disabled while the edit field is empty. The field's text
// is selected whenever the field takes the keyboard, a click into it included, so that what is typed
// replaces the text proposed instead of being added to it.
class GetStringDialog : public TemplateDialog {
  public:
    static constexpr int16_t kEditControl = 101;
    static constexpr int16_t kPromptControl = -1;
    // The edit field's notices that it has taken the keyboard, and that its text is about to change.
    static constexpr int16_t kFocusNotice = 0x0100;
    static constexpr int16_t kUpdateNotice = 0x0400;

    GetStringDialog(const std::string& caption, const std::string& prompt, const std::string& defaultText);

    // The text entered on OK; the default text on Cancel.
    const std::string& Result() const { return result; }

  protected:
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t notification) override;

  private:
    std::string prompt;
    std::string caption;
    std::string defaultText;
    std::string result;
};
