/*
 * Turns drawer operations into Call entries that a test can read back, and draws nothing. The unit
 * holds a Proxy that passes operations on to the recorder, which appends them to m_calls and, for
 * pens and brushes, also keeps a FakePen whose address serves as the handle. One mutex guards the
 * log, the pens and the adjustable answers such as window size and text measure. It is not
 * recursive, so operations that touch only the log go through record(), while those that also use
 * other state take the lock themselves and append directly. RecordedPort ties this to an open
 * port: it swaps the drawer after opening and closes the port while the recorder still exists.
 */
#include "RecordingDrawer.h"

#include "Common/Encoding.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <Tessaline.h>

namespace {

using Call = RecordingDrawer::Call;

std::pair<int, int> xy(POINT p) { return {p.x, p.y}; }

// Flattens to left, top, right, bottom. A null rectangle is recorded as four zeros, so the entry
// looks the same as one for a zero rectangle at the origin.
std::array<int, 4> box(const RECT *rc)
{
    if (!rc)
        return {0, 0, 0, 0};
    return {rc->left, rc->top, rc->right, rc->bottom};
}

// Starts an entry with its name and integers; callers fill in the other argument kinds before
// logging it. Bools widen to 0 or 1 in ints.
Call make(const char *op, std::vector<long long> ints = {})
{
    Call c;
    c.op = op;
    c.ints = std::move(ints);
    return c;
}

// Copies the points at once, because the caller's array need not outlive the call. A null array or
// a count of zero or less adds nothing, though callers still log the count they were given.
void addPoints(Call &c, const POINT *pts, int count)
{
    for (int i = 0; pts && i < count; ++i)
        c.points.push_back(xy(pts[i]));
}

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx. For "é", bytes C3 A9, C3
// counts and A9 does not, giving 1.
size_t codePoints(const std::string &s)
{
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80)
            ++n;
    return n;
}

// The IDrawer that a unit owns: everything goes to the recorder.
class Proxy : public IDrawer {
public:
    explicit Proxy(RecordingDrawer *rec) : r(rec) {}
    // Runs when the unit deletes its drawer, and logs that through the recorder, so the recorder
    // must still exist at that moment.
    ~Proxy() override { r->destroyed(); }

