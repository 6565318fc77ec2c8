// Draw targets of a host: a GDI memory window with its device context, and
// a render surface of the rendering library. Each is cleared to black or to
// a background picture before a frame, read back as 0x00RRGGBB pixels and
// saved as PNG.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// A picture in 0x00RRGGBB words, rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a PNG, JPEG or BMP file; false when it cannot be read.
bool loadPicture(const std::string &path, Picture &out);

enum class Backend { Gdi, Lumacore };
const char *backendName(Backend b); // "gdi", "lumacore"

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    // Null when the size is refused.
    static std::unique_ptr<DrawTarget> create(Backend backend, int width, int height);

    // Black, then the background scaled into `where` (the whole target when
    // null) when one is given: a video shown in a part of its window.
    virtual void prepare(const Picture *background, const RECT *where = nullptr) = 0;
    // DRAW_Draw or DRAW_DrawByRenderHandle on this target.
    virtual int draw(int port, int frame) = 0;
    virtual Picture read() const = 0;
    virtual bool savePng(const std::string &path) const = 0;

    int width() const { return m_width; }
    int height() const { return m_height; }

protected:
    int m_width = 0;
    int m_height = 0;
};

} // namespace demo
