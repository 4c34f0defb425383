// The edit control's selection and clipboard, and the rich-edit control's stream-in of rich text, its
// character formats set and typed, and their drawing with wrapped lines and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/clipboard.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/Pointer.h"
#include "tests/platform/display/StreamSource.h"

namespace {

// Reads into a fixed 256-byte buffer, so a longer text comes back cut to 255 characters. The texts
// compared through this helper must stay shorter than that.
std::string Text(HWND window) {
    char buffer[256];
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

using platform::testing::ReadSource;
using platform::testing::StreamSource;

// Builds a format in which the mask decides what takes effect: the colour, face and height are
// filled in regardless, but count only when their CFM_ bit is set. With CFM_BOLD in the mask and
// no CFE_BOLD in the effects, bold is turned off, while without CFM_BOLD it is left alone. The
// height is in twips, twenty to a point, so 175 is 8.75 points.
CHARFORMAT Format(DWORD mask, DWORD effects, COLORREF colour = 0, const char* face = "Arial",
                  LONG height = 175) {
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = mask;
    format.dwEffects = effects;
    format.crTextColor = colour;
    format.yHeight = height;
    // Copies at most one byte less than the field holds; the structure was zeroed above, so the
    // name stays terminated even when it is cut.
    std::strncpy(format.szFaceName, face, sizeof format.szFaceName - 1);
    return format;
}

// Types text at the end of a read-only box as the commentary does: writable for the while, each
// character typed at the end in the format last set.
void TypeAtEnd(HWND box, const std::string& text) {
    SendMessage(box, EM_SETREADONLY, FALSE, 0);
    for (char c : text) {
        // The length is asked again for each character because one typed character may add two: a
        // line feed goes into the text as "\r\n".
        LRESULT end = GetWindowTextLength(box);
        SendMessage(box, EM_SETSEL, static_cast<WPARAM>(end), end);
        // The step through unsigned char keeps a byte above 0x7F from being sign-extended into a
        // huge WPARAM.
        SendMessage(box, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    }
    SendMessage(box, EM_SETREADONLY, TRUE, 0);
    SendMessage(box, EM_SCROLLCARET, 0, 0);
}

// Applies the format to the selection. With nothing selected it becomes the format of the next
// characters typed at the caret, which is how TypeAtEnd gets its colours, so the caret must
// already stand at the end of the text when this is called.
void SetFormat(HWND box, const CHARFORMAT& format) {
    EXPECT_TRUE(SendMessage(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

// The format of the characters from..to, as EM_GETCHARFORMAT tells it: the mask names what they share.
CHARFORMAT FormatOf(HWND box, LONG from, LONG to) {
    // Asking for the format moves the selection to from..to and leaves it there. A caller that
    // types or sets a format afterwards has to put the caret back first.
    CHARRANGE range{from, to};
    SendMessage(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    // TRUE asks for the format of the selection; FALSE would ask for the control's default format.
    SendMessage(box, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&format));
    return format;
}

// The pixels of a control's client area, row by row, once its painting is done.
std::vector<BYTE> ClientPixels(platform::TestPlatform& test, HWND control) {
    // Painting is done by messages still in the queue, so they are run first; otherwise the pixels
    // would show the state before the last change.
    test.DispatchPending();
    // The surface is reached through an origin and a stride, since the control's client area may
    // be only a part of a larger bitmap. The bytes copied out are one per pixel, client.right to a
    // row with no padding, and DrawnCaret relies on that to turn an index back into a point.
    std::optional<platform::SurfaceView> view = platform::WindowSurface(control);
    RECT client{};
    GetClientRect(control, &client);
    std::vector<BYTE> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(view->top[(view->origin.y + y) * view->stride + view->origin.x + x]);
    return pixels;
}

// The caret as the box draws it: the box of the pixels its focus changes (right is -1 when no caret
// shows). The focus goes to the box's parent and back.
RECT DrawnCaret(platform::TestPlatform& test, HWND box) {
    // The first picture is taken without the focus and the second with it, so that the caret is
    // what differs. The order also leaves the focus on the box when the helper returns.
    SetFocus(GetParent(box));
    std::vector<BYTE> before = ClientPixels(test, box);
    SetFocus(box);
    std::vector<BYTE> after = ClientPixels(test, box);
    RECT client{};
    GetClientRect(box, &client);
    // Starts inside out, so the first differing pixel replaces all four sides and later ones widen
    // the box. If no pixel differs, right stays -1, which is the sign for no caret.
    RECT drawn{INT32_MAX, INT32_MAX, -1, -1};
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            // Undoes the row by row layout of ClientPixels: with a client width of 100, index 1234
            // is x 34, y 12, and that pixel alone gives the box {34, 12, 35, 13}. Right and bottom
            // lie one past the last pixel.
            int x = static_cast<int>(i) % client.right;
            int y = static_cast<int>(i) / client.right;
            drawn = RECT{std::min<LONG>(drawn.left, x), std::min<LONG>(drawn.top, y),
                         std::max<LONG>(drawn.right, x + 1), std::max<LONG>(drawn.bottom, y + 1)};
        }
    return drawn;
}

// The caret drawn at `at`.
RECT CaretAt(platform::TestPlatform& test, HWND box, std::size_t at) {
    // An empty selection is a bare caret. It stays at this place after the call, so formats set
    // next apply here and not at the end of the text.
    SendMessage(box, EM_SETSEL, at, at);
    return DrawnCaret(test, box);
}

// Members are built in the order they are declared and destroyed in reverse, so the platform and
// the display exist before the parent window is created and outlast it as objects. Keep the parent
// after them.
class EditTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
    // Created without WS_VISIBLE, so its children are not on show either until a test calls
    // ShowWindow on it.
    HWND parent = CreateWindow("Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
};

// Each step works on the text the one before left behind: "Hannibal" is cut to "ibal", pasted back
// to "ibalHann", then filled up to the limit.
TEST_F(EditTest, SelectionCutAndPasteAndTheLimit) {
    HWND edit = CreateWindow(WC_EDIT, "Hannibal", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    SendMessage(edit, EM_SETSEL, 0, 4);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ("ibal", Text(edit));
    EXPECT_EQ("Hann", platform::ClipboardText());
    // An end of -1 means the end of the text. As "ibal" has four characters, 4 to -1 is an empty
    // selection after the last one, and the paste appends without replacing anything.
    SendMessage(edit, EM_SETSEL, 4, -1);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ("ibalHann", Text(edit));
    // Eight characters are in the box, so a limit of ten leaves room for two: of "Barca" the "Ba"
    // goes in and the rest is dropped, rather than the whole text being refused.
    SendMessage(edit, EM_LIMITTEXT, 10, 0);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Barca"));
    EXPECT_EQ("ibalHannBa", Text(edit));
    DWORD start = 0;
    DWORD end = 0;
    // After the insertion the selection is empty and stands behind the last character that fitted,
    // at 8 + 2 = 10.
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(10u, start);
    EXPECT_EQ(10u, end);
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    SendMessage(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ("ibalHannBa", Text(edit));
}

TEST_F(EditTest, RichTextStreamsInAsItsTextEvenIntoAReadOnlyControl) {
    HWND rich = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 0, 100, 50, parent,
                             nullptr, nullptr, nullptr);
    StreamSource source{
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0 Legion \\b routed\\b0\\par Caf\\'e9 \\{x\\}{\\*\\generator none}}"};
    // The cookie carries the address of the source to the callback, so the source has to live
    // until EM_STREAMIN returns. The same pattern is used for the other streams read through
    // ReadSource.
    EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, ReadSource};
    SendMessage(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    // The font table, the colour table and the generator group leave nothing in the text; \par
    // becomes "\r\n", \'e9 the single byte 0xE9, and the escaped braces plain ones.
    EXPECT_EQ("Legion routed\r\nCaf\xe9 {x}", Text(rich));
    EXPECT_EQ(2, SendMessage(rich, EM_GETLINECOUNT, 0, 0));
    // -1 stands for the end of the text and is reported back as a real position: 13 characters in
    // "Legion routed", 2 in the break and 8 in the second line make 23.
    CHARRANGE range{7, -1};
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARRANGE seen{};
    SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(7, seen.cpMin);
    EXPECT_EQ(23, seen.cpMax);
    // The source has five characters of text, but its last field is a count of 100000. The control
    // must hold to the size of its own buffer and still deliver the five real characters first.
    StreamSource liar{"plain", 0, 100000};
    EDITSTREAM lying{reinterpret_cast<UINT_PTR>(&liar), 0, ReadSource};
    SendMessage(rich, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&lying));
    // What it claims past its buffer is never read.
    EXPECT_LE(GetWindowTextLength(rich), 4096);
    EXPECT_EQ("plain", Text(rich).substr(0, 5));
}

// A format as the tests spell it: bold, the colour (-1 for the window text colour) and the size in twips.
struct ShownFormat {
    bool bold;
    long colour;
    LONG height;
};

// Selects the single character at `at`, so the format read is never a mixture of two runs.
// CFE_AUTOCOLOR outranks the colour field, whose value means nothing while that effect is set, and
// is told as -1, a value no RGB colour has.
ShownFormat ShownAt(HWND box, LONG at) {
    CHARFORMAT format = FormatOf(box, at, at + 1);
    return ShownFormat{(format.dwEffects & CFE_BOLD) != 0,
                       (format.dwEffects & CFE_AUTOCOLOR) != 0 ? -1L : static_cast<long>(format.crTextColor),
                       format.yHeight};
}

TEST_F(EditTest, RichTextKeepsItsBoldColoursAndSizesCharacterByCharacter) {
    constexpr long kRed = RGB(255, 0, 0);
    constexpr long kBlue = RGB(0, 0, 255);
    // The empty entry before the first semicolon is number 0, the automatic colour. Red is
    // therefore \cf1 and blue \cf2, while \cf9 lies past the table and is expected to fall back to
    // the automatic colour.
    const std::string colours = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    struct Case {
        std::string rtf;
        std::string text;
        std::vector<ShownFormat> formats;  // one for each character
    };
    // A stream that names no size leaves the height at 0, so that is what plain text shows here,
    // not the 175 twips that Format fills in.
    const ShownFormat plain{false, -1, 0};
    const ShownFormat bold{true, -1, 0};
    // A closing brace restores the format from before its group, so in the second case c is plain
    // again after {\b b}. \fs counts half points: \fs40 is 20 points, or 400 twips, and \plain
    // drops size, weight and colour together. The \b inside the skipped \* group must not reach
    // the text. In the last case \bin3 makes the three bytes "}{}" raw data; read as braces, they
    // would close the wrong groups and lose the bold on c.
    const Case cases[] = {
        {"{\\rtf1 a\\b b\\b0 c}", "abc", {plain, bold, plain}},
        {"{\\rtf1 a{\\b b}c\\b1 d}", "abcd", {plain, bold, plain, bold}},
        {"{\\rtf1" + colours + "\\cf1 a\\cf2 b\\cf0 c\\cf9 d}",
         "abcd",
         {{false, kRed, 0}, {false, kBlue, 0}, plain, plain}},
        {"{\\rtf1" + colours + "{\\fs40\\b\\cf2 a\\plain b}c}", "abc", {{true, kBlue, 400}, plain, plain}},
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator x\\b;}a\\par\\tab\\'e9\\\\\\{\\}\\~}",
         "a\r\n\t\xe9\\{} ", std::vector<ShownFormat>(9, plain)},
        {"{\\rtf1\\b\\unknownword42 a{\\pict\\bin3 }{}b}c}", "ac", {bold, bold}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        HWND box = CreateWindow(RICHEDIT_CLASS, "old", WS_CHILD | ES_MULTILINE, 0, 0, 100, 50, parent,
                                nullptr, nullptr, nullptr);
        // Gives the caret a bold blue format before the stream comes in. The document replaces the
        // whole text and starts from the plain format, so none of this may show in the expected
        // values.
        SetFormat(box, Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, kBlue));
        StreamSource source{c.rtf};
        EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, ReadSource};
        SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        EXPECT_EQ(0u, stream.dwError);
        // Stops here when the text differs, because the formats below are matched to characters by
        // position and would compare the wrong ones.
        ASSERT_EQ(c.text, Text(box));
        for (std::size_t i = 0; i < c.formats.size(); ++i) {
            ShownFormat shown = ShownAt(box, static_cast<LONG>(i));
            EXPECT_EQ(c.formats[i].bold, shown.bold) << i;
            EXPECT_EQ(c.formats[i].colour, shown.colour) << i;
            EXPECT_EQ(c.formats[i].height, shown.height) << i;
        }
        DestroyWindow(box);
    }
}

// The pairs hold a stream and the text that must survive it. They cover groups left open, a
// closing brace too many, a hex escape cut short, one whose digits are not hex, and a lone
// backslash at the end. What came before the fault is kept, and dwError tells of the damage.
TEST_F(EditTest, DamagedOrEndlessRichTextIsReadUpToTheFaultAndReported) {
    const std::pair<const char*, const char*> damaged[] = {
        {"{\\rtf1 Zama{\\b won", "Zamawon"}, {"Zama}Cannae", "Zama"},    {"{\\rtf1 Zama\\'4", "Zama"},
        {"{\\rtf1 Zama\\'zz}", "Zama"},      {"{\\rtf1 Zama\\", "Zama"},
    };
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 50, parent, nullptr,
                            nullptr, nullptr);
    // The same box is used throughout, so each stream also has to replace the text of the one
    // before it.
    for (const auto& [rtf, text] : damaged) {
        SCOPED_TRACE(rtf);
        StreamSource source{rtf};
        EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, ReadSource};
        SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        EXPECT_EQ(platform::kStreamDamaged, stream.dwError);
        EXPECT_EQ(text, Text(box));
    }
    // A hundred thousand open groups must come back as a damaged stream, so the depth of nesting
    // that is followed has to have a bound.
    StreamSource deep{std::string(100000, '{') + "x"};
    EDITSTREAM nested{reinterpret_cast<UINT_PTR>(&deep), 0, ReadSource};
    SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&nested));
    EXPECT_EQ(platform::kStreamDamaged, nested.dwError);
    // A stream that never ends is cut at the longest one read.
    auto endless = [](UINT_PTR, LPBYTE buffer, LONG size, LONG* read) -> DWORD {
        // Fills whatever buffer it is given and reports it full. A source ends by reporting zero
        // bytes read, which this one never does, so only the control's own limit can stop the
        // reading.
        std::memset(buffer, '{', static_cast<std::size_t>(size));
        *read = size;
        // Zero means the read succeeded, so the error found in dwError afterwards is the control's
        // own and not one passed on from the callback.
        return 0;
    };
    EDITSTREAM forever{0, 0, endless};
    SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&forever));
    EXPECT_EQ(platform::kStreamDamaged, forever.dwError);
}

