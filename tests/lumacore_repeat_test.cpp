// What a frame draws again and again: texts and an image stretched over the
// whole surface are drawn from what the library kept of their first
// drawing. Each must come out exactly as cairo and pango draw it directly,
// over whatever lies below, and a changed source must be drawn anew.
#include "LumacoreProbe.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Makes each drawing twice, once through the LC_ calls on a test surface and once directly with
// cairo and pango, and expects no differing byte between the two. Direct takes the place of the
// surface, DirectText that of the text call and directStretch that of the image call. pixelsOf and
// Direct::pixels bring both results into the same tightly packed rows for differing to compare.
// Both sides must make the same drawings in the same order over the same background, because
// translucent colours pile up. Repeats are mixed with changed pixels, colours and places, so that
// a kept drawing used wrongly shows as a difference.
constexpr int kW = 160, kH = 90;

// A failed read is reported without ending the test, and the caller still gets a zeroed buffer of
// full size to compare. Rows are packed at 160 * 4 = 640 bytes, 57600 bytes in all.
std::vector<uint8_t> pixelsOf(LcHandle h)
{
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    EXPECT_EQ(LC_ReadPixels(h, px.data(), kW * 4, px.size()), LC_OK);
    return px;
}

// A cairo surface like a cleared render surface, and its bytes.
struct Direct {
    // Must stay declared before cr: members are initialised in this order and cairo_create needs
    // the image.
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t *cr = cairo_create(image);
    explicit Direct(const int bg[4])
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
        cairo_set_source_rgba(cr, bg[0] / 255.0, bg[1] / 255.0, bg[2] / 255.0, bg[3] / 255.0);
        // SOURCE replaces colour and alpha outright, so a background alpha of 200 is stored as
        // 200. OVER is set again afterwards because the drawings that follow must blend.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    ~Direct()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(image);
    }
    std::vector<uint8_t> pixels()
    {
        cairo_surface_flush(image);
        const uint8_t *d = cairo_image_surface_get_data(image);
        std::vector<uint8_t> out;
        // cairo may pad a row beyond kW * 4 bytes, so rows are copied one at a time without the
        // padding to match the layout pixelsOf asks for.
        for (int y = 0; y < kH; ++y)
            out.insert(out.end(), d + y * cairo_image_surface_get_stride(image),
                       d + y * cairo_image_surface_get_stride(image) + kW * 4);
        return out;
    }
};

// Counts bytes, not pixels: a pixel wrong in three channels adds 3. Surplus length counts as
// differing too, so a short buffer cannot pass as equal.
size_t differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// One text laid out by pango as the library lays it out, drawn on a
// Direct surface as the library's text call draws it.
struct DirectText {
    PangoFontMap *map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    PangoContext *context = pango_font_map_create_context(map);
    PangoLayout *layout = nullptr;
    DirectText(const char *text, int size)
    {
        cairo_font_options_t *opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        // With metrics and outlines unhinted, glyph advances are not rounded to whole pixels. The
        // options go into the context before the layout is made from it; a later change would have
        // to be announced to the layout.
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, opts);
        cairo_font_options_destroy(opts);
        layout = pango_layout_new(context);
        PangoFontDescription *desc = pango_font_description_from_string("Noto Sans CJK SC, WenQuanYi Micro Hei");
        // An absolute size is in device units times PANGO_SCALE, so size 16 means 16 pixels
        // whatever the font map's resolution.
        pango_font_description_set_absolute_size(desc, double(size) * PANGO_SCALE);
        pango_font_description_set_weight(desc, PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(layout, text, -1);
    }
    ~DirectText()
    {
        g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
    }
    // clip: left, top, right, bottom, or null.
    void draw(Direct &d, int x, int y, const int rgba[4], float degrees = 0, const RECT *clip = nullptr)
    {
        cairo_save(d.cr);
        if (clip) {
            // Clipping before the translation and rotation keeps the clip an upright rectangle in
            // surface coordinates. Widening to double first keeps edges that lie far apart from
            // overflowing an integer subtraction.
            cairo_rectangle(d.cr, clip->left, clip->top, double(clip->right) - clip->left,
                            double(clip->bottom) - clip->top);
            cairo_clip(d.cr);
        }
        cairo_translate(d.cr, x, y);
        // cairo turns positive angles clockwise on a surface whose y runs down, so with the sign
        // reversed 90 degrees runs the text upwards. Translating first makes (x, y) both the pivot
        // and the layout's top left corner.
        cairo_rotate(d.cr, -double(degrees) * M_PI / 180.0);
        cairo_move_to(d.cr, 0, 0);
        cairo_set_source_rgba(d.cr, rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0);
        pango_cairo_show_layout(d.cr, layout);
        cairo_restore(d.cr);
    }
};

