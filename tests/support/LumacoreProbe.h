// A Lumacore surface for pixel tests: made and destroyed with the test, read
// back once per probe, with colour comparisons by tolerance.
//
//   LcTestSurface s(200, 100);           // opaque white
//   ... draw on s.handle() ...
//   EXPECT_TRUE(s.near(10, 10, {255, 0, 0}, 8));
#pragma once

#include <lumacore.h>

#include <cstdint>
#include <string>
#include <vector>

struct LcRgb {
    int r, g, b;
};

class LcTestSurface {
public:
    LcTestSurface(int width, int height, LcRgb background = {255, 255, 255});
    ~LcTestSurface();
    LcTestSurface(const LcTestSurface &) = delete;
    LcTestSurface &operator=(const LcTestSurface &) = delete;

    LcHandle handle() const { return m_handle; }
    // The colour at (x, y) over the opaque background.
    LcRgb at(int x, int y) const;
    bool near(int x, int y, LcRgb want, int tolerance) const;
    // Pixels that differ from the background by more than `tolerance` in the
    // rectangle [x0, x1) x [y0, y1), clamped to the surface.
    int inkCount(int x0, int y0, int x1, int y1, int tolerance = 60) const;
    // The bounding box of such pixels over the whole surface; false if none.
    bool inkBox(RECT *box, int tolerance = 60) const;

private:
    std::vector<uint8_t> pixels() const;
    LcHandle m_handle;
    int m_width, m_height;
    LcRgb m_background;
};

// Journal entries of one ordinal, in call order.
std::vector<LcJournalEntry> journalEntries(int ordinal);
std::vector<LcJournalEntry> journalEntries();

// Turns the journal on for a scope.
class LcJournalScope {
public:
    LcJournalScope() { LC_JournalEnable(1); }
    ~LcJournalScope() { LC_JournalEnable(0); }
};