    void setupDrawer() override { r->setupDrawer(); }
    void setDrawDevice(void *device, HWND window) override { r->setDrawDevice(device, window); }
    HDC getDC() override { return r->getDC(); }
    void restoreDrawer() override { r->restoreDrawer(); }
    void getClientRect(RECT *out) override { r->getClientRect(out); }
    void getWindowRect(RECT *out) override { r->getWindowRect(out); }
    void *createPen(int style, int width, COLORREF colour) override { return r->createPen(style, width, colour); }
    void deletePen(void *pen) override { r->deletePen(pen); }
    void *selectPen(void *pen) override { return r->selectPen(pen); }
    void drawLine(POINT a, POINT b) override { r->drawLine(a, b); }
    void drawPolyline(const POINT *pts, int count) override { r->drawPolyline(pts, count); }
    void drawArrow(POINT from, POINT to, int size) override { r->drawArrow(from, to, size); }
    void drawCornerLine(POINT a, POINT b) override { r->drawCornerLine(a, b); }
    void drawLineDirection(POINT a, POINT b, int mode, int length) override
    {
        r->drawLineDirection(a, b, mode, length);
    }
    void drawRegionDirection(const POINT *pts, int count, int mode, int length) override
    {
        r->drawRegionDirection(pts, count, mode, length);
    }
    void drawRect(const RECT *rc, int mode) override { r->drawRect(rc, mode); }
    void drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                    int lineFeedLen, bool bInRect) override
    {
        r->drawString(text, pts, count, colour, fontSize, flags, lineFeedLen, bInRect);
    }
    void drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                             const uint32_t *bgRGBA) override
    {
        r->drawMultiLineString(text, pos, format, colour, fontSize, bgRGBA);
    }
    void *createGeometricPen(int style, int width, COLORREF colour) override
    {
        return r->createGeometricPen(style, width, colour);
    }
    void selectNullBrush() override { r->selectNullBrush(); }
    void drawEllipse(const RECT *rc, bool bFill, int cr, int cg, int cb, int ca) override
    {
        r->drawEllipse(rc, bFill, cr, cg, cb, ca);
    }
    void drawEllipseOutline(const RECT *rc) override { r->drawEllipseOutline(rc); }
    void *createSolidBrush(int cr, int cg, int cb) override { return r->createSolidBrush(cr, cg, cb); }
    void deleteBrush(void *brush) override { r->deleteBrush(brush); }
    void fillPolygon(int ignored, const POINT *pts, int count, int cr, int cg, int cb, int alpha) override
    {
        r->fillPolygon(ignored, pts, count, cr, cg, cb, alpha);
    }
    void drawBitmap(const void *bits, int width, int height, const RECT *target, bool bBmpFile,
                    bool bTransparent) override
    {
        r->drawBitmap(bits, width, height, target, bBmpFile, bTransparent);
    }
    void setFontFilePath(const char *path) override { r->setFontFilePath(path); }
    void getTextWidthHeight(const char *text, int fontSize, float *width, float *height, int flags) override
    {
        r->getTextWidthHeight(text, fontSize, width, height, flags);
    }
    void getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags) override
    {
        r->getTextWidthHeightW(text, fontSize, width, height, flags);
    }
    void setBlend(bool on) override { r->setBlend(on); }
    void setClipRect(int x, int y, int width, int height) override { r->setClipRect(x, y, width, height); }
    void reserved() override { r->reserved(); }
    void setLineStyle(int style) override { r->setLineStyle(style); }
    int getLineStyle() override { return r->getLineStyle(); }
    void measureText(const char *text, RECT *out, int size, int size2) override
    {
        r->measureText(text, out, size, size2);
    }
    void drawStringEx(const char *text, const POINT *anchor, const POINT *dir, const DrawStringExInfo *info) override
    {
        r->drawStringEx(text, anchor, dir, info);
    }
    void drawImage(const std::string &path, int ignored, const RECT *target) override
    {
        r->drawImage(path, ignored, target);
    }
    void releaseImage(const char *path) override { r->releaseImage(path); }

private:
    // Not owned: deleting the proxy leaves the recorder and its log intact.
    RecordingDrawer *r;
};

} // namespace

// ---- set-up ----

IDrawer *RecordingDrawer::newProxy() { return new Proxy(this); }

void RecordingDrawer::installInto(CQELDataUnit *unit)
{
    // The pens go first, while the drawer that made them still exists; once it is deleted there is
    // nothing left to give them back to.
    unit->releasePens();
    delete unit->m_pDrawer;
    unit->m_pDrawer = newProxy();
    // The flow-statistics panel keeps the drawer it was made with.
    unit->deleteFlowStatInfo();
    unit->initFlowStatInfo();
    // The slots were emptied above, so they are filled again through the proxy, at the pen width
    // the unit already has. This has to follow the assignment of m_pDrawer.
    unit->initPens(unit->m_nPenWidth);
}

bool RecordingDrawer::installIntoPort(int port)
{
    // The reference is held until the function returns, so it spans the whole exchange of drawers.
    UnitRef unit(port);
    if (!unit)
        return false;
    installInto(unit.get());
    return true;
}

// ---- queries ----

std::vector<Call> RecordingDrawer::calls() const
{
    // Returns a copy made under the lock, so a test can walk through it while other threads go on
    // recording.
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

std::vector<Call> RecordingDrawer::calls(const std::string &op) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<Call> out;
    for (const auto &c : m_calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

size_t RecordingDrawer::count(const std::string &op) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. Names must match exactly: "createPen"
    // does not count "createGeometricPen".
    for (const auto &c : m_calls)
        n += c.op == op;
    return n;
}

std::vector<std::string> RecordingDrawer::ops() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> out;
    for (const auto &c : m_calls)
        out.push_back(c.op);
    return out;
}

void RecordingDrawer::clear()
{
    // Only the log is emptied. The selected pen, the misuse count and the numbering of pens carry
    // on from where they were.
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
}

// The result points at the recorder's own entry, not a copy, so a later deletePen shows in its
// deleted flag. Use pens() for a snapshot. The cast is needed only because findLocked is not
// const.
const RecordingDrawer::FakePen *RecordingDrawer::pen(const void *handle) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return const_cast<RecordingDrawer *>(this)->findLocked(handle);
}