TEST(LumacoreRepeat, TextsDrawnAgainAreTheGlyphsPangoDraws)
{
    // The cases mix upright and turned texts, opaque and translucent colours, a line break, texts
    // that run over an edge, and blanks, which leave no ink at all.
    struct Case {
        const char *text;
        int x, y;
        float degrees;
        int rgba[4];
        int size;
    } cases[] = {{"rule 0 规则", 4, 4, 0, {255, 0, 0, 255}, 16},   {"1234", 40, 30, 30, {0, 255, 0, 128}, 20},
                 {"车牌:B12000", 30, 70, -45, {255, 255, 0, 255}, 14}, {"two\nlines", 150, 10, 90, {0, 0, 255, 200}, 12},
                 {"edge", 140, 80, 12.5f, {255, 255, 255, 255}, 18},   {"   ", 20, 20, 10, {255, 0, 0, 255}, 16}};
    const int background[4] = {30, 60, 90, 200};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The pixels of warm are not compared; it takes the first drawing so that both drawings on
        // s come after the text has been seen once.
        LcTestSurface warm(kW, kH);
        LcTestSurface s(kW, kH);
        LC_ClearSurface(s.handle(), background[0], background[1], background[2], background[3]);
        const LcFontDesc font = {2, c.size, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3], 0, 0, 0, 0, nullptr};
        const POINT at = {c.x, c.y};
        for (LcHandle h : {warm.handle(), s.handle(), s.handle()}) { // first drawing, then twice from the kept one
            LC_SetFont(h, &font);
            LC_DrawText(h, c.text, &at, c.degrees);
        }
        Direct d(background);
        DirectText direct(c.text, c.size);
        // Two passes, as on s. With alpha 128 two passes cover about 75 percent of what lies below
        // instead of 50, so a pass missing on either side would show.
        for (int twice = 0; twice < 2; ++twice)
            direct.draw(d, c.x, c.y, c.rgba, c.degrees);
        EXPECT_EQ(differing(pixelsOf(s.handle()), d.pixels()), 0u);
    }
}

// 2 x 2 straight-alpha BGRA pixels, rows bottom-up, one colour per case.
std::vector<uint8_t> tile(uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    std::vector<uint8_t> px;
    // Blue rises and alpha falls from pixel to pixel, so a flipped or shifted tile is noticed. For
    // tile(200, 10, 10, 255) blue runs 200, 220, 240 and then 260, which wraps to 4, while alpha
    // runs 255, 225, 195, 165.
    for (int i = 0; i < 4; ++i)
        px.insert(px.end(), {uint8_t(b + i * 20), g, r, uint8_t(a - i * 30)});
    return px;
}

// The stretch as the image record asks for it, painted with cairo.
void directStretch(Direct &d, const std::vector<uint8_t> &bgra)
{
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    uint8_t *p = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // The source is stored bottom-up and cairo's rows run top-down, so y = 0 reads pixels
            // 2 and 3.
            const uint8_t *s = &bgra[size_t((1 - y) * 2 + x) * 4];
            const uint32_t a = s[3];
            // cairo wants premultiplied colour, rounded here to the nearest value: 10 at alpha 225
            // gives (2250 + 127) / 255 = 9, where plain truncation would give 8.
            const uint32_t v = (a << 24) | (((s[2] * a + 127) / 255) << 16) | (((s[1] * a + 127) / 255) << 8) |
                               ((s[0] * a + 127) / 255);
            std::memcpy(p + y * stride + x * 4, &v, 4);
        }
    // Tells cairo that the bytes were written behind its back; it may otherwise go on using what
    // it knew of the surface.
    cairo_surface_mark_dirty(img);
    cairo_save(d.cr);
    cairo_rectangle(d.cr, 0, 0, kW, kH);
    cairo_clip(d.cr);
    cairo_scale(d.cr, kW / 2.0, kH / 2.0);
    cairo_set_source_surface(d.cr, img, 0, 0);
    // PAD repeats the border pixels outward. Without it the filter would mix in transparent black
    // along the edges. Extend and filter belong to the current source pattern, so they must be set
    // after cairo_set_source_surface.
    cairo_pattern_set_extend(cairo_get_source(d.cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(d.cr), CAIRO_FILTER_GOOD);
    cairo_paint(d.cr);
    cairo_restore(d.cr);
    cairo_surface_destroy(img);
}

