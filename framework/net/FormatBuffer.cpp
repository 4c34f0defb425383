// FormatBuffer: appending by lines, the line walks, peeking and the clipboard copy.
#include "framework/net/FormatBuffer.h"

#include <algorithm>
#include <cstring>

#include "framework/bus/Utils.h"
#include "platform/display/clipboard.h"

namespace {
constexpr const char* kErrorCaption = "QORTAN Error";
}  // namespace

// The parameters share their names with the fields, so this->columns picks the clamped width and
// not the raw argument. That works because columns is declared before lineBuffer and is therefore
// initialised first. The extra byte is for the terminating zero HandOut writes.
FormatBuffer::FormatBuffer(int32_t columns, int32_t lineLimit)
    : SuperString(kDefaultSizeLimit),
      lineLimit(std::max(lineLimit, 1)),
      columns(std::clamp(columns, kMinColumns, Chunk::kCapacity)),
      readLine(first_),
      cursor(first_),
      lineBuffer(static_cast<size_t>(this->columns) + 1, '\0') {}

FormatBuffer::~FormatBuffer() = default;

void FormatBuffer::Clear() {
    SuperString::Clear();
    lineIndex = 0;
    // Both pointers may stand on chunks the base class has just given up, so they go back to the
    // first line.
    readLine = cursor = first_;
}

// Makes no check of its own: Append keeps a line below columns - 1 characters before an ordinary
// one is stored, and only a carriage return may come on top of that.
void FormatBuffer::Store(char c) {
    last_->data[last_->length++] = c;
    last_->data[last_->length] = '\0';
    ++length_;
}

void FormatBuffer::NewLine() {
    // Once the limit is reached lineIndex stays at lineLimit - 1 and dropped counts on instead.
    // With a limit of 3, starting the fourth line drops the first and leaves lineIndex 2 and
    // dropped 1, so LastLineNumber gives 3.
    if (++lineIndex >= lineLimit) {
        --lineIndex;
        ++dropped;
        readLine = cursor = nullptr;
        if (!first_->next) {
            // A buffer of one line starts that line again.
            length_ -= first_->length;
            first_->length = 0;
            first_->data[0] = '\0';
            first_->tag = lineIndex;
            readLine = cursor = first_;
            return;
        }
        DropFirstChunk();
        // The line they stood on may be the one dropped, so reading starts again at the oldest
        // line left.
        readLine = cursor = first_;
    }
    AddChunk();
    last_->tag = lineIndex;
}

bool FormatBuffer::Append(const char* text, int32_t n) {
    if (!text || n < 0) return true;
    if (n == 0) n = static_cast<int32_t>(std::strlen(text));
    for (int32_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (last_->length >= columns - 1 || c == '\r') {
            // A carriage return is stored even on a full line, so it does not wrap onto a line of
            // its own: at 81 columns, 80 characters and a return make one line of 81.
            if (c == '\r') {
                Store(c);
                NewLine();
                continue;
            }
            NewLine();
        }
        if (c != '\n') Store(c);
    }
    return true;
}

// Finds line n counted from the first one held, and moves the cursor there as a side effect. Past
// the end the answer is null but the cursor rests on the last line: with three lines, Walk(5) does
// that. A negative n leaves the cursor alone.
Chunk* FormatBuffer::Walk(int32_t n) {
    if (n < 0) return nullptr;
    cursor = first_;
    for (int32_t i = 0; i < n && cursor; ++i) cursor = cursor->next;
    if (!cursor) cursor = last_;
    Chunk* line = first_;
    for (int32_t i = 0; i < n && line; ++i) line = line->next;
    return line;
}

const char* FormatBuffer::HandOut(Chunk* line) {
    // NextLine goes on from the line handed out here, whichever method asked for it.
    readLine = line;
    const size_t n = std::min(static_cast<size_t>(line->length), lineBuffer.size() - 1);
    std::memcpy(lineBuffer.data(), line->data, n);
    lineBuffer[n] = '\0';
    return lineBuffer.data();
}

const char* FormatBuffer::GetLine(int32_t n) {
    Chunk* line = Walk(n);
    return line ? HandOut(line) : nullptr;
}