std::vector<RecordingDrawer::FakePen> RecordingDrawer::pens() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::vector<FakePen>(m_pens.begin(), m_pens.end());
}

size_t RecordingDrawer::livePens() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    size_t n = 0;
    // Brushes share the same container, so they are left out here; a deleted pen stays in it with
    // its flag set.
    for (const auto &p : m_pens)
        n += !p.brush && !p.deleted;
    return n;
}

const void *RecordingDrawer::selectedPen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_selected;
}

int RecordingDrawer::misuseCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_misuse;
}

// ---- behaviour ----

void RecordingDrawer::setWindowSize(int width, int height)
{
    // Both rectangle queries answer with this size. Until it is set they give {0, 0, 0, 0}.
    std::lock_guard<std::mutex> hold(m_lock);
    m_width = width;
    m_height = height;
}

// Affects pens made from now on. Existing pens stay valid, and createSolidBrush does not look at
// this flag.
void RecordingDrawer::setFailPens(bool fail)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_failPens = fail;
}

// The function is later called with m_lock held, so it must not call back into the recorder, or it
// would deadlock. Passing an empty function brings back the default measure.
void RecordingDrawer::setTextMeasure(std::function<void(const std::string &, int, float *, float *)> measure)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_measure = std::move(measure);
}

// Sets the answer without logging anything, unlike setLineStyle, so a test can prepare a style and
// keep its log free of it.
void RecordingDrawer::setLineStyleValue(int style)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_lineStyle = style;
}

// ---- internals ----

void RecordingDrawer::record(Call call)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(std::move(call));
}

// Call with m_lock held. The entry's address is the handle: push_back on a deque does not move
// existing elements, and entries are not erased, so a handle is never reused and a deleted one can
// still be recognised. Ids follow the size, so the first entry gets 1.
void *RecordingDrawer::makeHandle(FakePen p)
{
    p.id = static_cast<int>(m_pens.size()) + 1;
    m_pens.push_back(p);
    m_byHandle[&m_pens.back()] = &m_pens.back();
    return &m_pens.back();
}

// Call with m_lock held. The pointer is looked up as a key and not dereferenced, so a foreign or
// null handle simply gives null.
RecordingDrawer::FakePen *RecordingDrawer::findLocked(const void *handle)
{
    auto it = m_byHandle.find(handle);
    return it == m_byHandle.end() ? nullptr : it->second;
}

// Call with m_lock held. By default "abc" at size 20 measures 3 * 20 / 2 = 30 wide and 20 high.
void RecordingDrawer::measureLocked(const std::string &text, int fontSize, float *w, float *h)
{
    float fw = static_cast<float>(codePoints(text)) * static_cast<float>(fontSize) / 2.0f;
    float fh = static_cast<float>(fontSize);
    // The default results are already in fw and fh, so a custom measure may change just one of
    // them. It gets these locals rather than the caller's pointers, which may be null.
    if (m_measure)
        m_measure(text, fontSize, &fw, &fh);
    if (w)
        *w = fw;
    if (h)
        *h = fh;
}

// ---- IDrawer operations ----

void RecordingDrawer::setupDrawer() { record(make("setupDrawer")); }

void RecordingDrawer::setDrawDevice(void *device, HWND window)
{
    Call c = make("setDrawDevice");
    c.handles = {device, window};
    record(std::move(c));
}

HDC RecordingDrawer::getDC()
{
    // There is no device context behind the recorder, so the caller gets null.
    record(make("getDC"));
    return nullptr;
}

void RecordingDrawer::restoreDrawer() { record(make("restoreDrawer")); }

void RecordingDrawer::getClientRect(RECT *out)
{
    // The size is read and the call logged under one lock, so a concurrent setWindowSize cannot
    // fall between the two.
    std::lock_guard<std::mutex> hold(m_lock);
    if (out)
        *out = RECT{0, 0, m_width, m_height};
    m_calls.push_back(make("getClientRect"));
}

void RecordingDrawer::getWindowRect(RECT *out)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (out)
        *out = RECT{0, 0, m_width, m_height};
    m_calls.push_back(make("getWindowRect"));
}

