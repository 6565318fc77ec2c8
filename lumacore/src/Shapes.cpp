// Pen, lines, arrows, ellipses, polygons, blending, clipping and the surface
// size (ordinals 38, 40, 41, 43, 45, 74, 76, 77, 78).
#include "AxisStrokes.h"
#include "Journal.h"
#include "Registry.h"
#include "Sources.h"

#include <algorithm>
#include <cmath>

using namespace lumacore;

namespace {

constexpr int kMaxPenWidth = 1000;

double penWidth(const LcPenDesc &pen) { return pen.width < 1 ? 1.0 : double(std::min(pen.width, kMaxPenWidth)); }

bool applyStroke(Surface &s) { return applyPen(s.cr, s.pen); }

}  // namespace

// Sets every stroke property anew, so nothing carries over from an earlier pen. Dash lengths grow
// with the width: style 1 at width 2 gives 36 on and 12 off. For styles without a pattern n stays
// 0, which turns dashing off.
bool lumacore::applyPen(cairo_t *cr, const LcPenDesc &pen)
{
    if (pen.lineStyle == 5)
        return false;
    const double w = penWidth(pen);
    setSolidSource(cr, pen.red, pen.green, pen.blue, pen.alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Round caps would extend each dash by half the width at both ends and eat into the gaps, so
    // patterned styles get flat ends.
    cairo_set_line_cap(cr, pen.lineStyle >= 1 && pen.lineStyle <= 4 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    // GDI's dash patterns, in multiples of the width.
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
    const double *pattern = nullptr;
    int n = 0;
    switch (pen.lineStyle) {
    case 1: pattern = dash; n = 2; break;
    case 2: pattern = dot; n = 2; break;
    case 3: pattern = dashDot; n = 4; break;
    case 4: pattern = dashDotDot; n = 6; break;
    default: break;
    }
    double scaled[6];
    for (int i = 0; i < n; ++i)
        scaled[i] = pattern[i] * w;
    cairo_set_dash(cr, scaled, n, 0);
    return true;
}

// The half-pixel shift makes a line of width 1 along y = 10 cover exactly the row from 10 to 11,
// instead of blurring over two rows.
void lumacore::pathPolyline(cairo_t *cr, const POINT *pts, int count, bool close)
{
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    if (close)
        cairo_close_path(cr);
}

namespace {

bool countAllowed(const POINT *pts, int count, int least) { return pts && count >= least && count <= LC_MAX_POINTS; }

// Fills a triangle with its tip at (hx, hy) and its back corners 30 degrees to either side of the
// line from (tx, ty), in the colour applyPen has set. With the tail at (0, 50), the tip at (100,
// 50) and length 10, the corners are near (91.3, 55) and (91.3, 45).
void arrowHead(cairo_t *cr, double tx, double ty, double hx, double hy, double length)
{
    const double angle = std::atan2(hy - ty, hx - tx), spread = M_PI / 6;
    cairo_new_path(cr);
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, hx - length * std::cos(angle - spread), hy - length * std::sin(angle - spread));
    cairo_line_to(cr, hx - length * std::cos(angle + spread), hy - length * std::sin(angle + spread));
    cairo_close_path(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_fill(cr);
}

// Swaps reversed edges: left 50, top 40, right 10, bottom 20 becomes 10, 20, 50, 40. For null, out
// is left untouched.
bool normalRect(const RECT *rc, RECT *out)
{
    if (!rc)
        return false;
    *out = {std::min(rc->left, rc->right), std::min(rc->top, rc->bottom), std::max(rc->left, rc->right),
            std::max(rc->top, rc->bottom)};
    return true;
}

}  // namespace

extern "C" {

// The journal gets the pen as passed, even when the call is refused, while the surface keeps
// clamped colours. As in the other calls here, rec is declared before s, so the surface is
// unlocked before the entry takes the journal lock.
void LC_SetPen(LcHandle h, const LcPenDesc *pen)
{
    JournalEntry rec(38, h);
    rec.pen(pen);
    LockedSurface s(h);
    if (!s || !pen)
        return;
    rec.accept();
    s->pen = *pen;
    s->pen.fill = nullptr;
    s->pen.red = clampByte(pen->red);
    s->pen.green = clampByte(pen->green);
    s->pen.blue = clampByte(pen->blue);
    s->pen.alpha = clampByte(pen->alpha);
    s->hasFill = pen->fill != nullptr;
    for (int i = 0; i < 4; ++i)
        s->fill[i] = pen->fill ? clampByte(pen->fill[i]) : 0;
}

void LC_DrawPolyline(LcHandle h, const POINT *pts, int count)
{
    JournalEntry rec(40, h);
    rec.args(count);
    LockedSurface s(h);
    if (!s || !countAllowed(pts, count, 0))
        return;
    rec.accept();
    rec.points(pts, count);  // only a count that passed the checks is read
    // Fewer than two points are accepted but draw nothing. When drawAxisStroke returns true, the
    // cairo path below is skipped.
    if (count < 2 || drawAxisStroke(*s, pts, count))
        return;
    DrawScope scope(*s);
    if (!applyStroke(*s))
        return;
    pathPolyline(s->cr, pts, count, false);
    cairo_stroke(s->cr);
}

void LC_DrawArrow(LcHandle h, int type, const POINT *pts, int count, float scale)
{
    JournalEntry rec(41, h);
    rec.args(type, count);
    rec.floatArg(scale);
    LockedSurface s(h);
    if (!s || !countAllowed(pts, count, 2) || (type != 0 && type != 1))
        return;
    rec.accept();
    rec.points(pts, count);
    // NaN, infinite, zero, negative or oversized scales fall back to 1 and do not refuse the call;
    // the journal keeps the value passed.
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 100.0f)
        scale = 1.0f;
    DrawScope scope(*s);
    if (!applyStroke(*s))
        return;
    cairo_t *cr = s->cr;
    // The arrow uses the first two points; any further ones only reach the journal.
    pathPolyline(cr, pts, 2, false);
    cairo_stroke(cr);
    const double tx = pts[0].x + 0.5, ty = pts[0].y + 0.5, hx = pts[1].x + 0.5, hy = pts[1].y + 0.5;
    // Without a distance between tail and tip, the head has no direction.
    if (tx == hx && ty == hy)
        return;
    // The head is at least 10 long before scaling: width 1 gives 10, width 5 gives 20, and scale 2
    // doubles either.
    const double length = scale * std::max(10.0, 4.0 * penWidth(s->pen));
    arrowHead(cr, tx, ty, hx, hy, length);
    if (type == 1)
        arrowHead(cr, hx, hy, tx, ty, length);
}

void LC_DrawEllipse(LcHandle h, const RECT *rc)
{
    JournalEntry rec(43, h);
    rec.rect(rc);
    RECT r;
    LockedSurface s(h);
    if (!s || !normalRect(rc, &r))
        return;
    rec.accept();
    // A zero radius would make the matrix below singular, and a cairo context that has hit an
    // error stays in it for all later drawing.
    if (r.right == r.left || r.bottom == r.top)
        return;
    DrawScope scope(*s);
    cairo_t *cr = s->cr;
    cairo_new_path(cr);
    cairo_save(cr);
    // Moves and scales a unit circle into the rectangle: 10, 20, 50, 40 gives centre (30, 30) and
    // radii 20 and 10. The matrix is restored before stroking, since it would otherwise stretch
    // the pen as well.
    cairo_translate(cr, (double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2);
    cairo_scale(cr, (double(r.right) - r.left) / 2, (double(r.bottom) - r.top) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    if (s->hasFill) {
        setSolidSource(cr, s->fill[0], s->fill[1], s->fill[2], s->fill[3]);
        cairo_fill_preserve(cr);
    }
    if (applyStroke(*s))
        cairo_stroke(cr);
    // The path is not part of what cairo_save keeps, so with the null pen style it would stay
    // behind in the context.
    cairo_new_path(cr);
}

void LC_FillPolygon(LcHandle h, const POINT *pts, int count)
{
    JournalEntry rec(45, h);
    rec.args(count);
    LockedSurface s(h);
    if (!s || !countAllowed(pts, count, 0))
        return;
    rec.accept();
    rec.points(pts, count);  // only a count that passed the checks is read
    if (count < 2)
        return;
    DrawScope scope(*s);
    cairo_t *cr = s->cr;
    // Two points enclose no area, so they only get the outline. The fill uses the raw coordinates,
    // while the outline runs through pixel centres.
    if (s->hasFill && count >= 3) {
        cairo_new_path(cr);
        for (int i = 0; i < count; ++i)
            (i ? cairo_line_to : cairo_move_to)(cr, pts[i].x, pts[i].y);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setSolidSource(cr, s->fill[0], s->fill[1], s->fill[2], s->fill[3]);
        cairo_fill(cr);
    }
    if (applyStroke(*s)) {
        pathPolyline(cr, pts, count, true);
        cairo_stroke(cr);
    }
}

void LC_SetBlend(LcHandle h, int on)
{
    JournalEntry rec(74, h);
    rec.args(on);
    LockedSurface s(h);
    if (!s)
        return;
    rec.accept();
    s->blend = on != 0;
}

// Every registered surface is at least 1 x 1, so 0 can only mean that the handle was not found.
int LC_GetWidth(LcHandle h)
{
    JournalEntry rec(76, h);
    LockedSurface s(h);
    if (!s)
        return 0;
    rec.accept();
    rec.result(s->width);
    return s->width;
}

int LC_GetHeight(LcHandle h)
{
    JournalEntry rec(77, h);
    LockedSurface s(h);
    if (!s)
        return 0;
    rec.accept();
    rec.result(s->height);
    return s->height;
}

void LC_SetClipRect(LcHandle h, const RECT *rc)
{
    JournalEntry rec(78, h);
    rec.rect(rc);
    LockedSurface s(h);
    if (!s)
        return;
    rec.accept();
    // Null turns clipping off and counts as accepted. A rectangle without area keeps clipping on
    // and hides all drawing.
    s->clip = normalRect(rc, &s->clipRect);
}

}  // extern "C"
