// Reading the palette file or a bitmap's colours, the system palette object and its flags, and saving.
#include "framework/display/WindowsPalette.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/bus/Application.h"
#include "framework/display/ImageSetFormat.h"
#include "framework/display/PaletteFile.h"
#include "platform/core/files.h"
#include "platform/display/window.h"

namespace {

// LOGPALETTE ends in an array of one entry; the 255 entries behind it make up the 256 that
// CreatePalette reads as one block.
struct PaletteBlock {
    LOGPALETTE header;
    PALETTEENTRY more[255];
};

// The platform's twenty system colours take the first ten and the last ten places, 0 to 9 and 246
// to 255.
bool IsSystemIndex(int i) {
    return i < 10 || i >= 246;
}

}  // namespace

WindowsPalette::WindowsPalette(const std::string& fileName) {
    const std::string path = GlobalApplication != nullptr
                                 ? std::string(GlobalApplication->DataPath(5)) + "\\" + fileName
                                 : fileName;
    std::array<RemapTable, 5> tables{};
    const Form form = ReadFile(path, tables);
    // Built before any table is computed, because NearestIndex looks colours up in this handle. It
    // is built for an unreadable file too, so that the object still has a palette to show.
    BuildHandle();
    if (form == Form::kPaletteFile) {
        LoadRemapTables(tables);
    } else if (form == Form::kBitmapFile) {
        // Index `t` counts from 0 but the computation takes table numbers from 1, so tables[0] is
        // table 1 and tables[4] is table 5.
        for (int t = 0; t < 5; ++t)
            tables[static_cast<size_t>(t)] = palette::ComputeRemapTable(
                colours.data(), t + 1,
                [this](palette::Rgb c) { return NearestIndex(c.red, c.green, c.blue); });
        LoadRemapTables(tables);
    } else if (GlobalApplication != nullptr) {
        GlobalApplication->MessageBox("Palette", problem, MB_OK | MB_ICONSTOP);
    }
}

WindowsPalette::~WindowsPalette() {
    // Puts back the palette that was shown before this object's first one, so that its own is no
    // longer selected when it is deleted.
    if (previousPalette != nullptr) Show(previousPalette);
    DeleteObject(handle);
}

// The title alone chooses the form: a titled file that is too short is reported and not tried as a
// bitmap. `tables` is filled only from a palette file; for a bitmap the constructor computes them.
WindowsPalette::Form WindowsPalette::ReadFile(const std::string& path, std::array<RemapTable, 5>& tables) {
    const HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR) {
        problem = "Can't find " + path;
        return Form::kNone;
    }
    const size_t length = static_cast<size_t>(std::max(imageset::FileLength(file), 0));
    char title[palette::kTitleSize] = {};
    const bool titled = _lread(file, title, sizeof title) == sizeof title &&
                        std::string(title, sizeof title) == std::string(palette::kTitle, palette::kTitleSize);
    uint8_t colourBytes[palette::kColoursSize];
    Form form = Form::kNone;
    if (titled && length >= palette::kFileSize) {
        _lread(file, colourBytes, sizeof colourBytes);
        for (RemapTable& table : tables) _lread(file, table.data(), static_cast<UINT>(table.size()));
        form = Form::kPaletteFile;
    } else if (!titled && length >= palette::kBitmapHeadersSize + palette::kColoursSize) {
        // The title check has already moved the file position, so the colour table is sought from
        // the start of the file.
        _llseek(file, static_cast<LONG>(palette::kBitmapHeadersSize), FILE_BEGIN);
        _lread(file, colourBytes, sizeof colourBytes);
        form = Form::kBitmapFile;
    } else {
        problem = "The palette file " + path + " is damaged: it is too short for " +
                  (titled ? "its colours and remap tables." : "a bitmap's colour table.");
    }
    _lclose(file);
    // Without a form `colourBytes` was never filled, and the colours stay black. Each colour takes
    // four bytes in RGBQUAD order, blue, green, red and one dropped here: colour 2 comes from
    // bytes 8, 9 and 10.
    if (form != Form::kNone)
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = RGBQUAD{colourBytes[4 * i], colourBytes[4 * i + 1], colourBytes[4 * i + 2], 0};
    return form;
}

