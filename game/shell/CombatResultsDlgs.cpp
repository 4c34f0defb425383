// The overall and the single combat results.
#include "game/shell/CombatResultsDlgs.h"

#include <algorithm>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/MainWindow.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/DialogText.h"
#include "game/shell/Placement.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// Walks the list from the front, counting from zero. A negative index or one past the end matches
// nothing and gives null, so callers can pass a list box selection unchecked. The pointer leads
// into the list and must not outlive it.
const SingleCombatResult* ResultAt(const List<SingleCombatResult>& results, int16_t index) {
    int16_t at = 0;
    for (const SingleCombatResult& result : results)
        if (at++ == index) return &result;
    return nullptr;
}

// Copies a list into a vector so that DrawSide can read several lists at the same index.
template <class T>
std::vector<T> Values(const List<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// One side's columns in dialog units of the template, under its headings: the label's x and the three
// numbers' x, under "Hits", "Hits" and "Rout". The page is 314 units wide and 135 high; the first row stands
// 56 units down, below the headings' second line.
struct Columns {
    int label, current, total, toRout;
};
constexpr Columns kAttackers{13, 90, 116, 137};
constexpr Columns kDefenders{169, 247, 273, 294};
constexpr int kPageUnitsWide = 314, kPageUnitsHigh = 135, kFirstRowUnits = 56;
constexpr int kSecondLineIndentUnits = 5;

// A place in dialog units as pixels of the page: where the dialog manager puts it, as it puts the template's
// headings, or in proportion to the page's size while the page has no window.
struct Units {
    HWND page;
    int width, height;
    // Without a window, or when MapDialogRect fails, the unit is scaled by the page's width. On a
    // page 628 pixels wide, unit 90 lands at 90 * 628 / 314 = 180. The division drops any
    // fraction.
    int X(int units) const {
        RECT box{units, 0, units, 0};
        return page != nullptr && MapDialogRect(page, &box) ? box.left : units * width / kPageUnitsWide;
    }
    int Y(int units) const {
        RECT box{0, units, 0, units};
        return page != nullptr && MapDialogRect(page, &box) ? box.top : units * height / kPageUnitsHigh;
    }
};

// Where a side is drawn, in pixels of the page.
struct Layout {
    Columns columns;
    int firstRow, labelWidth, indent;
};

// The side's columns under its headings, its rows below them.
Layout SideLayout(const Units& at, bool defenders) {
    // The label may reach up to two units before the first number. For the attackers at 628 pixels
    // wide without a window, that is 180 - 26 - 4 = 150 pixels. The lower bound of zero keeps a
    // very small page from giving a negative width.
    const Columns units = defenders ? kDefenders : kAttackers;
    const Columns columns{at.X(units.label), at.X(units.current), at.X(units.total), at.X(units.toRout)};
    return {columns, at.Y(kFirstRowUnits), std::max(0, columns.current - columns.label - at.X(2)),
            at.X(kSecondLineIndentUnits)};
}

void DrawSide(const shell::PageText& text, const Layout& at, const Columns& columns,
              const List<std::string>& names, const List<short>& current, const List<short>& total,
              const List<short>& toRout, const List<short>& routs, const List<short>& markers) {
    // The six lists run in parallel: entry i of each one describes the same unit.
    const std::vector<std::string> name = Values(names);
    const std::vector<short> hits = Values(current), totals = Values(total), margins = Values(toRout),
                             routed = Values(routs), marked = Values(markers);
    // A record whose lists disagree in length shows the units all of them describe.
    const size_t units =
        std::min({name.size(), hits.size(), totals.size(), margins.size(), routed.size(), marked.size()});
    int y = at.firstRow;
    for (size_t i = 0; i < units; ++i) {
        const std::string label = CombatResultsDlg::Label(name[i], routed[i], marked[i]);
        // Widths are measured with the same PageText that draws, so the cut matches what appears.
        // The result holds one or two lines, which makes lines[0] valid without a check.
        const std::vector<std::string> lines = CombatResultsDlg::Lines(
            label, at.labelWidth, [&text](const std::string& line) { return text.Width(line); });
        text.Draw(columns.label, y, lines[0]);
        if (lines.size() > 1) text.Draw(columns.label + at.indent, y + text.LineHeight(), lines[1]);
        text.Draw(columns.current, y, std::to_string(hits[i]));
        text.Draw(columns.total, y, std::to_string(totals[i]));
        // A margin below zero is shown as 0, so -3 reads as 0.
        text.Draw(columns.toRout, y, std::to_string(std::max<short>(margins[i], 0)));
        // A label of two lines pushes the next unit down by two line heights. The numbers stay
        // beside the first line.
        y += text.LineHeight() * static_cast<int>(lines.size());
    }
}

}  // namespace

