// The character formats of the rich-edit control, kept character by character, and the formatted text
// laid out in wrapped lines and drawn run by run.
#include "platform/display/richtext.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/display/text.h"

namespace platform::controls {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kPixelsPerInch = 96;
// The smallest size drawn: 6 points, so that a size given in the wrong unit still shows.
constexpr LONG kSmallestHeight = 120;
// Tab stops stand every half inch.
constexpr int kTabTwips = 720;

int Pixels(LONG twips) {
    return MulDiv(twips, kPixelsPerInch, kTwipsPerInch);
}

struct Measure {
    HDC dc;
    FormattedText& formats;
    HFONT base;
    std::size_t current = SIZE_MAX;
    TEXTMETRIC metrics{};
    HGDIOBJ previous = nullptr;

    void Use(std::size_t format) {
        if (format == current) return;
        HGDIOBJ old = SelectObject(dc, formats.FontOf(format, base));
        if (previous == nullptr) previous = old;
        current = format;
        GetTextMetrics(dc, &metrics);
    }
    ~Measure() {
        if (previous != nullptr) SelectObject(dc, previous);
    }
    // The advance of the character at `i` that stands at x, in the current font; a tab runs to the next
    // stop of its paragraph, and past the last one to the next half inch.
    int Advance(const std::string& text, std::size_t i, int x) {
        char c = text[i];
        if (c == '\r' || c == '\n') return 0;
        if (c == '\t') {
            for (LONG stop : formats.TabStopsAt(i))
                if (Pixels(stop) > x) return Pixels(stop) - x;
            int step = Pixels(kTabTwips);
            return step - x % step;
        }
        SIZE size{};
        GetTextExtentPoint(dc, &c, 1, &size);
        return size.cx;
    }
};

// Walks a laid-out line from its start to the character at `until`, or to the first character whose
// middle lies right of `limit`, whichever comes first; answers where it stopped and, in `x`, how far
// from the line's start that is.
std::size_t Walk(HDC dc, const std::string& text, FormattedText& formats, HFONT base, const LaidLine& line,
                 std::size_t until, int limit, int* x) {
    Measure measure{dc, formats, base};
    *x = 0;
    std::size_t i = line.from;
    for (; i < std::min(line.to, until); ++i) {
        measure.Use(formats.FormatAt(i));
        int advance = measure.Advance(text, i, *x);
        if (*x + advance / 2 > limit) break;
        *x += advance;
    }
    return i;
}

// Lays out the lines from `line`, which starts a paragraph (its top set, the font last measured before it
// in use: an empty line is as tall as that font), to the end of the text, adding them to `lines`. At the
// start of each later paragraph `atParagraph` is asked with the line that starts there; when it answers
// true the walk ends, that line not added.
template <class AtParagraph>
void LayOutFrom(Measure& measure, const std::string& text, FormattedText& formats, int width, LaidLine line,
                std::vector<LaidLine>& lines, AtParagraph atParagraph) {
    int x = 0;
    std::size_t lastBreak = 0;  // after the last space of the line, 0 when there is none
    auto finish = [&](std::size_t to, std::size_t next) {
        line.to = to;
        if (line.height == 0) {
            line.height = measure.metrics.tmHeight;
            line.ascent = measure.metrics.tmAscent;
        }
        lines.push_back(line);
        line = LaidLine{next, next, line.top + line.height, 0, 0};
    };
    // The height and ascent of a line are those of its tallest format.
    auto grow = [&line, &measure]() {
        line.height = std::max<int>(line.height, measure.metrics.tmHeight);
        line.ascent = std::max<int>(line.ascent, measure.metrics.tmAscent);
    };
    for (std::size_t i = line.from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            std::size_t end = i > line.from && text[i - 1] == '\r' ? i - 1 : i;
            finish(end, i + 1);
            if (atParagraph(line)) return;
            x = 0;
            lastBreak = 0;
            continue;
        }
        measure.Use(formats.FormatAt(i));
        int advance = measure.Advance(text, i, x);
        if (x + advance > width && i > line.from && c != ' ' && c != '\r') {
            // Wrap after the last space when the line has one, else before this character.
            std::size_t cut = lastBreak > line.from ? lastBreak : i;
            // The line is as tall as what stays on it: the word that moves on takes its height along.
            if (cut < i) {
                line.height = line.ascent = 0;
                for (std::size_t j = line.from; j < cut; ++j) {
                    measure.Use(formats.FormatAt(j));
                    grow();
                }
            }
            finish(cut, cut);
            x = 0;
            lastBreak = 0;
            for (std::size_t j = cut; j < i; ++j) {
                measure.Use(formats.FormatAt(j));
                grow();
                x += measure.Advance(text, j, x);
            }
            measure.Use(formats.FormatAt(i));
            advance = measure.Advance(text, i, x);
        }
        grow();
        x += advance;
        if (c == ' ') lastBreak = i + 1;
    }
    if (!text.empty()) measure.Use(formats.FormatAt(text.size() - 1));
    finish(text.size(), text.size());
}

}  // namespace

