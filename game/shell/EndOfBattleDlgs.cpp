// The game overview, the army details, the end of the game and the field bar.
#include "game/shell/EndOfBattleDlgs.h"

#include <algorithm>
#include <cstring>

#include "framework/bus/WinApp.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BigDialogButton.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"

namespace {

constexpr uint32_t kRoutLevelText = 75, kPointsLostText = 76, kRemainingText = 77;
constexpr uint32_t kDetailLevelText = 123, kPercentageText = 124, kTqRoutingText = 125, kEliminatedText = 126;
constexpr int kTitleY = 30, kFirstLineY = 75, kFirstSideX = 46, kSecondSideX = 310;
constexpr int kDetailTitleX = 170, kDetailTitleY = 52, kDetailX = 28;
constexpr int kTableX = 18, kTableY = 275, kTableWidth = 310, kTableHeight = 132;
// TQ, Hits, Elim. and the rout points: each column as wide as its heading in the dialog font and a blank, on
// the smallest page, under its heading; the name takes what is left before them.
constexpr LONG kTableTabs[] = {2460, 2820, 3285, 3855};
// The table and its tab stops are placed for a page of 197 x 289 template units at 1.75 x 1.625 pixels a
// unit; a page laid out narrower or lower takes them in proportion, as its headings, which stand where the
// template puts them on the page as laid out.
constexpr int kTemplateUnitsWide = 197, kTemplateUnitsHigh = 289;
constexpr int kTableDesignWidth = kTemplateUnitsWide * 7 / 4,
              kTableDesignHeight = kTemplateUnitsHigh * 13 / 8;
constexpr LONG kTableTextHeight = 160;  // 8 points in twips
constexpr Point kPicturePlace{9, 71};
// The pages' widths in the pixels their places are given in.
constexpr int kOverviewWidth = 614, kDetailsWidth = 394, kEndOfGameWidth = 524;

const char* const kNationPictures[] = {"Macedonian",   "Persian",   "Indian",    "Greek",
                                       "Greek",        "Persian",   "Roman",     "Carthaginian",
                                       "Carthaginian", "Orlathian", "Drevanian", "Cimbric"};

void Replace(HWND box, const std::string& text, bool bold) {
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_BOLD | CFM_FACE | CFM_SIZE;
    format.dwEffects = bold ? CFE_BOLD : 0;
    format.yHeight = kTableTextHeight;
    std::strncpy(format.szFaceName, "MS Sans Serif", sizeof format.szFaceName - 1);
    const LRESULT end = GetWindowTextLength(box);
    SendMessage(box, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessage(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool OutOfPlay(const VXUnit& unit) {
    return unit.IsRemovedFromPlay() != 0 || unit.IsOnMap() == 0;
}

// One line of the table: the name (bold) and the rest, the whole name and the type's short form (none for a
// leader).
struct TableLine {
    std::string name;
    std::string rest;
    std::string whole;
    std::string shortForm;
};

std::vector<TableLine> TableLines(const List<Combat*>& units, const List<Leader*>& leaders) {
    std::vector<TableLine> lines;
    const auto eliminated = [](const VXUnit& unit) {
        return OutOfPlay(unit) ? "\tX\t" + std::to_string(unit.GetRoutPoints()) : std::string();
    };
    for (const Combat* unit : units) {
        if (unit == nullptr || unit->IsAwaitingEntry() != 0) continue;
        lines.push_back({unit->Name().substr(0, ArmyDetailsDlg::kNameLength),
                         "\t" + std::to_string(unit->GetTroopQuality()) + "\t" +
                             std::to_string(unit->GetCohesionHits()) + eliminated(*unit) + "\n",
                         unit->Name(), CombatTypeAbbreviation(unit->GetCombatType())});
    }
    for (const Leader* leader : leaders) {
        for (const Leader* one = leader; one != nullptr; one = one->GetPredecessors())
            lines.push_back({one->Name().substr(0, ArmyDetailsDlg::kNameLength),
                             "\t-\t-" + eliminated(*one) + "\n", one->Name(), ""});
    }
    return lines;
}

// A table position in twips, in the table's pixels.
int TwipsToPixels(LONG twips) {
    return MulDiv(twips, 96, 1440);
}

// The name as it fits `room` in the font of `text`, told apart from the other names of the table: whole where
// it fits; else its words but the last cut, from the first, to four letters, else three, else one ("Mace.
// Heavy Infantry"), as far as it takes; else the longest start of that without blanks at its end, followed
// by the type's short form where the unit has one ("M. Heavy (HI)").
std::string FittedName(const shell::PageText& text, const std::string& name, int room,
                       const std::string& shortForm) {
    const auto fits = [&](const std::string& candidate) { return text.Width(candidate) <= room; };
    if (fits(name)) return name;
    std::string fitted;
    for (size_t keep : {4, 3, 1}) {
        fitted = name;
        for (size_t start = 0; !fits(fitted);) {
            const size_t end = fitted.find(' ', start);
            if (end == std::string::npos) break;
            if (end - start > keep + 1) fitted.replace(start + keep, end - start - keep, ".");
            start = fitted.find(' ', start) + 1;
        }
        if (fits(fitted)) return fitted;
    }
    const std::string tail = shortForm.empty() ? std::string() : " (" + shortForm + ")";
    while (!fitted.empty() && (!fits(fitted + tail) || fitted.back() == ' ' || fitted.back() == '.'))
        fitted.pop_back();
    return fitted + tail;
}

}  // namespace

EndTurnDlg::EndTurnDlg(const EndOfGameResults* results)
    : Dialog("Dialog Bitmaps", "End of Game"), titleFont("Chiseled Text"), results(results) {}

EndTurnDlg::~EndTurnDlg() = default;

void EndTurnDlg::RegisterHandlers() {
    Subscribe<&EndTurnDlg::OnCloseGame>(msg::CloseGame);
}

int32_t EndTurnDlg::Remaining(int32_t level, int32_t lost) {
    return std::max(0, level - std::max(lost, 0));
}

void EndTurnDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kFirstArmy || id == kSecondArmy) {
        choice = id == kFirstArmy ? 1 : 0;
        if (GetBus() != nullptr) static_cast<void>(DirectQuery(msg::ArmyDetails, this));
        return;
    }
    if (id == IDCANCEL) {
        End(1);
        return;
    }
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    Dialog::OnCommand(id, code);
}

void EndTurnDlg::OnInitDialog() {
    Centre();
}

DialogControl* EndTurnDlg::CreatePushButton(int16_t id, HWND hwnd, const std::string& text) {
    if (id == kFirstArmy || id == kSecondArmy)
        return new BigDialogButton(hwnd, text, Point(-1, -1), "DialogButtons", 0, 0);
    return Dialog::CreatePushButton(id, hwnd, text);
}

void EndTurnDlg::DrawBackground() {
    Dialog::DrawBackground();
    if (results == nullptr) return;
    const int width = GetWidth();
    const shell::PageScale at(width, kOverviewWidth);
    const auto title = [&](int centre, const std::string& name) {
        titleFont.DrawText(this,
                           Point(static_cast<int16_t>(centre - titleFont.TextWidth(name) / 2),
                                 static_cast<int16_t>(at(kTitleY))),
                           name, 2);
    };
    title(width / 4, results->firstName);
    title(3 * width / 4, results->secondName);
    const shell::PageText text(GetWingDC(), shell::PageText::Face::kSystem);
    text.Draw(SideTexts(*results, text, width));
}

std::vector<shell::PlacedText> EndTurnDlg::SideTexts(const EndOfGameResults& results,
                                                     const shell::PageText& text, int width) {
    const shell::PageScale at(width, kOverviewWidth);
    const int h = text.LineHeight();
    const auto side = [&](int x, int32_t level, int32_t lost) {
        const int y = at(kFirstLineY);
        return std::vector<shell::PlacedText>{
            text.Place(x, y, shell::LoadText(kRoutLevelText) + std::to_string(level)),
            text.Place(x, y + h, shell::LoadText(kPointsLostText) + std::to_string(std::max(lost, 0))),
            text.Place(x, y + 2 * h,
                       shell::LoadText(kRemainingText) + std::to_string(Remaining(level, lost)))};
    };
    std::vector<shell::PlacedText> texts = side(at(kFirstSideX), results.firstLevel, results.firstLost);
    // The second army's column stands six blanks at least past the first one's longest line, so that the two
    // read as columns of their own and not as one line running on.
    const std::vector<shell::PlacedText> second =
        side(std::max(at(kSecondSideX), shell::RightEdge(texts) + 3 * text.Gap()), results.secondLevel,
             results.secondLost);
    texts.insert(texts.end(), second.begin(), second.end());
    shell::KeepInside(texts, width, text.Gap());
    return texts;
}

ArmyDetailsDlg::ArmyDetailsDlg(const EndTurnDlg* source, const List<Combat*>& units,
                               const List<Leader*>& leaders)
    : Dialog("Dialog Bitmaps", "Army Details"), units(units), leaders(leaders) {
    const EndOfGameResults* results = source != nullptr ? source->Results() : nullptr;
    if (results == nullptr) return;
    const bool first = source->Choice() == 1;
    title = (first ? results->firstName : results->secondName) + " Army";
    routLevel = first ? results->firstLevel : results->secondLevel;
    tqRouting = first ? results->firstRoutingPoints : results->secondRoutingPoints;
    pointsLost = first ? results->firstLost : results->secondLost;
}

ArmyDetailsDlg::~ArmyDetailsDlg() = default;

int32_t ArmyDetailsDlg::LostPercentage(int32_t lost, int32_t level) {
    if (lost <= 0) return 0;
    if (level <= 0) return 100;
    return static_cast<int32_t>(std::min(lost, level) * 100.0 / level);
}

std::string ArmyDetailsDlg::TableText(const List<Combat*>& units, const List<Leader*>& leaders) {
    std::string text;
    for (const TableLine& line : TableLines(units, leaders)) text += line.name + line.rest;
    return text;
}

std::vector<LONG> ArmyDetailsDlg::TableTabs(int32_t dialogWidth) {
    const shell::PageScale across(dialogWidth, kTableDesignWidth);
    std::vector<LONG> stops;
    for (LONG stop : kTableTabs) stops.push_back(across(stop));
    return stops;
}

void ArmyDetailsDlg::OnInitDialog() {
    int32_t width = 0, height = 0;
    if (MainWindowHandle != nullptr && IsWindow(MainWindowHandle)) {
        RECT main{};
        GetWindowRect(MainWindowHandle, &main);
        width = main.right - main.left;
        height = main.bottom - main.top;
    }
    RECT box{};
    GetWindowRect(GetHwnd(), &box);
    SetWindowPos(GetHwnd(), nullptr, width / 2 - (box.right - box.left) / 2,
                 height / 2 - (box.bottom - box.top) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const shell::PageScale across(GetWidth(), kTableDesignWidth), down(GetHeight(), kTableDesignHeight);
    table = CreateWindowEx(WS_EX_STATICEDGE, RICHEDIT_CLASS, "",
                           WS_CHILD | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, across(kTableX),
                           down(kTableY), across(kTableWidth), down(kTableHeight), GetHwnd(),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kTable)), AppInstance, nullptr);
    FillTable();
    ShowWindow(table, SW_SHOW);
}