HPALETTE WindowsPalette::Show(HPALETTE palette) {
    HDC screen = GetDC(nullptr);
    HPALETTE replaced = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    ReleaseDC(nullptr, screen);
    return replaced;
}

void WindowsPalette::BuildHandle() {
    PaletteBlock block{};
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 256;
    PALETTEENTRY* entries = block.header.palPalEntry;
    HDC screen = GetDC(nullptr);
    // The system places are filled from the screen, not from the file, so at those indexes the
    // handle can differ from `colours`.
    GetSystemPaletteEntries(screen, 0, 10, entries);
    GetSystemPaletteEntries(screen, 246, 10, entries + 246);
    ReleaseDC(nullptr, screen);
    for (int i = 0; i < 256; ++i) {
        if (IsSystemIndex(i)) {
            entries[i].peFlags = 0;
            continue;
        }
        const RGBQUAD& c = colours[static_cast<size_t>(i)];
        // PC_NOCOLLAPSE asks for a place of its own in the system palette instead of a match with
        // an equal colour already there.
        entries[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, PC_NOCOLLAPSE};
    }
    handle = CreatePalette(&block.header);
    previousPalette = Show(handle);
}

// Makes a new palette from the present entries and deletes the old one only after the new one is
// shown. A value taken from Handle() before the call is therefore dead afterwards. A range of 0 to
// 255 changes entries 10 to 245.
void WindowsPalette::SetFlags(int16_t first, int16_t last, BYTE flag) {
    PaletteBlock block{};
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 256;
    PALETTEENTRY* entries = block.header.palPalEntry;
    GetPaletteEntries(handle, 0, 256, entries);
    // The system colours keep no flags, whatever range is asked for.
    for (int i = std::max<int>(first, 10); i <= std::min<int>(last, 245); ++i) entries[i].peFlags = flag;
    HPALETTE replaced = handle;
    handle = CreatePalette(&block.header);
    Show(handle);
    DeleteObject(replaced);
}

// Remembers the range as asked for, not as SetFlags narrows it. PC_RESERVED marks entries whose
// colours may be animated, and keeps other windows from matching theirs to them.
void WindowsPalette::ReserveForAnimation(int16_t first, int16_t last) {
    reservedFirst = first;
    reservedLast = last;
    SetFlags(first, last, PC_RESERVED);
}

void WindowsPalette::ReleaseAnimation(int16_t first, int16_t last) {
    reservedFirst = 0;
    reservedLast = 0;
    // Gives the entries back the flag BuildHandle first set.
    SetFlags(first, last, PC_NOCOLLAPSE);
}

int16_t WindowsPalette::GetAnimatedRange(int16_t& first, int16_t& last) {
    first = reservedFirst;
    last = reservedLast;
    // A range of 0 to 0 stands for no reservation; entry 0 is a system colour and could not be
    // reserved anyway.
    return reservedFirst == 0 && reservedLast == 0 ? 0 : 1;
}

uint8_t WindowsPalette::NearestIndex(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>(GetNearestPaletteIndex(handle, RGB(r, g, b)));
}

bool WindowsPalette::SaveToFile(const std::string& fileName) {
    const std::string bytes = palette::FileBytes(
        colours.data(), {RemapTable1(), RemapTable2(), RemapTable3(), RemapTable4(), RemapTable5()});
    // Written whole beside the target, then put in its place.
    const std::string path = platform::MapPath(fileName);
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename, and on a failed write it is closed
        // by hand first, since Windows does not delete a file that is still open this way.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code failed;
    // With an error code the rename reports a failure through the result instead of throwing.
    std::filesystem::rename(temporary, path, failed);
    return !failed;
}