TEST_F(EditTest, TypedTextTakesTheFormatSetAtTheCaretAndALineFeedBreaksTheLine) {
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 0, 180, 60, parent,
                            nullptr, nullptr, nullptr);
    // Bold is in the mask but not in the effects, which turns it off. Face and size are set here
    // once; the later formats leave them out of their masks, and Legion still comes out in Arial
    // at 175.
    SetFormat(box, Format(CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR, 0));
    TypeAtEnd(box, "The ");
    SetFormat(box, Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(255, 0, 0)));
    TypeAtEnd(box, "Legion");
    SetFormat(box, Format(CFM_BOLD | CFM_COLOR, 0, RGB(0, 0, 0)));
    TypeAtEnd(box, " routs.  \n");
    // The single line feed typed is stored as "\r\n". Positions used below: "The " is 0 to 4,
    // "Legion" 4 to 10, and " routs." 10 to 17.
    EXPECT_EQ("The Legion routs.  \r\n", Text(box));
    EXPECT_EQ(2, SendMessage(box, EM_GETLINECOUNT, 0, 0));
    CHARFORMAT name = FormatOf(box, 4, 10);
    // All five properties are the same over the six characters, so all are named. CFM_OFFSET is
    // among them though no format here ever set it.
    EXPECT_EQ(static_cast<DWORD>(CFM_BOLD | CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_OFFSET), name.dwMask);
    EXPECT_EQ(static_cast<DWORD>(CFE_BOLD), name.dwEffects);
    EXPECT_EQ(RGB(255, 0, 0), name.crTextColor);
    EXPECT_STREQ("Arial", name.szFaceName);
    EXPECT_EQ(175, name.yHeight);
    CHARFORMAT rest = FormatOf(box, 10, 17);
    EXPECT_EQ(0u, rest.dwEffects & CFE_BOLD);
    EXPECT_EQ(RGB(0, 0, 0), rest.crTextColor);
    // Over both runs only the face and size are shared.
    EXPECT_EQ(static_cast<DWORD>(CFM_FACE | CFM_SIZE | CFM_OFFSET), FormatOf(box, 0, 17).dwMask);
    // Text put in place of a selection takes the format of its first character.
    SendMessage(box, EM_SETSEL, 4, 10);
    // Seven characters take the place of six, so the new word runs from 4 to 11 and has to be red
    // as far as its last letter.
    SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Phalanx"));
    EXPECT_EQ(RGB(255, 0, 0), FormatOf(box, 4, 11).crTextColor);
}

