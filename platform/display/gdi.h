// The drawing services: device contexts, pens, brushes, lines, rectangles, pixels and blits on 8-bit
// palette-indexed surfaces, palettes on the emulated palette-managed screen, device capabilities and
// system colours. Text and fonts are in text.h; WinG back buffers and movable memory in wing.h.
#pragma once

#include "platform/core/win32.h"

// Every GDI object (pen, brush, font, palette, bitmap) is reached through one of these handles. Handles
// are never reused while the program runs, so a deleted one is simply refused.
using HGDIOBJ = HANDLE;
struct PenObject;
using HPEN = PenObject*;
struct FontObject;
using HFONT = FontObject*;
struct PaletteObject;
using HPALETTE = PaletteObject*;
struct BitmapObject;
using HBITMAP = BitmapObject*;
struct DeviceContext;
using HDC = DeviceContext*;

using COLORREF = DWORD;
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
// An index into the palette selected into the device context.
#define PALETTEINDEX(i) (static_cast<COLORREF>(0x01000000u | static_cast<WORD>(i)))
// A colour matched against the palette selected into the device context.
#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// Stock objects: never deleted (DeleteObject accepts and ignores them).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17
// Null for any other index.
HGDIOBJ GetStockObject(int index);

#define PS_SOLID 0
#define PS_NULL 5
// A pen draws one pixel wide whatever its width. Null for a style other than PS_SOLID and PS_NULL.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// Refuses (FALSE) a handle that is not a live object and an object still selected into a device
// context; a stock object is accepted and kept.
BOOL DeleteObject(HGDIOBJ object);

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
// 0 for a handle that is neither a live object nor a live device context.
DWORD GetObjectType(HGDIOBJ handle);

// Device contexts. Window device contexts come from the window manager (GetDC, BeginPaint); the screen's
// is GetDC(null). A memory device context draws into the bitmap selected into it (at first a 1 x 1 one).
HDC CreateCompatibleDC(HDC reference);
// Deletes a memory device context, or one the platform made over a surface; FALSE for any other handle.
BOOL DeleteDC(HDC dc);
// A device bitmap of palette indices, showing the screen's colours: one plane of 8 bits a pixel,
// copied from `bits` (rows top first, each padded to an even number of bytes) or zero without them.
// Null for another format, or a side of 0 or above 8192.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// The window a device context draws into; null for the screen's and memory device contexts.
HWND WindowFromDC(HDC dc);

// Selects a pen, brush, font or bitmap (memory device contexts only; a bitmap is selected into one
// device context at a time) and answers the one it replaces; null when the handle or the device
// context is not live, or the bitmap is refused. Palettes go through SelectPalette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Colours and the background of text. A plain RGB colour on the screen or a window is shown as the
// nearest of the 20 static colours, as on any palette device; PALETTEINDEX and PALETTERGB go through the
// selected palette. In a memory device context an RGB colour is matched against the colour table of
// its bitmap and PALETTEINDEX(i) is pixel value i.
#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
// Answers the previous mode, 0 for a bad mode or device context.
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Drawing. Coordinates are the device context's; every write is clipped to its surface's clip box.
// Fills right and bottom exclusive with the brush; FALSE for a bad brush. A brush handle of 1 to 31
// stands for the system colour (handle - 1), as window classes give their background.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel outline with the brush, right and bottom exclusive.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outline with the current pen, inside with the current brush; right and bottom exclusive.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line with the current pen from the current position up to, not including, (x, y), which becomes
// the current position.
BOOL LineTo(HDC dc, int x, int y);
// Answers the colour actually set, CLR_INVALID outside the clip box.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the clip box.
COLORREF GetPixel(HDC dc, int x, int y);

#define SRCCOPY 0x00CC0020u
#define PATCOPY 0x00F00021u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
// Copies pixel values unchanged (every surface holds indices of the one palette in use; the blit
// does not translate them). SRCCOPY, or PATCOPY, BLACKNESS, WHITENESS and DSTINVERT with no source;
// FALSE for another operation. Clipped to both surfaces.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow in memory
};

// Null for a version other than 0x300 or a count outside 1 to 256.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Answers the previous palette (null when either handle is not live). `forceBackground` makes the
// palette realise as a background palette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette onto the system palette. In the foreground the palette takes every entry
// but the 20 static colours: PC_RESERVED and PC_NOCOLLAPSE entries each get an entry of their own,
// other entries share an equal colour already there; when that changes the system palette every
// top-level window first gets WM_PALETTEISCHANGING and then WM_PALETTECHANGED (wParam: the window of
// the device context). In the background entries map to the nearest colour already there. Answers the
// number of entries that took a system entry of their own; GDI_ERROR for a bad device context.
UINT RealizePalette(HDC dc);
// Entries of the system palette; with a null `entries` the size of the system palette (256).
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
// Copies the palette's entries from `start` (as many as it has); with null `entries` its size.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// The index of the entry nearest to the colour (least squared distance, the lowest index on a tie);
// CLR_INVALID for a bad palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
// Replaces the PC_RESERVED entries among `count` from `start`; a palette realised in the foreground
// changes the system palette at once, so the screen shows the new colours without a redraw.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);

#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311

// Device capabilities: an 8-bit palette-managed display.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_RASDISPLAY 1
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DI_BITMAP 0x0080
// 0 for an unknown index or device context.
int GetDeviceCaps(HDC dc, int index);
// Multiplies and divides through 64 bits, rounding half away from zero; -1 when `denominator` is 0.
int MulDiv(int number, int numerator, int denominator);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
// The colours of the classic scheme; 0 for an unknown index.
DWORD GetSysColor(int index);
// A stock brush of that colour; null for an unknown index.
HBRUSH GetSysColorBrush(int index);
