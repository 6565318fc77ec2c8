/* Fonts and text: CreateFontIndirectA's faces mapped to installed families,
 * TextOutW and DrawTextW through pango.
 *
 * lfHeight > 0 is the cell height (the face's usWinAscent + usWinDescent),
 * < 0 the em size; lfWidth > 0 stretches the glyphs by lfWidth over the
 * face's own average width (xAvgCharWidth); advances are whole pixels. Text is
 * placed by the top-left of its cell and rotated counter-clockwise about it
 * by lfEscapement tenths of a degree. A line's height is always the cell
 * height of the selected face, also where a fallback face supplies glyphs.
 *
 * pango's font maps and contexts are not to be shared between threads:
 * pango's default cairo font map is one per thread, and each thread keeps
 * its own context and a bounded cache of shaped layouts keyed by font and
 * text, which only that thread touches. So text takes no lock of its own
 * beyond the DC's and the surface's; fontconfig is initialised once, before
 * the first font map. The faces and the family metrics are shared: both are
 * immutable once made and sit in maps behind reader-writer locks, which a
 * lookup takes shared; a thread's fonts hold its own copies of the faces.
 *
 * cairo composites glyphs under a process-wide lock of its own, so lines are
 * not drawn with pango's glyph calls but from masks of their glyph coverage,
 * made once per thread, layout and orientation (TextMask). On a target
 * without a clip the masks are composited with pixman directly, as cairo_mask
 * composites them, without the clip and colour objects cairo takes from
 * process-wide pools for every mask. */
#include "gdi_p.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace winlayer {

/* Face names (as the ANSI code page decodes them) to fontconfig families,
 * as GDI maps them on a Chinese system: a face it has is used whatever the
 * pitch asked for (Tahoma is the one Debian's fonts-wine ships; 宋体, 黑体 and
 * 仿宋 are half- and full-width faces like the monospaced CJK cut); a face
 * it lacks becomes the Arial stand-in, or the Courier New one for
 * FIXED_PITCH. Latin faces take the characters they lack from the CJK face,
 * as GDI's font linking does. */
struct FaceMapping {
    const char *faces[4];
    const char *families;
};
#define CJK_FAMILIES "Noto Sans CJK SC, WenQuanYi Micro Hei, WenQuanYi Zen Hei"
#define CJK_MONO_FAMILIES "Noto Sans Mono CJK SC, WenQuanYi Micro Hei Mono, " CJK_FAMILIES
static const FaceMapping kFaceTable[] = {
    {{u8"宋体", u8"新宋体", u8"仿宋", u8"黑体"}, CJK_MONO_FAMILIES},
    {{u8"微软雅黑", nullptr, nullptr, nullptr}, CJK_FAMILIES},
    {{"Tahoma", nullptr, nullptr, nullptr}, "Tahoma, " CJK_FAMILIES},
    {{"Montserrat Regular", "Montserrat", nullptr, nullptr}, "Montserrat, Liberation Sans, Arimo, " CJK_FAMILIES},
};
// For faces not installed. The CJK families have a real bold face: synthetic
// bold of rotated glyphs comes out distorted.
static const char kFallbackFamilies[] = "Liberation Sans, Arimo, " CJK_FAMILIES;
static const char kFallbackFixedPitch[] = "Liberation Mono, Cousine, " CJK_MONO_FAMILIES;
// The Windows faces the table names that fontconfig may not list.
static const char *const kWindowsFaceFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                                "/usr/share/wine/fonts/tahomabd.ttf"};

