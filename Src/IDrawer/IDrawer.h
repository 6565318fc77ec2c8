// The one drawing interface of the library, with its two back ends: GDI on a
// device context (type 0) and the rendering library on a render handle
// (type 1). Operations a back end does not implement do nothing or give 0.
// Texts are UTF-8 except getTextWidthHeightW (UTF-16); colours are COLORREF
// unless an operation takes red, green, blue (and alpha) values of 0..255.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct DrawStringExInfo {
    uint32_t fontSize = 0;
    float sizeFactor = 0.0f;
    uint32_t textColor[4] = {};
    uint32_t bgColor[4] = {};
    bool bBackground = false;
    int32_t borderWidth = 0;
    uint32_t borderStyle = 0;
    uint32_t borderColor[4] = {};
    int32_t margin[4] = {};
    int32_t offset[4] = {};
    std::string imagePath;
    uint32_t sizeMode = 0;
    uint32_t alignMode = 0;
};

class IDrawer {
public:
    virtual ~IDrawer() = default;

    virtual void setupDrawer() = 0;
    // device: an HDC (GDI) or a render handle (rendering library).
    virtual void setDrawDevice(void *device, HWND window) = 0;
    virtual HDC getDC() { return nullptr; }
    virtual void restoreDrawer() = 0;
    virtual void getClientRect(RECT *out) = 0;
    virtual void getWindowRect(RECT *out) = 0;
    virtual void *createPen(int style, int width, COLORREF colour) = 0;
    virtual void deletePen(void *pen) = 0;
    virtual void *selectPen(void *pen) = 0;
    virtual void drawLine(POINT a, POINT b) = 0;
    virtual void drawPolyline(const POINT *pts, int count) = 0;
    virtual void drawArrow(POINT from, POINT to, int size) = 0;
    virtual void drawCornerLine(POINT a, POINT b) = 0;
    virtual void drawLineDirection(POINT a, POINT b, int mode, int length) = 0;
    virtual void drawRegionDirection(const POINT *pts, int count, int mode, int length) = 0;
    virtual void drawRect(const RECT *rc, int mode) = 0;
    virtual void drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                            int lineFeedLen, bool bInRect) = 0;
    virtual void drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                                     const uint32_t *bgRGBA) = 0;
    virtual void *createGeometricPen(int style, int width, COLORREF colour) = 0;
    virtual void selectNullBrush() = 0;
    virtual void drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a) = 0;
    virtual void drawEllipseOutline(const RECT *rc) = 0;
    virtual void *createSolidBrush(int, int, int) { return nullptr; }
    virtual void deleteBrush(void *) {}
    virtual void fillPolygon(int ignored, const POINT *pts, int count, int r, int g, int b, int alpha) = 0;
    virtual void drawBitmap(const void *, int, int, const RECT *, bool, bool) {}
    virtual void setFontFilePath(const char *) {}
    virtual void getTextWidthHeight(const char *, int, float *, float *, int) {}
    virtual void getTextWidthHeightW(const WCHAR *, int, float *, float *, int) {}
    virtual void setBlend(bool) {}
    virtual void setClipRect(int, int, int, int) {}
    virtual void reserved() {}
    virtual void setLineStyle(int) {}
    virtual int getLineStyle() { return 0; }
    virtual void measureText(const char *, RECT *, int, int) {}
    virtual void drawStringEx(const char *, const POINT *, const POINT *, const DrawStringExInfo *) {}
    virtual void drawImage(const std::string &, int, const RECT *) {}
    virtual void releaseImage(const char *) {}

    // 0: CGDIDrawer, 1: CLCDrawer; anything else (or no memory): null.
    static IDrawer *createDrawer(int type);
    // Font size of styled text: mode 0 by surface width, 1 by surface
    // diagonal, 8 as given, other modes 0; 128 (logged) for a size, width or
    // height below 1. Defined with the text layout rules (TextLayout.cpp).
    static int adjustFontSize(int fontSize, int width, int height, int mode);

    bool m_bDisplayRegion = false;
    RECT m_rcDisplayRegion = {0, 0, 0, 0};
};
