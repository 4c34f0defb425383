// The dialog templates of a program's resources laid out in pixels as the dialog manager places them, and
// what is wrong with such a layout: an item outside its dialog, two items on each other, a text that does
// not fit its box in the font it is drawn with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/resources.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/text.h"

namespace layout {

struct PlacedItem {
    std::string className;  // upper case
    DWORD style = 0;
    int id = 0;
    std::string text;  // as it is shown: '&' marks nothing
    RECT box{};        // in the dialog's client area

    DWORD Kind() const { return style & 0xF; }
    bool IsButton() const { return className == "BUTTON"; }
    bool IsStatic() const { return className == "STATIC"; }
    // A group box frames other items: it overlaps them by design.
    bool IsFrame() const { return IsButton() && Kind() == BS_GROUPBOX; }
    bool IsIndicator() const {
        return IsButton() && (Kind() == BS_CHECKBOX || Kind() == BS_AUTOCHECKBOX ||
                              Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON);
    }
    // A text drawn in one line of the box (statics of text, buttons of every kind).
    bool HasText() const {
        if (text.empty()) return false;
        return IsButton() || (IsStatic() && Kind() <= SS_RIGHT);
    }
};

struct PlacedDialog {
    std::string name;
    platform::DialogTemplate source;
    SIZE base{};
    RECT client{};
    std::vector<PlacedItem> items;
};

inline std::string Shown(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        shown.push_back(text[i]);
    }
    return shown;
}

// The dialog templates of the module, each with its name.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> DialogTemplates(HINSTANCE module) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> templates;
    const auto* object = reinterpret_cast<const ModuleObject*>(module);
    for (std::size_t r = 0; r < object->resourceCount; ++r) {
        const ResourceEntry& entry = object->resources[r];
        if (entry.type != static_cast<WORD>(reinterpret_cast<uintptr_t>(RT_DIALOG))) continue;
        templates.emplace_back(entry.name != nullptr ? entry.name : "#" + std::to_string(entry.id),
                               std::vector<uint8_t>(entry.data, entry.data + entry.size));
    }
    return templates;
}

// A dialog template's items at their places in pixels; nothing when the template cannot be read.
inline std::optional<PlacedDialog> PlaceDialog(const std::string& name, const std::vector<uint8_t>& bytes) {
    PlacedDialog dialog;
    dialog.name = name;
    std::string error;
    if (!platform::ReadDialogTemplate(bytes.data(), bytes.size(), &dialog.source, &error)) {
        ADD_FAILURE() << dialog.name << ": " << error;
        return std::nullopt;
    }
    dialog.base = platform::DialogTemplateBaseUnits(dialog.source);
    dialog.client = platform::DialogUnitsToPixels(dialog.base, 0, 0, dialog.source.cx, dialog.source.cy);
    for (const platform::DialogItem& item : dialog.source.items) {
        // An item the template hides is shown by no one but its dialog, which places it then.
        if ((item.style & WS_VISIBLE) == 0) continue;
        PlacedItem placed;
        placed.className = item.className;
        for (char& c : placed.className) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        placed.style = item.style;
        placed.id = static_cast<SHORT>(item.id);
        placed.text = Shown(item.title);
        placed.box = platform::DialogUnitsToPixels(dialog.base, item.x, item.y, item.cx, item.cy);
        dialog.items.push_back(placed);
    }
    return dialog;
}

// Every dialog template of the module, each item at its place in pixels.
inline std::vector<PlacedDialog> PlacedDialogs(HINSTANCE module) {
    std::vector<PlacedDialog> dialogs;
    for (const auto& [name, bytes] : DialogTemplates(module))
        if (std::optional<PlacedDialog> dialog = PlaceDialog(name, bytes))
            dialogs.push_back(std::move(*dialog));
    return dialogs;
}

// The size of the window the dialog manager makes for a dialog of this client area: with the frame, caption
// and menu bar its template's style asks for.
inline SIZE WindowSize(const PlacedDialog& dialog) {
    RECT window{0, 0, dialog.client.right - dialog.client.left, dialog.client.bottom - dialog.client.top};
    DWORD exStyle = dialog.source.exStyle;
    if ((dialog.source.style & DS_MODALFRAME) != 0) exStyle |= WS_EX_DLGMODALFRAME;
    AdjustWindowRectEx(&window, dialog.source.style & ~WS_VISIBLE, dialog.source.menu.empty() ? FALSE : TRUE,
                       exStyle);
    return SIZE{window.right - window.left, window.bottom - window.top};
}

