// Boxes and straight lines of an opaque solid pen are laid out from pieces
// cairo stroked once, not stroked by cairo each time: every pixel must
// still be cairo's. Each stroke is drawn over random pixels on a surface and,
// with cairo itself, on a copy of the same pixels, and the two compared
// byte for byte: every width the pieces serve, every direction a line or
// box can be drawn in, sizes from the least the pieces take, strokes that
// reach past the surface or the clip, and pens that are not served.
#include <lumacore.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120;

struct Stroke {
    std::vector<POINT> points;
    int width;
    int style; // 0 solid, 1 dash
    int red, green, blue, alpha;
    bool clip;
    RECT clipRect;
};

std::string describe(const Stroke &s)
{
    std::string d = "width " + std::to_string(s.width) + " style " + std::to_string(s.style) + " alpha " +
                    std::to_string(s.alpha) + (s.clip ? " clipped" : "") + " points";
    for (const POINT &p : s.points)
        d += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return d;
}

// Random straight-alpha pixels, bottom row first, over the whole surface.
void drawBackground(LcHandle h, std::mt19937 &rng)
{
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (uint8_t &b : px)
        b = uint8_t(rng());
    LcImageDesc d = {};
    d.format = LC_FORMAT_BGRA8;
    d.pixels = px.data();
    d.width = d.width2 = kWidth;
    d.height = d.height2 = kHeight;
    const RECT all = {0, 0, kWidth, kHeight};
    LC_DrawImage(h, &d, 0, &all);
}

std::vector<uint8_t> readPixels(LcHandle h)
{
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    EXPECT_EQ(LC_ReadPixels(h, px.data(), kWidth * 4, px.size()), LC_OK);
    return px;
}

// The stroke as the library strokes it with cairo: lines through pixel
// centres, round joins and caps for a solid pen, the dash in widths.
std::vector<uint8_t> strokedByCairo(const std::vector<uint8_t> &background, const Stroke &s)
{
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const int stride = cairo_image_surface_get_stride(image);
    uint8_t *data = cairo_image_surface_get_data(image);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(data + size_t(y) * stride, &background[size_t(y) * kWidth * 4], size_t(kWidth) * 4);
    cairo_surface_mark_dirty(image);
    cairo_t *cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    if (s.clip) {
        const RECT &c = s.clipRect;
        cairo_rectangle(cr, c.left, c.top, double(c.right) - c.left, double(c.bottom) - c.top);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, s.red / 255.0, s.green / 255.0, s.blue / 255.0, s.alpha / 255.0);
    cairo_set_line_width(cr, s.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, s.style == 0 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    const double dash[2] = {18.0 * s.width, 6.0 * s.width};
    cairo_set_dash(cr, dash, s.style == 0 ? 0 : 2, 0);
    for (size_t i = 0; i < s.points.size(); ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, s.points[i].x + 0.5, s.points[i].y + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&out[size_t(y) * kWidth * 4], data + size_t(y) * stride, size_t(kWidth) * 4);
    cairo_surface_destroy(image);
    return out;
}

// "" when the surface's stroke equals cairo's, else where it does not.
std::string strokeDifference(const Stroke &s, std::mt19937 &rng)
{
    LcHandle h = LC_CreateSurface(kWidth, kHeight);
    drawBackground(h, rng);
    const std::vector<uint8_t> background = readPixels(h);
    LcPenDesc pen = {s.width, s.red, s.green, s.blue, s.alpha, s.style, 0, 0, nullptr};
    LC_SetPen(h, &pen);
    LC_SetClipRect(h, s.clip ? &s.clipRect : nullptr);
    LC_DrawPolyline(h, s.points.data(), int(s.points.size()));
    const std::vector<uint8_t> drawn = readPixels(h);
    LC_DestroySurface(h);
    const std::vector<uint8_t> want = strokedByCairo(background, s);
    for (size_t i = 0; i < drawn.size(); i += 4)
        if (std::memcmp(&drawn[i], &want[i], 4) != 0) {
            const size_t px = i / 4;
            return describe(s) + ": first difference at (" + std::to_string(px % kWidth) + "," +
                   std::to_string(px / kWidth) + ")";
        }
    return "";
}

// A line of length from p in a direction, or a box of w x h from its
// corner p, its sides in the order the directions give.
std::vector<POINT> line(POINT p, int dx, int dy, int length)
{
    return {p, {p.x + dx * length, p.y + dy * length}};
}

std::vector<POINT> box(POINT p, int w, int h, bool across)
{
    // across: the first side runs along x, else along y; signs of w, h set
    // the turning.
    if (across)
        return {p, {p.x + w, p.y}, {p.x + w, p.y + h}, {p.x, p.y + h}, p};
    return {p, {p.x, p.y + h}, {p.x + w, p.y + h}, {p.x + w, p.y}, p};
}

std::vector<std::vector<POINT>> shapesOfWidth(int width, std::mt19937 &rng)
{
    const int least = 2 * (width / 2 + 3) + 1; // the least size the pieces take
    std::vector<std::vector<POINT>> shapes;
    const POINT centre = {kWidth / 2, kHeight / 2};
    for (int size : {least - 1, least, least + 1, least + 13}) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            shapes.push_back(line({centre.x - dx * size / 2 + int(rng() % 5), centre.y - dy * size / 2}, dx, dy, size));
        for (bool across : {true, false})
            for (int sw : {1, -1})
                for (int sh : {1, -1})
                    shapes.push_back(box({centre.x - sw * size / 2, centre.y - sh * size / 2 + int(rng() % 3)},
                                         sw * size, sh * (size + int(rng() % 7)), across));
    }
    // Reaching past the surface: drawn by cairo, whatever the pieces.
    shapes.push_back(line({2, 30}, 1, 0, 60));
    shapes.push_back(box({kWidth - 40, kHeight - 30}, 39, 29, true));
    return shapes;
}

