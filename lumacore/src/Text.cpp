// Fonts and texts (ordinals 46, 47, 56). Each thread shapes with text
// machinery of its own (pango's font maps and contexts are not to be shared
// between threads): its own font map, context, and caches (bounded) of
// shaped layouts and font descriptions by font and text, so a frame of
// repeated labels shapes each label once and no lock is taken on the way.
// Fontconfig is initialised once for the process; all font maps use that
// one configuration. Measure and draw use the same layout, so the extent of
// 56 is exactly where 47 puts the text.
#include "Journal.h"
#include "Registry.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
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
        const std::string fontKey = fontKeyOf(font);
        std::string key = fontKey;
        key.push_back('\x01');
        key += text;
        auto it = m_layouts.find(key);
        if (it != m_layouts.end())
            return it->second;
        if (m_layouts.size() >= kLayoutCacheLimit)
            clearLayouts();
        PangoLayout *l = pango_layout_new(m_context);
        pango_layout_set_font_description(l, description(font, fontKey));
        pango_layout_set_text(l, text.data(), int(text.size()));
        m_layouts.emplace(std::move(key), l);
        return l;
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
        clearLayouts();
        clearFonts();
        g_object_unref(m_context);
        g_object_unref(m_fontMap);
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
    PangoLayout *layout = TextEngine::get().layout(s->font, text);
    DrawScope scope(*s);
    cairo_t *cr = s->cr;
    cairo_translate(cr, pos->x, pos->y);
    cairo_rotate(cr, -double(degrees) * M_PI / 180.0);
    cairo_move_to(cr, 0, 0);
    auto channel = [](int v) { return std::min(255, std::max(0, v)) / 255.0; };
    cairo_set_source_rgba(cr, channel(f.red), channel(f.green), channel(f.blue), channel(f.alpha));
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
