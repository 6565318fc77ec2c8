// The call journal of the test hooks: each ordinal call fills one entry
// (copies of its records) and commits it when it returns. When the journal
// is off an entry costs one atomic load.
#pragma once

#include "lumacore.h"

#include <cstdint>
#include <vector>

namespace lumacore {

class JournalEntry {
public:
    JournalEntry(int ordinal, LcHandle h);
    ~JournalEntry();  // commits
    JournalEntry(const JournalEntry &) = delete;
    JournalEntry &operator=(const JournalEntry &) = delete;

    bool on() const { return m_on; }
    void accept() { m_entry.accepted = 1; }
    void args(int a0, int a1 = 0, int a2 = 0, int a3 = 0);
    void floatArg(float f) { m_entry.floatArg = f; }
    void result(int r) { m_entry.result = r; }
    void pen(const LcPenDesc *pen);
    void font(const LcFontDesc *font);
    void rect(const RECT *rc);
    void points(const POINT *pts, int count);
    void text(const char *text);
    void image(const void *image) { m_entry.image = image; }
    // A copy of an image record's pixels (ordinal 44, record checked).
    void imagePixels(const LcImageDesc *desc);

private:
    bool m_on;
    LcJournalEntry m_entry;
    std::vector<uint8_t> m_pixels;
    int m_imageWidth = 0, m_imageHeight = 0;
};

}  // namespace lumacore
