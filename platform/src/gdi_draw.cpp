/* Lines, polylines, ellipses, arcs, regions and the clip.
 *
 * One-pixel pens are stepped pixel by pixel (Bresenham) and leave out the
 * last pixel of each segment, as GDI does; wider solid pens fill GDI's
 * parallelogram along each segment with a round dot at every point, and
 * wide dashes are such segments too. Regions cover the pixels whose
 * top-left corners lie inside, which leaves out the right and bottom edges;
 * one-pixel ellipses and arcs step as GDI's do, and wider pens outline them
 * along those pixels. */
#include "gdi_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace winlayer {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct DrawLock {
    explicit DrawLock(const std::shared_ptr<Dc> &d) : dc(d), dcLock(d->mutex), surfaceLock(d->target->mutex) {}
    bool ok() const { return !dc->dead && dc->target->ok(); }
    std::shared_ptr<Dc> dc;
    std::lock_guard<std::mutex> dcLock;
    std::lock_guard<std::mutex> surfaceLock;
};

/* Whole-pixel rectangles of one colour, in the top-down device space of a
 * DC's target: the pixels GDI's lines, pen ends and ellipses cover. */
struct Boxes {
    struct Box {
        int64_t x, y, w, h;
    };
    void add(double x, double y, double w, double h)
    {
        list.push_back({int64_t(x), int64_t(y), int64_t(w), int64_t(h)});
    }
    std::vector<Box> list;
};

/* Paints the boxes in an opaque colour through the Painter's cr. Without a
 * clip the pixels are written directly, as cairo would set them (opaque,
 * the spare byte 0xFF): a cairo fill of many small boxes costs more than
 * its pixels, and each fill takes objects from cairo's process-wide pools. */
void fillBoxes(cairo_t *cr, const Dc &dc, const Boxes &boxes, COLORREF colour)
{
    if (boxes.list.empty())
        return;
    if (dc.clip) {
        for (const Boxes::Box &b : boxes.list)
            cairo_rectangle(cr, double(b.x), double(b.y), double(b.w), double(b.h));
        setColour(cr, colour);
        cairo_fill(cr);
        return;
    }
    const Surface &s = *dc.target;
    const uint32_t pixel = 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
                           GetBValue(colour);
    cairo_surface_flush(s.surface);
    for (const Boxes::Box &b : boxes.list) {
        const int64_t x0 = std::max<int64_t>(0, b.x), x1 = std::min<int64_t>(s.width, b.x + b.w);
        const int64_t y0 = std::max<int64_t>(0, b.y), y1 = std::min<int64_t>(s.height, b.y + b.h);
        for (int64_t y = y0; y < y1 && x0 < x1; ++y) {
            uint32_t *row = s.row(int(y));
            std::fill(row + x0, row + x1, pixel);
        }
    }
    cairo_surface_mark_dirty(s.surface);
}