struct FontFace {
    FontFace() = default;
    FontFace(const FontFace &o)
        : desc(pango_font_description_copy(o.desc)), key(o.key), primary(o.primary), cell(o.cell),
          ascent(o.ascent), em(o.em), scaleX(o.scaleX), escapement(o.escapement)
    {
    }
    FontFace &operator=(const FontFace &) = delete;
    ~FontFace() { pango_font_description_free(desc); }
    PangoFontDescription *desc = nullptr;
    std::string key;
    std::string primary; // the family that supplies the face's metrics
    int cell = 16;
    double ascent = 12;
    double em = 12;     // pixels
    double scaleX = 1.0;
    int escapement = 0;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string utf16ToUtf8(const WCHAR *s, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool sameFace(const char *a, const std::string &b)
{
    if (std::strlen(a) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string familiesFor(const std::string &face, bool fixedPitch)
{
    for (const FaceMapping &m : kFaceTable)
        for (const char *f : m.faces)
            if (f && sameFace(f, face))
                return m.families;
    std::string name = face;
    std::replace(name.begin(), name.end(), ',', ' ');
    return name + ", " + (fixedPitch ? kFallbackFixedPitch : kFallbackFamilies);
}

/* A layout's glyph coverage for one device matrix (translation aside): an A8
 * mask per run of glyphs, made on the thread that owns the layout by drawing
 * the run white on black on a colour surface, where cairo composites glyphs
 * as it does on a window. Painting the text colour through the masks, run
 * after run, gives the pixels drawing the glyphs would give, except for a
 * rounding step where two glyphs of one run meet in a pixel and for glyph
 * positions at exact half pixels, which cairo rounds by the place drawn at.
 * A mask moves by whole pixels, so its pixels do not depend on the place. */
struct TextMask {
    TextMask() = default;
    TextMask(const TextMask &) = delete;
    TextMask &operator=(const TextMask &) = delete;
    ~TextMask()
    {
        for (cairo_pattern_t *p : runs)
            cairo_pattern_destroy(p);
        for (pixman_image_t *p : runImages)
            pixman_image_unref(p);
    }
    double xx, yx, xy, yy; // the device matrix without its translation
    int originX = 0, originY = 0; // where the layout's device translation falls in the masks
    bool direct = false;         // no masks: the layout is drawn with pango's calls
    size_t bytes = 0;            // of the masks' pixels
    // Each run's coverage as a pattern, made once: one per call would cost
    // cairo's process-wide pattern pool.
    std::vector<cairo_pattern_t *> runs;
    std::vector<pixman_image_t *> runImages; // over the runs' pixels, in step with runs
    int width = 0, height = 0;               // of every run's mask
};

struct ThreadText {
    struct Entry {
        PangoLayout *layout;
        int width;
        double baseline;
        std::vector<std::unique_ptr<TextMask>> masks; // one per orientation seen
    };
    ThreadText()
    {
        static std::once_flag fontconfigReady;
        std::call_once(fontconfigReady, [] {
            FcInit();
            for (const char *file : kWindowsFaceFiles)
                FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8 *>(file));
        });
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~ThreadText()
    {
        clear();
        g_object_unref(context);
    }
    void clear()
    {
        for (auto &e : cache)
            g_object_unref(e.second.layout);
        cache.clear();
        maskBytes = 0;
    }
    PangoContext *context;
    std::unordered_map<std::string, Entry> cache;
    size_t maskBytes = 0; // of all masks in the cache
};

ThreadText &threadText()
{
    thread_local ThreadText t;
    return t;
}

constexpr size_t kLayoutCacheSize = 1024;
constexpr size_t kMaskBytesPerThread = size_t(32) << 20; // past this the cache starts again

struct Metrics {
    double cell, ascent, charWidth; // per pixel of em size
};

/* GDI's metrics of a font file, per em: the cell from the OS/2 table's
 * usWinAscent and usWinDescent, the average character width that lfWidth
 * is measured against from its xAvgCharWidth. Cached per face (family and
 * style, whatever the size) behind a reader-writer lock. */
Metrics fontMetrics(PangoFont *font)
{
    static std::shared_mutex lock;
    static auto *known = new std::unordered_map<std::string, Metrics>();
    PangoFontDescription *d = pango_font_describe(font);
    const double size = pango_font_description_get_size(d) / double(PANGO_SCALE);
    pango_font_description_unset_fields(d, PANGO_FONT_MASK_SIZE);
    char *text = pango_font_description_to_string(d);
    std::string key = text;
    g_free(text);
    pango_font_description_free(d);
    {
        std::shared_lock<std::shared_mutex> guard(lock);
        auto it = known->find(key);
        if (it != known->end())
            return it->second;
    }
    Metrics m{1.2, 0.95, 0.55};
    hb_face_t *face = hb_font_get_face(pango_font_get_hb_font(font));
    const double upem = hb_face_get_upem(face);
    hb_blob_t *os2 = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
    unsigned length = 0;
    const auto *t = reinterpret_cast<const unsigned char *>(hb_blob_get_data(os2, &length));
    auto u16 = [t](unsigned at) { return unsigned(t[at]) << 8 | t[at + 1]; };
    if (t && length >= 78 && upem > 0) {
        const double avg = int16_t(u16(2)), ascent = u16(74), descent = u16(76);
        if (ascent + descent > 0)
            m = {(ascent + descent) / upem, ascent / upem, avg > 0 ? avg / upem : 0.55};
    } else if (PangoFontMetrics *fm = pango_font_get_metrics(font, nullptr)) {
        // No OS/2 table: pango's metrics at the font's size.
        double ascent = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
        double descent = pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
        double width = pango_font_metrics_get_approximate_char_width(fm) / double(PANGO_SCALE);
        if (size > 0 && ascent + descent > 0)
            m = {(ascent + descent) / size, ascent / size, width > 0 ? width / size : 0.55};
        pango_font_metrics_unref(fm);
    }
    hb_blob_destroy(os2);
    std::unique_lock<std::shared_mutex> guard(lock);
    return known->emplace(key, m).first->second;
}

std::string familyOf(PangoFont *font)
{
    PangoFontDescription *d = pango_font_describe(font);
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    return family;
}

// The family that fontconfig gives the first place among the face's
// families, and its metrics.
std::string primaryFamily(const PangoFontDescription *desc, Metrics *m)
{
    PangoFontDescription *at = pango_font_description_copy(desc);
    pango_font_description_set_absolute_size(at, 100.0 * PANGO_SCALE);
    PangoFont *font = pango_context_load_font(threadText().context, at);
    pango_font_description_free(at);
    if (!font)
        return std::string();
    *m = fontMetrics(font);
    std::string family = familyOf(font);
    g_object_unref(font);
    return family;
}

// '&' marks the next character (underlined); "&&" is a literal '&'.
std::u16string stripPrefixes(const std::u16string &s, int *underline)
{
    std::u16string out;
    *underline = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                ++i;
            } else if (i + 1 < s.size()) {
                *underline = int(out.size());
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

/* GDI's advances are whole pixels, before and after lfWidth's stretch:
 * each glyph's width is rounded, stretched and rounded again, and set so
 * that scaled by scaleX it gives that. Returns the line's advance in device
 * pixels (pango's cached extents do not see the change). */
int roundAdvances(PangoLayout *layout, double scaleX)
{
    int64_t total = 0;
    for (GSList *l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        for (GSList *r = static_cast<PangoLayoutLine *>(l->data)->runs; r; r = r->next) {
            PangoGlyphString *glyphs = static_cast<PangoLayoutRun *>(r->data)->glyphs;
            for (int i = 0; i < glyphs->num_glyphs; ++i) {
                PangoGlyphGeometry &g = glyphs->glyphs[i].geometry;
                const double pixels = std::floor(std::floor(g.width / double(PANGO_SCALE) + 0.5) * scaleX + 0.5);
                g.width = int(std::lround(pixels * PANGO_SCALE / scaleX));
                total += int64_t(pixels);
            }
        }
    return int(std::min<int64_t>(total, 1 << 30));
}

/* Glyphs that the selected face lacks come from a linked face, which GDI
 * sizes to the selected face's cell (its em is the cell over its own cell
 * per em) and sets on the selected face's baseline; each still advances
 * one em of the selected face (the linked glyphs are CJK, one em wide). So
 * such runs get their own size and the difference as letter spacing. */
void sizeLinkedRuns(PangoLayout *layout, const FontFace &face)
{
    PangoAttrList *attrs = nullptr;
    PangoLayoutIter *it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun *run = pango_layout_iter_get_run_readonly(it);
        if (!run || !run->item->analysis.font || familyOf(run->item->analysis.font) == face.primary)
            continue;
        const Metrics m = fontMetrics(run->item->analysis.font);
        const double em = face.cell / m.cell;
        if (!attrs) {
            PangoAttrList *had = pango_layout_get_attributes(layout);
            attrs = had ? pango_attr_list_copy(had) : pango_attr_list_new();
        }
        const unsigned start = unsigned(run->item->offset), end = unsigned(run->item->offset + run->item->length);
        PangoAttribute *size = pango_attr_size_new_absolute(int(em * PANGO_SCALE));
        size->start_index = start;
        size->end_index = end;
        pango_attr_list_insert(attrs, size);
        PangoAttribute *spacing = pango_attr_letter_spacing_new(int((face.em - em) * PANGO_SCALE));
        spacing->start_index = start;
        spacing->end_index = end;
        pango_attr_list_insert(attrs, spacing);
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    if (attrs) {
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
}

// The layout of one line as GDI sets it: linked runs sized, advances
// rounded. Returns its width in device pixels.
int setGdiMetrics(PangoLayout *layout, const FontFace &face, bool linkedSized)
{
    if (!linkedSized)
        sizeLinkedRuns(layout, face);
    return roundAdvances(layout, face.scaleX);
}

ThreadText::Entry &layoutFor(const FontFace &face, const std::u16string &text, int underline)
{
    ThreadText &t = threadText();
    std::string utf8 = utf16ToUtf8(text.data(), text.size());
    std::string key = face.key;
    key += '\x01';
    key += std::to_string(underline);
    key += '\x01';
    key += utf8;
    auto it = t.cache.find(key);
    if (it != t.cache.end() && t.maskBytes <= kMaskBytesPerThread)
        return it->second;
    if (t.cache.size() >= kLayoutCacheSize || t.maskBytes > kMaskBytesPerThread)
        t.clear();
    PangoLayout *layout = pango_layout_new(t.context);
    pango_layout_set_font_description(layout, face.desc);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    if (underline >= 0) {
        std::string before = utf16ToUtf8(text.data(), size_t(underline));
        std::string ch = utf16ToUtf8(text.data() + underline, 1);
        PangoAttrList *attrs = pango_attr_list_new();
        PangoAttribute *a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = unsigned(before.size());
        a->end_index = unsigned(before.size() + ch.size());
        pango_attr_list_insert(attrs, a);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    const int width = setGdiMetrics(layout, face, false);
    ThreadText::Entry e{layout, width, pango_layout_get_baseline(layout) / double(PANGO_SCALE), {}};
    return t.cache.emplace(key, std::move(e)).first->second;
}

struct TextLock {
    explicit TextLock(const std::shared_ptr<Dc> &d) : dcLock(d->mutex), surfaceLock(d->target->mutex) {}
    std::lock_guard<std::mutex> dcLock;
    std::lock_guard<std::mutex> surfaceLock;
};

// Byte ranges of the layout's glyph runs, in drawing order.
std::vector<std::pair<int, int>> layoutRuns(PangoLayout *layout)
{
    std::vector<std::pair<int, int>> runs;
    PangoLayoutIter *it = pango_layout_get_iter(layout);
    do {
        if (PangoLayoutRun *run = pango_layout_iter_get_run_readonly(it))
            runs.emplace_back(run->item->offset, run->item->length);
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return runs;
}

constexpr size_t kMasksPerLayout = 4;
constexpr int64_t kMaxMaskPixels = int64_t(1) << 20;

// The coverage of the layout drawn white at user point (0, top) through the
// matrix m, as an A8 image of w x h; null when cairo cannot make one.
cairo_surface_t *coverage(PangoLayout *layout, const cairo_matrix_t &m, double top, int w, int h)
{
    cairo_surface_t *rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_t *a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(rgb) != CAIRO_STATUS_SUCCESS || cairo_surface_status(a8) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(rgb);
        cairo_surface_destroy(a8);
        return nullptr;
    }
    cairo_t *cr = cairo_create(rgb);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); // as a Painter has it
    cairo_set_matrix(cr, &m);
    cairo_move_to(cr, 0, top);
    cairo_set_source_rgb(cr, 1, 1, 1);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    unsigned char *to = cairo_image_surface_get_data(a8);
    const unsigned char *from = cairo_image_surface_get_data(rgb);
    const int toStride = cairo_image_surface_get_stride(a8), fromStride = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < h; ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(from + size_t(y) * fromStride);
        for (int x = 0; x < w; ++x)
            to[size_t(y) * toStride + x] = uint8_t(row[x] >> 8); // green: white on black
    }
    cairo_surface_mark_dirty(a8);
    cairo_surface_destroy(rgb);
    return a8;
}

/* The masks of the layout's runs for the device matrix m, the layout placed
 * at user point (0, top) as drawLine places it; made at the first use. Null
 * when a mask cannot be made now. A layout that cannot be split cleanly into
 * masks, or whose masks would be too large, is marked to be drawn directly. */
const TextMask *textMask(ThreadText::Entry &e, const cairo_matrix_t &m, double top, const FontFace &face)
{
    // Masks move by whole pixels only.
    if (m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
        return nullptr;
    for (const auto &k : e.masks)
        if (k->xx == m.xx && k->yx == m.yx && k->xy == m.xy && k->yy == m.yy)
            return k.get();
    ThreadText &t = threadText();
    if (e.masks.size() >= kMasksPerLayout) {
        t.maskBytes -= e.masks.front()->bytes;
        e.masks.erase(e.masks.begin());
    }
    auto mask = std::make_unique<TextMask>();
    mask->xx = m.xx;
    mask->yx = m.yx;
    mask->xy = m.xy;
    mask->yy = m.yy;
    PangoRectangle ink;
    pango_layout_get_extents(e.layout, &ink, nullptr);
    std::vector<std::pair<int, int>> runs = layoutRuns(e.layout);
    if (ink.width > 0 && ink.height > 0) {
        // The device box of the ink, widened for antialiasing and rounding.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int corner = 0; corner < 4; ++corner) {
            double ux = (ink.x + (corner & 1 ? ink.width : 0)) / double(PANGO_SCALE);
            double uy = top + (ink.y + (corner & 2 ? ink.height : 0)) / double(PANGO_SCALE);
            double dx = m.xx * ux + m.xy * uy, dy = m.yx * ux + m.yy * uy;
            minX = std::min(minX, dx);
            maxX = std::max(maxX, dx);
            minY = std::min(minY, dy);
            maxY = std::max(maxY, dy);
        }
        const int margin = 4 + face.cell / 16;
        const double left = std::floor(minX) - margin, upper = std::floor(minY) - margin;
        const double w = std::ceil(maxX) - left + margin, h = std::ceil(maxY) - upper + margin;
        mask->direct = w * h > double(kMaxMaskPixels);
        mask->originX = mask->direct ? 0 : int(-left);
        mask->originY = mask->direct ? 0 : int(-upper);
        cairo_matrix_t placed = m;
        placed.x0 = mask->originX;
        placed.y0 = mask->originY;
        for (size_t r = 0; r < runs.size() && !mask->direct; ++r) {
            PangoLayout *layout = e.layout;
            if (runs.size() > 1) {
                // The other runs drawn clear (alpha 1 of 65535 is nothing
                // to cairo); alpha does not take part in shaping.
                layout = pango_layout_copy(e.layout);
                PangoAttrList *had = pango_layout_get_attributes(layout);
                PangoAttrList *attrs = had ? pango_attr_list_copy(had) : pango_attr_list_new();
                for (size_t j = 0; j < runs.size(); ++j) {
                    PangoAttribute *a = pango_attr_foreground_alpha_new(j == r ? 65535 : 1);
                    a->start_index = unsigned(runs[j].first);
                    a->end_index = unsigned(runs[j].first + runs[j].second);
                    pango_attr_list_insert(attrs, a);
                }
                pango_layout_set_attributes(layout, attrs);
                pango_attr_list_unref(attrs);
                setGdiMetrics(layout, face, true);
                mask->direct = layoutRuns(layout) != runs;
            }
            cairo_surface_t *run = mask->direct ? nullptr : coverage(layout, placed, top, int(w), int(h));
            if (layout != e.layout)
                g_object_unref(layout);
            if (!mask->direct && !run)
                return nullptr;
            if (run) {
                mask->bytes += size_t(cairo_image_surface_get_stride(run)) * size_t(h);
                pixman_image_t *image = pixman_image_create_bits(
                    PIXMAN_a8, int(w), int(h), reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(run)),
                    cairo_image_surface_get_stride(run));
                mask->runs.push_back(cairo_pattern_create_for_surface(run));
                cairo_surface_destroy(run); // held by its pattern
                if (!image) {
                    mask->direct = true; // drawn with pango's calls instead
                    break;
                }
                mask->runImages.push_back(image);
                mask->width = int(w);
                mask->height = int(h);
            }
        }
        if (mask->direct) {
            for (cairo_pattern_t *run : mask->runs)
                cairo_pattern_destroy(run);
            for (pixman_image_t *image : mask->runImages)
                pixman_image_unref(image);
            mask->runs.clear();
            mask->runImages.clear();
            mask->bytes = 0;
        }
    }
    t.maskBytes += mask->bytes;
    e.masks.push_back(std::move(mask));
    return e.masks.back().get();
}

// What cairo_mask does with an opaque colour and a mask at a whole-pixel
// offset (x, y) on an unclipped RGB24 target: pixman's composite of the
// colour through the mask, as cairo's compositor calls it.
void compositeMask(const Surface &s, pixman_image_t *mask, int width, int height, int64_t x, int64_t y,
                   COLORREF colour)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + width, s.width), y1 = std::min<int64_t>(y + height, s.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The colour as cairo hands it over: 16-bit channels, each r * 257.
    const pixman_color_t c = {uint16_t(GetRValue(colour) * 257), uint16_t(GetGValue(colour) * 257),
                              uint16_t(GetBValue(colour) * 257), 0xFFFF};
    pixman_image_t *source = pixman_image_create_solid_fill(&c);
    pixman_image_t *target = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.width, s.height,
                                                      reinterpret_cast<uint32_t *>(s.data), s.stride);
    if (source && target) {
        cairo_surface_flush(s.surface);
        const int w = int(x1 - x0), h = int(y1 - y0);
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, int(x0 - x), int(y0 - y), int(x0),
                                 int(y0), w, h);
        cairo_surface_mark_dirty_rectangle(s.surface, int(x0), int(y0), w, h);
    }
    if (source)
        pixman_image_unref(source);
    if (target)
        pixman_image_unref(target);
}

// One line with its cell's top-left at (x, y). Call with the DC locked.
void drawLine(cairo_t *cr, const Dc &dc, int x, int y, const FontFace &face, const std::u16string &text,
              int underline)
{
    ThreadText::Entry &e = layoutFor(face, text, underline);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -face.escapement * kPi / 1800.0);
    if (dc.bkMode == OPAQUE) {
        cairo_rectangle(cr, 0, 0, e.width, face.cell);
        setColour(cr, dc.bkColour);
        cairo_fill(cr);
    }
    cairo_scale(cr, face.scaleX, 1.0);
    const double top = face.ascent - e.baseline;
    setColour(cr, dc.textColour);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Underlined text is drawn directly: the underline is not a glyph run.
    const TextMask *mask = underline < 0 ? textMask(e, m, top, face) : nullptr;
    if (mask && !mask->direct && !dc.clip) {
        // A mask pixel (u, v) lies on device pixel (u, v) - origin + the
        // translation, whether or not the rows run bottom-up.
        const int64_t at_x = int64_t(m.x0) - mask->originX, at_y = int64_t(m.y0) - mask->originY;
        for (pixman_image_t *run : mask->runImages)
            compositeMask(*dc.target, run, mask->width, mask->height, at_x, at_y, dc.textColour);
    } else if (mask && !mask->direct) {
        cairo_identity_matrix(cr);
        // What cairo_mask_surface does, on the kept patterns.
        cairo_matrix_t at;
        cairo_matrix_init_translate(&at, mask->originX - m.x0, mask->originY - m.y0);
        for (cairo_pattern_t *run : mask->runs) {
            cairo_pattern_set_matrix(run, &at);
            cairo_mask(cr, run);
        }
    } else {
        cairo_move_to(cr, 0, top);
        pango_cairo_show_layout(cr, e.layout);
    }
    cairo_restore(cr);
}

} // namespace

