// The status bar read from the screen while a battle is played by clicks, on a small screen and on a large
// one: the game program on a real X server, a battle of its own in which the player's leader gives orders.
// Each text is looked for as the bar draws it, letter for letter in the bar's font: the leader's name and his
// initiative and orders below it, the unit under the pointer and the hex's number and elevation below it,
// and the figures of the unit chosen by a click below its name, on the large screen the unit's whole name and
// type above them. Then the battle is saved under a description with an 'é', which the Save dialog's file
// name shows as typed and the file on disk carries in UTF-8. The screens are kept in the build's artefacts
// folder.
#include <optional>
#include <string>
#include <vector>

#include "platform/display/gdi.h"
#include "platform/display/text.h"
#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

// The player's Gallic foot beside their leader, the warbands far off across the field, holding their ground;
// the foot's name and type are longer than the unit's pane on the smallest screen.
constexpr const char* kStatusField = R"(title Watch by the ford
author Vexillor
description Two bands of Gallic foot watch two warbands across the field.
map WATCH.MAP 12 10 The ford
home Orlathian edge E rout 20 script WATCH_H1.AI
visitor Danubian edge W rout 20 script WATCH_V1.AI
turns 2 home
leader home "Eumar Tessel" 8 5 W group=Line initiative=5 command=6
unit home "Gallic Medium Infantry" 7 4 W group=Line
unit home "Gallic Medium Infantry" 7 5 W group=Line
leader visitor "Tribal Leader" 1 5 E group=Host name="Orgar Veld" initiative=3 command=5
unit visitor "Tribal Barbarian Infantry" 1 4 E group=Host
unit visitor "Tribal Barbarian Infantry" 1 6 E group=Host
order Host defend 5
order Line defend 5
)";

// A text's letters as the status bar draws them, 8-point "MS Sans Serif" in bold (the dialogs' fields draw it
// in the normal weight), one flag a pixel, row by row.
struct Letters {
    int width = 0, height = 0;
    std::vector<bool> ink;
};

Letters LettersOf(const std::string& text, int weight = FW_BOLD) {
    Letters letters;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, weight, 0, 0, 0, 0, 0, 0,
                            0, 0, "MS Sans Serif");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 8, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, size.cx, size.cy, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    letters.width = size.cx;
    letters.height = size.cy;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) letters.ink.push_back(GetPixel(dc, x, y) != RGB(255, 255, 255));
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    return letters;
}

// Where the text's letters stand in the box of the screen, every one of their pixels in one dark colour and
// the gaps between them not: the top left corner of the first place from the top, or nothing.
std::optional<POINT> Find(const Picture& screen, const RECT& box, const std::string& text,
                          int weight = FW_BOLD) {
    const Letters letters = LettersOf(text, weight);
    std::vector<POINT> inked, blank;
    for (int y = 0; y < letters.height; ++y)
        for (int x = 0; x < letters.width; ++x)
            (letters.ink[static_cast<size_t>(y * letters.width + x)] ? inked : blank).push_back({x, y});
    if (inked.empty()) return std::nullopt;
    for (LONG top = box.top; top + letters.height <= box.bottom; ++top)
        for (LONG left = box.left; left + letters.width <= box.right; ++left) {
            const uint32_t colour = Pixel(screen, {left + inked[0].x, top + inked[0].y});
            if ((colour >> 16 & 0xFF) > 0x50 || (colour >> 8 & 0xFF) > 0x50 || (colour & 0xFF) > 0x50)
                continue;
            bool all = true;
            for (const POINT& at : inked)
                if (Pixel(screen, {left + at.x, top + at.y}) != colour) {
                    all = false;
                    break;
                }
            if (!all) continue;
            size_t same = 0;
            for (const POINT& at : blank) same += Pixel(screen, {left + at.x, top + at.y}) == colour ? 1 : 0;
            if (same * 2 < blank.size()) return POINT{left, top};
        }
    return std::nullopt;
}

class StatusBarOnScreen : public BattleOnScreen, public ::testing::WithParamInterface<SIZE> {
  protected:
    StatusBarOnScreen() : BattleOnScreen(0, GetParam()) {}

    std::string Name(const std::string& what) const {
        return "status-" + std::to_string(screenBox.right) + "x" + std::to_string(screenBox.bottom) + "-" +
               what;
    }

    // The status bar's rows: the bottom of the screen.
    RECT Bar() const { return {0, screenBox.bottom - 80, screenBox.right, screenBox.bottom}; }
};

