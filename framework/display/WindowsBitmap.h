// Image-set items whose pixels live in a WinG bitmap, so that a window can copy them to the screen
// directly; all of them share one WinG device context.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Utils.h"
#include "platform/display/wing.h"

class WindowsBitmap {
  public:
    // Reads one item record and its pixels at the file's current position and leaves the file at the next
    // record; a damaged record leaves Problem() set and no bitmap.
    WindowsBitmap(const std::string& filePath, HFILE file);
    // An empty item, of size (0, 0) and without pixels: these containers are never read from a memory
    // image, so the cursor is left where it is.
    WindowsBitmap(const std::string& filePath, const uint8_t*& cursor, const uint8_t* end);
    WindowsBitmap(const WindowsBitmap&) = delete;
    WindowsBitmap& operator=(const WindowsBitmap&) = delete;
    virtual ~WindowsBitmap();

    Dim GetSize() const { return size; }
    const std::string& GetName() const { return name; }
    HBITMAP GetHandle() const { return handle; }
    // The pixel rows in the recommended row order; null without a bitmap.
    uint8_t* GetBits() const { return bits; }
    const std::string& Problem() const { return problem; }
    // The device context every WinG item is selected into to be copied.
    static HDC SharedDC();

  private:
    void ReadRecord(HFILE file);
    void UseSharedDC();

    std::string name;
    Dim size;
    uint8_t* bits = nullptr;
    HBITMAP handle = nullptr;
    std::string problem;
    bool usesDC = false;
};