inline bool Overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline std::string Named(const PlacedItem& item) {
    return item.className + " " + std::to_string(item.id) +
           (item.text.empty() ? "" : " \"" + item.text + "\"");
}

// Where the text of an item must fit, and what it takes: both in pixels.
struct TextRoom {
    SIZE room{};
    SIZE needed{};
};
using TextMeasure = std::function<TextRoom(const PlacedDialog&, const PlacedItem&)>;

// The faults of a dialog's layout, one line each; `fits` tells where each item's text must go and what it
// needs. A combo box is as tall as its closed field (its list drops over the rest), `closedHeight` pixels.
inline std::vector<std::string> LayoutFaults(const PlacedDialog& dialog, const TextMeasure& fits,
                                             int closedHeight) {
    std::vector<std::string> faults;
    auto shape = [closedHeight](const PlacedItem& item) {
        RECT box = item.box;
        if (item.className == "COMBOBOX") box.bottom = std::min<LONG>(box.bottom, box.top + closedHeight);
        return box;
    };
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const PlacedItem& item = dialog.items[i];
        const RECT box = shape(item);
        if (!Within(box, dialog.client)) faults.push_back(Named(item) + " lies outside the dialog");
        for (std::size_t j = i + 1; j < dialog.items.size(); ++j) {
            const PlacedItem& other = dialog.items[j];
            if (item.IsFrame() || other.IsFrame()) continue;
            if (Overlap(box, shape(other))) faults.push_back(Named(item) + " overlaps " + Named(other));
        }
        if (!item.HasText()) continue;
        const TextRoom text = fits(dialog, item);
        if (text.needed.cx > text.room.cx || text.needed.cy > text.room.cy)
            faults.push_back(Named(item) + " needs " + std::to_string(text.needed.cx) + " x " +
                             std::to_string(text.needed.cy) + " where it has " +
                             std::to_string(text.room.cx) + " x " + std::to_string(text.room.cy));
    }
    // A group box's frame holds what it frames whole, or nothing of it.
    for (const PlacedItem& frame : dialog.items) {
        if (!frame.IsFrame()) continue;
        for (const PlacedItem& item : dialog.items) {
            const RECT box = shape(item);
            if (&item != &frame && !item.IsFrame() && Overlap(box, frame.box) && !Within(box, frame.box))
                faults.push_back(Named(item) + " crosses the frame of " + Named(frame));
        }
    }
    return faults;
}

// A text in the font a dialog of the template is shown with by the dialog manager: the width of each of its
// lines, broken at line feeds and, with `wrapWidth` above 0, between words where a line would pass it
// (a word wider than that stands alone); and the font's height.
inline std::vector<LONG> SystemTextLines(const PlacedDialog& dialog, const std::string& text, int wrapWidth,
                                         LONG* height) {
    HFONT font = platform::CreateDialogTemplateFont(dialog.source);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    auto width = [dc](const std::string& part) {
        SIZE size{};
        GetTextExtentPoint32(dc, part.c_str(), static_cast<int>(part.size()), &size);
        return size.cx;
    };
    std::vector<LONG> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        std::size_t at = start;
        while (at < end) {
            std::size_t next = text.find(' ', at);
            if (next == std::string::npos || next > end) next = end;
            const std::string word = text.substr(at, next - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            if (wrapWidth > 0 && !line.empty() && width(longer) > wrapWidth) {
                lines.push_back(width(line));
                line = word;
            } else {
                line = longer;
            }
            at = next + 1;
        }
        lines.push_back(width(line));
        start = end + 1;
    }
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    *height = metrics.tmHeight;
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (font != nullptr) DeleteObject(font);
    return lines;
}

// Where the platform's own controls draw their text: a check box's or radio button's after its 12-pixel
// mark and 4 pixels, a group box's label between 8 pixels each side, both in one line; a static's in as
// many lines as its words take.
inline TextRoom SystemControlText(const PlacedDialog& dialog, const PlacedItem& item) {
    TextRoom text;
    text.room = SIZE{item.box.right - item.box.left, item.box.bottom - item.box.top};
    if (item.IsIndicator() || item.IsFrame()) text.room.cx -= 16;
    LONG height = 0;
    const std::vector<LONG> lines =
        SystemTextLines(dialog, item.text, item.IsStatic() ? static_cast<int>(text.room.cx) : 0, &height);
    text.needed.cx = *std::max_element(lines.begin(), lines.end());
    text.needed.cy = height * static_cast<LONG>(lines.size());
    return text;
}

}  // namespace layout
