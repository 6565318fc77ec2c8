// Images and textures (ordinals 44, 66, 67, 68). A texture holds its own
// premultiplied copy of the uploaded pixels; an image record's pixels are
// read only during the call.
#include "Journal.h"
#include "Registry.h"

#include <algorithm>

using namespace lumacore;

namespace {

void paintStretched(Surface &s, cairo_surface_t *image, int iw, int ih, const RECT &target)
{
    const double tw = double(target.right) - target.left, th = double(target.bottom) - target.top;
    DrawScope scope(s);
    cairo_t *cr = s.cr;
    cairo_rectangle(cr, target.left, target.top, tw, th);
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    cairo_scale(cr, tw / iw, th / ih);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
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
    cairo_surface_t *img = imageFromDesc(desc);
    if (!img)
        return;
    paintStretched(*s, img, int(desc->width), int(desc->height), t);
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
        }
    }
    if (result == LC_OK)
        rec.accept();
    rec.result(result);
    return result;
}

}  // extern "C"