void TextDamage::Replaced(std::size_t at, std::size_t removed, std::size_t added) {
    // What followed the earlier changes moves with this one; what this one took away or put in is changed.
    to = from == SIZE_MAX || to < at + removed ? at + added : to - removed + added;
    from = std::min(from, at);
    delta += static_cast<std::ptrdiff_t>(added) - static_cast<std::ptrdiff_t>(removed);
}

CharacterFormat Applied(CharacterFormat format, const CHARFORMAT& change) {
    if ((change.dwMask & CFM_BOLD) != 0) format.bold = (change.dwEffects & CFE_BOLD) != 0;
    if ((change.dwMask & CFM_COLOR) != 0) {
        format.autoColour = (change.dwEffects & CFE_AUTOCOLOR) != 0;
        format.colour = change.crTextColor;
    }
    if ((change.dwMask & CFM_SIZE) != 0) format.height = std::max<LONG>(0, change.yHeight);
    if ((change.dwMask & CFM_OFFSET) != 0) format.offset = change.yOffset;
    if ((change.dwMask & CFM_FACE) != 0)
        format.face.assign(change.szFaceName, strnlen(change.szFaceName, sizeof change.szFaceName));
    return format;
}

CHARFORMAT Described(const CharacterFormat& format) {
    CHARFORMAT described{};
    described.cbSize = sizeof described;
    described.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_OFFSET | CFM_FACE;
    described.dwEffects = (format.bold ? CFE_BOLD : 0) | (format.autoColour ? CFE_AUTOCOLOR : 0);
    described.yHeight = format.height;
    described.yOffset = format.offset;
    described.crTextColor = format.colour;
    std::size_t length = std::min(format.face.size(), sizeof described.szFaceName - 1);
    std::memcpy(described.szFaceName, format.face.data(), length);
    return described;
}

FormattedText::FormattedText() {
    table_.emplace_back();
    fonts_.push_back(nullptr);
    index_.emplace(table_.front(), 0);
}

std::size_t FormattedText::Hash::operator()(const CharacterFormat& format) const {
    std::size_t hash = std::hash<std::string>{}(format.face);
    for (std::size_t field :
         {static_cast<std::size_t>(format.bold), static_cast<std::size_t>(format.autoColour),
          static_cast<std::size_t>(format.colour), static_cast<std::size_t>(format.height),
          static_cast<std::size_t>(format.offset)})
        hash = hash * 31 + field;
    return hash;
}

FormattedText::~FormattedText() {
    for (HFONT font : fonts_)
        if (font != nullptr) DeleteObject(font);
}

std::size_t FormattedText::Intern(const CharacterFormat& format) {
    if (auto found = index_.find(format); found != index_.end()) return found->second;
    // A text of distinct formats beyond the index's range takes the last one.
    if (table_.size() > UINT16_MAX) return table_.size() - 1;
    table_.push_back(format);
    fonts_.push_back(nullptr);
    index_.emplace(format, table_.size() - 1);
    return table_.size() - 1;
}

void FormattedText::Replace(std::size_t at, std::size_t removed, std::size_t added, std::size_t caret) {
    at = std::min(at, of_.size());
    removed = std::min(removed, of_.size() - at);
    // Text put in place of a selection takes the format of its first character.
    std::size_t format = removed > 0 ? of_[at] : InsertionFormat(caret);
    of_.erase(of_.begin() + static_cast<std::ptrdiff_t>(at),
              of_.begin() + static_cast<std::ptrdiff_t>(at + removed));
    of_.insert(of_.begin() + static_cast<std::ptrdiff_t>(at), added, static_cast<uint16_t>(format));
    // New characters join the paragraph they are put in.
    uint16_t paragraph = paragraphOf_.empty() ? 0 : paragraphOf_[std::min(at, paragraphOf_.size() - 1)];
    paragraphOf_.erase(paragraphOf_.begin() + static_cast<std::ptrdiff_t>(at),
                       paragraphOf_.begin() + static_cast<std::ptrdiff_t>(at + removed));
    paragraphOf_.insert(paragraphOf_.begin() + static_cast<std::ptrdiff_t>(at), added, paragraph);
    insertionAt_ = SIZE_MAX;
    damage_.Replaced(at, removed, added);
}

