/*
 * Gives both back ends one interface, so a caller can prepare, draw, read back and save a frame
 * without knowing which library renders it. composed() builds the background for both targets, so
 * they start from the same pixels; each prepare() then converts them to its own library's layout.
 * A target comes from DrawTarget::create(), and prepare() has to run before draw(), since it wipes
 * the previous frame. read() returns both kinds in the same pixel format, which makes their
 * pictures comparable.
 */
#include "Targets.h"

#include "Tessaline.h"
#include "lumacore.h"
#include "winlayer/host.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cstring>

namespace demo {

// The 4 passed to stbi_load asks for four channels whatever the file holds, so the loop can step
// by four bytes even for a grey picture. The alpha byte is dropped. out is left untouched when
// decoding fails.
bool loadPicture(const std::string &path, Picture &out)
{
    int w = 0, h = 0, n = 0;
    stbi_uc *rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!rgba)
        return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const stbi_uc *p = rgba + i * 4;
        out.pixels[i] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

const char *backendName(Backend b) { return b == Backend::Gdi ? "gdi" : "lumacore"; }

namespace {

// The target's pixels: black, with the background resampled (nearest
// pixel) into the part `where` of it.
std::vector<uint32_t> composed(const Picture *pic, const RECT *where, int w, int h)
{
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    if (!pic || pic->width < 1 || pic->height < 1)
        return out;
    RECT r = where ? *where : RECT{0, 0, w, h};
    // Only the loop bounds are clipped to the target. The scale below uses the full size of r, so
    // a rectangle that hangs over an edge is cropped and not squeezed.
    const int left = std::max<int>(0, r.left), top = std::max<int>(0, r.top);
    const int right = std::min<int>(w, r.right), bottom = std::min<int>(h, r.bottom);
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw < 1 || rh < 1)
        return out;
    // Since x - r.left stays below rw, the source column stays below pic->width. With r from 10 to
    // 110 and a picture 200 wide, x = 60 reads column 50 * 200 / 100 = 100. The 64-bit product
    // keeps large sizes from overflowing.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            out[static_cast<size_t>(y) * w + x] = pic->at(static_cast<int>(int64_t(x - r.left) * pic->width / rw),
                                                          static_cast<int>(int64_t(y - r.top) * pic->height / rh));
    return out;
}

