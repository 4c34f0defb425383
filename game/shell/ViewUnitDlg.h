// ViewUnitDlg: one fighting unit's page: its name in the chiseled title font, whether it was used this turn,
// its condition, troop quality, cohesion hits, movement, size and its missiles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/display/Dialog.h"
#include "framework/display/Font.h"
#include "game/shell/DialogText.h"

class Combat;

class ViewUnitDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "ViewUnit";
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000000336;

    explicit ViewUnitDlg(Combat* unit);
    ~ViewUnitDlg() override;

    // The page keeps the template's position.
    void OnInitDialog() override {}
    void DrawBackground() override;
    void OnCommand(int16_t id, int16_t code) override;

    // The missile column's four values: type, range, allowance and missiles left; "N/A" four times for a
    // unit without missiles.
    static std::array<std::string, 4> MissileColumn(const Combat& unit);
    // The name of a missile type; "N/A" for none or one outside the table.
    static std::string MissileName(int32_t type);
    // The page's labels and values for the unit on a page `width` wide, in the font of `text`: each column
    // at its place on the page, or further right where the texts before it on its rows reach it, and all
    // of them inside the page.
    static std::vector<shell::PlacedText> Texts(const Combat& unit, const shell::PageText& text, int width);
    // The unit's name as the title draws it in `font`: one line where it fits `room`, else two, broken at
    // the blank that keeps the wider line narrowest.
    static std::vector<std::string> TitleLines(Font& font, const std::string& name, int room);

  private:
    Combat* unit;
    AllCapsFont titleFont;
};