void FormattedText::SetTabStops(const std::string& text, std::size_t from, std::size_t to,
                                const std::vector<LONG>& stops) {
    auto found = std::find(tabTable_.begin(), tabTable_.end(), stops);
    std::size_t index = static_cast<std::size_t>(found - tabTable_.begin());
    if (found == tabTable_.end()) {
        if (tabTable_.size() > UINT16_MAX) return;
        tabTable_.push_back(stops);
    }
    to = std::min(to, paragraphOf_.size());
    from = std::min(from, to);
    // Out to the paragraphs' ends: back after the line break before, on through the break after.
    while (from > 0 && text[from - 1] != '\n') --from;
    while (to < paragraphOf_.size() && (to == 0 || text[to - 1] != '\n')) ++to;
    for (std::size_t i = from; i < to; ++i) paragraphOf_[i] = static_cast<uint16_t>(index);
    damage_.whole = true;
}

void FormattedText::Reset(std::size_t length) {
    of_.assign(length, static_cast<uint16_t>(default_));
    paragraphOf_.assign(length, 0);
    insertionAt_ = SIZE_MAX;
    damage_.whole = true;
}

std::size_t FormattedText::InsertionFormat(std::size_t caret) const {
    if (caret == insertionAt_) return insertion_;
    if (of_.empty()) return default_;
    return caret > 0 ? of_[std::min(caret, of_.size()) - 1] : of_.front();
}

void FormattedText::Apply(std::size_t from, std::size_t to, const CHARFORMAT& change) {
    to = std::min(to, of_.size());
    for (std::size_t i = from; i < to; ++i)
        of_[i] = static_cast<uint16_t>(Intern(Applied(table_[of_[i]], change)));
    if (from < to) damage_.Replaced(from, to - from, to - from);
}

void FormattedText::Set(std::size_t from, std::size_t to, std::size_t format) {
    to = std::min(to, of_.size());
    for (std::size_t i = from; i < to; ++i) of_[i] = static_cast<uint16_t>(format);
    if (from < to) damage_.Replaced(from, to - from, to - from);
}

void FormattedText::ApplyToDefault(const CHARFORMAT& change) {
    default_ = Intern(Applied(table_[default_], change));
}

HFONT FormattedText::FontOf(std::size_t format, HFONT base) {
    const CharacterFormat& f = table_[format];
    if (f.face.empty() && f.height == 0 && !f.bold) return base;
    if (fonts_[format] == nullptr) {
        TEXTMETRIC baseMetrics{};
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, base);
        GetTextMetrics(dc, &baseMetrics);
        SelectObject(dc, previous);
        DeleteDC(dc);
        // A size in twips is the em; without one the control font's cell height stays.
        int height = f.height > 0 ? -Pixels(std::max(f.height, kSmallestHeight)) : baseMetrics.tmHeight;
        const char* face = f.face.empty() ? "MS Sans Serif" : f.face.c_str();
        fonts_[format] =
            CreateFont(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    }
    return fonts_[format] != nullptr ? fonts_[format] : base;
}

std::vector<LaidLine> LayOut(HDC dc, const std::string& text, FormattedText& formats, HFONT base, int width) {
    Measure measure{dc, formats, base};
    measure.Use(formats.InsertionFormat(0));
    std::vector<LaidLine> lines;
    LayOutFrom(measure, text, formats, width, LaidLine{}, lines, [](const LaidLine&) { return false; });
    return lines;
}

