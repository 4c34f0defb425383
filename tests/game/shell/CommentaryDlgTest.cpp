// The running commentary: its markers, the texts held back around a combat, the oldest lines dropped at the
// box's limit, its default place, hiding and showing with the menu item's check, and the last 20 lines
// kept in a saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/Placement.h"
#include "game/shell/SavedGame.h"
#include "platform/display/clipboard.h"
#include "platform/display/controls.h"
#include "platform/display/gdidetail.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/DialogApp.h"

namespace {

using TextRun = CommentaryDlg::TextRun;
constexpr COLORREF kBlack = CommentaryDlg::kBlack;

TEST(CommentaryMarkers, SplitATextIntoBoldAndColouredRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // The character after \N stands for its distance from '0': '3' is nation 3, ';' is 11, and '?'
    // is 15, beyond the table's 12 entries. Bold and colour are switched independently, and a
    // marker with no text after it yields no run.
    const Case cases[] = {
        {"\\B\\N3Hoplites\\n\\b rout",
         {{"Hoplites", true, CommentaryDlg::NationColour(3)}, {" rout", false, kBlack}}},
        {"a\\Bb\\bc", {{"a", false, kBlack}, {"b", true, kBlack}, {"c", false, kBlack}}},
        {"\\N6Rome\\n!", {{"Rome", false, CommentaryDlg::NationColour(6)}, {"!", false, kBlack}}},
        {"x\\qy", {{"xy", false, kBlack}}},     // an unknown escape is dropped
        {"\\N?odd", {{"odd", false, kBlack}}},  // a nation outside the table is black
        {"\\N;last", {{"last", false, CommentaryDlg::NationColour(11)}}},  // nation 11
        {"end\\", {{"end", false, kBlack}}},                               // a lone backslash at the end
        {"\\N", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommentaryDlg::Parse(c.text), c.runs) << c.text;
}

// The contrast of a colour against white, from the colours' relative luminance.
double ContrastOnWhite(BYTE red, BYTE green, BYTE blue) {
    // Undoes the sRGB curve for a channel scaled to 0..1: a straight line near black, a power
    // above it.
    const auto linear = [](BYTE value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    // White has luminance 1, hence 1 + 0.05 on top. Black gives 1.05 / 0.05 = 21, the highest
    // contrast, and white itself gives 1.
    return 1.05 / (luminance + 0.05);
}

// Every side's colour reads on the commentary's white page at 4.5:1 at least, as given and as the nearest of
// the static colours the screen draws text in, and keeps its hue there: the red and the grey sides stood at
// 4.0:1 and 3.9:1.
TEST(CommentaryMarkers, EverySidesColourReadsOnWhite) {
    for (int nation = 0; nation < 12; ++nation) {
        const COLORREF colour = CommentaryDlg::NationColour(nation);
        const BYTE r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
        EXPECT_GE(ContrastOnWhite(r, g, b), 4.5) << nation;
        // Squared distance in red, green and blue. The bytes widen to int before the subtraction,
        // so a negative difference does not wrap.
        const auto distance = [&](const PALETTEENTRY& e) {
            return (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) +
                   (e.peBlue - b) * (e.peBlue - b);
        };
        // On a tie the earlier entry of the static colours wins.
        const PALETTEENTRY shown = *std::ranges::min_element(platform::gdi::kStaticColours, {}, distance);
        EXPECT_GE(ContrastOnWhite(shown.peRed, shown.peGreen, shown.peBlue), 4.5) << nation;
        // The strongest channel stays the strongest.
        const auto strongest = [](int red, int green, int blue) {
            return red > green && red > blue     ? 0
                   : green > red && green > blue ? 1
                   : blue > red && blue > green  ? 2
                                                 : 3;
        };
        // The result is 3 where no channel leads alone, so a grey has to stay without a leading
        // channel and may not turn into a tint.
        EXPECT_EQ(strongest(shown.peRed, shown.peGreen, shown.peBlue), strongest(r, g, b)) << nation;
    }
}

class CommentaryDlgTest : public shelltest::DialogApp {
  protected:
    // The menu recorder joins the bus before the commentary, so it is there for the first menu
    // message the dialog sends.
    CommentaryDlgTest() {
        sender.AttachToBus(&*app);
        menus.AttachToBus(&*app);
        commentary.AttachToBus(&*app);
    }
    ~CommentaryDlgTest() override {
        commentary.DetachFromBus();
        menus.DetachFromBus();
        sender.DetachFromBus();
    }
    // Serves both to create the window and to show it again after it was hidden; the same message
    // does both.
    void Open() {
        sender.Post(msg::WindowShowCommentary);
        Settle();
    }
    // Settles after each text, so the box or the pending count can be checked straight away.
    void Say(const std::string& text) {
        sender.Post(msg::AddCommentary, text);
        Settle();
    }
    // Bus tasks go first, then the window messages that they left waiting.
    void Settle() {
        app->RunAllTasks();
        platform.DispatchPending();
    }
    RECT Outer() const {
        RECT rect{};
        GetWindowRect(commentary.GetHwnd(), &rect);
        return rect;
    }
    // Selects the one character at the position and asks for the format of the selection, so it
    // moves the box's selection as a side effect. The rich edit control tells the structure's
    // version by cbSize, which must be set before the call.
    CHARFORMAT FormatAt(LONG position) const {
        CHARRANGE range{position, position + 1};
        SendMessage(commentary.TextBox(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        SendMessage(commentary.TextBox(), EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&format));
        return format;
    }

    fixtures::Sender sender;
    fixtures::Trace trace;
    // Records the four menu messages into the trace, which is declared above because the recorder
    // keeps its address.
    fixtures::Recorder menus{
        "menus", &trace, {ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM, UNCHECK_MENU_ITEM}};
    CommentaryDlg commentary;
};

TEST_F(CommentaryDlgTest, TextsHeldBackDuringACombatFollowItInTheirOrder) {
    Open();
    Say("\\B\\N0Hypaspists\\n\\b charge");
    // Not settled on its own: the Settle() inside the next Say delivers it, ahead of the text
    // posted after it.
    sender.Post(msg::StartCombat);
    Say("first");
    Say("second");
    EXPECT_EQ(commentary.PendingCount(), 2u);
    // A shown text is followed by two blanks and a line break; the two held texts have left no
    // mark in the box yet.
    EXPECT_EQ(commentary.BoxText(), "Hypaspists charge  \n");
    sender.Post(msg::CombatDone);
    Settle();
    EXPECT_EQ(commentary.BoxText(), "Hypaspists charge  \nfirst  \nsecond  \n");
    EXPECT_EQ(commentary.PendingCount(), 0u);

    // "Hypaspists" fills positions 0 to 9, so position 12 lies inside "charge", after the markers
    // were switched off.
    const CHARFORMAT name = FormatAt(0), rest = FormatAt(12);
    EXPECT_TRUE(name.dwEffects & CFE_BOLD);
    EXPECT_EQ(name.crTextColor, CommentaryDlg::NationColour(0));
    EXPECT_STREQ(name.szFaceName, "Arial");
    // The height is in twips, twentieths of a point: 175 is 8.75 points.
    EXPECT_EQ(name.yHeight, 175);
    EXPECT_FALSE(rest.dwEffects & CFE_BOLD);
    EXPECT_EQ(rest.crTextColor, kBlack);
}

TEST_F(CommentaryDlgTest, AFullBoxDropsItsOldestLinesAndTheNewTextStartsWithABlank) {
    Open();
    const LRESULT limit = SendMessage(commentary.TextBox(), EM_GETLIMITTEXT, 0, 0);
    std::string full;
    // A line takes at most 11 characters, so the text stays under the limit, and the loop stops
    // with at most 12 free. That is too little for the new text, which forces the box to drop
    // lines.
    for (int line = 0; full.size() + 12 < static_cast<size_t>(limit); ++line)
        full += "line " + std::to_string(line % 10000) + "\r\n";
    SetWindowText(commentary.TextBox(), full.c_str());
    Say("Legion advances");
    const std::string text = commentary.BoxText();
    EXPECT_EQ(text.substr(0, 7), "line 3\n") << "lines 0 to 2 made room for the 18 characters";
    EXPECT_EQ(text.substr(text.size() - 19), " Legion advances  \n");
}

TEST_F(CommentaryDlgTest, ControlCharactersOfATextAreDroppedAndPasteNothing) {
    Open();
    Say("kept");
    // A known clipboard text would turn up in the box if the 0x16 character acted as a paste.
    ASSERT_TRUE(platform::SetClipboardText("pasted"));
    // Select-all, paste, cut and copy as keys would type them; a carriage return breaks the line as a line
    // feed does.
    Say("a\x01"
        "b\x16"
        "c\x18\x03"
        "d\te\rf\x7f");
    // The tab and 0x7F stay, and the carriage return becomes a line break. The literal above is
    // split after its hex escapes because b, c and d are hex digits and would otherwise be read as
    // part of them.
    EXPECT_EQ(commentary.BoxText(), "kept  \nabcd\te\nf\x7f  \n");
}

TEST_F(CommentaryDlgTest, ItOpensAtTheBottomRightAndItsCloseBoxOnlyHidesIt) {
    Open();
    const RECT outer = Outer();
    EXPECT_EQ(outer.right, shell::ScreenWidth());
    EXPECT_EQ(outer.bottom, shell::ScreenHeight() - 20);
    int32_t x = -1, y = -1, w = -1, h = -1;
    shell::ReadPlacement("Commentary", {{"X", &x}, {"Y", &y}, {"W", &w}, {"H", &h}});
    EXPECT_EQ(x, outer.left) << "stored at once";
    EXPECT_EQ(y, outer.top);
    EXPECT_EQ(w, outer.right - outer.left);
    EXPECT_EQ(h, outer.bottom - outer.top);
    Say("kept");

    // Closing from the title bar arrives as this system command. The dialog stays active with its
    // text, unlike after CloseGame below.
    SendMessage(commentary.GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
    EXPECT_TRUE(commentary.IsActive());
    EXPECT_FALSE(IsWindowVisible(commentary.GetHwnd()));
    Open();
    EXPECT_TRUE(IsWindowVisible(commentary.GetHwnd()));
    EXPECT_EQ(commentary.BoxText(), "kept  \n");
    sender.Post(msg::CloseGame);
    Settle();
    EXPECT_FALSE(commentary.IsActive());
    // Checked and enabled at the opening, unchecked on hiding, checked on showing (direct queries); disabled
    // and unchecked when it ends (posts).
    EXPECT_EQ(trace,
              (fixtures::Trace{"menus 63/1=BusMessage", "menus 61/1=BusMessage", "menus 64/1=BusMessage",
                               "menus 63/1=BusMessage", "menus 62/3=BusMessage", "menus 64/3=BusMessage"}));
}

TEST_F(CommentaryDlgTest, AStoredPlaceOffTheScreenGivesWayToTheDefault) {
    shell::WritePlacement("Commentary", {{"X", 5000}, {"Y", 4000}, {"W", 100}, {"H", 100}});
    Open();
    EXPECT_EQ(Outer().right, shell::ScreenWidth());
    // Written while the window is still open, so the check also shows that closing does not
    // overwrite the stored place. The close is delivered by the Settle() in Open, before the
    // message that shows the window again.
    shell::WritePlacement("Commentary", {{"X", 10}, {"Y", 20}, {"W", 300}, {"H", 150}});
    sender.Post(msg::CloseGame);
    Open();
    const RECT outer = Outer();
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right - outer.left, 300);
    RECT box{};
    GetWindowRect(commentary.TextBox(), &box);
    EXPECT_EQ(box.right - box.left, commentary.GetWidth() - 20) << "the box follows the window's size";
}

TEST_F(CommentaryDlgTest, ASavedGameKeepsTheLastTwentyLinesWithoutFormats) {
    Open();
    // Of 25 lines, 6 to 25 are the last twenty. They are bold in the box, so the loss of formats
    // can be seen after the restore.
    for (int line = 1; line <= 25; ++line) Say("\\Bline " + std::to_string(line) + "\\b");
    std::string part;
    commentary.WriteText(part);
    std::string expected;
    for (int line = 6; line <= 25; ++line) expected += "line " + std::to_string(line) + "  \n";
    ASSERT_EQ(part.size(), 2 + expected.size());
    EXPECT_EQ(part.substr(2), expected);
    // Two bytes of length, low byte first, precede the text. Four lines of 9 characters and
    // sixteen of 10 make 196, which is 0xC4 and 0x00; the casts keep 0xC4 from being taken as a
    // negative char.
    EXPECT_EQ(static_cast<uint8_t>(part[0]) | (static_cast<uint8_t>(part[1]) << 8), expected.size());

    sender.Post(msg::CloseGame);
    Settle();
    size_t offset = 0;
    // The text is read while the window is closed and appears when it next opens. The offset moves
    // past the part, so a caller could go on reading from there.
    ASSERT_TRUE(commentary.ReadText(part, offset));
    EXPECT_EQ(offset, part.size());
    Open();
    EXPECT_EQ(commentary.BoxText(), expected);
    EXPECT_FALSE(FormatAt(0).dwEffects & CFE_BOLD);

    // The part travels in the saved game's header.
    savegame::Header header{"Zama", 9, "zama.scn", 0, part.substr(2)};
    data.Write(data.primary(), "zama.vx", savegame::HeaderBytes(header, 7));
    savegame::Header read;
    ASSERT_EQ(savegame::ReadHeader(data.primary() + "/zama.vx", 7, read), savegame::ReadResult::kRead);
    EXPECT_EQ(read.commentary, expected);

    std::string empty;
    CommentaryDlg fresh;
    fresh.WriteText(empty);
    // A commentary that was not opened still writes its length, as two zero bytes.
    EXPECT_EQ(empty, std::string(2, '\0'));
    size_t at = 0;
    // The explicit size of 2 keeps the zero byte, where a plain C string would end. The length
    // says 5 but 3 characters follow, so the read fails and leaves the offset where it was.
    const std::string cut = std::string("\x05\x00", 2) + "abc";
    EXPECT_FALSE(fresh.ReadText(cut, at)) << "the length runs past the bytes";
    EXPECT_EQ(at, 0u);
}

TEST_F(CommentaryDlgTest, ASavedTextRestoredIsSavedAgainAsItWas) {
    std::string twenty;
    // The leading backslash must survive: were the restored text parsed for markers, "\l" would be
    // dropped as an unknown escape.
    for (int line = 1; line <= 20; ++line) twenty += "\\line " + std::to_string(line) + "  \n";
    // The shapes that a line count or a trim could damage: nothing at all, exactly twenty lines,
    // trailing blanks, a lone line break, and blank lines in the middle and at the end.
    const std::string texts[] = {
        "", "Legion advances  \n", twenty, "ends in spaces   \n", "\n", "two\n\nblank lines\n\n",
    };
    for (const std::string& text : texts) {
        std::string part{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)};
        part += text;
        size_t offset = 0;
        ASSERT_TRUE(commentary.ReadText(part, offset)) << text;
        Open();
        EXPECT_EQ(commentary.BoxText(), text);
        std::string again;
        // Saved before the next Say, which would add to the text.
        commentary.WriteText(again);
        EXPECT_EQ(again, part) << text;
        Say("then");
        EXPECT_EQ(commentary.BoxText(), text + "then  \n") << "the battle's texts follow it";
        // The window has to be closed before the next round, whose ReadText again comes ahead of
        // Open.
        sender.Post(msg::CloseGame);
        Settle();
    }
}

}  // namespace