const char* FormatBuffer::NextLine() {
    // At the last line this answers null without moving, so a line appended later can still be
    // reached.
    return readLine && readLine->next ? HandOut(readLine->next) : nullptr;
}

const char* FormatBuffer::LastLine() {
    return last_ ? HandOut(last_) : nullptr;
}

const char* FormatBuffer::CursorLine() {
    if (!cursor) {
        lineBuffer[0] = '\0';
        return lineBuffer.data();
    }
    return HandOut(cursor);
}

int32_t FormatBuffer::LineTag(int32_t n) {
    Chunk* line = Walk(n);
    if (!line) return 0;
    readLine = line;
    return line->tag;
}

int32_t FormatBuffer::MoveCursor(int32_t n) {
    if (!cursor) cursor = first_;
    // At most one of the two loops runs, and each stops before stepping off the list, so the
    // cursor stays on a line.
    for (; n > 0 && cursor->next; --n) cursor = cursor->next;
    for (; n < 0 && cursor->previous; ++n) cursor = cursor->previous;
    return cursor->tag - dropped;
}

void FormatBuffer::DeleteLastChar() {
    if (last_->length > 0) last_->data[--last_->length] = '\0';
}

// Position counts stored characters across the lines: with lines of 5 and 4, position 6 is the
// second character of the second line. Returns added here count towards n. The cursor ends on the
// last line gathered from.
int32_t FormatBuffer::Gather(char* dest, int32_t position, int32_t n, bool returns) {
    if (!dest || n <= 0 || position < 0 || position >= length_) return 0;
    Chunk* line = first_;
    while (line && line->length <= position) {
        position -= line->length;
        // length_ can be more than the lines hold, since DeleteLastChar does not lower it, so
        // running out of lines also answers 0.
        if (!line->next) return 0;
        line = line->next;
    }
    std::string text(line->data + position, static_cast<size_t>(line->length - position));
    if (returns) text += '\r';
    cursor = line;
    while (static_cast<int32_t>(text.size()) < n && line->next) {
        line = line->next;
        cursor = line;
        text.append(line->data, static_cast<size_t>(line->length));
        if (returns) text += '\r';
    }
    const int32_t copied = std::min(static_cast<int32_t>(text.size()), n - 1);
    std::memcpy(dest, text.data(), static_cast<size_t>(copied));
    dest[copied] = '\0';
    return copied;
}

int32_t FormatBuffer::Peek(char* dest, int32_t position, int32_t n) {
    return Gather(dest, position, n, true);
}

int32_t FormatBuffer::PeekJoined(char* dest, int32_t position, int32_t n) {
    return Gather(dest, position, n, false);
}

int32_t FormatBuffer::ExtractUntil(std::string& dest, char delimiter) {
    const int32_t taken = SuperString::ExtractUntil(dest, delimiter);
    // Extraction takes text off the front, where the lines these pointers stood on may have gone.
    if (taken >= 0) readLine = cursor = first_;
    return taken;
}

bool FormatBuffer::CopyToClipboard(HWND window, int32_t firstLine, int32_t firstColumn, int32_t lastLine,
                                   int32_t count) {
    Chunk* line = Walk(firstLine);
    if (!line) return false;
    std::string text;
    const int32_t from = std::clamp(firstColumn, 0, line->length);
    text.append(line->data + from, static_cast<size_t>(line->length - from));
    int32_t number = firstLine + 1;
    line = line->next;
    for (; line && number < lastLine; ++number, line = line->next)
        text.append(line->data, static_cast<size_t>(line->length));
    if (line && count > 0) text.append(line->data, static_cast<size_t>(std::min(count, line->length)));

    // The clipboard wants a movable block, and the zeroed spare bytes supply the terminator
    // CF_TEXT needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 4);
    char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        AppMessageBox(kErrorCaption, "Out of memory--unable to transfer to clipboard", MB_ICONEXCLAMATION);
        return false;
    }
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
        GlobalFree(block);
        AppMessageBox(kErrorCaption, "Clipboard error--unable to transfer text", MB_ICONEXCLAMATION);
        return false;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    // After a successful SetClipboardData the system owns the block, so it is freed only on
    // failure.
    if (!taken) GlobalFree(block);
    return taken;
}
