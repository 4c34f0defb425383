// Device contexts, pens, brushes and bitmaps as handles, the pixels their colours give in a device context,
// and the device's capabilities and the system colours. The drawing services belong to the GUI thread;
// none of them locks.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "platform/display/gdidetail.h"

namespace platform::gdi {

namespace {

// Drawing handles count up for the whole run, across test states, so none is ever reused.
std::atomic<uintptr_t> nextHandle{0x1000000};

// The first call builds the state. State's constructor therefore must not reach Current(), which
// would enter this initialisation again; the helpers it uses take the state as a parameter
// instead.
std::shared_ptr<State>& CurrentPointer() {
    static std::shared_ptr<State> current = std::make_shared<State>();
    return current;
}

uintptr_t Value(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

// Works on the given state, so State's constructor can call it too. A hollow brush's colour isn't
// read, since BrushPixel returns before using it.
HGDIOBJ MakeBrush(State& state, COLORREF colour, bool hollow, bool stock) {
    auto brush = std::make_unique<Brush>();
    brush->type = OBJ_BRUSH;
    brush->colour = colour;
    brush->hollow = hollow;
    brush->stock = stock;
    return AddTo(state, std::move(brush));
}

HGDIOBJ MakePen(State& state, int style, COLORREF colour, bool stock) {
    auto pen = std::make_unique<Pen>();
    pen->type = OBJ_PEN;
    pen->style = style;
    pen->colour = colour;
    pen->stock = stock;
    return AddTo(state, std::move(pen));
}

// The bitmap a memory device context holds until another is selected; shared by all of them.
HGDIOBJ MakeDefaultBitmap(State& state) {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->type = OBJ_BITMAP;
    // Being stock lets many device contexts hold it at once, as SelectObject tracks selectedInto
    // for other bitmaps only. It also keeps DeleteObject from removing it.
    bitmap->stock = true;
    bitmap->width = 1;
    bitmap->height = 1;
    bitmap->stride = 1;
    bitmap->pixels.assign(1, 0);
    bitmap->colours[1] = RGBQUAD{255, 255, 255, 0};
    return AddTo(state, std::move(bitmap));
}

constexpr int kDefaultBitmap = 9;  // a stock slot that no stock index names

// Indexed by the COLOR_ constants, so the order is fixed; State makes systemBrushes in the same
// order.
const std::array<COLORREF, 25> kSystemColours{
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(192, 192, 192), RGB(0, 0, 0),       RGB(255, 255, 225)};

// Accepts a clip that lies inside the view, an empty one included. The size of the memory behind
// top can't be tested here, so the caller must make sure that it covers all rows.
bool ValidView(const SurfaceView& view) {
    if (view.top == nullptr || view.width <= 0 || view.height <= 0) return false;
    // A negative stride is valid, for a picture whose top row comes last in memory, so its size is
    // compared without the sign.
    if (std::abs(view.stride) < view.width) return false;
    const RECT& c = view.clip;
    return c.left >= 0 && c.top >= 0 && c.right <= view.width && c.bottom <= view.height &&
           c.left <= c.right && c.top <= c.bottom;
}

// The count tells DeleteObject whether a device context still holds the object. Each selection
// must be paired with one call of this.
void Deselect(HGDIOBJ handle) {
    if (Object* object = FindObject(handle)) --object->selections;
}

// Selecting the handle already in the slot takes its count from 1 to 0 and back to 1, so it needs
// no special case.
void Reselect(HGDIOBJ& slot, HGDIOBJ handle) {
    Deselect(slot);
    slot = handle;
    if (Object* object = FindObject(handle)) ++object->selections;
}

// Fills in the default handles without counting them as selected; AddDcTo does the counting, so a
// new device context has to be added through it.
Dc NewDc(Dc::Kind kind, const State& state) {
    Dc dc;
    dc.kind = kind;
    dc.pen = static_cast<HPEN>(state.stock[BLACK_PEN]);
    dc.brush = static_cast<HBRUSH>(state.stock[WHITE_BRUSH]);
    dc.font = static_cast<HFONT>(state.stock[SYSTEM_FONT]);
    dc.palette = static_cast<HPALETTE>(state.stock[DEFAULT_PALETTE]);
    return dc;
}

HDC AddDcTo(State& state, std::unique_ptr<Dc> dc) {
    for (HGDIOBJ handle :
         {static_cast<HGDIOBJ>(dc->pen), static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->font),
          static_cast<HGDIOBJ>(dc->palette), static_cast<HGDIOBJ>(dc->bitmap)}) {
        // Searches the given state and not Current(), since State's constructor comes here too. A
        // handle that isn't found, such as a null bitmap, is passed over.
        auto it = state.objects.find(Value(handle));
        if (it != state.objects.end()) ++it->second->selections;
    }
    // Objects and device contexts draw from the same counter, so no value can name one of each.
    uintptr_t value = nextHandle++;
    state.dcs[value] = std::move(dc);
    return reinterpret_cast<HDC>(value);
}

}  // namespace

// A window class may give a colour index plus 1 in place of a brush. Values 1 to 25 are read that
// way; real handles start far above, so the two can't clash.
bool IsSystemColourBrush(HBRUSH brush) {
    uintptr_t value = Value(brush);
    return value >= 1 && value <= kSystemColours.size();
}

// The pen's pixel, or nothing for a null pen.
std::optional<BYTE> PenPixel(const Dc& dc) {
    const Pen* pen = Find<Pen>(dc.pen, OBJ_PEN);
    // A handle that names no pen gives nothing, just as a null pen does.
    if (pen == nullptr || pen->style == PS_NULL) return std::nullopt;
    return PixelOf(dc, pen->colour);
}

std::optional<BYTE> BrushPixel(const Dc& dc, HBRUSH handle) {
    // Tested before the lookup, because these values aren't in the object table. Value 6, for
    // example, means index 5, which is white.
    if (IsSystemColourBrush(handle)) return PixelOf(dc, kSystemColours[Value(handle) - 1]);
    const Brush* brush = Find<Brush>(handle, OBJ_BRUSH);
    if (brush == nullptr || brush->hollow) return std::nullopt;
    return PixelOf(dc, brush->colour);
}

// The state owns the object from here on, until DeleteObject erases it or the state itself goes.
HGDIOBJ AddTo(State& state, std::unique_ptr<Object> object) {
    uintptr_t value = nextHandle++;
    state.objects[value] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(value);
}

// The order matters: the first ten colours take pixels 0 to 9 and the last ten take 246 to 255,
// which is why 236 is added to an index from 10 up.
const std::array<PALETTEENTRY, 20> kStaticColours{
    {{0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
     {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}}};

// The view points into pixels, so it is good only while that storage stays put.
SurfaceView Bitmap::View() {
    SurfaceView view;
    // The top row of a bottom-up bitmap is the last in memory: with 3 rows of 4 bytes the view
    // starts at byte 8 and steps by -4.
    view.top = bottomUp ? pixels.data() + (height - 1) * stride : pixels.data();
    view.stride = bottomUp ? -stride : stride;
    view.width = width;
    view.height = height;
    view.clip = RECT{0, 0, width, height};
    return view;
}

// The stock objects come first, because NewDc reads their slots for the screen's device context at
// the end.
State::State() {
    stock[WHITE_BRUSH] = MakeBrush(*this, RGB(255, 255, 255), false, true);
    stock[LTGRAY_BRUSH] = MakeBrush(*this, RGB(192, 192, 192), false, true);
    stock[GRAY_BRUSH] = MakeBrush(*this, RGB(128, 128, 128), false, true);
    stock[DKGRAY_BRUSH] = MakeBrush(*this, RGB(64, 64, 64), false, true);
    stock[BLACK_BRUSH] = MakeBrush(*this, RGB(0, 0, 0), false, true);
    stock[NULL_BRUSH] = MakeBrush(*this, 0, true, true);
    stock[WHITE_PEN] = MakePen(*this, PS_SOLID, RGB(255, 255, 255), true);
    stock[BLACK_PEN] = MakePen(*this, PS_SOLID, RGB(0, 0, 0), true);
    stock[NULL_PEN] = MakePen(*this, PS_NULL, 0, true);
    stock[kDefaultBitmap] = MakeDefaultBitmap(*this);
    MakeStockFonts(*this);
    for (std::size_t i = 0; i < kSystemColours.size(); ++i)
        systemBrushes[i] = static_cast<HBRUSH>(MakeBrush(*this, kSystemColours[i], false, true));

    auto palette = std::make_unique<Palette>();
    palette->type = OBJ_PAL;
    palette->stock = true;
    palette->entries.assign(kStaticColours.begin(), kStaticColours.end());
    // Maps the palette's indexes to device pixels: 9 stays 9, 10 becomes 246 and 19 becomes 255.
    for (int i = 0; i < 20; ++i) palette->map.push_back(static_cast<BYTE>(i < 10 ? i : i + 236));
    // Lets PixelOf use the map above directly instead of searching the system colours.
    palette->realised = true;
    stock[DEFAULT_PALETTE] = AddTo(*this, std::move(palette));

    // The same placing as in the map, so that a mapped pixel shows the colour its palette entry
    // names.
    for (int i = 0; i < 20; ++i) system[static_cast<std::size_t>(i < 10 ? i : i + 236)] = kStaticColours[i];
    screenPixels.assign(static_cast<std::size_t>(screenWidth * screenHeight), 0);
    auto dc = std::make_unique<Dc>(NewDc(Dc::Kind::kScreen, *this));
    dc->view = SurfaceView{screenPixels.data(),
                           screenWidth,
                           screenWidth,
                           screenHeight,
                           {0, 0},
                           RECT{0, 0, screenWidth, screenHeight},
                           nullptr};
    // Added to this object explicitly, since Current() is another state, or not yet there, while
    // this one is being built.
    screen = AddDcTo(*this, std::move(dc));
}

State::~State() = default;

State& Current() {
    return *CurrentPointer();
}

// Puts the given state in place and returns the one it replaced, so that the caller can restore
// it.
std::shared_ptr<State> Install(std::shared_ptr<State> state) {
    std::swap(CurrentPointer(), state);
    return state;
}

HGDIOBJ Add(std::unique_ptr<Object> object) {
    return AddTo(Current(), std::move(object));
}

// Looks in the current state alone: a handle made under another state gives null, and as values
// aren't reused it can't hit a different object by chance.
Object* FindObject(HGDIOBJ handle) {
    State& state = Current();
    auto it = state.objects.find(Value(handle));
    return it == state.objects.end() ? nullptr : it->second.get();
}

Dc* FindDc(HDC dc) {
    State& state = Current();
    auto it = state.dcs.find(Value(dc));
    return it == state.dcs.end() ? nullptr : it->second.get();
}

HDC AddDc(std::unique_ptr<Dc> dc) {
    return AddDcTo(Current(), std::move(dc));
}

// Compares squared distances. On a tie the lowest index wins, and a count of 0 gives 0. Grey 130
// is 12 away from grey 128 and 2956 from (160, 160, 164), so it picks the former.
int Nearest(const PALETTEENTRY* entries, std::size_t count, BYTE red, BYTE green, BYTE blue) {
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < count; ++i) {
        long dr = entries[i].peRed - red, dg = entries[i].peGreen - green, db = entries[i].peBlue - blue;
        long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The colour's top byte tells its kind: 0 is a plain RGB value, 1 a palette index and 2 an RGB
// value to be matched in the selected palette.
BYTE PixelOf(const Dc& dc, COLORREF colour) {
    DWORD kind = colour >> 24;
    BYTE red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    const Palette* palette = Find<Palette>(dc.palette, OBJ_PAL);
    if (kind == 2 && palette != nullptr) {
        // Turned into an index of the palette, so that the code for indexes below finishes the
        // work.
        colour = PALETTEINDEX(Nearest(palette->entries.data(), palette->entries.size(), red, green, blue));
        kind = 1;
    }
    if (dc.kind == Dc::Kind::kMemory) {
        // In a memory device context the index itself is the pixel, held to 255; the palette isn't
        // consulted.
        if (kind == 1) return static_cast<BYTE>(std::min<DWORD>(colour & 0xFFFF, 255));
        const Bitmap* bitmap = Find<Bitmap>(dc.bitmap, OBJ_BITMAP);
        if (bitmap == nullptr) return 0;
        std::array<PALETTEENTRY, 256> table;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const RGBQUAD& q = bitmap->colours[i];
            // Copied field by field, as RGBQUAD stores blue first and PALETTEENTRY red first.
            table[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        }
        return static_cast<BYTE>(Nearest(table.data(), table.size(), red, green, blue));
    }
    if (kind == 1 && palette != nullptr) {
        // An index beyond the end takes the last entry. The palette must have at least one, or the
        // subtraction would wrap round.
        std::size_t index = std::min<std::size_t>(colour & 0xFFFF, palette->entries.size() - 1);
        if (palette->realised) return palette->map[index];
        const PALETTEENTRY& e = palette->entries[index];
        // An unrealised palette has no map to rely on, so its entry is matched with the system
        // colours as they are now.
        return static_cast<BYTE>(Nearest(Current().system.data(), 256, e.peRed, e.peGreen, e.peBlue));
    }
    // A plain colour is matched with the 20 static colours only, not the whole system palette.
    // Grey 130 finds index 12 and so gives pixel 248.
    int index = Nearest(kStaticColours.data(), kStaticColours.size(), red, green, blue);
    return static_cast<BYTE>(index < 10 ? index : index + 236);
}

// The way back from a pixel, through the bitmap's own table or the system palette. It need not
// return the colour given to PixelOf, which may have picked a near one.
COLORREF ColourOf(const Dc& dc, BYTE pixel) {
    if (dc.kind == Dc::Kind::kMemory) {
        const Bitmap* bitmap = Find<Bitmap>(dc.bitmap, OBJ_BITMAP);
        if (bitmap == nullptr) return 0;
        const RGBQUAD& q = bitmap->colours[pixel];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    const PALETTEENTRY& e = Current().system[pixel];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

}  // namespace platform::gdi

namespace platform {

using gdi::Current;
using gdi::Dc;
using gdi::FindDc;

// The pixels stay the caller's: just the view is stored, so its memory must last until the view is
// replaced or the device context is deleted.
HDC CreateSurfaceDC(const SurfaceView& view, HWND window) {
    if (!gdi::ValidView(view)) return nullptr;
    auto dc = std::make_unique<Dc>(gdi::NewDc(Dc::Kind::kSurface, Current()));
    dc->view = view;
    dc->window = window;
    return gdi::AddDc(std::move(dc));
}

bool SetSurfaceView(HDC handle, const SurfaceView& view) {
    Dc* dc = FindDc(handle);
    // Screen and memory device contexts are refused, as their views belong to the state's pixels
    // and to the selected bitmap. On failure the old view stays.
    if (dc == nullptr || dc->kind != Dc::Kind::kSurface || !gdi::ValidView(view)) return false;
    dc->view = view;
    return true;
}

bool SetSurfaceHidden(HDC handle, std::vector<RECT> hidden) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || dc->kind != Dc::Kind::kSurface) return false;
    // Replaces the whole list; it doesn't add to the earlier one.
    dc->hidden = std::move(hidden);
    return true;
}

// Works for each kind of device context and returns a copy, which doesn't follow later changes
// such as another bitmap being selected.
std::optional<SurfaceView> SurfaceOf(HDC handle) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return std::nullopt;
    return dc->view;
}

HDC ScreenDC() {
    return Current().screen;
}

SystemPaletteColours SystemPalette() {
    return Current().system;
}

uint64_t SystemPaletteVersion() {
    return Current().paletteVersion;
}

// Installs a fresh state and keeps the former one for the destructor. Nested objects must
// therefore end in reverse order, or the wrong state would come back.
TestDisplay::TestDisplay() : saved_(gdi::Install(std::make_shared<gdi::State>())) {}

TestDisplay::~TestDisplay() {
    gdi::Install(std::static_pointer_cast<gdi::State>(saved_));
}

}  // namespace platform

using platform::gdi::Bitmap;
using platform::gdi::Brush;
using platform::gdi::Current;
using platform::gdi::Dc;
using platform::gdi::Find;
using platform::gdi::FindDc;
using platform::gdi::FindObject;
using platform::gdi::Pen;

HGDIOBJ GetStockObject(int index) {
    // The default bitmap shares the table but isn't a stock object to callers, so its slot is
    // refused like an index out of range.
    if (index < 0 || index >= static_cast<int>(Current().stock.size()) ||
        index == platform::gdi::kDefaultBitmap)
        return nullptr;
    return Current().stock[static_cast<std::size_t>(index)];
}

// The width is ignored, and styles other than solid and null get no pen.
HPEN CreatePen(int style, int, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    return static_cast<HPEN>(platform::gdi::MakePen(Current(), style, colour, false));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return static_cast<HBRUSH>(platform::gdi::MakeBrush(Current(), colour, false, false));
}

BOOL DeleteObject(HGDIOBJ handle) {
    platform::gdi::Object* object = FindObject(handle);
    if (object == nullptr) return FALSE;
    // Reports success but keeps the object, since other device contexts and later calls still use
    // it.
    if (object->stock) return TRUE;
    // Refused while selected, so that no device context is left with a handle to a deleted object.
    if (object->selections > 0) return FALSE;
    platform::gdi::State& state = Current();
    // Cleared before the erase, so that the state doesn't go on naming a deleted object.
    if (state.foreground == handle) state.foreground = nullptr;
    state.objects.erase(platform::gdi::Value(handle));
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    if (platform::gdi::Object* object = FindObject(handle)) return object->type;
    if (Dc* dc = FindDc(static_cast<HDC>(handle))) return dc->kind == Dc::Kind::kMemory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// The reference is checked for existence and otherwise unused; null is accepted as well.
HDC CreateCompatibleDC(HDC reference) {
    if (reference != nullptr && FindDc(reference) == nullptr) return nullptr;
    platform::gdi::State& state = Current();
    auto dc = std::make_unique<Dc>(platform::gdi::NewDc(Dc::Kind::kMemory, state));
    dc->bitmap = static_cast<HBITMAP>(state.stock[platform::gdi::kDefaultBitmap]);
    // Needs no null test, because the default bitmap is stock and stays as long as the state.
    // Until another bitmap is selected, the drawing area is one pixel.
    dc->view = Find<Bitmap>(dc->bitmap, OBJ_BITMAP)->View();
    return platform::gdi::AddDc(std::move(dc));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // The limit also keeps the size computed below within an int: 8192 times 8192 is 67108864.
    constexpr int kLargestSide = 8192;
    if (planes != 1 || bitsPerPixel != 8 || width < 1 || height < 1 || width > kLargestSide ||
        height > kLargestSide)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->type = OBJ_BITMAP;
    bitmap->width = width;
    bitmap->height = height;
    // Rows are rounded up to a multiple of 4 bytes, so a width of 5 takes 8.
    bitmap->stride = (width + 3) & ~3;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->stride * height), 0);
    // The bitmap gets its own copy of the system colours, which later palette changes don't reach.
    for (std::size_t i = 0; i < bitmap->colours.size(); ++i) {
        const PALETTEENTRY& e = Current().system[i];
        bitmap->colours[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    if (bits != nullptr) {
        // The caller's rows are rounded to 2 bytes, not 4. At width 5 they start at 0, 6 and 12
        // while the bitmap's start at 0, 8 and 16, so each row is copied by itself.
        const std::size_t rowBytes = static_cast<std::size_t>((width + 1) & ~1);
        const auto* rows = static_cast<const BYTE*>(bits);
        for (int y = 0; y < height; ++y)
            std::copy_n(rows + static_cast<std::size_t>(y) * rowBytes, width,
                        bitmap->pixels.begin() + y * bitmap->stride);
    }
    return static_cast<HBITMAP>(platform::gdi::Add(std::move(bitmap)));
}

BOOL DeleteDC(HDC handle) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || dc->kind == Dc::Kind::kScreen) return FALSE;
    // Gives back the counts that AddDcTo and SelectObject raised, so that the objects can be
    // deleted later. This must come before the erase, which frees dc.
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(dc->pen), static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->font),
          static_cast<HGDIOBJ>(dc->palette), static_cast<HGDIOBJ>(dc->bitmap)})
        platform::gdi::Deselect(object);
    if (Bitmap* bitmap = Find<Bitmap>(dc->bitmap, OBJ_BITMAP);
        bitmap != nullptr && bitmap->selectedInto == handle)
        bitmap->selectedInto = nullptr;
    Current().dcs.erase(platform::gdi::Value(handle));
    return TRUE;
}

