// The crowd heat map: density grid -> coloured BMP image and DIB section.
#include "CrowdDistriHeat.h"

#include <array>
#include <cstring>
#include <new>

namespace {

// Maps density to colour: black up to 5, then blue to cyan, cyan to green, green to yellow and
// yellow to red. Neighbouring ranges meet: at 51 green reaches 30 + 5 * 45 = 255, and at 102 blue
// falls to 255 - 5 * 51 = 0.
constexpr std::array<HeatRampColour, 256> makeHeatRamp()
{
    std::array<HeatRampColour, 256> ramp{};
    for (int v = 0; v < 256; ++v) {
        int r = 0, g = 0, b = 0;
        if (v <= 5) {
        } else if (v <= 51) {
            g = 30 + 5 * (v - 6);
            b = 255;
        } else if (v <= 102) {
            g = 255;
            b = 255 - 5 * (v - 51);
        } else if (v <= 153) {
            r = 5 * (v - 102);
            g = 255;
        } else {
            r = 255;
            // Integer division rounds down: 155 gives 251 - 2 = 249. Entry 215 is set to 100 where
            // the formula gives 99, and only 255 falls below zero, at -1.
            g = v == 215 ? 100 : 251 - 5 * (v - 154) / 2; // floor(2.5 (v - 154))
            if (g < 0)
                g = 0;
        }
        ramp[v] = {uint8_t(r), uint8_t(g), uint8_t(b)};
    }
    return ramp;
}

// memcpy is used because header fields such as the one at offset 2 are not aligned for their type.
void put16(uint8_t *at, uint16_t v) { std::memcpy(at, &v, sizeof v); }
void put32(uint8_t *at, uint32_t v) { std::memcpy(at, &v, sizeof v); }

// 4 x width x height, or 0 when it does not fit a 32-bit signed size.
size_t pixelBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The product is formed in 64 bits, which holds even the largest two int sizes. 23170 x 23170
    // passes with 2147395600 bytes; 23171 x 23171 gives 0, which callers treat as failure.
    const uint64_t n = uint64_t(width) * uint64_t(height) * 4;
    return n > uint64_t(INT32_MAX) ? 0 : size_t(n);
}

} // namespace

const std::array<HeatRampColour, 256> s_heatColorRamp = makeHeatRamp();

void initCrowdDistriConfig(CrowdDistriConfig &config)
{
    std::memset(&config, 0, sizeof config);
    for (CrowdDistriEntry &e : config.entries) {
        e.fontSize = 24;
        e.red = e.green = e.blue = 255;
    }
}

// The image owns its GDI bitmap, and deleting the bitmap also frees the pixel memory of the DIB
// section.
CrowdDistriHeatImage::~CrowdDistriHeatImage()
{
    if (bitmap)
        DeleteObject(bitmap);
}

CCrowdDistriHeat::~CCrowdDistriHeat() = default;

// The caller must have allocated bmp and grid to match width, height and bmpSize. Header bytes not
// written here, such as the compression field at offset 30, keep what the buffer already held.
bool CCrowdDistriHeat::buildHeatImage(CrowdDistriHeatImage &image)
{
    uint8_t *bmp = image.bmp.get();
    const int w = image.width, h = image.height;
    put16(bmp + 0, 0x4D42);
    put32(bmp + 2, uint32_t(image.bmpSize));
    put32(bmp + 10, kBmpHeadSize);
    put32(bmp + 14, 40);
    put32(bmp + 18, uint32_t(w));
    // A positive height means the bottom row comes first, which is why grayToBgraFlipped reverses
    // the rows.
    put32(bmp + 22, uint32_t(h));
    put16(bmp + 26, 1);
    // At 32 bits a pixel, rows are whole multiples of four bytes and need no padding.
    put16(bmp + 28, 32);
    heatToBgra(image.grid.get(), w, h, bmp + kBmpHeadSize);
    createHeatBitmap(bmp, &image.bitmap);
    return true;
}

bool CCrowdDistriHeat::heatToBgra(const uint8_t *grid, int width, int height, uint8_t *pixels)
{
    const size_t bytes = pixelBytes(width, height);
    if (!grid || !pixels || bytes == 0)
        return false;
    std::unique_ptr<uint8_t[]> gray(new (std::nothrow) uint8_t[bytes]());
    if (!gray)
        return false;
    grayToBgraFlipped(gray.get(), grid, width, height);
    applyColorRamp(pixels, gray.get(), width, height);
    for (size_t i = 0; i < bytes; i += 4) {
        uint8_t *p = pixels + i;
        // Ramp entries above 5 have a channel at 255, so this matches just densities 0 to 5. They
        // become fully transparent white; the rest get alpha 128, about half opaque.
        if (p[0] <= 5 && p[1] <= 5 && p[2] <= 5) {
            p[0] = p[1] = p[2] = 255;
            p[3] = 0;
        } else {
            p[3] = 128;
        }
    }
    return true;
}

bool CCrowdDistriHeat::grayToBgraFlipped(uint8_t *out, const uint8_t *grid, int width, int height)
{
    if (!out || !grid || pixelBytes(width, height) == 0)
        return false;
    for (int r = 0; r < height; ++r) {
        const uint8_t *src = grid + size_t(r) * size_t(width);
        // With height 3, grid row 0 lands in output row 2 and row 2 in row 0.
        uint8_t *dst = out + size_t(height - 1 - r) * size_t(width) * 4;
        for (int c = 0; c < width; ++c)
            std::memset(dst + size_t(c) * 4, src[c], 4);
    }
    return true;
}

bool CCrowdDistriHeat::applyColorRamp(uint8_t *out, const uint8_t *gray, int width, int height)
{
    const size_t bytes = pixelBytes(width, height);
    if (!out || !gray || bytes == 0)
        return false;
    // The four bytes of a grey pixel are equal, so reading the first is enough, and a byte index
    // cannot leave the 256 entries. The alpha of 255 set here is replaced later by heatToBgra.
    for (size_t i = 0; i < bytes; i += 4) {
        const HeatRampColour &c = s_heatColorRamp[gray[i]];
        out[i] = c.blue;
        out[i + 1] = c.green;
        out[i + 2] = c.red;
        out[i + 3] = 255;
    }
    return true;
}

bool CCrowdDistriHeat::createHeatBitmap(const uint8_t *bmp, HBITMAP *out)
{
    if (!bmp || !out)
        return false;
    BITMAPINFO info;
    std::memcpy(&info, bmp + sizeof(BITMAPFILEHEADER), sizeof info);
    uint32_t offBits = 0;
    std::memcpy(&offBits, bmp + 10, sizeof offBits);
    // Windows allocates this memory with the section and the bitmap owns it, so it is filled here
    // but not freed.
    void *bits = nullptr;
    *out = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!*out)
        return false;
    if (bits) {
        // A negative height marks a top-down bitmap; its magnitude is the row count. The copy size
        // assumes four bytes a pixel, as buildHeatImage writes.
        const LONG rows = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
        std::memcpy(bits, bmp + offBits, size_t(rows) * size_t(info.bmiHeader.biWidth) * 4);
    }
    return true;
}