const std::vector<LaidLine>& LineLayout::Lines(HDC dc, const std::string& text, FormattedText& formats,
                                               HFONT base, int width) {
    TextDamage damage = formats.TakeDamage();
    const std::size_t firstFormat = formats.InsertionFormat(0);
    auto whole = [&]() -> const std::vector<LaidLine>& {
        lines_ = LayOut(dc, text, formats, base, width);
        valid_ = true;
        base_ = base;
        width_ = width;
        firstFormat_ = firstFormat;
        return lines_;
    };
    if (!valid_ || damage.whole || base != base_ || width != width_) return whole();
    // An empty first line is as tall as the format typing at the start takes.
    if (firstFormat != firstFormat_) damage.Replaced(0, 0, 0);
    if (damage.from == SIZE_MAX) return lines_;
    firstFormat_ = firstFormat;
    // The paragraph of the first change is laid out afresh from its start, which the lines before it keep.
    std::size_t from = std::min(damage.from, text.size());
    while (from > 0 && text[from - 1] != '\n') --from;
    auto byStart = [](const LaidLine& line, std::size_t at) { return line.from < at; };
    auto start = std::lower_bound(lines_.begin(), lines_.end(), from, byStart);
    if (start == lines_.end() || start->from != from) return whole();
    const auto kept = static_cast<std::size_t>(start - lines_.begin());
    Measure measure{dc, formats, base};
    std::size_t measured = from;  // after the last character measured before the paragraph
    while (measured > 0 && text[measured - 1] == '\n') --measured;
    measure.Use(measured > 0 ? formats.FormatAt(measured - 1) : firstFormat);
    // From a paragraph past the changes on, a line laid out before that holds a character stays as it
    // was, moved.
    std::vector<LaidLine> fresh;
    std::size_t resumed = lines_.size();
    int shift = 0;
    LayOutFrom(measure, text, formats, width, LaidLine{from, from, start->top, 0, 0}, fresh,
               [&](const LaidLine& next) {
                   if (next.from <= damage.to) return false;
                   const auto before =
                       static_cast<std::size_t>(static_cast<std::ptrdiff_t>(next.from) - damage.delta);
                   auto old = std::lower_bound(lines_.begin() + static_cast<std::ptrdiff_t>(kept),
                                               lines_.end(), before, byStart);
                   if (old == lines_.end() || old->from != before || old->from >= old->to) return false;
                   resumed = static_cast<std::size_t>(old - lines_.begin());
                   shift = next.top - old->top;
                   return true;
               });
    for (std::size_t n = resumed; n < lines_.size(); ++n) {
        LaidLine& line = lines_[n];
        line.from = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line.from) + damage.delta);
        line.to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line.to) + damage.delta);
        line.top += shift;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(kept),
                 lines_.begin() + static_cast<std::ptrdiff_t>(resumed));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(kept), fresh.begin(), fresh.end());
    return lines_;
}

int OffsetInLine(HDC dc, const std::string& text, FormattedText& formats, HFONT base, const LaidLine& line,
                 std::size_t at) {
    int x = 0;
    Walk(dc, text, formats, base, line, at, INT_MAX, &x);
    return x;
}

std::size_t PositionInLine(HDC dc, const std::string& text, FormattedText& formats, HFONT base,
                           const LaidLine& line, int x) {
    int reached = 0;
    return Walk(dc, text, formats, base, line, line.to, x, &reached);
}

void DrawFormatted(HDC dc, int x, int y, const std::string& text, FormattedText& formats, HFONT base,
                   const std::vector<LaidLine>& lines, std::size_t firstLine, std::size_t selectionFrom,
                   std::size_t selectionTo) {
    if (firstLine >= lines.size()) return;
    Measure measure{dc, formats, base};
    int shift = lines[firstLine].top;
    // Text of the automatic colour takes the colour the device context was given.
    COLORREF automatic = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t n = firstLine; n < lines.size(); ++n) {
        const LaidLine& line = lines[n];
        int top = y + line.top - shift;
        int at = 0;
        for (std::size_t i = line.from; i < line.to;) {
            // A run: one format, one side of the selection, no tab.
            std::size_t format = formats.FormatAt(i);
            bool selected = i >= selectionFrom && i < selectionTo;
            measure.Use(format);
            if (text[i] == '\t' || text[i] == '\r') {
                at += measure.Advance(text, i, at);
                ++i;
                continue;
            }
            std::size_t end = i;
            int width = 0;
            while (end < line.to && formats.FormatAt(end) == format && text[end] != '\t' &&
                   text[end] != '\r' && (end >= selectionFrom && end < selectionTo) == selected) {
                width += measure.Advance(text, end, at + width);
                ++end;
            }
            const CharacterFormat& f = formats.Format(format);
            int baseline = top + line.ascent - Pixels(f.offset);
            int glyphTop = baseline - measure.metrics.tmAscent;
            COLORREF colour = f.autoColour ? automatic : f.colour;
            if (selected) {
                RECT box{x + at, top, x + at + width, top + line.height};
                FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            SetTextColor(dc, colour);
            TextOut(dc, x + at, glyphTop, text.c_str() + i, static_cast<int>(end - i));
            at += width;
            i = end;
        }
    }
}

}  // namespace platform::controls
