// One frame of the reference scene through the library, beside the same
// frame's primitives drawn with cairo and pango directly: the frame's calls
// to the rendering library are recorded once (its journal), then replayed
// as plain cairo and pango calls with shaped layouts cached, the way a
// program drawing these primitives itself would. Each iteration draws one
// library frame and one replayed frame; the ratio of their times comes from
// the same run.
#include "reference_scene.h"

#include "Tessaline.h"

#include <lumacore.h>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kPort = 4500;
constexpr const char *kFamily = "Noto Sans CJK SC, WenQuanYi Micro Hei";

// The recorded frame: journal entries and, by entry, image records' pixels
// made into premultiplied cairo images once.
struct Recording {
    std::vector<LcJournalEntry> calls;
    // The key is the index in calls, not the journal index, since record() drops refused textures.
    // With journal entry 2 dropped, an image at journal entry 5 is kept under 4.
    std::unordered_map<size_t, cairo_surface_t *> images;
    std::string error;
    ~Recording()
    {
        for (auto &e : images)
            cairo_surface_destroy(e.second);
    }
};

// Turns straight-alpha BGRA rows, stored bottom-up, into cairo's top-down premultiplied ARGB32.
// The caller owns the returned surface.
cairo_surface_t *premultiplied(const std::vector<uint8_t> &bgra, int w, int h)
{
    cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    uint8_t *dst = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = bgra.data() + size_t(h - 1 - y) * size_t(w) * 4; // rows bottom-up
        uint32_t *d = reinterpret_cast<uint32_t *>(dst + size_t(y) * stride);
        for (int x = 0; x < w; ++x, s += 4) {
            const uint32_t a = s[3];
            // Adding 127 before the division rounds to nearest: a channel of 200 at alpha 128
            // gives (25600 + 127) / 255 = 100. The pixel is built as one 32-bit word because
            // ARGB32 is defined in native byte order.
            d[x] = (a << 24) | (((s[2] * a + 127) / 255) << 16) | (((s[1] * a + 127) / 255) << 8) |
                   ((s[0] * a + 127) / 255);
        }
    }
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(out);
    return out;
}

// Draws one frame with the journal on and copies its entries. An error doesn't leave the loop, so
// the journal is switched off on every path; the caller must not replay a recording that returned
// false.
bool record(LcHandle surface, Recording &rec)
{
    LC_JournalEnable(1);
    DRAW_DrawByRenderHandle(kPort, surface, refscene::kFrame);
    LcJournalEntry e;
    for (int i = 0; LC_JournalGet(i, &e); ++i) {
        // These calls carry their point count in args[0], or in args[1] for 41. If it exceeds the
        // points kept in the entry, the replay would draw less than the library did and the ratio
        // would mean nothing.
        if ((e.ordinal == 40 || e.ordinal == 45 || e.ordinal == 41) && e.args[e.ordinal == 41 ? 1 : 0] > e.pointCount)
            rec.error = "a polyline longer than the journal keeps";
        // A refused texture is dropped before its pixels are asked for, so it can't fail the
        // recording. Other refused entries stay in calls and are skipped by play().
        if (e.ordinal == 44 && !e.accepted)
            continue;
        if (e.ordinal == 44) {
            std::vector<uint8_t> px(size_t(refscene::kWidth) * refscene::kHeight * 4);
            int w = 0, h = 0;
            // calls.size() is the index this entry receives from the push_back below, so play()
            // finds the image under its own loop index.
            if (LC_JournalImage(i, px.data(), px.size(), &w, &h))
                rec.images[rec.calls.size()] = premultiplied(px, w, h);
            else
                rec.error = "a texture in the frame: not replayed";
        }
        rec.calls.push_back(e);
    }
    LC_JournalEnable(0);
    return rec.error.empty();
}

