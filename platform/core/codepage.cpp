/*
 * Converts text between the single-byte page and UTF-8 one character at a time, with a char32_t as
 * the step between. Utf8FromPage runs each byte through PageCharacter and AppendUtf8; PageFromUtf8
 * runs NextUtf8 and then PageByte. Zero doubles as the mark for "no counterpart", so both loops
 * test for a genuine NUL before they write '?'.
 */
#include "platform/core/codepage.h"

#include <array>

namespace platform {

namespace {

// The characters of 0x80 to 0x9F; the page's other bytes are the Latin-1 characters of their numbers.
constexpr std::array<char32_t, 32> kHighSigns{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

char32_t PageCharacter(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? kHighSigns[c - 0x80] : c;
}

// Zero is a real answer only for character 0; for others it means the page has no such byte.
// U+20AC is found at index 0 and gives 0x80.
unsigned char PageByte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < kHighSigns.size(); ++i)
        if (kHighSigns[i] == character) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// `at` must lie inside the text, as the lead byte is read unchecked.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    const std::size_t following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The least character each length may hold: a longer form of a smaller one is no UTF-8.
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (following == 0 || lead >= 0xF8 || at + following > text.size()) return kReplacement;
    // The mask keeps the lead's payload: five bits with one byte following, four with two, three
    // with three. E2 82 AC builds 0x2, 0x82, then 0x20AC.
    char32_t character = lead & (0x3Fu >> following);
    for (std::size_t i = 0; i < following; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return kReplacement;
        character = character << 6 | (byte(at + i) & 0x3Fu);
    }
    if (character < kLeast[following] || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000))
        return kReplacement;
    // Only a whole, valid character moves `at` past its following bytes; the failures above leave
    // it just after the lead.
    at += following;
    return character;
}

void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
        return;
    }
    const int following = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[following] | character >> (6 * following));
    for (int i = following - 1; i >= 0; --i) out += static_cast<char>(0x80 | (character >> (6 * i) & 0x3F));
}

std::string Utf8FromPage(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const char32_t character = PageCharacter(static_cast<unsigned char>(c));
        AppendUtf8(out, character != 0 || c == 0 ? character : U'?');
    }
    return out;
}

std::string PageFromUtf8(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t character = NextUtf8(text, at);
        const unsigned char byte = PageByte(character);
        // U+FFFD has no byte in the page, so malformed input ends here as '?' too.
        out += byte != 0 || character == 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}

}  // namespace platform
