// The GDI back end: draws straight on the host's device context of each
// frame. Operations that need the DC and the window do nothing until
// setDrawDevice has given both. The drawer's own lock (m_lock, one per
// drawer) keeps the multi-call sequences (font in, draw, font out) of one
// drawer from interleaving when a setter or extra-element thread uses it
// beside the render thread; drawers of other ports never meet on it, and the
// GDI calls below it take only the locks of the objects they touch.
#pragma once

#include "../Common/AX_Mutex.h"
#include "../Common/Encoding.h"
#include "IDrawer.h"

class CGDIDrawer : public IDrawer {
public:
    CGDIDrawer() = default;
    ~CGDIDrawer() override;

    void setupDrawer() override;
    void setDrawDevice(void *device, HWND window) override;
    HDC getDC() override { return m_hdc; }
    void restoreDrawer() override;
    void getClientRect(RECT *out) override;
    void getWindowRect(RECT *out) override;
    void *createPen(int style, int width, COLORREF colour) override;
    void deletePen(void *pen) override;
    void *selectPen(void *pen) override;
    void drawLine(POINT a, POINT b) override;
    void drawPolyline(const POINT *pts, int count) override;
    void drawArrow(POINT from, POINT to, int size) override;
    void drawCornerLine(POINT a, POINT b) override;
    void drawLineDirection(POINT a, POINT b, int mode, int length) override;
    void drawRegionDirection(const POINT *pts, int count, int mode, int length) override;
    void drawRect(const RECT *rc, int mode) override;
    void drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                    int lineFeedLen, bool bInRect) override;
    void drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                             const uint32_t *bgRGBA) override;
    void *createGeometricPen(int style, int width, COLORREF colour) override;
    void selectNullBrush() override;
    void drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a) override;
    void drawEllipseOutline(const RECT *rc) override;
    void *createSolidBrush(int r, int g, int b) override;
    void deleteBrush(void *brush) override;
    void fillPolygon(int ignored, const POINT *pts, int count, int r, int g, int b, int alpha) override;
    void drawBitmap(const void *bitmap, int width, int height, const RECT *target, bool bBmpFile,
                    bool bTransparent) override;
    void getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags) override;
    void setClipRect(int x, int y, int width, int height) override;

    HDC m_hdc = nullptr;
    HWND m_hWnd = nullptr;
    int m_nSavedBkMode = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    bool hasDevice() const { return m_hdc && m_hWnd; }
    void deleteSelected(void *object, UINT kind, int stock);
    // Draws one wrapped piece after another, one line height apart; false
    // once a piece would start below maxY (bInRect).
    bool drawPieces(const WideString &line, POINT *pos, int fontSize, int flags, int lineFeedLen,
                    int lineHeight, bool bInRect, int maxY);

    AX_Mutex m_lock;
    // The host's clip before setClipRect changed it, given back by restoreDrawer.
    bool m_bClipChanged = false;
    HRGN m_hSavedClip = nullptr;
};
