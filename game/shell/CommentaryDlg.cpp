// The running commentary: typing marked texts, the queue around combats, the limit, the placement, the
// menu item's check and the saved game's part.
#include "game/shell/CommentaryDlg.h"

#include <algorithm>
#include <cstring>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/MainWindow.h"
#include "framework/display/StatusBar.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/Placement.h"
#include "platform/display/controls.h"

namespace {

// Each nation's colour on the commentary's white page, at least 4.5:1 against it as given and as the screen's
// static colours show it: a dark red, a blue, a green, a dark grey (black there) and a purple.
constexpr COLORREF kRed = RGB(128, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0),
                   kGrey = RGB(48, 48, 48), kPurple = RGB(128, 0, 128);
// Indexed by the character after the \N marker minus '0'. The twelve entries go past the digits:
// '9' gives entry 9, ':' entry 10 and ';' entry 11.
constexpr COLORREF kNationColours[] = {kRed, kBlue,   kGreen,  kGrey, kGrey, kBlue,
                                       kRed, kPurple, kPurple, kRed,  kGrey, kBlue};
// Twenty twips make a point, so this is 8.75 points.
constexpr LONG kCommentaryTextHeight = 175;  // twips
// The box's place and how much smaller than the window it is. A window of 300 by 200 gets a box of
// 280 by 160 at 5, 5. OnInitDialog and PlaceTextBox must use the same values, or the box would
// jump at the first resize.
constexpr int kBoxLeft = 5, kBoxTop = 5, kBoxWidthLess = 20, kBoxHeightLess = 40;

// Drops a carriage return only when a line feed follows, so "a\r\nb" becomes "a\nb" while a lone
// carriage return stays.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// A run's text as the box takes it: each line break (a carriage return or a line feed) as the pair the box
// keeps, tabs, and no other control character.
std::string BoxLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // A carriage return and a line feed each become a full pair, so text that already holds pairs
    // would get double line breaks. Saved text avoids this by passing through WithLineFeeds first.
    // The unsigned cast keeps characters from 128 up, which would be negative and fall below the
    // blank where char is signed.
    for (char c : text) {
        if (c == '\r' || c == '\n')
            out += "\r\n";
        else if (c == '\t' || static_cast<unsigned char>(c) >= ' ')
            out += c;
    }
    return out;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLength(window);
    // One extra character makes room for the terminating zero that GetWindowText writes. The
    // resize takes it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

CommentaryDlg::CommentaryDlg() : Dialog("Dialog Bitmaps", "Intro") {}

CommentaryDlg::~CommentaryDlg() = default;

void CommentaryDlg::RegisterHandlers() {
    Subscribe<&CommentaryDlg::AddText>(msg::AddCommentary);
    Subscribe<&CommentaryDlg::AddText>(msg::AddCommentaryLocal);
    Subscribe<&CommentaryDlg::Toggle>(msg::WindowShowCommentary);
    Subscribe<&CommentaryDlg::OnCloseGame>(msg::CloseGame);
    // Two pairs of messages work the same flag, which does not count. After both StartCombat and
    // StopText, the first CombatDone or StartText releases the text.
    Subscribe<&CommentaryDlg::HoldText>(msg::StartCombat);
    Subscribe<&CommentaryDlg::HoldText>(msg::StopText);
    Subscribe<&CommentaryDlg::ReleaseText>(msg::CombatDone);
    Subscribe<&CommentaryDlg::ReleaseText>(msg::StartText);
}

COLORREF CommentaryDlg::NationColour(int code) {
    // A code outside the table gives black, so any character after the marker is harmless to the
    // lookup.
    if (code < 0 || code >= static_cast<int>(std::size(kNationColours))) return kBlack;
    return kNationColours[code];
}

// Splits the text into runs of one format. \B and \b turn bold on and off, \N with a character
// sets a nation's colour and \n returns to black; here \n is a backslash and a letter, not a line
// break. "\B\N0Hi\b there" gives "Hi" in bold red and " there" in plain red, since \b leaves the
// colour alone.
std::vector<CommentaryDlg::TextRun> CommentaryDlg::Parse(const std::string& text) {
    std::vector<TextRun> runs;
    TextRun current;
    const auto change = [&](bool bold, COLORREF colour) {
        // A marker that changes nothing does not split the run, and one that comes before any text
        // adds no empty run.
        if (bold == current.bold && colour == current.colour) return;
        if (!current.text.empty()) runs.push_back(current);
        current = TextRun{"", bold, colour};
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            current.text += text[i];
            continue;
        }
        if (i + 1 >= text.size()) break;  // a lone backslash at the end shows nothing
        // The marker character is consumed here, so an unknown marker vanishes together with its
        // backslash.
        const char marker = text[++i];
        if (marker == 'B') {
            change(true, current.colour);
        } else if (marker == 'b') {
            change(false, current.colour);
        } else if (marker == 'n') {
            change(current.bold, kBlack);
        } else if (marker == 'N') {
            // A colour marker cut off at the end stops the loop. The text read before it is still
            // added below.
            if (i + 1 >= text.size()) break;
            change(current.bold, NationColour(text[++i] - '0'));
        }
    }
    if (!current.text.empty()) runs.push_back(current);
    return runs;
}

