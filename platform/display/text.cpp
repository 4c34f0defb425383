// Fonts rendered from scalable font files, their metrics, and text drawn and formatted on device
// contexts.
#include "platform/display/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/detail.h"
#include "platform/display/gdidetail.h"

namespace platform::gdi {

namespace {

// Opens scalable font files through FreeType, keeps each character as a one-bit picture once it is
// first asked for, and measures and draws text with them. MakeFont fixes the size and computes the
// metrics that later calls copy or lay lines out by. Drawing has two ways in, TextAt for a single
// run and DrawText for formatted lines; both build a Run with an advance for each character and
// let DrawRun put the ink into the device context's view. Measuring and drawing take advances from
// the same glyph cache, so they agree. Calls that need a font go through SelectedFont and fail
// when it finds none usable.
struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    std::vector<BYTE> ink;  // width x rows, 1 where the glyph is drawn
};

// Started once, at the first call; a failed start is kept as a null pointer and not tried again.
// The library closes when the last share of it is dropped.
std::shared_ptr<FT_LibraryRec_> Library() {
    static std::shared_ptr<FT_LibraryRec_> library = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) return std::shared_ptr<FT_LibraryRec_>();
        return std::shared_ptr<FT_LibraryRec_>(raw, FT_Done_FreeType);
    }();
    return library;
}

std::string FileFor(const LOGFONT& font) {
    std::string face =
        platform::detail::Lower(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
    // Only normal and bold files are chosen between, and 600 is the border: a "courier" face at
    // weight 700 gets the bold monospaced file. A face that no test below knows falls back to the
    // sans family.
    bool bold = font.lfWeight >= 600;
    std::string family = "DejaVuSans";
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || face.starts_with("courier") || face == "fixedsys" ||
        face == "terminal")
        family = "DejaVuSansMono";
    else if (face.starts_with("times") || face == "serif")
        family = "DejaVuSerif";
    return std::string(VX_FONT_DIR) + "/" + family + (bold ? "-Bold" : "") + ".ttf";
}

}  // namespace

struct Font : Object {
    LOGFONT logical{};
    // Each font holds a share, because FreeType must still be running when the face is closed. The
    // destructor's body runs before members are released, so the order holds even for the last
    // font at exit.
    std::shared_ptr<FT_LibraryRec_> library;
    FT_Face face = nullptr;
    TEXTMETRIC metrics{};
    // One slot for each byte value. An empty slot has not been asked for yet; a filled one with
    // zero sizes is a character without a picture.
    std::array<std::optional<Glyph>, 256> glyphs;

    ~Font() override {
        if (face != nullptr) FT_Done_Face(face);
    }