HWND WindowFromDC(HDC handle) {
    Dc* dc = FindDc(handle);
    return dc != nullptr ? dc->window : nullptr;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = FindDc(handle);
    platform::gdi::Object* found = FindObject(object);
    if (dc == nullptr || found == nullptr) return nullptr;
    HGDIOBJ previous = nullptr;
    // The slots have different handle types, while Reselect takes a reference to the general one,
    // so the value goes through a local and is cast back.
    auto swap = [&](auto& slot) {
        previous = slot;
        HGDIOBJ generic = slot;
        platform::gdi::Reselect(generic, object);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(generic);
    };
    switch (found->type) {
        case OBJ_PEN:
            swap(dc->pen);
            break;
        case OBJ_BRUSH:
            swap(dc->brush);
            break;
        case OBJ_FONT:
            swap(dc->font);
            break;
        case OBJ_BITMAP: {
            auto* bitmap = static_cast<Bitmap*>(found);
            if (dc->kind != Dc::Kind::kMemory) return nullptr;
            // A bitmap other than a stock one can be in one device context at a time, though
            // selecting it again into the same one is allowed. Both refusals come before any
            // change.
            if (!bitmap->stock && bitmap->selectedInto != nullptr && bitmap->selectedInto != handle)
                return nullptr;
            // Done while dc->bitmap still names the old bitmap. If old and new are the same, the
            // mark is cleared here and set again after the swap.
            if (Bitmap* old = Find<Bitmap>(dc->bitmap, OBJ_BITMAP);
                old != nullptr && old->selectedInto == handle)
                old->selectedInto = nullptr;
            swap(dc->bitmap);
            if (!bitmap->stock) bitmap->selectedInto = handle;
            // The view holds the bitmap's pixel pointer, size and clip, so it must be replaced
            // along with the bitmap.
            dc->view = bitmap->View();
            dc->viewportOrg = POINT{0, 0};
            break;
        }
        // Other kinds, palettes among them, can't be selected through this call.
        default:
            return nullptr;
    }
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->pen;
        case OBJ_BRUSH:
            return dc->brush;
        case OBJ_FONT:
            return dc->font;
        case OBJ_PAL:
            return dc->palette;
        case OBJ_BITMAP:
            return dc->bitmap;
        default:
            return nullptr;
    }
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return CLR_INVALID;
    // Kept as given, top byte included; the colour isn't turned into a pixel here.
    return std::exchange(dc->textColour, colour);
}