// A memory window placed at (100, 100) on a virtual screen, as a player's
// video window would be: GetWindowRect gives screen coordinates.
class GdiTarget : public DrawTarget {
public:
    bool open(int w, int h)
    {
        m_width = w;
        m_height = h;
        RECT outer = {100, 100, 100 + w, 100 + h};
        RECT client = {0, 0, w, h};
        m_wnd = WinlayerCreateMemoryWindow(&outer, &client);
        if (!m_wnd)
            return false;
        m_dc = WinlayerGetDC(m_wnd);
        return m_dc != nullptr;
    }
    // The DC belongs to the window, so it is released first. The null checks let this run after an
    // open() that failed halfway.
    ~GdiTarget() override
    {
        if (m_dc)
            WinlayerReleaseDC(m_wnd, m_dc);
        if (m_wnd)
            WinlayerDestroyWindow(m_wnd);
    }
    void prepare(const Picture *background, const RECT *where) override
    {
        const std::vector<uint32_t> px = composed(background, where, m_width, m_height);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HBITMAP bmp = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC mem = CreateCompatibleDC(m_dc);
        if (bmp && bits && mem) {
            // One copy is enough because 32-bpp rows need no padding and composed() also works
            // top-down.
            std::memcpy(bits, px.data(), px.size() * 4);
            HGDIOBJ old = SelectObject(mem, bmp);
            BitBlt(m_dc, 0, 0, m_width, m_height, mem, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // in before the clean-up.
            SelectObject(mem, old);
        }
        if (mem)
            DeleteDC(mem);
        if (bmp)
            DeleteObject(bmp);
    }
    int draw(int port, int frame) override { return DRAW_Draw(port, m_dc, m_wnd, frame); }
    Picture read() const override
    {
        Picture p;
        p.width = m_width;
        p.height = m_height;
        p.pixels.resize(static_cast<size_t>(m_width) * m_height);
        // A failed read yields an all-black picture of the right size, not an empty one.
        if (!WinlayerReadPixels(m_wnd, p.pixels.data(), p.pixels.size()))
            p.pixels.assign(p.pixels.size(), 0);
        // The top byte of a 32-bpp GDI pixel carries no colour; masking it lets pictures be
        // compared word by word.
        for (uint32_t &v : p.pixels)
            v &= 0x00FFFFFF;
        return p;
    }
    bool savePng(const std::string &path) const override { return WinlayerSavePng(m_wnd, path.c_str()); }

private:
    HWND m_wnd = nullptr;
    HDC m_dc = nullptr;
};

class LumacoreTarget : public DrawTarget {
public:
    bool open(int w, int h)
    {
        m_width = w;
        m_height = h;
        m_surface = LC_CreateSurface(w, h);
        return m_surface != nullptr;
    }
    ~LumacoreTarget() override
    {
        if (m_surface)
            LC_DestroySurface(m_surface);
    }
    void prepare(const Picture *background, const RECT *where) override
    {
        LC_ClearSurface(m_surface, 0, 0, 0, 255);
        if (!background)
            return;
        // The library takes straight-alpha BGRA rows bottom-up.
        const std::vector<uint32_t> px = composed(background, where, m_width, m_height);
        std::vector<uint32_t> rows(px.size());
        // Row y goes to row m_height - 1 - y, so with a height of 720 the top row lands in row
        // 719. The top byte is set to 255 because composed() leaves it at 0, which would make the
        // image fully transparent.
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                rows[static_cast<size_t>(m_height - 1 - y) * m_width + x] =
                    px[static_cast<size_t>(y) * m_width + x] | 0xFF000000u;
        LcImageDesc image;
        std::memset(&image, 0, sizeof image);
        image.format = LC_FORMAT_BGRA8;
        // The descriptor only points into rows, which lives until prepare() returns.
        image.pixels = rows.data();
        image.width = image.width2 = static_cast<uint32_t>(m_width);
        image.height = image.height2 = static_cast<uint32_t>(m_height);
        RECT target = {0, 0, m_width, m_height};
        LC_DrawImage(m_surface, &image, 0, &target);
    }
    int draw(int port, int frame) override { return DRAW_DrawByRenderHandle(port, m_surface, frame); }
    Picture read() const override
    {
        Picture p;
        p.width = m_width;
        p.height = m_height;
        std::vector<uint8_t> bytes(static_cast<size_t>(m_width) * m_height * 4);
        // Filled with zeros before the read, so a failure returns a black picture of full size.
        p.pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
        if (LC_ReadPixels(m_surface, bytes.data(), m_width * 4, bytes.size()) != LC_OK)
            return p;
        // Opaque after prepare(), so premultiplied equals straight.
        for (size_t i = 0; i < p.pixels.size(); ++i) {
            // Bytes arrive in the order blue, green, red, alpha and are reassembled as 0x00RRGGBB.
            const uint8_t *b = &bytes[i * 4];
            p.pixels[i] = (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
        }
        return p;
    }
    bool savePng(const std::string &path) const override { return LC_SavePng(m_surface, path.c_str()) == LC_OK; }

private:
    LcHandle m_surface = nullptr;
};

} // namespace

// When open() fails, the unique_ptr destroys the half-built target, whose destructor releases
// whatever was obtained, and the caller gets null.
std::unique_ptr<DrawTarget> DrawTarget::create(Backend backend, int width, int height)
{
    if (backend == Backend::Gdi) {
        auto t = std::make_unique<GdiTarget>();
        if (!t->open(width, height))
            return nullptr;
        return t;
    }
    auto t = std::make_unique<LumacoreTarget>();
    if (!t->open(width, height))
        return nullptr;
    return t;
}

} // namespace demo
