// The character formats of the rich-edit control: the format of every character of its text, the format
// that typing at the caret takes, the tab stops of each paragraph, and the text laid out in lines
// (wrapped at the control's width) and drawn run by run in each format's font and colour.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/display/controls.h"
#include "platform/display/gdi.h"

namespace platform::controls {

// One character format. A format without a face is drawn in the control's own font.
struct CharacterFormat {
    bool bold = false;
    bool autoColour = true;  // the window text colour, whatever crTextColor holds
    COLORREF colour = 0;
    LONG height = 0;  // in twips; 0 with no face: the control's font
    LONG offset = 0;  // in twips above the baseline
    std::string face;

    bool operator==(const CharacterFormat&) const = default;
};

// The changes of a CHARFORMAT to a format: only the fields its mask names.
CharacterFormat Applied(CharacterFormat format, const CHARFORMAT& change);
// A format as a CHARFORMAT with every field this control keeps named in the mask.
CHARFORMAT Described(const CharacterFormat& format);

// What changed in a text since its lines were last laid out: before `from` nothing; from `to` on the text
// is what stood `delta` characters earlier before (formats included). `whole` when everything must be laid
// out again. Nothing changed while `from` is SIZE_MAX.
struct TextDamage {
    std::size_t from = SIZE_MAX;
    std::size_t to = 0;
    std::ptrdiff_t delta = 0;
    bool whole = false;

    // `removed` characters at `at` gave way to `added` ones (a change of format: as many as were there).
    void Replaced(std::size_t at, std::size_t removed, std::size_t added);
};

// The formats of a text, kept beside it character by character.
class FormattedText {
  public:
    FormattedText();
    ~FormattedText();
    FormattedText(const FormattedText&) = delete;
    FormattedText& operator=(const FormattedText&) = delete;

    // Keeps step with the text: `removed` characters at `at` gave way to `added` ones, which take the
    // format typing there takes (see InsertionFormat).
    void Replace(std::size_t at, std::size_t removed, std::size_t added, std::size_t caret);
    // Every character back to the default format, for a text set whole.
    void Reset(std::size_t length);

    // The format typed text takes at `caret`: the one set there by SetInsertion while the caret has not
    // moved, else that of the character before it (the first one's at the start, the default in an
    // empty text).
    std::size_t InsertionFormat(std::size_t caret) const;
    void SetInsertion(std::size_t caret, std::size_t format) {
        insertion_ = format;
        insertionAt_ = caret;
    }
    // A caret that leaves the place of the format set for typing forgets it.
    void CaretMoved(std::size_t caret) {
        if (caret != insertionAt_) insertionAt_ = SIZE_MAX;
    }
    // Applies a change to the characters from..to.
    void Apply(std::size_t from, std::size_t to, const CHARFORMAT& change);
    // Gives the characters from..to the format `format` (an index from Intern).
    void Set(std::size_t from, std::size_t to, std::size_t format);
    // Gives every paragraph of `text` that the characters from..to touch these tab stops (twips).
    void SetTabStops(const std::string& text, std::size_t from, std::size_t to,
                     const std::vector<LONG>& stops);
    // The tab stops of the paragraph that holds the character at `position`, in twips.
    const std::vector<LONG>& TabStopsAt(std::size_t position) const {
        return tabTable_[paragraphOf_[position]];
    }
    void ApplyToDefault(const CHARFORMAT& change);

    std::size_t Intern(const CharacterFormat& format);
    const CharacterFormat& Format(std::size_t index) const { return table_[index]; }
    std::size_t FormatAt(std::size_t position) const { return of_[position]; }
    std::size_t Default() const { return default_; }

    // The font of a format, made once and kept; `base` is the control's font.
    HFONT FontOf(std::size_t format, HFONT base);

    // What changed since the last call, which starts the record afresh.
    TextDamage TakeDamage() { return std::exchange(damage_, TextDamage{}); }

  private:
    struct Hash {
        std::size_t operator()(const CharacterFormat& format) const;
    };

    std::vector<CharacterFormat> table_;
    std::unordered_map<CharacterFormat, std::size_t, Hash> index_;  // each format's place in table_
    std::vector<HFONT> fonts_;
    std::vector<uint16_t> of_;
    std::vector<std::vector<LONG>> tabTable_{{}};
    std::vector<uint16_t> paragraphOf_;  // each character's index into tabTable_
    std::size_t default_ = 0;
    std::size_t insertion_ = 0;
    std::size_t insertionAt_ = SIZE_MAX;
    TextDamage damage_;
};

// A rich-text document as read: its text, and the formats of its runs, each from its first character
// on to the next run's.
struct RichText {
    std::string text;
    std::vector<std::pair<std::size_t, CharacterFormat>> runs;
    std::string error;  // what is wrong with a damaged document, read up to the fault; else empty
};

// Reads a rich-text document, its characters starting in `base`: \b and \b0 (bold), \cf (a colour of
// its \colortbl; 0 or one the table lacks is the window text colour), \fs (the size in half points),
// \plain (back to `base`); a group's format ends with it. \par and \line break the line, \tab is a
// tab, \~ a space, \'hh that byte, \\ \{ \} those characters. Other destinations (the font table,
// \* groups, ...) are skipped whole, \bin data with them, and other control words do nothing. The
// document ends where its outermost group closes.
RichText ReadRichText(const std::string& rtf, const CharacterFormat& base);

// A line as laid out: the characters from..to (the line break not included), its top and height.
struct LaidLine {
    std::size_t from = 0;
    std::size_t to = 0;
    int top = 0;
    int height = 0;
    int ascent = 0;
};

// Lays the text out in lines no wider than `width` (words wrap; a word too long for a line is cut), in
// the formats' fonts.
std::vector<LaidLine> LayOut(HDC dc, const std::string& text, FormattedText& formats, HFONT base, int width);

// The lines of a formatted text kept from one layout to the next, the same lines LayOut gives: the
// paragraphs the text's changes since touched are laid out again, those after them only move.
class LineLayout {
  public:
    const std::vector<LaidLine>& Lines(HDC dc, const std::string& text, FormattedText& formats, HFONT base,
                                       int width);

  private:
    std::vector<LaidLine> lines_;
    bool valid_ = false;
    HFONT base_ = nullptr;
    int width_ = 0;
    std::size_t firstFormat_ = 0;  // the format an empty first line takes its height from
};

// The distance from the start of a laid-out line to the place before its character at `at`.
int OffsetInLine(HDC dc, const std::string& text, FormattedText& formats, HFONT base, const LaidLine& line,
                 std::size_t at);
// The place in a laid-out line nearest to `x` pixels from its start: before the first character whose
// middle lies right of it, else the line's end.
std::size_t PositionInLine(HDC dc, const std::string& text, FormattedText& formats, HFONT base,
                           const LaidLine& line, int x);

// Draws the laid-out lines from `firstLine` on at (x, y), the selection from..to highlighted.
void DrawFormatted(HDC dc, int x, int y, const std::string& text, FormattedText& formats, HFONT base,
                   const std::vector<LaidLine>& lines, std::size_t firstLine, std::size_t selectionFrom,
                   std::size_t selectionTo);

}  // namespace platform::controls
