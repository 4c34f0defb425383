// Tests of the line-wrapped text buffer: wrapping and carriage returns, the line limit, walking and
// peeking, taking text off the front, bounded widths and the copy to the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/net/FormatBuffer.h"
#include "platform/display/clipboard.h"
#include "tests/fixtures/TestApp.h"

namespace {

// Collects every line held, oldest first. GetLine(0) sets the place NextLine goes on from, and the
// null after the last line ends the loop. The walk moves the buffer's own position, so the buffer
// can't be const.
std::vector<std::string> Lines(FormatBuffer& buffer) {
    std::vector<std::string> lines;
    for (const char* line = buffer.GetLine(0); line; line = buffer.NextLine()) lines.emplace_back(line);
    return lines;
}

TEST(FormatBufferTest, TextBreaksAtTheWidthAndAfterEachCarriageReturn) {
    FormatBuffer wide;
    // The default width is 80, so 200 characters fill two lines and leave 40 in a third.
    wide.Append(std::string(200, 'x').c_str(), 0);
    EXPECT_EQ(Lines(wide),
              (std::vector<std::string>{std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x')}));
    EXPECT_EQ(wide.GetLength(), 200);

    FormatBuffer text;
    // A carriage return ends a line and stays in it, while a line feed neither breaks nor counts:
    // a, the return, b and c make 4.
    text.Append("a\r\nb\nc", 0);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"a\r", "bc"}));
    EXPECT_EQ(text.GetLength(), 4) << "line feeds are not stored";

    text.Append("d\r", 0);
    text.Append("e", 0);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"a\r", "bcd\r", "e"}));
    EXPECT_EQ(text.LastLineNumber(), 2);
    EXPECT_EQ(text.LineTag(1), 1);
}

TEST(FormatBufferTest, PastTheLineLimitTheOldestLinesGoAndNumbersCountOn) {
    FormatBuffer buffer;
    for (int i = 0; i < 2049; ++i) buffer.Append((std::to_string(i) + "\r").c_str(), 0);
    // 2049 lines ended and a new empty one started: 2050 written, 2048 held.
    EXPECT_STREQ(buffer.GetLine(0), "2\r");
    EXPECT_STREQ(buffer.GetLine(2046), "2048\r");
    EXPECT_STREQ(buffer.LastLine(), "");
    EXPECT_EQ(buffer.GetLine(2048), nullptr);
    EXPECT_EQ(buffer.Dropped(), 2);
    // GetLine takes a position among the lines held, but this number counts the dropped ones too:
    // 2 dropped + position 2047 = 2049.
    EXPECT_EQ(buffer.LastLineNumber(), 2049);

    FormatBuffer one(10, 1);
    // Starting the second line drops "ab\r" and takes its 3 characters off the length, 5 - 3 = 2.
    one.Append("ab\rcd", 0);
    EXPECT_EQ(Lines(one), std::vector<std::string>{"cd"});
    EXPECT_EQ(one.GetLength(), 2);
}

