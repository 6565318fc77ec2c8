// Fonts and texts (ordinals 46, 47, 56). Each thread shapes with text
// machinery of its own (pango's font maps and contexts are not to be shared
// between threads): its own font map, context, and caches (bounded) of
// shaped layouts and font descriptions by font and text, and of texts as
// drawn (see TextEngine::image), so a frame of repeated labels shapes and
// rasterises each label once and no lock is taken on the way.
// Fontconfig is initialised once for the process; all font maps use that
// one configuration. Measure and draw use the same layout, so the extent of
// 56 is exactly where 47 puts the text.
#include "Journal.h"
#include "Registry.h"
#include "Sources.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

using namespace lumacore;

namespace {

// Covers CJK; the first family has a real bold face (synthetic bold of
// rotated glyphs comes out distorted).
constexpr const char *kDefaultFamily = "Noto Sans CJK SC, WenQuanYi Micro Hei";
constexpr size_t kMaxTextBytes = 65536;
constexpr size_t kLayoutCacheLimit = 2048;
constexpr size_t kTextImageLimit = 2048;
constexpr int kTextImageMargin = 4;           // pixels around the layout's extents
constexpr int64_t kTextImageMaxPixels = 1 << 22;
constexpr size_t kFontCacheLimit = 128;
constexpr size_t kFontFileLimit = 64;
constexpr int kMaxFontSize = 2048;

// The process's fontconfig configuration, loaded on first use. Font files
// are added to it under its lock (rare: once per file and thread); the font
// maps read it without one.
class SharedFontConfig {
public:
    static SharedFontConfig &get()
    {
        static SharedFontConfig config;
        return config;
    }
    FcConfig *config() const { return m_config; }

    // The family of a font file, added to the configuration on its first
    // use; empty when the file is not a font.
    std::string addFontFile(const std::string &path)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_families.find(path);
        if (it != m_families.end())
            return it->second;
        std::string family;
        int count = 0;
        FcPattern *p = FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(path.c_str()), 0, nullptr, &count);
        FcChar8 *name = nullptr;
        if (p && FcPatternGetString(p, FC_FAMILY, 0, &name) == FcResultMatch && name && m_config &&
            FcConfigAppFontAddFile(m_config, reinterpret_cast<const FcChar8 *>(path.c_str())))
            family = reinterpret_cast<const char *>(name);
        if (p)
            FcPatternDestroy(p);
        m_families.emplace(path, family);
        return family;
    }

private:
    SharedFontConfig() : m_config(FcInitLoadConfigAndFonts()) {}
    ~SharedFontConfig()
    {
        if (m_config)
            FcConfigDestroy(m_config);
    }

    FcConfig *m_config;
    std::mutex m_lock;  // guards m_families and additions to m_config
    std::unordered_map<std::string, std::string> m_families;
};

// The smallest box {x0, y0, x1, y1} (ends exclusive) that holds every
// pixel of img with any alpha; false when no pixel has any.
bool inkBounds(cairo_surface_t *img, int box[4])
{
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const uint8_t *data = cairo_image_surface_get_data(img);
    box[0] = w, box[1] = h, box[2] = 0, box[3] = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        int x0 = 0, x1 = w;
        while (x0 < w && !(row[x0] >> 24))
            ++x0;
        if (x0 == w)
            continue;
        while (!(row[x1 - 1] >> 24))
            --x1;
        box[0] = std::min(box[0], x0);
        box[2] = std::max(box[2], x1);
        box[1] = std::min(box[1], y);
        box[3] = y + 1;
    }
    return box[2] > 0;
}

// A copy of the box of img (as inkBounds gives it), or null when memory
// runs out.
cairo_surface_t *cropped(cairo_surface_t *img, const int box[4])
{
    const int w = box[2] - box[0], h = box[3] - box[1];
    cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(out);
    const int from = cairo_image_surface_get_stride(img), to = cairo_image_surface_get_stride(out);
    const uint8_t *src = cairo_image_surface_get_data(img) + size_t(box[1]) * from + size_t(box[0]) * 4;
    uint8_t *dst = cairo_image_surface_get_data(out);
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + size_t(y) * to, src + size_t(y) * from, size_t(w) * 4);
    cairo_surface_mark_dirty(out);
    return out;
}

