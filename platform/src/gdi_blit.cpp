/* Device-independent bitmaps and the transfers between DCs: BitBlt,
 * AlphaBlend (constant alpha) and TransparentBlt (colour key), stretched by
 * nearest pixel and clipped by the destination's clip. */
#include "gdi_p.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace winlayer {

namespace {

bool validDibHeader(const BITMAPINFOHEADER *h, bool allow24)
{
    if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || h->biWidth < 1 || h->biWidth > 16384 || h->biHeight == 0 ||
        h->biHeight < -16384 || h->biHeight > 16384 || h->biPlanes > 1 || h->biCompression != BI_RGB)
        return false;
    return h->biBitCount == 32 || (allow24 && h->biBitCount == 24);
}

// Both DCs locked, then both surfaces (each once when shared).
struct BlitLock {
    BlitLock(const std::shared_ptr<Dc> &dst, const std::shared_ptr<Dc> &src)
        : dcs(dst->mutex, src == dst ? dummy[0] : src->mutex),
          surfaces(dst->target->mutex, src->target == dst->target ? dummy[1] : src->target->mutex)
    {
    }
    std::mutex dummy[2];
    std::scoped_lock<std::mutex, std::mutex> dcs;
    std::scoped_lock<std::mutex, std::mutex> surfaces;
};

// The source rectangle as a top-down ARGB32 image; key-coloured pixels
// become transparent when keyed.
cairo_surface_t *sourceImage(const Surface &s, int x, int y, int w, int h, bool keyed, COLORREF key)
{
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return nullptr;
    }
    cairo_surface_flush(s.surface);
    unsigned char *data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    for (int r = 0; r < h; ++r) {
        const uint32_t *from = s.row(y + r) + x;
        uint32_t *to = reinterpret_cast<uint32_t *>(data + size_t(r) * stride);
        for (int c = 0; c < w; ++c) {
            uint32_t rgb = from[c] & 0xFFFFFF;
            to[c] = keyed && rgb == keyPixel ? 0 : (0xFF000000u | rgb);
        }
    }
    cairo_surface_mark_dirty(img);
    return img;
}

bool sourceInside(const Surface &s, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && int64_t(x) + w <= s.width && int64_t(y) + h <= s.height;
}

// Sets up cr (in the destination's device space) to paint the image
// stretched over the destination rectangle.
void stretchSource(cairo_t *cr, cairo_surface_t *img, int x, int y, int w, int h, int sw, int sh,
                   cairo_operator_t op)
{
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, double(w) / sw, double(h) / sh);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, op);
}

// Paints the image stretched over the destination rectangle.
void paintStretched(const Dc &dst, cairo_surface_t *img, int x, int y, int w, int h, int sw, int sh, double alpha,
                    cairo_operator_t op)
{
    Painter p(dst);
    stretchSource(p.cr, img, x, y, w, h, sw, sh, op);
    if (alpha >= 1.0)
        cairo_paint(p.cr);
    else
        cairo_paint_with_alpha(p.cr, alpha);
}

/* Magnified colour-keyed blits (a small image stretched over a window every
 * frame) keep their result on the source surface: the second blit of the
 * same part, with the same pixels, to the same place of a destination of the
 * same size, makes it, and the blits after it paint it as it is. The
 * source's pixels are compared, not tracked, since a DIB section's memory is
 * written by its owner directly. The copy is exactly what the stretch would
 * paint: the same matrix and clip on an image of the destination's size, its
 * pixels either opaque or clear. */
bool worthACopy(const Surface &target, int w, int h, int sw, int sh)
{
    constexpr int64_t kMaxCopyPixels = int64_t(1) << 23; // 32 MiB
    return int64_t(w) * h >= 4 * int64_t(sw) * sh && int64_t(target.width) * target.height <= kMaxCopyPixels;
}

std::vector<uint32_t> sourcePixels(const Surface &s, int x, int y, int w, int h)
{
    cairo_surface_flush(s.surface);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int r = 0; r < h; ++r)
        std::memcpy(pixels.data() + size_t(r) * w, s.row(y + r) + x, size_t(w) * 4);
    return pixels;
}

/* The tiles of the copy's area [left, right) x [upper, lower) (device space)
 * that hold a pixel not clear, each row's runs of them as one rectangle:
 * a magnified sparse image, a heat map, leaves most tiles clear, and
 * painting only the others spares reading the whole copy every frame. */
std::vector<cairo_rectangle_int_t> inkTiles(cairo_surface_t *copy, int left, int upper, int right, int lower)
{
    constexpr int kTile = 16;
    const unsigned char *data = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
            uint32_t any = 0; // a row's pixels ORed, without a branch per pixel
            for (int x = x0; x < x1; ++x)
                any |= row[x];
            if (any)
                return true;
        }
        return false;
    };
    std::vector<cairo_rectangle_int_t> tiles;
    for (int y = upper; y < lower; y += kTile) {
        const int y1 = std::min(lower, y + kTile);
        int run = -1; // where the current run of inked tiles starts
        for (int x = left; x < right; x += kTile) {
            const int x1 = std::min(right, x + kTile);
            if (!inked(x, y, x1, y1)) {
                run = -1;
                continue;
            }
            if (run < 0) {
                run = x;
                tiles.push_back({run, y, 0, y1 - y});
            }
            tiles.back().width = x1 - run;
        }
    }
    return tiles;
}

