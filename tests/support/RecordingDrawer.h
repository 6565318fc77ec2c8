// RecordingDrawer: an IDrawer for tests that draws nothing and records every
// call with its arguments, so that tests assert pens, colours, coordinates
// and texts exactly, without pixels.
//
//   RecordedPort port(7);                 // DRAW_Open(7), recorder installed
//   DRAW_SetPen(7, 3, 0, 2, RGB(1, 2, 3));
//   auto pens = port.rec.calls("createPen");
//   EXPECT_EQ(pens.back().ints, (std::vector<long long>{0, 2}));
//   EXPECT_EQ(pens.back().colours[0], RGB(1, 2, 3));
//
// Pens and brushes are fake handles owned by the recorder: they stay valid
// memory until the recorder goes, so a test can ask what a handle was
// (pen(h)), whether it was deleted, and count misuse (a deleted pen
// selected or deleted again) instead of crashing on it.
//
// The unit owns its drawer and deletes it, so the recorder is never handed
// over itself: newProxy() gives a forwarding IDrawer that the unit may own
// and delete, while the recorder (and what it saw) outlives the port.
// All members are safe to call from several threads at once.
#pragma once

#include "IDrawer/IDrawer.h"

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CQELDataUnit;

class RecordingDrawer {
public:
    // One recorded call. Arguments go, in the order of the call, into the
    // vector of their kind: integers (bools, styles, widths, counts, modes,
    // sizes, channel values), points, rectangles, texts (UTF-16 texts as
    // UTF-8), COLORREF colours and handles (pens, brushes, devices).
    struct Call {
        std::string op;
        std::vector<long long> ints;
        std::vector<std::pair<int, int>> points;
        std::vector<std::array<int, 4>> rects;
        std::string text;
        std::vector<COLORREF> colours;
        std::vector<const void *> handles;
    };

    // A pen (or brush) made through the recorder.
    struct FakePen {
        int id = 0;         // 1, 2, ... in order of creation
        bool geometric = false;
        bool brush = false;
        int style = 0;
        int width = 0;
        COLORREF colour = 0;
        bool deleted = false;
    };

    RecordingDrawer() = default;
    RecordingDrawer(const RecordingDrawer &) = delete;
    RecordingDrawer &operator=(const RecordingDrawer &) = delete;

    // A new IDrawer forwarding every call to this recorder; the caller (or
    // the unit it is given to) owns and deletes it. Its deletion is
    // recorded as "destroy".
    IDrawer *newProxy();
    // Replaces the unit's drawer by a proxy: the pens of the old drawer are
    // released and the old drawer deleted, then the slot pens are made anew
    // through the recorder. Call it right after DRAW_Open, before input.
    // A unit object that keeps the drawer pointer it got at init must be
    // handed the new drawer here as well.
    void installInto(CQELDataUnit *unit);
    // installInto the unit of an open port; false when it is not open.
    bool installIntoPort(int port);

    // ---- what was recorded ----
    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string &op) const;
    size_t count(const std::string &op) const;
    std::vector<std::string> ops() const; // names of all calls, in order
    void clear();                          // forgets the calls, keeps the pens

    // The pen or brush behind a handle, or null for a handle it did not make.
    const FakePen *pen(const void *handle) const;
    std::vector<FakePen> pens() const; // every pen and brush made, in order
    size_t livePens() const;           // made and not deleted (pens only)
    const void *selectedPen() const;   // last handle given to selectPen
    int misuseCount() const;           // deleted pens selected or deleted again, unknown handles

    // ---- behaviour ----
    void setWindowSize(int width, int height); // getWindowRect/getClientRect: {0, 0, w, h}
    void setFailPens(bool fail);               // createPen/createGeometricPen give null
    // Text measure used by getTextWidthHeight(W) and measureText; default:
    // width = code points × fontSize / 2, height = fontSize.
    void setTextMeasure(std::function<void(const std::string &text, int fontSize, float *w, float *h)> measure);
    void setLineStyleValue(int style); // what getLineStyle gives (setLineStyle sets it too)

    // ---- IDrawer operations, called by the proxy ----
    void setupDrawer();
    void setDrawDevice(void *device, HWND window);
    HDC getDC();
    void restoreDrawer();
    void getClientRect(RECT *out);
    void getWindowRect(RECT *out);
    void *createPen(int style, int width, COLORREF colour);
    void deletePen(void *pen);
    void *selectPen(void *pen);
    void drawLine(POINT a, POINT b);
    void drawPolyline(const POINT *pts, int count);
    void drawArrow(POINT from, POINT to, int size);
    void drawCornerLine(POINT a, POINT b);
    void drawLineDirection(POINT a, POINT b, int mode, int length);
    void drawRegionDirection(const POINT *pts, int count, int mode, int length);
    void drawRect(const RECT *rc, int mode);
    void drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                    int lineFeedLen, bool bInRect);
    void drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                             const uint32_t *bgRGBA);
    void *createGeometricPen(int style, int width, COLORREF colour);
    void selectNullBrush();
    void drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a);
    void drawEllipseOutline(const RECT *rc);
    void *createSolidBrush(int r, int g, int b);
    void deleteBrush(void *brush);
    void fillPolygon(int ignored, const POINT *pts, int count, int r, int g, int b, int alpha);
    void drawBitmap(const void *bits, int width, int height, const RECT *target, bool bBmpFile, bool bTransparent);
    void setFontFilePath(const char *path);
    void getTextWidthHeight(const char *text, int fontSize, float *width, float *height, int flags);
    void getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags);
    void setBlend(bool on);
    void setClipRect(int x, int y, int width, int height);
    void reserved();
    void setLineStyle(int style);
    int getLineStyle();
    void measureText(const char *text, RECT *out, int size, int size2);
    void drawStringEx(const char *text, const POINT *anchor, const POINT *dir, const DrawStringExInfo *info);
    void drawImage(const std::string &path, int ignored, const RECT *target);
    void releaseImage(const char *path);
    void destroyed(); // a proxy was deleted

private:
    void record(Call call);
    void *makeHandle(FakePen pen);
    FakePen *findLocked(const void *handle);
    void measureLocked(const std::string &text, int fontSize, float *w, float *h);

    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
    std::deque<FakePen> m_pens; // stable addresses: the handles
    std::unordered_map<const void *, FakePen *> m_byHandle;
    const void *m_selected = nullptr;
    int m_misuse = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_failPens = false;
    int m_lineStyle = 0;
    std::function<void(const std::string &, int, float *, float *)> m_measure;
};

// A port opened for the length of a test, with a recorder in its unit
// (withDrawer false keeps the port without any drawer). Closes the port
// before the recorder goes.
class RecordedPort {
public:
    explicit RecordedPort(int port, bool withDrawer = true);
    ~RecordedPort();
    RecordedPort(const RecordedPort &) = delete;
    RecordedPort &operator=(const RecordedPort &) = delete;

    int port() const { return m_port; }
    bool opened() const { return m_opened; }
    // The unit of the port, without a reference of its own: valid while
    // the port is open.
    CQELDataUnit *unit() const;
    void close(); // closes early (idempotent)

    RecordingDrawer rec;

private:
    int m_port;
    bool m_opened = false;
};
