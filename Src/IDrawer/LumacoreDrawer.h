// CLCDrawer: IDrawer on a Lumacore render handle. It keeps the library's pen
// and font descriptors as members, so a field one operation does not set
// keeps what an earlier operation left (the ellipse's width 3, a text's font
// mode and weight, the line style). Images drawn by path go through the
// per-drawer texture cache (ImageCache.h).
//
// Every operation holds the drawer's lock and the lock of its render handle
// for its whole sequence of library calls, so a measure or extra element on
// another thread cannot interleave its descriptors with a drawing pass on
// the same handle. Lock map: m_drawLock guards every member below (the
// image cache has m_imageLock besides); m_targetLock is the lock of the
// handle m_hRender, shared by every drawer on that handle and by no other
// handle. Order: m_drawLock, then m_targetLock, then m_imageLock.
#pragma once

#include "IDrawer.h"
#include "ImageCache.h"

#include "../Common/AX_Mutex.h"
#include "../Common/SFReadWriteMutex.h"

#include <lumacore.h>

#include <memory>
#include <string>
#include <unordered_map>

// A render-library pen.
struct LcDrawerPen {
    uint32_t width;
    COLORREF colour;
};

// The four corners (top-left, top-right, bottom-right, bottom-left) of a
// text box of width x height with margins {left, top, right, bottom} around
// it, rotated by angle degrees (counter-clockwise) about origin.
void calcRotatedBox(POINT out[4], POINT origin, float angle, int width, int height, const int32_t margin[4]);

class CLCDrawer : public IDrawer {
public:
    CLCDrawer();
    ~CLCDrawer() override;
    CLCDrawer(const CLCDrawer &) = delete;
    CLCDrawer &operator=(const CLCDrawer &) = delete;

    void setupDrawer() override {}
    void setDrawDevice(void *device, HWND window) override;
    void restoreDrawer() override;
    void getClientRect(RECT *) override {}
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
    void selectNullBrush() override {}
    void drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a) override;
    void drawEllipseOutline(const RECT *) override {}
    void fillPolygon(int ignored, const POINT *pts, int count, int r, int g, int b, int alpha) override;
    void drawBitmap(const void *bitmap, int width, int height, const RECT *target, bool bBmpFile,
                    bool bTransparent) override;
    void setFontFilePath(const char *path) override;
    void getTextWidthHeight(const char *text, int fontSize, float *width, float *height, int flags) override;
    void getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags) override;
    void setBlend(bool on) override;
    void setClipRect(int x, int y, int width, int height) override;
    void setLineStyle(int style) override;
    int getLineStyle() override;
    void measureText(const char *text, RECT *out, int size, int size2) override;
    void drawStringEx(const char *text, const POINT *anchor, const POINT *dir, const DrawStringExInfo *info) override;
    // Defined with the image cache (ImageCache.cpp).
    void drawImage(const std::string &path, int ignored, const RECT *target) override;
    void releaseImage(const char *path) override;

    void *m_hRender = nullptr;
    LcPenDesc m_penDesc = {};
    POINT *m_polylinePoints = nullptr;
    int m_nPolylineCapacity = 0;
    POINT *m_polygonPoints = nullptr;
    int m_nPolygonCapacity = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    LcFontDesc m_fontDesc = {};
    std::string m_fontFilePath;
    int m_lineStyle = 0;
    General::Korvane::CSFReadWriteMutex m_imageLock;
    std::unordered_map<std::string, QelImageRes> m_imageCache;

private:
    // Holds the drawer's lock, then the lock of its current render handle;
    // both are re-entrant.
    class Guard {
    public:
        explicit Guard(CLCDrawer &drawer);

    private:
        AX_Guard m_drawer;
        AX_Guard m_target;
    };

    // Copies count points into *buffer, growing it to count when needed.
    bool copyPoints(POINT **buffer, int *capacity, const POINT *pts, int count);
    void setFontMode();
    void releaseAllImages();

    // The fill colour m_penDesc points at while it has one.
    int32_t m_fillColour[4] = {};
    AX_Mutex m_drawLock;
    std::shared_ptr<AX_Mutex> m_targetLock;  // replaced with m_hRender, under m_drawLock
};
