// Reading dialog and menu templates from resource bytes: every count, text and alignment is checked
// against the bytes given, and a damaged template is refused with what is wrong; and the dialog units of a
// template in pixels.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/resources.h"
#include "platform/display/dialogs.h"
#include "platform/display/menus.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// Turns the bytes of menu and dialog templates into a menu handle or a DialogTemplate, and works
// out a dialog's font, base units and pixel rectangles. Both template readers walk one Reader from
// front to back, so fields must be taken in the order they lie in the bytes. A failed read returns
// false up through the item readers to the entry point, which hands out the message the Reader
// kept. The Reader only points at the caller's bytes, which must outlive it.
class Reader {
  public:
    // A null pointer counts as zero bytes, so the first read that needs a byte fails instead of
    // following it.
    Reader(const BYTE* bytes, std::size_t size, std::string what)
        : bytes_(bytes), size_(bytes != nullptr ? size : 0), what_(std::move(what)) {}

    bool Word(WORD* value, const char* field) {
        // at_ moves only after a check like this one, so it cannot pass size_ and the unsigned
        // subtraction cannot wrap.
        if (size_ - at_ < 2) return Fail(std::string("ends inside ") + field);
        *value = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool Short(SHORT* value, const char* field) {
        WORD word = 0;
        if (!Word(&word, field)) return false;
        *value = static_cast<SHORT>(word);
        return true;
    }
    // Built from two words, low half first, so the value may lie at any address.
    bool Dword(DWORD* value, const char* field) {
        WORD low = 0;
        WORD high = 0;
        if (!Word(&low, field) || !Word(&high, field)) return false;
        *value = static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
        return true;
    }
    // A zero-terminated text of 16-bit characters; characters beyond one byte become '?'.
    bool Text(std::string* text, const char* field) {
        text->clear();
        for (;;) {
            WORD c = 0;
            if (!Word(&c, field))
                return Fail(std::string("ends inside ") + field + " (a text without its end)");
            if (c == 0) return true;
            text->push_back(c <= 0xFF ? static_cast<char>(c) : '?');
        }
    }
    // Nothing (0x0000), a number (0xFFFF and the number, given back as "#n"), or a text.
    bool NameOrNumber(std::string* name, WORD* number, const char* field) {
        WORD first = 0;
        // The first word is only looked at here: if it is not 0xFFFF it is the first character of
        // the text, or its end, and Text must read it again.
        if (size_ - at_ < 2) return Fail(std::string("ends inside ") + field);
        first = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        *number = 0;
        if (first == 0xFFFF) {
            at_ += 2;
            if (!Word(number, field)) return false;
            *name = "#" + std::to_string(*number);
            return true;
        }
        return Text(name, field);
    }
    bool Copy(std::vector<BYTE>* out, std::size_t count, const char* field) {
        if (size_ - at_ < count) return Fail(std::string("ends inside ") + field);
        out->assign(bytes_ + at_, bytes_ + at_ + count);
        at_ += count;
        return true;
    }
    bool Skip(std::size_t count, const char* field) {
        if (size_ - at_ < count) return Fail(std::string("ends inside ") + field);
        at_ += count;
        return true;
    }
    bool Align4(const char* field) {
        // Counted from the start of the template, not from the address in memory: at 18 the pad is
        // 2, at 20 it is 0.
        std::size_t pad = (4 - at_ % 4) % 4;
        return Skip(pad, field);
    }
    bool Fail(const std::string& what) {
        // The first message is kept, since it names the place where the reading went wrong; later
        // ones come from callers passing the failure on.
        if (error_.empty()) error_ = what_ + " " + what;
        return false;
    }
    const std::string& Error() const { return error_; }

  private:
    const BYTE* bytes_;
    std::size_t size_;
    std::string what_;
    std::size_t at_ = 0;
    std::string error_;
};

const char* const kOrdinalClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

bool ReadItem(Reader& in, std::size_t index, platform::DialogItem* item) {
    std::string field = "item " + std::to_string(index + 1);
    const char* f = field.c_str();
    if (!in.Align4(f) || !in.Dword(&item->style, f) || !in.Dword(&item->exStyle, f) ||
        !in.Short(&item->x, f) || !in.Short(&item->y, f) || !in.Short(&item->cx, f) ||
        !in.Short(&item->cy, f) || !in.Word(&item->id, f))
        return false;
    WORD ordinal = 0;
    if (!in.NameOrNumber(&item->className, &ordinal, f)) return false;
    if (ordinal != 0) {
        // The numbers 0x80 to 0x85 index kOrdinalClasses once 0x80 is taken off: 0x82 gives entry
        // 2, "Static". The range check keeps the index inside the table.
        if (ordinal < 0x80 || ordinal > 0x85)
            return in.Fail("has an unknown control class number " + std::to_string(ordinal) + " in " + field);
        item->className = kOrdinalClasses[ordinal - 0x80];
    } else if (item->className.empty()) {
        return in.Fail("has no control class in " + field);
    }
    WORD number = 0;
    if (!in.NameOrNumber(&item->title, &number, f)) return false;
    WORD extra = 0;
    if (!in.Word(&extra, f)) return false;
    // The count includes its own word.
    if (extra == 1) return in.Fail("has a creation data count of 1 in " + field);
    // Only 0 and counts from 2 up get here: 0 means no data, and 6 means the count's own two bytes
    // and four more to copy.
    return extra < 2 || in.Copy(&item->creationData, extra - 2u, f);
}

// Pop-ups nested deeper than this are refused: the reader recurses once a level.
constexpr int kMostMenuDepth = 16;

// Reads items up to the one marked MF_END into `menu`.
bool ReadMenuItems(Reader& in, HMENU menu, int depth) {
    // The menu itself is depth 0, so sixteen levels of pop-ups below it pass and a seventeenth is
    // refused.
    if (depth > kMostMenuDepth) return in.Fail("nests pop-ups deeper than " + std::to_string(kMostMenuDepth));
    for (;;) {
        WORD flags = 0;
        if (!in.Word(&flags, "an item")) return false;
        WORD id = 0;
        std::string text;
        bool popup = (flags & MF_POPUP) != 0;
        // A pop-up has no id word in the template; reading one would take the first character of
        // its text.
        if (!popup && !in.Word(&id, "an item")) return false;
        if (!in.Text(&text, "an item's text")) return false;
        // MF_END and MF_POPUP are left out: the first only marks the last item in the bytes, the
        // second is added again where the item is a pop-up.
        UINT kept = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
        if (popup) {
            HMENU inner = CreatePopupMenu();
            if (!ReadMenuItems(in, inner, depth + 1)) {
                // The inner menu is not yet appended to its parent, so nothing else would destroy
                // it.
                DestroyMenu(inner);
                return false;
            }
            AppendMenu(menu, kept | MF_POPUP, reinterpret_cast<UINT_PTR>(inner), text.c_str());
        } else if (id == 0 && text.empty() && (flags & ~MF_END) == 0) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, kept | MF_STRING, id, text.c_str());
        }
        // Tested after the item is added, because the marked item is itself part of the menu.
        // Bytes that run out before a marked item fail in the reads above.
        if ((flags & MF_END) != 0) return true;
    }
}

}  // namespace