namespace {

std::shared_ptr<const FontFace> makeFace(const LOGFONTA &lf)
{
    WCHAR wide[64] = {};
    int units = MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, wide, 63);
    std::string name = units > 0 ? utf16ToUtf8(wide, size_t(units - 1)) : std::string();
    std::string families = familiesFor(name, (lf.lfPitchAndFamily & 3) == FIXED_PITCH);
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);

    auto face = std::make_shared<FontFace>();
    face->desc = pango_font_description_from_string(families.c_str());
    pango_font_description_set_weight(face->desc, PangoWeight(weight));
    pango_font_description_set_style(face->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    Metrics m{1.2, 0.95, 0.55};
    face->primary = primaryFamily(face->desc, &m);
    double em;
    if (lf.lfHeight > 0) {
        face->cell = std::min<LONG>(lf.lfHeight, 4096);
        em = face->cell / m.cell;
    } else if (lf.lfHeight < 0) {
        em = std::min<double>(-double(lf.lfHeight), 4096.0);
        face->cell = std::max(1, int(std::lround(em * m.cell)));
    } else {
        face->cell = 16;
        em = face->cell / m.cell;
    }
    face->ascent = em * m.ascent;
    face->em = em;
    // lfWidth over the face's own average width, both in whole pixels.
    if (lf.lfWidth > 0)
        face->scaleX = std::min(64.0, lf.lfWidth / std::max(1.0, std::floor(m.charWidth * em + 0.5)));
    face->escapement = lf.lfEscapement % 3600;
    pango_font_description_set_absolute_size(face->desc, std::max(1.0, em) * PANGO_SCALE);
    char *descText = pango_font_description_to_string(face->desc);
    face->key = std::string(descText) + "|" + std::to_string(face->scaleX);
    g_free(descText);
    return face;
}

} // namespace