COLORREF GetTextColor(HDC handle) {
    Dc* dc = FindDc(handle);
    return dc != nullptr ? dc->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->bkColour, colour);
}

COLORREF GetBkColor(HDC handle) {
    Dc* dc = FindDc(handle);
    return dc != nullptr ? dc->bkColour : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
    Dc* dc = FindDc(handle);
    // Returning 0 is a clear sign of failure, since neither valid mode has that value.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC handle) {
    Dc* dc = FindDc(handle);
    return dc != nullptr ? dc->bkMode : 0;
}

// The answers describe the one display, so they are the same for any valid device context.
int GetDeviceCaps(HDC handle, int index) {
    if (FindDc(handle) == nullptr) return 0;
    switch (index) {
        case DRIVERVERSION:
            return 0x0400;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
            return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL:
            return 8;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // The number of static colours, the same 20 that NUMRESERVED reports; of the 256
            // palette entries that leaves 236.
            return 20;
        case RASTERCAPS:
            return RC_BITBLT | RC_PALETTE | RC_DI_BITMAP;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
            return 256;
        case NUMRESERVED:
            return 20;
        case COLORRES:
            return 18;
        default:
            return 0;
    }
}

// Rounds to the nearest whole number, with halves away from zero: -7 times 1 over 2 works on 7,
// gives (7 + 1) / 2 = 4 and returns -4. An answer of -1 may be an error or a true result.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Computed in 64 bits, where the product of two ints can't overflow.
    int64_t product = int64_t{number} * numerator;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = product < 0 ? -product : product;
    // Widened before the sign is changed, as the lowest int has no positive counterpart of its own
    // type.
    int64_t divisor = denominator < 0 ? -int64_t{denominator} : denominator;
    int64_t result = (magnitude + divisor / 2) / divisor;
    // The magnitude is tested before the sign returns, so a result of -2147483648 also gives -1.
    if (result > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(negative ? -result : result);
}

DWORD GetSysColor(int index) {
    // The 0 for a bad index is also the value of black, so a caller can't tell the two apart;
    // GetSysColorBrush returns null instead.
    if (index < 0 || index >= static_cast<int>(platform::gdi::kSystemColours.size())) return 0;
    return platform::gdi::kSystemColours[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= static_cast<int>(platform::gdi::kSystemColours.size())) return nullptr;
    // The brush belongs to the state and is marked as stock, so callers needn't delete it and
    // DeleteObject leaves it in place.
    return Current().systemBrushes[static_cast<std::size_t>(index)];
}