TEST_F(EditTest, CharacterFormatsForAllTheDefaultAndRefusedRequests) {
    HWND box = CreateWindow(RICHEDIT_CLASS, "Cannae", WS_CHILD | ES_MULTILINE, 0, 0, 100, 50, parent, nullptr,
                            nullptr, nullptr);
    CHARFORMAT bold = Format(CFM_BOLD, CFE_BOLD);
    EXPECT_TRUE(SendMessage(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&bold)));
    EXPECT_EQ(static_cast<DWORD>(CFE_BOLD), FormatOf(box, 0, 6).dwEffects & CFE_BOLD);
    // Text set whole takes the default format, which SCF_ALL changed too.
    SetWindowText(box, "Zama");
    EXPECT_EQ(static_cast<DWORD>(CFE_BOLD), FormatOf(box, 0, 4).dwEffects & CFE_BOLD);
    // SCF_DEFAULT changes what later text will get and nothing already in the box: "Zama" stays
    // bold, and "Trebia", set afterwards, is not.
    CHARFORMAT plain = Format(CFM_BOLD, 0);
    EXPECT_TRUE(SendMessage(box, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&plain)));
    EXPECT_EQ(static_cast<DWORD>(CFE_BOLD), FormatOf(box, 0, 4).dwEffects & CFE_BOLD);
    SetWindowText(box, "Trebia");
    EXPECT_EQ(0u, FormatOf(box, 0, 6).dwEffects & CFE_BOLD);
    // A structure of the wrong size, none at all, or a plain edit control: refused, nothing changed.
    CHARFORMAT wrong = bold;
    // The size field tells the control which structure it was handed. Four bytes short matches no
    // known one, so the request returns 0 although the rest of the structure is valid.
    wrong.cbSize = sizeof wrong - 4;
    EXPECT_EQ(0, SendMessage(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&wrong)));
    EXPECT_EQ(0, SendMessage(box, EM_SETCHARFORMAT, SCF_ALL, 0));
    EXPECT_EQ(0u, FormatOf(box, 0, 6).dwEffects & CFE_BOLD);
    // The structure is the one the rich-edit box accepted above, so the refusal comes from the
    // window class alone.
    HWND edit = CreateWindow(WC_EDIT, "", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&bold)));
}

