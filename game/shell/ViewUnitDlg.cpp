// The unit details page.
#include "game/shell/ViewUnitDlg.h"

#include <algorithm>

#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"

namespace {

// Lays out and draws a unit's details on a page measured in its own units, 484 across, which
// PageScale fits to the real width. DrawBackground paints the base page, then the title from
// TitleLines, then what Texts placed. Texts only computes positions, column by column from the
// left, because each column's start depends on how far the texts before it reach.
constexpr uint32_t kUsedText = 48, kYes = 49, kNo = 50, kConditionText = 51, kGood = 52, kRouting = 53,
                   kTroopQualityText = 54, kHitsText = 55, kMovementText = 56, kAllowanceText = 57,
                   kRemainingMovesText = 58, kSizeText = 59, kMissilesText = 60, kTypeText = 61,
                   kRangeText = 62, kNotApplicable = 63, kColon = 68;
constexpr int kUnitTitleY = 30;
// The room the title keeps from the page's sides, and between its lines.
constexpr int kTitleMargin = 8, kTitleLineGap = 3;
// The page's width in the pixels its places are given in.
constexpr int kUnitPageWidth = 484;
constexpr int kLabelX = 60, kIndentX = 83, kValueX = 170, kMissileLabelX = 241, kMissileValueX = 322;

}  // namespace

// The page keeps the pointer without owning it, so the unit must outlive every redraw.
ViewUnitDlg::ViewUnitDlg(Combat* unit)
    : Dialog("Dialog Bitmaps", "Unit Overview"), unit(unit), titleFont("Chiseled Text") {}

ViewUnitDlg::~ViewUnitDlg() = default;

void ViewUnitDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    Dialog::OnCommand(id, code);
}

// Types share names: 1, 2, 5 and 6 all load string 64, while 4 and 7 both load 66.
std::string ViewUnitDlg::MissileName(int32_t type) {
    switch (type) {
        case 1:
        case 2:
        case 5:
        case 6:
            return shell::LoadText(64);
        case 3:
            return shell::LoadText(65);
        case 4:
        case 7:
            return shell::LoadText(66);
        case 8:
            return shell::LoadText(67);
        case 9:
            return shell::LoadText(179);
        default:
            return shell::LoadText(kNotApplicable);
    }
}

std::array<std::string, 4> ViewUnitDlg::MissileColumn(const Combat& unit) {
    const auto* shooter = dynamic_cast<const MissileCapable*>(&unit);
    // The null test must come first: the cast yields null for a unit whose class isn't
    // MissileCapable, and the last test dereferences it.
    if (shooter == nullptr || unit.IsMissileCapable() == 0 || shooter->GetMissileType() == MISSILE_NONE) {
        const std::string none = shell::LoadText(kNotApplicable);
        return {none, none, none, none};
    }
    // This order must match names[] in Texts, which pairs labels and values by index.
    return {MissileName(shooter->GetMissileType()), std::to_string(shooter->GetMissileRange()),
            std::to_string(shooter->GetFullSupply()), std::to_string(shooter->GetMissileSupply())};
}

std::vector<std::string> ViewUnitDlg::TitleLines(Font& font, const std::string& name, int room) {
    if (font.TextWidth(name) <= room) return {name};
    // The break at a blank that leaves the wider of the two lines narrowest.
    size_t best = std::string::npos;
    int bestWidth = 0;
    for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1)) {
        // With ten pixels per character, "Third Foot Guards" gives 110 for the first blank and 100
        // for the second, so it breaks after "Foot". The strict comparison keeps the earlier blank
        // on a tie.
        const int wider = std::max(font.TextWidth(name.substr(0, at)), font.TextWidth(name.substr(at + 1)));
        if (best == std::string::npos || wider < bestWidth) {
            best = at;
            bestWidth = wider;
        }
    }
    // A name without a blank stays whole even when it is wider than the room; likewise, two lines
    // are the limit however wide they are.
    if (best == std::string::npos) return {name};
    return {name.substr(0, best), name.substr(best + 1)};
}

