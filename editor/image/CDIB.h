// The editor's 16-bit image: pixels of CColor555 values in rows of an even number of pixels, row 0 at the
// top; read from .dib bitmap files and drawn by copying rectangles from one image into another, opaque,
// transparent or greyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/image/CColor555.h"
#include "platform/display/gdi.h"

class CDIB {
  public:
    // An empty image: no size, no pixels.
    CDIB() = default;
    // An image of `size`, black. `section` asks for pixels that can be handed to the screen.
    CDIB(SIZE size, bool section);
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;
    CDIB(CDIB&& other) noexcept;
    CDIB& operator=(CDIB&& other) noexcept;

    // Replaces the image with the one in a .dib file: a bitmap file of 16 or 24 bits per pixel, uncompressed,
    // rows bottom-up (positive height) or top-down (negative height). A file that is missing, no bitmap,
    // compressed, of fewer than 16 bits or shorter than its rows leaves the image empty and answers false.
    // A depth above 16 other than 24 gives a black image of the file's size.
    bool Load(const std::string& path, bool section);

    // Sets the stride from the width; allocates stride x height pixels, black: a top-down 16-bit DIB section
    // when the image is to be a section (plain memory when the screen cannot make one that large).
    void ComputeStride();
    void Create();
    // Frees the pixels and creates them anew at `size`, black.
    void Resize(SIZE size);

    SIZE GetSize() const { return {width_, height_}; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Pixels per row in memory: the width rounded up to an even number.
    int GetStride() const { return stride_; }
    bool IsSection() const { return section_; }
    // The DIB section holding the pixels, to select into a memory device context; null for plain memory.
    HBITMAP GetSectionHandle() const { return handle_; }
    // The pixel, or 0 outside the image.
    uint16_t GetPixel(int x, int y) const;
    // Does nothing outside the image.
    void SetPixel(int x, int y, uint16_t value);
    void SetPixel(int x, int y, CColor555 colour) { SetPixel(x, y, colour.GetValue()); }

    // Copy the rectangle (right and bottom exclusive) of `source` to (x, y) of this image. Only the part
    // that lies inside both images is drawn. The transparent copy leaves black (0) out; the greyed copy
    // also writes white (0x7FFF) as 0x4210.
    void Copy(const CDIB& source, int left, int top, int right, int bottom, int x, int y);
    void CopyTransparent(const CDIB& source, int left, int top, int right, int bottom, int x, int y);
    void CopyGreyed(const CDIB& source, int left, int top, int right, int bottom, int x, int y);
    // Cuts the rectangle and moves the destination point to the part that lies inside `source` and lands
    // inside this image; false when nothing is left.
    bool Clip(const CDIB& source, int& left, int& top, int& right, int& bottom, int& x, int& y) const;

  private:
    template <class Pixel>
    void CopyEach(const CDIB& source, int left, int top, int right, int bottom, int x, int y, Pixel pixel);

    void Free();

    int stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    // The pixels: those of the section, or of `memory`.
    uint16_t* pixels_ = nullptr;
    std::vector<uint16_t> memory_;
    bool section_ = false;
    HBITMAP handle_ = nullptr;
};