TEST_F(EditTest, FormattedTextWrapsScrollsToTheCaretAndLooksAsItsGoldenPicture) {
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 72, nullptr, nullptr, nullptr, nullptr);
    // Leaves a border of 4 pixels all round inside the window: 4 + 152 + 4 = 160 across and 4 + 64
    // + 4 = 72 down.
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 4, 4, 152,
                            64, window, nullptr, nullptr, nullptr);
    // The first entry sets face and size for all of them; the others change only weight and
    // colour. The final line feed leaves the caret on an empty last line, where the text typed
    // later begins.
    const std::pair<CHARFORMAT, const char*> commentary[] = {
        {Format(CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR, 0), "Turn 3: "},
        {Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(0, 0, 255)), "Scipio"},
        {Format(CFM_BOLD | CFM_COLOR, 0), " charges the elephants of "},
        {Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(255, 0, 0)), "Hannibal"},
        {Format(CFM_BOLD | CFM_COLOR, 0), ".  \n"},
    };
    for (const auto& [format, text] : commentary) {
        // The caret is at the end after the previous round, so the format set here is the one the
        // next part is typed in. Setting it after typing would colour nothing.
        SetFormat(box, format);
        TypeAtEnd(box, text);
    }
    // Takes the whole window, not just the box, and turns its palette indexes into 32-bit colours
    // through the system palette. It runs the pending messages first, so it can be called again
    // after a change.
    auto picture = [&]() {
        test.DispatchPending();
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
        std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
        return rgb;
    };
    auto count = [](const std::vector<uint32_t>& rgb, uint32_t colour) {
        return std::count(rgb.begin(), rgb.end(), colour);
    };
    std::vector<uint32_t> first = picture();
    // The width and height given must be those of the window above. A change to its size, the
    // box's place or the commentary calls for a new stored picture.
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("rich_edit_formats", 160, 72, first));
    // The composed pixels have red in the high byte and blue in the low one, so the name set with
    // RGB(0, 0, 255) is counted as 0x0000FF. A COLORREF has them the other way round.
    EXPECT_GT(count(first, 0x0000FF), 0);
    // More lines than the box shows: the caret's line, the last, is scrolled into view, and the first
    // line with its blue name goes out of sight.
    SetFormat(box, Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(255, 0, 0)));
    TypeAtEnd(box, "Rout!\nRout!\nRout!");
    std::vector<uint32_t> scrolled = picture();
    EXPECT_EQ(0, count(scrolled, 0x0000FF));
    // Three lines of bold red "Rout!" must show more red than the one name "Hannibal" did in the
    // first picture.
    EXPECT_GT(count(scrolled, 0xFF0000), count(first, 0xFF0000));
    DestroyWindow(window);
}

TEST_F(EditTest, TabStopsOfTheSelectedParagraphsPlaceTheColumns) {
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 40, window,
                            nullptr, nullptr, nullptr);
    // Two paragraphs, each a tab and a narrow letter, so the left edge of the letter shows where
    // the tab led. The first takes positions 0 and 1, the second begins at 4, after the break.
    SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\tI\r\n\tI"));
    // The leftmost dark pixel of the text in the rows of line 0 or 1, in the box's coordinates.
    auto column = [&](int line) {
        test.DispatchPending();
        std::optional<platform::SurfaceView> view = platform::WindowSurface(box);
        int height = 16;
        // Starts at the full width, so a line with nothing drawn in it gives 200 and fails the
        // upper bounds below.
        int left = view->width;
        for (int y = 2 + line * height; y < 2 + (line + 1) * height; ++y)
            for (int x = 0; x < view->width; ++x)
                if (view->top[y * view->stride + x] == 0) left = std::min(left, x);
        return left;
    };
    // By default a stop every half inch: 48 pixels from the margin of 2.
    EXPECT_LT(column(0), 2 + 48 + 6);
    // The letter may begin a few pixels past the stop because of the blank space at its own left
    // side, hence a range of 6 pixels and not one exact column.
    EXPECT_GE(column(0), 2 + 48);
    PARAFORMAT tabs{};
    tabs.cbSize = sizeof tabs;
    tabs.dwMask = PFM_TABSTOPS;
    tabs.cTabCount = 2;
    // Stops are in twips, 1440 to the inch. At 96 pixels to the inch, 15 twips make a pixel: 1440
    // is 96 pixels and 2160 is 144.
    tabs.rgxTabs[0] = 1440;
    tabs.rgxTabs[1] = 2160;
    SendMessage(box, EM_SETSEL, 1, 1);
    EXPECT_TRUE(SendMessage(box, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&tabs)));
    EXPECT_GE(column(0), 2 + 96);
    EXPECT_LT(column(0), 2 + 96 + 6);
    EXPECT_LT(column(1), 2 + 48 + 6);
    // Stops that do not rise, too many or a wrong size: refused.
    for (auto [count, second, size] : {std::tuple{2, 1000L, sizeof tabs}, std::tuple{33, 2160L, sizeof tabs},
                                       std::tuple{2, 2160L, sizeof tabs - 4}}) {
        // Starts from the good structure and spoils one thing per round: a second stop of 1000
        // below the first of 1440, a count of 33 where the array holds 32, or a size 4 bytes
        // short.
        PARAFORMAT bad = tabs;
        bad.cTabCount = static_cast<SHORT>(count);
        bad.rgxTabs[1] = second;
        bad.cbSize = static_cast<UINT>(size);
        SendMessage(box, EM_SETSEL, 0, -1);
        EXPECT_EQ(0, SendMessage(box, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&bad)));
    }
    EXPECT_LT(column(1), 2 + 48 + 6);
    DestroyWindow(window);
}

