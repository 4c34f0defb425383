// The small information dialogs: the about box with its version line and credits, a battle's details from
// a rich-text file, a video played in a child window, and the question for an A/I file name.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Dialog.h"

// "AboutDlg": the product, the version and the credits of "credits.rtf" in the data folder.
class About : public Dialog {
  public:
    static constexpr const char* kTemplate = "AboutDlg";
    static constexpr int16_t kVersion = 101, kCredits = 201;
    static constexpr uint32_t kVersionLabel = 74;
    static constexpr const char* kCreditsFile = "credits.rtf";
    static constexpr const char* kNoCredits = "Credits are not available.";

    About();
    ~About() override;
    void OnInitDialog() override;

    // "Version: " and the version text the saved games also carry.
    static std::string VersionLine();
    HWND CreditsBox() const { return credits; }

  private:
    HWND credits = nullptr;
};

// "BattleDetailsDlg": a rich-text file, read-only, under a caption of the opener's.
class BattleDetailsDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "BattleDetailsDlg";
    static constexpr int16_t kText = 101;
    static constexpr const char* kNoFile = "File not found.";
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000000000;

    BattleDetailsDlg(const std::string& path, const std::string& caption);
    ~BattleDetailsDlg() override;
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    HWND TextBox() const { return box; }

  private:
    std::string path;
    std::string caption;
    HWND box = nullptr;
};

// "VideoDlg": plays a video of the data folder; a key stops it and its end closes the dialog with 1. A video
// that cannot be opened or started closes it at once with 0.
class VideoDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "VideoDlg";
    static constexpr int16_t kScreen = 3000;

    explicit VideoDlg(const char* fileName);
    ~VideoDlg() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() override;
    // Stops a playing video and closes its device first.
    void End(int16_t result) override;
    const std::string& Path() const { return path; }

  private:
    std::string path;
    uint32_t device = 0;
    int16_t playing = 0;
};

// "NEWAIFILENAME": one file name in an edit box; Escape leaves it as it was.
class AIFileNameDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "NEWAIFILENAME";
    static constexpr int16_t kName = 101;

    explicit AIFileNameDlg(const std::string& name);
    ~AIFileNameDlg() override;
    void OnInitDialog() override;
    void OnOK() override;
    const std::string& Name() const { return name; }

  private:
    std::string name;
};

namespace shell {
// Streams the rich-text file at `path` into the rich-edit box; false when the file cannot be opened.
bool StreamRichText(HWND box, const std::string& path);
}  // namespace shell