/* The copy's pixels in [left, right) x [upper, lower) as runs of one opaque
 * value, rows that repeat the row above merged into it; false when a pixel
 * is neither opaque nor clear, which painting would blend. */
bool opaqueRuns(cairo_surface_t *copy, int left, int upper, int right, int lower, std::vector<ScaledCopy::Run> &runs)
{
    const unsigned char *data = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    std::vector<size_t> above; // the runs that end on the row above
    std::vector<ScaledCopy::Run> row;
    for (int y = upper; y < lower; ++y) {
        const uint32_t *px = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        row.clear();
        for (int x = left; x < right;) {
            const uint32_t v = px[x];
            if ((v >> 24) != 0 && (v >> 24) != 0xFF)
                return false;
            int end = x + 1;
            while (end < right && px[end] == v)
                ++end;
            if (v)
                row.push_back({x, y, end - x, 1, v});
            x = end;
        }
        bool repeats = row.size() == above.size();
        for (size_t i = 0; repeats && i < row.size(); ++i) {
            const ScaledCopy::Run &r = runs[above[i]];
            repeats = r.x == row[i].x && r.w == row[i].w && r.pixel == row[i].pixel;
        }
        if (repeats) {
            for (size_t i : above)
                ++runs[i].h;
            continue;
        }
        above.clear();
        for (const ScaledCopy::Run &r : row) {
            above.push_back(runs.size());
            runs.push_back(r);
        }
    }
    return true;
}

bool sameBlit(const ScaledCopy &c, const Surface &target, int x, int y, int w, int h, int xs, int ys, int sw,
              int sh, COLORREF key)
{
    return c.xs == xs && c.ys == ys && c.sw == sw && c.sh == sh && c.key == key && c.x == x && c.y == y &&
           c.w == w && c.h == h && c.targetWidth == target.width && c.targetHeight == target.height &&
           c.targetBottomUp == target.bottomUp;
}

// Call with both DCs and both surfaces locked; src is not dst's target.
BOOL keyedMagnified(const Dc &dst, Surface &src, int x, int y, int w, int h, int xs, int ys, int sw, int sh,
                    COLORREF key)
{
    const Surface &target = *dst.target;
    std::vector<uint32_t> pixels = sourcePixels(src, xs, ys, sw, sh);
    ScaledCopy *c = src.scaled.get();
    if (!c || !sameBlit(*c, target, x, y, w, h, xs, ys, sw, sh, key) || c->source != pixels) {
        // A first blit of these pixels: painted directly, remembered.
        auto next = std::make_unique<ScaledCopy>();
        next->source = std::move(pixels);
        next->xs = xs, next->ys = ys, next->sw = sw, next->sh = sh, next->key = key;
        next->x = x, next->y = y, next->w = w, next->h = h;
        next->targetWidth = target.width, next->targetHeight = target.height, next->targetBottomUp = target.bottomUp;
        src.scaled = std::move(next);
        cairo_surface_t *img = sourceImage(src, xs, ys, sw, sh, true, key);
        if (!img)
            return FALSE;
        paintStretched(dst, img, x, y, w, h, sw, sh, 1.0, CAIRO_OPERATOR_OVER);
        cairo_surface_destroy(img);
        return TRUE;
    }
    if (!c->image) {
        cairo_surface_t *img = sourceImage(src, xs, ys, sw, sh, true, key);
        if (!img)
            return FALSE;
        cairo_surface_t *copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width, target.height);
        cairo_t *cr = cairo_create(copy);
        setDeviceSpace(cr, target);
        stretchSource(cr, img, x, y, w, h, sw, sh, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
        cairo_destroy(cr);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            // No memory for the copy: this blit is painted directly.
            cairo_surface_destroy(copy);
            paintStretched(dst, img, x, y, w, h, sw, sh, 1.0, CAIRO_OPERATOR_OVER);
            cairo_surface_destroy(img);
            return TRUE;
        }
        cairo_surface_destroy(img);
        cairo_surface_flush(copy);
        c->image = copy;
        // Only the rectangle's pixels can be set; the copy is clear elsewhere.
        const int64_t top = target.bottomUp ? int64_t(target.height) - y - h : int64_t(y);
        const int64_t left = std::max<int64_t>(0, x), right = std::min<int64_t>(target.width, int64_t(x) + w);
        const int64_t upper = std::max<int64_t>(0, top), lower = std::min<int64_t>(target.height, top + h);
        if (right > left && lower > upper) {
            c->ink = inkTiles(copy, int(left), int(upper), int(right), int(lower));
            c->hasRuns = opaqueRuns(copy, int(left), int(upper), int(right), int(lower), c->runs);
        }
    }
    if (c->ink.empty())
        return TRUE;
    if (c->hasRuns && !dst.clip) {
        // Over the destination an opaque pixel is set as it is, a clear one
        // leaves it: the runs are all that painting the copy changes.
        cairo_surface_flush(target.surface);
        for (const ScaledCopy::Run &r : c->runs)
            for (int y = r.y; y < r.y + r.h; ++y) {
                uint32_t *row = reinterpret_cast<uint32_t *>(target.data + size_t(y) * size_t(target.stride));
                std::fill(row + r.x, row + r.x + r.w, r.pixel);
            }
        cairo_surface_mark_dirty(target.surface);
        return TRUE;
    }
    Painter p(dst);
    cairo_identity_matrix(p.cr);
    for (const cairo_rectangle_int_t &r : c->ink)
        cairo_rectangle(p.cr, r.x, r.y, r.width, r.height);
    cairo_set_source_surface(p.cr, c->image, 0, 0);
    cairo_fill(p.cr);
    return TRUE;
}

