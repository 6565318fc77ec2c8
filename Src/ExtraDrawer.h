// CExtraDrawer: draws the host's own elements (text, ellipse, polyline,
// rectangle) at once, outside the frame's drawing pass, with a drawer of its
// own that the draw pass attaches to each frame's target and leaves on it.
// It caches the pens it makes by width and colour for as long as it lives.
//
// Not thread-safe by itself: the unit calls it only under its m_drawerLock,
// which also keeps the draw pass's drawer switch from deleting it in use.
#pragma once

#include "../Include/Tessaline.h"

#include <windows.h>

#include <cstdint>
#include <list>

class IDrawer;

// One element as the unit's back ends hand it over. Fields a kind does not
// use are 0.
struct ExtraElement {
    static const int kMaxPoints = 32;
    static const int kMaxText = 1024; // 1023 bytes and a NUL

    uint32_t kind;     // 0 text, 1 ellipse, 2 polyline, 3 rectangle
    uint32_t penWidth;
    uint32_t colour;   // COLORREF
    uint32_t pointCount;
    POINT points[kMaxPoints];
    int32_t fontSize;
    int32_t alignMode; // the flag word of IDrawer::drawString
    int32_t lineFeedLen;
    char text[kMaxText]; // UTF-8
};

struct ExtraPenEntry {
    uint32_t width;
    uint32_t colour;
    void *pen; // made by m_ExDrawer
};

class CExtraDrawer {
public:
    // drawer: owned (may be null: every draw then logs and does nothing).
    // drawerType: 0 GDI, 1 rendering library.
    CExtraDrawer(IDrawer *drawer, uint32_t drawerType);
    ~CExtraDrawer();
    CExtraDrawer(const CExtraDrawer &) = delete;
    CExtraDrawer &operator=(const CExtraDrawer &) = delete;

    void drawText(const ExtraElement &element, bool bDrawRect);
    void drawEllipse(const ExtraElement &element);
    void drawPolyline(const ExtraElement &element);
    void drawRectangle(const ExtraElement &element);

    // The cached pen of this width and colour, made on first use (null when
    // the drawer cannot make it).
    void *getPen(uint32_t width, uint32_t colour);
    void clearPens();
    size_t penCount() const { return m_pens.size(); }

    // Keeps the host's record; its fill colour is copied so that the stored
    // pointer never refers to host memory.
    void setElementInfo(const ExtraElementInfo &info);
    bool hasFillColour() const { return m_elementInfo.fillColor != nullptr; }

    IDrawer *m_ExDrawer;

private:
    bool ready() const;

    std::list<ExtraPenEntry> m_pens;
    uint32_t m_drawerType;
    ExtraElementInfo m_elementInfo;
    uint32_t m_fillColour = 0;
};
