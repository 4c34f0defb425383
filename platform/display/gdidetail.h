// The records behind drawing handles and the state the drawing services share; not for other folders.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/screen.h"

namespace platform::gdi {

struct Object {
    virtual ~Object() = default;
    DWORD type = 0;
    bool stock = false;
    int selections = 0;  // device contexts it is selected into
};

struct Pen : Object {
    int style = PS_SOLID;
    COLORREF colour = 0;
};

struct Brush : Object {
    bool hollow = false;
    COLORREF colour = 0;
};

struct Palette : Object {
    std::vector<PALETTEENTRY> entries;
    std::vector<BYTE> map;  // system palette index of each entry, as last realised
    bool realised = false;
};

// A bitmap owns its pixels: `height` rows of `stride` bytes, the first row in memory at the bottom of
// the picture when `bottomUp`.
struct Bitmap : Object {
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    std::ptrdiff_t stride = 0;
    std::vector<BYTE> pixels;
    std::array<RGBQUAD, 256> colours{};
    HDC selectedInto = nullptr;
    // A 16-bit DIB section's own pixels, in the caller's row order; `pixels` then holds them as the
    // indices a blit from the section last showed (see ShowHighColour).
    std::vector<uint16_t> highColour;

    SurfaceView View();
};

struct Dc {
    enum class Kind { kSurface, kMemory, kScreen };
    Kind kind = Kind::kSurface;
    SurfaceView view;
    HWND window = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    bool paletteBackground = false;
    HBITMAP bitmap = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};
    // The offset SetViewportOrgEx added to the surface's own origin.
    POINT viewportOrg{0, 0};
    // A window's device context leaves alone the places of the windows that clip it (its children and
    // the siblings above it, by their WS_CLIPCHILDREN and WS_CLIPSIBLINGS), in view coordinates.
    std::vector<RECT> hidden;
};

struct State {
    State();
    ~State();
    std::map<uintptr_t, std::unique_ptr<Object>> objects;
    std::map<uintptr_t, std::unique_ptr<Dc>> dcs;
    std::array<HGDIOBJ, 18> stock{};
    std::array<HBRUSH, 25> systemBrushes{};
    SystemPaletteColours system{};
    HPALETTE foreground = nullptr;  // the palette last realised in the foreground
    uint64_t paletteVersion = 0;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    std::vector<BYTE> screenPixels;
    HDC screen = nullptr;
};

State& Current();
std::shared_ptr<State> Install(std::shared_ptr<State> state);

// A new handle for the object, kept by the current state or by `state`.
HGDIOBJ Add(std::unique_ptr<Object> object);
HGDIOBJ AddTo(State& state, std::unique_ptr<Object> object);
Object* FindObject(HGDIOBJ handle);
template <class T>
T* Find(HGDIOBJ handle, DWORD type) {
    Object* object = FindObject(handle);
    return object != nullptr && object->type == type ? static_cast<T*>(object) : nullptr;
}
Dc* FindDc(HDC dc);
HDC AddDc(std::unique_ptr<Dc> dc);

// The 20 static colours: system palette entries 0 to 9 and 246 to 255.
extern const std::array<PALETTEENTRY, 20> kStaticColours;
constexpr bool IsStaticIndex(int index) {
    return index < 10 || index >= 246;
}
// The index of the entry nearest to the colour, the lowest on a tie.
int Nearest(const PALETTEENTRY* entries, std::size_t count, BYTE red, BYTE green, BYTE blue);
// The pixel value that a colour gives in a device context, and the colour a pixel value shows there.
BYTE PixelOf(const Dc& dc, COLORREF colour);
COLORREF ColourOf(const Dc& dc, BYTE pixel);
// Whether the brush stands for a system colour: its handle is the colour's index plus one.
bool IsSystemColourBrush(HBRUSH brush);
// The pixel the device context's pen gives, nothing for a null pen; and the pixel a brush gives there,
// nothing for a hollow brush.
std::optional<BYTE> PenPixel(const Dc& dc);
std::optional<BYTE> BrushPixel(const Dc& dc, HBRUSH handle);
// Whether the brush stands for a system colour: its handle is the colour's index plus one.
bool IsSystemColourBrush(HBRUSH brush);
// The pixel the device context's pen gives, nothing for a null pen; and the pixel a brush gives there,
// nothing for a hollow brush.
std::optional<BYTE> PenPixel(const Dc& dc);
std::optional<BYTE> BrushPixel(const Dc& dc, HBRUSH handle);

// The view's clip box kept inside the view.
RECT ClipOf(const SurfaceView& view);
// Fills a box in view coordinates, cut to the clip box.
void FillView(const SurfaceView& view, RECT box, BYTE pixel);
// Notes a box written through the view (in its coordinates, inside it) where the view keeps them: one it
// overlaps grows to take it in, and past a handful of boxes they become the one that bounds them all,
// which keeps the list short however long nobody takes it.
void NoteDrawn(const SurfaceView& view, RECT box);
inline BYTE* Row(const SurfaceView& view, int y) {
    return view.top + y * view.stride;
}
// Fills a box in the device context's coordinates, cut to the clip box.
void FillDc(const Dc& dc, int left, int top, int right, int bottom, BYTE pixel);
// Views and clip boxes as a device context sees them: its origin and the clip.
inline RECT ToView(const Dc& dc, int left, int top, int right, int bottom) {
    return RECT{left + dc.view.origin.x, top + dc.view.origin.y, right + dc.view.origin.x,
                bottom + dc.view.origin.y};
}
RECT Intersect(const RECT& a, const RECT& b);
// The parts of `clip` outside every box of `hidden`, as boxes that do not overlap; `clip` alone (when
// not empty) without hidden boxes.
std::vector<RECT> VisibleParts(const RECT& clip, const std::vector<RECT>& hidden);
inline bool Inside(const std::vector<RECT>& parts, int x, int y) {
    for (const RECT& r : parts)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}
inline bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Before a blit from a 16-bit DIB section: turns its pixels into the indices they show in `dst`.
void ShowHighColour(const Dc& src, const Dc& dst);

// The text services' part of a new state: the stock fonts.
void MakeStockFonts(State& state);

}  // namespace platform::gdi
