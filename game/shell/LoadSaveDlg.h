// LoadSaveDlg: the dialog that names a saved game, to save (a description and the file name made from it)
// or to load (one of the listed saved games of this version).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"
#include "game/shell/SavedGame.h"

class LoadSaveDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "LoadSaveDlg";
    static constexpr int16_t kDescription = 10;
    static constexpr int16_t kList = 11;
    static constexpr int16_t kFileName = 12;
    static constexpr int16_t kDelete = 13;
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kSaveHelpContext = 1000000224;
    static constexpr uint32_t kLoadHelpContext = 1000000176;
    static constexpr size_t kMaxText = 255;

    // `saveMode` 1 to save, 0 to load; the saved games of `folder` with the version word `version`.
    LoadSaveDlg(int16_t saveMode, const std::string& folder, uint32_t version);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;

    // After OK: the description and the file name (without folder).
    const std::string& Description() const { return description; }
    const std::string& FileName() const { return fileName; }
    const std::vector<savegame::Listed>& Listed() const { return listed; }
    // Whether the system allows long file names (the local machine's FileSystem value).
    static bool LongFileNames();

  private:
    void List();
    void OnDescriptionChanged();
    // The File name field shows `name`, a file's name on disk (UTF-8), as the dialog's page shows it; OK and
    // Delete take the file of that name.
    void ShowFileName(const std::string& name);
    void OnSelected();
    void OnConfirm();
    void OnDelete();

    int16_t saveMode;
    std::string folder;
    uint32_t version;
    std::string description;
    std::string fileName;
    std::string shownFile;
    bool longNames = true;
    std::vector<savegame::Listed> listed;
};