// A box of three lines of the system font, in a shown window, with ten lines of text.
class ScrolledEditTest : public EditTest {
  protected:
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);

    // Makes the box and fills it with ten lines "1" to "10". The height is three lines of the
    // system font and a margin of 2 pixels above and below. Setting the text whole leaves the view
    // at the top, so tests begin at scroll position 0.
    HWND Box(const char* className, DWORD style) {
        HWND box = CreateWindow(className, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | style, 10,
                                10, 120, 4 + 3 * platform::testing::SystemFontHeight(), window, nullptr,
                                nullptr, nullptr);
        SetWindowText(box, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
        return box;
    }

    // A press and release of the left button at a point of the box's client coordinates (the bar lies
    // right of the client area).
    void Click(HWND box, int x, int y) { platform::testing::Click(test, box, x, y); }

    static constexpr int kLastTop = 7;  // ten lines, three shown
};

TEST_F(ScrolledEditTest, BothEditClassesScrollTheirLinesByEveryBarCode) {
    struct Step {
        int code;
        // Matters to the two thumb codes only; the other codes carry 0 here.
        int position;
        int top;  // the first line shown after it
    };
    // Each step goes on from where the one before ended. A page is three lines: 1 + 3 = 4 going
    // down, 5 - 3 = 2 going up. A move past either end stops there, so a thumb position of 60
    // gives 7, and SB_PAGEUP at the top stays at 0.
    const Step steps[] = {
        {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 4},      {SB_THUMBTRACK, 6, 6}, {SB_LINEUP, 0, 5},
        {SB_PAGEUP, 0, 2},   {SB_BOTTOM, 0, kLastTop}, {SB_LINEDOWN, 0, 7},   {SB_THUMBPOSITION, 60, 7},
        {SB_TOP, 0, 0},      {SB_LINEUP, 0, 0},        {SB_PAGEUP, 0, 0},     {SB_ENDSCROLL, 0, 0},
    };
    for (const char* className : {WC_EDIT, RICHEDIT_CLASS}) {
        SCOPED_TRACE(className);
        // A new box for each class, because the steps count on starting at the top.
        HWND box = Box(className, 0);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.code);
            SendMessage(box, WM_VSCROLL, MAKEWPARAM(step.code, step.position), 0);
            EXPECT_EQ(step.top, GetScrollPos(box, SB_VERT));
        }
        DestroyWindow(box);
    }
}

TEST_F(ScrolledEditTest, CtrlHomeAndEndGoToEitherEndOfTheTextAndThePageKeysTurnAPageOfLines) {
    HWND box = Box(WC_EDIT, ES_AUTOVSCROLL);
    SetFocus(box);
    const std::string text = Text(box);
    const auto lineStart = [&](int line) {
        std::size_t at = 0;
        for (int i = 0; i < line; ++i) at = text.find("\r\n", at) + 2;
        return static_cast<DWORD>(at);
    };
    struct Step {
        int key;
        bool control;
        DWORD caret;
        int top;
    };
    const Step steps[] = {
        {VK_END, true, static_cast<DWORD>(text.size()), kLastTop},
        {VK_HOME, true, 0, 0},
        {VK_NEXT, false, lineStart(3), 3},
        {VK_NEXT, false, lineStart(6), 6},
        {VK_NEXT, false, lineStart(9), kLastTop},
        {VK_PRIOR, false, lineStart(6), 4},
        {VK_PRIOR, false, lineStart(3), 1},
        {VK_PRIOR, false, 0, 0},
        {VK_PRIOR, false, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.key) + (step.control ? " with Ctrl" : ""));
        // WM_KEYDOWN carries no modifiers, so Ctrl is pressed through the platform's input. The
        // queue is run before the key is sent, so that Ctrl already counts as held, and again
        // after the release, so the next step does not inherit it.
        if (step.control) platform::SendKeyInput(VK_CONTROL, true);
        test.DispatchPending();
        SendMessage(box, WM_KEYDOWN, static_cast<WPARAM>(step.key), 0);
        if (step.control) platform::SendKeyInput(VK_CONTROL, false);
        test.DispatchPending();
        DWORD caret = 0;
        // Asks for the start of the selection alone; EM_GETSEL accepts a null pointer for the end.
        SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        EXPECT_EQ(step.caret, caret);
        EXPECT_EQ(step.top, GetScrollPos(box, SB_VERT));
    }
    DestroyWindow(box);
}

TEST_F(ScrolledEditTest, TheBarScrollsByItsArrowsItsTrackAndItsThumb) {
    HWND box = Box(RICHEDIT_CLASS, ES_READONLY);
    RECT client{};
    GetClientRect(box, &client);
    // The bar lies outside the client area, so a point 8 pixels beyond its right edge is inside
    // the bar. Near the bottom it hits the down arrow, near the top the up arrow.
    int bar = client.right + 8;
    // The width of the bar is used as the height of its arrows too, so arrow + 1 is the first
    // place just inside the track.
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    Click(box, bar, client.bottom - 2);
    EXPECT_EQ(1, GetScrollPos(box, SB_VERT));
    Click(box, bar, 2);
    EXPECT_EQ(0, GetScrollPos(box, SB_VERT));
    // The thumb stands at the top of the track: dragged past the bottom, it scrolls to the last lines.
    POINT grab{bar, arrow + 1};
    // Mouse input is given in screen coordinates, unlike the client coordinates that Click takes.
    ClientToScreen(box, &grab);
    platform::SendMouseInput(WM_LBUTTONDOWN, grab, MK_LBUTTON);
    test.DispatchPending();
    // 200 pixels down is well below the box. The drag goes on there because the box holds the
    // mouse capture, and the position stops at the last lines.
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{grab.x, grab.y + 200}, MK_LBUTTON);
    test.DispatchPending();
    EXPECT_EQ(kLastTop, GetScrollPos(box, SB_VERT));
    platform::SendMouseInput(WM_LBUTTONUP, POINT{grab.x, grab.y + 200}, 0);
    test.DispatchPending();
    // The release has to give the capture up, or all later mouse input would still go to this box.
    EXPECT_EQ(nullptr, GetCapture());
    // The track above the thumb pages up, three lines.
    Click(box, bar, arrow + 1);
    EXPECT_EQ(kLastTop - 3, GetScrollPos(box, SB_VERT));
    // A click in the text is no click on the bar.
    Click(box, 4, 4);
    EXPECT_EQ(kLastTop - 3, GetScrollPos(box, SB_VERT));
    // With nothing to scroll the bar does nothing.
    SetWindowText(box, "short");
    Click(box, bar, client.bottom - 2);
    EXPECT_EQ(0, GetScrollPos(box, SB_VERT));
}

