// The edit control's selection and clipboard, and the rich-edit control's stream-in of rich text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/testing.h"
#include "platform/display/clipboard.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"

namespace {

std::string Text(HWND window) {
    char buffer[256];
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

struct Source {
    std::string bytes;
    std::size_t at = 0;
    LONG claim = -1;  // a callback that claims more than it gave
};

DWORD Read(UINT_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* source = reinterpret_cast<Source*>(cookie);
    std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), source->bytes.size() - source->at);
    std::memcpy(buffer, source->bytes.data() + source->at, count);
    source->at += count;
    *read = source->claim >= 0 && count > 0 ? source->claim : static_cast<LONG>(count);
    return 0;
}

class EditTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND parent = CreateWindow("Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(EditTest, SelectionCutAndPasteAndTheLimit) {
    HWND edit = CreateWindow(WC_EDIT, "Hannibal", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    SendMessage(edit, EM_SETSEL, 0, 4);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ("ibal", Text(edit));
    EXPECT_EQ("Hann", platform::ClipboardText());
    SendMessage(edit, EM_SETSEL, 4, -1);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ("ibalHann", Text(edit));
    SendMessage(edit, EM_LIMITTEXT, 10, 0);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Barca"));
    EXPECT_EQ("ibalHannBa", Text(edit));
    DWORD start = 0;
    DWORD end = 0;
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
    Source source{
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0 Legion \\b routed\\b0\\par Caf\\'e9 \\{x\\}{\\*\\generator none}}"};
    EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, Read};
    SendMessage(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ("Legion routed\r\nCaf\xe9 {x}", Text(rich));
    EXPECT_EQ(2, SendMessage(rich, EM_GETLINECOUNT, 0, 0));
    CHARRANGE range{7, -1};
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARRANGE seen{};
    SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(7, seen.cpMin);
    EXPECT_EQ(23, seen.cpMax);
    Source liar{"plain", 0, 100000};
    EDITSTREAM lying{reinterpret_cast<UINT_PTR>(&liar), 0, Read};
    SendMessage(rich, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&lying));
    // What it claims past its buffer is never read.
    EXPECT_LE(GetWindowTextLength(rich), 4096);
    EXPECT_EQ("plain", Text(rich).substr(0, 5));
}

}  // namespace