    const Glyph& GlyphOf(BYTE c) {
        std::optional<Glyph>& slot = glyphs[c];
        if (slot) return *slot;
        // Filled before the load, so a control character or a failed load is remembered as a blank
        // of no width and not tried again.
        slot.emplace();
        // Control characters take no room.
        if (c < 0x20 ||
            FT_Load_Char(face, platform::PageCharacter(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return *slot;
        // FreeType reuses this slot at the next load, so all that is needed is copied out.
        FT_GlyphSlot g = face->glyph;
        // The advance comes in 64ths of a pixel, and adding 32 rounds it to the nearest: 480 is
        // 7.5 pixels, and 512 >> 6 gives 8.
        slot->advance = static_cast<int>((g->advance.x + 32) >> 6);
        slot->left = g->bitmap_left;
        slot->top = g->bitmap_top;
        slot->width = static_cast<int>(g->bitmap.width);
        slot->rows = static_cast<int>(g->bitmap.rows);
        slot->ink.resize(static_cast<std::size_t>(slot->width * slot->rows));
        // The bitmap packs eight pixels to a byte, leftmost in the highest bit, and its rows are
        // `pitch` bytes apart: column 10 is in byte 1, shifted down by 5. The ink is unpacked to a
        // byte a pixel so that drawing needs no bit work.
        for (int y = 0; y < slot->rows; ++y)
            for (int x = 0; x < slot->width; ++x)
                slot->ink[static_cast<std::size_t>(y * slot->width + x)] =
                    (g->bitmap.buffer[y * g->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
        return *slot;
    }
};

namespace {

// A font from its description, or null when its file cannot be read.
std::unique_ptr<Font> MakeFont(const LOGFONT& logical) {
    auto font = std::make_unique<Font>();
    font->type = OBJ_FONT;
    font->logical = logical;
    font->library = Library();
    if (!font->library || FT_New_Face(font->library.get(), FileFor(logical).c_str(), 0, &font->face) != 0) {
        font->face = nullptr;
        return nullptr;
    }
    FT_Face face = font->face;
    double units = face->units_per_EM;
    // Font units, used when the file has no OS/2 table. FreeType gives the descender as a negative
    // number below the baseline, so it is turned positive to match usWinDescent.
    double ascender = face->ascender, descender = -face->descender, average = units / 2;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
        average = os2->xAvgCharWidth;
    }
    // A height of 0 asks for the default cell of 16 pixels; the clamp bounds the size of the glyph
    // pictures.
    LONG height = logical.lfHeight == 0 ? 16 : std::clamp<LONG>(logical.lfHeight, -1024, 1024);
    // A cell height is the ascent and descent together; a negative height is the em itself.
    double em = height < 0 ? -static_cast<double>(height) : height * units / (ascender + descender);
    // With 2048 units to the em and 2400 for ascent and descent together, a cell of 16 gives
    // 13.65, so an em of 14 pixels.
    int pixels = std::clamp(static_cast<int>(std::lround(em)), 1, 1024);
    // Returning here drops the font, whose destructor closes the face.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    TEXTMETRIC& m = font->metrics;
    // For a positive height the descent takes what the ascent leaves, so that rounding the two
    // apart cannot change the cell asked for: an ascent of 1900 units at 14 pixels is 13, which
    // leaves 3 of 16. For a negative height both are rounded from the font's units.
    m.tmAscent = std::lround(ascender * pixels / units);
    m.tmDescent =
        height > 0 ? std::max<LONG>(0, height - m.tmAscent) : std::lround(descender * pixels / units);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - pixels);
    m.tmAveCharWidth = std::max<LONG>(1, std::lround(average * pixels / units));
    m.tmMaxCharWidth = std::lround(face->max_advance_width * pixels / units);
    m.tmWeight = logical.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
    m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = logical.lfItalic;
    m.tmUnderlined = logical.lfUnderline;
    m.tmStruckOut = logical.lfStrikeOut;
    m.tmPitchAndFamily = logical.lfPitchAndFamily;
    m.tmCharSet = logical.lfCharSet;
    return font;
}

LOGFONT Describe(LONG height, LONG weight, const char* face) {
    LOGFONT logical{};
    logical.lfHeight = height;
    logical.lfWeight = weight;
    // One byte less than the array is copied over zeroed memory, so the name ends in a zero even
    // when it is cut.
    std::strncpy(logical.lfFaceName, face, LF_FACESIZE - 1);
    return logical;
}

// A stock font made without its file can be selected but has no face; it is turned away here,
// before GlyphOf would hand a null face to FreeType.
Font* SelectedFont(const Dc& dc) {
    Font* font = Find<Font>(dc.font, OBJ_FONT);
    return font != nullptr && font->face != nullptr ? font : nullptr;
}

int Extent(Font& font, const char* text, std::size_t count) {
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) width += font.GlyphOf(static_cast<BYTE>(text[i])).advance;
    return width;
}

// One run of characters at a pen position in view coordinates, with the advance of each.
struct Run {
    int x = 0;
    int y = 0;  // the top of the cell
    std::vector<BYTE> chars;
    // Must have an entry for each character: DrawRun reads it without a check.
    std::vector<int> advances;
    // May be shorter than `chars`; the characters past its end are not underlined, and TextAt
    // leaves it empty.
    std::vector<bool> underlined;
};

// Writes pixels straight into the view, bounded by `clip` alone, so `clip` must lie inside the
// view. Callers start from ClipOf and only narrow it.
void DrawRun(const Dc& dc, Font& font, const Run& run, const RECT& clip) {
    BYTE ink = PixelOf(dc, dc.textColour);
    int pen = run.x;
    int baseline = run.y + font.metrics.tmAscent;
    for (std::size_t i = 0; i < run.chars.size(); ++i) {
        const Glyph& glyph = font.GlyphOf(run.chars[i]);
        const int left = pen + glyph.left, top = baseline - glyph.top;
        NoteDrawn(dc.view, Intersect(clip, RECT{left, top, left + glyph.width, top + glyph.rows}));
        for (int gy = 0; gy < glyph.rows; ++gy) {
            int y = baseline - glyph.top + gy;
            // Skipped before Row is asked for the address, so no row outside the clip is touched.
            if (y < clip.top || y >= clip.bottom) continue;
            BYTE* row = Row(dc.view, y);
            for (int gx = 0; gx < glyph.width; ++gx) {
                int x = pen + glyph.left + gx;
                if (x >= clip.left && x < clip.right &&
                    glyph.ink[static_cast<std::size_t>(gy * glyph.width + gx)])
                    row[x] = ink;
            }
        }
        // One pixel high, with a row left free under letters that stand on the baseline, and as
        // wide as the character's own advance.
        if (i < run.underlined.size() && run.underlined[i])
            FillView(dc.view, Intersect(clip, RECT{pen, baseline + 1, pen + glyph.advance, baseline + 2}),
                     ink);
        // Moves by the run's advance and not the glyph's, which is what lets a caller's spacing
        // and expanded tabs take effect.
        pen += run.advances[i];
    }
}

BOOL TextAt(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text, std::size_t count,
            const int* dx) {
    Dc* dc = FindDc(handle);
    // Null text is accepted with a count of 0, so a call may just fill its rectangle through
    // ETO_OPAQUE.
    if (dc == nullptr || (text == nullptr && count > 0)) return FALSE;
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && rect == nullptr) return FALSE;
    Font* font = SelectedFont(*dc);
    if (font == nullptr) return FALSE;
    Run run;
    run.x = x + dc->view.origin.x;
    run.y = y + dc->view.origin.y;
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<BYTE>(text[i]);
        run.chars.push_back(c);
        // The caller's spacing replaces the font's advances when given; it must then hold `count`
        // entries.
        run.advances.push_back(dx != nullptr ? dx[i] : font->GlyphOf(c).advance);
        width += run.advances.back();
    }
    RECT clip = ClipOf(dc->view);
    // The rectangle is filled before any ink, or it would cover the text.
    if (options & ETO_OPAQUE)
        FillDc(*dc, rect->left, rect->top, rect->right, rect->bottom, PixelOf(*dc, dc->bkColour));
    if (options & ETO_CLIPPED)
        clip = Intersect(clip, ToView(*dc, rect->left, rect->top, rect->right, rect->bottom));
    // The whole run is drawn once for each part, with that part as its clip, so a character lying
    // across two parts comes out whole. In opaque mode the cell behind the text is filled first.
    for (const RECT& part : VisibleParts(clip, dc->hidden)) {
        if (dc->bkMode == OPAQUE)
            FillView(dc->view,
                     Intersect(part, RECT{run.x, run.y, run.x + width, run.y + font->metrics.tmHeight}),
                     PixelOf(*dc, dc->bkColour));
        DrawRun(*dc, *font, run, part);
    }
    return TRUE;
}

// Formatting: the text with its prefixes taken out, cut into lines.
struct Shown {
    std::string chars;
    // Goes in step with `chars`, one entry for each character kept.
    std::vector<bool> underlined;
};

// "&File" becomes "File" with the F underlined, and "A&&B" becomes "A&B" with nothing underlined.
// A lone '&' at the end is dropped.
Shown TakePrefixes(const char* text, std::size_t count, bool prefixes) {
    Shown shown;
    for (std::size_t i = 0; i < count; ++i) {
        bool underline = false;
        if (prefixes && text[i] == '&') {
            if (++i == count) break;
            underline = text[i] != '&';
        }
        shown.chars += text[i];
        shown.underlined.push_back(underline);
    }
    return shown;
}

// A half-open range of Shown::chars, without the line break that ended it; `width` is in pixels.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    int width = 0;
};