namespace platform {

HMENU ReadMenuTemplate(const BYTE* bytes, std::size_t size, std::string* error) {
    Reader in(bytes, size, "the menu template");
    WORD version = 0;
    WORD offset = 0;
    bool read = in.Word(&version, "its header") && in.Word(&offset, "its header");
    if (read && version != 0) read = in.Fail("has version " + std::to_string(version) + " instead of 0");
    // The second header word counts the bytes between the header and the first item.
    read = read && in.Skip(offset, "its header");
    HMENU menu = CreateMenu();
    if (read && !ReadMenuItems(in, menu, 0)) read = false;
    if (!read) {
        // The menu is made even when the header was refused, so each failure ends here, and the
        // items read so far are not handed out.
        DestroyMenu(menu);
        if (error != nullptr) *error = in.Error();
        return nullptr;
    }
    return menu;
}

// Fills a local template and moves it to `out` only when everything was read, so a failure leaves
// `out` as it was. `out` may be null to check the bytes alone, and `error` may be null too.
bool ReadDialogTemplate(const BYTE* bytes, std::size_t size, DialogTemplate* out, std::string* error) {
    Reader in(bytes, size, "the dialog template");
    DialogTemplate t;
    WORD count = 0;
    WORD number = 0;
    bool read = in.Dword(&t.style, "its header") && in.Dword(&t.exStyle, "its header") &&
                in.Word(&count, "its header") && in.Short(&t.x, "its header") &&
                in.Short(&t.y, "its header") && in.Short(&t.cx, "its header") &&
                in.Short(&t.cy, "its header") && in.NameOrNumber(&t.menu, &number, "its menu") &&
                in.NameOrNumber(&t.className, &number, "its class") && in.Text(&t.title, "its title");
    // The size and face name are in the bytes only under this style; reading them without it would
    // eat into the first item.
    if (read && (t.style & DS_SETFONT) != 0)
        read = in.Word(&t.pointSize, "its font") && in.Text(&t.faceName, "its font name");
    // The loop ends at the first item that fails, so a count larger than the bytes can hold stops
    // where they end.
    for (WORD i = 0; read && i < count; ++i) {
        DialogItem item;
        read = ReadItem(in, i, &item);
        if (read) t.items.push_back(std::move(item));
    }
    if (!read) {
        if (error != nullptr) *error = in.Error();
        return false;
    }
    if (out != nullptr) *out = std::move(t);
    return true;
}

HFONT CreateDialogTemplateFont(const DialogTemplate& t) {
    if ((t.style & DS_SETFONT) == 0) return nullptr;
    HDC screen = GetDC(nullptr);
    LOGFONT font{};
    // Points to pixels, negative to ask for the em and not the cell: 8 points at 96 pixels an inch
    // is 10.67, rounded to 11, so -11.
    font.lfHeight = -MulDiv(t.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    font.lfWeight = 400;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", t.faceName.c_str());
    return CreateFontIndirect(&font);
}

SIZE DialogFontBaseUnits(HFONT font) {
    HDC measure = CreateCompatibleDC(nullptr);
    // A null font measures the system font, which is how a template without DS_SETFONT gets its
    // units.
    HGDIOBJ previous = SelectObject(measure, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(measure, &metrics);
    // The font is taken out of the context before the context goes, so that the caller can delete
    // it.
    SelectObject(measure, previous);
    DeleteDC(measure);
    return SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
}

SIZE DialogTemplateBaseUnits(const DialogTemplate& t) {
    HFONT font = CreateDialogTemplateFont(t);
    const SIZE base = DialogFontBaseUnits(font);
    if (font != nullptr) DeleteObject(font);
    return base;
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. The
// right and bottom edges are converted from the sums, not from rounded sizes, so neighbours meet:
// with a base width of 6, x 3 and cx 3 give 5 to 9, and a control at x 6 starts at 9.
RECT DialogUnitsToPixels(SIZE base, int x, int y, int cx, int cy) {
    auto pixels = [](int units, LONG unit, int per) {
        return static_cast<LONG>(std::lround(static_cast<double>(units) * unit / per));
    };
    return RECT{pixels(x, base.cx, 4), pixels(y, base.cy, 8), pixels(x + cx, base.cx, 4),
                pixels(y + cy, base.cy, 8)};
}

}  // namespace platform