// The second press of a quick pair can arrive as a double-click message in place of a plain button
// press. An arrow has to answer to both, so two presses make two lines.
TEST_F(ScrolledEditTest, AQuickSecondClickOnAnArrowStepsAgain) {
    for (const char* className : {WC_EDIT, RICHEDIT_CLASS}) {
        SCOPED_TRACE(className);
        HWND box = Box(className, 0);
        RECT client{};
        GetClientRect(box, &client);
        platform::testing::DoubleClick(test, box, client.right + 8, client.bottom - 2);
        EXPECT_EQ(2, GetScrollPos(box, SB_VERT));
        DestroyWindow(box);
    }
}

TEST_F(ScrolledEditTest, TheDraggedThumbReachesLinesPastWhatSixteenBitsHold) {
    HWND box = Box(WC_EDIT, 0);
    // A limit of 0 asks for the largest the control allows. The text below is 140000 characters
    // long and must not be cut by a smaller limit.
    SendMessage(box, EM_LIMITTEXT, 0, 0);
    std::string lines;
    // 70000 breaks make 70001 lines, the last one empty.
    for (int line = 0; line < 70000; ++line) lines += "\r\n";
    SetWindowText(box, lines.c_str());
    RECT client{};
    GetClientRect(box, &client);
    POINT grab{client.right + 8, GetSystemMetrics(SM_CXVSCROLL) + 1};
    ClientToScreen(box, &grab);
    platform::SendMouseInput(WM_LBUTTONDOWN, grab, MK_LBUTTON);
    test.DispatchPending();
    // No move is sent between press and release, so the place of the release itself must be taken
    // as the end of the drag.
    platform::SendMouseInput(WM_LBUTTONUP, POINT{grab.x, grab.y + 200}, 0);
    test.DispatchPending();
    // The last top line is 69998. Scroll messages carry their position in 16 bits, where it would
    // turn into 69998 - 65536 = 4462, so the thumb's position has to come by a wider way.
    EXPECT_EQ(70001 - 3, GetScrollPos(box, SB_VERT));
}

TEST_F(ScrolledEditTest, TextPutInAtTheEndStaysInViewWithAutomaticScrolling) {
    for (DWORD style : {DWORD{0}, DWORD{ES_AUTOVSCROLL}}) {
        SCOPED_TRACE(style);
        bool follows = style != 0;
        HWND box = Box(RICHEDIT_CLASS, style);
        EXPECT_EQ(0, GetScrollPos(box, SB_VERT));
        SendMessage(box, EM_SETSEL, 0, -1);
        // A start of -1 drops the selection and leaves the caret at its end. After selecting
        // everything, this is the way to the end of the text without asking for its length.
        SendMessage(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n11"));
        // Eleven lines now, so the last top is 11 - 3 = 8. Without ES_AUTOVSCROLL the view stays
        // on the first line, though the caret is at the end.
        EXPECT_EQ(follows ? kLastTop + 1 : 0, GetScrollPos(box, SB_VERT));
        SendMessage(box, WM_CHAR, '\r', 0);
        SendMessage(box, WM_CHAR, 'x', 0);
        EXPECT_EQ(follows ? kLastTop + 2 : 0, GetScrollPos(box, SB_VERT));
        StreamSource source{"{\\rtf1 \\par a\\par b}"};
        EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, ReadSource};
        // SFF_SELECTION puts the stream in at the caret and leaves the rest of the text alone. Its
        // two \par add two lines to the twelve there, and 14 - 3 = 11 is kLastTop + 4.
        SendMessage(box, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
        EXPECT_EQ(follows ? kLastTop + 4 : 0, GetScrollPos(box, SB_VERT));
        // The oldest lines trimmed from the top pull a view at the end back with the text; a view that
        // follows the caret goes with it to the top.
        SendMessage(box, WM_VSCROLL, SB_BOTTOM, 0);
        // Six characters are the first two lines, "1\r\n2\r\n". Twelve of fourteen lines remain,
        // so a view that was at 11 is pulled back to 12 - 3 = 9.
        SendMessage(box, EM_SETSEL, 0, 6);
        SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
        EXPECT_EQ(follows ? 0 : kLastTop + 2, GetScrollPos(box, SB_VERT));
        // Text set whole, or a document streamed in whole, is shown from its top with the caret there.
        SetWindowText(box, "1\r\n2\r\n3\r\n4\r\n5");
        EXPECT_EQ(0, GetScrollPos(box, SB_VERT));
        // Scrolls away from the top again, so that the 0 expected after the stream is a real
        // return and not the place the view already had.
        SendMessage(box, WM_VSCROLL, SB_BOTTOM, 0);
        StreamSource document{"{\\rtf1 1\\par 2\\par 3\\par 4\\par 5\\par 6}"};
        EDITSTREAM whole{reinterpret_cast<UINT_PTR>(&document), 0, ReadSource};
        SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&whole));
        EXPECT_EQ(0, GetScrollPos(box, SB_VERT));
        // Both begin at 1, so the zeros checked below must have been written by EM_GETSEL.
        DWORD start = 1;
        DWORD end = 1;
        SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(0u, start);
        EXPECT_EQ(0u, end);
        DestroyWindow(box);
    }
}

