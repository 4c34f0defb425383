// Logical palettes and the system palette of the emulated 8-bit screen: realisation in the foreground
// and background, the palette messages, and animation.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/backend.h"
#include "platform/display/gdidetail.h"

namespace {

using platform::gdi::Current;
using platform::gdi::Dc;
using platform::gdi::Find;
using platform::gdi::FindDc;
using platform::gdi::Palette;

// SendMessage returns only once the window has handled the message, so a handler can call back
// into RealizePalette before this loop ends; the `telling` flag there copes with that.
void SendToTopLevelWindows(UINT message, HWND from) {
    for (HWND window : platform::TopLevelWindows())
        SendMessage(window, message, reinterpret_cast<WPARAM>(from), 0);
}

}  // namespace

// Accepts 1 to 256 entries, so a position in the palette fits the byte-sized system indices that
// realisation maps to. The entries are copied, and the caller may free its LOGPALETTE afterwards.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries < 1 ||
        palette->palNumEntries > 256)
        return nullptr;
    auto object = std::make_unique<Palette>();
    object->type = OBJ_PAL;
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(platform::gdi::Add(std::move(object)));
}

// Only records the choice: no colour changes until RealizePalette runs on this device context,
// which reads the background flag stored here. Both handles are checked before anything is
// altered.
HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    Dc* dc = FindDc(handle);
    Palette* object = Find<Palette>(palette, OBJ_PAL);
    if (dc == nullptr || object == nullptr) return nullptr;
    HPALETTE previous = std::exchange(dc->palette, palette);
    // The old palette is released before the new one is counted, so selecting the same palette
    // again leaves its count as it was: 1 goes to 0 and back to 1.
    if (Palette* old = Find<Palette>(previous, OBJ_PAL)) --old->selections;
    ++object->selections;
    dc->paletteBackground = forceBackground != FALSE;
    return previous;
}

// Builds the map from each logical entry to a system index. The result counts the system entries
// newly handed out, not the entries mapped, so matches, explicit entries and background
// realisation add nothing to it.
UINT RealizePalette(HDC handle) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return GDI_ERROR;
    Palette* palette = Find<Palette>(dc->palette, OBJ_PAL);
    if (palette == nullptr || palette->stock) return 0;
    platform::gdi::State& state = Current();
    std::vector<BYTE> map(palette->entries.size());
    // In the background the system palette is only read: each entry settles for the nearest colour
    // already there, and no window is told.
    if (dc->paletteBackground) {
        for (std::size_t i = 0; i < map.size(); ++i) {
            const PALETTEENTRY& e = palette->entries[i];
            map[i] = static_cast<BYTE>(
                platform::gdi::Nearest(state.system.data(), 256, e.peRed, e.peGreen, e.peBlue));
        }
        palette->map = std::move(map);
        palette->realised = true;
        return 0;
    }
    // In the foreground the palette owns every entry but the static ones, handed out in order.
    platform::SystemPaletteColours system = state.system;
    std::vector<bool> given(256, false);
    for (int i = 0; i < 256; ++i) given[static_cast<std::size_t>(i)] = platform::gdi::IsStaticIndex(i);
    int next = 10;
    UINT count = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        if (e.peFlags & PC_EXPLICIT) {
            map[i] = e.peRed;  // the low byte of the entry's low word is the system index
            continue;
        }
        // Reserved and no-collapse entries skip this search and take a fresh slot even when their
        // colour is already present.
        if ((e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)) == 0) {
            auto equal = std::find_if(system.begin(), system.end(), [&](const PALETTEENTRY& s) {
                auto index = static_cast<std::size_t>(&s - system.data());
                // A colour left at, say, index 50 by an earlier palette doesn't count as a match
                // until this call has handed out 50, since a later entry may still overwrite it.
                return given[index] && s.peRed == e.peRed && s.peGreen == e.peGreen && s.peBlue == e.peBlue;
            });
            if (equal != system.end()) {
                map[i] = static_cast<BYTE>(equal - system.begin());
                continue;
            }
        }
        // Slots 10 to 245 make 236. Of 256 plain entries with distinct colours, none matching a
        // static one, the first 236 get slots and the last 20 fall to the nearest colour.
        if (next <= 245) {
            system[static_cast<std::size_t>(next)] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
            given[static_cast<std::size_t>(next)] = true;
            map[i] = static_cast<BYTE>(next++);
            ++count;
        } else {
            map[i] =
                static_cast<BYTE>(platform::gdi::Nearest(system.data(), 256, e.peRed, e.peGreen, e.peBlue));
        }
    }
    palette->map = std::move(map);
    palette->realised = true;
    // Set even when no colour changes, because AnimatePalette compares against it.
    state.foreground = dc->palette;
    if (std::memcmp(system.data(), state.system.data(), sizeof system) != 0) {
        // Windows that repaint on hearing of the change realise their palettes again meanwhile: those
        // realisations take the new colours without telling anyone again, or the telling would never end.
        thread_local bool telling = false;
        // Only the outermost call sends messages and clears the flag; a nested one still stores
        // its colours and raises the version.
        const bool tell = !telling;
        telling = true;
        if (tell) SendToTopLevelWindows(WM_PALETTEISCHANGING, dc->window);
        platform::gdi::State& now = Current();
        // Stored between the two messages: handlers of the first still find the old colours,
        // handlers of the second the new ones.
        now.system = system;
        ++now.paletteVersion;
        if (tell) {
            SendToTopLevelWindows(WM_PALETTECHANGED, dc->window);
            telling = false;
        }
    }
    return count;
}