OverallCombatResultsDlg::OverallCombatResultsDlg(const List<SingleCombatResult>& results)
    : Dialog("Dialog Bitmaps", "Overall Combat Results"), results(results) {}

OverallCombatResultsDlg::~OverallCombatResultsDlg() = default;

// Closing the game ends the list with code 0, which skips the DoneViewingCombatResults message in
// End.
void OverallCombatResultsDlg::RegisterHandlers() {
    Subscribe<&OverallCombatResultsDlg::OnCloseGame>(msg::CloseGame);
}

void OverallCombatResultsDlg::OnInitDialog() {
    HDC dc = GetDC(GetHwnd());
    const int32_t screenWidth = GetDeviceCaps(dc, HORZRES), screenHeight = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(GetHwnd(), dc);
    RECT box{};
    GetWindowRect(GetHwnd(), &box);
    // The starting values lie just beyond the screen's far corner. If ReadPlacement leaves them as
    // they are, the test below is there to choose the default place.
    int32_t x = screenWidth, y = screenHeight;
    shell::ReadPlacement(kPlacement, {{"X", &x}, {"Y", &y}});
    if (shell::OffScreen(x, y, screenWidth, screenHeight)) {
        x = 0;
        // The default is the lower left corner. On a screen 768 high, a window 300 high starts at
        // y = 468.
        y = screenHeight - (box.bottom - box.top);
        shell::WritePlacement(kPlacement, {{"X", x}, {"Y", y}});
    }
    closing = true;  // the opening move is not a move of the player's
    // SetWindowPos delivers WM_WINDOWPOSCHANGED before it returns, so the flag needs to be set
    // only around this one call.
    SetWindowPos(GetHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    closing = false;
    int number = 1;
    for (size_t i = 0; i < static_cast<size_t>(results.Count()); ++i) {
        // The shown numbers start at 1 but the rows at 0, so "Battle #1" is row 0. Highlight and
        // the double click use the row as an index into results, so the rows must stay in the
        // order of that list; an alphabetical one would put "Battle #10" before "Battle #2".
        const std::string line = "Battle #" + std::to_string(number++);
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (const SingleCombatResult* first = ResultAt(results, 0)) {
        // The highlighted list is kept as a member because Highlight and End need the same regions
        // to take the highlight away again.
        highlighted.AppendChained(first->attackerHexes).AppendChained(first->defenderHexes);
        Post(msg::HighlightRegions, highlighted);
        short last = 0;
        if (highlighted.PeekLast(last)) static_cast<void>(Query(msg::CenterOnRegion, last));
    }
}

void OverallCombatResultsDlg::Highlight(int16_t index) {
    // The old regions are sent out before the list is cleared, as it is the only record here of
    // what is lit. With no result at the index, the old highlight goes and no new one follows.
    Post(msg::DehighlightRegions, highlighted);
    highlighted.Clear();
    const SingleCombatResult* result = ResultAt(results, index);
    if (result == nullptr) return;
    highlighted.AppendChained(result->attackerHexes).AppendChained(result->defenderHexes);
    Post(msg::HighlightRegions, highlighted);
    short first = 0;
    if (highlighted.PeekFirst(first)) static_cast<void>(Query(msg::CenterOnRegion, first));
}

void OverallCombatResultsDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kList && code == LBN_SELCHANGE) {
        Highlight(GetListSelection(kList));
    } else if (id == kList && code == LBN_DBLCLK) {
        if (const SingleCombatResult* chosen = ResultAt(results, GetListSelection(kList))) {
            // The page keeps only a pointer to its record. The copy is declared before the page
            // and so outlives it, whatever happens to the results list while the modal page
            // handles messages.
            const SingleCombatResult copy = *chosen;
            CombatResultsDlg page(&copy);
            // Being on the bus is what lets the page receive OCRDlgClosing, with which End closes
            // it. It is detached again before it goes out of scope.
            page.AttachToBus(GetBus());
            page.Run(CombatResultsDlg::kTemplate, kModal, 0, MainWindowHandle);
            page.DetachFromBus();
        }
    } else if (id == IDCANCEL) {
        // Returns at once so that the base class does not handle the cancel a second time after
        // the dialog has ended.
        End(1);
        return;
    }
    Dialog::OnCommand(id, code);
}