TEST_F(ScrolledEditTest, AClickTakesTheCaretToTheCharacterDrawnThereThroughWrapsSizesAndScrolling) {
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 10, 10,
                            130, 60, window, nullptr, nullptr, nullptr);
    // The name is 280 twips, or 14 points, between parts of 8.75 points, which gives lines of
    // different heights. Later masks leave out the face and colour, so those carry on from the
    // first part.
    const std::pair<CHARFORMAT, const char*> text[] = {
        {Format(CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR, 0), "Turn 3: Scipio charges "},
        {Format(CFM_SIZE | CFM_BOLD, CFE_BOLD, 0, "Arial", 280), "Hannibal"},
        {Format(CFM_SIZE | CFM_BOLD, 0), " at Zama\nRout"},
    };
    for (const auto& [format, part] : text) {
        SetFormat(box, format);
        TypeAtEnd(box, part);
    }
    const std::string typed = Text(box);
    // Three letters into the name, between "Han" and "nibal", away from the start of the name,
    // where a wrap could fall.
    std::size_t big = typed.find("Hannibal") + 3;
    std::size_t zama = typed.find("Zama");
    std::size_t rout = typed.find("Rout");
    // The first line, all small, goes out of sight.
    SendMessage(box, WM_VSCROLL, SB_LINEDOWN, 0);
    // The places are measured after scrolling and serve as click targets below, so nothing between
    // here and the last click may scroll the view.
    RECT atZama = CaretAt(test, box, zama);
    RECT inBig = CaretAt(test, box, big);
    RECT atRout = CaretAt(test, box, rout);
    // One pixel wide and as tall as its line: the large name's line is the taller, the name wraps to the
    // next line with "at Zama", and a line after a break starts at the margin.
    for (const RECT& drawn : {atZama, inBig, atRout}) EXPECT_EQ(1, drawn.right - drawn.left);
    EXPECT_GT(inBig.bottom - inBig.top, atZama.bottom - atZama.top);
    EXPECT_EQ(inBig.bottom, atZama.top);
    EXPECT_EQ(atZama.bottom, atRout.top);
    EXPECT_GT(atZama.left, 2);
    EXPECT_EQ(2, atRout.left);
    // Hidden above the view, the first line shows no caret.
    EXPECT_EQ(-1, CaretAt(test, box, 3).right);
    auto selection = [&]() {
        CHARRANGE range{};
        SendMessage(box, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return std::pair<LONG, LONG>{range.cpMin, range.cpMax};
    };
    for (auto [at, drawn] : {std::pair{zama, atZama}, std::pair{big, inBig}, std::pair{rout, atRout}}) {
        SCOPED_TRACE(at);
        // Clicks on the very column where the caret was drawn, at half the line's height, so
        // drawing and hit testing have to agree on wraps, line heights and scroll position.
        Click(box, drawn.left, (drawn.top + drawn.bottom) / 2);
        EXPECT_EQ((std::pair<LONG, LONG>{static_cast<LONG>(at), static_cast<LONG>(at)}), selection());
    }
    // A drag from the large name down to the next line selects between them.
    POINT from{inBig.left, (inBig.top + inBig.bottom) / 2};
    POINT to{atRout.left, (atRout.top + atRout.bottom) / 2};
    ClientToScreen(box, &from);
    ClientToScreen(box, &to);
    // Lets a second go by, so the press that starts the drag is not paired with the last click of
    // the loop as a double click.
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, from, MK_LBUTTON);
    test.DispatchPending();
    // Move and release are queued together and handled in one run; the selection must still reach
    // the point of the move.
    platform::SendMouseInput(WM_MOUSEMOVE, to, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, to, 0);
    test.DispatchPending();
    EXPECT_EQ((std::pair<LONG, LONG>{static_cast<LONG>(big), static_cast<LONG>(rout)}), selection());
}

// A description box as dialogs have it: lines wrapped at the box's width, scrolled down the text.
class WrappingEditTest : public ScrolledEditTest {
  protected:
    // A multi-line box without ES_AUTOHSCROLL wraps its lines at its width. The text area is three
    // lines high, as in the base class, but the box starts out empty.
    HWND box = CreateWindow(
        WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10,
        10, 120, 4 + 3 * platform::testing::SystemFontHeight(), window, nullptr, nullptr, nullptr);
    const int row = platform::testing::SystemFontHeight();

    // Sends the key straight to the box and then lets it repaint. The pixels are not needed here;
    // the call serves to run the pending messages.
    void Key(int key) {
        SendMessage(box, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        ClientPixels(test, box);
    }
    // Reads the start of the selection, which is the caret's place only while nothing is selected.
    std::size_t Caret() {
        DWORD at = 0;
        SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&at), 0);
        return at;
    }
};

