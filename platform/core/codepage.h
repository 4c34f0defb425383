// The single-byte page that windows and dialogs take and show text in (the Windows Latin page: Latin-1 with
// signs and letters of its own from 0x80 to 0x9F), and UTF-8, in which the system names files and the
// desktop types text: a character from one into the other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The character byte `c` of the page stands for; 0 for the five bytes the page leaves empty.
char32_t PageCharacter(unsigned char c);
// The page's byte for `character`; 0 when the page has none.
unsigned char PageByte(char32_t character);

// The character of UTF-8 text that starts at byte `at`, which moves past it. A byte that begins no whole
// character in its shortest form gives U+FFFD and `at` moves by that byte alone.
char32_t NextUtf8(std::string_view text, std::size_t& at);
// `character` in UTF-8 after `out`.
void AppendUtf8(std::string& out, char32_t character);

// Text of the page in UTF-8; the bytes the page leaves empty become '?'.
std::string Utf8FromPage(std::string_view text);
// UTF-8 text in the page; a character the page lacks, and a byte that is no UTF-8, become '?'.
std::string PageFromUtf8(std::string_view text);

}  // namespace platform