// Plain cairo and pango: the pen and font as the calls set them, GDI's
// dash patterns, lines through pixel centres.
class DirectPainter {
public:
    // The painter has a font map and context of its own, and borrows cr without taking a
    // reference. Antialiasing is set outside any begin()/end() pair, so it holds for all
    // primitives.
    explicit DirectPainter(cairo_t *cr) : m_cr(cr)
    {
        m_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        m_context = pango_font_map_create_context(m_map);
        cairo_font_options_t *opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        // Without metric and outline hinting, glyph advances and shapes aren't fitted to the pixel
        // grid.
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, opts);
        cairo_font_options_destroy(opts);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    }
    ~DirectPainter()
    {
        for (auto &l : m_layouts)
            g_object_unref(l.second);
        for (auto &f : m_fonts)
            pango_font_description_free(f.second);
        g_object_unref(m_context);
        g_object_unref(m_map);
    }

    // Entries 38, 46 and 78 only store pen, font and clip; the drawing entries read whatever was
    // stored last, so the order of calls must be kept. Nothing is reset between passes, so a new
    // pass starts with the state the previous one ended with.
    void play(const Recording &rec)
    {
        for (size_t i = 0; i < rec.calls.size(); ++i) {
            const LcJournalEntry &e = rec.calls[i];
            if (!e.accepted)
                continue;
            switch (e.ordinal) {
            case 38: m_pen = e.pen; m_hasFill = e.hasFill; std::copy(e.fill, e.fill + 4, m_fill); break;
            case 40: stroke(e.points, e.pointCount, false); break;
            case 41: arrow(e); break;
            case 43: ellipse(e.rect); break;
            // at() finds an image for each accepted 44, because record() fails when it can't make
            // one.
            case 44: image(rec.images.at(i), e.rect); break;
            case 45: polygon(e.points, e.pointCount); break;
            case 46: m_font = e.font; break;
            case 47: text(e); break;
            // Draws nothing: the measuring is repeated for its cost, and the layout lands in the
            // cache for later text.
            case 56: { int w, h; pango_layout_get_pixel_size(layout(e.text), &w, &h); break; }
            case 78: m_clip = e.hasRect; m_clipRect = e.rect; break;
            default: break;
            }
        }
    }

