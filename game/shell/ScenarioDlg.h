// ScenarioDlg: chooses a single battle among the scenario files of the scenario folder, listed by title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"
#include "framework/display/DialogFont.h"

class ScenarioDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "Scenario";
    static constexpr int16_t kList = 101;
    static constexpr size_t kMaxDescription = 1023;
    // The box of the selected entry's texts on the background picture.
    static constexpr Box kTextBox{41, 200, 382, 133};
    static constexpr int16_t kLineGap = 2;

    struct Entry {
        std::string fileName;
        std::string title;
        std::string author;
        std::string description;
    };

    // Lists the scenario files of `folder`.
    explicit ScenarioDlg(const std::string& folder);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    // The "Scenario Map" picture with the selected entry's title, author and description, from the line
    // the box is scrolled to.
    void DrawBackground() override;
    // The box's scroll bar moves its texts line by line.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The first line of the texts the box shows, and the last line that can be the first one: 0 while
    // they fit the box.
    int16_t FirstLine() const { return firstLine; }
    int16_t LastFirstLine() const { return lastFirstLine; }
    HWND ScrollBar() const { return scrollBar; }

    // The entry of the game's scenario table that names `fileName` (in any case), so that a battle of the
    // table runs with its towers, special rules and ambient sound; 9 for a file outside the table.
    static int16_t TableIndexOf(const std::string& fileName);
    // The chosen file name, without folder.
    const std::string& ScenarioFile() const { return chosen; }
    const std::vector<Entry>& Entries() const { return entries; }

    // The header of a scenario file: its first word 0, 20 bytes, the title and the author (8-bit lengths),
    // the description (32-bit length, its first 1023 characters kept); false for anything else.
    static bool ReadHeader(const std::string& path, Entry& entry);
    // The plain file names of `folder` ending in `extension` (any case), in name order.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

  private:
    void Select(int16_t index);
    // The selected entry's texts drawn from their first line on into a picture of their own as wide as
    // `width`; answers how many lines they take.
    int16_t DrawTexts(Bitmap& page, int16_t width);
    // Sets the scroll bar for the selected entry's texts: shown, with the text beside it, only when they
    // take more lines than the box shows.
    void FitScrollBar();
    void ScrollTo(int line);
    int16_t LineStep() { return static_cast<int16_t>(font.Ascent() + font.Descent() + kLineGap); }
    // How many lines the box shows whole.
    int16_t RowsShown() { return static_cast<int16_t>((kTextBox.height + kLineGap) / LineStep()); }
    int16_t TextWidth() const;

    std::string folder;
    std::vector<Entry> entries;
    std::string chosen;
    DialogFont font;
    int16_t selected = -1;
    HWND scrollBar = nullptr;
    int16_t firstLine = 0;
    int16_t lastFirstLine = 0;
};
