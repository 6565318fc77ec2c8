/*
 * Keeps an in-memory list of recorded calls that can be read back by index. A JournalEntry gathers
 * one call's data in its own members without a lock, and its destructor appends the finished
 * record under the journal lock. Pixels go to a second list that grows in step with the first, so
 * one index serves both. The exported functions take the same lock and copy data out, so a caller
 * gets no pointer into the lists.
 */
#include "Journal.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumacore {
namespace {

// Once this many entries are held, later ones are dropped; the oldest are not overwritten.
constexpr size_t kJournalLimit = 100000;

std::atomic<bool> g_journalOn{false};
std::mutex g_journalLock;  // guards the two below
std::vector<LcJournalEntry> g_journal;
struct JournalImage {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
std::vector<JournalImage> g_images;  // by entry, empty for most

// Cuts src to LC_JOURNAL_TEXT - 1 bytes so the terminator always fits. A null src leaves dst as it
// was, which in an entry is the zeroed, empty text.
void copyText(char *dst, const char *src)
{
    if (!src)
        return;
    size_t n = strnlen(src, LC_JOURNAL_TEXT - 1);
    memcpy(dst, src, n);
    dst[n] = 0;
}

}  // namespace

// The switch is read once here, so an entry begun while the journal is off stays off, and its
// unset m_entry is never committed.
JournalEntry::JournalEntry(int ordinal, LcHandle h) : m_on(g_journalOn.load(std::memory_order_relaxed))
{
    if (!m_on)
        return;
    memset(&m_entry, 0, sizeof(m_entry));
    m_entry.ordinal = ordinal;
    m_entry.handle = h;
}

JournalEntry::~JournalEntry()
{
    if (!m_on)
        return;
    std::lock_guard<std::mutex> hold(g_journalLock);
    // Checked again under the lock, because the journal may have been turned off or filled up
    // while the call ran.
    if (g_journalOn.load() && g_journal.size() < kJournalLimit) {
        g_journal.push_back(m_entry);
        // Every entry gets an image slot, even an empty one; skipping it would shift the images of
        // all later entries.
        g_images.emplace_back();
        if (!m_pixels.empty())
            g_images.back() = {std::move(m_pixels), m_imageWidth, m_imageHeight};
    }
}

void JournalEntry::imagePixels(const LcImageDesc *desc)
{
    if (!m_on)
        return;
    m_imageWidth = int(desc->width);
    m_imageHeight = int(desc->height);
    const uint8_t *p = static_cast<const uint8_t *>(desc->pixels);
    m_pixels.assign(p, p + size_t(desc->width) * desc->height * 4);
}

void JournalEntry::args(int a0, int a1, int a2, int a3)
{
    if (!m_on)
        return;
    m_entry.args[0] = a0;
    m_entry.args[1] = a1;
    m_entry.args[2] = a2;
    m_entry.args[3] = a3;
}

void JournalEntry::pen(const LcPenDesc *pen)
{
    if (!m_on || !pen)
        return;
    m_entry.hasPen = 1;
    m_entry.pen = *pen;
    // The caller's pointer may not outlive the call, so the entry keeps the colour itself in its
    // own fill array.
    m_entry.pen.fill = nullptr;
    if (pen->fill) {
        m_entry.hasFill = 1;
        memcpy(m_entry.fill, pen->fill, sizeof(m_entry.fill));
    }
}

void JournalEntry::font(const LcFontDesc *font)
{
    if (!m_on || !font)
        return;
    m_entry.hasFont = 1;
    m_entry.font = *font;
    m_entry.font.fontFile = nullptr;
    copyText(m_entry.fontFile, font->fontFile);
}

void JournalEntry::rect(const RECT *rc)
{
    if (!m_on || !rc)
        return;
    m_entry.hasRect = 1;
    m_entry.rect = *rc;
}

void JournalEntry::points(const POINT *pts, int count)
{
    if (!m_on || !pts || count <= 0)
        return;
    // Longer lists are cut to the array's size, so pointCount tells how many points were stored,
    // not how many were passed.
    m_entry.pointCount = count < LC_JOURNAL_POINTS ? count : LC_JOURNAL_POINTS;
    memcpy(m_entry.points, pts, sizeof(POINT) * m_entry.pointCount);
}

void JournalEntry::text(const char *text)
{
    if (m_on)
        copyText(m_entry.text, text);
}

}  // namespace lumacore

using namespace lumacore;

extern "C" {

void LC_JournalEnable(int on)
{
    std::lock_guard<std::mutex> hold(g_journalLock);
    // Switching in either direction starts from an empty journal, so entries must be read before
    // it is turned off.
    g_journal.clear();
    g_images.clear();
    g_journalOn.store(on != 0);
}

void LC_JournalClear(void)
{
    std::lock_guard<std::mutex> hold(g_journalLock);
    g_journal.clear();
    g_images.clear();
}

int LC_JournalImage(int index, void *dst, size_t dstSize, int *width, int *height)
{
    std::lock_guard<std::mutex> hold(g_journalLock);
    if (index < 0 || size_t(index) >= g_images.size() || g_images[size_t(index)].pixels.empty())
        return 0;
    const JournalImage &img = g_images[size_t(index)];
    if (!dst || dstSize < img.pixels.size())
        return 0;
    memcpy(dst, img.pixels.data(), img.pixels.size());
    if (width)
        *width = img.width;
    if (height)
        *height = img.height;
    return 1;
}

int LC_JournalCount(void)
{
    std::lock_guard<std::mutex> hold(g_journalLock);
    return static_cast<int>(g_journal.size());
}

int LC_JournalGet(int index, LcJournalEntry *out)
{
    std::lock_guard<std::mutex> hold(g_journalLock);
    if (!out || index < 0 || static_cast<size_t>(index) >= g_journal.size())
        return 0;
    *out = g_journal[index];
    return 1;
}

}  // extern "C"
