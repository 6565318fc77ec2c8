#include "AxisStrokes.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace lumacore {
namespace {

constexpr int kMaxWidth = 16;

// Directions of a segment.
enum Direction { kRight, kLeft, kDown, kUp };

Direction directionOf(const POINT &a, const POINT &b)
{
    if (a.y == b.y)
        return b.x > a.x ? kRight : kLeft;
    return b.y > a.y ? kDown : kUp;
}

bool horizontal(Direction d) { return d == kRight || d == kLeft; }

// A stroke of the supported kinds: its vertices' distinct x and y values
// (one or two of each, ascending) and what the coverage depends on besides
// them: the width, the kind and the directions (cairo's caps and joins are
// laid out from the directions, so mirror images may differ by a level).
struct Shape {
    int xs[2], ys[2];
    int xCount, yCount;
    uint32_t key;
};

// How far coverage reaches past a vertex, and where beyond it the coverage
// of a straight run no longer changes along the run.
int reachOf(int width) { return width / 2 + 2; }
int marginOf(int width) { return reachOf(width) + 1; }

bool shapeOf(const POINT *p, int count, int width, Shape *shape)
{
    if (count != 2 && count != 5)
        return false;
    // Far beyond any surface (so that no difference below overflows): left
    // to cairo, which draws nothing of them.
    const int far = LC_MAX_SIDE * 4;
    for (int i = 0; i < count; ++i)
        if (p[i].x < -far || p[i].x > far || p[i].y < -far || p[i].y > far)
            return false;
    const int least = 2 * marginOf(width) + 1;
    if (count == 2) {
        if ((p[0].x == p[1].x) == (p[0].y == p[1].y))
            return false; // a point, or a slanted line
        const Direction d = directionOf(p[0], p[1]);
        if (std::abs(horizontal(d) ? p[1].x - p[0].x : p[1].y - p[0].y) < least)
            return false;
        *shape = {{std::min(p[0].x, p[1].x), std::max(p[0].x, p[1].x)},
                  {std::min(p[0].y, p[1].y), std::max(p[0].y, p[1].y)},
                  horizontal(d) ? 2 : 1,
                  horizontal(d) ? 1 : 2,
                  uint32_t(width) << 8 | uint32_t(d)};
        return true;
    }
    if (p[4].x != p[0].x || p[4].y != p[0].y)
        return false;
    // A box: four sides, turning the same way, opposite sides equal.
    for (int i = 0; i < 4; ++i)
        if ((p[i].x == p[i + 1].x) == (p[i].y == p[i + 1].y))
            return false;
    const Direction d0 = directionOf(p[0], p[1]), d1 = directionOf(p[1], p[2]);
    if (horizontal(d0) == horizontal(d1) || p[2].x - p[1].x != p[3].x - p[0].x ||
        p[2].y - p[1].y != p[3].y - p[0].y)
        return false;
    const int x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
    const int y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
    if (x1 - x0 < least || y1 - y0 < least)
        return false;
    *shape = {{x0, x1}, {y0, y1}, 2, 2, uint32_t(width) << 8 | 1u << 7 | uint32_t(d0) << 2 | uint32_t(d1)};
    return true;
}

// The coverage cairo gives a stroke of a kind, width and directions, with
// sides long enough for a run of unchanging coverage between its ends: the
// pieces every such stroke is laid out from.
struct Pieces {
    int size = 0;           // of the square grid
    int xs[2] = {}, ys[2] = {}; // the vertices' values in the grid
    std::vector<uint8_t> coverage;
};

bool makePieces(const LcPenDesc &pen, const POINT *p, int count, int width, const Shape &shape, Pieces &out)
{
    const int pad = reachOf(width) + 2, length = 2 * marginOf(width) + 9;
    out.size = length + 2 * pad;
    // The same vertices in the same order, moved and with sides of length.
    auto place = [&](int v, const int *values, int n) { return pad + (n == 2 && v == values[1] ? length : 0); };
    POINT q[5];
    for (int i = 0; i < count; ++i)
        q[i] = {place(p[i].x, shape.xs, shape.xCount), place(p[i].y, shape.ys, shape.yCount)};
    cairo_surface_t *grid = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.size, out.size);
    cairo_t *cr = cairo_create(grid);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // The surface's pen in opaque white: the coverage is left in the
        // alpha channel.
        LcPenDesc white = pen;
        white.red = white.green = white.blue = white.alpha = 255;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD); // as a surface's context has it
        applyPen(cr, white);
        pathPolyline(cr, q, count, false);
        cairo_stroke(cr);
        cairo_surface_flush(grid);
        const uint8_t *data = cairo_image_surface_get_data(grid);
        const int stride = cairo_image_surface_get_stride(grid);
        out.coverage.resize(size_t(out.size) * size_t(out.size));
        for (int y = 0; y < out.size; ++y)
            for (int x = 0; x < out.size; ++x)
                out.coverage[size_t(y) * size_t(out.size) + size_t(x)] =
                    uint8_t(reinterpret_cast<const uint32_t *>(data + size_t(y) * size_t(stride))[x] >> 24);
        for (int k = 0; k < 2; ++k) {
            out.xs[k] = pad + (k == 1 && shape.xCount == 2 ? length : 0);
            out.ys[k] = pad + (k == 1 && shape.yCount == 2 ? length : 0);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(grid);
    return ok;
}