void *RecordingDrawer::createPen(int style, int width, COLORREF colour)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("createPen", {style, width});
    c.colours = {colour};
    // Stays null when pens are set to fail. The attempt is still logged, with a null handle, but
    // no FakePen is made and no id is used up.
    void *h = nullptr;
    if (!m_failPens) {
        FakePen p;
        p.style = style;
        p.width = width;
        p.colour = colour;
        h = makeHandle(p);
    }
    c.handles = {h};
    m_calls.push_back(std::move(c));
    return h;
}

void *RecordingDrawer::createGeometricPen(int style, int width, COLORREF colour)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("createGeometricPen", {style, width});
    c.colours = {colour};
    void *h = nullptr;
    if (!m_failPens) {
        FakePen p;
        // Apart from the logged name, this flag is what sets the entry apart from one made by
        // createPen.
        p.geometric = true;
        p.style = style;
        p.width = width;
        p.colour = colour;
        h = makeHandle(p);
    }
    c.handles = {h};
    m_calls.push_back(std::move(c));
    return h;
}

void RecordingDrawer::deletePen(void *pen)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("deletePen");
    c.handles = {pen};
    m_calls.push_back(std::move(c));
    // The call is logged above whether or not it is valid. Null, an unknown handle, a brush or a
    // second deletion counts as misuse: create, delete, delete gives a count of 1. A valid pen is
    // only marked, so its entry stays readable. Deleting the selected pen does not change
    // m_selected.
    FakePen *p = findLocked(pen);
    if (!p || p->brush || p->deleted)
        ++m_misuse;
    else
        p->deleted = true;
}

void *RecordingDrawer::selectPen(void *pen)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("selectPen");
    c.handles = {pen};
    m_calls.push_back(std::move(c));
    FakePen *p = findLocked(pen);
    // Null is accepted as selecting nothing. An unknown or deleted pen is counted but still
    // becomes the selected one, so selectedPen() reports what was really passed.
    if (pen && (!p || p->deleted))
        ++m_misuse;
    // Gives back the earlier selection, as GDI's SelectObject does, so that a caller can restore
    // it. The first call returns null.
    const void *previous = m_selected;
    m_selected = pen;
    return const_cast<void *>(previous);
}

void *RecordingDrawer::createSolidBrush(int r, int g, int b)
{
    std::lock_guard<std::mutex> hold(m_lock);
    FakePen p;
    p.brush = true;
    p.colour = RGB(r, g, b);
    // Brushes go through the same makeHandle as pens, so both share one id sequence: a brush made
    // after two pens gets id 3.
    void *h = makeHandle(p);
    Call c = make("createSolidBrush", {r, g, b});
    c.handles = {h};
    m_calls.push_back(std::move(c));
    return h;
}

void RecordingDrawer::deleteBrush(void *brush)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("deleteBrush");
    c.handles = {brush};
    m_calls.push_back(std::move(c));
    FakePen *p = findLocked(brush);
    // Mirrors deletePen with the kind reversed: a pen handle passed here is misuse and stays
    // undeleted.
    if (!p || !p->brush || p->deleted)
        ++m_misuse;
    else
        p->deleted = true;
}

void RecordingDrawer::drawLine(POINT a, POINT b)
{
    Call c = make("drawLine");
    c.points = {xy(a), xy(b)};
    record(std::move(c));
}

void RecordingDrawer::drawPolyline(const POINT *pts, int count)
{
    // The count is logged as passed, so it can differ from points.size() when the array is null or
    // the count is negative.
    Call c = make("drawPolyline", {count});
    addPoints(c, pts, count);
    record(std::move(c));
}

void RecordingDrawer::drawArrow(POINT from, POINT to, int size)
{
    Call c = make("drawArrow", {size});
    c.points = {xy(from), xy(to)};
    record(std::move(c));
}

void RecordingDrawer::drawCornerLine(POINT a, POINT b)
{
    Call c = make("drawCornerLine");
    c.points = {xy(a), xy(b)};
    record(std::move(c));
}

