/* Host-side calls of the Win32 layer (no Windows counterpart): windows
 * backed by memory, their DCs, reading their pixels back, and a count of
 * live GDI objects so that tests catch leaks. Pixels are 32-bit words
 * 0x00RRGGBB (bytes blue, green, red, unused), rows top-down. */
#ifndef WINLAYER_HOST_H
#define WINLAYER_HOST_H

#include "gdi.h"

WINLAYER_BEGIN_C

/* A window whose outer rectangle is windowRect (screen coordinates) and whose
 * client area is clientRect (its width and height count; GetClientRect gives
 * {0, 0, width, height}). The client area is a black pixel surface. NULL for
 * a null rectangle or a size outside 1..16384. */
WINLAYER_API HWND WinlayerCreateMemoryWindow(const RECT *windowRect, const RECT *clientRect);
/* Also makes every DC of the window stale (their calls then fail). */
WINLAYER_API BOOL WinlayerDestroyWindow(HWND hwnd);
/* A DC on the client area, with a new DC's defaults; release it with
 * WinlayerReleaseDC. */
WINLAYER_API HDC WinlayerGetDC(HWND hwnd);
WINLAYER_API BOOL WinlayerReleaseDC(HWND hwnd, HDC hdc);

/* Copies the client surface into pixels (width x height words). FALSE when
 * count is smaller than that. */
WINLAYER_API BOOL WinlayerReadPixels(HWND hwnd, uint32_t *pixels, size_t count);
/* One pixel of a window's client area or of what a DC draws on, as
 * COLORREF; CLR_INVALID outside the surface. */
WINLAYER_API COLORREF WinlayerGetPixel(HDC hdc, int x, int y);
WINLAYER_API BOOL WinlayerSavePng(HWND hwnd, const char *path);

/* Pens, brushes, fonts, regions, bitmaps and DCs alive in the process,
 * stock objects left out; an object deleted while selected counts until it
 * is let go. */
WINLAYER_API int WinlayerLiveGdiObjects(void);
/* The bounding box of the DC's clip: TRUE and *rc when a clip is set. */
WINLAYER_API BOOL WinlayerGetClipBox(HDC hdc, RECT *rc);

WINLAYER_END_C

#endif