class TextEngine {
public:
    // The calling thread's engine.
    static TextEngine &get()
    {
        thread_local TextEngine engine;
        return engine;
    }

    // The layout of text in font; owned by the cache (valid until the
    // thread's next call).
    PangoLayout *layout(const FontState &font, const std::string &text)
    {
        return layoutOf(font, text, layoutKey(font, text));
    }

    // A text drawn once, in its colour and at its angle, over transparent
    // pixels: drawing it again is one blit at (origin + offset), the same
    // pixels as drawing its glyphs (compositing a colour through a glyph
    // mask onto nothing gives exactly that colour-times-mask, which then
    // composites like the mask would). Glyph compositing in cairo is
    // serialised across the process, so a frame of repeated labels should
    // not go through it every time. Null when the text is too large.
    // The image is cut to the pixels with any ink: compositing the fully
    // transparent rest leaves what is below as it is, and a frame of labels
    // would otherwise blend (and read from memory) mostly empty pixels.
    struct TextImage {
        cairo_surface_t *image = nullptr;  // null for a text without ink
        pixman_image_t *pixels = nullptr;  // over image's pixels, composited straight
        int width = 0, height = 0;
        int dx = 0, dy = 0;                // its top-left corner from the text's origin
        bool blank = false;                // no pixel with ink: nothing to draw
    };
    const TextImage *image(const FontState &font, const std::string &text, float degrees, const int rgba[4])
    {
        // The layout's key, then a tail of fixed size: the angle's bits and
        // the colour. A text drawn before needs no layout.
        std::string key = layoutKey(font, text);
        const size_t layoutKeySize = key.size();
        key.push_back('\x02');
        key.append(reinterpret_cast<const char *>(&degrees), sizeof degrees);
        for (int i = 0; i < 4; ++i)
            key.push_back(char(rgba[i]));
        auto it = m_images.find(key);
        if (it != m_images.end())
            return it->second.image || it->second.blank ? &it->second : nullptr;
        PangoLayout *l = layoutOf(font, text, key.substr(0, layoutKeySize));
        if (m_images.size() >= kTextImageLimit)
            clearImages();
        TextImage made = render(l, degrees, rgba);
        auto stored = m_images.emplace(std::move(key), made).first;
        return made.image || made.blank ? &stored->second : nullptr;
    }

private:
    TextEngine()
    {
        FcConfig *config = SharedFontConfig::get().config();
        m_fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (config && m_fontMap && PANGO_IS_FC_FONT_MAP(m_fontMap))
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m_fontMap), config);
        if (!m_fontMap)
            m_fontMap = pango_cairo_font_map_new();
        m_context = pango_font_map_create_context(m_fontMap);
        // Unhinted metrics: a text is as wide rotated as it is level.
        cairo_font_options_t *opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, opts);
        cairo_font_options_destroy(opts);
    }

    ~TextEngine()
    {
        clearImages();
        clearLayouts();
        clearFonts();
        g_object_unref(m_context);
        g_object_unref(m_fontMap);
    }

    static std::string layoutKey(const FontState &font, const std::string &text)
    {
        std::string key = fontKeyOf(font);
        key.push_back('\x01');
        key += text;
        return key;
    }

    PangoLayout *layoutOf(const FontState &font, const std::string &text, std::string key)
    {
        auto it = m_layouts.find(key);
        if (it != m_layouts.end())
            return it->second;
        if (m_layouts.size() >= kLayoutCacheLimit)
            clearLayouts();
        PangoLayout *l = pango_layout_new(m_context);
        pango_layout_set_font_description(l, description(font, fontKeyOf(font)));
        pango_layout_set_text(l, text.data(), int(text.size()));
        m_layouts.emplace(std::move(key), l);
        return l;
    }

    static std::string fontKeyOf(const FontState &font)
    {
        std::string key = std::to_string(font.desc.size) + "/" + std::to_string(font.desc.weight);
        if (font.desc.mode == LC_FONT_MODE_FILE && !font.file.empty())
            key += "/" + font.file;
        return key;
    }

    PangoFontDescription *description(const FontState &font, const std::string &fontKey)
    {
        auto it = m_fonts.find(fontKey);
        if (it != m_fonts.end())
            return it->second;
        if (m_fonts.size() >= kFontCacheLimit) {
            clearLayouts();  // layouts copy their description, but keep them together
            clearFonts();
        }
        std::string family = kDefaultFamily;
        if (font.desc.mode == LC_FONT_MODE_FILE && !font.file.empty()) {
            std::string fileFamily = familyOfFile(font.file);
            if (!fileFamily.empty())
                family = fileFamily + "," + kDefaultFamily;
        }
        PangoFontDescription *d = pango_font_description_new();
        pango_font_description_set_family(d, family.c_str());
        const int size = std::min(std::max(font.desc.size, 1), kMaxFontSize);
        pango_font_description_set_absolute_size(d, double(size) * PANGO_SCALE);
        const int weight = font.desc.weight <= 0 ? 400 : std::min(std::max(font.desc.weight, 100), 1000);
        pango_font_description_set_weight(d, PangoWeight(weight));
        m_fonts.emplace(fontKey, d);
        return d;
    }

    // The family of a font file; on this thread's first use of the file
    // the font map learns of the configuration's new font.
    std::string familyOfFile(const std::string &path)
    {
        auto it = m_files.find(path);
        if (it != m_files.end())
            return it->second;
        if (m_files.size() >= kFontFileLimit)
            m_files.clear();  // the families stay known to the configuration
        std::string family = SharedFontConfig::get().addFontFile(path);
        if (!family.empty() && PANGO_IS_FC_FONT_MAP(m_fontMap))
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(m_fontMap));
        m_files.emplace(path, family);
        return family;
    }

    // Draws the layout as LC_DrawText would at the origin (0, 0), into an
    // image whose pixel grid is the surface's shifted by whole pixels.
    TextImage render(PangoLayout *l, float degrees, const int rgba[4])
    {
        TextImage out;
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        const double x0 = std::min(ink.x, logical.x), y0 = std::min(ink.y, logical.y);
        const double x1 = std::max(ink.x + ink.width, logical.x + logical.width);
        const double y1 = std::max(ink.y + ink.height, logical.y + logical.height);
        const double a = -double(degrees) * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            const double x = cx[i] * c - cy[i] * sn, y = cx[i] * sn + cy[i] * c;
            minX = i ? std::min(minX, x) : x;
            maxX = i ? std::max(maxX, x) : x;
            minY = i ? std::min(minY, y) : y;
            maxY = i ? std::max(maxY, y) : y;
        }
        int left = int(std::floor(minX)) - kTextImageMargin, top = int(std::floor(minY)) - kTextImageMargin;
        const int w = int(std::ceil(maxX)) + kTextImageMargin - left, h = int(std::ceil(maxY)) + kTextImageMargin - top;
        if (w < 1 || h < 1 || int64_t(w) * h > kTextImageMaxPixels)
            return out;
        cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(img);
            return out;
        }
        cairo_t *cr = cairo_create(img);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
        cairo_translate(cr, -left, -top);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        setSolidSource(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
        pango_cairo_show_layout(cr, l);
        cairo_destroy(cr);
        cairo_surface_flush(img);
        int box[4];
        if (!inkBounds(img, box)) {
            cairo_surface_destroy(img);
            out.blank = true;
            return out;
        }
        if (box[0] > 0 || box[1] > 0 || box[2] < w || box[3] < h) {
            cairo_surface_t *cut = cropped(img, box);
            cairo_surface_destroy(img);
            if (!cut)
                return out;
            img = cut;
            left += box[0];
            top += box[1];
        }
        out.pixels = pixmanImageOf(img);
        if (!out.pixels) {
            cairo_surface_destroy(img);
            return out;
        }
        out.image = img;
        out.width = cairo_image_surface_get_width(img);
        out.height = cairo_image_surface_get_height(img);
        out.dx = left;
        out.dy = top;
        return out;
    }

    void clearImages()
    {
        for (auto &e : m_images)
            if (e.second.image) {
                pixman_image_unref(e.second.pixels);
                cairo_surface_destroy(e.second.image);
            }
        m_images.clear();
    }

    void clearLayouts()
    {
        for (auto &e : m_layouts)
            g_object_unref(e.second);
        m_layouts.clear();
    }

    void clearFonts()
    {
        for (auto &e : m_fonts)
            pango_font_description_free(e.second);
        m_fonts.clear();
    }

    PangoFontMap *m_fontMap = nullptr;
    PangoContext *m_context = nullptr;
    std::unordered_map<std::string, PangoLayout *> m_layouts;
    std::unordered_map<std::string, TextImage> m_images;
    std::unordered_map<std::string, PangoFontDescription *> m_fonts;
    std::unordered_map<std::string, std::string> m_files;
};