void ViewUnitDlg::DrawBackground() {
    Dialog::DrawBackground();
    if (unit == nullptr) return;
    const shell::PageScale at(GetWidth(), kUnitPageWidth);
    int y = at(kUnitTitleY);
    for (const std::string& line : TitleLines(titleFont, unit->Name(), GetWidth() - 2 * kTitleMargin)) {
        // Each line is centred by its own width, so two lines of different length start at
        // different places.
        titleFont.DrawText(this,
                           Point(static_cast<int16_t>(GetWidth() / 2 - titleFont.TextWidth(line) / 2),
                                 static_cast<int16_t>(y)),
                           line, 2);
        y += titleFont.Ascent() + kTitleLineGap;
    }
    const shell::PageText text(GetWingDC(), shell::PageText::Face::kBold);
    // Texts measures with the same PageText that draws, so the column positions fit the drawn
    // face.
    text.Draw(Texts(*unit, text, GetWidth()));
}

std::vector<shell::PlacedText> ViewUnitDlg::Texts(const Combat& unit, const shell::PageText& text,
                                                  int width) {
    const shell::PageScale at(width, kUnitPageWidth);
    const std::string colon = shell::LoadText(kColon);
    const int gap = text.Gap();
    // The left block: labels, then their values in a column of their own.
    std::vector<shell::PlacedText> labels, values;
    const auto line = [&](int x, int y, uint32_t label, const std::string& value) {
        labels.push_back(text.Place(at(x), at(y), shell::LoadText(label) + colon));
        // The x of 0 is provisional; the column's real place is known only once all labels are
        // measured.
        values.push_back(text.Place(0, at(y), value));
    };
    line(kLabelX, 79, kUsedText, shell::LoadText(unit.IsUsedThisTurn() != 0 ? kYes : kNo));
    // Only combat units are asked whether they rout; any other unit shows as good.
    const bool routing = unit.IsCombatUnit() != 0 && unit.IsRouting() != 0;
    line(kLabelX, 96, kConditionText, shell::LoadText(routing ? kRouting : kGood));
    line(kLabelX, 113, kTroopQualityText, std::to_string(unit.GetTroopQuality()));
    line(kLabelX, 130, kHitsText, std::to_string(unit.GetCohesionHits()));
    // A heading for the two indented rows below, so it has neither colon nor value.
    labels.push_back(text.Place(at(kLabelX), at(147), shell::LoadText(kMovementText)));
    // The cast shows the low 16 bits as a signed number: 65535 would read -1.
    line(kIndentX, 164, kAllowanceText, std::to_string(static_cast<int16_t>(unit.GetMovementAllowance())));
    line(kIndentX, 181, kRemainingMovesText,
         std::to_string(static_cast<int16_t>(unit.GetMovementRemaining())));
    line(kLabelX, 198, kSizeText, std::to_string(unit.GetSize()));
    // If the scaled place is 170 but the labels reach 180 with a gap of 6, the values start at
    // 186.
    const int valueX = std::max(at(kValueX), shell::RightEdge(labels) + gap);
    for (shell::PlacedText& value : values) value.x = valueX;
    // The missile block, right of all that.
    std::vector<shell::PlacedText> left = labels;
    left.insert(left.end(), values.begin(), values.end());
    // Values count here as well as labels, so a long condition text also pushes the missile block
    // right.
    const int missileX = std::max(at(kMissileLabelX), shell::RightEdge(left) + gap);
    std::vector<shell::PlacedText> missileLabels{
        text.Place(missileX, at(79), shell::LoadText(kMissilesText))},
        missileValues;
    const std::array<std::string, 4> missiles = MissileColumn(unit);
    const uint32_t names[] = {kTypeText, kRangeText, kAllowanceText, kRemainingMovesText};
    for (size_t i = 0; i < missiles.size(); ++i) {
        // Gives rows 96, 113, 130 and 147, level with rows of the left block.
        const int y = at(96 + 17 * static_cast<int>(i));
        missileLabels.push_back(text.Place(missileX, y, shell::LoadText(names[i]) + colon));
        missileValues.push_back(text.Place(0, y, missiles[i]));
    }
    // The heading is no label of a value.
    const std::vector<shell::PlacedText> rows(missileLabels.begin() + 1, missileLabels.end());
    // The value column moves along with its labels: unscaled, a missileX of 260 instead of 241
    // turns 322 into 341, before the label widths are considered.
    const int missileValueX =
        std::max(at(kMissileValueX) + missileX - at(kMissileLabelX), shell::RightEdge(rows) + gap);
    for (shell::PlacedText& value : missileValues) value.x = missileValueX;
    left.insert(left.end(), missileLabels.begin(), missileLabels.end());
    left.insert(left.end(), missileValues.begin(), missileValues.end());
    // Runs last because it needs every column in its final place.
    shell::KeepInside(left, width, gap);
    return left;
}
