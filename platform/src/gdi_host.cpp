/* The windows of the host: memory windows with their window and client
 * rectangles, their DCs, and the host-side calls of winlayer/host.h. */
#include "gdi_p.h"

#include <winlayer/host.h>

#include <algorithm>

using namespace winlayer;

extern "C" {

// Keeps windows purely in memory: a window is a pair of rectangles plus a pixel surface, reached
// through a handle that each call looks up again. The host creates a window, takes DCs that draw
// on its surface, then reads the pixels back or saves them as PNG. The window's mutex guards its
// list of DCs, while the surface's mutex guards the pixels.
BOOL GetWindowRect(HWND hwnd, RECT *rc)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    if (!w || !rc)
        return FALSE;
    *rc = w->windowRect;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT *rc)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    if (!w || !rc)
        return FALSE;
    *rc = {0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

HWND WinlayerCreateMemoryWindow(const RECT *windowRect, const RECT *clientRect)
{
    if (!windowRect || !clientRect)
        return nullptr;
    // Widened to 64 bits because extreme edges would overflow the subtraction. Only the size is
    // kept: {10, 20, 110, 70} gives 100 x 50.
    int64_t cw = int64_t(clientRect->right) - clientRect->left, ch = int64_t(clientRect->bottom) - clientRect->top;
    if (cw < 1 || ch < 1 || cw > 16384 || ch > 16384)
        return nullptr;
    auto w = std::make_shared<Window>();
    w->windowRect = *windowRect;
    w->clientWidth = int(cw);
    w->clientHeight = int(ch);
    w->surface = std::make_shared<Surface>(w->clientWidth, w->clientHeight, false);
    if (!w->surface->ok())
        return nullptr;
    return static_cast<HWND>(addHandle(w));
}

BOOL WinlayerDestroyWindow(HWND hwnd)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    if (!w)
        return FALSE;
    // The handle goes first, so later lookups of the window fail. The DC list is then swapped out,
    // so no DC mutex is taken while the window's is held.
    removeHandle(hwnd);
    std::vector<HDC> dcs;
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        dcs.swap(w->dcs);
    }
    for (HDC h : dcs) {
        auto dc = std::static_pointer_cast<Dc>(removeHandle(h));
        if (dc) {
            std::lock_guard<std::mutex> lock(dc->mutex);
            // Needed besides removing the handle: a pointer obtained earlier can outlive it, and
            // liveDc checks this flag.
            dc->dead = true;
        }
    }
    return TRUE;
}

HDC WinlayerGetDC(HWND hwnd)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    if (!w)
        return nullptr;
    // Every DC of a window shares its one surface, and keeps that surface alive by reference.
    HDC h = static_cast<HDC>(addHandle(newDc(w->surface)));
    std::lock_guard<std::mutex> lock(w->mutex);
    w->dcs.push_back(h);
    return h;
}

BOOL WinlayerReleaseDC(HWND hwnd, HDC hdc)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    auto dc = lookup<Dc>(hdc, Kind::Dc);
    if (!w || !dc)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        auto it = std::find(w->dcs.begin(), w->dcs.end(), hdc);
        // A DC that is not on this window's list is refused and left usable.
        if (it == w->dcs.end())
            return FALSE;
        w->dcs.erase(it);
    }
    removeHandle(hdc);
    std::lock_guard<std::mutex> lock(dc->mutex);
    dc->dead = true;
    return TRUE;
}

BOOL WinlayerReadPixels(HWND hwnd, uint32_t *pixels, size_t count)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    // The count is in pixels, not bytes: 100 x 50 needs 5000, and pixel (3, 2) lands at index 203.
    if (!w || !pixels || count < size_t(w->clientWidth) * size_t(w->clientHeight))
        return FALSE;
    Surface &s = *w->surface;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Cairo must finish pending drawing before its memory is read directly.
    cairo_surface_flush(s.surface);
    for (int y = 0; y < s.height; ++y) {
        const uint32_t *row = s.row(y);
        for (int x = 0; x < s.width; ++x)
            pixels[size_t(y) * s.width + x] = row[x] & 0xFFFFFF;
    }
    return TRUE;
}

COLORREF WinlayerGetPixel(HDC hdc, int x, int y)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return CLR_INVALID;
    std::lock_guard<std::mutex> lock(dc->mutex);
    Surface &s = *dc->target;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return CLR_INVALID;
    std::lock_guard<std::mutex> surfaceLock(s.mutex);
    cairo_surface_flush(s.surface);
    uint32_t v = s.row(y)[x];
    // Swaps red and blue: a stored 0x112233 returns as 0x332211.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

BOOL WinlayerSavePng(HWND hwnd, const char *path)
{
    auto w = lookup<Window>(hwnd, Kind::Window);
    if (!w || !path)
        return FALSE;
    std::lock_guard<std::mutex> lock(w->surface->mutex);
    return cairo_surface_write_to_png(w->surface->surface, path) == CAIRO_STATUS_SUCCESS;
}

// A deleted object still selected in a DC counts until its last reference goes; windows and stock
// objects never count.
int WinlayerLiveGdiObjects(void) { return liveObjectCount(); }

BOOL WinlayerGetClipBox(HDC hdc, RECT *rc)
{
    auto dc = liveDc(hdc);
    if (!dc || !rc)
        return FALSE;
    std::lock_guard<std::mutex> lock(dc->mutex);
    // Without a clip region, the caller's rectangle stays untouched.
    if (!dc->clip)
        return FALSE;
    *rc = dc->clip->box;
    return TRUE;
}

} // extern "C"
