// A memory window of the Win32 layer with a device context on it, as a
// player's video window: DRAW_Draw(port, win.dc, win.wnd, frame).
#pragma once

#include <winlayer/host.h>

struct MemoryWindow {
    HWND wnd = nullptr;
    HDC dc = nullptr;
    MemoryWindow(int w, int h)
    {
        RECT outer = {0, 0, w, h};
        RECT client = {0, 0, w, h};
        wnd = WinlayerCreateMemoryWindow(&outer, &client);
        dc = wnd ? WinlayerGetDC(wnd) : nullptr;
    }
    ~MemoryWindow()
    {
        if (dc)
            WinlayerReleaseDC(wnd, dc);
        if (wnd)
            WinlayerDestroyWindow(wnd);
    }
    MemoryWindow(const MemoryWindow &) = delete;
    MemoryWindow &operator=(const MemoryWindow &) = delete;
};
