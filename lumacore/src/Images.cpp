// Images and textures (ordinals 44, 66, 67, 68). A texture holds its own
// premultiplied copy of the uploaded pixels; an image record's pixels are
// read only during the call (a copy is kept to recognise them next time).
#include "Journal.h"
#include "Registry.h"
#include "Sources.h"

#include <algorithm>
#include <cstring>

using namespace lumacore;

namespace {

constexpr size_t kMaxStretchedSourceBytes = size_t(1) << 22;
constexpr int kInkTile = 32;  // side of the squares the stretched copy is tested in

// The image stretched into target on cr, clipped to target.
void stretch(cairo_t *cr, cairo_surface_t *image, int iw, int ih, const RECT &target)
{
    const double tw = double(target.right) - target.left, th = double(target.bottom) - target.top;
    cairo_rectangle(cr, target.left, target.top, tw, th);
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    cairo_scale(cr, tw / iw, th / ih);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

void paintStretched(Surface &s, cairo_surface_t *image, int iw, int ih, const RECT &target)
{
    DrawScope scope(s);
    stretch(s.cr, image, iw, ih, target);
}

// An image stretched over the whole unclipped surface (a heat map over the
// video, frame after frame) is stretched once and then copied. Stretching
// onto transparent pixels gives exactly the filtered source pixels, and the
// compositing call that makes them is the same as on the surface itself
// (same region, same transform, no clip), so the copy composites to the
// same pixels as the stretch would.
bool coversSurface(const Surface &s, const RECT &t)
{
    return !s.clip && t.left == 0 && t.top == 0 && t.right == s.width && t.bottom == s.height;
}

void findInk(Surface::Stretched &st);

// Makes s.stretched from image; false when out of memory.
bool restretch(Surface &s, cairo_surface_t *image, int iw, int ih, const RECT &target)
{
    Surface::Stretched &st = s.stretched;
    if (!st.image) {
        st.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
        if (cairo_surface_status(st.image) != CAIRO_STATUS_SUCCESS ||
            !(st.pattern = surfacePattern(st.image))) {
            cairo_surface_destroy(st.image);
            st = Surface::Stretched();
            return false;
        }
    }
    cairo_t *cr = cairo_create(st.image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    stretch(cr, image, iw, ih, target);
    cairo_destroy(cr);
    cairo_surface_flush(st.image);
    findInk(st);
    return true;
}

// The squares of the stretched copy that hold a pixel with any alpha, a
// row's neighbours joined: a heat map is mostly empty, and compositing
// fully transparent pixels leaves what is below as it is, so only these
// parts are composited.
void findInk(Surface::Stretched &st)
{
    st.inked.clear();
    const int w = cairo_image_surface_get_width(st.image), h = cairo_image_surface_get_height(st.image);
    const int stride = cairo_image_surface_get_stride(st.image);
    const uint8_t *data = cairo_image_surface_get_data(st.image);
    for (int ty = 0; ty < h; ty += kInkTile) {
        const int y1 = std::min(h, ty + kInkTile);
        for (int tx = 0; tx < w; tx += kInkTile) {
            const int x1 = std::min(w, tx + kInkTile);
            bool ink = false;
            for (int y = ty; y < y1 && !ink; ++y) {
                const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
                for (int x = tx; x < x1 && !ink; ++x)
                    ink = (row[x] >> 24) != 0;
            }
            if (!ink)
                continue;
            RECT *last = st.inked.empty() ? nullptr : &st.inked.back();
            if (last && last->top == ty && last->right == tx)
                last->right = x1;
            else
                st.inked.push_back({tx, ty, x1, y1});
        }
    }
}

void paintStretchedCopy(Surface &s)
{
    DrawScope scope(s);
    cairo_t *cr = s.cr;
    setSurfaceSource(cr, s.stretched.pattern, 0, 0);
    cairo_new_path(cr);
    for (const RECT &r : s.stretched.inked)
        cairo_rectangle(cr, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
    cairo_fill(cr);
}

bool sameSource(const Surface::Stretched &st, const LcImageDesc &desc)
{
    return st.image && st.texture == 0 && st.sourceWidth == int(desc.width) && st.sourceHeight == int(desc.height) &&
           st.sourcePixels.size() == size_t(desc.width) * desc.height * 4 &&
           memcmp(st.sourcePixels.data(), desc.pixels, st.sourcePixels.size()) == 0;
}

}  // namespace

extern "C" {

void LC_DrawImage(LcHandle h, const void *image, int reserved, const RECT *target)
{
    JournalEntry rec(44, h);
    rec.args(reserved);
    rec.image(image);
    rec.rect(target);
    LockedSurface s(h);
    if (!s || !image || !target)
        return;
    RECT t = {std::min(target->left, target->right), std::min(target->top, target->bottom),
              std::max(target->left, target->right), std::max(target->top, target->bottom)};
    if (isTextureToken(image)) {
        std::shared_ptr<Texture> tex = findTexture(const_cast<void *>(image));
        if (!tex)
            return;
        rec.accept();
        if (t.right == t.left || t.bottom == t.top)
            return;
        std::lock_guard<std::mutex> hold(tex->lock);
        if (coversSurface(*s, t)) {
            Surface::Stretched &st = s->stretched;
            if (!(st.image && st.texture == tex->id && st.upload == tex->upload)) {
                if (!restretch(*s, tex->image, tex->width, tex->height, t))
                    return;
                st.texture = tex->id;
                st.upload = tex->upload;
                st.sourcePixels.clear();
            }
            paintStretchedCopy(*s);
            return;
        }
        paintStretched(*s, tex->image, tex->width, tex->height, t);
        return;
    }
    const LcImageDesc *desc = static_cast<const LcImageDesc *>(image);
    if (!validImageDesc(desc))
        return;
    rec.accept();
    rec.imagePixels(desc);
    if (t.right == t.left || t.bottom == t.top)
        return;
    const size_t sourceBytes = size_t(desc->width) * desc->height * 4;
    const bool cacheable = coversSurface(*s, t) && sourceBytes <= kMaxStretchedSourceBytes;
    if (cacheable && sameSource(s->stretched, *desc)) {
        paintStretchedCopy(*s);
        return;
    }
    cairo_surface_t *img = imageFromDesc(desc);
    if (!img)
        return;
    if (cacheable && restretch(*s, img, int(desc->width), int(desc->height), t)) {
        Surface::Stretched &st = s->stretched;
        st.texture = 0;
        st.sourceWidth = int(desc->width);
        st.sourceHeight = int(desc->height);
        const uint8_t *p = static_cast<const uint8_t *>(desc->pixels);
        st.sourcePixels.assign(p, p + sourceBytes);
        paintStretchedCopy(*s);
    } else {
        paintStretched(*s, img, int(desc->width), int(desc->height), t);
    }
    cairo_surface_destroy(img);
}

int LC_CreateTexture(LcHandle h, int width, int height, int reserved, int format, LcTexture *out,
                     const LcTextureParams *params)
{
    JournalEntry rec(66, h);
    rec.args(width, height, reserved, format);
    int result = LC_OK;
    std::shared_ptr<Surface> s = findSurface(h);
    if (out)
        *out = nullptr;
    if (!s) {
        result = LC_ERR_HANDLE;
    } else if (!out || format != int(LC_FORMAT_BGRA8) || (params && params->flags != 0)) {
        result = LC_ERR_ARGUMENT;
    } else if (int injected = takeInjectedFailure(66)) {
        result = injected;
    } else if (width < 1 || height < 1 || width > LC_MAX_SIDE || height > LC_MAX_SIDE) {
        result = LC_ERR_ARGUMENT;
    } else {
        std::shared_ptr<Texture> tex = createTexture(width, height);
        if (tex)
            *out = textureHandle(*tex);
        else
            result = LC_ERR_MEMORY;
    }
    if (result == LC_OK)
        rec.accept();
    rec.result(result);
    return result;
}

void LC_DestroyTexture(LcHandle h, LcTexture texture)
{
    JournalEntry rec(67, h);
    rec.image(texture);
    // A texture belongs to no surface: the surface it was made on may be
    // gone (a host replaces its surface when its window is resized).
    if (destroyTexture(texture))
        rec.accept();
}

int LC_UpdateTexture(LcHandle h, const LcImageDesc *image, LcTexture texture)
{
    JournalEntry rec(68, h);
    rec.image(texture);
    int result = LC_OK;
    std::shared_ptr<Texture> tex;
    if (!findSurface(h)) {
        result = LC_ERR_HANDLE;
    } else if (!(tex = findTexture(texture))) {
        result = LC_ERR_HANDLE;
    } else if (int injected = takeInjectedFailure(68)) {
        result = injected;
    } else if (!validImageDesc(image) || int(image->width) != tex->width || int(image->height) != tex->height) {
        result = LC_ERR_ARGUMENT;
    } else {
        cairo_surface_t *img = imageFromDesc(image);
        if (!img) {
            result = LC_ERR_MEMORY;
        } else {
            std::lock_guard<std::mutex> hold(tex->lock);
            cairo_surface_destroy(tex->image);
            tex->image = img;
            ++tex->upload;
        }
    }
    if (result == LC_OK)
        rec.accept();
    rec.result(result);
    return result;
}

}  // extern "C"