std::vector<std::vector<shell::PlacedText>> ArmyDetailsDlg::TableCells(const shell::PageText& bold) const {
    const std::vector<LONG> stops = TableTabs(GetWidth());
    // A name ends a gap before the column after it, so that the two never run together.
    const int nameRoom = TwipsToPixels(stops.front()) - bold.Gap();
    std::vector<std::vector<shell::PlacedText>> rows;
    for (const TableLine& line : TableLines(units, leaders)) {
        std::vector<shell::PlacedText> row{
            bold.Place(0, 0, FittedName(bold, line.whole, nameRoom, line.shortForm))};
        size_t column = 0;
        for (size_t at = line.rest.find('\t'); at != std::string::npos && column < stops.size(); ++column) {
            const size_t next = line.rest.find_first_of("\t\n", at + 1);
            row.push_back(
                bold.Place(TwipsToPixels(stops[column]), 0, line.rest.substr(at + 1, next - at - 1)));
            at = next != std::string::npos && line.rest[next] == '\t' ? next : std::string::npos;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<shell::PlacedText> ArmyDetailsDlg::HeadingTexts() const {
    std::vector<shell::PlacedText> texts;
    for (TextTile* heading : TextTiles())
        texts.push_back({heading->GetX(), heading->GetY(), heading->TextWidth(), heading->GetText()});
    return texts;
}

void ArmyDetailsDlg::FillTable() {
    std::vector<std::vector<shell::PlacedText>> cells;
    {
        const shell::PageText bold(GetWingDC(), shell::PageText::Face::kBold);
        cells = TableCells(bold);
    }
    const std::vector<TableLine> lines = TableLines(units, leaders);
    for (size_t i = 0; i < lines.size(); ++i) {
        Replace(table, cells[i].front().text, true);
        Replace(table, lines[i].rest, false);
    }
    SendMessage(table, EM_SETSEL, 0, -1);
    PARAFORMAT paragraph{};
    paragraph.cbSize = sizeof paragraph;
    paragraph.dwMask = PFM_TABSTOPS;
    const std::vector<LONG> stops = TableTabs(GetWidth());
    paragraph.cTabCount = static_cast<SHORT>(stops.size());
    std::copy(stops.begin(), stops.end(), paragraph.rgxTabs);
    SendMessage(table, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    // Filling the table scrolled it with the caret to its last line; it opens at its first.
    SendMessage(table, EM_SETSEL, 0, 0);
    SendMessage(table, EM_SCROLLCARET, 0, 0);
    SendMessage(table, EM_SETREADONLY, TRUE, 0);
}

void ArmyDetailsDlg::DrawBackground() {
    Dialog::DrawBackground();
    const shell::PageScale at(GetWidth(), kDetailsWidth);
    const shell::PageText text(GetWingDC(), shell::PageText::Face::kBold);
    text.DrawCentred(at(kDetailTitleX), at(kDetailTitleY), title);
    text.Draw(SummaryTexts(text, GetWidth()));
}

std::vector<shell::PlacedText> ArmyDetailsDlg::SummaryTexts(const shell::PageText& text, int width) const {
    const shell::PageScale at(width, kDetailsWidth);
    const int x = at(kDetailX);
    std::vector<shell::PlacedText> texts{
        text.Place(x, at(76), shell::WithNumber(shell::LoadText(kDetailLevelText), routLevel)),
        text.Place(
            x, at(100),
            shell::WithNumber(shell::LoadText(kPercentageText), LostPercentage(pointsLost, routLevel))),
        text.Place(x, at(124), shell::WithNumber(shell::LoadText(kTqRoutingText), std::max(tqRouting, 0))),
        text.Place(x, at(148), shell::WithNumber(shell::LoadText(kEliminatedText), std::max(pointsLost, 0)))};
    shell::KeepInside(texts, width, text.Gap());
    return texts;
}

LRESULT ArmyDetailsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && table != nullptr) ShowWindow(table, SW_HIDE);
    // The table is read only: the focus it takes from a click goes on to Close, so that no text cursor
    // blinks in it as if it could be typed into.
    if (message == WM_COMMAND && LOWORD(wParam) == kTable && HIWORD(wParam) == EN_SETFOCUS) {
        if (HWND close = GetDlgItem(GetHwnd(), IDOK)) SetFocus(close);
        return 0;
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

std::string EndOfGameDlg::NationPicture(int32_t nation) {
    if (nation < 0 || nation >= static_cast<int32_t>(std::size(kNationPictures))) return {};
    return kNationPictures[nation];
}

EndOfGameDlg::EndOfGameDlg(const NATION* nation, int16_t victory)
    : Dialog(kArt, victory != 0 ? "Victory" : "Defeat", "Background"),
      victory(victory),
      group(victory != 0 ? "Victory" : "Defeat"),
      pictureName(nation != nullptr ? NationPicture(*nation) : std::string()) {}

EndOfGameDlg::~EndOfGameDlg() = default;

void EndOfGameDlg::RegisterHandlers() {
    Subscribe<&EndOfGameDlg::OnCloseGame>(msg::CloseGame);
}

void EndOfGameDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kOverview) {
        if (GetBus() != nullptr) Post(msg::GameOverview);
        return;
    }
    if (id == kViewField) {
        choice = 1;
        id = IDOK;
    }
    if (id == IDCANCEL) id = IDOK;
    Dialog::OnCommand(id, code);
}

void EndOfGameDlg::OnInitDialog() {
    Centre();
}

void EndOfGameDlg::DrawBackground() {
    Dialog::DrawBackground();
    if (pictureName.empty()) return;
    if (Bitmap* picture = art.GetItem(pictureName, group)) {
        const shell::PageScale at(GetWidth(), kEndOfGameWidth);
        Draw(Point(static_cast<int16_t>(at(kPicturePlace.x)), static_cast<int16_t>(at(kPicturePlace.y))),
             *picture, 1);
        art.ReleaseItem(pictureName, group);
    }
}

ViewBattleFieldDlg::ViewBattleFieldDlg(const std::string& text)
    : Dialog("Dialog Bitmaps", "Intro"), text(text) {}

ViewBattleFieldDlg::~ViewBattleFieldDlg() = default;

void ViewBattleFieldDlg::RegisterHandlers() {
    Subscribe<&ViewBattleFieldDlg::OnCloseGame>(msg::CloseGame);
}

void ViewBattleFieldDlg::OnInitDialog() {
    SetItemText(kText, text);
    if (HWND parent = GetParent(GetHwnd())) SetFocus(parent);
}

void ViewBattleFieldDlg::OnCommand(int16_t id, int16_t code) {
    Dialog::OnCommand(id == IDCANCEL ? static_cast<int16_t>(IDOK) : id, code);
}
