// Cursors read from files: static cursors (".cur") and animated ones (".ani", frames of cursor images
// shown in a sequence at their rates). Every structure of the file is checked against the bytes that
// hold it; a damaged file is refused with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/win32.h"

namespace platform {

// One picture: 0xAARRGGBB pixels, alpha 0 where the mask leaves the screen as it is, row 0 at the top.
struct CursorFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

struct CursorImage {
    std::vector<CursorFrame> frames;
    // The frames shown in turn and how long each stays, in sixtieths of a second.
    std::vector<int> sequence;
    std::vector<int> rates;
};

struct CursorRead {
    bool ok = false;
    CursorImage image;
    std::string error;  // why the file was refused
};

// Reads a cursor file's bytes: an ".ani" (RIFF "ACON") or a ".cur"/".ico" image directory with
// uncompressed 1, 4 or 8-bit images of at most 256 x 256.
CursorRead ReadCursorFile(const std::vector<BYTE>& bytes);

// Reads an ICON (`cursor` false) or CURSOR resource as the resource compiler stores it: the image
// directory of our own ".ico" or ".cur" file, of that kind, whose first image is taken.
CursorRead ReadImageResource(const BYTE* data, std::size_t size, bool cursor);

// How a resource's name or number reads in a report: 'Name' or #12.
std::string ResourceName(LPCSTR name);

// The pictures of a cursor that LoadCursorFromFile or LoadCursor (from a module) made; null for any
// other handle.
const CursorImage* CursorImageOf(HCURSOR cursor);

}  // namespace platform

// Loads a cursor file (a Windows-style path, mapped as the file functions map it); null when the file
// cannot be read or is refused (the reason goes to the standard error).
HCURSOR LoadCursorFromFileA(LPCSTR path);
inline HCURSOR LoadCursorFromFile(LPCSTR path) {
    return LoadCursorFromFileA(path);
}
// Frees a cursor that LoadCursorFromFile made; FALSE for any other handle. The cursor must not be in use.
// A module's cursor is shared and stays: destroying it only answers TRUE.
BOOL DestroyCursor(HCURSOR cursor);