BOOL transfer(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int sw, int sh, bool keyed,
              COLORREF key, double alpha, cairo_operator_t op)
{
    auto dst = liveDc(hdst);
    auto src = liveDc(hsrc);
    if (!dst || !src || w < 0 || h < 0 || sw < 0 || sh < 0)
        return FALSE;
    BlitLock lock(dst, src);
    if (dst->dead || src->dead || !dst->target->ok() || !src->target->ok())
        return FALSE;
    if (!sourceInside(*src->target, xs, ys, sw, sh))
        return FALSE;
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return TRUE;
    if (keyed && alpha >= 1.0 && src->target != dst->target && worthACopy(*dst->target, w, h, sw, sh))
        return keyedMagnified(*dst, *src->target, x, y, w, h, xs, ys, sw, sh, key);
    cairo_surface_t *img = sourceImage(*src->target, xs, ys, sw, sh, keyed, key);
    if (!img)
        return FALSE;
    paintStretched(*dst, img, x, y, w, h, sw, sh, alpha, op);
    cairo_surface_destroy(img);
    return TRUE;
}

} // namespace

} // namespace winlayer

using namespace winlayer;

extern "C" {

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits, const BITMAPINFO *info,
                       UINT usage)
{
    (void)info;
    if (!liveDc(hdc) || !validDibHeader(header, true) || usage != DIB_RGB_COLORS)
        return nullptr;
    if ((init & CBM_INIT) && !bits)
        return nullptr;
    int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = std::make_shared<Surface>(w, h, false);
    Surface &s = *bitmap->surface;
    if (!s.ok())
        return nullptr;
    if (init & CBM_INIT) {
        int bytes = header->biBitCount / 8;
        size_t rowBytes = (size_t(w) * bytes + 3) & ~size_t(3);
        const unsigned char *src = static_cast<const unsigned char *>(bits);
        for (int r = 0; r < h; ++r) {
            // Positive heights store the bottom row first.
            int row = header->biHeight > 0 ? h - 1 - r : r;
            const unsigned char *from = src + size_t(r) * rowBytes;
            uint32_t *to = s.row(row);
            for (int c = 0; c < w; ++c) {
                const unsigned char *px = from + size_t(c) * bytes;
                to[c] = (uint32_t(px[2]) << 16) | (uint32_t(px[1]) << 8) | px[0];
            }
        }
        cairo_surface_mark_dirty(s.surface);
    }
    return static_cast<HBITMAP>(addHandle(bitmap));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset)
{
    (void)offset;
    if ((hdc && !liveDc(hdc)) || !info || !validDibHeader(&info->bmiHeader, false) || usage != DIB_RGB_COLORS ||
        section)
        return nullptr;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = std::make_shared<Surface>(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biHeight > 0);
    if (!bitmap->surface->ok())
        return nullptr;
    if (bits)
        *bits = bitmap->surface->data;
    return static_cast<HBITMAP>(addHandle(bitmap));
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    if (rop != SRCCOPY)
        return FALSE;
    // Only the part inside the source is copied.
    auto s = liveDc(src);
    if (!s)
        return FALSE;
    int sw, sh;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        sw = s->target->width;
        sh = s->target->height;
    }
    int x0 = std::max(0, xSrc), y0 = std::max(0, ySrc);
    int x1 = int(std::min<int64_t>(sw, int64_t(xSrc) + width)), y1 = int(std::min<int64_t>(sh, int64_t(ySrc) + height));
    if (width < 0 || height < 0)
        return FALSE;
    if (x1 <= x0 || y1 <= y0)
        return TRUE;
    return transfer(dst, x + (x0 - xSrc), y + (y0 - ySrc), x1 - x0, y1 - y0, src, x0, y0, x1 - x0, y1 - y0, false, 0,
                    1.0, CAIRO_OPERATOR_SOURCE);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                BLENDFUNCTION blend)
{
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || blend.AlphaFormat != 0)
        return FALSE;
    return transfer(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, false, 0,
                    blend.SourceConstantAlpha / 255.0, CAIRO_OPERATOR_OVER);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT keyColour)
{
    return transfer(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, true, keyColour & 0xFFFFFF, 1.0,
                    CAIRO_OPERATOR_OVER);
}

} // extern "C"