LRESULT OverallCombatResultsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Each move of the open window is saved as it happens. The closing flag keeps out the opening
    // move and those that come with closing.
    if (message == WM_WINDOWPOSCHANGED && IsActive() && !closing) {
        RECT box{};
        GetWindowRect(GetHwnd(), &box);
        shell::WritePlacement(kPlacement, {{"X", box.left}, {"Y", box.top}});
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

void OverallCombatResultsDlg::End(int16_t result) {
    if (IsActive()) {
        // The flag goes up first, so that nothing from here on is saved as a placement. It stays
        // set until OnInitDialog clears it at the next opening. The detail page is asked to close
        // and the highlight is removed before the base class ends this dialog, and the whole block
        // is skipped when it is not active.
        closing = true;
        static_cast<void>(Query(msg::OCRDlgClosing));
        static_cast<void>(Query(msg::DehighlightRegions, highlighted));
        if (result != 0) Post(msg::DoneViewingCombatResults);
    }
    Dialog::End(result);
}

// Keeps the pointer and not the record, so the caller must hold the record until the page is gone.
// Null is allowed and leaves the page without rows.
CombatResultsDlg::CombatResultsDlg(const SingleCombatResult* result)
    : Dialog("Dialog Bitmaps", "Combat Results"), result(result) {}

CombatResultsDlg::~CombatResultsDlg() = default;

void CombatResultsDlg::RegisterHandlers() {
    Subscribe<&CombatResultsDlg::OnClosing>(msg::OCRDlgClosing);
}

// Puts the page in the lower left corner of the MDI client area. Both rectangles are in screen
// coordinates: with the area's bottom at 700 and a page 250 high, the top is 450. Without a client
// window the page stays where it was created.
void CombatResultsDlg::OnInitDialog() {
    HWND client = MDIClientHandle;
    if (client == nullptr || !IsWindow(client)) return;
    RECT area{}, box{};
    GetWindowRect(client, &area);
    GetWindowRect(GetHwnd(), &box);
    SetWindowPos(GetHwnd(), nullptr, area.left, area.bottom - (box.bottom - box.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string CombatResultsDlg::Label(const std::string& name, int16_t routs, int16_t marker) {
    std::string label = name;
    // The order of the two tests fixes the order of the marks: "Archers" with both values nonzero
    // becomes "** * Archers".
    if (routs != 0) label = "* " + label;
    if (marker != 0) label = "** " + label;
    return label;
}

std::vector<std::string> CombatResultsDlg::Lines(const std::string& label, int width,
                                                 const std::function<int(const std::string&)>& measure) {
    if (measure(label) <= width) return {label};
    std::string first = label, second;
    // Each pass moves the last word, with its blank, to the front of the second line. If a line
    // holds 8 characters, "* Heavy Infantry" becomes "* Heavy" and " Infantry". Every pass
    // shortens the first line, so the loop ends.
    while (measure(first) > width) {
        const size_t blank = first.rfind(' ');
        // With no blank left, or only one at the very start, a cut would leave nothing on the
        // first line. The whole label is then returned and may run past the width. The second line
        // is not measured.
        if (blank == std::string::npos || blank < 1) return {label};
        second = first.substr(blank) + second;
        first.erase(blank);
    }
    return {first, second};
}

void CombatResultsDlg::DrawBackground() {
    // The base class draws first, so that the text lands on top of the background.
    Dialog::DrawBackground();
    if (result == nullptr || GetWingDC() == nullptr) return;
    const shell::PageText text(GetWingDC(), shell::PageText::Face::kSystem);
    const Units at{GetHwnd(), GetWidth(), GetHeight()};
    const SingleCombatResult& r = *result;
    const Layout attackers = SideLayout(at, false), defenders = SideLayout(at, true);
    // The spare list is passed as the markers, so a nonzero entry there puts "** " before the
    // unit's name.
    DrawSide(text, attackers, attackers.columns, r.attackerNames, r.attackerHitsTaken, r.attackerTotalHits,
             r.attackerMargins, r.attackerRouts, r.attackerSpare);
    DrawSide(text, defenders, defenders.columns, r.defenderNames, r.defenderHitsTaken, r.defenderTotalHits,
             r.defenderMargins, r.defenderRouts, r.defenderSpare);
}