// Keeps references to the font and the text, which must both outlive it.
class Formatter {
  public:
    Formatter(Font& font, const Shown& shown, UINT format) : font_(font), shown_(shown), format_(format) {}

    // The advance of the character at `i`, `x` pixels from the start of its line.
    int Advance(std::size_t i, int x) const {
        char c = shown_.chars[i];
        if (c == '\t' && (format_ & DT_EXPANDTABS)) {
            // The tab reaches to the next multiple of eight average widths: with an average of 6
            // the stop is 48, so at 20 it advances 28, and at 48 a full 48.
            int stop = 8 * font_.metrics.tmAveCharWidth;
            return stop - x % stop;
        }
        return font_.GlyphOf(static_cast<BYTE>(c)).advance;
    }

    // Adds up from the line's start because a tab's advance depends on where it stands; widths of
    // pieces measured apart cannot simply be summed.
    int Width(std::size_t begin, std::size_t end) const {
        int x = 0;
        for (std::size_t i = begin; i < end; ++i) x += Advance(i, x);
        return x;
    }

    // Gives at least one line, empty for empty text, and a break at the very end adds an empty
    // line after it. `limit` matters only with DT_WORDBREAK.
    std::vector<Line> Lines(int limit) const {
        std::vector<Line> lines;
        const std::string& s = shown_.chars;
        std::size_t start = 0;
        while (true) {
            std::size_t end = s.size();
            // npos is the largest value, so the minimum is whichever break comes first. Under
            // DT_SINGLELINE the breaks stay in the text, where GlyphOf gives them no width.
            if (!(format_ & DT_SINGLELINE)) end = std::min(s.find('\n', start), s.find('\r', start));
            if (end == std::string::npos) end = s.size();
            if (format_ & DT_WORDBREAK)
                Wrap(start, end, limit, lines);
            else
                lines.push_back(Line{start, end, Width(start, end)});
            if (end >= s.size()) break;
            // "\r\n" counts as one break; either character alone is one too.
            start = end + (s.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        return lines;
    }

  private:
    // Breaks [begin, end) before words that would pass `limit`; a word wider than `limit` keeps a line of
    // its own. Spaces at a break are dropped.
    void Wrap(std::size_t begin, std::size_t end, int limit, std::vector<Line>& lines) const {
        const std::string& s = shown_.chars;
        std::size_t lineStart = begin;
        std::size_t lineEnd = begin;  // after the last word that fits
        std::size_t i = begin;
        while (true) {
            std::size_t wordStart = i;
            while (wordStart < end && s[wordStart] == ' ') ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < end && s[wordEnd] != ' ') ++wordEnd;
            // Only spaces were left, or nothing; they stay out of the last line because lineEnd
            // has not moved.
            if (wordStart == wordEnd) break;
            // The first test keeps a line from being ended before it has a word, which is how an
            // overlong word gets through. With 6-pixel characters and a limit of 50, "aaa bbb" is
            // 42 and stays; adding " ccc" makes 66, so the line ends after "bbb".
            if (lineEnd > lineStart && Width(lineStart, wordEnd) > limit) {
                lines.push_back(Line{lineStart, lineEnd, Width(lineStart, lineEnd)});
                lineStart = wordStart;
            }
            lineEnd = wordEnd;
            i = wordEnd;
        }
        // Reached for a blank stretch too, so an empty line between two breaks keeps its height.
        lines.push_back(Line{lineStart, lineEnd, Width(lineStart, lineEnd)});
    }

    Font& font_;
    const Shown& shown_;
    UINT format_;
};

}  // namespace