TEST(FormatBufferTest, WidthsAreHeldToWhatALineHolds) {
    FormatBuffer wide(500, 0);
    EXPECT_EQ(wide.Columns(), Chunk::kCapacity);
    EXPECT_EQ(wide.LineLimit(), 1);
    wide.Append(std::string(250, 'y').c_str(), 0);
    // Just one line is held, so this is the remainder: 250 - 52 = 198 characters went into full
    // lines already dropped.
    EXPECT_EQ(std::string(wide.LastLine()).size(), 52u);

    FormatBuffer narrow(-3, 5);
    EXPECT_EQ(narrow.Columns(), FormatBuffer::kMinColumns);
    narrow.Append("abc", 0);
    EXPECT_EQ(Lines(narrow), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FormatBufferTest, TheCursorWalksWithinTheLines) {
    FormatBuffer buffer;
    buffer.Append("one\rtwo\rthree", 0);
    EXPECT_EQ(buffer.MoveCursor(-5), 0);
    EXPECT_STREQ(buffer.CursorLine(), "one\r");
    EXPECT_EQ(buffer.MoveCursor(1), 1);
    // The step is relative and stops at the last line: 1 + 10 ends at 2, the position returned.
    EXPECT_EQ(buffer.MoveCursor(10), 2);
    EXPECT_STREQ(buffer.CursorLine(), "three");
    buffer.DeleteLastChar();
    EXPECT_STREQ(buffer.LastLine(), "thre");
    // The count stays at the 4 + 4 + 5 characters appended although 12 are left, so after a
    // backspace it is not the size of the text.
    EXPECT_EQ(buffer.GetLength(), 13) << "a backspace keeps the count";
    EXPECT_EQ(buffer.LineTag(7), 0);
}

TEST(FormatBufferTest, PeekingGathersLinesFromAPosition) {
    FormatBuffer buffer;
    buffer.Append("abc\rdef\rgh", 0);
    char dest[32] = "untouched";
    // Peek puts a return after each line on top of the line's own: 2 + 1 for "c\r", 4 + 1 for
    // "def\r", 2 + 1 for "gh". PeekJoined adds none, hence 8.
    EXPECT_EQ(buffer.Peek(dest, 2, 32), 11);
    EXPECT_STREQ(dest, "c\r\rdef\r\rgh\r");
    EXPECT_EQ(buffer.PeekJoined(dest, 2, 32), 8);
    EXPECT_STREQ(dest, "c\rdef\rgh");
    // Position 5 is the e, as returns count as positions. Three characters and the terminating
    // null fill the 4 given.
    EXPECT_EQ(buffer.PeekJoined(dest, 5, 4), 3);
    EXPECT_STREQ(dest, "ef\r");

    std::strcpy(dest, "untouched");
    // The text has 10 characters, so 10 is the first position past its end. Outside the text not
    // even a terminator is written.
    for (int32_t position : {10, 11, -1}) {
        EXPECT_EQ(buffer.Peek(dest, position, 32), 0) << position;
        EXPECT_STREQ(dest, "untouched");
    }
}

TEST(FormatBufferTest, ExtractingTakesTheTextBeforeTheDelimiterOffTheFront) {
    FormatBuffer buffer;
    buffer.Append("log in:\rname: ada", 0);
    std::string taken;
    EXPECT_EQ(buffer.ExtractUntil(taken, ':'), 6);
    EXPECT_EQ(taken, "log in");
    // The first call removed the colon as well without handing it over, so this text starts at the
    // return behind it. The search runs across line ends.
    EXPECT_EQ(buffer.ExtractUntil(taken, ':'), 5);
    EXPECT_EQ(taken, "\rname");
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{" ada"});
    EXPECT_EQ(buffer.ExtractUntil(taken, '#'), -1);
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{" ada"});
}

TEST(FormatBufferTest, ARangeOfLinesGoesToTheClipboardJoined) {
    fixtures::AppFixture fixture;
    FormatBuffer buffer;
    buffer.Append("first\rsecond\rthird\rfourth", 0);
    EXPECT_TRUE(buffer.CopyToClipboard(nullptr, 0, 2, 2, 3));
    EXPECT_EQ(platform::ClipboardText(), "rst\rsecond\rthi");
    EXPECT_TRUE(buffer.CopyToClipboard(nullptr, 3, 1, 3, 40));
    EXPECT_EQ(platform::ClipboardText(), "ourth");
    EXPECT_FALSE(buffer.CopyToClipboard(nullptr, 4, 0, 5, 1)) << "no such line";
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());

    // Another window holding the clipboard open.
    auto* other = reinterpret_cast<HWND>(0x1234);
    ASSERT_TRUE(OpenClipboard(other));
    // The answer is set up first because the box comes up during the copy itself.
    fixture.platform.ScriptMessageBox(IDOK);
    // The range is a valid one, so the failure comes from the clipboard being held, and the text
    // copied before stays there.
    EXPECT_FALSE(buffer.CopyToClipboard(nullptr, 0, 0, 1, 0));
    CloseClipboard();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "QORTAN Error");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Clipboard error--unable to transfer text");
    EXPECT_EQ(platform::ClipboardText(), "ourth");
}

}  // namespace