void CommentaryDlg::AddText(const std::string& given) {
    // Held texts are queued even when there is no window. Once text is enabled, anything that
    // arrives without a text box is dropped.
    if (textEnabled == 0) {
        pending.push_back(given);
        return;
    }
    if (textBox == nullptr) return;
    Append(given + "  \n", Parse);
}

void CommentaryDlg::Append(std::string text, std::vector<TextRun> (*runsOf)(const std::string&)) {
    const std::string box = WindowText(textBox);
    if (box.size() + text.size() >= textLimit) {
        // The search for a line feed starts at the new text's length, so at least that many
        // characters are given up and the cut falls at the end of a line. With a limit of 1000,
        // 950 characters in the box and 80 new ones, it starts at 80; a line feed at 95 makes the
        // selection 0 to 96. If none is found, nothing is removed.
        const size_t end = std::min(textLimit, box.size());
        const size_t lineFeed = text.size() < end ? box.find('\n', text.size()) : std::string::npos;
        if (lineFeed != std::string::npos && lineFeed < end) {
            // The read-only state lifted here is put back at the end of Type, which is called on
            // every path below.
            SendMessage(textBox, EM_SETREADONLY, FALSE, 0);
            SendMessage(textBox, EM_SETSEL, 0, static_cast<LPARAM>(lineFeed + 1));
            // The zero wParam marks the replacement as one that cannot be undone.
            SendMessage(textBox, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
        }
        text.insert(0, " ");
    }
    // The caller chooses how the text becomes runs: Parse for new commentary, one plain run for
    // restored text.
    Type(runsOf(text));
}

void CommentaryDlg::Type(const std::vector<TextRun>& runs) {
    SendMessage(textBox, EM_SETREADONLY, FALSE, 0);
    for (const TextRun& run : runs) {
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        // Bold is always in the mask, so a plain run switches it off explicitly and does not
        // inherit it from the run before.
        format.dwMask = CFM_BOLD | CFM_COLOR | CFM_FACE | CFM_SIZE;
        format.dwEffects = run.bold ? CFE_BOLD : 0;
        format.crTextColor = run.colour;
        format.yHeight = kCommentaryTextHeight;
        // The structure was zeroed and one byte is held back, so the face name stays terminated.
        std::strncpy(format.szFaceName, "Arial", sizeof format.szFaceName - 1);
        // The run goes in at the end at once, in the format set there; the box shows nothing before the
        // whole text is in.
        const std::string lines = BoxLines(run.text);
        if (lines.empty()) continue;
        // Read anew for each run, because the previous one has lengthened the text. The order
        // below matters: the empty selection at the end takes the format, and the text that
        // replaces it then appears in that format.
        const LRESULT end = GetWindowTextLength(textBox);
        SendMessage(textBox, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessage(textBox, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        SendMessage(textBox, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(lines.c_str()));
    }
    SendMessage(textBox, EM_SETREADONLY, TRUE, 0);
    // The caret stands after the last insertion, so this scrolls the newest line into view.
    SendMessage(textBox, EM_SCROLLCARET, 0, 0);
}

void CommentaryDlg::HoldText() {
    textEnabled = 0;
}

void CommentaryDlg::ReleaseText() {
    // Enabled before the queue is played, or AddText would put every text back into it.
    textEnabled = 1;
    std::vector<std::string> queued;
    // The queue is swapped into a local list, so a text held again during the loop goes into the
    // emptied member and does not disturb the iteration. Texts keep the order in which they came.
    queued.swap(pending);
    for (const std::string& text : queued) AddText(text);
}

void CommentaryDlg::Toggle() {
    // The first use opens the dialog, and OnInitDialog then sets the visible flag and the menu
    // check. Later uses only show or hide the window, so the box keeps its text and goes on
    // receiving more while hidden.
    if (!IsActive()) {
        Dialog::Run(kTemplate, kModeless);
        return;
    }
    visible = visible != 0 ? 0 : 1;
    ShowWindow(GetHwnd(), visible != 0 ? SW_SHOW : SW_HIDE);
    static_cast<void>(
        DirectQuery(visible != 0 ? msg::CheckMenuItem : msg::UncheckMenuItem, BusMessage(kShowCommand)));
}

void CommentaryDlg::OnCloseGame() {
    if (IsActive()) End(0);
}

int CommentaryDlg::BottomMargin() {
    // The cast gives null when there is no main window or it is of another type. The fixed margin
    // then applies; otherwise the taller of the two wins, so the window clears the status bar.
    const auto* frame =
        GlobalApplication ? dynamic_cast<::MainWindow*>(GlobalApplication->MainWindow()) : nullptr;
    const StatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    return std::max(kBottomMargin, bar != nullptr ? static_cast<int>(bar->GetHeight()) : 0);
}

void CommentaryDlg::OnInitDialog() {
    visible = 1;
    static_cast<void>(DirectQuery(msg::CheckMenuItem, BusMessage(kShowCommand)));
    static_cast<void>(DirectQuery(msg::EnableMenuItem, BusMessage(kShowCommand)));
    const int32_t screenWidth = shell::ScreenWidth(), screenHeight = shell::ScreenHeight();
    int32_t x = screenWidth, y = screenHeight, width = screenWidth, height = screenHeight;
    shell::ReadPlacement(kPlacement, {{"X", &x}, {"Y", &y}, {"W", &width}, {"H", &height}});
    if (shell::OffScreen(x, y, screenWidth, screenHeight)) {
        RECT outer{};
        GetWindowRect(GetHwnd(), &outer);
        width = outer.right - outer.left;
        height = outer.bottom - outer.top;
        // The default place is the lower right corner above the margin. On a screen of 1024 by
        // 768, a window of 300 by 200 with a margin of 30 goes to 724, 538.
        x = screenWidth - width;
        y = screenHeight - height - BottomMargin();
        shell::WritePlacement(kPlacement, {{"X", x}, {"Y", y}, {"W", width}, {"H", height}});
    }
    MoveWindow(GetHwnd(), x, y, width, height, TRUE);
    // Created without WS_VISIBLE and shown at the end of this method, after any restored text is
    // in.
    textBox = CreateWindowEx(WS_EX_STATICEDGE, RICHEDIT_CLASS, "",
                             WS_CHILD | WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL, kBoxLeft,
                             kBoxTop, std::max(0, GetWidth() - kBoxWidthLess),
                             std::max(0, GetHeight() - kBoxHeightLess), GetHwnd(),
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextBox)), AppInstance, nullptr);
    // Has to be read before the restored text goes in, since Append compares against it.
    textLimit = static_cast<size_t>(SendMessage(textBox, EM_GETLIMITTEXT, 0, 0));
    if (!restoredText.empty()) {
        // The saved lines come back as they were written, line breaks and all, in the plain format: read
        // and saved again they give the same text.
        const std::string text = restoredText;
        // Cleared once taken, so opening the dialog again does not add the saved lines a second
        // time. The plain run also leaves backslashes in them as ordinary characters.
        restoredText.clear();
        Append(text, [](const std::string& plain) { return std::vector<TextRun>{TextRun{plain}}; });
    }
    ShowWindow(textBox, SW_SHOW);
}

void CommentaryDlg::OnCommand(int16_t id, int16_t code) {
    // Escape hides the window as its close box does; the battle's commentary goes on.
    if (id == IDCANCEL) {
        Toggle();
        return;
    }
    Dialog::OnCommand(id, code);
}

void CommentaryDlg::End(int16_t result) {
    if (IsActive()) {
        Post(msg::DisableMenuItem, BusMessage(kShowCommand));
        Post(msg::UncheckMenuItem, BusMessage(kShowCommand));
    }
    // The box is a child window and goes with the dialog. Dropping the handle first makes AddText,
    // PlaceTextBox and BoxText treat it as gone.
    textBox = nullptr;
    Dialog::End(result);
}

void CommentaryDlg::PlaceTextBox() {
    // The window can be moved before its box exists, as OnInitDialog does with its MoveWindow
    // call.
    if (textBox == nullptr) return;
    MoveWindow(textBox, kBoxLeft, kBoxTop, std::max(0, GetWidth() - kBoxWidthLess),
               std::max(0, GetHeight() - kBoxHeightLess), TRUE);
}

LRESULT CommentaryDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsActive()) {
        if (message == WM_CLOSE) {
            // The close box only hides the window. Returning 0 without calling the base class
            // keeps the default handling from destroying it.
            Toggle();
            return 0;
        }
        if (message == WM_WINDOWPOSCHANGED) {
            // The base class handles the change first. After that the new placement is saved and
            // the text box is fitted to the window.
            const LRESULT result = Dialog::HandleMessage(message, wParam, lParam);
            RECT outer{};
            GetWindowRect(GetHwnd(), &outer);
            shell::WritePlacement(kPlacement, {{"X", outer.left},
                                               {"Y", outer.top},
                                               {"W", outer.right - outer.left},
                                               {"H", outer.bottom - outer.top}});
            PlaceTextBox();
            return result;
        }
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

std::string CommentaryDlg::BoxText() const {
    return textBox != nullptr ? WithLineFeeds(WindowText(textBox)) : std::string();
}

std::string CommentaryDlg::SavedText() const {
    const std::string text = BoxText();
    // The text ends with a line feed; the last 20 lines start after the 21st line feed from the end.
    size_t start = 0;
    int lineFeeds = 0;
    // Counts line feeds from the end; the one that closes the text is the first. With too few of
    // them, start stays 0 and the whole text is kept. The form of the condition is also right for
    // an empty text with an unsigned index.
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '\n' && ++lineFeeds == kSavedLines + 1) {
            start = i + 1;
            break;
        }
    }
    std::string tail = text.substr(start);
    // WriteText stores the length in two bytes, so 65535 is the most it can express. The excess
    // comes off the front, which keeps the newest text.
    if (tail.size() > 0xFFFF) tail.erase(0, tail.size() - 0xFFFF);
    return tail;
}