const Pieces *piecesFor(const LcPenDesc &pen, const POINT *p, int count, int width, const Shape &shape)
{
    // Per thread: a frame's strokes look their pieces up without a lock. At
    // most 16 widths x 12 kinds and directions, each a grid of at most 55 x 55.
    thread_local std::unordered_map<uint32_t, Pieces> kept;
    auto it = kept.find(shape.key);
    if (it != kept.end())
        return &it->second;
    Pieces pieces;
    if (!makePieces(pen, p, count, width, shape, pieces))
        return nullptr;
    return &kept.emplace(shape.key, std::move(pieces)).first->second;
}

// Where a target value v lies in the grid along one axis: near a vertex it
// keeps its distance to it, between two vertices it takes the middle of the
// grid's run, where nothing changes along it.
int gridValue(int v, const int *values, int n, const int *grid, int margin)
{
    if (n == 1 || v < values[0] + margin)
        return grid[0] + (v - values[0]);
    if (v > values[1] - margin)
        return grid[1] + (v - values[1]);
    return grid[0] + margin;
}

// cairo's span filler for an opaque colour (cairo-image-compositor.c):
// the colour where coverage is full, else a per-channel lerp rounded as it
// rounds.
inline uint32_t mul8x2(uint32_t a, uint32_t b)
{
    const uint32_t t = (a & 0x00ff00ffu) * b + 0x007f007fu;
    return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}
inline uint32_t add8x2(uint32_t a, uint32_t b)
{
    uint32_t t = a + b;
    t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
    return t & 0x00ff00ffu;
}
inline uint32_t lerp8x4(uint32_t src, uint32_t a, uint32_t dst)
{
    const uint32_t na = 255 - a;
    return add8x2(mul8x2(src, a), mul8x2(dst, na)) | add8x2(mul8x2(src >> 8, a), mul8x2(dst >> 8, na)) << 8;
}

} // namespace

bool drawAxisStroke(Surface &s, const POINT *pts, int count)
{
    const LcPenDesc &pen = s.pen;
    const int width = pen.width < 1 ? 1 : pen.width;
    if (pen.lineStyle != 0 || pen.alpha != 255 || width > kMaxWidth)
        return false;
    Shape shape;
    if (!shapeOf(pts, count, width, &shape))
        return false;
    const int reach = reachOf(width), margin = marginOf(width);
    const int left = shape.xs[0] - reach, right = shape.xs[shape.xCount - 1] + reach + 1;
    const int top = shape.ys[0] - reach, bottom = shape.ys[shape.yCount - 1] + reach + 1;
    // Cut by the surface or the clip, cairo lays the stroke out differently.
    const auto outside = [&](const RECT &r) {
        return left < r.left || top < r.top || right > r.right || bottom > r.bottom;
    };
    if (outside(RECT{0, 0, s.width, s.height}) || (s.clip && outside(s.clipRect)))
        return false;
    const Pieces *pieces = piecesFor(pen, pts, count, width, shape);
    if (!pieces)
        return false;

    const uint32_t colour = 0xff000000u | uint32_t(pen.red) << 16 | uint32_t(pen.green) << 8 | uint32_t(pen.blue);
    cairo_surface_flush(s.image);
    uint8_t *data = cairo_image_surface_get_data(s.image);
    const size_t stride = size_t(cairo_image_surface_get_stride(s.image));
    const int size = pieces->size;
    for (int y = top; y < bottom; ++y) {
        const int gy = gridValue(y, shape.ys, shape.yCount, pieces->ys, margin);
        const uint8_t *cover = &pieces->coverage[size_t(gy) * size_t(size)];
        uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        auto put = [&](int x, uint32_t a) {
            if (a == 255)
                row[x] = colour;
            else if (a)
                row[x] = lerp8x4(colour, a, row[x]);
        };
        if (shape.xCount == 1) {
            for (int x = left; x < right; ++x)
                put(x, cover[pieces->xs[0] + (x - shape.xs[0])]);
            continue;
        }
        const int runFrom = shape.xs[0] + margin, runTo = shape.xs[1] - margin + 1;
        for (int x = left; x < runFrom; ++x)
            put(x, cover[pieces->xs[0] + (x - shape.xs[0])]);
        const uint32_t run = cover[pieces->xs[0] + margin];
        if (run)
            for (int x = runFrom; x < runTo; ++x)
                put(x, run);
        for (int x = runTo; x < right; ++x)
            put(x, cover[pieces->xs[1] + (x - shape.xs[1])]);
    }
    cairo_surface_mark_dirty_rectangle(s.image, left, top, right - left, bottom - top);
    return true;
}

} // namespace lumacore
