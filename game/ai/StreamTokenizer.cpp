// StreamTokenizer: the character class table, reading characters from the source file, and the scanner
// of words, numbers, strings and marks.
#include "game/ai/StreamTokenizer.h"

#include <algorithm>
#include <cstdarg>

#include "platform/core/files.h"

// Classes overlap, so callers test bits, not equality: '7' gets CHAR_WORD | CHAR_DIGIT (192) and
// '"' gets CHAR_QUOTE | CHAR_PUNCT (48). A character outside the ranges, such as the backtick
// (96), gets 0, which NextToken reports as an unknown token.
uint32_t StreamTokenizer::DefaultClass(int32_t character) {
    const int32_t c = character & 0xFF;
    uint32_t mask = 0;
    // Takes in the line ends and the zero character too, so ReadRun needs no separate test for
    // them to end a word or number.
    if (c <= 32) mask |= CHAR_BLANK;
    if (c == 10 || c == 13 || c == 12) mask |= CHAR_NEWLINE;
    if (c == 0) mask |= CHAR_END;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
        mask |= CHAR_WORD;
    if (c >= '0' && c <= '9') mask |= CHAR_DIGIT;
    if (c == '"') mask |= CHAR_QUOTE;
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || (c >= 123 && c <= 126))
        mask |= CHAR_PUNCT;
    return mask;
}

StreamTokenizer::StreamTokenizer() {
    for (int32_t c = 0; c < 256; ++c) classTable[c] = DefaultClass(c);
}

StreamTokenizer::~StreamTokenizer() {
    Close();
}

int32_t StreamTokenizer::Open(const std::string& path) {
    // The member holds one stream, so the earlier file is closed even when the new one then fails
    // to open.
    Close();
    stream = std::fopen(platform::MapPath(path).c_str(), "rb");
    return stream != nullptr ? 1 : 0;
}

void StreamTokenizer::Close() {
    if (stream == nullptr) return;
    std::fclose(stream);
    stream = nullptr;
}

// Overwrites the stream pointer without closing it, so a file opened since the state was saved
// must be closed first. The class table and the current token stay as they are.
void StreamTokenizer::RestoreStream(const StreamState& state) {
    stream = state.stream;
    line = state.line;
    pushedBack = state.pushedBack;
    pushedBackClass = state.pushedBackClass;
}

void StreamTokenizer::SetCharClass(int32_t character, uint32_t bits) {
    // Bits are only added: a letter given CHAR_PUNCT keeps CHAR_WORD, and the order of tests in
    // NextToken decides between them.
    classTable[character & 0xFF] |= bits;
}

void StreamTokenizer::SetCharClassRange(int32_t first, int32_t last, uint32_t bits) {
    for (int32_t c = first; c <= last; ++c) SetCharClass(c, bits);
}

void StreamTokenizer::ResetCharClass(int32_t character) {
    const int32_t c = character & 0xFF;
    // Without CHAR_PUNCT a double quote no longer ends a word or number: ReadRun then rejects abc"
    // as illegal.
    classTable[c] = c == '"' ? CHAR_QUOTE : DefaultClass(c);
}

void StreamTokenizer::ResetCharClasses(int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) ResetCharClass(c);
}

void StreamTokenizer::FormatError(const char* format, ...) {
    char message[kMaxTokenLength + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    // The buffer holds what fits of a longer text.
    const std::string text = "Scanner Error at " + std::to_string(line) + ": " + message;
    text.copy(token, sizeof token - 1);
    // std::string::copy writes no terminator, so it is placed after the last character copied, at
    // index 255 at most.
    token[std::min(text.size(), sizeof token - 1)] = 0;
    tokenClass = 0;
}

char StreamTokenizer::ReadChar() {
    const int c = getc_unlocked(stream);
    if (c == EOF) return 0;
    if (c == '\r') {
        const int next = getc_unlocked(stream);
        if (next == '\n') return '\n';
        // A lone carriage return is kept and still counts as a line end through its own class.
        if (next != EOF) std::ungetc(next, stream);
    }
    return static_cast<char>(c);
}

// The tests run from the most specific class to the least, since one character may carry several:
// a digit is also a word character, and a comment mark may also be punctuation.
uint32_t StreamTokenizer::NextToken() {
    tokenClass = 0;
    if (stream == nullptr) {
        FormatError("Stream is not open");
        return 0;
    }
    for (;;) {
        char c;
        uint32_t mask;
        // A class of 0 means nothing is pushed back. This works because ReadRun and the comment
        // loop push back only characters with a nonzero class.
        if (pushedBackClass != 0) {
            c = pushedBack;
            mask = pushedBackClass;
            pushedBackClass = 0;
        } else {
            c = ReadChar();
            mask = CharClass(c);
        }
        token[0] = c;
        token[1] = 0;
        tokenClass = mask;
        if (mask & CHAR_END) return mask;
        if (mask & CHAR_NEWLINE) {
            ++line;
            continue;
        }
        if (mask & CHAR_BLANK) continue;
        if (mask & CHAR_COMMENT) {
            do {
                c = ReadChar();
                mask = CharClass(c);
            } while ((mask & (CHAR_END | CHAR_NEWLINE)) == 0);
            // The line end goes back to be counted by the newline branch, and an end of source to
            // be returned as a token.
            pushedBack = c;
            pushedBackClass = mask;
            continue;
        }
        if (mask & CHAR_QUOTE) return ReadString();
        if (mask & CHAR_PUNCT) return mask;
        if (mask & CHAR_DIGIT) return ReadRun(CHAR_DIGIT, "Number contains illegal '%c'");
        if (mask & CHAR_WORD) return ReadRun(CHAR_WORD, "Alpha contains illegal char '%c'");
        FormatError("Unknown token starts with '%c'", c);
        return 0;
    }
}

// The first character is already in the buffer, so the count starts at 1. With CHAR_DIGIT, "12+"
// gives "12" and pushes back the plus, while "12a" is an error.
uint32_t StreamTokenizer::ReadRun(uint32_t continuing, const char* illegal) {
    const uint32_t first = tokenClass;
    for (int32_t length = 1;; ++length) {
        const char c = ReadChar();
        const uint32_t mask = CharClass(c);
        if ((mask & continuing) == 0) {
            if ((mask & (CHAR_BLANK | CHAR_PUNCT)) == 0) {
                FormatError(illegal, c);
                return 0;
            }
            pushedBack = c;
            pushedBackClass = mask;
            token[length] = 0;
            return first;
        }
        // Index 255 is reserved for the terminator, so a 256th character fails.
        if (length == kMaxTokenLength) {
            FormatError("Token exceeds 255 characters");
            return 0;
        }
        token[length] = c;
    }
}

uint32_t StreamTokenizer::ReadString() {
    const uint32_t first = tokenClass;
    // Counting from 0 overwrites the opening quote, so the token holds only the text between the
    // quotes. The last pass, at 255, succeeds only if it reads the closing quote.
    for (int32_t length = 0; length <= kMaxTokenLength; ++length) {
        const char c = ReadChar();
        const uint32_t mask = CharClass(c);
        if (mask & CHAR_END) {
            FormatError("Unmatched quotation");
            return 0;
        }
        if (mask & CHAR_QUOTE) {
            token[length] = 0;
            return first;
        }
        token[length] = c;
    }
    FormatError("Token exceeds 255 characters");
    return 0;
}
