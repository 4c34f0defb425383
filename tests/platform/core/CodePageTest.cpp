// The dialogs' single-byte page beside UTF-8: every character of the page goes into UTF-8 and back as itself,
// and what the page lacks, or what is no UTF-8, comes out as '?' without taking the text after it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/codepage.h"

namespace {

TEST(CodePage, EveryCharacterOfThePageGoesIntoUtf8AndBack) {
    int empty = 0;
    for (int c = 1; c < 256; ++c) {
        const std::string page(1, static_cast<char>(c));
        const std::string utf8 = platform::Utf8FromPage(page);
        if (platform::PageCharacter(static_cast<unsigned char>(c)) == 0) {
            ++empty;
            EXPECT_EQ(utf8, "?") << c;
            continue;
        }
        EXPECT_EQ(utf8.size() == 1, c < 0x80) << c;
        EXPECT_EQ(platform::PageFromUtf8(utf8), page) << c;
    }
    EXPECT_EQ(empty, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D";
    EXPECT_EQ(platform::Utf8FromPage("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(CodePage, WhatThePageLacksOrWhatIsNoUtf8BecomesAQuestionMark) {
    const struct {
        const char* utf8;
        const char* page;
    } cases[] = {
        {"caf\xC3\xA9.vx", "caf\xE9.vx"},
        {"\xE6\x97\xA5\xC3\xA9", "?\xE9"},  // a letter of another script
        {"\xF0\x9F\x98\x80!", "?!"},        // four bytes
        {"caf\xE9.vx", "caf?.vx"},          // a Latin byte, no UTF-8
        {"\xC3", "?"},                      // cut short at the end
        {"\xC3(", "?("},                    // its continuation missing
        {"\xC0\xA9", "??"},                 // a longer form of ')'
        {"\xED\xA0\x80", "???"},            // half a surrogate pair
        {"\xC2\x80\xC2\x9F", "??"},         // control characters the page has no byte for
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "\x93quoted\x94"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::PageFromUtf8(c.utf8), c.page) << c.utf8;
}

}  // namespace