void resolveFontFace(Font &font)
{
    // Faces are immutable and shared: fonts made per label reuse them. Each
    // thread holds copies of its own, so that a face's count of holders is
    // written only by the threads that make and delete its fonts, not by
    // every thread that makes fonts of its kind.
    constexpr size_t kMaxFaces = 512;
    static std::shared_mutex lock;
    static auto *faces = new std::unordered_map<std::string, std::shared_ptr<const FontFace>>();
    thread_local std::unordered_map<std::string, std::shared_ptr<const FontFace>> copies;
    LOGFONTA lf = font.lf;
    size_t nameLength = strnlen(lf.lfFaceName, sizeof lf.lfFaceName);
    std::memset(lf.lfFaceName + nameLength, 0, sizeof lf.lfFaceName - nameLength);
    std::string key(reinterpret_cast<const char *>(&lf), sizeof lf);
    auto copy = copies.find(key);
    if (copy != copies.end()) {
        font.face = copy->second;
        return;
    }
    std::shared_ptr<const FontFace> face;
    {
        std::shared_lock<std::shared_mutex> guard(lock);
        auto it = faces->find(key);
        if (it != faces->end())
            face = it->second;
    }
    if (!face) {
        face = makeFace(lf);
        std::unique_lock<std::shared_mutex> guard(lock);
        if (faces->size() >= kMaxFaces)
            faces->clear();
        face = faces->emplace(key, face).first->second;
    }
    if (copies.size() >= kMaxFaces)
        copies.clear();
    font.face = copies.emplace(key, std::make_shared<const FontFace>(*face)).first->second;
}

} // namespace winlayer