void MakeStockFonts(State& state) {
    auto add = [&state](const LOGFONT& logical) -> HGDIOBJ {
        std::unique_ptr<Font> font = MakeFont(logical);
        if (!font) {
            // Without the font files text fails, but the stock slots still hold a font to select.
            font = std::make_unique<Font>();
            font->type = OBJ_FONT;
            font->logical = logical;
        }
        font->stock = true;
        return AddTo(state, std::move(font));
    };
    // A positive height asks for a cell of 16 pixels, the negative ones below for an em of 11.
    state.stock[SYSTEM_FONT] = add(Describe(16, FW_NORMAL, "System"));
    state.stock[ANSI_VAR_FONT] = add(Describe(-11, FW_NORMAL, "MS Sans Serif"));
    state.stock[DEFAULT_GUI_FONT] = add(Describe(-11, FW_NORMAL, "MS Shell Dlg"));
}

}  // namespace platform::gdi

using platform::gdi::Dc;
using platform::gdi::FindDc;
using platform::gdi::Font;

HFONT CreateFontIndirect(const LOGFONT* logical) {
    if (logical == nullptr) return nullptr;
    std::unique_ptr<Font> font = platform::gdi::MakeFont(*logical);
    if (!font) return nullptr;
    // The font passes to the object table, and the caller gets only the handle.
    return static_cast<HFONT>(platform::gdi::Add(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // Describe copies from the name, so a null one is replaced by an empty string.
    LOGFONT logical = platform::gdi::Describe(height, weight, faceName != nullptr ? faceName : "");
    logical.lfWidth = width;
    logical.lfEscapement = escapement;
    logical.lfOrientation = orientation;
    logical.lfItalic = static_cast<BYTE>(italic);
    logical.lfUnderline = static_cast<BYTE>(underline);
    logical.lfStrikeOut = static_cast<BYTE>(strikeOut);
    logical.lfCharSet = static_cast<BYTE>(charSet);
    logical.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logical.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logical.lfQuality = static_cast<BYTE>(quality);
    logical.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    return CreateFontIndirect(&logical);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || metrics == nullptr) return FALSE;
    Font* font = platform::gdi::SelectedFont(*dc);
    if (font == nullptr) return FALSE;
    *metrics = font->metrics;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int count, SIZE* size) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    Font* font = platform::gdi::SelectedFont(*dc);
    if (font == nullptr) return FALSE;
    *size = SIZE{platform::gdi::Extent(*font, text, static_cast<std::size_t>(count)), font->metrics.tmHeight};
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    // Refused before the cast, which would turn a negative count into a huge one.
    if (count < 0) return FALSE;
    return platform::gdi::TextAt(dc, x, y, 0, nullptr, text, static_cast<std::size_t>(count), nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    return platform::gdi::TextAt(dc, x, y, options, rect, text, count, dx);
}

int DrawText(HDC handle, LPCSTR text, int count, RECT* rect, UINT format) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || rect == nullptr || text == nullptr) return 0;
    Font* font = platform::gdi::SelectedFont(*dc);
    if (font == nullptr) return 0;
    // Any negative count means the text ends at its zero.
    std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    // Prefixes go before the lines are cut, so a '&' that is not shown takes no room in the
    // widths.
    platform::gdi::Shown shown = platform::gdi::TakePrefixes(text, length, (format & DT_NOPREFIX) == 0);
    platform::gdi::Formatter formatter(*font, shown, format);
    std::vector<platform::gdi::Line> lines = formatter.Lines(rect->right - rect->left);
    int lineHeight = font->metrics.tmHeight;
    int height = lineHeight * static_cast<int>(lines.size());
    // Measures only: the right and bottom edges are moved to fit the text, the left and top stay,
    // and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const platform::gdi::Line& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int offset = 0;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to a single line only: in a rectangle 40 high a line of 16
        // starts at 12 when centred and at 24 at the bottom.
        if (format & DT_VCENTER) offset = (rect->bottom - rect->top - lineHeight) / 2;
        if (format & DT_BOTTOM) offset = rect->bottom - rect->top - lineHeight;
    }
    RECT clip = platform::gdi::ClipOf(dc->view);
    // DT_NOCLIP lifts only the rectangle's bound; the view's own clip still holds.
    if ((format & DT_NOCLIP) == 0)
        clip = platform::gdi::Intersect(
            clip, platform::gdi::ToView(*dc, rect->left, rect->top, rect->right, rect->bottom));
    BYTE background = platform::gdi::PixelOf(*dc, dc->bkColour);
    int y = rect->top + offset + dc->view.origin.y;
    for (const platform::gdi::Line& line : lines) {
        platform::gdi::Run run;
        run.x = rect->left + dc->view.origin.x;
        // A line of 60 in a width of 100 moves right by 20 when centred. DT_RIGHT is tested after
        // and sets the position anew, so it wins when both are given.
        if (format & DT_CENTER) run.x += (rect->right - rect->left - line.width) / 2;
        if (format & DT_RIGHT) run.x = rect->right + dc->view.origin.x - line.width;
        run.y = y;
        // Starts over for each line, so that tabs get the advances Width gave them and the run is
        // as wide as line.width.
        int x = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            run.chars.push_back(static_cast<BYTE>(shown.chars[i]));
            run.underlined.push_back(shown.underlined[i]);
            run.advances.push_back(formatter.Advance(i, x));
            x += run.advances.back();
        }
        for (const RECT& part : platform::gdi::VisibleParts(clip, dc->hidden)) {
            if (dc->bkMode == OPAQUE)
                platform::gdi::FillView(
                    dc->view,
                    platform::gdi::Intersect(part, RECT{run.x, y, run.x + line.width, y + lineHeight}),
                    background);
            platform::gdi::DrawRun(*dc, *font, run, part);
        }
        y += lineHeight;
    }
    // For a line placed by DT_VCENTER or DT_BOTTOM the result is the distance from the rectangle's
    // top to the text's bottom, 12 + 16 = 28 in the centred case above; otherwise it is the height
    // of the lines.
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? offset + lineHeight : height;
}