void RecordingDrawer::drawLineDirection(POINT a, POINT b, int mode, int length)
{
    Call c = make("drawLineDirection", {mode, length});
    c.points = {xy(a), xy(b)};
    record(std::move(c));
}

void RecordingDrawer::drawRegionDirection(const POINT *pts, int count, int mode, int length)
{
    // The integers keep the order of the parameters, with the count before mode and length; tests
    // compare them by position.
    Call c = make("drawRegionDirection", {count, mode, length});
    addPoints(c, pts, count);
    record(std::move(c));
}

void RecordingDrawer::drawRect(const RECT *rc, int mode)
{
    Call c = make("drawRect", {mode});
    c.rects = {box(rc)};
    record(std::move(c));
}

void RecordingDrawer::drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize,
                                 int flags, int lineFeedLen, bool bInRect)
{
    // bInRect comes last in ints, as 0 or 1. A null text is logged as an empty string, since
    // std::string cannot be built from null.
    Call c = make("drawString", {count, fontSize, flags, lineFeedLen, bInRect});
    c.text = text ? text : "";
    addPoints(c, pts, count);
    c.colours = {colour};
    record(std::move(c));
}

void RecordingDrawer::drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                                          const uint32_t *bgRGBA)
{
    Call c = make("drawMultiLineString", {format, fontSize});
    c.text = text ? text : "";
    c.points = {xy(pos)};
    c.colours = {colour};
    // A background adds its four values after format and fontSize, so ints holds 6 entries with
    // one and 2 without. A non-null pointer must therefore refer to at least four values.
    if (bgRGBA)
        for (int i = 0; i < 4; ++i)
            c.ints.push_back(bgRGBA[i]);
    // Kept to show whether a background was passed. The address belongs to the caller and may no
    // longer be valid when the test reads the log, so compare it but do not follow it.
    c.handles = {bgRGBA};
    record(std::move(c));
}

void RecordingDrawer::selectNullBrush() { record(make("selectNullBrush")); }

void RecordingDrawer::drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a)
{
    Call c = make("drawEllipse", {bFill, r, g, b, a});
    c.rects = {box(rc)};
    record(std::move(c));
}

void RecordingDrawer::drawEllipseOutline(const RECT *rc)
{
    Call c = make("drawEllipseOutline");
    c.rects = {box(rc)};
    record(std::move(c));
}

void RecordingDrawer::fillPolygon(int ignored, const POINT *pts, int count, int r, int g, int b, int alpha)
{
    // The unused first argument is logged too, so count is at index 1 and the colour channels
    // start at index 2.
    Call c = make("fillPolygon", {ignored, count, r, g, b, alpha});
    addPoints(c, pts, count);
    record(std::move(c));
}

void RecordingDrawer::drawBitmap(const void *bits, int width, int height, const RECT *target, bool bBmpFile,
                                 bool bTransparent)
{
    Call c = make("drawBitmap", {width, height, bBmpFile, bTransparent});
    c.rects = {box(target)};
    // Only the address of the pixels is kept; their contents are neither read nor copied.
    c.handles = {bits};
    record(std::move(c));
}

void RecordingDrawer::setFontFilePath(const char *path)
{
    Call c = make("setFontFilePath");
    c.text = path ? path : "";
    // Tells a null path from an empty one, since both give an empty text.
    c.handles = {path};
    record(std::move(c));
}

void RecordingDrawer::getTextWidthHeight(const char *text, int fontSize, float *width, float *height, int flags)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("getTextWidthHeight", {fontSize, flags});
    c.text = text ? text : "";
    // Measures the logged text rather than the raw pointer, so a null text is measured as an empty
    // one: width 0 and height fontSize by default.
    measureLocked(c.text, fontSize, width, height);
    m_calls.push_back(std::move(c));
}

void RecordingDrawer::getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags)
{
    // The conversion needs no shared state, so it is done before the lock is taken. Measuring the
    // UTF-8 form lets both variants use the same code point count and the same custom measure.
    std::string utf8 = text ? wideToUtf8(text) : std::string();
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("getTextWidthHeightW", {fontSize, flags});
    c.text = utf8;
    measureLocked(c.text, fontSize, width, height);
    m_calls.push_back(std::move(c));
}

void RecordingDrawer::setBlend(bool on) { record(make("setBlend", {on})); }