void CommentaryDlg::WriteText(std::string& out) const {
    const std::string tail = SavedText();
    // The length goes out low byte first: 300 is written as 0x2C, then 0x01. The limit in
    // SavedText guarantees that the high part fits in one byte.
    out += static_cast<char>(tail.size() & 0xFF);
    out += static_cast<char>(tail.size() >> 8);
    out += tail;
}

// Only stores the text; OnInitDialog puts it in the box when the window is next opened. An empty
// text clears whatever was waiting.
void CommentaryDlg::RestoreText(const std::string& text) {
    // The last byte ends the text: a line feed, as the window writes it, which ends the last line shown.
    restoredText = text.empty() ? std::string() : text.substr(0, text.size() - 1) + "\n";
}

bool CommentaryDlg::ReadText(const std::string& bytes, size_t& offset) {
    // The offset is checked before the subtraction, which would wrap around if the offset lay past
    // the end. On either failure the method returns false with the offset and the stored text
    // unchanged.
    if (offset > bytes.size() || bytes.size() - offset < 2) return false;
    // The casts keep bytes from 128 up from turning negative and filling the upper bits. Bytes
    // 0x2C and 0x01 give 44 + 256 = 300, and the offset then moves on by 302.
    const size_t length =
        static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8);
    if (bytes.size() - offset - 2 < length) return false;
    RestoreText(bytes.substr(offset + 2, length));
    offset += 2 + length;
    return true;
}
