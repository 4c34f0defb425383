// FormatBuffer: a terminal's text held as lines: appended text is broken at each carriage return and at the
// line width, the oldest lines are dropped past the line limit, and lines are read back by number, by
// walking a cursor, from a character position, or copied to the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "platform/core/win32.h"

class FormatBuffer : public SuperString {
  public:
    // A line is one chunk: at most Chunk::kCapacity - 1 characters and its carriage return. Widths outside
    // kMinColumns .. Chunk::kCapacity, and line limits below 1, are held to those bounds.
    static constexpr int32_t kMinColumns = 2;
    static constexpr int32_t kDefaultColumns = 81;
    static constexpr int32_t kDefaultLineLimit = 2048;

    explicit FormatBuffer(int32_t columns = kDefaultColumns, int32_t lineLimit = kDefaultLineLimit);
    ~FormatBuffer() override;

    // Appends the text (n = 0: up to its terminating zero); line feeds are dropped. Always true.
    bool Append(const char* text, int32_t n) override;
    // The text from character `position` with a carriage return after each line; see PeekJoined.
    int32_t Peek(char* dest, int32_t position, int32_t n) override;
    // The same without the carriage returns between lines: at most n - 1 characters and a zero into dest;
    // nothing, and dest as it was, when position is not below the character count. Answers the count copied.
    virtual int32_t PeekJoined(char* dest, int32_t position, int32_t n);
    // One empty line; the count of dropped lines stays.
    void Clear() override;
    // The text before the first `delimiter`, taken off the front of the lines.
    int32_t ExtractUntil(std::string& dest, char delimiter) override;

    // The number of the newest line counted from the first line ever written.
    int32_t LastLineNumber() const { return lineIndex + dropped; }
    // Lines handed out by number (0: the first held), by walking, the last, or the cursor's; null when there
    // is no such line. The text stays valid until the next line is handed out.
    const char* GetLine(int32_t n);
    const char* NextLine();
    const char* LastLine();
    const char* CursorLine();
    // The tag of line n (the line count when it was started); 0 when there is no such line.
    int32_t LineTag(int32_t n);
    // Moves the cursor n lines, stopping at the first or last; answers its line's tag less the dropped lines.
    int32_t MoveCursor(int32_t n);
    // A backspace on the last line; the character count stays.
    void DeleteLastChar();
    // Copies from `firstColumn` of line `firstLine` up to and including the lines before `lastLine`, and the
    // first `count` characters of the line after those, to the clipboard as text; false (with a message box
    // over `window`) when it could not.
    bool CopyToClipboard(HWND window, int32_t firstLine, int32_t firstColumn, int32_t lastLine,
                         int32_t count);

    int32_t Columns() const { return columns; }
    int32_t LineLimit() const { return lineLimit; }
    int32_t Dropped() const { return dropped; }

  private:
    void NewLine();
    void Store(char c);
    Chunk* Walk(int32_t n);
    const char* HandOut(Chunk* line);
    int32_t Gather(char* dest, int32_t position, int32_t n, bool returns);

    int32_t lineIndex = 0;
    int32_t lineLimit;
    int32_t columns;
    Chunk* readLine;
    Chunk* cursor;
    int32_t dropped = 0;
    std::vector<char> lineBuffer;
};