// Dash lengths: in pixels for one-pixel pens, in pen widths for geometric
// pens (whose dots are a pen's dot alone).
std::vector<double> dashPattern(const Pen &pen)
{
    if (pen.geometric) {
        switch (pen.style) {
        case PS_DASH: return {2, 2};
        case PS_DOT: return {0, 2};
        case PS_DASHDOT: return {2, 2, 0, 2};
        case PS_DASHDOTDOT: return {2, 2, 0, 2, 0, 2};
        default: return {};
        }
    }
    switch (pen.style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Pixels of one-pixel lines, collected into an ink path and a gap path.
struct PixelLine {
    explicit PixelLine(Dc &d) : dc(d), pattern(dashPattern(*d.pen))
    {
        for (double v : pattern)
            period += int(v);
    }
    bool inkAt(int64_t phase) const
    {
        if (period == 0)
            return true;
        int64_t p = phase % period, acc = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            acc += int(pattern[i]);
            if (p < acc)
                return i % 2 == 0;
        }
        return true;
    }
    // Pixels i = 0 .. n-1 of a-b (n = the longer extent), each coordinate
    // rounded from the exact line; the last point is left out. Only the
    // run of pixels over the surface is stepped, so far-off points cost
    // nothing.
    void segment(POINT a, POINT b)
    {
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        if (n == 0)
            return;
        // A coordinate halfway between two pixels goes to the smaller one,
        // as GDI's lines do.
        auto coord = [n](int64_t start, int64_t delta, int64_t i) {
            __int128 num = __int128(2) * delta * i - n, den = __int128(2) * n;
            __int128 q = num / den;
            if ((num % den != 0) && (num > 0))
                ++q; // ceil
            return start + int64_t(q);
        };
        // First i in [0, n] where pred holds, pred being monotonic (false, then true).
        auto firstTrue = [n](auto pred) {
            int64_t lo = 0, hi = n;
            while (lo < hi) {
                int64_t mid = lo + (hi - lo) / 2;
                if (pred(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        int64_t first = 0, last = n;
        auto limit = [&](int64_t start, int64_t delta, int64_t size) {
            int64_t f, l;
            if (delta >= 0) {
                f = firstTrue([&](int64_t i) { return coord(start, delta, i) >= 0; });
                l = firstTrue([&](int64_t i) { return coord(start, delta, i) >= size; });
            } else {
                f = firstTrue([&](int64_t i) { return coord(start, delta, i) < size; });
                l = firstTrue([&](int64_t i) { return coord(start, delta, i) < 0; });
            }
            first = std::max(first, f);
            last = std::min(last, l);
        };
        limit(a.x, dx, dc.target->width);
        limit(a.y, dy, dc.target->height);
        for (int64_t i = first; i < last; ++i) {
            POINT p = {LONG(coord(a.x, dx, i)), LONG(coord(a.y, dy, i))};
            (inkAt(dc.dashPhase + i) ? ink : gap).push_back(p);
        }
        dc.dashPhase = (dc.dashPhase + n) % (period ? period : 1);
    }
    void paint(cairo_t *cr) const
    {
        auto fill = [&](const std::vector<POINT> &pixels, COLORREF colour) {
            Boxes boxes;
            for (const POINT &p : pixels)
                boxes.add(p.x, p.y, 1, 1);
            fillBoxes(cr, dc, boxes, colour);
        };
        if (dc.bkMode == OPAQUE)
            fill(gap, dc.bkColour);
        fill(ink, dc.pen->colour);
    }
    Dc &dc;
    std::vector<double> pattern;
    int period = 0;
    std::vector<POINT> ink, gap;
};

// Cuts a-b to the rectangle (Liang-Barsky); false when nothing is left.
bool clipSegment(double &x0, double &y0, double &x1, double &y1, double lo, double hiX, double hiY)
{
    double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 += t0 * dx;
    y0 += t0 * dy;
    return true;
}

/* GDI's round end of a pen w pixels wide at p: the pixels of the w-pixel
 * box from p - w/2 nearer its centre than sqrt(w*w/4 - 1/2) (the whole
 * box for w = 2). */
void addPenDot(Boxes &boxes, int w, POINT p)
{
    const int l = -(w / 2);
    const double c = l + (w - 1) / 2.0, r2 = w <= 2 ? 1.0 : double(w) * w / 4.0 - 0.5;
    for (int y = l; y < l + w; ++y) {
        // The row's pixels nearer than r2 are one run about c: start from
        // the solved edge, then settle it on the exact test, so a wide pen
        // costs a row, not a square.
        const double d = r2 - (y - c) * (y - c);
        if (d <= 0)
            continue;
        auto inside = [&](int x) { return (x - c) * (x - c) + (y - c) * (y - c) < r2; };
        int first = std::max(l, int(std::ceil(c - std::sqrt(d))));
        while (first > l && inside(first - 1))
            --first;
        while (first < l + w && !inside(first))
            ++first;
        int last = std::min(l + w - 1, int(std::floor(c + std::sqrt(d))));
        while (last < l + w - 1 && inside(last + 1))
            ++last;
        while (last >= first && !inside(last))
            --last;
        if (last >= first)
            boxes.add(double(p.x) + first, double(p.y) + y, last - first + 1, 1);
    }
}

/* The body of a solid wide pen's segment a-b, rows [rowLo, rowHi) only;
 * its ends are the pen's dots. Along an axis it is the w pixels across from
 * - w/2 with both end pixels. Otherwise it is GDI's parallelogram: the
 * segment moved by the pen's half-width across it, to the side of larger x
 * rounded away from the segment and to the other side to the nearest pixel,
 * filled with the pixels whose top-left corners lie inside, left and top
 * edges included, right and bottom edges not. A dash of a slanted segment
 * is moved across as the whole segment (`along`) is. */
void addPenSegment(Boxes &boxes, int w, POINT a, POINT b, POINT along, int64_t rowLo, int64_t rowHi)
{
    const int l = -(w / 2);
    if (along.y == 0) {
        boxes.add(std::min(a.x, b.x), double(a.y) + l, std::abs(double(b.x) - a.x) + 1, w);
        return;
    }
    if (along.x == 0) {
        boxes.add(double(a.x) + l, std::min(a.y, b.y), w, std::abs(double(b.y) - a.y) + 1);
        return;
    }
    if (a.x == b.x && a.y == b.y)
        return;
    const double dx = along.x, dy = along.y, half = w / 2.0 / std::hypot(dx, dy);
    double px = -dy * half, py = dx * half;
    if (px < 0) {
        px = -px;
        py = -py;
    }
    // A tiny allowance keeps offsets that are whole numbers whole.
    auto away = [](double v) { return int64_t(v > 0 ? std::ceil(v - 1e-9) : std::floor(v + 1e-9)); };
    auto nearest = [](double v) { return int64_t(std::floor(v + 0.5)); };
    const int64_t rx = away(px), ry = away(py), lx = nearest(-px), ly = nearest(-py);
    const int64_t corner[4][2] = {{a.x + lx, a.y + ly}, {b.x + lx, b.y + ly}, {b.x + rx, b.y + ry}, {a.x + rx, a.y + ry}};
    int64_t top = corner[0][1], bottom = corner[0][1];
    for (const auto &c : corner) {
        top = std::min(top, c[1]);
        bottom = std::max(bottom, c[1]);
    }
    // ceil(n / d) for d > 0.
    auto ceilDiv = [](int64_t n, int64_t d) { return n / d + ((n % d != 0) && (n > 0) ? 1 : 0); };
    for (int64_t y = std::max(top, rowLo); y < std::min(bottom, rowHi); ++y) {
        // The row's first pixel at or right of the left edge, and the first
        // one at or right of the right edge.
        int64_t first = INT64_MAX, end = INT64_MIN;
        for (int i = 0; i < 4; ++i) {
            const int64_t *p = corner[i], *q = corner[(i + 1) % 4];
            if (y < std::min(p[1], q[1]) || y > std::max(p[1], q[1]))
                continue;
            int64_t x0, x1;
            if (p[1] == q[1]) {
                x0 = std::min(p[0], q[0]);
                x1 = std::max(p[0], q[0]);
            } else {
                int64_t d = q[1] - p[1], n = (y - p[1]) * (q[0] - p[0]);
                if (d < 0) {
                    d = -d;
                    n = -n;
                }
                x0 = x1 = p[0] + ceilDiv(n, d);
            }
            first = std::min(first, x0);
            end = std::max(end, x1);
        }
        if (end > first)
            boxes.add(double(first), double(y), double(end - first), 1);
    }
}

// A solid wide polyline: each segment's body and a pen dot at every point,
// which rounds the joins as well as the ends.
void addSolidPolyline(Boxes &boxes, int w, const POINT *pts, size_t count, int height)
{
    for (size_t i = 0; i + 1 < count; ++i)
        addPenSegment(boxes, w, pts[i], pts[i + 1], {pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y}, -1,
                      int64_t(height) + 1);
    for (size_t i = 0; i < count; ++i)
        addPenDot(boxes, w, pts[i]);
}

void strokeNear(cairo_t *cr, const Dc &dc, const POINT *pts, int count);

void strokeWide(cairo_t *cr, const Dc &dc, const POINT *pts, int count)
{
    const Pen &pen = *dc.pen;
    // cairo's fixed-point coordinates overflow far off the surface: such
    // polylines are cut to the surface segment by segment.
    const double margin = pen.width + 16.0;
    bool far = false;
    for (int i = 0; i < count; ++i)
        far = far || std::abs(double(pts[i].x)) > (1 << 20) || std::abs(double(pts[i].y)) > (1 << 20);
    if (!far) {
        strokeNear(cr, dc, pts, count);
        return;
    }
    for (int i = 0; i + 1 < count; ++i) {
        double x0 = pts[i].x, y0 = pts[i].y, x1 = pts[i + 1].x, y1 = pts[i + 1].y;
        if (!clipSegment(x0, y0, x1, y1, -margin, dc.target->width + margin, dc.target->height + margin))
            continue;
        POINT cut[2] = {{LONG(std::lround(x0)), LONG(std::lround(y0))}, {LONG(std::lround(x1)), LONG(std::lround(y1))}};
        strokeNear(cr, dc, cut, 2);
    }
}

// strokeWide's drawing, for points cairo can hold.
void strokeNear(cairo_t *cr, const Dc &dc, const POINT *pts, int count)
{
    const Pen &pen = *dc.pen;
    std::vector<double> dashes = dashPattern(pen);
    Boxes boxes;
    if (dashes.empty()) {
        addSolidPolyline(boxes, pen.width, pts, count, dc.target->height);
        fillBoxes(cr, dc, boxes, pen.colour);
        return;
    }
    if (dc.bkMode == OPAQUE) {
        addSolidPolyline(boxes, pen.width, pts, count, dc.target->height);
        fillBoxes(cr, dc, boxes, dc.bkColour);
        boxes.list.clear();
    }
    // Each dash is a piece of its segment, its ends cut towards the
    // segment's start to whole pixels, drawn as a solid segment with the
    // pen's dots. The pattern runs on along the polyline by each segment's
    // length cut to whole pixels.
    const int w = pen.width;
    const Surface &s = *dc.target;
    double period = 0, phase = 0; // phase: how far into the pattern a segment starts
    for (double &d : dashes)
        period += d *= w;
    for (int i = 0; i + 1 < count; ++i) {
        const POINT a = pts[i], b = pts[i + 1], along = {b.x - a.x, b.y - a.y};
        const double length = std::hypot(double(along.x), double(along.y));
        if (length == 0)
            continue;
        auto at = [&](double d) {
            if (d >= length)
                return b;
            return POINT{LONG(a.x + std::trunc(d * along.x / length)), LONG(a.y + std::trunc(d * along.y / length))};
        };
        size_t part = 0;
        double d = -phase; // where the current part starts
        while (d + dashes[part] <= 0) {
            d += dashes[part];
            part = (part + 1) % dashes.size();
        }
        for (; d <= length; d += dashes[part], part = (part + 1) % dashes.size()) {
            if (part % 2 != 0)
                continue;
            const POINT p = at(std::max(d, 0.0)), q = at(std::min(d + dashes[part], length));
            // Dashes off the surface cost nothing.
            if (std::max(p.x, q.x) + w >= 0 && std::min(p.x, q.x) - w < s.width && std::max(p.y, q.y) + w >= 0 &&
                std::min(p.y, q.y) - w < s.height) {
                addPenSegment(boxes, w, p, q, along, -1, int64_t(s.height) + 1);
                addPenDot(boxes, w, p);
                addPenDot(boxes, w, q);
            }
        }
        phase = std::fmod(phase + std::trunc(length), period);
    }
    fillBoxes(cr, dc, boxes, pen.colour);
}

// An open polyline with the DC's pen. Call with the DC and surface locked.
void drawPolyline(Dc &dc, const POINT *pts, int count)
{
    if (count < 2 || dc.pen->style == PS_NULL)
        return;
    Painter p(dc);
    if (dc.pen->width > 1) {
        strokeWide(p.cr, dc, pts, count);
        return;
    }
    dc.dashPhase = 0;
    PixelLine line(dc);
    // The dash pattern runs on along the polyline.
    for (int i = 0; i + 1 < count; ++i)
        line.segment(pts[i], pts[i + 1]);
    line.paint(p.cr);
}

void ellipsePath(cairo_t *cr, double cx, double cy, double a, double b)
{
    if (a <= 0 || b <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, a, b);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void normalise(int &a, int &b)
{
    if (a > b)
        std::swap(a, b);
}

/* GDI's ellipse in [l, r) x [t, b) is inscribed in the pixels l .. r-1 and
 * t .. b-1: its one-pixel outline takes the nearest pixel in each column
 * where it runs flat and in each row where it runs steep, and its fill the
 * pixels whose corner lies inside. Only columns and rows in [lo, hi) are
 * visited, so a far larger ellipse costs its part over the surface. */
struct EllipsePixels {
    EllipsePixels(int l, int t, int r, int btm, POINT lo, POINT hi)
        : cx((double(l) + r - 1) / 2), cy((double(t) + btm - 1) / 2), a((double(r) - l - 1) / 2),
          b((double(btm) - t - 1) / 2)
    {
        auto round = [](double v) { return LONG(std::floor(v + 0.5)); };
        // Along one axis: where the curve runs flat to it, the nearest pixel
        // on either side; along rows also the span inside.
        auto walk = [&](int from, int to, double c, double cAcross, double along, double across, bool rows) {
            for (int i = from; i < to; ++i) {
                const double d = i - c, u = along > 0 ? d / along : 0;
                if (std::fabs(u) > 1)
                    continue;
                const double v = across * std::sqrt(std::max(0.0, 1 - u * u));
                if (across * across * std::fabs(d) <= along * along * v + 1e-9)
                    for (double e : {cAcross - v, cAcross + v})
                        outline.push_back(rows ? POINT{round(e), i} : POINT{i, round(e)});
                if (rows)
                    spans.push_back({i, LONG(std::ceil(cAcross - v - 1e-9)), LONG(std::floor(cAcross + v + 1e-9))});
            }
        };
        walk(std::max<LONG>(l, lo.x), std::min<LONG>(r, hi.x), cx, cy, a, b, false);
        walk(std::max<LONG>(t, lo.y), std::min<LONG>(btm, hi.y), cy, cx, b, a, true);
        std::sort(outline.begin(), outline.end(),
                  [](POINT p, POINT q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
        outline.erase(std::unique(outline.begin(), outline.end(),
                                  [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; }),
                      outline.end());
    }
    // How far round from the radial at angle `from` (x, y) lies,
    // counter-clockwise on screen, in [0, 2 pi).
    double along(double from, double x, double y) const
    {
        return std::fmod(from - std::atan2(y - cy, x - cx) + 4 * kPi, 2 * kPi);
    }
    // Leaves out the arc's last pixel: the one furthest round from the start
    // radial (up to the end radial of a wedge), if it lies by the end radial
    // and so was visited.
    void dropEnd(POINT start, POINT end, bool wedge)
    {
        const double dx = end.x - cx, dy = end.y - cy;
        const double n = (a > 0 ? dx * dx / (a * a) : 0) + (b > 0 ? dy * dy / (b * b) : 0);
        if (n <= 0 || outline.empty())
            return;
        const double qx = cx + dx / std::sqrt(n), qy = cy + dy / std::sqrt(n);
        const double from = std::atan2(start.y - cy, start.x - cx), sweep = wedge ? along(from, end.x, end.y) : 2 * kPi;
        auto last = outline.end();
        double furthest = -1;
        for (auto it = outline.begin(); it != outline.end(); ++it) {
            const double at = along(from, it->x, it->y);
            if (at <= sweep && at > furthest) {
                furthest = at;
                last = it;
            }
        }
        if (last != outline.end() && std::hypot(last->x - qx, last->y - qy) < 2)
            outline.erase(last);
    }
    double cx, cy, a, b;
    std::vector<POINT> outline;
    struct Span {
        LONG y, x0, x1;
    };
    std::vector<Span> spans;
};

// Pens up to this wide outline ellipses as GDI does, a dot per outline
// pixel; wider ones, whose dots would cost their width in rows at every
// pixel of the curve, fill a ring.
constexpr int kDottedOutlineMax = 64;

/* A wide pen's outline as GDI draws it: the pen's polyline through the
 * one-pixel outline's pixels, counter-clockwise from the start radial (to
 * the end radial of a wedge), closed for a whole ellipse. Runs broken by
 * the edge of what was visited are drawn apart. */
void addWideOutline(Boxes &boxes, int w, const EllipsePixels &ring, bool closed, bool wedge, POINT start, POINT end,
                    int height)
{
    const double from = std::atan2(start.y - ring.cy, start.x - ring.cx);
    const double sweep = wedge ? ring.along(from, end.x, end.y) : 2 * kPi;
    std::vector<std::pair<double, POINT>> order;
    for (const POINT &q : ring.outline) {
        const double at = ring.along(from, q.x, q.y);
        if (at <= sweep)
            order.push_back({at, q});
    }
    std::sort(order.begin(), order.end(), [](const auto &p, const auto &q) { return p.first < q.first; });
    std::vector<POINT> run;
    auto touching = [](POINT p, POINT q) { return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1; };
    for (size_t i = 0; i <= order.size(); ++i) {
        if (i < order.size() && (run.empty() || touching(run.back(), order[i].second))) {
            run.push_back(order[i].second);
            continue;
        }
        if (closed && i == order.size() && !run.empty() && touching(run.back(), order.front().second))
            run.push_back(order.front().second);
        addSolidPolyline(boxes, w, run.data(), run.size(), height);
        run.clear();
        if (i < order.size())
            run.push_back(order[i].second);
    }
}

// Outline (and fill) of the ellipse in [l, r) x [t, b). With differing
// radials (towards start and end) only the counter-clockwise arc between
// them is outlined; a one-pixel arc (no fill) leaves out its last pixel.
void drawEllipse(Dc &dc, int l, int t, int r, int b, bool fill, bool wedge, POINT start = {0, 0},
                 POINT end = {0, 0})
{
    normalise(l, r);
    normalise(t, b);
    if (r - l < 1 || b - t < 1)
        return;
    Painter p(dc);
    cairo_t *cr = p.cr;
    const int w = dc.pen->style == PS_NULL ? 0 : dc.pen->width;
    const Surface &s = *dc.target;
    const EllipsePixels pixels(l, t, r, b, {-1, -1}, {s.width + 1, s.height + 1});
    if (fill && !dc.brush->null) {
        Boxes spans;
        for (const auto &span : pixels.spans)
            if (span.x1 >= span.x0)
                spans.add(span.x0, span.y, double(span.x1) - span.x0 + 1, 1);
        fillBoxes(cr, dc, spans, dc.brush->colour);
    }
    if (w == 0)
        return;
    if (w > 1 && w <= kDottedOutlineMax) {
        // The pen's dots reach w pixels beyond the surface's edge.
        const EllipsePixels ring(l, t, r, b, {-w - 1, -w - 1}, {s.width + w + 1, s.height + w + 1});
        Boxes dots;
        addWideOutline(dots, w, ring, fill, wedge, start, end, s.height);
        fillBoxes(cr, dc, dots, dc.pen->colour);
        return;
    }
    setColour(cr, dc.pen->colour);
    double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2;
    double a = (double(r) - l) / 2, bb = (double(b) - t) / 2;
    if (wedge) {
        // Counter-clockwise on screen runs towards smaller angles in y-down space.
        double radius = 2 * (std::max(a, bb) + w + 1);
        cairo_move_to(cr, cx, cy);
        cairo_arc_negative(cr, cx, cy, radius, std::atan2(start.y - cy, start.x - cx),
                           std::atan2(end.y - cy, end.x - cx));
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    if (w == 1) {
        EllipsePixels outline = pixels;
        if (!fill)
            outline.dropEnd(start, end, wedge);
        for (const POINT &q : outline.outline)
            cairo_rectangle(cr, q.x, q.y, 1, 1);
        cairo_fill(cr);
        return;
    }
    double grow = (w - 1) / 2.0;
    ellipsePath(cr, cx, cy, a + grow, bb + grow);
    ellipsePath(cr, cx, cy, a + grow - w, bb + grow - w);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

// Pixels of the region inside `area`, as a byte per pixel (1 = inside).
std::vector<uint8_t> regionMask(const RegionData &region, const RECT &area)
{
    int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -area.left, -area.top);
    addRegionPath(cr, region);
    cairo_set_fill_rule(cr, region.fillMode == ALTERNATE ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask[size_t(y) * w + x] = data[size_t(y) * stride + x] ? 1 : 0;
    cairo_surface_destroy(s);
    return mask;
}

// Keeps the pixels whose whole (2r+1)-wide run along one axis is set: the
// others lie within r pixels of the edge.
std::vector<uint8_t> erode(const std::vector<uint8_t> &in, int w, int h, int radius, bool horizontal)
{
    std::vector<uint8_t> out(in.size(), 0);
    int lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<int> prefix(size_t(length) + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uint8_t { return horizontal ? in[size_t(line) * w + i] : in[size_t(i) * w + line]; };
        for (int i = 0; i < length; ++i)
            prefix[i + 1] = prefix[i] + at(i);
        for (int i = 0; i < length; ++i) {
            int lo = i - radius, hi = i + radius;
            bool full = lo >= 0 && hi < length && prefix[hi + 1] - prefix[lo] == hi - lo + 1;
            if (full)
                (horizontal ? out[size_t(line) * w + i] : out[size_t(i) * w + line]) = 1;
        }
    }
    return out;
}

} // namespace

} // namespace winlayer

using namespace winlayer;

extern "C" {

BOOL MoveToEx(HDC hdc, int x, int y, POINT *previous)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return FALSE;
    std::lock_guard<std::mutex> lock(dc->mutex);
    if (previous)
        *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    auto d = liveDc(hdc);
    if (!d)
        return FALSE;
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    POINT pts[2] = {d->position, {x, y}};
    drawPolyline(*d, pts, 2);
    d->position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *pts, int count)
{
    auto d = liveDc(hdc);
    if (!d || count < 0 || (count > 0 && !pts))
        return FALSE;
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    drawPolyline(*d, pts, count);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    auto d = liveDc(hdc);
    if (!d)
        return FALSE;
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    drawEllipse(*d, left, top, right, bottom, true, false);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    auto d = liveDc(hdc);
    if (!d)
        return FALSE;
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    bool wedge = xStart != xEnd || yStart != yEnd;
    drawEllipse(*d, left, top, right, bottom, false, wedge, {xStart, yStart}, {xEnd, yEnd});
    return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    normalise(left, right);
    normalise(top, bottom);
    auto region = std::make_shared<Region>();
    std::vector<std::vector<POINT>> polys;
    if (right > left && bottom > top)
        polys.push_back({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    region->data = std::make_shared<RegionData>(makeRegion(std::move(polys), WINDING));
    return static_cast<HRGN>(addHandle(region));
}

HRGN CreatePolygonRgn(const POINT *pts, int count, int fillMode)
{
    if (!pts || count < 2 || count > (1 << 20) || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    auto region = std::make_shared<Region>();
    std::vector<std::vector<POINT>> polys{std::vector<POINT>(pts, pts + count)};
    region->data = std::make_shared<RegionData>(makeRegion(std::move(polys), fillMode));
    return static_cast<HRGN>(addHandle(region));
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH hbrush)
{
    auto d = liveDc(hdc);
    auto region = lookup<Region>(rgn, Kind::Region);
    auto brush = lookup<Brush>(hbrush, Kind::Brush);
    if (!d || !region || !brush)
        return FALSE;
    auto data = regionData(*region);
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    if (brush->null || data->empty())
        return TRUE;
    Painter p(*d);
    addRegionPath(p.cr, *data);
    cairo_set_fill_rule(p.cr, data->fillMode == ALTERNATE ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setColour(p.cr, brush->colour);
    cairo_fill(p.cr);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH hbrush, int width, int height)
{
    auto d = liveDc(hdc);
    auto region = lookup<Region>(rgn, Kind::Region);
    auto brush = lookup<Brush>(hbrush, Kind::Brush);
    if (!d || !region || !brush || width < 1 || height < 1)
        return FALSE;
    width = std::min(width, 1024);
    height = std::min(height, 1024);
    auto data = regionData(*region);
    DrawLock lock(d);
    if (!lock.ok())
        return FALSE;
    if (brush->null || data->empty())
        return TRUE;
    // Only the part over the surface matters; the margin keeps the surface
    // edge from reading as a region edge.
    const Surface &s = *d->target;
    RECT area = {std::max(data->box.left, -width), std::max(data->box.top, -height),
                 std::min(data->box.right, s.width + width), std::min(data->box.bottom, s.height + height)};
    if (area.right <= area.left || area.bottom <= area.top)
        return TRUE;
    int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<uint8_t> inside = regionMask(*data, area);
    // GDI's frame: the pixels within width across or height along of the
    // region's edge (not those near it only diagonally).
    std::vector<uint8_t> inner = erode(inside, w, h, width, true);
    const std::vector<uint8_t> vertical = erode(inside, w, h, height, false);
    for (size_t i = 0; i < inner.size(); ++i)
        inner[i] &= vertical[i];
    cairo_surface_t *frame = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    unsigned char *fd = cairo_image_surface_get_data(frame);
    int fstride = cairo_image_surface_get_stride(frame);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            fd[size_t(y) * fstride + x] = inside[i] && !inner[i] ? 255 : 0;
        }
    cairo_surface_mark_dirty(frame);
    Painter p(*d);
    setColour(p.cr, brush->colour);
    cairo_mask_surface(p.cr, frame, area.left, area.top);
    cairo_surface_destroy(frame);
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn)
{
    auto d = liveDc(hdc);
    if (!d)
        return 0;
    std::shared_ptr<const RegionData> data;
    if (rgn) {
        auto region = lookup<Region>(rgn, Kind::Region);
        if (!region)
            return 0;
        data = regionData(*region);
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clip = data;
    if (!data)
        return SIMPLEREGION;
    return data->empty() ? NULLREGION : (data->polygons.size() == 1 && data->polygons[0].size() == 4 ? SIMPLEREGION
                                                                                                      : COMPLEXREGION);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto d = liveDc(hdc);
    if (!d)
        return 0;
    normalise(left, right);
    normalise(top, bottom);
    std::lock_guard<std::mutex> lock(d->mutex);
    std::vector<std::vector<POINT>> polys;
    if (!d->clip) {
        if (right > left && bottom > top)
            polys.push_back({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    } else {
        // The clip's pixels inside the rectangle, as rectangles: a row's runs,
        // merged with the rows below while they repeat.
        RECT area = {std::max(left, d->clip->box.left), std::max(top, d->clip->box.top),
                     std::min(right, d->clip->box.right), std::min(bottom, d->clip->box.bottom)};
        if (area.right > area.left && area.bottom > area.top) {
            int w = area.right - area.left, h = area.bottom - area.top;
            std::vector<uint8_t> mask = regionMask(*d->clip, area);
            auto rowRuns = [&](int y) {
                std::vector<std::pair<int, int>> runs;
                for (int x = 0; x < w; ++x) {
                    if (!mask[size_t(y) * w + x])
                        continue;
                    int x1 = x;
                    while (x1 < w && mask[size_t(y) * w + x1])
                        ++x1;
                    runs.emplace_back(x, x1);
                    x = x1;
                }
                return runs;
            };
            for (int y = 0; y < h;) {
                std::vector<std::pair<int, int>> runs = rowRuns(y);
                int y1 = y + 1;
                while (y1 < h && rowRuns(y1) == runs)
                    ++y1;
                for (const auto &r : runs) {
                    LONG x0 = area.left + r.first, x1 = area.left + r.second, t = area.top + y, b = area.top + y1;
                    polys.push_back({{x0, t}, {x1, t}, {x1, b}, {x0, b}});
                }
                y = y1;
            }
        }
    }
    const size_t pieces = polys.size();
    d->clip = std::make_shared<RegionData>(makeRegion(std::move(polys), WINDING));
    return pieces == 0 ? NULLREGION : pieces == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetClipRgn(HDC hdc, HRGN rgn)
{
    auto d = liveDc(hdc);
    auto region = lookup<Region>(rgn, Kind::Region);
    if (!d || !region)
        return -1;
    std::shared_ptr<const RegionData> clip;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        clip = d->clip;
    }
    if (!clip)
        return 0;
    setRegionData(*region, clip);
    return 1;
}

} // extern "C"