TEST_F(WrappingEditTest, ALongLineWrapsAtWordsAndTheCaretStaysInViewWhileTheTextKeepsItsOwnBreaks) {
    SetFocus(box);
    const std::string typed =
        "Hold the ford and the bridge until the legions come up from the south, then fall back on the hill.";
    for (char c : typed) SendMessage(box, WM_CHAR, static_cast<WPARAM>(c), 0);
    SendMessage(box, WM_CHAR, '\r', 0);
    for (char c : std::string("Rout")) SendMessage(box, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(typed + "\r\nRout", Text(box)) << "the wraps are the box's, not the text's";
    EXPECT_GT(GetScrollPos(box, SB_VERT), 3) << "scrolled down to the caret";
    const RECT caret = DrawnCaret(test, box);
    RECT client{};
    GetClientRect(box, &client);
    EXPECT_GE(caret.left, 2);
    EXPECT_LE(caret.right, client.right);
    EXPECT_LE(caret.bottom, client.bottom);
    // The caret's line is below the first row of the view, so the box has not scrolled further
    // than it needed to.
    EXPECT_GE(caret.top, row) << "the last line shows at the foot of the box";
    // Every line of the paragraph starts a word and shows whole: its end is found by End.
    SendMessage(box, EM_SETSEL, 0, 0);
    std::size_t start = 0;
    // The count of 20 and the check that End moves forward keep a caret that is stuck from looping
    // without end.
    for (int line = 0; line < 20 && start < typed.size(); ++line) {
        Key(VK_END);
        const std::size_t end = Caret();
        ASSERT_GT(end, start);
        // The space at a wrap belongs to the line it ends, so End stands just behind it.
        EXPECT_TRUE(end == typed.size() || typed[end - 1] == ' ') << typed.substr(start, end - start);
        // The place where a line wraps is also the start of the next line. After End the caret
        // must be drawn on the upper line, within the box.
        EXPECT_LE(DrawnCaret(test, box).right, client.right) << typed.substr(start, end - start);
        Key(VK_DOWN);
        Key(VK_HOME);
        start = Caret();
    }
    // From the paragraph's last line Down goes over the "\r\n" to "Rout", so the last start lies
    // two characters past the typed text.
    EXPECT_EQ(typed.size() + 2, start) << "the line after the paragraph's";
}

TEST_F(WrappingEditTest, ArrowsHomeEndAndClicksGoAlongTheWrappedLines) {
    SetWindowText(box, "aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    SetFocus(box);
    Key(VK_DOWN);
    const std::size_t second = Caret();
    // Stops the test if the caret did not move, since the next line reads the character before it.
    ASSERT_GT(second, 0u);
    EXPECT_EQ(' ', Text(box)[second - 1]);
    // Down from the start of a wrapped line stands at the start of the next one, drawn there.
    RECT drawn = DrawnCaret(test, box);
    EXPECT_EQ(2, drawn.left);
    // Lines are drawn from a top margin of 2, so the second begins one row height below that.
    EXPECT_EQ(2 + row, drawn.top);
    Key(VK_DOWN);
    const std::size_t third = Caret();
    EXPECT_GT(third, second) << "Down goes on past a wrap";
    EXPECT_EQ(2 + 2 * row, DrawnCaret(test, box).top);
    // Steps off the start first, so that Home has a way to go; it must return to the start of the
    // wrapped line, not to that of the paragraph.
    Key(VK_RIGHT);
    Key(VK_HOME);
    EXPECT_EQ(third, Caret());
    Key(VK_UP);
    EXPECT_EQ(second, Caret());
    Key(VK_UP);
    EXPECT_EQ(0u, Caret());
    // End stays on its line, at the place where it wraps.
    Key(VK_END);
    // The offset is the same as for the start of the second line, but the caret is drawn at the
    // end of the first, as the checks below show. The box has to keep which of the two places is
    // meant; the offset alone cannot tell.
    EXPECT_EQ(second, Caret());
    drawn = DrawnCaret(test, box);
    EXPECT_EQ(2, drawn.top);
    EXPECT_GT(drawn.left, 2);
    // A click at the left of the second line takes the caret to its start.
    Click(box, 3, 2 + row + row / 2);
    EXPECT_EQ(second, Caret());
    // The same offset as after End, reached by a click on the second line, is drawn on the second
    // line.
    EXPECT_EQ(2 + row, DrawnCaret(test, box).top);
}

TEST_F(WrappingEditTest, AClickWithShiftHeldExtendsTheSelection) {
    SetWindowText(box, "Hold the ford");
    Click(box, 3, 4);
    // Shift is held through the platform's input for the second click only, so the place of the
    // first click stays as the fixed end of the selection.
    platform::SendKeyInput(VK_SHIFT, true);
    Click(box, 100, 4);
    platform::SendKeyInput(VK_SHIFT, false);
    test.DispatchPending();
    // The start begins as 1 and the end as 0, values that would fail the checks if EM_GETSEL wrote
    // nothing.
    DWORD start = 1, end = 0;
    SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    EXPECT_GT(end, 6u);
    // Without Shift a click starts afresh.
    Click(box, 100, 4);
    SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
}

TEST_F(EditTest, ALineIsAsTallAsWhatStaysOnItWhenALargeWordWrapsAway) {
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateWindow(RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 60, 100, window,
                            nullptr, nullptr, nullptr);
    SetFormat(box, Format(CFM_FACE | CFM_SIZE | CFM_BOLD, 0));
    TypeAtEnd(box, "Zama ");
    // The height of the line while it holds small text only, kept to compare with after the large
    // word is added.
    RECT alone = CaretAt(test, box, 0);
    // CaretAt left the caret at 0. It goes back behind "Zama " before the size is set, or the
    // format would not belong to the place where "Ilipa" is typed.
    SendMessage(box, EM_SETSEL, 5, 5);
    // Only the size is in the mask, so the colour and the face given have no effect. 360 twips are
    // 18 points.
    SetFormat(box, Format(CFM_SIZE, 0, 0, "Arial", 360));
    TypeAtEnd(box, "Ilipa");
    RECT small = CaretAt(test, box, 0);
    // Position 6 is inside the large word. Position 5 is where the line wraps and could be drawn
    // on either line.
    RECT large = CaretAt(test, box, 6);
    // The large word went to the next line, and its height with it.
    EXPECT_EQ(small.bottom, large.top);
    // The large word was measured on the first line before it wrapped away, and must leave no
    // trace in that line's height.
    EXPECT_EQ(alone.bottom - alone.top, small.bottom - small.top);
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
    DestroyWindow(window);
}

// A line typed past the right edge of a box that scrolls across moves the text along: the caret is drawn
// inside the box and a click lands on the character drawn under it, at either end.
TEST_F(EditTest, ALineTypedPastTheRightEdgeScrollsAcrossToKeepTheCaretInView) {
    // Shows the parent, which the fixture creates hidden, so that the edit box is drawn.
    ShowWindow(parent, SW_SHOW);
    HWND edit = CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 60, 20, parent,
                             nullptr, nullptr, nullptr);
    SetFocus(edit);
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : text) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    const RECT caret = CaretAt(test, edit, text.size());
    // The right part is taken as beyond half of the 60 pixels, and 58 leaves the margin of 2 at
    // the right edge free.
    EXPECT_GT(caret.right, 30) << "the caret at the end is not drawn in the right part of the box";
    EXPECT_LE(caret.right, 58);
    // Sends the button messages straight to the control in client coordinates, lets it repaint,
    // and returns the caret's place. The 5 is a height inside the single line of text.
    const auto clickAt = [&](int x) {
        SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(x, 5));
        SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        ClientPixels(test, edit);
        DWORD start = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return start;
    };
    // One character of slack, as the click is a pixel to the right of the caret. Without counting
    // the scrolled distance, this point would fall on a letter near the start.
    EXPECT_GE(clickAt(caret.left + 1), text.size() - 1) << "a click on the caret's place";
    SendMessage(edit, WM_KEYDOWN, VK_HOME, 0);
    ClientPixels(test, edit);
    EXPECT_EQ(0u, clickAt(3)) << "Home brings the start back into the box";
}

TEST_F(EditTest, AClickInAPasswordIsMeasuredOnTheStarsShown) {
    HWND edit = CreateWindow(WC_EDIT, "WWWWWWWW", WS_CHILD | ES_PASSWORD, 0, 0, 150, 20, parent, nullptr,
                             nullptr, nullptr);
    // Measures three stars in the system font, the one the box draws with, on a memory context
    // that needs no window.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE stars{};
    GetTextExtentPoint(dc, "***", 3, &stars);
    DeleteDC(dc);
    // The text starts after a margin of 2, so this is the edge between the third and fourth star.
    // The W is wider than the star, so measuring the hidden letters would put the caret before
    // position 3.
    SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(2 + stars.cx, 5));
    SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(2 + stars.cx, 5));
    DWORD start = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(3u, start);
}

}  // namespace
