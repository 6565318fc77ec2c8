/* GDI, USER and MSIMG under their Win32 names, drawn with cairo and pango.
 *
 * Drawing follows GDI so that an overlay looks as it would on Windows:
 * aliased integer-pixel lines without their last pixel, fills that leave out
 * the right and bottom edges, lfHeight as the character cell height,
 * lfEscapement as a counter-clockwise rotation in tenths of a degree, text
 * placed by the top-left of its cell (TA_LEFT | TA_TOP), and a new DC with a
 * black pen, white brush, OPAQUE background mode, white background, black
 * text and no clip.
 *
 * Handles are checked: a null, unknown, deleted or wrong-kind handle makes a
 * call fail (0, FALSE or NULL). Deleting a pen, brush, font or bitmap that
 * is still selected into a DC succeeds, but the object lives on until the
 * last DC lets go of it. Every call may come from any thread; calls on one
 * DC are serialised by that DC's own lock.
 *
 * Face names are read in the ANSI code page and mapped to installed
 * families by the table in gdi_text.cpp (the Chinese faces to CJK families,
 * Latin faces with a CJK fallback, as font linking gives on Windows).
 *
 * Choices where GDI leaves the result open: a pen style outside 0..6 makes a
 * solid pen; CreatePen with a dash style and a width above 1 makes a solid
 * pen; every bitmap is 32 bits per pixel (CreateCompatibleBitmap on a fresh
 * memory DC too) and starts black. */
#ifndef WINLAYER_GDI_H
#define WINLAYER_GDI_H

#include "types.h"

WINLAYER_BEGIN_C

typedef struct tagLOGFONTA {
    LONG lfHeight;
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
    CHAR lfFaceName[32];
} LOGFONTA, *LPLOGFONTA;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION;

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* Pen styles */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_JOIN_ROUND 0x00000000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

/* Brush styles and stock objects */
#define BS_SOLID 0
#define BS_NULL 1
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

/* Polygon fill modes */
#define ALTERNATE 1
#define WINDING 2

/* Region results (0 is the error result) */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

/* Font */
#define FIXED_PITCH 1
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

/* DrawText formats */
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

/* Bitmaps */
#define BI_RGB 0
#define CBM_INIT 4
#define DIB_RGB_COLORS 0
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

/* GetCurrentObject kinds */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7

WINLAYER_API int GetBkMode(HDC hdc);
WINLAYER_API int SetBkMode(HDC hdc, int mode);
WINLAYER_API COLORREF SetTextColor(HDC hdc, COLORREF colour);
WINLAYER_API COLORREF SetBkColor(HDC hdc, COLORREF colour);
#define CLR_INVALID 0xFFFFFFFFu

WINLAYER_API HPEN CreatePen(int style, int width, COLORREF colour);
WINLAYER_API HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD styleCount, const DWORD *styles);
WINLAYER_API HBRUSH CreateSolidBrush(COLORREF colour);
WINLAYER_API HFONT CreateFontIndirectA(const LOGFONTA *font);
WINLAYER_API HGDIOBJ GetStockObject(int which);
/* Returns the previously selected object of the same kind. Selecting a
 * region sets the clip (a copy) and returns the region kind. */
WINLAYER_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
WINLAYER_API BOOL DeleteObject(HGDIOBJ object);
WINLAYER_API HGDIOBJ GetCurrentObject(HDC hdc, UINT kind);

WINLAYER_API BOOL MoveToEx(HDC hdc, int x, int y, POINT *previous);
WINLAYER_API BOOL LineTo(HDC hdc, int x, int y);
WINLAYER_API BOOL Polyline(HDC hdc, const POINT *pts, int count);
WINLAYER_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
/* The radials' ends are accepted; the arc always runs counter-clockwise
 * from the start radial to the end radial (equal radials: the whole outline)
 * and leaves out the pixel at the end radial. */
WINLAYER_API BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

WINLAYER_API HDC CreateCompatibleDC(HDC hdc);
WINLAYER_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
WINLAYER_API BOOL DeleteDC(HDC hdc);
/* Reads biWidth x |biHeight| pixels of 24 or 32 bits (BI_RGB) from bits. */
WINLAYER_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                                    const BITMAPINFO *info, UINT usage);
/* 32 bits per pixel, BI_RGB; *bits receives the pixel memory (bottom-up for
 * a positive biHeight), which lives as long as the bitmap. */
WINLAYER_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                      DWORD offset);

WINLAYER_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
WINLAYER_API HRGN CreatePolygonRgn(const POINT *pts, int count, int fillMode);
WINLAYER_API BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
WINLAYER_API BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
/* The DC keeps a copy; NULL removes the clip. */
WINLAYER_API int SelectClipRgn(HDC hdc, HRGN region);
/* The clip cut to the rectangle (the rectangle alone without a clip). */
WINLAYER_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
/* Copies the DC's clip into region: 1, 0 without a clip, -1 on error. */
WINLAYER_API int GetClipRgn(HDC hdc, HRGN region);

WINLAYER_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
WINLAYER_API int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT *rc, UINT format);

WINLAYER_API BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
#define SRCCOPY 0x00CC0020u
/* Constant alpha (AlphaFormat 0) only; fails for a negative size or a
 * source rectangle outside the source bitmap. */
WINLAYER_API BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                             int srcHeight, BLENDFUNCTION blend);
WINLAYER_API BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                 int srcWidth, int srcHeight, UINT keyColour);

WINLAYER_API BOOL GetWindowRect(HWND hwnd, RECT *rc);
WINLAYER_API BOOL GetClientRect(HWND hwnd, RECT *rc);

WINLAYER_END_C

#ifdef __cplusplus
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA layout");
static_assert(offsetof(LOGFONTA, lfEscapement) == 8, "LOGFONTA lfEscapement");
static_assert(offsetof(LOGFONTA, lfWeight) == 16, "LOGFONTA lfWeight");
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == 27, "LOGFONTA lfPitchAndFamily");
static_assert(offsetof(LOGFONTA, lfFaceName) == 28, "LOGFONTA lfFaceName");
static_assert(sizeof(LOGBRUSH) == 8 + sizeof(ULONG_PTR), "LOGBRUSH layout");
static_assert(offsetof(LOGBRUSH, lbHatch) == 8, "LOGBRUSH lbHatch");
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER layout");
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10, "BITMAPFILEHEADER bfOffBits");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14, "BITMAPINFOHEADER biBitCount");
static_assert(offsetof(BITMAPINFOHEADER, biClrImportant) == 36, "BITMAPINFOHEADER biClrImportant");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO layout");
static_assert(sizeof(BLENDFUNCTION) == 4, "BLENDFUNCTION layout");
static_assert(offsetof(BLENDFUNCTION, SourceConstantAlpha) == 2, "BLENDFUNCTION SourceConstantAlpha");
#endif

#endif
