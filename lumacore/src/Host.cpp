// Host-side calls: surfaces are made, cleared, read back and saved by the
// host; the drawing library only draws on them.
#include "Registry.h"
#include "Sources.h"

#include <algorithm>
#include <cstring>

using namespace lumacore;

extern "C" {

LcHandle LC_CreateSurface(int width, int height)
{
    std::shared_ptr<Surface> s = createSurface(width, height);
    return s ? surfaceHandle(*s) : nullptr;
}

void LC_DestroySurface(LcHandle h) { destroySurface(h); }

void LC_ClearSurface(LcHandle h, int red, int green, int blue, int alpha)
{
    LockedSurface s(h);
    if (!s)
        return;
    cairo_t *cr = s->cr;
    cairo_save(cr);
    // SOURCE replaces colour and alpha instead of blending, so clearing with alpha 0 erases what
    // was drawn; the save and restore keep this operator and colour out of later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSolidSource(cr, clampByte(red), clampByte(green), clampByte(blue), clampByte(alpha));
    cairo_paint(cr);
    cairo_restore(cr);
}

int LC_ReadPixels(LcHandle h, void *dst, int stride, size_t dstSize)
{
    LockedSurface s(h);
    if (!s)
        return LC_ERR_HANDLE;
    const size_t row = size_t(s->width) * 4;
    // The sign is tested before the cast, which would turn a negative stride into a huge size. The
    // last row needs no padding: 10 x 3 pixels at stride 64 take 64 * 2 + 40 = 168 bytes.
    if (!dst || stride < 0 || size_t(stride) < row || dstSize < size_t(stride) * (s->height - 1) + row)
        return LC_ERR_ARGUMENT;
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(s->image);
    const uint8_t *src = cairo_image_surface_get_data(s->image);
    const int srcStride = cairo_image_surface_get_stride(s->image);
    // Row by row, since the two strides may differ; padding bytes in dst stay untouched.
    for (int y = 0; y < s->height; ++y)
        memcpy(static_cast<uint8_t *>(dst) + size_t(y) * stride, src + size_t(y) * srcStride, row);
    return LC_OK;
}

int LC_SavePng(LcHandle h, const char *path)
{
    LockedSurface s(h);
    if (!s)
        return LC_ERR_HANDLE;
    if (!path || !*path)
        return LC_ERR_ARGUMENT;
    cairo_surface_flush(s->image);
    // A failed write, such as to an unwritable path, also returns LC_ERR_ARGUMENT.
    return cairo_surface_write_to_png(s->image, path) == CAIRO_STATUS_SUCCESS ? LC_OK : LC_ERR_ARGUMENT;
}

}  // extern "C"