void RecordingDrawer::setClipRect(int x, int y, int width, int height)
{
    record(make("setClipRect", {x, y, width, height}));
}

void RecordingDrawer::reserved() { record(make("reserved")); }

void RecordingDrawer::setLineStyle(int style)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The style is stored as well as logged, so a following getLineStyle returns it.
    m_lineStyle = style;
    m_calls.push_back(make("setLineStyle", {style}));
}

int RecordingDrawer::getLineStyle()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(make("getLineStyle"));
    return m_lineStyle;
}

void RecordingDrawer::measureText(const char *text, RECT *out, int size, int size2)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Call c = make("measureText", {size, size2});
    c.text = text ? text : "";
    float w = 0, h = 0;
    measureLocked(c.text, size, &w, &h);
    // The casts drop fractions: "abc" at size 15 measures 22.5 by 15 and gives {0, 0, 22, 15}.
    // Only size enters the measure; size2 is just logged.
    if (out)
        *out = RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    m_calls.push_back(std::move(c));
}

void RecordingDrawer::drawStringEx(const char *text, const POINT *anchor, const POINT *dir,
                                   const DrawStringExInfo *info)
{
    Call c = make("drawStringEx");
    c.text = text ? text : "";
    // Missing points are skipped, not padded. With dir alone, it sits at index 0 of points; the
    // handles logged below tell which of the two were passed.
    if (anchor)
        c.points.push_back(xy(*anchor));
    if (dir)
        c.points.push_back(xy(*dir));
    // Without info, both ints and colours stay empty, so check their size before indexing. With
    // it, colours holds text, background and border in that order, built from the first three
    // components of each.
    if (info) {
        c.ints = {info->fontSize, info->bBackground, info->borderWidth, info->borderStyle, info->sizeMode,
                  info->alignMode};
        c.colours = {RGB(info->textColor[0], info->textColor[1], info->textColor[2]),
                     RGB(info->bgColor[0], info->bgColor[1], info->bgColor[2]),
                     RGB(info->borderColor[0], info->borderColor[1], info->borderColor[2])};
    }
    c.handles = {anchor, dir, info};
    record(std::move(c));
}

void RecordingDrawer::drawImage(const std::string &path, int ignored, const RECT *target)
{
    Call c = make("drawImage", {ignored});
    c.text = path;
    c.rects = {box(target)};
    record(std::move(c));
}

void RecordingDrawer::releaseImage(const char *path)
{
    Call c = make("releaseImage");
    c.text = path ? path : "";
    // Separates a null path from an empty one, as in setFontFilePath.
    c.handles = {path};
    record(std::move(c));
}

void RecordingDrawer::destroyed() { record(make("destroy")); }

// ---- RecordedPort ----

RecordedPort::RecordedPort(int port, bool withDrawer) : m_port(port)
{
    // Anything but 1 counts as not opened. The unit is then left alone and close() does nothing,
    // so tests should check opened() first.
    m_opened = DRAW_Open(port) == 1;
    if (!m_opened)
        return;
    if (withDrawer) {
        rec.installIntoPort(port);
        return;
    }
    // The port is to have no drawer: the pens are released before the drawer is deleted, and the
    // pointer is cleared so that nothing reaches the deleted object. The statistics panel is made
    // again after that, since it keeps the drawer it was made with. Pens are not made again, as
    // there is no drawer to make them.
    UnitRef unit(port);
    unit->releasePens();
    delete unit->m_pDrawer;
    unit->m_pDrawer = nullptr;
    unit->deleteFlowStatInfo();
    unit->initFlowStatInfo();
}

// The body runs before the members are destroyed, so rec is still there to log a proxy deleted
// while the port closes.
RecordedPort::~RecordedPort() { close(); }

void RecordedPort::close()
{
    if (m_opened)
        DRAW_Close(m_port);
    // Makes a second call do nothing, including the destructor's after an early close, so a port
    // number opened again elsewhere is not closed by mistake.
    m_opened = false;
}

CQELDataUnit *RecordedPort::unit() const
{
    // This reference ends on return, so the pointer relies on the port staying open.
    UnitRef unit(m_port);
    return unit.get();
}
