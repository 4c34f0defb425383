// StreamTokenizer: reads a script source file one character at a time and hands out one token at a time,
// each kind of token chosen by the character class of its first character.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Character classes, bits of a class mask.
enum : uint32_t {
    CHAR_END = 1,      // end of the source
    CHAR_NEWLINE = 2,  // ends a line; counted
    CHAR_BLANK = 4,    // separates tokens
    CHAR_COMMENT = 8,  // starts a comment running to the end of the line
    CHAR_QUOTE = 16,   // opens and closes a string
    CHAR_PUNCT = 32,   // a one-character token
    CHAR_DIGIT = 64,   // starts and continues a number
    CHAR_WORD = 128,   // starts and continues a word
};

class StreamTokenizer {
  public:
    // The longest word, number or string a token holds.
    static constexpr int kMaxTokenLength = 255;

    StreamTokenizer();
    virtual ~StreamTokenizer();
    StreamTokenizer(const StreamTokenizer&) = delete;
    StreamTokenizer& operator=(const StreamTokenizer&) = delete;

    // Opens a file for reading as text: a carriage return followed by a line feed reads as one line feed.
    // 1 when it opened, else 0. Neither the line count nor the pushed-back character is reset.
    int32_t Open(const std::string& path);
    void Close();

    // Reads the next token into the token buffer and answers the class mask of its first character (also
    // kept as the token class); 0 on a scanner error, with "Scanner Error at <line>: <message>" in the
    // buffer.
    uint32_t NextToken();

    // Adds class bits to one character, or to each character from first to last inclusive.
    void SetCharClass(int32_t character, uint32_t bits);
    void SetCharClassRange(int32_t first, int32_t last, uint32_t bits);
    // Gives characters back their default masks, except that the double quote gets CHAR_QUOTE alone.
    void ResetCharClass(int32_t character);
    void ResetCharClasses(int32_t first, int32_t last);

    // Writes "Scanner Error at <line>: <message>" into the token buffer and clears the token class.
    void FormatError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* Token() const { return token; }
    uint32_t TokenClass() const { return tokenClass; }
    int32_t Line() const { return line; }
    uint32_t CharClass(int32_t character) const { return classTable[static_cast<uint8_t>(character)]; }

  protected:
    // What Open and Close change, kept aside while another file is read.
    struct StreamState {
        std::FILE* stream;
        int32_t line;
        char pushedBack;
        uint32_t pushedBackClass;
    };
    StreamState SaveStream() const { return {stream, line, pushedBack, pushedBackClass}; }
    void RestoreStream(const StreamState& state);

    uint32_t classTable[256];
    char pushedBack = 0;
    std::FILE* stream = nullptr;
    int32_t line = 1;
    char token[kMaxTokenLength + 1] = {};
    uint32_t tokenClass = 0;
    uint32_t pushedBackClass = 0;

  private:
    static uint32_t DefaultClass(int32_t character);
    char ReadChar();
    // Reads the rest of a word or number into the buffer while characters carry `continuing`.
    uint32_t ReadRun(uint32_t continuing, const char* illegal);
    uint32_t ReadString();
};