TEST(LumacoreRepeat, ImagesStretchedOverTheSurfaceFollowTheirSource)
{
    const int background[4] = {255, 255, 255, 255};
    std::vector<uint8_t> px = tile(200, 10, 10, 255);
    LcImageDesc desc = {};
    desc.format = LC_FORMAT_BGRA8;
    desc.pixels = px.data();
    desc.width = desc.width2 = 2;
    desc.height = desc.height2 = 2;
    const RECT whole = {0, 0, kW, kH};
    LcTestSurface s(kW, kH);
    LcTexture texture = nullptr;
    ASSERT_EQ(LC_CreateTexture(s.handle(), 2, 2, 0, LC_FORMAT_BGRA8, &texture, nullptr), LC_OK);
    // The order of the steps matters: the image is repeated, changed at the same address, replaced
    // by a texture that is itself changed, and then brought back with the pixels it had before the
    // texture.
    const struct {
        const char *name;
        std::vector<uint8_t> pixels; // written into the same buffer before the draw
        bool asTexture;
    } steps[] = {{"first image", tile(200, 10, 10, 255), false},
                 {"same image again", tile(200, 10, 10, 255), false},
                 {"changed in place", tile(10, 200, 10, 160), false},
                 {"texture", tile(10, 10, 200, 255), true},
                 {"texture uploaded anew", tile(90, 90, 0, 120), true},
                 {"the image again", tile(10, 200, 10, 160), false},
                 {"left half transparent", {0, 0, 0, 0, 10, 200, 10, 255, 0, 0, 0, 0, 200, 10, 10, 128}, false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Every step holds 16 bytes like px, so the assignment reuses its storage: the image
        // changes while its address stays. Recognising an image by address alone would draw the
        // old pixels.
        px = step.pixels;
        desc.pixels = px.data();
        if (step.asTexture) {
            ASSERT_EQ(LC_UpdateTexture(s.handle(), &desc, texture), LC_OK);
        }
        // Clearing before each step keeps the translucent tiles of one step from showing through
        // the next.
        LC_ClearSurface(s.handle(), background[0], background[1], background[2], background[3]);
        LC_DrawImage(s.handle(), step.asTexture ? texture : static_cast<const void *>(&desc), 0, &whole);
        Direct d(background);
        directStretch(d, px);
        EXPECT_EQ(differing(pixelsOf(s.handle()), d.pixels()), 0u);
    }
    LC_DestroyTexture(s.handle(), texture);
}

// Colours and texts are set from what the library keeps of them: every
// call must still draw in its own colour and place. More colours than a
// thread keeps, so kept ones are let go between and within calls (an
// ellipse's fill, then its outline); the same text comes back at other
// places and in other colours.
TEST(LumacoreRepeat, KeptColoursAndTextsFollowEachCall)
{
    const int background[4] = {30, 60, 90, 200};
    LcTestSurface s(kW, kH);
    LC_ClearSurface(s.handle(), background[0], background[1], background[2], background[3]);
    Direct d(background);
    for (int i = 0; i < 300; ++i) {
        // The remainder is taken before the subtraction, so red stays within 0 to 255: i = 10
        // gives 255 - 370 % 256 = 141. As 37 is odd, red takes 256 different values before it
        // repeats.
        const int32_t fill[4] = {255 - i * 37 % 256, i * 11 % 256, i * 29 % 256, 60 + i % 190};
        const LcPenDesc pen = {3, i * 37 % 256, i * 91 % 256, i * 53 % 256, 100 + i % 156, 0, 0, 0, fill};
        // x stays within 0 to 139 and y within 0 to 73, so the 20 x 16 box fits the surface,
        // though half of the outline's width may still reach past an edge.
        const int x = i * 13 % (kW - 20), y = i * 7 % (kH - 16);
        const RECT rc = {x, y, x + 20, y + 16};
        LC_SetPen(s.handle(), &pen);
        LC_DrawEllipse(s.handle(), &rc);
        cairo_save(d.cr);
        // The path is not part of what cairo_save keeps, so it has to be emptied separately.
        cairo_new_path(d.cr);
        cairo_save(d.cr);
        cairo_translate(d.cr, rc.left + 10.0, rc.top + 8.0);
        cairo_scale(d.cr, 10.0, 8.0);
        cairo_arc(d.cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale is undone before stroking, which keeps the pen round and 3 wide instead of
        // stretched by 10 and 8. The path outlives the restore.
        cairo_restore(d.cr);
        cairo_set_source_rgba(d.cr, fill[0] / 255.0, fill[1] / 255.0, fill[2] / 255.0, fill[3] / 255.0);
        cairo_fill_preserve(d.cr);
        cairo_set_source_rgba(d.cr, pen.red / 255.0, pen.green / 255.0, pen.blue / 255.0, pen.alpha / 255.0);
        cairo_set_line_width(d.cr, 3);
        cairo_set_line_join(d.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(d.cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(d.cr);
        cairo_restore(d.cr);
    }
    // Checked before the texts go on top. Nothing is cleared in between, so an ellipse that
    // differs may be counted again in the check of the texts.
    EXPECT_EQ(differing(pixelsOf(s.handle()), d.pixels()), 0u) << "ellipses";

    const char *text = "标签 7";
    DirectText direct(text, 16);
    // Place and colour change independently of each other, and the first draw returns as the last,
    // after the same spot has been drawn in green.
    const struct {
        int x, y;
        int rgba[4];
    } draws[] = {{10, 20, {255, 0, 0, 255}}, {90, 50, {255, 0, 0, 255}}, {10, 20, {0, 255, 0, 160}},
                 {60, 5, {255, 0, 0, 255}},  {90, 50, {0, 255, 0, 160}}, {10, 20, {255, 0, 0, 255}}};
    for (const auto &t : draws) {
        const LcFontDesc font = {2, 16, t.rgba[0], t.rgba[1], t.rgba[2], t.rgba[3], 0, 0, 0, 0, nullptr};
        const POINT at = {t.x, t.y};
        LC_SetFont(s.handle(), &font);
        LC_DrawText(s.handle(), text, &at, 0);
        direct.draw(d, t.x, t.y, t.rgba);
    }
    EXPECT_EQ(differing(pixelsOf(s.handle()), d.pixels()), 0u) << "texts";
}

// A kept text goes only where drawing it anew would: inside the clip and
// the surface, whichever edges it crosses.
TEST(LumacoreRepeat, KeptTextsStayInsideTheClipAndTheSurface)
{
    const int background[4] = {255, 255, 255, 255};
    const int red[4] = {200, 0, 0, 230};
    const char *text = "边缘 edge";
    DirectText direct(text, 18);
    // The oversized clip reaches beyond the surface, so there the surface's own edges must cut the
    // text. In the last case the clip ends at y = 20 and the text starts at 60, so the plain
    // background must remain.
    const struct {
        const char *name;
        int x, y;
        bool clipped;
        RECT clip;          // as handed to the library
        RECT drawnClip;     // the same rectangle, left/top first
    } cases[] = {{"off the top left", -25, -8, false, {}, {}},
                 {"off the bottom right", kW - 30, kH - 10, false, {}, {}},
                 {"across a clip", 20, 15, true, {30, 10, 90, 30}, {30, 10, 90, 30}},
                 {"clip given right to left", 20, 15, true, {90, 30, 30, 10}, {30, 10, 90, 30}},
                 {"clip larger than the surface", -10, 60, true, {-50, -50, 500, 500}, {-50, -50, 500, 500}},
                 {"outside the clip", 20, 60, true, {0, 0, 40, 20}, {0, 0, 40, 20}}};
    const LcFontDesc font = {2, 18, red[0], red[1], red[2], red[3], 0, 0, 0, 0, nullptr};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case keeps one case's clip and ink out of the next, while the
        // text stays the same throughout.
        LcTestSurface s(kW, kH);
        LC_ClearSurface(s.handle(), background[0], background[1], background[2], background[3]);
        Direct d(background);
        const POINT at = {c.x, c.y};
        LC_SetFont(s.handle(), &font);
        LC_SetClipRect(s.handle(), c.clipped ? &c.clip : nullptr);
        for (int twice = 0; twice < 2; ++twice) {
            LC_DrawText(s.handle(), text, &at, 0);
            direct.draw(d, c.x, c.y, red, 0, c.clipped ? &c.drawnClip : nullptr);
        }
        // Lifted before the read-back, so that the clip can have no part in it.
        LC_SetClipRect(s.handle(), nullptr);
        EXPECT_EQ(differing(pixelsOf(s.handle()), d.pixels()), 0u);
    }
}

} // namespace
