// InformationDlg, the framework's message dialog of up to three lines with OK and an optional Cancel (or
// Yes and an optional No), and GetStringDialog, which asks for one line of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/TemplateDialog.h"

// Runs with the template "MessageBox" or "YesNoDlg"; ends with 1 for the first button, 0 for the second.
class InformationDlg : public TemplateDialog {
  public:
    // The longest line the three-argument constructor cuts.
    static constexpr std::size_t kLineLength = 30;
    // The text controls of the first three lines.
    static constexpr int16_t kFirstLineControl = 101;
    static constexpr int16_t kShownLines = 3;

    InformationDlg() = default;
    // `text` becomes the first line as it stands.
    InformationDlg(const std::string& text, int showCancel);
    // `text` is cut into lines (CutLines); `caption` replaces the template's when not empty.
    InformationDlg(const std::string& caption, const std::string& text, int showCancel);

    // Appends a line; while the dialog runs, one of the first three is shown at once.
    void AddLine(const std::string& text);
    const std::vector<std::string>& Lines() const { return lines; }

    // Cuts `text` at the last blank within its first kLineLength + 1 characters, again and again, each
    // further line beginning with the blank it was cut at. A word too long for a line is cut at
    // kLineLength characters, so that no line is longer and the cutting always ends.
    static std::vector<std::string> CutLines(const std::string& text);

  protected:
    void OnInitDialog() override;

  private:
    std::vector<std::string> lines;
    int16_t showCancel = 0;
    std::string caption;
};

// Runs with the template "GetString"; its OK stays disabled while the edit field is empty.
class GetStringDialog : public TemplateDialog {
  public:
    static constexpr int16_t kEditControl = 101;
    static constexpr int16_t kPromptControl = -1;
    // The edit field's notice that its text is about to change.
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
