/*
 * Wraps a drawing surface of known size and background and answers questions about it by reading
 * its pixels back. Single points are compared with a wanted colour, while the ink checks compare
 * an area with the background given at construction. The journal functions stand apart from the
 * surface and copy out what the library recorded.
 */
#include "LumacoreProbe.h"

#include <algorithm>
#include <cstdlib>

LcTestSurface::LcTestSurface(int width, int height, LcRgb background)
    : m_handle(LC_CreateSurface(width, height)), m_width(width), m_height(height), m_background(background)
{
    LC_ClearSurface(m_handle, background.r, background.g, background.b, 255);
}

LcTestSurface::~LcTestSurface() { LC_DestroySurface(m_handle); }

std::vector<uint8_t> LcTestSurface::pixels() const
{
    std::vector<uint8_t> out(size_t(m_width) * m_height * 4);
    LC_ReadPixels(m_handle, out.data(), m_width * 4, out.size());
    return out;
}

LcRgb LcTestSurface::at(int x, int y) const
{
    // -1 lies outside 0..255 and so marks a point off the surface.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {-1, -1, -1};
    std::vector<uint8_t> p = pixels();
    const uint8_t *px = &p[(size_t(y) * m_width + x) * 4];
    // The bytes of a pixel come as blue, green, red, alpha.
    return {px[2], px[1], px[0]};
}

bool LcTestSurface::near(int x, int y, LcRgb want, int tolerance) const
{
    LcRgb got = at(x, y);
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

int LcTestSurface::inkCount(int x0, int y0, int x1, int y1, int tolerance) const
{
    std::vector<uint8_t> p = pixels();
    int count = 0;
    // x1 and y1 are excluded, and the area is clipped to the surface.
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x) {
            const uint8_t *px = &p[(size_t(y) * m_width + x) * 4];
            // The three channel differences are added, unlike in near: 10 off in each channel
            // makes 30.
            int d = std::abs(px[2] - m_background.r) + std::abs(px[1] - m_background.g) +
                    std::abs(px[0] - m_background.b);
            if (d > tolerance)
                ++count;
        }
    return count;
}

bool LcTestSurface::inkBox(RECT *box, int tolerance) const
{
    std::vector<uint8_t> p = pixels();
    bool any = false;
    // Starts inside out so that the first ink pixel sets all four sides. One pixel at (5, 7) ends
    // as 5, 7, 6, 8: right and bottom lie one past the ink.
    RECT b = {m_width, m_height, -1, -1};
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const uint8_t *px = &p[(size_t(y) * m_width + x) * 4];
            int d = std::abs(px[2] - m_background.r) + std::abs(px[1] - m_background.g) +
                    std::abs(px[0] - m_background.b);
            if (d > tolerance) {
                any = true;
                b.left = std::min<LONG>(b.left, x);
                b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x + 1);
                b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
        }
    // Without ink *box stays untouched; a null box asks only whether there is ink.
    if (any && box)
        *box = b;
    return any;
}

std::vector<LcJournalEntry> journalEntries(int ordinal)
{
    std::vector<LcJournalEntry> out;
    LcJournalEntry e;
    // Indexes run from 0 until LC_JournalGet returns 0; a negative ordinal lets each entry
    // through.
    for (int i = 0; LC_JournalGet(i, &e); ++i)
        if (ordinal < 0 || e.ordinal == ordinal)
            out.push_back(e);
    return out;
}

std::vector<LcJournalEntry> journalEntries() { return journalEntries(-1); }
