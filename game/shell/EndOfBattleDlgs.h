// How the battle stands and how it ended: the game overview of both armies' rout levels and points, one
// army's details with its units and leaders, the victory or defeat picture of the player's nation, and the
// bar shown while the player looks at the battlefield.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Dialog.h"
#include "framework/display/Font.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/shell/DialogText.h"

class Combat;
class Leader;

class EndTurnDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "GameOverviewDlg";
    static constexpr int16_t kSecondArmy = 101, kFirstArmy = 102;
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000003920;

    explicit EndTurnDlg(const EndOfGameResults* results);
    ~EndTurnDlg() override;

    void RegisterHandlers() override;
    // The army buttons ask for the army's details; Cancel and the close box close as OK does, so that the
    // turn goes on.
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    void DrawBackground() override;
    DialogControl* CreatePushButton(int16_t id, HWND hwnd, const std::string& text) override;
    void OnCloseGame() { End(0); }

    // 1 after the first army's button, 0 after the second's.
    int16_t Choice() const { return choice; }
    const EndOfGameResults* Results() const { return results; }

    // Rout points remaining: the level less the points lost (those below 0 counting as 0), never below 0.
    static int32_t Remaining(int32_t level, int32_t lost);
    // Both sides' three lines on a page `width` wide, in the font of `text`: the first side's where the page
    // puts them, the second side's there too or further right, clear of the first side's longest line, and
    // both inside the page.
    static std::vector<shell::PlacedText> SideTexts(const EndOfGameResults& results,
                                                    const shell::PageText& text, int width);

  private:
    int16_t choice = 0;
    AllCapsFont titleFont;
    const EndOfGameResults* results;
};

class ArmyDetailsDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "ArmyDetailsDlg";
    static constexpr int16_t kTable = 101;
    static constexpr size_t kNameLength = 23;

    // The army the overview chose (1 the first side, 0 the second), its combat units and its leaders.
    ArmyDetailsDlg(const EndTurnDlg* source, const List<Combat*>& units, const List<Leader*>& leaders);
    ~ArmyDetailsDlg() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() override;
    void DrawBackground() override;

    // The table's lines as text: name, tabs, troop quality and hits, "X" and rout points for those out of
    // play; leaders with "-" for both, each followed by the fallen leaders he replaced.
    static std::string TableText(const List<Combat*>& units, const List<Leader*>& leaders);
    // The percentage of the rout level lost, truncated: 0 while no point was lost (nor for a loss below 0),
    // 100 once any was on a level of 0 or below.
    static int32_t LostPercentage(int32_t lost, int32_t level);
    // The table's tab stops in twips on a dialog laid out `dialogWidth` pixels wide.
    static std::vector<LONG> TableTabs(int32_t dialogWidth);
    // The army's four summary lines on a page `width` wide, in the font of `text`, where the page puts them
    // or as far left as keeps the longest inside the page.
    std::vector<shell::PlacedText> SummaryTexts(const shell::PageText& text, int width) const;

    // The table's cells, line by line, where the table lays them out from its text's left edge: the name,
    // cut to what ends a gap before the first tab stop in the table's bold font (`bold`), then each
    // further cell at its tab stop.
    std::vector<std::vector<shell::PlacedText>> TableCells(const shell::PageText& bold) const;
    // The column headings where the page shows them, each as wide as its text.
    std::vector<shell::PlacedText> HeadingTexts() const;

    const std::string& Title() const { return title; }
    HWND Table() const { return table; }

  private:
    void FillTable();

    std::string title;
    int32_t routLevel = 0;
    int32_t tqRouting = 0;
    int32_t pointsLost = 0;
    const List<Combat*>& units;
    const List<Leader*>& leaders;
    HWND table = nullptr;
};

class EndOfGameDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "EndOfGameDlg";
    static constexpr const char* kArt = "End Of Game Bitmaps";
    static constexpr int16_t kOverview = 101, kViewField = 102;

    // The picture of `nation` (none for a nation outside the table) in the victory or defeat group.
    EndOfGameDlg(const NATION* nation, int16_t victory);
    ~EndOfGameDlg() override;

    void RegisterHandlers() override;
    // "&Overview" posts "GameOverview" and stays; "&View Field" chooses 1 and closes; Cancel and the close
    // box close as "&Close" does.
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    void DrawBackground() override;
    void OnCloseGame() { End(0); }

    int16_t Choice() const { return choice; }
    void ClearChoice() { choice = 0; }
    int16_t Victory() const { return victory; }
    const std::string& PictureName() const { return pictureName; }
    // The picture's item name for a nation code; empty outside 0 to 11.
    static std::string NationPicture(int32_t nation);

  private:
    int16_t choice = 0;
    int16_t victory;
    std::string group;
    std::string pictureName;
};

class ViewBattleFieldDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "ViewBattleFieldDlg";
    static constexpr int16_t kText = 101;

    explicit ViewBattleFieldDlg(const std::string& text);
    ~ViewBattleFieldDlg() override;

    void RegisterHandlers() override;
    void OnInitDialog() override;
    // Escape finishes as "&Finish" does.
    void OnCommand(int16_t id, int16_t code) override;
    void OnCloseGame() { End(0); }

  private:
    std::string text;
};
