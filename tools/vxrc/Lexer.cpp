// Reading a resource script into tokens.
#include "tools/vxrc/Lexer.h"

#include <cctype>
#include <cstdio>

namespace vxrc {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Token Lexer::Next() {
    SkipSpaceAndComments();
    if (at_ >= script_.size()) return Token{Kind::End, "", 0, line_};
    char c = script_[at_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        std::size_t start = at_;
        while (at_ < script_.size() &&
               (std::isalnum(static_cast<unsigned char>(script_[at_])) || script_[at_] == '_'))
            ++at_;
        return Token{Kind::Identifier, script_.substr(start, at_ - start), 0, line_};
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return ReadNumber();
    if (c == '"') return ReadText();
    if (c == '{' || c == '}' || c == ',' || c == '|' || c == '-') {
        ++at_;
        return Token{Kind::Punctuation, std::string(1, c), 0, line_};
    }
    if (!std::isprint(static_cast<unsigned char>(c))) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
        Fail(line_, std::string("unexpected character ") + code);
    }
    Fail(line_, std::string("unexpected character '") + c + "'");
}

void Lexer::SkipSpaceAndComments() {
    while (at_ < script_.size()) {
        char c = script_[at_];
        if (c == '\n') {
            ++line_;
            ++at_;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++at_;
        } else if (script_.compare(at_, 2, "//") == 0) {
            while (at_ < script_.size() && script_[at_] != '\n') ++at_;
        } else if (script_.compare(at_, 2, "/*") == 0) {
            int start = line_;
            at_ += 2;
            while (at_ < script_.size() && script_.compare(at_, 2, "*/") != 0) {
                if (script_[at_] == '\n') ++line_;
                ++at_;
            }
            if (at_ >= script_.size()) Fail(start, "comment is not closed");
            at_ += 2;
        } else {
            return;
        }
    }
}

Token Lexer::ReadNumber() {
    std::size_t start = at_;
    unsigned long value = 0;
    bool hex = script_.compare(at_, 2, "0x") == 0 || script_.compare(at_, 2, "0X") == 0;
    if (hex) at_ += 2;
    std::size_t digits = at_;
    while (at_ < script_.size() && std::isalnum(static_cast<unsigned char>(script_[at_]))) {
        int digit = HexDigit(script_[at_]);
        if (digit < 0 || (!hex && digit > 9))
            Fail(line_, "bad number '" + script_.substr(start, at_ - start + 1) + "'");
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (value > 0xFFFFFFFFul) Fail(line_, "number too large");
        ++at_;
    }
    if (at_ == digits) Fail(line_, "bad number '" + script_.substr(start, at_ - start) + "'");
    return Token{Kind::Number, script_.substr(start, at_ - start), value, line_};
}

Token Lexer::ReadText() {
    int line = line_;
    std::string text;
    ++at_;
    for (;;) {
        if (at_ >= script_.size() || script_[at_] == '\n') Fail(line, "text is not closed on its line");
        char c = script_[at_++];
        if (c == '"') break;
        // The module keeps texts zero-terminated: a zero inside would cut the text at run time.
        if (c == '\0') Fail(line, "a text cannot hold a zero byte");
        if (c != '\\') {
            text += c;
            continue;
        }
        char escaped = at_ < script_.size() ? script_[at_++] : '\0';
        switch (escaped) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
            case '"':
                text += escaped;
                break;
            case 'x': {
                int high = at_ < script_.size() ? HexDigit(script_[at_]) : -1;
                int low = at_ + 1 < script_.size() ? HexDigit(script_[at_ + 1]) : -1;
                if (high < 0 || low < 0) Fail(line, "\\x needs two hex digits");
                if (high == 0 && low == 0) Fail(line, "a text cannot hold \\x00");
                text += static_cast<char>(high * 16 + low);
                at_ += 2;
                break;
            }
            default:
                Fail(line, std::string("unknown escape '\\") + escaped + "' in text");
        }
    }
    return Token{Kind::Text, text, 0, line};
}

}  // namespace vxrc