UINT GetSystemPaletteEntries(HDC handle, UINT start, UINT count, PALETTEENTRY* entries) {
    if (FindDc(handle) == nullptr) return 0;
    if (entries == nullptr) return 256;
    if (start >= 256) return 0;
    // With `start` known to be below 256 the subtraction can't wrap: start 250 and count 20 give
    // 6.
    count = std::min(count, 256 - start);
    std::copy_n(Current().system.begin() + start, count, entries);
    return count;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
    Palette* palette = Find<Palette>(handle, OBJ_PAL);
    if (palette == nullptr) return 0;
    auto size = static_cast<UINT>(palette->entries.size());
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    count = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, count, entries);
    return count;
}

// Leaves the realised map and the system palette alone, so new colours reach the system palette
// only through a later RealizePalette. Flags are copied too, which can make an entry reserved or
// stop it being so.
UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    Palette* palette = Find<Palette>(handle, OBJ_PAL);
    if (palette == nullptr || palette->stock || entries == nullptr) return 0;
    auto size = static_cast<UINT>(palette->entries.size());
    if (start >= size) return 0;
    count = std::min(count, size - start);
    std::copy_n(entries, count, palette->entries.begin() + start);
    return count;
}

// The answer is a position in the logical palette, not a system index.
UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF colour) {
    Palette* palette = Find<Palette>(handle, OBJ_PAL);
    if (palette == nullptr) return CLR_INVALID;
    return static_cast<UINT>(platform::gdi::Nearest(palette->entries.data(), palette->entries.size(),
                                                    GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

BOOL AnimatePalette(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    Palette* palette = Find<Palette>(handle, OBJ_PAL);
    if (palette == nullptr || entries == nullptr) return FALSE;
    platform::gdi::State& state = Current();
    bool shown = state.foreground == handle && palette->realised;
    bool changed = false;
    for (UINT i = 0; i < count && start + i < palette->entries.size(); ++i) {
        PALETTEENTRY& entry = palette->entries[start + i];
        // Skipped entries still use up their place in the source: with start 10, entries[2]
        // belongs to entry 12 whether or not 11 was reserved.
        if ((entry.peFlags & PC_RESERVED) == 0) continue;
        entry.peRed = entries[i].peRed;
        entry.peGreen = entries[i].peGreen;
        entry.peBlue = entries[i].peBlue;
        if (shown) {
            // Writes straight to the slot chosen at realisation, without remapping or telling
            // windows; the raised version is the only sign of the change.
            state.system[palette->map[start + i]] = PALETTEENTRY{entry.peRed, entry.peGreen, entry.peBlue, 0};
            changed = true;
        }
    }
    if (changed) ++state.paletteVersion;
    return TRUE;
}