// Pango refuses invalid UTF-8: such sequences become U+FFFD.
std::string sanitised(const char *text)
{
    size_t n = strnlen(text, kMaxTextBytes);
    if (g_utf8_validate(text, gssize(n), nullptr))
        return std::string(text, n);
    gchar *valid = g_utf8_make_valid(text, gssize(n));
    std::string out(valid);
    g_free(valid);
    return out;
}

}  // namespace

extern "C" {

void LC_SetFont(LcHandle h, const LcFontDesc *font)
{
    JournalEntry rec(46, h);
    rec.font(font);
    LockedSurface s(h);
    if (!s || !font)
        return;
    rec.accept();
    s->font.desc = *font;
    s->font.desc.fontFile = nullptr;
    s->font.file = font->fontFile ? std::string(font->fontFile, strnlen(font->fontFile, 4096)) : std::string();
}

void LC_DrawText(LcHandle h, const char *utf8, const POINT *pos, float degrees)
{
    JournalEntry rec(47, h);
    rec.text(utf8);
    if (pos)
        rec.points(pos, 1);
    rec.floatArg(degrees);
    LockedSurface s(h);
    if (!s || !utf8 || !pos)
        return;
    rec.accept();
    if (!*utf8)
        return;
    if (!std::isfinite(degrees))
        degrees = 0.0f;
    const std::string text = sanitised(utf8);
    const LcFontDesc &f = s->font.desc;
    const int rgba[4] = {clampByte(f.red), clampByte(f.green), clampByte(f.blue), clampByte(f.alpha)};
    TextEngine &engine = TextEngine::get();
    if (const TextEngine::TextImage *drawn = engine.image(s->font, text, degrees, rgba)) {
        if (drawn->image)
            compositeOver(*s, drawn->pixels, drawn->width, drawn->height, int64_t(pos->x) + drawn->dx,
                          int64_t(pos->y) + drawn->dy);
        return;
    }
    DrawScope scope(*s);
    cairo_t *cr = s->cr;
    PangoLayout *layout = engine.layout(s->font, text);
    cairo_translate(cr, pos->x, pos->y);
    cairo_rotate(cr, -double(degrees) * M_PI / 180.0);
    cairo_move_to(cr, 0, 0);
    setSolidSource(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
    pango_cairo_show_layout(cr, layout);
}

RECT LC_MeasureText(LcHandle h, const char *utf8)
{
    JournalEntry rec(56, h);
    rec.text(utf8);
    RECT out = {0, 0, 0, 0};
    LockedSurface s(h);
    if (!s || !utf8)
        return out;
    rec.accept();
    if (!*utf8)
        return out;
    const std::string text = sanitised(utf8);
    int w = 0, hgt = 0;
    pango_layout_get_pixel_size(TextEngine::get().layout(s->font, text), &w, &hgt);
    out.right = w;
    out.bottom = hgt;
    rec.rect(&out);
    return out;
}

}  // extern "C"