using namespace winlayer;

extern "C" {

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    auto d = liveDc(hdc);
    if (!d || count < 0 || (count > 0 && !text))
        return FALSE;
    TextLock lock(d);
    if (d->dead || !d->target->ok())
        return FALSE;
    if (count == 0)
        return TRUE;
    Painter p(*d);
    drawLine(p.cr, *d, x, y, *d->font->face, std::u16string(text, size_t(count)), -1);
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT *rc, UINT format)
{
    auto d = liveDc(hdc);
    if (!d || !text || !rc || count < -1)
        return 0;
    size_t n = count == -1 ? std::char_traits<char16_t>::length(text) : size_t(count);
    std::u16string all(text, n);
    std::vector<std::u16string> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(all);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == u'\n' || all[i] == u'\r') {
                lines.push_back(all.substr(start, i - start));
                if (i + 1 < all.size() && all[i] == u'\r' && all[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
    }
    TextLock lock(d);
    if (d->dead || !d->target->ok())
        return 0;
    const FontFace &face = *d->font->face;
    std::vector<int> underlines(lines.size(), -1);
    if (!(format & DT_NOPREFIX))
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = stripPrefixes(lines[i], &underlines[i]);
    int height = face.cell * int(lines.size());
    if (format & DT_CALCRECT) {
        int width = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            width = std::max(width, layoutFor(face, lines[i], underlines[i]).width);
        rc->right = rc->left + width;
        rc->bottom = rc->top + height;
        return height;
    }
    Painter p(*d);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(p.cr, rc->left, rc->top, double(rc->right) - rc->left, double(rc->bottom) - rc->top);
        cairo_clip(p.cr);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = layoutFor(face, lines[i], underlines[i]).width;
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (rc->right - rc->left - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        drawLine(p.cr, *d, x, rc->top + face.cell * int(i), face, lines[i], underlines[i]);
    }
    return height;
}

} // extern "C"