TEST(LumacoreAxisStrokes, EveryPixelIsTheOneCairoStrokes)
{
    std::mt19937 rng(7);
    int compared = 0;
    for (int width = 1; width <= 18; ++width) {
        for (const std::vector<POINT> &points : shapesOfWidth(width, rng)) {
            Stroke s = {points, width, 0, int(rng() % 256), int(rng() % 256), int(rng() % 256), 255, false, {}};
            EXPECT_EQ(strokeDifference(s, rng), "");
            ++compared;
        }
    }
    EXPECT_GT(compared, 400);
}

TEST(LumacoreAxisStrokes, ClippedAndOtherPensAreCairosToo)
{
    std::mt19937 rng(11);
    const std::vector<POINT> boxPoints = box({40, 30}, 60, 50, true);
    const std::vector<POINT> linePoints = line({30, 60}, 1, 0, 90);
    struct Case {
        const char *name;
        int style, alpha;
        bool clip;
        RECT clipRect;
    } cases[] = {
        {"a clip holding the stroke", 0, 255, true, {20, 10, 140, 100}},
        {"a clip through the stroke", 0, 255, true, {20, 10, 70, 100}},
        {"a translucent pen", 0, 128, false, {}},
        {"a dashed pen", 1, 255, false, {}},
    };
    for (const Case &c : cases)
        for (const std::vector<POINT> *points : {&boxPoints, &linePoints}) {
            Stroke s = {*points, 3, c.style, 200, 40, 90, c.alpha, c.clip, c.clipRect};
            EXPECT_EQ(strokeDifference(s, rng), "") << c.name;
        }
    // Ends at the far ends of the coordinates: nothing to overflow on.
    Stroke far = {{{INT32_MIN, 50}, {INT32_MAX, 50}}, 3, 0, 1, 2, 3, 255, false, {}};
    EXPECT_EQ(strokeDifference(far, rng), "");
}

TEST(LumacoreAxisStrokes, PiecesKeptOnAnotherThreadGiveTheSamePixels)
{
    // Each thread keeps pieces of its own: a second thread makes them anew.
    std::string first, second;
    auto run = [](std::string *out) {
        std::mt19937 rng(5);
        for (int width : {1, 3, 4}) {
            Stroke s = {box({30, 20}, 70, 60, false), width, 0, 10, 250, 30, 255, false, {}};
            *out += strokeDifference(s, rng);
            *out += strokeDifference(s, rng); // kept pieces, drawn again
        }
    };
    run(&first);
    std::thread other(run, &second);
    other.join();
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
}

} // namespace