private:
    // Each primitive runs between begin() and end(), also when the pen draws nothing. Clipping in
    // cairo can only shrink the region, so the restore in end() is what lets the next primitive
    // use a larger clip; it also drops transforms, colours and dashes.
    void begin()
    {
        cairo_save(m_cr);
        if (m_clip) {
            const RECT &c = m_clipRect;
            cairo_rectangle(m_cr, c.left, c.top, double(c.right) - c.left, double(c.bottom) - c.top);
            cairo_clip(m_cr);
        }
    }
    void end() { cairo_restore(m_cr); }
    double width() const { return m_pen.width < 1 ? 1.0 : double(std::min(m_pen.width, 1000)); }
    // Loads the pen into cairo and returns false for style 5, where the caller must not stroke.
    // Call it after begin(), so that its settings end with the primitive.
    bool pen()
    {
        if (m_pen.lineStyle == 5)
            return false;
        const double w = width();
        cairo_set_source_rgba(m_cr, m_pen.red / 255.0, m_pen.green / 255.0, m_pen.blue / 255.0, m_pen.alpha / 255.0);
        cairo_set_line_width(m_cr, w);
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
        const bool dashed = m_pen.lineStyle >= 1 && m_pen.lineStyle <= 4;
        // Round caps would lengthen each dash by half the pen width at both ends and eat into the
        // gaps: a gap of 3 widths would shrink to 2.
        cairo_set_line_cap(m_cr, dashed ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        // Dash and gap lengths are multiples of the pen width: style 1 at width 2 gives 36 on and
        // 12 off.
        static const double patterns[4][6] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
        static const int counts[4] = {2, 2, 4, 6};
        double dash[6];
        const int n = dashed ? counts[m_pen.lineStyle - 1] : 0;
        for (int i = 0; i < n; ++i)
            dash[i] = patterns[m_pen.lineStyle - 1][i] * w;
        // A count of 0 switches dashing off, so the unset dash array isn't read for solid pens.
        cairo_set_dash(m_cr, dash, n, 0);
        return true;
    }
    void path(const POINT *p, int n, bool close)
    {
        cairo_new_path(m_cr);
        // The half-pixel shift puts a one-wide horizontal line at y = 10 exactly on the row from
        // 10 to 11, instead of spreading it over two rows.
        for (int i = 0; i < n; ++i)
            (i ? cairo_line_to : cairo_move_to)(m_cr, p[i].x + 0.5, p[i].y + 0.5);
        if (close)
            cairo_close_path(m_cr);
    }
    void stroke(const POINT *p, int n, bool close)
    {
        if (n < 2)
            return;
        begin();
        if (pen()) {
            path(p, n, close);
            cairo_stroke(m_cr);
        }
        end();
    }
    // Fills a triangle with its tip at (hx, hy) and two sides of the given length, each 30 degrees
    // off the line back to the tail. From (0,0) to (100,0) with length 10, the rear corners are
    // near (91.3, 5) and (91.3, -5). The colour is the source set by pen(), which must have run
    // before.
    void head(double tx, double ty, double hx, double hy, double length)
    {
        const double a = std::atan2(hy - ty, hx - tx), spread = M_PI / 6;
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, hx, hy);
        cairo_line_to(m_cr, hx - length * std::cos(a - spread), hy - length * std::sin(a - spread));
        cairo_line_to(m_cr, hx - length * std::cos(a + spread), hy - length * std::sin(a + spread));
        cairo_close_path(m_cr);
        cairo_set_dash(m_cr, nullptr, 0, 0);
        cairo_fill(m_cr);
    }
    void arrow(const LcJournalEntry &e)
    {
        begin();
        if (pen()) {
            path(e.points, 2, false);
            cairo_stroke(m_cr);
            const double tx = e.points[0].x + 0.5, ty = e.points[0].y + 0.5;
            const double hx = e.points[1].x + 0.5, hy = e.points[1].y + 0.5;
            // The size grows with the pen only once four widths exceed 10: with floatArg 1, width
            // 1 gives 10 and width 5 gives 20.
            const double length = e.floatArg * std::max(10.0, 4.0 * width());
            // Coinciding ends give no direction, so no head is drawn. With args[0] equal to 1, a
            // second head points out of the first end.
            if (tx != hx || ty != hy) {
                head(tx, ty, hx, hy, length);
                if (e.args[0] == 1)
                    head(hx, hy, tx, ty, length);
            }
        }
        end();
    }
    void ellipse(const RECT &r)
    {
        begin();
        cairo_new_path(m_cr);
        // The unit circle is scaled to the rectangle only while the path is built. Restoring
        // before the stroke keeps the pen width even all round; the path survives because cairo
        // doesn't save it with the state.
        cairo_save(m_cr);
        cairo_translate(m_cr, (double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2);
        cairo_scale(m_cr, (double(r.right) - r.left) / 2, (double(r.bottom) - r.top) / 2);
        cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(m_cr);
        if (m_hasFill) {
            cairo_set_source_rgba(m_cr, m_fill[0] / 255.0, m_fill[1] / 255.0, m_fill[2] / 255.0, m_fill[3] / 255.0);
            cairo_fill_preserve(m_cr);
        }
        if (pen())
            cairo_stroke(m_cr);
        // Clears the outline that the preserving fill leaves behind when the pen draws nothing,
        // since end() wouldn't remove it.
        cairo_new_path(m_cr);
        end();
    }
    void polygon(const POINT *p, int n)
    {
        if (n < 2)
            return;
        begin();
        // The fill needs three points and runs through the corners as given, while the outline is
        // shifted to pixel centres by path(). Two points give an outline only.
        if (m_hasFill && n >= 3) {
            cairo_new_path(m_cr);
            for (int i = 0; i < n; ++i)
                (i ? cairo_line_to : cairo_move_to)(m_cr, p[i].x, p[i].y);
            cairo_close_path(m_cr);
            cairo_set_source_rgba(m_cr, m_fill[0] / 255.0, m_fill[1] / 255.0, m_fill[2] / 255.0, m_fill[3] / 255.0);
            cairo_fill(m_cr);
        }
        if (pen()) {
            path(p, n, true);
            cairo_stroke(m_cr);
        }
        end();
    }
    void image(cairo_surface_t *img, const RECT &t)
    {
        const double tw = double(t.right) - t.left, th = double(t.bottom) - t.top;
        begin();
        cairo_rectangle(m_cr, t.left, t.top, tw, th);
        // Padding repeats the edge pixels without limit, so the clip is what keeps the paint
        // inside the target. Padding in turn stops the filter from blending the border with
        // transparency.
        cairo_clip(m_cr);
        cairo_translate(m_cr, t.left, t.top);
        cairo_scale(m_cr, tw / cairo_image_surface_get_width(img), th / cairo_image_surface_get_height(img));
        // The source must be set after the translate and scale, because cairo fixes a pattern to
        // the transform in force at that moment.
        cairo_set_source_surface(m_cr, img, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint(m_cr);
        end();
    }
    // Returns a cached layout for the current font and the text; the cache owns it, so callers
    // don't release it. Colour isn't part of the key, as text() sets it when drawing. Size 16,
    // weight 700 and text "A" give "16/700", a byte 1, then "A".
    PangoLayout *layout(const char *text)
    {
        const std::string fontKey = std::to_string(m_font.size) + "/" + std::to_string(m_font.weight);
        const std::string key = fontKey + '\x01' + text;
        auto it = m_layouts.find(key);
        if (it != m_layouts.end())
            return it->second;
        // A new key yields a null slot, and the reference lets the description be stored in place.
        // Texts of equal size and weight share it.
        PangoFontDescription *&d = m_fonts[fontKey];
        if (!d) {
            d = pango_font_description_new();
            pango_font_description_set_family(d, kFamily);
            pango_font_description_set_absolute_size(d, double(std::max(m_font.size, 1)) * PANGO_SCALE);
            pango_font_description_set_weight(d, PangoWeight(m_font.weight <= 0 ? 400 : m_font.weight));
        }
        PangoLayout *l = pango_layout_new(m_context);
        pango_layout_set_font_description(l, d);
        pango_layout_set_text(l, text, -1);
        m_layouts.emplace(key, l);
        return l;
    }
    void text(const LcJournalEntry &e)
    {
        if (!e.text[0])
            return;
        PangoLayout *l = layout(e.text);
        begin();
        cairo_translate(m_cr, e.points[0].x, e.points[0].y);
        // With y pointing down, cairo turns clockwise for positive angles, so the minus sign makes
        // floatArg count degrees counterclockwise: 90 runs the text upwards. The turn is about the
        // layout's top-left corner.
        cairo_rotate(m_cr, -double(e.floatArg) * M_PI / 180.0);
        cairo_move_to(m_cr, 0, 0);
        cairo_set_source_rgba(m_cr, m_font.red / 255.0, m_font.green / 255.0, m_font.blue / 255.0, m_font.alpha / 255.0);
        pango_cairo_show_layout(m_cr, l);
        end();
    }

    cairo_t *m_cr;
    PangoFontMap *m_map;
    PangoContext *m_context;
    std::unordered_map<std::string, PangoLayout *> m_layouts;
    std::unordered_map<std::string, PangoFontDescription *> m_fonts;
    LcPenDesc m_pen = {};
    bool m_hasFill = false;
    int32_t m_fill[4] = {};
    LcFontDesc m_font = {};
    bool m_clip = false;
    RECT m_clipRect = {0, 0, 0, 0};
};

void BM_FrameAgainstDirectCairo(benchmark::State &state)
{
    refscene::loggerAtWarnings();
    DRAW_Open(kPort);
    std::string error;
    if (!refscene::feed(kPort, 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LcHandle surface = LC_CreateSurface(refscene::kWidth, refscene::kHeight);
    DRAW_DrawByRenderHandle(kPort, surface, refscene::kFrame); // caches as in a running player
    Recording rec;
    if (!record(surface, rec)) {
        state.SkipWithError(rec.error.c_str());
        return;
    }
    cairo_surface_t *direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, refscene::kWidth, refscene::kHeight);
    cairo_t *cr = cairo_create(direct);
    {
        DirectPainter painter(cr);
        painter.play(rec); // layouts shaped once, as the library's caches are
        double library = 0, replay = 0;
        using Clock = std::chrono::steady_clock;
        // Both sides are timed back to back in every iteration, so a slow spell on the machine
        // tends to touch both sums.
        for (auto _ : state) {
            const auto t0 = Clock::now();
            DRAW_DrawByRenderHandle(kPort, surface, refscene::kFrame);
            const auto t1 = Clock::now();
            painter.play(rec);
            // Flushed before the clock is read, so drawing that cairo still holds back counts
            // towards the replay.
            cairo_surface_flush(direct);
            const auto t2 = Clock::now();
            library += std::chrono::duration<double>(t1 - t0).count();
            replay += std::chrono::duration<double>(t2 - t1).count();
        }
        const double n = double(state.iterations());
        state.counters["library_ms"] = library / n * 1e3;
        state.counters["direct_ms"] = replay / n * 1e3;
        // Above 1 the library is slower: 6 ms against 4 ms gives 1.5.
        state.counters["ratio"] = replay > 0 ? library / replay : 0;
        state.counters["calls"] = double(rec.calls.size());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(direct);
    LC_DestroySurface(surface);
    DRAW_Close(kPort);
}

} // namespace

// The time reported for an iteration covers both draws together; the counters hold the separate
// figures.
BENCHMARK(BM_FrameAgainstDirectCairo)->UseRealTime()->Unit(benchmark::kMillisecond);