TEST_P(StatusBarOnScreen, EachPanesSecondLineIsReadBelowItsFirst) {
    ASSERT_TRUE(MakeInstallation("WATCH", kStatusField)) << "the battle could not be made";
    ASSERT_FALSE(StartBattle().empty()) << "the main menu never settled";
    // The turn's first dialogs let go by their default buttons until the player's leader gives orders.
    Picture turn;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
         turn.empty() && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture now = Screen();
        if (ActiveDialog(now)) {
            fixtures::XPressKeys(server.Connection(), {"Return"}, 50);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (PlayersTurn(now)) {
            turn = now;
        }
    }
    if (turn.empty()) WritePng(Name("no-turn"), Screen());
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    turn = Screen();
    WritePng(Name("leader"), turn);

    // The leader's pane: his name, and below it his initiative and the orders he has left.
    const std::optional<POINT> leader = Find(turn, Bar(), "Eumar Tessel");
    ASSERT_TRUE(leader) << "the leader's name is not on the status bar";
    const int line = LettersOf("A").height;
    const RECT second{0, leader->y + line, screenBox.right, leader->y + 2 * line};
    const std::optional<POINT> orders = Find(turn, second, "I: 5  Com: ");
    EXPECT_TRUE(orders) << "the leader's initiative and orders are not below his name";
    if (orders) EXPECT_GT(orders->x, leader->x - 20) << "in his pane";

    // The pointer goes round the map's middle until it rests on a unit: the bar's first line tells the
    // unit's figures, the second the hex's number and elevation.
    const RECT first{0, leader->y, screenBox.right, leader->y + line};
    const POINT middle{screenBox.right / 2, (screenBox.bottom - 80) / 2 + 40};
    std::optional<POINT> unit;
    Picture pointed;
    for (int ring = 0; ring < 14 && !unit; ++ring)
        for (int step = 0; step < std::max(1, ring * 6) && !unit; ++step) {
            const double angle = 2 * 3.14159265 * step / std::max(1, ring * 6);
            const POINT at{middle.x + static_cast<LONG>(std::lround(ring * 18 * std::cos(angle))),
                           middle.y + static_cast<LONG>(std::lround(ring * 18 * std::sin(angle)))};
            fixtures::XMovePointer(server.Connection(), at);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            pointed = Screen();
            if (Find(pointed, first, "TQ: ")) unit = at;
        }
    ASSERT_TRUE(unit) << "no unit was found under the pointer";
    WritePng(Name("pointed"), pointed);
    EXPECT_TRUE(Find(pointed, second, "Hex: ")) << "the hex's number is not on the second line";
    EXPECT_TRUE(Find(pointed, second, "Elevation: ")) << "the hex's elevation is not on the second line";

    // The unit chosen by a click: its name in the unit's pane, and below it its TQ, hits and size.
    Click(*unit);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Picture chosen = Screen();
    WritePng(Name("chosen"), chosen);
    const std::optional<POINT> figures = Find(chosen, second, "Hits:0  Size:");
    EXPECT_TRUE(figures) << "the unit's figures are not on the second line";
    if (figures && orders) EXPECT_GT(figures->x, orders->x) << "in the unit's pane, right of the leader's";
    // The pane grows with the screen: on the large one it holds the unit's whole name and type, which on the
    // small one it cuts. The pane's column starts with the unit's TQ right of the leader's pane (the bar's
    // own line, left of the panes, names the unit under the pointer too).
    const std::optional<POINT> column =
        orders ? Find(chosen, {orders->x + 1, second.top, screenBox.right, second.bottom}, "TQ: ")
               : std::nullopt;
    if (column && screenBox.right >= 1280)
        EXPECT_TRUE(Find(chosen, {column->x - 2, leader->y, screenBox.right, leader->y + line},
                         "Gallic Medium Infantry (MI)"))
            << "the unit's name and type are cut short in its pane";

    // Game > Save As..., a description with an 'é' and Enter: the file name shows the 'é' as the dialog
    // shows the description, and the game is written under that name in UTF-8.
    fixtures::XPressKeys(server.Connection(), {"Alt_L", "g"}, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fixtures::XPressKeys(server.Connection(), {"a"}, 50);
    std::optional<RECT> dialog;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !dialog && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        dialog = ActiveDialog(Screen(), true);
    }
    ASSERT_TRUE(dialog) << "the Save dialog never showed";
    fixtures::XType(server.Connection(), "Caf\xE9");
    // The letter's key is one the keyboard's map was given for it, which the program hears of first: the
    // name shows once the program has taken both, a busy machine's while later. The dialog is looked for
    // again in each picture: the first one may have caught it before its lower part was drawn.
    Picture naming;
    bool named = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !named && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        naming = Screen();
        const std::optional<RECT> shown = ActiveDialog(naming, true);
        named = shown && Find(naming, *shown, "Caf\xE9.vx", FW_NORMAL).has_value();
    }
    WritePng(Name("save-cafe"), naming);
    EXPECT_TRUE(named) << "the file name does not show the 'é'";
    fixtures::XPressKeys(server.Connection(), {"Return"}, 50);
    const fs::path saved = home / "data" / "Caf\xC3\xA9.vx";
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !fs::exists(saved) && std::chrono::steady_clock::now() < end && Running();)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(fs::exists(saved)) << "the game was not saved as \"Café.vx\"";
    const std::optional<int> status = EndBy(SIGINT);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGINT with a battle open";
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusBarOnScreen, ::testing::Values(SIZE{640, 480}, SIZE{1280, 1024}),
                         [](const ::testing::TestParamInfo<SIZE>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

}  // namespace
