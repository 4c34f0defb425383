// Fonts and text on device contexts: scalable fonts made by face name, size and weight, their metrics
// and extents, and text drawn through the palette in the device context's colours and background mode.
#pragma once

#include "platform/display/gdi.h"

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

struct LOGFONT {
    LONG lfHeight;  // below 0: the character height (the em) in pixels; above 0: the cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Every face is drawn with one of three scalable families: a monospaced one for fixed-pitch requests
// and the faces "Courier", "Courier New", "Fixedsys" and "Terminal"; a serif one for "Times New Roman",
// "Times" and "Serif"; a sans-serif one otherwise (so "MS Sans Serif", "Arial", "System"). A weight of
// 600 and above is bold. Glyphs are drawn without smoothing, since every pixel is one palette index.
// Height 0 asks for a 16-pixel cell. Width, escapement, italics, underline and strike-out are kept
// in the metrics but not drawn. Null when the font files cannot be read.
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

// The metrics of the selected font. The stock SYSTEM_FONT has a 16-pixel cell with ascent 13 and
// average width 7, the classic system font's figures; ANSI_VAR_FONT and DEFAULT_GUI_FONT are the
// sans-serif face at 8 points.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Width of the characters (advances summed) and the font's height; characters are bytes of the
// Windows Latin page.
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
    return GetTextExtentPoint(dc, text, count, size);
}

// Text with its cell's top-left corner at (x, y), in the text colour; an opaque background fills the
// cell boxes in the background colour first.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// As TextOut; ETO_OPAQUE fills `rect` in the background colour, ETO_CLIPPED keeps the text inside it.
// `dx`, when given, holds each character's advance. FALSE when an option asks for a missing rect.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
// Formats text in the rectangle: lines end at line breaks (unless DT_SINGLELINE) and, with
// DT_WORDBREAK, before a word that would pass the right edge; "&x" underlines x and "&&" shows "&"
// (unless DT_NOPREFIX); tabs reach the next multiple of eight average widths with DT_EXPANDTABS.
// DT_CALCRECT draws nothing and sets the rectangle's right and bottom to fit the text. Answers the
// text's height (with DT_VCENTER or DT_BOTTOM, from the rectangle's top to the text's bottom), 0 on
// failure.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
